/*
 * Shows the curve the Goldman data computes for a chosen ion, beside a form of radio buttons,
 * readouts and check boxes built in code. The constructor makes the controls and a hidden graph;
 * OnInitialUpdate sets the graph up, and only then does PlaceGraph move it. The members stand
 * between document and controls: OnUpdate fills them from the document, UpdateData exchanges them
 * with the controls, and the ion and mark handlers write changes back. Curves are computed into
 * the view's own arrays, at which the graph's series points. Measured values arrive as a message
 * and are cleared when their curve or axis changes.
 */
#include "models/goldman/ResultsGoldman.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <cstdio>

#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "models/goldman/GraphWnd.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

namespace {

constexpr int Px(int du) {
    return 2 * du;
}
// Form units are doubled to pixels: DU(5, 5, 112, 52) is a rectangle at (10, 10), 224 wide and 104
// high.
QRect DU(int x, int y, int w, int h) {
    return QRect(Px(x), Px(y), Px(w), Px(h));
}
// QRect's right and bottom are the last pixels inside, CRect's the first ones outside, hence the
// 1. A left of 10 and a width of 224 give 233 in the one and 234 in the other.
CRect ToC(const QRect& r) {
    return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

// The light grey stands in when there is no application object.
QColor FormColour() {
    if (CVoltarisApp* app = VoltarisApp()) return app->m_formBrush.color();
    return QColor(230, 230, 230);
}

void SetBackground(QWidget* w, const QColor& back) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QString Format1(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1lf", v);
    return QString::fromLatin1(buf);
}

} // namespace

CResultsGoldman::CResultsGoldman() {
    setObjectName("resultsView");
    m_bResultsView = 1;
    CreateForm();
    // Made this early because OnUpdate uses the graph without testing for it; it stays hidden
    // until Create shows it.
    m_pGraph = new CSeriesGraphWnd(this);
    m_pGraph->hide();
    // The parameters are addresses of locals in the graph's mouse handler, good only during this
    // call, so the values are turned into text at once.
    OnMessage(WM_GRAPH_POINT, [this](WPARAM x, LPARAM y) -> LRESULT {
        m_strX = Format1(*reinterpret_cast<const double*>(x));
        m_strY = Format1(*reinterpret_cast<const double*>(y));
        UpdateData(false);
        return 0;
    });
}

// The graph is a child widget: it goes with the view.
CResultsGoldman::~CResultsGoldman() = default;

// Null when there is no data or it is of another kind, so callers test the result.
CGoldmanData* CResultsGoldman::GoldmanData() const {
    return dynamic_cast<CGoldmanData*>(Data());
}

void CResultsGoldman::CreateForm() {
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    setMinimumSize(Px(300), Px(190));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(kBackground));
    setPalette(pal);

    const QColor form = FormColour();
    auto* ions = SetControlID(new QGroupBox("Ion type", this), IDC_GR_ION_GROUP);
    ions->setGeometry(DU(5, 5, 112, 52));
    auto* measure = SetControlID(new QGroupBox("Measure", this), IDC_GR_MEASURE_GROUP);
    measure->setGeometry(DU(5, 62, 112, 76));
    m_rcIonGroup = ToC(ions->geometry());
    m_rcMeasureGroup = ToC(measure->geometry());
    for (QGroupBox* g : {ions, measure})
        SetBackground(g, form);

    const char* radios[] = {"K out", "K in", "Na out", "Na in", "Cl out", "Cl in"};
    // The order of the names matters: the index gives the control id, is what DDX_Radio keeps in
    // m_nGraphedIon, and is passed to the data as the ion. Index 3, "Na in", falls in column 1 of
    // row 1, at DU(63, 29, 46, 10).
    for (int i = 0; i < GOLDMAN_ION_COUNT; ++i) {
        auto* r = SetControlID(new QRadioButton(radios[i], this), IDC_GR_K_OUT + i);
        r->setGeometry(DU(11 + 52 * (i % 2), 17 + 12 * (i / 2), 46, 10));
        SetBackground(r, form);
        // Qt emits clicked for the user's clicks but not for setChecked, so filling the form from
        // the members does not run the handler.
        connect(r, &QRadioButton::clicked, this, [this] { OnIonRadio(); });
    }

