/*
 * Builds the dialogs that show a finished run as burst statistics, as a summary and as a chart.
 * The burst dialog and the chart keep the caller's shut and open arrays by pointer, so these must
 * outlive them, while the summary shows numbers its caller puts in the public members before it
 * opens. Burst results pass from the scan into m_result and from there to the fields and the
 * report, and an edited criterion discards them. The chart's painting also records where its
 * second line begins, and stepping to the next line makes that the start of the page.
 */
#include "models/patch/PatchDataDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/FormTemplates.h"

namespace {
const char* const kDataFilter = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||";

// Does nothing when there is no application, no document or no opened file, so callers need no
// checks of their own.
void Save(const std::string& text) {
    CVoltarisApp* app = VoltarisApp();
    CVoltarisDoc* doc = app ? app->Document() : nullptr;
    if (!doc) return;
    std::unique_ptr<COutputFile> f = doc->OpenOutputFile(kDataFilter, "dat", false);
    if (f) f->WriteString(text); // a failed write ends quietly; the file closes with f
}

QLineEdit* ReadOnlyField(QWidget* parent, int id) {
    auto* e = SetControlID(new QLineEdit(parent), id);
    e->setReadOnly(true);
    e->setMinimumWidth(110);
    return e;
}

// A new QImage has undefined pixels, so it is filled with white before the widget is rendered on
// it.
void CopyToClipboard(QWidget* w) {
    QImage img(w->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    w->render(&img);
    QApplication::clipboard()->setImage(img);
}
} // namespace

// ---- bursts ----

CBurstAnalysisDlg::CBurstAnalysisDlg(const float* shut, const float* open, int count,
                                     double meanOpen, QWidget* pParent)
    : CDialog(189, pParent), m_pShut(shut), m_pOpen(open), m_nCount(count), m_dMeanOpen(meanOpen) {
    setWindowTitle("Analysis of Bursts of Channel Openings");
    auto* top = new QVBoxLayout(this);
    auto* heading = new QLabel("DEFINITION", this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    top->addWidget(heading);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    grid->addWidget(new QLabel("Minimum time between bursts (ms):", this), 0, 0);
    auto* criterion = SetControlID(new QLineEdit(this), IDC_CRITERION);
    QPalette p = criterion->palette();
    p.setColor(QPalette::Text, Qt::red);
    p.setColor(QPalette::Base, QColor(192, 192, 192));
    criterion->setPalette(p);
    // textEdited comes only from the user's typing and not from text set by the program, so
    // filling the field does not discard a result.
    connect(criterion, &QLineEdit::textEdited, this, [this] { OnCriterionEdited(); });
    grid->addWidget(criterion, 0, 1);
    auto* analyse = SetControlID(new QPushButton("Analyse", this), IDC_ANALYSE);
    connect(analyse, &QPushButton::clicked, this, [this] { OnAnalyse(); });
    grid->addWidget(analyse, 0, 2);
    const std::pair<int, const char*> results[] = {
        {IDC_OPENINGS, "Mean number openings/burst:"},
        {IDC_BURST_LENGTH, "Mean burst length (ms):"},
        {IDC_GAP_LENGTH, "Mean intraburst gap length (ms):"},
        {IDC_OPEN_PER_BURST, "Mean total open time/burst (ms):"},
        {IDC_INTERBURST, "Mean interburst length (ms):"},
        {IDC_BURSTS, "Number of bursts detected:"}};
    int row = 1;
    for (const auto& [id, text] : results) {
        grid->addWidget(new QLabel(text, this), row, 0);
        grid->addWidget(ReadOnlyField(this, id), row, 1);
        ++row;
    }
    auto* buttons = new QHBoxLayout;
    m_pSave = SetControlID(new QPushButton("Save", this), IDC_SAVE);
    connect(m_pSave, &QPushButton::clicked, this, [this] { OnSave(); });
    auto* ok = SetControlID(new QPushButton("OK", this), IDOK);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    buttons->addStretch();
    buttons->addWidget(m_pSave);
    buttons->addWidget(ok);
    top->addLayout(buttons);
    // There is nothing to save until OnAnalyse succeeds; an edited criterion disables the button
    // again.
    m_pSave->setEnabled(false);
}

// Only the criterion is exchanged here; ShowResults fills the result fields. The limits are
// repeated in OnCriterionEdited and must be kept equal.
void CBurstAnalysisDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_CRITERION, m_dCriterion);
    DDV_MinMaxDouble(pDX, m_dCriterion, 0.001, 1e6);
}

