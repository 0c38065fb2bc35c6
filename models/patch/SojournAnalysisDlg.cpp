/*
 * Draws a histogram of sojourn times in linear, ln-count or log-time form, lays a curve of up to
 * four exponential components over it and shows a chi-square test of the match. The dialog holds
 * the fit parameters, start bin and display mode, while the histogram window holds the analysis
 * state m_h and its own axis fields. Recompute copies the dialog's values into m_h, computes and
 * redraws; ShowTest then takes the test result back from m_h, so it has to follow. An edit blanks
 * the plot until the next recompute, and m_bRecomputing keeps field changes made by the code from
 * starting another round.
 */
#include "models/patch/SojournAnalysisDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "framework/SmallControls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/FormTemplates.h"

namespace {
// Converts layout units to pixels at a fixed factor of 2: Dlu(4, 6, 92, 14) gives a rectangle at
// 8, 12 of 184 x 28 pixels. Inside a group box the result is relative to that box.
QRect Dlu(int x, int y, int w, int h) {
    return QRect(2 * x, 2 * y, 2 * w, 2 * h);
}
constexpr COLORREF kBar = RGB(0, 128, 128);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The format must take exactly one double; text beyond 127 characters is cut off.
std::string Printf(const char* format, double v) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}
std::string PrintInt(const char* format, int v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Uses the application's normal font when there is an application object, otherwise builds a
// default one, so drawing also works without it.
QFont SmallFont() {
    if (CVoltarisApp* app = VoltarisApp()) return app->m_fontNormal;
    FontSpec s;
    s.face = "Ms Sans Serif";
    return MakeFont(s);
}

// Editable fields get red text, read-only ones black. The choice is made once from the current
// state, so setReadOnly has to come before this call.
void SetFieldColours(QLineEdit* e) {
    QPalette p = e->palette();
    p.setColor(QPalette::Text, e->isReadOnly() ? Qt::black : Qt::red);
    p.setColor(QPalette::Base, Qt::white);
    e->setPalette(p);
}
} // namespace

// ---- the histogram ----

CAnalysisHistogram::CAnalysisHistogram(CSojournAnalysisDlg* pDlg, QWidget* parent)
    : CImageWnd(parent, CSojournAnalysisDlg::IDC_HISTOGRAM, "AnalysisHistogram", true),
      m_pDlg(pDlg) {
    setFocusPolicy(Qt::TabFocus);
    m_pTimebase = SetControlID(new CTabEdit(this), IDC_TIMEBASE);
    m_pTimebase->setAlignment(Qt::AlignRight);
    m_pYMax = SetControlID(new CTabEdit(this), IDC_Y_MAX);
    m_pLnMax = SetControlID(new CTabEdit(this), IDC_LN_MAX);
    m_pLnMax->setReadOnly(true);
    m_pLnMax->hide();
    for (CTabEdit* e : {m_pTimebase, m_pYMax, m_pLnMax}) {
        // A provisional place; resizeEvent moves the fields to their positions along the axes.
        e->setGeometry(5, 5, 35, 20);
        SetFieldColours(e);
    }
    // Tab and Shift+Tab in the fields: the tab-aware edits report them here.
    OnMessage(WM_TABEDIT_TAB, [this](WPARAM shift, LPARAM id) -> LRESULT {
        // The Y field that goes with the display: the count maximum, the ln maximum, or none in
        // the log X display, where ShowFields hides both.
        QWidget* yField = m_nDisplay == ANALYSIS_NORMAL ? static_cast<QWidget*>(m_pYMax)
                          : m_nDisplay == ANALYSIS_LN_Y ? static_cast<QWidget*>(m_pLnMax)
                                                        : nullptr;
        // Tab runs from the time base to the Y field and from there out to the Analyse button.
        // Shift+Tab runs from the Y field to the time base and from there out to the OK button.
        if (id == IDC_TIMEBASE) {
            if (shift)
                m_pDlg->FocusBeforeHistogram();
            else if (yField)
                yField->setFocus(Qt::TabFocusReason);
        } else if (shift) {
            m_pTimebase->setFocus(Qt::BacktabFocusReason);
        } else {
            m_pDlg->FocusFirstTabStop();
        }
        return 0;
    });
    // While the user types, the drawn bars no longer match the field, so they are blanked; the new
    // value is taken up when editing finishes.
    connect(m_pTimebase, &QLineEdit::textEdited, this, [this] {
        if (!m_bRecomputing) SetBlank();
    });
    connect(m_pYMax, &QLineEdit::textEdited, this, [this] {
        if (!m_bRecomputing) SetBlank();
    });
    // Return or loss of focus ends the edit. A value out of range fails UpdateData, and the
    // previous time base and bin width stay in force.
    connect(m_pTimebase, &QLineEdit::editingFinished, this, [this] {
        if (m_bRecomputing || !UpdateData(true)) return;
        // A bin is one fortieth of the time base: 4 ms gives bins of 0.1 ms.
        m_pDlg->m_dBinWidth = m_h.timebase * 0.025;
        m_pDlg->Recompute();
    });
    connect(m_pYMax, &QLineEdit::editingFinished, this, [this] {
        if (m_bRecomputing || !UpdateData(true)) return;
        m_pDlg->Recompute();
    });
}