    auto label = [this, form](int id, const char* text, QRect r) {
        auto* l = SetControlID(new QLabel(text, this), id);
        l->setGeometry(r);
        SetBackground(l, form);
        return l;
    };
    label(IDC_GR_HINT, "Right-click in graph to measure", DU(9, 73, 104, 9));
    label(IDC_GR_X_LABEL, "x", DU(11, 88, 8, 9));
    label(IDC_GR_Y_LABEL, "y", DU(11, 104, 8, 9));
    label(IDC_GR_X_UNIT, "mM", DU(76, 88, 20, 9));
    label(IDC_GR_Y_UNIT, "mV", DU(76, 104, 20, 9));
    for (auto [id, y] : {std::pair{IDC_GR_X_READOUT, 86}, std::pair{IDC_GR_Y_READOUT, 102}}) {
        auto* e = SetControlID(new QLineEdit(this), id);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setGeometry(DU(21, y, 52, 12));
    }
    auto* mark = SetControlID(new QCheckBox("Show mark", this), IDC_GR_SHOW_MARK);
    mark->setGeometry(DU(11, 121, 70, 10));
    SetBackground(mark, form);
    connect(mark, &QCheckBox::clicked, this, [this] { OnShowMark(); });
    auto* autoscale = SetControlID(new QCheckBox("Autoscale V", this), IDC_GR_AUTOSCALE);
    autoscale->setGeometry(DU(7, 146, 70, 10));
    SetBackground(autoscale, form);
    connect(autoscale, &QCheckBox::clicked, this, [this] { OnAutoscale(); });
    auto* copy = SetControlID(new QPushButton("Copy", this), IDC_GR_COPY);
    copy->setGeometry(DU(7, 162, 44, 14));
    connect(copy, &QPushButton::clicked, this, [this] { OnCopy(); });

    // Only marks where the graph's top left corner goes; OnInitialUpdate reads the place and
    // deletes the frame.
    auto* frame = SetControlID(new QFrame(this), IDC_GR_GRAPH_FRAME);
    frame->setGeometry(DU(124, 5, 20, 20));
}

void CResultsGoldman::OnInitialUpdate() {
    CSeriesGraphWnd* g = m_pGraph;
    g->Create(this, QRect(20, 20, 280, 280), IDC_GR_GRAPH, "GraphWnd");
    g->SetXTitle("[Ion] (mM) log scale");
    g->SetYTitle("Vm (mV)");
    // The limits come before SetLogX, which would refuse the graph's default minimum of 0.
    g->m_dXMin = 0.1;
    g->m_dXMax = 1000.0;
    g->UpdateData(false);
    g->SetLogX(TRUE);
    // 0.1 to 1000 is four decades, so five lines fall on 0.1, 1, 10, 100 and 1000.
    g->m_nGridColumns = 5;
    // The graph reads this only in its resizeEvent, so it is set before PlaceGraph.
    g->m_bTitlesLowered = TRUE;
    g->SetSeriesStyle(TRUE);
    // With the graph's five rows the grid lines stand at every 25, from -75 to 25.
    g->m_dYMin = -75.0;
    g->m_dYMax = 25.0;
    g->UpdateData(false);
    g->EnableXAxisEdit(FALSE);
    g->EnableYAxisEdit(TRUE);
    g->m_bShowMark = TRUE;
    if (QWidget* frame = FindControl(this, IDC_GR_GRAPH_FRAME)) {
        m_ptGraphOrigin = frame->geometry().topLeft();
        delete frame;
    }
    // PlaceGraph does nothing until this is set, so it has to come first.
    m_bInitialised = true;
    m_bLayoutReady = 1;
    PlaceGraph();
    // The graph's edits come after the form's controls, as in the form.
    QWidget::setTabOrder(FindControl(this, IDC_GR_COPY), g->m_pYMaxEdit);
    CVoltarisBaseView::OnInitialUpdate();
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Results");
}

void CResultsGoldman::OnActivateView(bool active) {
    if (active)
        if (CVoltarisApp* app = VoltarisApp()) app->m_nActivePane = 3;
}

void CResultsGoldman::OnUpdate(ViewBase* sender, long hint, void* pHint) {
    (void)sender, (void)hint, (void)pHint;
    if (CGoldmanData* d = GoldmanData()) {
        // A loaded document or another graphed ion: the readouts and the
        // mark belong to a curve no longer shown.
        if (d != m_pMeasuredData || d->m_nGraphedIon != m_nGraphedIon) ClearMeasure();
        m_pMeasuredData = d;
        m_nGraphedIon = d->m_nGraphedIon;
        m_bShowMark = d->m_bShowMark ? 1 : 0;
        // The mark follows the document's flag as the check box does.
        m_pGraph->m_bShowMark = m_bShowMark;
    }
    // The members are up to date by now, and ComputeCurve picks the ion from them. Without data it
    // leaves the graph empty.
    UpdateData(false);
    ComputeCurve();
    update();
}

bool CResultsGoldman::IsEditControl(int nID) const {
    return nID == IDC_GR_X_READOUT || nID == IDC_GR_Y_READOUT;
}