bool CBurstAnalysisDlg::OnInitDialog() {
    const bool r = CDialog::OnInitDialog();
    ShowResults();
    return r;
}

// Before an analysis the fields show the plain contents of m_result and the burst count shows -1.
// After one, a mean that could not be formed reads "n/a"; the gap mean has its own flag, apart
// from the other four.
void CBurstAnalysisDlg::ShowResults() {
    const patch_analysis::BurstResult& r = m_result;
    auto show = [this](int id, double v, bool defined) {
        if (auto* e = GetControlAs<QLineEdit>(id))
            SetEditText(e, m_bAnalysed && !defined ? QString("n/a") : FormatDouble15(v));
    };
    show(IDC_OPENINGS, r.meanOpeningsPerBurst, r.burstMeansDefined);
    show(IDC_BURST_LENGTH, r.meanBurstLength, r.burstMeansDefined);
    show(IDC_GAP_LENGTH, r.meanGapLength, r.gapMeanDefined);
    show(IDC_OPEN_PER_BURST, r.meanOpenPerBurst, r.burstMeansDefined);
    show(IDC_INTERBURST, r.meanInterburst, r.burstMeansDefined);
    show(IDC_BURSTS, m_bAnalysed ? double(r.bursts) : -1.0, true);
}

void CBurstAnalysisDlg::OnAnalyse() {
    if (!UpdateData(true)) return;
    const patch_analysis::BurstResult r =
        patch_analysis::ScanBursts(m_pShut, m_pOpen, m_nCount, m_dCriterion, m_dMeanOpen);
    // Returns before anything is stored, so the fields and the Save button stay as they were.
    if (!r.found) {
        Dialogs::MessageBox("No intervals were found greater than the defined inter-burst "
                            "interval. Reduce the value.",
                            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_result = r;
    m_bAnalysed = true;
    ShowResults();
    m_pSave->setEnabled(true);
}

void CBurstAnalysisDlg::OnCriterionEdited() {
    // Checked as typed, as the framework's exchange checks it.
    CDataExchange dx(this, true);
    // Read into a local first, so that text out of range leaves the last good criterion alone: a
    // "0" typed on the way to "0.5" is below 0.001 and is not taken over. The result is dropped
    // either way, since it no longer belongs to the text in the field.
    double v = m_dCriterion;
    DDX_Text(&dx, IDC_CRITERION, v);
    DDV_MinMaxDouble(&dx, v, 0.001, 1e6);
    if (!dx.Failed()) m_dCriterion = v;
    m_result = patch_analysis::BurstResult();
    m_bAnalysed = false;
    ShowResults();
    m_pSave->setEnabled(false);
}

std::string CBurstAnalysisDlg::Report() const {
    return patch_analysis::BurstReport(windowTitle().toStdString(), m_dCriterion, m_result,
                                       m_bAnalysed);
}

void CBurstAnalysisDlg::OnSave() {
    Save(Report());
}

// ---- summary ----

CDataSummaryDlg::CDataSummaryDlg(QWidget* pParent) : CDialog(190, pParent) {
    setWindowTitle("Data Summary");
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    // The ids tie each label to the member that DoDataExchange writes into its field, so a row and
    // its DDX_Text line have to change together.
    const std::pair<int, const char*> rows[] = {
        {1018, "Total record duration (ms):"}, {1019, "Total open duration (ms):"},
        {1020, "Total closed duration (ms):"}, {1021, "Mean open duration (ms):"},
        {1022, "Mean closed duration (ms):"},  {1023, "Number open/closed pairs:"}};
    int row = 0;
    for (const auto& [id, text] : rows) {
        grid->addWidget(new QLabel(text, this), row, 0);
        grid->addWidget(ReadOnlyField(this, id), row, 1);
        ++row;
    }
    auto* buttons = new QHBoxLayout;
    auto* save = SetControlID(new QPushButton("Save", this), IDC_SAVE);
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    auto* ok = SetControlID(new QPushButton("OK", this), IDOK);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(ok);
    top->addLayout(buttons);
}

void CDataSummaryDlg::DoDataExchange(CDataExchange* pDX) {
    if (pDX->m_bSaveAndValidate) return; // read-only
    DDX_Text(pDX, 1018, m_dTotal);
    DDX_Text(pDX, 1019, m_dTotalOpen);
    DDX_Text(pDX, 1020, m_dTotalShut);
    DDX_Text(pDX, 1021, m_dMeanOpen);
    DDX_Text(pDX, 1022, m_dMeanShut);
    DDX_Text(pDX, 1023, m_nPairs);
}

std::string CDataSummaryDlg::Report() const {
    return patch_analysis::SummaryReport(windowTitle().toStdString(), m_dTotalOpen, m_dTotalShut,
                                         m_dMeanOpen, m_dMeanShut, m_nPairs);
}

void CDataSummaryDlg::OnSave() {
    Save(Report());
}

// ---- the chart ----

CViewArea::CViewArea(CViewDataDlg* pDlg, const float* shut, const float* open, int count,
                     QWidget* parent)
    : CImageWnd(parent, CViewDataDlg::IDC_VIEW_AREA, "ViewArea", true), m_pDlg(pDlg), m_pShut(shut),
      m_pOpen(open), m_nCount(count) {}

// The default Start is the shut level of pair 0 with nothing carried over, which is how the record
// begins.
void CViewArea::Beginning() {
    m_nFirstLine = 0;
    m_page = Start();
    Redraw();
}

// The page moves by one line, not by five, so four of the lines stay in view.
void CViewArea::NextLine() {
    m_page = m_second;
    ++m_nFirstLine;
    Redraw();
}

// A line is 500 logical units wide, from x = 100 to 600. At 50 ms a line, 1 ms is 10 units: a
// first shut time of 3 ms runs from 100 to 130 at y = 100, the trace steps to the open level at y
// = 50, and an open time of 1 ms takes it on to 140.
void CViewArea::DrawAll(CDC& dc) {
    LogicalDC g(dc, kLogicalWidth, kLogicalHeight, ClientWidth(), ClientHeight());
    if (CVoltarisApp* app = VoltarisApp()) dc.SelectFont(app->m_fontNormal);
    const int ms = m_pDlg ? m_pDlg->m_nMsPerLine : 50;
    dc.SelectPen({PS_SOLID, 1, 0});
    g.Line(100, 520, 600, 520);
    for (int x = 100; x <= 600; x += 100)
        g.Line(x, 540, x, 520);
    g.Text(100, 550, "+0 ms");
    char buf[48];
    std::snprintf(buf, sizeof buf, "+%d ms", ms);
    g.Text(600, 550, buf);
    if (m_nCount <= 0) return;

    dc.SelectPen({PS_SOLID, 1, RGB(255, 0, 0)});
    // Worked on in locals, so that a repaint starts again from the same m_page.
    int level = m_page.level, p = m_page.pair;
    // Positions in 64 bits: one long sojourn spans many lines.
    int64_t c = m_page.carry;
    auto levelY = [](int line, int lvl) { return 100 * line + (lvl ? 100 : 50); };
    for (int i = 0; i < 5; ++i) {
        std::snprintf(buf, sizeof buf, "%ld ms", long((m_nFirstLine + i) * int64_t(ms)));
        g.Text(20, 100 * i + 100, buf);
        // Taken before the carry is used up, so it describes the very start of the second line.
        if (i == 1) m_second = Start{level, p, c};
        int64_t x0 = 0;
        // A sojourn that overran the line above goes on here. At 50 ms a line, 120 ms from the
        // left edge is 1200 units: the first line takes 500 and carries 700, the second takes 500
        // and carries 200, and the third draws those 200 before the level changes.
        if (c > 0) {
            const int y = levelY(i, level);
            if (c > 500) {
                g.Line(100, y, 600, y);
                c -= 500;
                continue;
            }
            g.MoveTo(100, y);
            g.LineTo(100 + int(c), y);
            g.LineTo(100 + int(c), levelY(i, 1 - level));
            level = 1 - level;
            x0 = c;
            c = 0;
        }
        bool nextLine = false;
        while (!nextLine) {
            // Reached with p equal to the count when the last open time was carried over from the
            // line above and has just been finished.
            if (p >= m_nCount) return;
            double d;
            if (level) {
                d = m_pShut[p];
            } else {
                d = m_pOpen[p];
                // Moves on as soon as the open time is read, so that an open time carried to the
                // next line is followed by the shut time of the next pair.
                ++p;
            }
            // Converting a double too large for the integer type is undefined in C++, hence the
            // cap at 9.0e18.
            const double fx = d * 500.0 / ms + double(x0);
            const int64_t x = fx < 9.0e18 ? int64_t(fx) : int64_t(9.0e18);
            const int y = levelY(i, level);
            // A sojourn ending exactly at 500 still belongs to this line and carries nothing.
            if (x > 500) {
                g.Line(100 + int(x0), y, 600, y);
                c = x - 500;
                nextLine = true;
            } else {
                g.MoveTo(100 + int(x0), y);
                g.LineTo(100 + int(x), y);
                g.LineTo(100 + int(x), levelY(i, 1 - level));
                level = 1 - level;
                x0 = x;
                if (p == m_nCount) return;
            }
        }
    }
}

CViewDataDlg::CViewDataDlg(const float* shut, const float* open, int count, QWidget* pParent)
    : CDialog(193, pParent) {
    setWindowTitle("View Data");
    auto* ok = SetControlID(new QPushButton("OK", this), IDOK);
    auto* next = SetControlID(new QPushButton("Next line", this), IDC_NEXT_LINE);
    auto* begin = SetControlID(new QPushButton("Beginning", this), IDC_BEGINNING);
    auto* copy = SetControlID(new QPushButton("Copy", this), IDC_COPY);
    int x = 10;
    for (QPushButton* b : {ok, next, begin, copy}) {
        b->setGeometry(x, 10, 90, 26);
        x += 100;
    }
    setFixedSize(720, 560);
    m_pArea = new CViewArea(this, shut, open, count, this);
    // QRect::bottom() is the last row inside the button, 10 + 26 - 1 = 35, so the 1 leads to its
    // edge and the 10 is the gap. The area starts at 46 and, with the fixed size set above,
    // measures 700 by 504 pixels.
    const int top = next->geometry().bottom() + 1 + 10;
    m_pArea->setGeometry(10, top, width() - 20, height() - top - 10);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(next, &QPushButton::clicked, this, [this] { m_pArea->NextLine(); });
    connect(begin, &QPushButton::clicked, this, [this] { m_pArea->Beginning(); });
    connect(copy, &QPushButton::clicked, this, [this] { OnCopy(); });
}

void CViewDataDlg::OnCopy() {
    CopyToClipboard(m_pArea);
}

namespace {
// A small run's worth of sojourns for the template walk.
const float kSampleShut[] = {3.0f, 1.0f, 6.0f, 0.5f};
// The count passed below is 3, as there are only three open times; the chart reads no shut time
// beyond that many pairs.
const float kSampleOpen[] = {1.0f, 0.5f, 2.0f};
} // namespace

// The dialogs are built when a lambda is called, and they keep the sample pointers after it
// returns, so the samples must be static data and not locals.
void RegisterPatchDataDialogsForms() {
    FormTemplates::Register("CBurstAnalysisDlg", [] {
        return FormInstance::Of(
            std::make_unique<CBurstAnalysisDlg>(kSampleShut, kSampleOpen, 3, 1.0));
    });
    FormTemplates::Register("CDataSummaryDlg",
                            [] { return FormInstance::Of(std::make_unique<CDataSummaryDlg>()); });
    FormTemplates::Register("CViewDataDlg", [] {
        return FormInstance::Of(std::make_unique<CViewDataDlg>(kSampleShut, kSampleOpen, 3));
    });
}