void CAnalysisHistogram::focusInEvent(QFocusEvent* e) {
    CImageWnd::focusInEvent(e);
    // The window itself passes the focus on to one of its fields.
    QWidget* from = m_pDlg->GetControl(CSojournAnalysisDlg::IDC_ANALYSE);
    // A Tab with the Analyse button as the last focus enters at the Y field; other ways in lead to
    // the time base. In the log X display there is no visible field, so the focus stays on the
    // window itself.
    const bool fromAnalyse =
        e->reason() == Qt::TabFocusReason && from && m_pDlg->LastFocus() == from;
    if (fromAnalyse) {
        if (m_nDisplay == ANALYSIS_NORMAL)
            m_pYMax->setFocus(Qt::TabFocusReason);
        else if (m_nDisplay == ANALYSIS_LN_Y)
            m_pLnMax->setFocus(Qt::TabFocusReason);
        return;
    }
    if (m_pTimebase->isVisible()) m_pTimebase->setFocus(Qt::TabFocusReason);
}

// Exchanges the axis fields through local copies and assigns them to the members after every check
// has passed, so a refused entry changes neither the time base nor the Y maximum. The time base
// must lie in 0.1 to 9999 and the Y maximum in 10 to 2500.
bool CAnalysisHistogram::UpdateData(bool bSave) {
    CDataExchange dx(this, bSave);
    double timebase = m_h.timebase;
    int yMax = m_nYMax, lnMax = m_h.lnMax;
    DDX_TextDecimals(&dx, IDC_TIMEBASE, timebase, 2);
    DDV_MinMaxDouble(&dx, timebase, 0.1, 9999.0);
    DDX_Text(&dx, IDC_Y_MAX, yMax);
    DDV_MinMaxInt(&dx, yMax, 10, 2500);
    // The ln maximum is shown but not read back, as its field is read-only.
    if (!bSave) DDX_Text(&dx, IDC_LN_MAX, lnMax);
    if (dx.Failed()) return false;
    m_h.timebase = timebase;
    m_nYMax = yMax;
    return true;
}

void CAnalysisHistogram::ShowFields() {
    // Hiding a field that has the focus can fire editingFinished, whose handler would recompute in
    // the middle of this; the flag stops that. It is false on return, even if the caller had set
    // it.
    m_bRecomputing = true;
    UpdateData(false);
    m_pTimebase->setVisible(m_nDisplay != ANALYSIS_LOG_X);
    m_pYMax->setVisible(m_nDisplay == ANALYSIS_NORMAL);
    m_pLnMax->setVisible(m_nDisplay == ANALYSIS_LN_Y);
    m_bRecomputing = false;
}