// The radio buttons are exchanged as one index counted from IDC_GR_K_OUT, so their ids must stay
// in a row.
void CResultsGoldman::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_GR_K_OUT, m_nGraphedIon);
    DDX_Text(pDX, IDC_GR_X_READOUT, m_strX);
    DDX_Text(pDX, IDC_GR_Y_READOUT, m_strY);
    DDX_Check(pDX, IDC_GR_SHOW_MARK, m_bShowMark);
    DDX_Check(pDX, IDC_GR_AUTOSCALE, m_bAutoscaleV);
}

void CResultsGoldman::ComputeCurve() {
    CGoldmanData* d = GoldmanData();
    // The old series points at m_dX and m_dY, so it goes before they are filled again.
    m_pGraph->RemoveAllSeries();
    if (d) {
        // An index out of range draws ion 0 and leaves the member as it is.
        const int ion = m_nGraphedIon >= 0 && m_nGraphedIon < GOLDMAN_ION_COUNT ? m_nGraphedIon : 0;
        const int n = d->ComputeCurve(ion, m_dX, m_dY);
        // Marker 0 with a line draws the bare curve. If y autoscaling is on, adding the series
        // also refits the y axis.
        m_pGraph->AddSeries(m_dX, m_dY, n, RGB(0, 0, 0), 0, TRUE);
    }
    m_pGraph->update();
    update();
}

void CResultsGoldman::OnIonRadio() {
    if (!UpdateData(true)) return;
    CGoldmanData* d = GoldmanData();
    if (!d || m_nGraphedIon < 0 || m_nGraphedIon >= GOLDMAN_ION_COUNT) return;
    // Clicking the ion already shown does not mark the document as modified.
    if (d->m_nGraphedIon != m_nGraphedIon) {
        d->m_nGraphedIon = m_nGraphedIon;
        if (Doc()) Doc()->SetModifiedFlag();
        ClearMeasure();
    }
    ComputeCurve();
}

void CResultsGoldman::OnShowMark() {
    if (!UpdateData(true)) return;
    // The flag is held by the view, the graph and the document; all three are brought into step
    // here.
    m_pGraph->m_bShowMark = m_bShowMark ? TRUE : FALSE;
    m_pGraph->update();
    if (CGoldmanData* d = GoldmanData()) {
        d->m_bShowMark = m_bShowMark ? TRUE : FALSE;
        if (Doc()) Doc()->SetModifiedFlag();
    }
}

void CResultsGoldman::OnAutoscale() {
    if (!UpdateData(true)) return;
    // Turning autoscale off keeps the limits it found, so a measured point still holds and is
    // cleared only when it is turned on. The setting is not written to the document here.
    m_pGraph->AutoScaleY(m_bAutoscaleV ? TRUE : FALSE);
    // The y axis takes new limits: a point read on the old ones is gone.
    if (m_bAutoscaleV) ClearMeasure();
}

void CResultsGoldman::ClearMeasure() {
    m_strX.clear();
    m_strY.clear();
    if (m_pGraph) m_pGraph->ClearMark();
    // The controls are refreshed only once OnInitialUpdate has set up the view; before that only
    // the members are emptied.
    if (m_bInitialised) UpdateData(false);
}

void CResultsGoldman::OnCopy() {
    m_pGraph->CopyToClipboard();
}

void CResultsGoldman::OnDraw(CDC* pDC) {
    // The group boxes stand on the form's brush; the view draws no annotations.
    for (CRect r : {m_rcIonGroup, m_rcMeasureGroup}) {
        // One pixel more on each side, so that the colour reaches just past the group box's edge.
        r.InflateRect(1, 1);
        pDC->FillSolidRect(QRect(r.left, r.top, r.Width(), r.Height()), FromQColor(FormColour()));
    }
}

// Fills the view from the stored corner to 10 pixels from its right and bottom edges, but never
// less than 100 by 100. With the corner at (248, 10), a view of 800 by 600 gives 542 by 580.
// Resizes may come before OnInitialUpdate, when no corner is known yet.
void CResultsGoldman::PlaceGraph() {
    if (!m_bInitialised) return;
    const int right = width() - 10, bottom = height() - 10;
    m_pGraph->setGeometry(m_ptGraphOrigin.x(), m_ptGraphOrigin.y(),
                          std::max(right - m_ptGraphOrigin.x(), 100),
                          std::max(bottom - m_ptGraphOrigin.y(), 100));
}

void CResultsGoldman::resizeEvent(QResizeEvent* e) {
    CVoltarisBaseView::resizeEvent(e);
    PlaceGraph();
}

// Annotations belong to the Setup view: clicks here never pick one.
void CResultsGoldman::mousePressEvent(QMouseEvent* e) {
    // Calls CView directly, passing over CVoltarisBaseView's handler.
    CView::mousePressEvent(e);
}
void CResultsGoldman::mouseDoubleClickEvent(QMouseEvent* e) {
    CView::mouseDoubleClickEvent(e);
}