void CAnalysisHistogram::resizeEvent(QResizeEvent* e) {
    CImageWnd::resizeEvent(e);
    const int cx = ClientWidth(), cy = ClientHeight();
    // The far edges are mapped from logical coordinates too, and the size is their difference, so
    // the fields scale with the window and stay aligned with the axes drawn by DrawAll.
    auto place = [cx, cy](QWidget* w, int x, int y) {
        const int l = LogicalDC::MapTo(x, cx, kLogical), t = LogicalDC::MapTo(y, cy, kLogical);
        w->setGeometry(l, t, LogicalDC::MapTo(x + 30, cx, kLogical) - l,
                       LogicalDC::MapTo(y + 18, cy, kLogical) - t);
    };
    place(m_pTimebase, 347, 368);
    place(m_pYMax, 21, 60);
    place(m_pLnMax, 21, 60);
    FontSpec s;
    s.face = "Ms Sans Serif";
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    // Eight points scaled by the window height, at least 6 pixels: at 96 dpi and a height of
    // kLogical pixels, 96 * 8 / 72 = 10.67 is cut to 10.
    s.height = -std::max(6, int(dpi * cy / kLogical * 8.0 / 72.0));
    const QFont f = MakeFont(s);
    for (CTabEdit* e : {m_pTimebase, m_pYMax, m_pLnMax})
        e->setFont(f);
}

// Draws in logical coordinates, independent of the window size. The plot spans x 60 to 372 and y
// 60 to 360 with y growing downwards, so a value v is drawn v * k units up from 360, where k makes
// the axis maximum 300 units high.
void CAnalysisHistogram::DrawAll(CDC& dc) {
    LogicalDC g(dc, kLogical, kLogical, ClientWidth(), ClientHeight());
    dc.SelectFont(SmallFont());
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    char title[200];
    if (m_nDisplay == ANALYSIS_LOG_X)
        std::snprintf(title, sizeof title,
                      "Data count: %d    Mean (ms): %lf    Bin width variable (log scale)",
                      m_pDlg->m_nCount, m_pDlg->m_dMean);
    else
        std::snprintf(title, sizeof title,
                      "Data count: %d    Mean (ms): %lf    Bin width (ms): %lf", m_pDlg->m_nCount,
                      m_pDlg->m_dMean, m_pDlg->m_dBinWidth);
    g.Text(5, 5, title);

    dc.SelectPen({PS_SOLID, 1, 0});
    g.MoveTo(60, 374);
    g.LineTo(60, 364);
    g.LineTo(372, 364);
    g.LineTo(372, 374);
    g.Line(216, 364, 216, 374);
    if (m_nDisplay == ANALYSIS_LOG_X) {
        g.Text(60, 368, "0.01 ms");
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        g.Text(216, 368, "10 ms (log scale)");
        dc.SetTextAlign(TA_RIGHT | TA_TOP);
        g.Text(382, 368, "10000 ms");
    } else {
        g.Text(60, 368, "0 ms");
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        // The middle tick at x 216 stands for half the time base; the field placed at the right
        // end of the axis shows the full value.
        g.Text(216, 368, Printf("%5.2lf", m_h.timebase * 0.5));
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        g.Text(382, 368, "+");
    }
    g.MoveTo(46, 360);
    g.LineTo(56, 360);
    g.LineTo(56, 60);
    g.LineTo(46, 60);
    g.Line(46, 210, 56, 210);
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    g.Text(46, 360, "0");
    g.Text(46, 340, "count");
    double k = 1;
    switch (m_nDisplay) {
    case ANALYSIS_NORMAL:
        // With a maximum of 150, k is 2: a bin of 40 counts becomes a bar 80 units high, and the
        // middle label reads 75.
        k = 300.0 / m_nYMax;
        dc.SetTextAlign(TA_RIGHT | TA_TOP);
        g.Text(46, 210, PrintInt("%d", m_nYMax / 2));
        break;
    case ANALYSIS_LN_Y:
        k = 300.0 / m_h.lnMax;
        dc.SetTextAlign(TA_RIGHT | TA_TOP);
        g.Text(46, 210, PrintInt("%d", m_h.lnMax / 2));
        dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
        g.Text(46, 320, "log e");
        break;
    default: {
        // logMax is in square-root units, so the labels are squared back to counts. With logMax 10
        // they read 25 and 100, k is 30, and a bin of 25 counts is 5 * 30 = 150 units high, level
        // with the middle label.
        const int m = m_h.logMax;
        k = 300.0 / m;
        dc.SetTextAlign(TA_RIGHT | TA_TOP);
        g.Text(46, 210, PrintInt("%d", (m / 2) * (m / 2)));
        g.Text(46, 60, PrintInt("%d", m * m));
        dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
        g.Text(46, 320, "sqrt scl");
        break;
    }
    }
    dc.SelectPen({PS_DOT, 1, kGrey});
    for (int y = 60; y <= 360; y += 60)
        g.Line(60, y, 372, y);
    for (int x = 60; x <= 370; x += 62)
        g.Line(x, 360, x, 60);
    // A blanked plot keeps its title, axes and grid but shows neither bars nor curve.
    if (m_bBlank) return;

    for (int i = 0; i < patch_analysis::kBins; ++i) {
        double v = 0;
        if (m_nDisplay == ANALYSIS_NORMAL)
            v = m_h.linear[i];
        else if (m_nDisplay == ANALYSIS_LN_Y)
            v = m_h.ln[i];
        else
            v = std::sqrt(double(m_h.logCounts[i]));
        // The cap is applied before the conversion, because a double too large for an int has no
        // defined result.
        const int h = int(std::min(v * k, 1e6));
        // Bars are 6 units wide at a pitch of 8, leaving gaps of 2: bin 0 covers 60 to 66, bin 1
        // 68 to 74.
        if (h > 0) g.Fill(60 + 8 * i, 360 - h, 66 + 8 * i, 360, kBar);
    }
    dc.SelectPen({PS_SOLID, 1, kRed});
    for (int i = 0; i < patch_analysis::kBins; ++i) {
        double v;
        if (m_nDisplay == ANALYSIS_NORMAL) {
            v = m_h.linearPred[i];
        } else if (m_nDisplay == ANALYSIS_LN_Y) {
            // Below one predicted count the logarithm is negative and the curve would drop under
            // the baseline, so it ends there. Bin 0 is exempt from this check.
            if (i >= 1 && m_h.linearPred[i] < 1) break;
            v = std::log(m_h.linearPred[i]);
        } else {
            v = std::sqrt(m_h.logPred[i]);
        }
        // A prediction of 0 has no logarithm: the curve ends there.
        if (!std::isfinite(v * k)) break;
        const double y = 360 - std::trunc(std::clamp(k * v, -1e6, 1e6));
        // Each way of skipping a point leaves the loop, so a LineTo always continues from the
        // MoveTo of bin 0.
        if (i == 0)
            g.MoveTo(64 + 8 * i, int(y));
        else
            g.LineTo(64 + 8 * i, int(y));
    }
}

// ---- the dialog ----

CSojournAnalysisDlg::CSojournAnalysisDlg(const char* title, const float* data, int count,
                                         double mean, double timebase, int fullScale,
                                         QWidget* pParent)
    : CDialog(191, pParent), m_strTitle(title), m_dMean(mean), m_nCount(count) {
    setWindowTitle(title);
    setSizeGripEnabled(true);
    // The measured mean is the starting value of the first component's mean.
    m_dMeans[0] = mean;
    auto* analyse = SetControlID(new QPushButton("Analyse", this), IDC_ANALYSE);
    analyse->setGeometry(Dlu(4, 6, 92, 14));
    connect(analyse, &QPushButton::clicked, this, [this] { OnAnalyse(); });
    auto* display = new QGroupBox("Display", this);
    display->setGeometry(Dlu(4, 24, 92, 46));
    const char* const names[3] = {"Normal", "Ln Y", "Log X"};
    for (int i = 0; i < 3; ++i) {
        // The index of the button is passed on as the display mode, so the order of the names must
        // match the ANALYSIS_ values.
        auto* r = SetControlID(new QRadioButton(names[i], display), IDC_DISPLAY_FIRST + i);
        r->setGeometry(Dlu(6, 10 + 12 * i, 60, 10));
        connect(r, &QRadioButton::clicked, this, [this, i] { OnDisplay(i); });
    }
    auto* fit = new QGroupBox("Exponential fit", this);
    fit->setGeometry(Dlu(4, 74, 92, 70));
    auto* propLabel = new QLabel("Prop", fit);
    propLabel->setGeometry(Dlu(6, 10, 38, 10));
    auto* meanLabel = new QLabel("Exp mean", fit);
    meanLabel->setGeometry(Dlu(48, 10, 40, 10));
    for (int i = 0; i < 4; ++i) {
        auto* p = SetControlID(new QLineEdit(fit), IDC_PROP_FIRST + i);
        p->setGeometry(Dlu(6, 22 + 12 * i, 38, 11));
        auto* m = SetControlID(new QLineEdit(fit), IDC_MEAN_FIRST + i);
        m->setGeometry(Dlu(48, 22 + 12 * i, 40, 11));
        for (QLineEdit* e : {p, m}) {
            SetFieldColours(e);
            // textEdited reports typing but not text set by the code, so filling the form through
            // UpdateData does not discard the result.
            connect(e, &QLineEdit::textEdited, this, [this] { OnFitEdited(); });
        }
    }
    auto* test = new QGroupBox("Goodness-of-fit", this);
    test->setGeometry(Dlu(4, 148, 92, 60));
    auto* startLabel = new QLabel("Start bin", test);
    startLabel->setGeometry(Dlu(6, 11, 42, 10));
    auto* start = SetControlID(new CTabEdit(test), IDC_START_BIN);
    start->setGeometry(Dlu(50, 10, 38, 11));
    SetFieldColours(start);
    connect(start, &QLineEdit::textEdited, this, [this] { OnFitEdited(); });
    auto* chiLabel = new QLabel("Chi sqr", test);
    chiLabel->setGeometry(Dlu(6, 25, 42, 10));
    auto* chi = SetControlID(new CTabEdit(test), IDC_CHI);
    chi->setGeometry(Dlu(50, 24, 38, 11));
    auto* df = SetControlID(new CTabEdit(test), IDC_DF_TEXT);
    df->setGeometry(Dlu(6, 40, 38, 11));
    auto* p = SetControlID(new CTabEdit(test), IDC_P_TEXT);
    p->setGeometry(Dlu(46, 40, 42, 11));
    for (CTabEdit* e : {chi, df, p}) {
        e->setReadOnly(true);
        SetFieldColours(e);
    }
    OnMessage(WM_TABEDIT_TAB, [this](WPARAM shift, LPARAM) -> LRESULT {
        if (shift)
            FocusBeforeHistogram();
        else
            FocusFirstTabStop();
        return 0;
    });
    // Remembers the control of this dialog that last lost the focus, for the histogram's
    // focusInEvent. Widgets of other windows are ignored.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old && isAncestorOf(old)) m_pLastFocus = old;
    });
    auto* copy = SetControlID(new QPushButton("Copy", this), IDC_COPY);
    copy->setGeometry(Dlu(4, 214, 44, 14));
    connect(copy, &QPushButton::clicked, this, [this] { OnCopy(); });
    m_pSave = SetControlID(new QPushButton("Save", this), IDC_SAVE);
    m_pSave->setGeometry(Dlu(52, 214, 44, 14));
    connect(m_pSave, &QPushButton::clicked, this, [this] { OnSave(); });
    auto* ok = SetControlID(new QPushButton("OK", this), IDOK);
    ok->setGeometry(Dlu(4, 232, 44, 14));
    ok->setDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    resize(Dlu(0, 0, 400, 252).size());

    // Created after the resize above; until OnInitDialog sets m_bLaidOut, resizeEvent leaves this
    // pointer alone.
    m_pHistogram = new CAnalysisHistogram(this, this);
    m_pHistogram->m_h.data = data;
    m_pHistogram->m_h.count = count;
    m_pHistogram->m_h.timebase = timebase;
    // The live scale can pass the analysis range (a divisor of 32 makes
    // 4800): the range's top keeps every bar inside the plot.
    m_pHistogram->m_nYMax = std::clamp(fullScale, 10, 2500);
    // Takes no arguments and works on m_h, so the data and count have to be in place first.
    m_pHistogram->m_h.CountLogBins();
}

// The first component must be present: its mean is at least 0.0001 and its proportion at least
// 0.001. The other three may be 0, so a single exponential is proportion 1 with its mean and zeros
// elsewhere.
void CSojournAnalysisDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_MEAN_FIRST, m_dMeans[0]);
    DDV_MinMaxDouble(pDX, m_dMeans[0], 0.0001, 100000.0);
    for (int i = 1; i < 4; ++i) {
        DDX_Text(pDX, IDC_MEAN_FIRST + i, m_dMeans[i]);
        DDV_MinMaxDouble(pDX, m_dMeans[i], 0.0, 100000.0);
    }
    DDX_Text(pDX, IDC_PROP_FIRST, m_dProps[0]);
    DDV_MinMaxDouble(pDX, m_dProps[0], 0.001, 1.0);
    for (int i = 1; i < 4; ++i) {
        DDX_Text(pDX, IDC_PROP_FIRST + i, m_dProps[i]);
        DDV_MinMaxDouble(pDX, m_dProps[i], 0.0, 0.999);
    }
    DDX_Text(pDX, IDC_START_BIN, m_nStartBin);
    DDV_MinMaxInt(pDX, m_nStartBin, 1, 10);
    DDX_Radio(pDX, IDC_DISPLAY_FIRST, m_nDisplay);
    // The test results go to the form but are never read from it.
    if (!pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, IDC_CHI, m_dChi);
        DDX_Text(pDX, IDC_P_TEXT, m_strP);
        DDX_Text(pDX, IDC_DF_TEXT, m_strDf);
    }
}

bool CSojournAnalysisDlg::OnInitDialog() {
    m_bLaidOut = true;
    // The small change of size makes a resize event that arrives with m_bLaidOut set, and that
    // event gives the histogram its place.
    resize(width() + 2, height() + 2);
    m_dBinWidth = m_pHistogram->m_h.timebase * 0.025;
    m_pHistogram->show();
    Recompute();
    ShowTest();
    return CDialog::OnInitDialog();
}

void CSojournAnalysisDlg::FocusFirstTabStop() {
    if (QWidget* w = GetControl(IDC_ANALYSE)) w->setFocus(Qt::TabFocusReason);
}

void CSojournAnalysisDlg::FocusBeforeHistogram() {
    if (QWidget* w = GetControl(IDOK)) w->setFocus(Qt::BacktabFocusReason);
}

void CSojournAnalysisDlg::resizeEvent(QResizeEvent* e) {
    CDialog::resizeEvent(e);
    if (!m_bLaidOut) return;
    // From 10 pixels right of the Analyse button to 10 pixels from the other edges.
    const int left = Dlu(4, 6, 92, 14).right() + 1 + 10;
    m_pHistogram->setGeometry(left, 10, std::max(20, width() - left - 10),
                              std::max(20, height() - 20));
}

void CSojournAnalysisDlg::showEvent(QShowEvent* e) {
    CDialog::showEvent(e);
    // The size at the first show becomes the minimum. Without the flag, showing the dialog again
    // after it was enlarged would raise the minimum to the larger size.
    if (!m_bMinimumSet) {
        m_bMinimumSet = true;
        setMinimumSize(size());
    }
}

// Pushes the fit parameters, start bin and display mode into the histogram, computes and repaints.
// It reads the members, not the form, so typed values must have been stored by UpdateData(true)
// before. ShowFields comes after the computing so that the fields show the new state of m_h.
void CSojournAnalysisDlg::Recompute() {
    CAnalysisHistogram* h = m_pHistogram;
    h->m_bRecomputing = true;
    std::copy(std::begin(m_dProps), std::end(m_dProps), h->m_h.prop);
    std::copy(std::begin(m_dMeans), std::end(m_dMeans), h->m_h.mean);
    h->m_h.startBin = m_nStartBin;
    h->m_nDisplay = m_nDisplay;
    h->m_h.Recompute();
    h->m_bBlank = FALSE;
    h->ShowFields();
    h->m_bRecomputing = false;
    h->Redraw();
}

// Takes chi-square and degrees of freedom from the log-binned or the linear test according to the
// display, then rewrites the whole form from the members.
void CSojournAnalysisDlg::ShowTest() {
    const auto& t = m_pHistogram->m_h;
    const bool log = m_nDisplay == ANALYSIS_LOG_X;
    m_dChi = log ? t.logChi : t.linearChi;
    const int df = log ? t.logDf : t.linearDf;
    m_strP = QString::fromStdString(patch_analysis::ClassifyChiSquare(m_dChi, df));
    m_strDf = QString::fromStdString(patch_analysis::DfText(df));
    UpdateData(false);
}

void CSojournAnalysisDlg::OnFitEdited() {
    if (m_pHistogram->m_bRecomputing) return;
    // Marks the test as out of date with -1 and empty texts. Just the fields change here; m_dChi
    // and the strings keep their values until ShowTest.
    if (auto* chi = GetControlAs<QLineEdit>(IDC_CHI)) SetEditText(chi, "-1");
    if (auto* p = GetControlAs<QLineEdit>(IDC_P_TEXT)) p->clear();
    if (auto* df = GetControlAs<QLineEdit>(IDC_DF_TEXT)) df->clear();
    m_pHistogram->SetBlank();
    // Save stays disabled until OnAnalyse succeeds, so a report cannot be written while edited
    // values are still waiting to be analysed.
    m_pSave->setEnabled(false);
}

void CSojournAnalysisDlg::OnAnalyse() {
    // Both windows must accept their fields before anything is computed; if the dialog's own
    // fields are refused, the histogram's are not tried.
    if (!UpdateData(true) || !m_pHistogram->UpdateData(true)) return;
    m_dBinWidth = m_pHistogram->m_h.timebase * 0.025;
    std::vector<std::string> warnings;
    std::string error;
    const bool ok = patch_analysis::AdjustProportions(m_dProps, m_dMeans, &warnings, &error);
    // Warnings are shown whether or not the adjustment succeeded, ahead of the error message.
    for (const std::string& w : warnings)
        Dialogs::MessageBox(QString::fromStdString(w), MB_OK | MB_ICONINFORMATION);
    if (!ok) {
        Dialogs::MessageBox(QString::fromStdString(error), MB_OK | MB_ICONEXCLAMATION);
        // Shows the parameters as they stand after the refused adjustment; plot, test and Save
        // button are left as they were.
        UpdateData(false);
        return;
    }
    Recompute();
    ShowTest();
    m_pSave->setEnabled(true);
}

void CSojournAnalysisDlg::OnDisplay(int nDisplay) {
    UpdateData(true);
    // Set after the exchange, so the mode clicked wins over whatever the exchange stored.
    m_nDisplay = nDisplay;
    // The log X display always starts at bin 1 and locks the field. A start bin of 3 is therefore
    // still 1 after switching back to another display.
    if (nDisplay == ANALYSIS_LOG_X) m_nStartBin = 1;
    if (QWidget* start = GetControl(IDC_START_BIN)) start->setEnabled(nDisplay != ANALYSIS_LOG_X);
    Recompute();
    ShowTest();
}

std::string CSojournAnalysisDlg::Report() const {
    // Passes m_dMean, the mean handed to the constructor, not the editable mean of the first
    // component.
    return patch_analysis::SojournReport(windowTitle().toStdString(), m_pHistogram->m_h, m_dMean);
}

void CSojournAnalysisDlg::OnSave() {
    CVoltarisApp* app = VoltarisApp();
    CVoltarisDoc* doc = app ? app->Document() : nullptr;
    if (!doc) return;
    std::unique_ptr<COutputFile> f =
        doc->OpenOutputFile("Data Files (*.dat)|*.dat|All Files (*.*)|*.*||", "dat", false);
    // Without an open file nothing is written, and the dialog stays as it is.
    if (!f) return;
    f->WriteString(Report());
}

void CSojournAnalysisDlg::OnCopy() {
    QImage img(m_pHistogram->size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before drawing. render also draws the
    // child widgets, which puts the visible axis fields into the picture at the window's current
    // size.
    img.fill(Qt::white);
    m_pHistogram->render(&img);
    QApplication::clipboard()->setImage(img);
}

namespace {
const float kSample[] = {0.2f, 0.5f, 1.0f, 1.5f, 3.0f};
} // namespace

// Registers a factory that builds the dialog over five sample times. The mean passed fits them:
// 6.2 / 5 = 1.24 ms. The time base of 4 ms gives bins of 0.1 ms and takes in the longest sample, 3
// ms.
void RegisterSojournAnalysisDlgForms() {
    FormTemplates::Register("CSojournAnalysisDlg", [] {
        return FormInstance::Of(std::make_unique<CSojournAnalysisDlg>("Closed-Time Sojurn Analysis",
                                                                      kSample, 5, 1.24, 4.0, 150));
    });
}
