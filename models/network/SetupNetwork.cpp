/*
 * Shows a network of neurons and connexions beside a small form for two stimulus pulses and the
 * drugs, and lets the user edit both. CNetworkData holds the circuit and the settings; the view's
 * members are copies for the form, filled by RefreshFromModel and written back by StoreStimulus
 * and StoreDrugs. Menu commands, the context menu and the mouse end in the same few editing
 * methods, which change the data, mark the document as modified and ask for a repaint.
 * OnInitialUpdate fixes the left edge of the drawing area before neurons are placed, and OnDraw
 * counts the grid lines that Snap later depends on. Small changes are gathered in m_dirty and
 * repainted together, with connexions taken from a cached layer when they have not changed.
 */
#include "models/network/SetupNetwork.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/RunState.h"
#include "app/RunView.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "framework/Dib.h"
#include "models/network/ComponentPalette.h"
#include "models/network/NetworkDialogs.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/MdiFrame.h"

namespace {
// Form positions are given at half scale and doubled here. Dlu(3, 3, 84, 140), for instance, is a
// rectangle at pixel (6, 6), 168 wide and 280 high.
QRect Dlu(int x, int y, int w, int h) {
    return QRect(2 * x, 2 * y, 2 * w, 2 * h);
}
// Passes width and height instead of the right and bottom edges, because QRect::right() is left +
// width - 1 and not the exclusive edge that CRect keeps.
QRect ToQ(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
constexpr UINT kMemoryQuestionType = MB_OKCANCEL | MB_ICONEXCLAMATION;
// How far a 1-pixel pen, smoothed or not, reaches beyond a shape's edge.
constexpr int kPenReach = 2;
} // namespace

// The command handlers are registered before the palette exists. They look m_pPalette up when they
// run, not when they are registered, so the palette only has to be there by the time the
// constructor returns.
CSetupNetwork::CSetupNetwork() {
    setObjectName("setupView");
    setAcceptDrops(true);
    CreateForm();
    RegisterNetworkCommands();
    m_pPalette = std::make_unique<CComponentPalette>(this);
    RegisterAsSetupView(MODEL_NETWORK);
}

// Destroys the palette first, while the other members of the view it was given still exist.
CSetupNetwork::~CSetupNetwork() {
    m_pPalette.reset();
}

// Null when there is no data or the data is of another model, so callers test the result before
// using it.
CNetworkData* CSetupNetwork::NetData() const {
    return dynamic_cast<CNetworkData*>(Data());
}

// A paused run counts as a run: the circuit may be changed only before a run or after it has
// ended. Commands that wait for the user ask again afterwards, because the state can change in the
// meantime.
bool CSetupNetwork::EditAllowed() {
    return g_nRunState == RUN_IDLE || g_nRunState == RUN_ENDED;
}

void CSetupNetwork::SetModified() {
    if (CVoltarisDoc* d = Doc()) d->SetModifiedFlag();
}

// Repaints the circuit area alone; a command that also changes the form must refresh that
// separately.
void CSetupNetwork::SetModifiedAndRedraw() {
    SetModified();
    update(ToQ(DrawingArea()));
}

// Lays the form out by fixed positions and gives each control its id. Other methods find the
// controls by id arithmetic, so the order in which they are created and numbered is part of the
// contract.
void CSetupNetwork::CreateForm() {
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    auto group = [this](int id, const char* title, QRect r) {
        auto* g = SetControlID(new QGroupBox(title, this), id);
        g->setGeometry(r);
        return g;
    };
    auto label = [this](const QString& text, QRect r) {
        auto* l = new QLabel(text, this);
        l->setGeometry(r);
        return l;
    };
    group(IDC_NETS_STIM_GROUP, "Stimulus", Dlu(3, 3, 84, 140));
    const char* rows[4] = {"amp", "dur", "delay", "target"};
    const char* units[4] = {"nA", "s", "s", ""};
    const char* tips[2][4] = {
        {"Enter amplitude of first stimulus pulse", "Enter duration of first stimulus pulse",
         "Enter latency of first stimulus pulse from start of experiment",
         "Enter target neuron for first stimulus pulse"},
        {"Enter amplitude of second stimulus pulse", "Enter duration of second stimulus pulse",
         "Enter latency of second stimulus pulse from start of experiment",
         "Enter target neuron for second stimulus pulse"}};
    for (int p = 0; p < 2; ++p) {
        // Each pulse takes 66 units and each of its rows 13. The target field of pulse 2 (p = 1, r
        // = 3) gets y0 = 79 and y = 79 + 11 + 39 = 129, which with its height of 12 ends just
        // inside the group box, at 141 of 143.
        const int y0 = 13 + 66 * p;
        label(p == 0 ? "Pulse 1" : "Pulse 2", Dlu(8, y0, 40, 8));
        for (int r = 0; r < 4; ++r) {
            const int y = y0 + 11 + 13 * r;
            label(rows[r], Dlu(8, y + 2, 24, 8));
            // Four consecutive ids per pulse, in the order of rows: amplitude, duration, delay,
            // target. StoreStimulus recovers pulse and row from the id by dividing by 4, so a new
            // row would have to change both places.
            auto* e = SetControlID(new QLineEdit(this), IDC_NETS_AMP1 + 4 * p + r);
            e->setGeometry(Dlu(33, y, 34, 12));
            e->setToolTip(tips[p][r]);
            QPalette pal = e->palette();
            pal.setColor(QPalette::Text, Qt::red);
            e->setPalette(pal);
            StoreWhenLeft(e);
            // The target has an empty unit, and gets no label for it.
            if (units[r][0]) label(units[r], Dlu(69, y + 2, 14, 8));
        }
    }
    group(IDC_NETS_DRUG_GROUP, "Drugs", Dlu(3, 146, 84, 80));
    const char* drugs[2] = {"TTX", "Cd++"};
    const char* drugTips[2] = {"Apply TTX to the preparation", "Apply cadmium to the preparation"};
    for (int i = 0; i < 6; ++i) {
        // The two fixed drugs come first, then the user-defined ones, whose captions stay blank
        // until RefreshDrugs sets them from the network. The boxes share this order with m_bDrug.
        auto* c = SetControlID(new QCheckBox(i < 2 ? drugs[i] : "", this), IDC_NETS_TTX + i);
        c->setGeometry(Dlu(8, 156 + 11 * i, 76, 10));
        c->setToolTip(i < 2 ? drugTips[i] : "Apply user-defined drug to the preparation");
        // clicked is sent for the user's own clicks and not for setChecked(), so filling the boxes
        // from the model does not write back to it or mark the document as modified.
        connect(c, &QCheckBox::clicked, this, [this] { StoreDrugs(); });
    }
    auto* start = SetControlID(new QPushButton("&Start", this), IDC_START);
    start->setGeometry(Dlu(3, 230, 40, 14));
    start->setToolTip("Click to start an experiment");
    connect(start, &QPushButton::clicked, this, [] {
        if (CVoltarisApp* app = VoltarisApp())
            if (CRunView* v = app->ResultsView(MODEL_NETWORK)) v->ActivateAndRun();
    });
    // Works out at 600 by 500 pixels.
    setMinimumSize(Dlu(0, 0, 300, 250).size());
}

void CSetupNetwork::OnInitialUpdate() {
    CVoltarisBaseView::OnInitialUpdate();
    // The drawing area starts one margin to the right of the Stimulus box. As laid out in
    // CreateForm the box covers x = 6 to 173, so right() + 1 is 174 and the origin 174 +
    // m_nMargin. This must come before any neuron is placed, since positions are counted from it.
    if (QWidget* g = FindControl(this, IDC_NETS_STIM_GROUP))
        m_nOriginX = g->geometry().right() + 1 + m_nMargin;
    // s_gridOrigin is static, one value for all networks and not one per document.
    CNetworkData::s_gridOrigin = GridOrigin();
    // An empty circuit starts with two neurons on the first grid row, at the first and third
    // columns, so that one column stays free between them. A circuit that already has neurons is
    // left alone.
    if (CNetworkData* d = NetData(); d && d->NeuronCount() == 0) {
        const int s = d->m_nGridSpacing;
        d->AddNeuron(m_nOriginX + s, m_nMargin + s);
        d->AddNeuron(m_nOriginX + 3 * s, m_nMargin + s);
    }
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Setup");
    RefreshFromModel();
}

void CSetupNetwork::OnActivateView(bool active) {
    if (active)
        if (CVoltarisApp* app = VoltarisApp()) app->m_nActivePane = 2;
}

bool CSetupNetwork::IsEditControl(int nID) const {
    // Relies on the eight stimulus fields having consecutive ids, from the first amplitude to the
    // second target.
    return nID >= IDC_NETS_AMP1 && nID <= IDC_NETS_TARGET2;
}

// The left edge is m_nOriginX, beside the form, and not the margin. A window too small for the
// circuit still gives an area one pixel wide and high: with the origin at 180 and a right edge of
// 100, right becomes 181. Callers can therefore count on right > left and bottom > top.
CRect CSetupNetwork::DrawingArea() const {
    CRect r(m_nMargin, m_nMargin, width() - m_nMargin, height() - m_nMargin);
    r.left = m_nOriginX;
    if (r.right < r.left + 1) r.right = r.left + 1;
    if (r.bottom < r.top + 1) r.bottom = r.top + 1;
    return r;
}

void CSetupNetwork::InvalidateRect(const CRect& r) {
    // An empty rectangle is skipped here because the two pixels added on each side, for the pen
    // and its smoothing, would turn it into a real area to repaint.
    if (!r.IsRectEmpty()) update(ToQ(r).adjusted(-2, -2, 2, 2));
}

// ---- hints and exchange ----

void CSetupNetwork::OnUpdate(ViewBase* sender, long hint, void* pHint) {
    // The hints say how much changed, and each case refreshes no more than it has to. Anything not
    // listed falls to the default and reloads the whole form and circuit from the model.
    CVoltarisBaseView::OnUpdate(sender, hint, pHint);
    switch (hint) {
    case HINT_RUN_STARTS:
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->setEnabled(false);
        return;
    case HINT_RUN_ENDED:
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->setEnabled(true);
        // The loop above has enabled each child, including the boxes of drugs without a name.
        // RefreshDrugs disables those again, so it must come after the loop.
        RefreshDrugs();
        // Symbols coloured by strength go back to their colour outside a
        // run; nothing else the circuit shows changes when a run ends.
        if (CNetworkData* d = NetData(); !d || !d->m_bSynapseColourFromID) update();
        return;
    case HINT_HIDESHOW:
    case 10:
        update(ToQ(DrawingArea()));
        return;
    // Deleting neurons can renumber or reset the stimulus targets in the model. The two targets
    // are copied again before UpdateData puts them in their fields.
    case HINT_NEURONS_DELETED:
        if (CNetworkData* d = NetData())
            m_nTarget[0] = d->m_nStim1Neuron, m_nTarget[1] = d->m_nStim2Neuron;
        UpdateData(false);
        return;
    case 12:
        ShowDrugs();
        return;
    case HINT_NETWORK_DRUGS:
        RefreshDrugs();
        UpdateData(false);
        return;
    default:
        // The fields are about to be overwritten from the model, so a refused entry is no longer
        // on show and there is nothing left to ask about.
        m_pRefused = nullptr;
        RefreshFromModel();
        return;
    }
}

// Durations and delays are shown in seconds but kept in the model in thousandths of a second: 250
// there appears as 0.25 in the field. StoreStimulus multiplies by 1000 on the way back, and the
// two must stay in step.
void CSetupNetwork::RefreshFromModel() {
    CNetworkData* d = NetData();
    if (!d) return;
    m_dAmp[0] = d->m_dStim1Amp, m_dAmp[1] = d->m_dStim2Amp;
    m_dDur[0] = d->m_dStim1Dur / 1000.0, m_dDur[1] = d->m_dStim2Dur / 1000.0;
    m_dDelay[0] = d->m_dStim1Start / 1000.0, m_dDelay[1] = d->m_dStim2Start / 1000.0;
    m_nTarget[0] = d->m_nStim1Neuron, m_nTarget[1] = d->m_nStim2Neuron;
    RefreshDrugs();
    ShowDrugs();
    // Copies the members into the controls, so it has to follow the assignments above.
    UpdateData(false);
    update();
}

void CSetupNetwork::RefreshDrugs() {
    CNetworkData* d = NetData();
    if (!d) return;
    m_bDrug[0] = d->m_bTTX, m_bDrug[1] = d->m_bCadmium;
    for (int i = 0; i < kNetworkDrugCount; ++i) {
        m_bDrug[2 + i] = d->m_bDrugApplied[i];
        if (auto* c = qobject_cast<QCheckBox*>(FindControl(this, IDC_NETS_DRUG1 + i))) {
            c->setText(FromAnsi(d->m_strDrug[i][0]));
            // A user-defined drug can be ticked only if it has a name, the view is enabled and no
            // run is running or paused. The fixed drugs have no such test; they follow the general
            // enabling in OnUpdate.
            c->setEnabled(!d->m_strDrug[i][0].empty() && isEnabled() &&
                          g_nRunState != RUN_RUNNING && g_nRunState != RUN_PAUSED);
        }
    }
}

// Shows or hides the drug boxes with their group, and hides them when there is no network. OnDraw
// leaves out the panel's background by the same flag, hence the repaint.
void CSetupNetwork::ShowDrugs() {
    CNetworkData* d = NetData();
    const bool shown = d && d->m_bShowDrugs;
    for (int id = IDC_NETS_TTX; id <= IDC_NETS_DRUG_GROUP; ++id)
        if (id != IDC_NETS_STIM_GROUP)
            if (QWidget* w = FindControl(this, id)) w->setVisible(shown);
    update();
}

// Moves all fields at once, in either direction. The pulse values go through local copies and
// reach the members only if every check passed, so one bad field cannot leave half of the new
// values behind. The drug flags are exchanged directly, as a check box has no invalid state to
// refuse.
void CSetupNetwork::DoDataExchange(CDataExchange* pDX) {
    CNetworkData* d = NetData();
    // At least 1, so that the target's range does not become 1 to 0 when the circuit is empty or
    // there is no network.
    const int n = d ? std::max(1, d->NeuronCount()) : 1;
    double amp[2] = {m_dAmp[0], m_dAmp[1]}, dur[2] = {m_dDur[0], m_dDur[1]},
           delay[2] = {m_dDelay[0], m_dDelay[1]};
    int target[2] = {m_nTarget[0], m_nTarget[1]};
    for (int p = 0; p < 2; ++p) {
        DDX_Text(pDX, IDC_NETS_AMP1 + 4 * p, amp[p]);
        DDV_MinMaxDouble(pDX, amp[p], -1000, 1000);
        DDX_Text(pDX, IDC_NETS_DUR1 + 4 * p, dur[p]);
        DDV_MinMaxDouble(pDX, dur[p], 0, 100);
        DDX_Text(pDX, IDC_NETS_DELAY1 + 4 * p, delay[p]);
        DDV_MinMaxDouble(pDX, delay[p], 0, 100);
        DDX_Text(pDX, IDC_NETS_TARGET1 + 4 * p, target[p]);
        // The target is checked against a fixed range and then against the circuit. In a circuit
        // of five neurons 12000 already fails here, while 7 passes here and fails the next check.
        DDV_MinMaxInt(pDX, target[p], 1, 9999);
        DDV_MinMaxInt(pDX, target[p], 1, n);
    }
    for (int i = 0; i < 6; ++i)
        DDX_Check(pDX, IDC_NETS_TTX + i, m_bDrug[i]);
    // When the controls are being filled, the local copies have served their purpose; when storing
    // failed, they must not reach the members.
    if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
    for (int p = 0; p < 2; ++p)
        m_dAmp[p] = amp[p], m_dDur[p] = dur[p], m_dDelay[p] = delay[p], m_nTarget[p] = target[p];
}

bool CSetupNetwork::StoreField(int nID) {
    // An id outside the eight stimulus fields has nothing to store here and counts as accepted.
    return nID < IDC_NETS_AMP1 || nID >= IDC_NETS_AMP1 + 8 || StoreStimulus(nID);
}

// Checks and stores a single field, so that an unfinished entry in another field does not stop
// this one. Returns false if the entry was refused; the model and the view's copy then keep their
// old value.
bool CSetupNetwork::StoreStimulus(int nID) {
    CNetworkData* d = NetData();
    // A call that comes while an exchange is already under way reports success without touching
    // anything. The guard on the next line is what marks the exchange as under way.
    if (m_bExchanging || !d) return true;
    ReentryGuard exchanging(m_bExchanging);
    CDataExchange dx(this, true);
    // The id gives pulse and row: IDC_NETS_AMP1 + 6 yields p = 1 and r = 2, the delay of the
    // second pulse.
    const int p = (nID - IDC_NETS_AMP1) / 4, r = (nID - IDC_NETS_AMP1) % 4;
    const int n = std::max(1, d->NeuronCount());
    if (r == 3) {
        int v = m_nTarget[p];
        DDX_Text(&dx, nID, v);
        DDV_MinMaxInt(&dx, v, 1, 9999);
        DDV_MinMaxInt(&dx, v, 1, n);
        // Sets the view's copy and the model in one statement, so the two cannot differ after a
        // successful entry.
        if (!dx.Failed()) (p == 0 ? d->m_nStim1Neuron : d->m_nStim2Neuron) = m_nTarget[p] = v;
    } else {
        // Starts from the value now held for the field; the row decides which member that is and
        // which range applies below.
        double v = r == 0 ? m_dAmp[p] : r == 1 ? m_dDur[p] : m_dDelay[p];
        DDX_Text(&dx, nID, v);
        if (r == 0)
            DDV_MinMaxDouble(&dx, v, -1000, 1000);
        else
            DDV_MinMaxDouble(&dx, v, 0, 100);
        if (!dx.Failed()) {
            if (r == 0) (p == 0 ? d->m_dStim1Amp : d->m_dStim2Amp) = m_dAmp[p] = v;
            // The member takes the seconds as typed and the model 1000 times that: an entry of 0.5
            // leaves 0.5 in m_dDur and 500 in the model.
            if (r == 1) (p == 0 ? d->m_dStim1Dur : d->m_dStim2Dur) = (m_dDur[p] = v) * 1000.0;
            if (r == 2) (p == 0 ? d->m_dStim1Start : d->m_dStim2Start) = (m_dDelay[p] = v) * 1000.0;
        }
    }
    // Still showing what was refused: asked again whenever the pane is left.
    if (dx.Failed()) {
        m_pRefused = dx.LastControl();
        return false;
    }
    m_pRefused = nullptr;
    SetModified();
    return true;
}

// Reads all the boxes and not just the one clicked, then copies them to the network. A box that
// cannot be found keeps the value m_bDrug already had.
void CSetupNetwork::StoreDrugs() {
    CNetworkData* d = NetData();
    if (!d) return;
    for (int i = 0; i < 6; ++i)
        if (auto* c = qobject_cast<QCheckBox*>(FindControl(this, IDC_NETS_TTX + i)))
            m_bDrug[i] = c->isChecked();
    d->m_bTTX = m_bDrug[0];
    d->m_bCadmium = m_bDrug[1];
    for (int i = 0; i < kNetworkDrugCount; ++i)
        d->m_bDrugApplied[i] = m_bDrug[2 + i];
    SetModified();
}

// ---- painting ----

void CSetupNetwork::OnDraw(CDC* pDC) {
    // Paints from back to front: window and panel backgrounds, the white circuit area, the
    // picture, the grid, the neurons and last the connexions, which therefore lie over the
    // neurons. The painter may be null, so what is drawn through p is guarded, while the grid
    // counts are worked out in any case.
    CNetworkData* d = NetData();
    QPainter* p = pDC->Painter();
    CVoltarisApp* app = VoltarisApp();
    if (p) {
        p->fillRect(rect(), ToQColor(kBackground));
        const QBrush brush = app ? app->m_formBrush : QBrush(Qt::lightGray);
        if (QWidget* g = FindControl(this, IDC_NETS_STIM_GROUP))
            p->fillRect(g->geometry().adjusted(-1, -1, 2, 2), brush);
        if (d && d->m_bShowDrugs)
            if (QWidget* g = FindControl(this, IDC_NETS_DRUG_GROUP))
                p->fillRect(g->geometry().adjusted(-1, -1, 2, 2), brush);
    }
    const CRect area = DrawingArea();
    pDC->SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    pDC->SelectBrush(LogBrush{false, RGB(255, 255, 255)});
    pDC->Rectangle(area.left, area.top, area.right, area.bottom);
    if (!d) return;
    // Lives until OnDraw returns, and so covers the drawing of all neurons and connexions below.
    CNetworkData::ActiveScope active(d);
    if (d->m_pBackground && p) {
        const QImage& img = d->m_pBackground->MakeDeviceBitmap(nullptr);
        const CSize natural(img.width(), img.height());
        // A stored size within one pixel of the picture's own counts as equal, and the picture is
        // drawn unscaled. For a picture 640 wide, 641 is taken as equal and 642 makes it stretch
        // to the stored size.
        if (std::abs(natural.cx - d->m_sizeBackground.cx) < 2 &&
            std::abs(natural.cy - d->m_sizeBackground.cy) < 2)
            p->drawImage(area.left, area.top, img);
        else
            p->drawImage(QRect(area.left, area.top, d->m_sizeBackground.cx, d->m_sizeBackground.cy),
                         img);
    }
    if (d->m_bShowGrid) {
        // The same lower limit as in Snap and ArrangeNeurons, so that the lines drawn and the
        // places neurons snap to agree. It also keeps the step of the loops and the divisor below
        // from being too small.
        const int s = std::max(kMinGridSpacing, d->m_nGridSpacing);
        m_nGridColumns = m_nGridRows = 0;
        // Dotted light grey lines, every other pixel.
        QPen dots(QColor(192, 192, 192), 0);
        dots.setCosmetic(true);
        dots.setDashPattern({1.0, 1.0});
        if (p) {
            p->save();
            p->setPen(dots);
        }
        // The lines are counted even when there is no painter to draw them, because Snap uses the
        // counts as its limits.
        for (int x = area.left + s; x < area.right; x += s, ++m_nGridColumns)
            if (p) p->drawLine(x, area.top + 1, x, area.bottom - 2);
        for (int y = area.top + s; y < area.bottom; y += s, ++m_nGridRows)
            if (p) p->drawLine(area.left + 1, y, area.right - 2, y);
        if (p) p->restore();
    } else {
        const int s = std::max(kMinGridSpacing, d->m_nGridSpacing);
        // Gives the count the drawing loop would have reached. In an area 300 wide with a spacing
        // of 50, 299 / 50 = 5, for lines at 50 to 250; the 1 taken off leaves out a line that
        // would fall exactly on the right edge.
        m_nGridColumns = std::max(0, (area.Width() - 1) / s);
        m_nGridRows = std::max(0, (area.Height() - 1) / s);
    }
    // Keeps neurons and connexions from running over the form or the border. The matching
    // restore() is the last statement of the method, so a return added in between would leave the
    // painter clipped.
    if (p) {
        p->save();
        p->setClipRect(ToQ(area));
    }
    pDC->SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    if (app) pDC->SelectFont(app->m_fontNormal);
    // A partial repaint draws only what touches the region it covers; the
    // rest would be clipped away whole.
    std::optional<CCellMask> mask;
    // The mask is made only for a paint on screen whose region leaves some of the view uncovered.
    // For printing, or a repaint of the whole view, it stays empty and everything is drawn without
    // tests.
    if (m_pPaintRegion && p && !pDC->IsPrinting() &&
        !QRegion(rect()).subtracted(*m_pPaintRegion).isEmpty()) {
        mask.emplace();
        mask->Reset(size());
        mask->Mark(*m_pPaintRegion);
    }
    const TextBox text(QFontMetrics(app ? app->m_fontNormal : font(), this));
    const bool descriptions = NetworkShared().bShowDescriptions;
    for (int i = 0; i < d->NeuronCount(); ++i) {
        CNetworkNeuron* n = d->Neuron(i);
        if (!mask) {
            n->Draw(pDC, i);
            continue;
        }
        // The size of the description is part of NeuronBounds, so it has to be measured before the
        // test against the mask.
        if (descriptions) n->MeasureDescription(pDC);
        if (mask->Touches(NeuronBounds(*n, i, text))) n->Draw(pDC, i);
    }
    CVoltarisBaseView::OnDraw(pDC);
    // A mask exists only if there is a painter, and DrawConnexions counts on that when it draws
    // its layer.
    if (d->m_bAllowConnexions) DrawConnexions(pDC, mask ? &*mask : nullptr, text);
    if (p) p->restore();
}

void CSetupNetwork::DrawConnexions(CDC* pDC, const CCellMask* mask, const TextBox& text) {
    CNetworkData* d = NetData();
    std::vector<int> laidOut;
    // Works out the places of lines and symbols for the present neurons, and lists the connexions
    // to be drawn. Their coordinates must not be read before this call.
    d->m_Connexions.LayOutAll(*d, &laidOut);
    if (!mask) {
        // Without a mask everything is drawn straight to the target, and the layer is neither used
        // nor changed.
        for (int i : laidOut)
            d->Connexion(i)->DrawLaidOut(pDC, true, true);
        return;
    }
    // The connexions drawn as they were at the last paint are kept in a
    // layer of their own, so that repainting neurons under them (a run
    // coloured by potential, a drag) does not draw them all again. A layer
    // is made only once they have stayed the same from one paint to the
    // next, not while a step recolours the symbols.
    CVoltarisApp* app = VoltarisApp();
    // The key describes the picture the layer would hold. Anything new that alters how connexions
    // look has to be added to it, or an old layer would be shown after the change.
    LayerKey key;
    key.size = size() * devicePixelRatio();
    key.dpi = logicalDpiY();
    key.area = DrawingArea();
    key.font = app ? app->m_fontNormal.key() : font().key();
    key.letters = d->m_bAllowSynTypes != 0;
    key.shapes.reserve(laidOut.size() * 6);
    for (int i : laidOut) {
        const CNetworkConnexion* c = d->Connexion(i);
        // Six numbers per connexion, as reserved above. Kind and letter share one of them: the
        // shift leaves the low byte free for the letter, so kind 1 with letter code 65 gives 256 +
        // 65 = 321.
        key.shapes.insert(key.shapes.end(), {c->LineStart().x, c->LineStart().y, c->X(), c->Y(),
                                             c->m_nKind << 8 | c->Letter(), int(c->ShownColour())});
    }
    // Something differs from the last paint. The new key is remembered, the old layer is dropped,
    // and the connexions touched by the repaint are drawn directly; if the next masked paint finds
    // the same key, it builds the layer.
    if (!(key == m_layerKey)) {
        m_layerKey = std::move(key);
        m_cxLayer = QImage();
        for (int i : laidOut) {
            CNetworkConnexion* c = d->Connexion(i);
            // Line and symbol are tested apart. A long line may cross the repainted region while
            // its symbol is far outside it, and then only the line is drawn.
            const bool line = mask->Touches(
                QLine(c->LineStart().x, c->LineStart().y, c->LineEnd().x, c->LineEnd().y),
                kPenReach);
            const bool symbol = mask->Touches(SymbolBounds(*c, text));
            if (line || symbol) c->DrawLaidOut(pDC, line, symbol);
        }
        return;
    }
    if (m_cxLayer.isNull()) {
        const qreal ratio = devicePixelRatio();
        // The key's size is in device pixels, while drawing goes on in the view's own coordinates
        // thanks to the ratio set next. A view of 600 by 400 at a ratio of 2 gets an image of 1200
        // by 800.
        m_cxLayer = QImage(m_layerKey.size, QImage::Format_ARGB32_Premultiplied);
        m_cxLayer.setDevicePixelRatio(ratio);
        // Letters of the same size in pixels as on the window.
        m_cxLayer.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
        // An inch is 0.0254 m, so 96 dots per inch become 3780 dots per metre.
        m_cxLayer.setDotsPerMeterY(qRound(m_layerKey.dpi / 0.0254));
        // Where there is no connexion the layer must stay clear, or it would hide the neurons
        // already drawn beneath it.
        m_cxLayer.fill(Qt::transparent);
        QPainter lp(&m_cxLayer);
        // The layer has a painter of its own, which knows nothing of the clip, pen and font set in
        // OnDraw; they are set again here.
        lp.setClipRect(ToQ(m_layerKey.area));
        CDC layer(&lp);
        layer.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
        if (app) layer.SelectFont(app->m_fontNormal);
        for (int i : laidOut)
            d->Connexion(i)->DrawLaidOut(&layer, true, true);
    }
    // The whole layer is drawn, but the painter's clip limits what reaches the window.
    pDC->Painter()->drawImage(QPoint(0, 0), m_cxLayer);
}

// The region belongs to the event, so the pointer holds good only during this call. Clearing it
// afterwards makes a drawing that does not come from a paint event, such as a print, run without a
// mask.
void CSetupNetwork::paintEvent(QPaintEvent* e) {
    m_pPaintRegion = &e->region();
    CVoltarisBaseView::paintEvent(e);
    m_pPaintRegion = nullptr;
}

// A generous box around text centred on x, since the text itself is not measured: one character
// more than needed, each of the greatest width, and a full height above and below the baseline.
// With maxWidth 10 and height 15, two characters give half = 15 + 0 + 1 + 2 = 18, a box 36 wide
// and 34 high. extra adds a width already known in pixels.
QRect CSetupNetwork::TextBox::Around(int x, int baseline, int chars, int extra) const {
    const int half = (chars + 1) * maxWidth / 2 + extra / 2 + 1 + kPenReach;
    return QRect(x - half, baseline - height - kPenReach, 2 * half, 2 * height + 2 * kPenReach);
}

// Everything a neuron may paint: its circle, its number and, if shown, its description. Too small
// a box would leave remains on the screen or cut parts off in a partial repaint; one that is too
// large only costs time.
QRect CSetupNetwork::NeuronBounds(const CNetworkNeuron& n, int nIndex, const TextBox& text) const {
    const int r = n.GetRadius();
    QRect bounds =
        QRect(n.X(), n.Y(), 2 * r, 2 * r).adjusted(-kPenReach, -kPenReach, kPenReach, kPenReach);
    // The number is one more than the index, so index 9 is written as 10 and needs two digits.
    int digits = 1;
    for (int v = nIndex + 1; v >= 10; v /= 10)
        ++digits;
    bounds |= text.Around(n.X() + r, n.Y() + r + r / 4, digits);
    // No characters are counted for a description; its measured width is passed as extra instead.
    if (NetworkShared().bShowDescriptions)
        bounds |= text.Around(n.X() + r, n.Y() + 2 * r + int(n.m_sizeDescription.cy), 0,
                              int(n.m_sizeDescription.cx));
    return bounds;
}

// X() and Y() are the top left corner of the symbol, so half its size is added to find the middle
// for the one letter.
QRect CSetupNetwork::SymbolBounds(const CNetworkConnexion& c, const TextBox& text) const {
    const int w = 2 * kSymbolHalfSize;
    const QRect symbol =
        QRect(c.X(), c.Y(), w, w).adjusted(-kPenReach, -kPenReach, kPenReach, kPenReach);
    return symbol | text.Around(c.X() + kSymbolHalfSize, c.Y() + 13, 1);
}

// Records where each part of the circuit lies, for InvalidateMoved to compare. Entries stand at
// the same index as in the network; a connexion that was not laid out keeps an empty rectangle and
// a null line. Without a network, or with connexions not allowed, the lists concerned stay empty.
CSetupNetwork::CircuitPlaces CSetupNetwork::Places() {
    CircuitPlaces places;
    CNetworkData* d = NetData();
    if (!d) return places;
    CVoltarisApp* app = VoltarisApp();
    const TextBox text(QFontMetrics(app ? app->m_fontNormal : font(), this));
    for (int i = 0; i < d->NeuronCount(); ++i)
        places.neurons.push_back(NeuronBounds(*d->Neuron(i), i, text));
    if (!d->m_bAllowConnexions) return places;
    std::vector<int> laidOut;
    d->m_Connexions.LayOutAll(*d, &laidOut);
    places.symbols.assign(size_t(d->ConnexionCount()), QRect());
    places.lines.assign(size_t(d->ConnexionCount()), QLine());
    for (int i : laidOut) {
        const CNetworkConnexion* c = d->Connexion(i);
        places.symbols[size_t(i)] = SymbolBounds(*c, text);
        places.lines[size_t(i)] =
            QLine(c->LineStart().x, c->LineStart().y, c->LineEnd().x, c->LineEnd().y);
    }
    return places;
}

// Compares the places taken before a change with the present ones and repaints both the old and
// the new place of whatever differs. Elements are matched by index, and an index found on one side
// only counts as changed.
void CSetupNetwork::InvalidateMoved(const CircuitPlaces& before) {
    const CircuitPlaces after = Places();
    const auto changed = [](const auto& a, const auto& b, size_t i) {
        return i >= a.size() || i >= b.size() || a[i] != b[i];
    };
    for (const auto* places : {&before, &after}) {
        for (size_t i = 0; i < places->neurons.size(); ++i)
            if (changed(before.neurons, after.neurons, i)) MarkDirty(places->neurons[i]);
        // A symbol and its line are marked together if either has moved: dragging a neuron can
        // shift the line's end while the symbol stays, or push another symbol aside.
        for (size_t i = 0; i < places->symbols.size(); ++i)
            if (changed(before.symbols, after.symbols, i) ||
                changed(before.lines, after.lines, i)) {
                MarkDirty(places->symbols[i]);
                if (!places->lines[i].isNull()) MarkDirty(places->lines[i]);
            }
    }
}

void CSetupNetwork::MarkDirty(const QRect& r) {
    // For a hidden view nothing is gathered; it is painted as a whole when it is shown.
    if (r.isEmpty() || !isVisible()) return;
    // An empty mask is fitted to the view's present size before its first mark. FlushDirty empties
    // it again, so a resize is picked up with the next batch.
    if (m_dirty.IsEmpty()) m_dirty.Reset(size());
    m_dirty.Mark(r);
    PostFlush();
}

void CSetupNetwork::MarkDirty(const QLine& l) {
    if (!isVisible()) return;
    if (m_dirty.IsEmpty()) m_dirty.Reset(size());
    // Marked as a line and not by its bounding rectangle, which for a long diagonal would take in
    // much of the circuit.
    m_dirty.Mark(l, kPenReach);
    PostFlush();
}

// Queues one flush however many marks arrive before the event loop runs it. If a step recolours
// fifty symbols, they share a single update().
void CSetupNetwork::PostFlush() {
    if (m_bFlushPosted || m_dirty.IsEmpty()) return;
    m_bFlushPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { FlushDirty(); }, Qt::QueuedConnection);
}

void CSetupNetwork::FlushDirty() {
    // Cleared before anything else, also when there is nothing to paint, because marks made from
    // now on need a flush of their own.
    m_bFlushPosted = false;
    if (m_dirty.IsEmpty()) return;
    update(m_dirty.Region());
    m_dirty.Reset(QSize());
}

// Only the colour has changed, so the neuron's own rectangle and one pixel around it are enough;
// its number and description have not moved.
void CSetupNetwork::NeuronRecoloured(int nIndex) {
    if (CNetworkData* d = NetData())
        if (CNetworkNeuron* n = d->Neuron(nIndex)) MarkDirty(ToQ(n->Rect()).adjusted(-1, -1, 1, 1));
}

void CSetupNetwork::SymbolRecoloured(int nIndex) {
    if (CNetworkData* d = NetData())
        if (CNetworkConnexion* c = d->Connexion(nIndex))
            MarkDirty(ToQ(c->Rect()).adjusted(-1, -1, 1, 1));
}

// ---- grid ----

CPoint CSetupNetwork::Snap(CPoint pt) const {
    // Finds the grid crossing nearest to a point, taking each axis by itself. The column and row
    // counts are those from the last OnDraw. Without a network the spacing is taken as 50.
    CNetworkData* d = NetData();
    const int s = d ? std::max(kMinGridSpacing, d->m_nGridSpacing) : 50;
    auto axis = [s](int v, int origin, int count) {
        const int dv = v - origin;
        const int i = dv / s;
        int off = i * s;
        // With a spacing of 50 and 5 lines, a distance of 60 goes back to 50 and 80 goes on to
        // 100, while exactly half, 75, stays at 50. Below the first line it goes up to 50, so that
        // nothing lands on the border itself. At 290, i is 5 and there is no further line, so the
        // result is 250.
        if (i < count && (dv - i * s > s / 2 || i == 0)) off = (i + 1) * s;
        return origin + off;
    };
    return CPoint(axis(pt.x, m_nOriginX, m_nGridColumns), axis(pt.y, m_nMargin, m_nGridRows));
}

// Does nothing unless snapping is switched on. Neurons already on a crossing are skipped, and for
// the others the old and new rectangles are repainted together.
void CSetupNetwork::SnapAllNeurons() {
    CNetworkData* d = NetData();
    if (!d || !d->m_bSnapToGrid) return;
    for (int i = 0; i < d->NeuronCount(); ++i) {
        CNetworkNeuron* n = d->Neuron(i);
        CPoint c;
        n->GetCentre(&c);
        const CPoint s = Snap(c);
        if (s == c) continue;
        const CRect old = n->Rect();
        n->SetCentre(s.x, s.y);
        InvalidateRect(old.Union(n->Rect()));
    }
}

// Puts the neurons on the grid row by row in the order of their index, starting one spacing in
// from the top left corner. In an area 300 wide with a spacing of 50 each row takes five, at 50 to
// 250.
void CSetupNetwork::ArrangeNeurons() {
    CNetworkData* d = NetData();
    if (!d) return;
    const CRect area = DrawingArea();
    const int s = std::max(kMinGridSpacing, d->m_nGridSpacing);
    int x = m_nOriginX + s, y = area.top + s;
    for (int i = 0; i < d->NeuronCount(); ++i) {
        // Tested before each neuron is placed, so the warning appears once and only if one is
        // really left over. The neurons from this one on keep their former places.
        if (y >= area.bottom) {
            Dialogs::MessageBox("Warning: there are more neurons than will fit on the screen. "
                                "Either increase screen "
                                "size, decrease grid spacing, or decrease the number of neurons.");
            break;
        }
        d->Neuron(i)->SetCentre(x, y);
        x += s;
        // The comma makes both assignments depend on the if: at the right edge x goes back to the
        // first column and y moves down a row.
        if (x >= area.right) x = m_nOriginX + s, y += s;
    }
    update(ToQ(area));
}

// ---- editing ----

void CSetupNetwork::DeleteNeuronAt(int n) {
    // The circuit is not left empty: after the last neuron is deleted, a default one takes its
    // place at the first grid crossing. An index out of range is ignored.
    CNetworkData* d = NetData();
    if (!d || !EditAllowed() || n < 0 || n >= d->NeuronCount()) return;
    d->DeleteNeuron(n);
    if (d->NeuronCount() == 0) {
        const int s = d->m_nGridSpacing;
        d->AddNeuron(m_nOriginX + s, m_nMargin + s);
    }
    SetModifiedAndRedraw();
}

// Must be asked before connexions are added, as that does not go together with a retained or
// randomised Hebb memory. Cancel returns false and leaves the settings as they were; OK clears
// both. Whenever the answer is true the memory is marked as uninitialised, even if there was
// nothing to ask.
bool CSetupNetwork::MemoryQuestion() {
    CNetworkData* d = NetData();
    if (!d) return false;
    if (d->m_bRetainMemory || d->m_bMemoryRandomised) {
        if (Dialogs::MessageBox(
                "You are not allowed to add or delete connexions with Retain Hebb memory selected "
                "or "
                "after Randomize Hebb memory  (in Memory menu of Results view).\nContinue Edit and "
                "loose memory (OK) or retain memory and loose Edit (Cancel)?",
                kMemoryQuestionType) != IDOK)
            return false;
        d->m_bRetainMemory = 0;
        d->m_bMemoryRandomised = 0;
    }
    d->m_bMemoryUninitialised = 1;
    return true;
}

// Returns true only if the dialog was accepted and its values stored. An index without a connexion
// gives false.
bool CSetupNetwork::EditConnexion(int n) {
    CNetworkData* d = NetData();
    CNetworkConnexion* c = d ? d->Connexion(n) : nullptr;
    if (!c) return false;
    CSynapticConnexionDlg dlg(d, d->m_bAllowSynTypes, d->m_bRetainMemory || d->m_bMemoryRandomised,
                              this);
    dlg.FillFrom(*c);
    // The run state is tested again after the dialog has closed, because a run may have started
    // while it was open.
    if (dlg.DoModal() != DialogResult::OK || !EditAllowed()) return false;
    // Kept from before StoreTo, which overwrites them; without them a change of type could not be
    // recognised below.
    const int oldKind = c->m_nKind, oldType = c->m_nType;
    dlg.StoreTo(*c);
    // A retyped connexion starts again from its new type's conductance.
    if ((c->m_nKind != oldKind || c->m_nType != oldType) && c->m_nKind == NET_SPIKING)
        c->m_dCond = c->m_dFacilCond = d->m_SpikingTypes[c->m_nType].m_dCond;
    SetModifiedAndRedraw();
    return true;
}

void CSetupNetwork::AddConnexionByPick(bool bDialog) {
    CNetworkData* d = NetData();
    if (!d || !EditAllowed() || !MemoryQuestion()) return;
    int from = -1, to = -1;
    if (!d->m_Neurons.PickPair(this, DrawingArea(), &from, &to)) return;
    // PickPair waits for the user to choose two neurons, so the state tested at the top may be out
    // of date.
    if (!EditAllowed()) return;
    d->AddConnexion(from, to);
    SetModifiedAndRedraw();
    // The new connexion is the last in the list, which is how it is found for the dialog.
    if (bDialog) EditConnexion(d->ConnexionCount() - 1);
}

void CSetupNetwork::AddNeuronAt(const CNetworkNeuronProps& props, CPoint centre) {
    CNetworkData* d = NetData();
    if (!d || !EditAllowed() || !d->m_bAllowAddDelNeurons) return;
    CNetworkNeuron* n = d->CreateNeuron(&props);
    n->SetCentre(centre.x, centre.y);
    d->m_Neurons.Add(n);
    if (d->m_bSnapToGrid) {
        // The given centre is used as it is first, and then moved to the nearest crossing if the
        // network snaps to its grid.
        const CPoint s = Snap(centre);
        n->SetCentre(s.x, s.y);
    }
    SetModifiedAndRedraw();
}

void CSetupNetwork::MakeMenuBitmaps() {
    // Set before the test for the main window, so this is tried once per view and not each time
    // the menu is updated.
    m_bMenuBitmaps = true;
    MdiFrameWindow* main = MdiFrameWindow::Instance();
    if (!main) return;
    const int w = 13, h = 13;
    // Draws a diamond, a rounded square and a plain square for the three kinds of synapse, in the
    // order of their consecutive command ids.
    for (int k = 0; k < 3; ++k) {
        QPixmap pm(w, h);
        pm.fill(Qt::white);
        QPainter p(&pm);
        p.setPen(Qt::black);
        if (k == 0)
            p.drawPolygon(QPolygon(
                {QPoint(w / 2, 0), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1), QPoint(0, h / 2)}));
        else if (k == 1)
            p.drawRoundedRect(QRect(1, 1, w - 3, h - 3), 4.5, 4.5);
        else
            p.drawRect(QRect(1, 1, w - 3, h - 3));
        // The painter must let go of the pixmap before the icon is made from it.
        p.end();
        if (QAction* a = main->FindMenuAction(ID_SYN_SPIKING + UINT(k))) a->setIcon(QIcon(pm));
    }
}

// Links each command to its method and, mostly, to a handler that enables or ticks its menu entry.
// Many of the methods test the conditions again themselves, since a menu's state may be older than
// the run state.
void CSetupNetwork::RegisterNetworkCommands() {
    OnCommand(ID_NEURON_ADD, [this] { OnNeuronAdd(); });
    OnUpdateCommand(ID_NEURON_ADD, [this](CmdUI& ui) { ui.Enable(AddDelAllowed()); });
    OnCommand(ID_NEURON_MULTIADD, [this] { OnNeuronMultiAdd(); });
    OnUpdateCommand(ID_NEURON_MULTIADD, [this](CmdUI& ui) { ui.Enable(AddDelAllowed()); });
    OnCommand(ID_NEURON_DEL, [this] { OnNeuronDelete(); });
    OnUpdateCommand(ID_NEURON_DEL, [this](CmdUI& ui) {
        // AddDelAllowed() is false when there is no network, so the && keeps NetData() from being
        // used while null. The last neuron cannot be deleted, hence more than one.
        ui.Enable(AddDelAllowed() && NetData()->NeuronCount() > 1);
    });
    OnCommand(ID_NEURON_DELALL, [this] { OnNeuronDeleteAll(); });
    OnUpdateCommand(ID_NEURON_DELALL, [this](CmdUI& ui) {
        ui.Enable(AddDelAllowed() && NetData()->NeuronCount() > 1);
    });
    OnCommand(ID_NEURON_PROPS, [this] { OnNeuronProperties(); });
    OnUpdateCommand(ID_NEURON_PROPS, [this](CmdUI& ui) { ui.Enable(PropsAllowed()); });
    OnCommand(ID_NEURON_TONIC, [this] { OnNeuronTonicInput(); });
    OnUpdateCommand(ID_NEURON_TONIC, [this](CmdUI& ui) { ui.Enable(PropsAllowed()); });
    // One pass for each of the two commands. The loop variable is captured by value, as it is gone
    // when the handlers run. Undoing a zap is offered only if some neuron is zapped.
    for (bool zap : {true, false}) {
        OnCommand(zap ? ID_NEURON_ZAP : ID_NEURON_UNZAP, [this, zap] { OnNeuronZap(zap); });
        OnUpdateCommand(zap ? ID_NEURON_ZAP : ID_NEURON_UNZAP, [this, zap](CmdUI& ui) {
            CNetworkData* d = NetData();
            ui.Enable(d && d->m_bAllowZap && EditAllowed() && (zap || d->CountZappedNeurons() > 0));
        });
    }

    OnCommand(ID_CX_ADD, [this] { AddConnexionByPick(true); });
    OnCommand(ID_CX_ADD_QUIET, [this] { AddConnexionByPick(false); });
    OnUpdateCommand(ID_CX_ADD, [this](CmdUI& ui) { ui.Enable(ConnexionsAllowed()); });
    OnCommand(ID_CX_MULTIADD, [this] { OnConnexionMultiAdd(); });
    OnUpdateCommand(ID_CX_MULTIADD, [this](CmdUI& ui) { ui.Enable(ConnexionsAllowed()); });
    OnCommand(ID_CX_DEL, [this] { OnConnexionDelete(); });
    OnUpdateCommand(ID_CX_DEL, [this](CmdUI& ui) { ui.Enable(ConnexionsAllowed()); });
    OnCommand(ID_CX_DELALL, [this] { OnConnexionDeleteAll(); });
    OnUpdateCommand(ID_CX_DELALL, [this](CmdUI& ui) { ui.Enable(ConnexionsAllowed()); });
    OnCommand(ID_CX_PROPS, [this] { OnConnexionProperties(); });
    OnUpdateCommand(ID_CX_PROPS, [this](CmdUI& ui) { ui.Enable(ConnexionsAllowed()); });

    for (int k = 0; k < 3; ++k) {
        OnCommand(ID_SYN_SPIKING + UINT(k), [this, k] { OnSynapseTypes(k); });
        OnUpdateCommand(ID_SYN_SPIKING + UINT(k), [this, k](CmdUI& ui) {
            // The icons are made when the first entry is updated, by which time the menu they
            // belong to has been built.
            if (k == 0 && !m_bMenuBitmaps) MakeMenuBitmaps();
            CNetworkData* d = NetData();
            ui.Enable(d && d->m_bAllowSynTypes);
        });
    }
    OnCommand(ID_DRUGS_DEFINE, [this] { OnDefineDrugs(); });
    OnUpdateCommand(ID_DRUGS_DEFINE, [this](CmdUI& ui) {
        CNetworkData* d = NetData();
        ui.Enable(d && d->m_bAllowDrugProps);
    });
    OnCommand(ID_BACKGROUND_LOAD, [this] { OnLoadBackground(); });
    OnUpdateCommand(ID_BACKGROUND_LOAD, [this](CmdUI& ui) {
        CNetworkData* d = NetData();
        ui.Enable(d && d->m_bAllowBackground);
    });
    OnCommand(ID_BACKGROUND_DEL, [this] { OnDeleteBackground(); });
    OnUpdateCommand(ID_BACKGROUND_DEL, [this](CmdUI& ui) {
        CNetworkData* d = NetData();
        ui.Enable(d && d->m_bAllowBackground && d->m_pBackground);
    });
    OnCommand(ID_ARRANGE, [this] { OnArrange(); });
    OnUpdateCommand(ID_ARRANGE, [this](CmdUI& ui) {
        CNetworkData* d = NetData();
        ui.Enable(d && d->NeuronCount() > 1 && EditAllowed());
    });
    OnCommand(ID_VIEW_CONFIGURE, [this] { OnConfigureView(); });
    OnCommand(ID_SHOW_PALETTE, [this] { m_pPalette->ShowPalette(); });
    OnUpdateCommand(ID_SHOW_PALETTE, [this](CmdUI& ui) { ui.Enable(!m_pPalette->isVisible()); });
    for (bool fromId : {true, false}) {
        OnCommand(fromId ? ID_IDS_NEURON_ID : ID_IDS_NEURON_POT,
                  [this, fromId] { OnNeuronColour(fromId); });
        OnUpdateCommand(fromId ? ID_IDS_NEURON_ID : ID_IDS_NEURON_POT, [this, fromId](CmdUI& ui) {
            CNetworkData* d = NetData();
            // The two commands act as a pair of choices, and the one that matches the setting is
            // ticked. The comparison with 0 turns the stored number into a bool, so that any value
            // other than 0 matches fromId = true.
            ui.SetCheck(d && (d->m_bNeuronColourFromID != 0) == fromId ? 1 : 0);
        });
        OnCommand(fromId ? ID_IDS_SYN_ID : ID_IDS_SYN_COND,
                  [this, fromId] { OnSynapseColour(fromId); });
        OnUpdateCommand(fromId ? ID_IDS_SYN_ID : ID_IDS_SYN_COND, [this, fromId](CmdUI& ui) {
            CNetworkData* d = NetData();
            ui.Enable(g_nRunState != RUN_RUNNING);
            ui.SetCheck(d && (d->m_bSynapseColourFromID != 0) == fromId ? 1 : 0);
        });
    }
    OnCommand(ID_IDS_DESCRIPTION, [this] { OnShowDescriptions(); });
    OnUpdateCommand(ID_IDS_DESCRIPTION,
                    [](CmdUI& ui) { ui.SetCheck(NetworkShared().bShowDescriptions ? 1 : 0); });
    OnCommand(ID_IDS_COLOUR_MAP, [this] { OnColourMap(); });
    OnCommand(ID_CTX_DELETE, [this] { OnContextDelete(); });
    OnCommand(ID_CTX_PROPS, [this] { OnContextProperties(); });
    OnCommand(ID_CTX_TO_PALETTE, [this] { OnContextToPalette(); });
}

// ---- permissions and picks of the commands ----

bool CSetupNetwork::AddDelAllowed() const {
    // Requires three things: a network, no run under way, and the network's own permission. The
    // next two methods follow the same pattern with other permissions.
    CNetworkData* d = NetData();
    return d && EditAllowed() && d->m_bAllowAddDelNeurons;
}

bool CSetupNetwork::PropsAllowed() const {
    CNetworkData* d = NetData();
    return d && EditAllowed() && d->m_bAllowNeuronProps;
}

bool CSetupNetwork::ConnexionsAllowed() const {
    CNetworkData* d = NetData();
    return d && EditAllowed() && d->m_bAllowConnexions;
}

// Lets the user point at a neuron in the drawing area. The result is -1 if there is no network or
// none was chosen, so callers test for n < 0.
int CSetupNetwork::PickNeuron() {
    CNetworkData* d = NetData();
    return d ? d->m_Neurons.PickIndex(this, DrawingArea()) : -1;
}

int CSetupNetwork::PickConnexion() {
    CNetworkData* d = NetData();
    return d ? d->m_Connexions.PickIndex(this, DrawingArea()) : -1;
}

// ---- the commands ----

void CSetupNetwork::OnNeuronAdd() {
    CNetworkData* d = NetData();
    if (!d || !EditAllowed()) return;
    CNetworkNeuron* n = d->CreateNeuron(nullptr);
    if (!d->m_Neurons.PlaceNew(n, this, DrawingArea())) {
        // Placing was given up, so the neuron did not join the network and still belongs to this
        // method.
        delete n;
        return;
    }
    // The user has placed the neuron freely; it moves to the grid only now, so both the place it
    // leaves and the one it takes are repainted.
    if (d->m_bSnapToGrid) {
        const CRect old = n->Rect();
        CPoint c;
        n->GetCentre(&c);
        const CPoint s = Snap(c);
        n->SetCentre(s.x, s.y);
        InvalidateRect(old.Union(n->Rect()));
    }
    SetModified();
}

void CSetupNetwork::OnNeuronMultiAdd() {
    CNetworkData* d = NetData();
    if (!d || !EditAllowed()) return;
    CAddMultipleNeuronsDlg dlg(this);
    if (dlg.DoModal() != DialogResult::OK) return;
    // The new neurons are all created at the same point and get their places from ArrangeNeurons,
    // which also moves the neurons that were there before.
    for (int i = 0; i < dlg.m_nCount; ++i)
        d->AddNeuron(0, 0);
    ArrangeNeurons();
    SetModified();
}

void CSetupNetwork::OnNeuronDelete() {
    const int n = PickNeuron();
    if (n >= 0) DeleteNeuronAt(n);
}

void CSetupNetwork::OnNeuronDeleteAll() {
    CNetworkData* d = NetData();
    if (!d || !EditAllowed()) return;
    if (Dialogs::MessageBox("Are you sure that you want to delete all the neurons and "
                            "connexions in the circuit, "
                            "leaving just one default neuron?",
                            MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Connexions go before the neurons they join, so none is left referring to a neuron that no
    // longer exists.
    d->m_Connexions.RemoveAll();
    d->m_Neurons.RemoveAll();
    const int s = d->m_nGridSpacing;
    d->AddNeuron(m_nOriginX + s, m_nMargin + s);
    // Neurons are numbered from 1 in these settings, so 1 is the single neuron just added. Any
    // higher number would point to one that has been removed.
    d->m_nStim1Neuron = d->m_nStim2Neuron = d->m_nTriggerNeuron = 1;
    for (int& t : d->m_nTraceNeuron)
        t = 0;
    // A null sender sends the hint to all views of the document, this one included; OnUpdate then
    // shows the new stimulus targets.
    if (Doc()) Doc()->UpdateAllViews(nullptr, HINT_NEURONS_DELETED);
    SetModifiedAndRedraw();
}

void CSetupNetwork::OnNeuronProperties() {
    CNetworkData* d = NetData();
    const int n = PickNeuron();
    if (!d || n < 0) return;
    // Copied before the dialog, because the edit may change the neuron's size and its old outline
    // has to be repainted as well.
    const CRect old = d->Neuron(n)->Rect();
    if (d->EditNeuronProperties(n)) update(ToQ(DrawingArea()));
    InvalidateRect(old);
    InvalidateRect(d->Neuron(n)->Rect());
    SetModified();
}

void CSetupNetwork::OnNeuronTonicInput() {
    CNetworkData* d = NetData();
    const int n = PickNeuron();
    if (d && n >= 0) d->EditTonicInput(n);
}

void CSetupNetwork::OnNeuronZap(bool zap) {
    CNetworkData* d = NetData();
    const int n = PickNeuron();
    if (!d || n < 0) return;
    // Changes the neuron's state without marking the document as modified.
    d->Neuron(n)->m_bZapped = zap ? 1 : 0;
    InvalidateRect(d->Neuron(n)->Rect());
}

void CSetupNetwork::OnConnexionMultiAdd() {
    CNetworkData* d = NetData();
    if (!d || !EditAllowed() || !MemoryQuestion()) return;
    int from = -1, to = -1;
    // Goes on adding connexions until the user ends the picking. The memory question above is
    // asked once for the whole series, and no properties dialog is opened.
    while (d->m_Neurons.PickPair(this, DrawingArea(), &from, &to)) {
        d->AddConnexion(from, to);
        SetModifiedAndRedraw();
    }
}

void CSetupNetwork::OnConnexionDelete() {
    CNetworkData* d = NetData();
    const int n = PickConnexion();
    if (!d || n < 0 || !EditAllowed()) return;
    d->DeleteConnexion(n);
    SetModifiedAndRedraw();
}

void CSetupNetwork::OnConnexionDeleteAll() {
    CNetworkData* d = NetData();
    if (!d || !EditAllowed()) return;
    if (Dialogs::MessageBox("Are you sure you want to delete all connexions?",
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    d->m_Connexions.RemoveAll();
    SetModifiedAndRedraw();
}

void CSetupNetwork::OnConnexionProperties() {
    const int n = PickConnexion();
    if (n >= 0) EditConnexion(n);
}

// k is 0, 1 or 2, in the order of the menu commands, and selects both the kind of synapse and the
// colour palette that belongs to it.
void CSetupNetwork::OnSynapseTypes(int k) {
    CNetworkData* d = NetData();
    if (!d) return;
    COLORREF* palette = k == 0 ? d->m_crPalette1 : k == 1 ? d->m_crPalette2 : d->m_crPalette3;
    if (EditSynapseTypes(*d, k, palette, this)) {
        SetModifiedAndRedraw();
    }
}

void CSetupNetwork::OnDefineDrugs() {
    CNetworkData* d = NetData();
    if (!d) return;
    // The dialog works on copies of the texts, so Cancel leaves the network's drugs as they were.
    CNetworkDrugsDlg dlg(this);
    for (int i = 0; i < kNetworkDrugCount; ++i)
        for (int k = 0; k < 4; ++k)
            dlg.m_str[i][k] = FromAnsi(d->m_strDrug[i][k]);
    if (dlg.DoModal() != DialogResult::OK) return;
    for (int i = 0; i < kNetworkDrugCount; ++i) {
        for (int k = 0; k < 4; ++k)
            d->m_strDrug[i][k] = ToAnsi(dlg.m_str[i][k]);
        // The first text is the drug's name. RefreshDrugs disables the box of a drug without one,
        // so a tick left behind could no longer be removed by the user.
        if (d->m_strDrug[i][0].empty()) d->m_bDrugApplied[i] = 0;
    }
    SetModified();
    // Reaches this view too, where OnUpdate renames, enables and ticks the drug boxes.
    if (Doc()) Doc()->UpdateAllViews(nullptr, HINT_NETWORK_DRUGS);
}

void CSetupNetwork::OnLoadBackground() {
    CNetworkData* d = NetData();
    if (!d) return;
    FileDialogRequest req;
    req.title = "Open";
    req.filter = "bmp files (*.bmp) | *.bmp||";
    req.defaultExt = "bmp";
    const std::optional<QString> path = Dialogs::FileDialog(req);
    if (!path) return;
    // The file is read into a new picture, which replaces the old one only after it was read
    // successfully; a cancelled dialog or a failed read keeps the present background.
    CNetworkData::PicturePtr dib(new CDib);
    if (!dib->Read(path->toStdString())) return;
    const QImage& img = dib->MakeDeviceBitmap(nullptr);
    // Stores the picture's own size, so that OnDraw shows it unscaled. It has to be taken before
    // the move below gives dib away.
    d->m_sizeBackground = CSize(img.width(), img.height());
    d->m_pBackground = std::move(dib);
    SetModifiedAndRedraw();
}

void CSetupNetwork::OnDeleteBackground() {
    CNetworkData* d = NetData();
    if (!d || !d->m_pBackground) return;
    d->m_pBackground.reset();
    SetModifiedAndRedraw();
}

void CSetupNetwork::OnArrange() {
    if (!EditAllowed()) return;
    ArrangeNeurons();
    SetModified();
}

void CSetupNetwork::OnConfigureView() {
    CNetworkData* d = NetData();
    if (!d) return;
    CNetworkConfigDlg dlg(this);
    dlg.m_bShowDrugs = d->m_bShowDrugs, dlg.m_bShowGrid = d->m_bShowGrid,
    dlg.m_bSnapToGrid = d->m_bSnapToGrid;
    dlg.m_nGridSpacing = d->m_nGridSpacing;
    if (dlg.DoModal() != DialogResult::OK) return;
    // Compared before the settings are overwritten, and as true or false, so that two different
    // non-zero values do not count as a change.
    const bool drugsChanged = (dlg.m_bShowDrugs != 0) != (d->m_bShowDrugs != 0);
    d->m_bShowDrugs = dlg.m_bShowDrugs, d->m_bShowGrid = dlg.m_bShowGrid,
    d->m_bSnapToGrid = dlg.m_bSnapToGrid;
    d->m_nGridSpacing = dlg.m_nGridSpacing;
    if (drugsChanged) ShowDrugs();
    SetModified();
    update();
}

void CSetupNetwork::OnNeuronColour(bool fromId) {
    if (CNetworkData* d = NetData()) d->m_bNeuronColourFromID = fromId ? 1 : 0;
    update(ToQ(DrawingArea()));
}

void CSetupNetwork::OnSynapseColour(bool fromId) {
    if (CNetworkData* d = NetData()) d->m_bSynapseColourFromID = fromId ? 1 : 0;
    update();
}

void CSetupNetwork::OnShowDescriptions() {
    // The setting is in NetworkShared() and not in this network's data.
    NetworkShared().bShowDescriptions = !NetworkShared().bShowDescriptions;
    SetModifiedAndRedraw();
}

void CSetupNetwork::OnColourMap() {
    CNetworkData* d = NetData();
    if (!d) return;
    // The limits are edited as copies and written back only on OK; the whole view is then
    // repainted, as any colour may have changed.
    CColourMappingDlg dlg(this);
    dlg.m_dCondMin = d->m_dCondColourMin, dlg.m_dPotMin = d->m_dPotColourMin;
    dlg.m_dCondMax = d->m_dCondColourMax, dlg.m_dPotMax = d->m_dPotColourMax;
    if (dlg.DoModal() != DialogResult::OK) return;
    d->m_dCondColourMin = dlg.m_dCondMin, d->m_dPotColourMin = dlg.m_dPotMin;
    d->m_dCondColourMax = dlg.m_dCondMax, d->m_dPotColourMax = dlg.m_dPotMax;
    SetModified();
    update();
}

void CSetupNetwork::OnContextDelete() {
    CNetworkData* d = NetData();
    if (!d || !EditAllowed()) return;
    // Acts on what contextMenuEvent found under the pointer: kind 1 is a neuron, 2 a connexion.
    // The index is checked once more before it is used.
    if (m_nHitKind == 1) {
        DeleteNeuronAt(m_nHitIndex);
    } else if (m_nHitKind == 2 && d->Connexion(m_nHitIndex)) {
        d->DeleteConnexion(m_nHitIndex);
        SetModifiedAndRedraw();
    }
}

void CSetupNetwork::OnContextProperties() {
    CNetworkData* d = NetData();
    if (!d) return;
    if (m_nHitKind == 1 && d->Neuron(m_nHitIndex)) {
        d->EditNeuronProperties(m_nHitIndex);
        SetModifiedAndRedraw();
    } else if (m_nHitKind == 2) {
        EditConnexion(m_nHitIndex);
    }
}

void CSetupNetwork::OnContextToPalette() {
    CNetworkData* d = NetData();
    if (!d) return;
    if (m_nHitKind == 1 && d->Neuron(m_nHitIndex)) {
        CNetworkNeuronProps props;
        // A neuron goes to the palette as a copy of its properties. For a connexion it is the
        // synapse type that goes, looked up by kind and type, and not its place or the neurons it
        // joins.
        d->Neuron(m_nHitIndex)->CopyToProps(props);
        m_pPalette->AddNeuronProps(props);
    } else if (m_nHitKind == 2 && d->Connexion(m_nHitIndex)) {
        const CNetworkConnexion* c = d->Connexion(m_nHitIndex);
        m_pPalette->AddType(d->Type(c->m_nKind, c->m_nType));
    }
}

// ---- mouse ----

void CSetupNetwork::mousePressEvent(QMouseEvent* e) {
    // A press is tried first as the drag of a neuron, then as the moving of a connexion to another
    // target; if neither takes place it goes to the base class. Both attempts need a circuit that
    // may be edited.
    CNetworkData* d = NetData();
    if (e->button() == Qt::LeftButton && d && isEnabled()) {
        const QPoint p = e->position().toPoint();
        // What a dragged neuron moves on screen is itself and its connexions
        // (and any symbol their new places push along): only that is repainted.
        int hit = -1;
        const bool onNeuron = EditAllowed() && d->m_Neurons.HitTest(p.x(), p.y(), &hit);
        // The places must be recorded before DragMove changes them. They are worked out only for a
        // press on a neuron, as this lays out the whole circuit.
        const CircuitPlaces before = onNeuron ? Places() : CircuitPlaces();
        if (onNeuron && d->m_Neurons.DragMove(this, p.x(), p.y(), DrawingArea())) {
            // Snapping comes before InvalidateMoved, which compares with the final places.
            SnapAllNeurons();
            InvalidateMoved(before);
            SetModified();
            return;
        }
        if (d->m_bAllowConnexions && EditAllowed()) {
            const int r = d->m_Connexions.TrackRetarget(this, p.x(), p.y(), DrawingArea());
            if (r >= 0) {
                update(ToQ(DrawingArea()));
                SetModified();
                return;
            }
        }
    }
    CVoltarisBaseView::mousePressEvent(e);
}

void CSetupNetwork::mouseDoubleClickEvent(QMouseEvent* e) {
    CNetworkData* d = NetData();
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton && d && EditAllowed()) {
        if (d->m_bAllowNeuronProps) {
            // Runs backwards because OnDraw paints later neurons over earlier ones: where two
            // overlap, the one on top is opened.
            for (int i = d->NeuronCount() - 1; i >= 0; --i) {
                CNetworkNeuron* n = d->Neuron(i);
                if (!n->Rect().PtInRect(CPoint(p.x(), p.y()))) continue;
                const CRect old = n->Rect();
                if (d->EditNeuronProperties(i)) {
                    // An accepted edit may affect more than this neuron, so all are snapped and
                    // the circuit is repainted. Otherwise only this neuron is put back on the
                    // grid.
                    SnapAllNeurons();
                    update(ToQ(DrawingArea()));
                } else if (d->m_bSnapToGrid) {
                    CPoint c;
                    n->GetCentre(&c);
                    const CPoint s = Snap(c);
                    n->SetCentre(s.x, s.y);
                    InvalidateRect(old.Union(n->Rect()));
                }
                SetModified();
                return;
            }
        }
        if (d->m_bAllowSynTypes)
            for (int i = 0; i < d->ConnexionCount(); ++i)
                if (d->Connexion(i)->Rect().PtInRect(CPoint(p.x(), p.y()))) {
                    EditConnexion(i);
                    return;
                }
    }
    CVoltarisBaseView::mouseDoubleClickEvent(e);
}

// Returns the screen rectangles of the circuit's elements and, as a second level, those of the
// form's fields. Elements are cut to the part in sight, so a symbol half scrolled away counts with
// its visible half and one quite out of sight is left out. A hidden view reports no circuit
// elements.
KeepLevels CSetupNetwork::KeepInView() const {
    std::vector<QRect> circuit;
    if (CNetworkData* d = NetData(); d && isVisible()) {
        CNetworkData::ActiveScope active(d);
        const QRect inSight = visibleRegion().boundingRect().translated(mapToGlobal(QPoint(0, 0)));
        const auto add = [&](const CRect& r) {
            const QRect g = QRect(mapToGlobal(QPoint(r.left, r.top)), QSize(r.Width(), r.Height()));
            if (const QRect seen = g & inSight; !seen.isEmpty()) circuit.push_back(seen);
        };
        for (int i = 0; i < d->NeuronCount(); ++i)
            add(d->Neuron(i)->Rect());
        for (int i = 0; i < d->ConnexionCount(); ++i)
            add(d->Connexion(i)->Rect());
    }
    return {circuit, FieldsOnScreen(this)};
}

void CSetupNetwork::contextMenuEvent(QContextMenuEvent* e) {
    // The Setup views' menu, enabled as its update handlers say, and on a
    // circuit element the commands for that element.
    CNetworkData* d = NetData();
    std::vector<MenuEntry> entries = SetupMenuEntries();
    // Cleared for each menu, so that the context commands cannot act on an element found for an
    // earlier one.
    m_nHitKind = 0;
    m_nHitIndex = -1;
    if (d && EditAllowed()) {
        const CPoint pt(e->pos().x(), e->pos().y());
        for (int i = 0; i < d->NeuronCount() && !m_nHitKind; ++i)
            if (d->Neuron(i)->Rect().PtInRect(pt)) m_nHitKind = 1, m_nHitIndex = i;
        // Runs only if no neuron was found, so a neuron wins over a connexion symbol at the same
        // point.
        for (int i = 0; i < d->ConnexionCount() && !m_nHitKind; ++i)
            if (d->Connexion(i)->Rect().PtInRect(pt)) m_nHitKind = 2, m_nHitIndex = i;
        if (m_nHitKind) {
            entries.push_back({nullptr, 0});
            // Connexions can always be deleted and edited from here; for neurons the network's
            // permissions decide.
            if (m_nHitKind == 2 || d->m_bAllowAddDelNeurons)
                entries.push_back({"Delete circuit component", ID_CTX_DELETE});
            if (m_nHitKind == 2 || d->m_bAllowNeuronProps)
                entries.push_back({"Properties", ID_CTX_PROPS});
            if (m_pPalette->isVisible())
                entries.push_back({"Add component to palette", ID_CTX_TO_PALETTE});
        }
    }
    ShowPopupMenu(e, entries);
}

// ---- drag and drop ----

void CSetupNetwork::dragEnterEvent(QDragEnterEvent* e) {
    // Returning without accept() leaves a drag of anything but a palette component refused.
    if (!CComponentPalette::IsComponentDrag(e->mimeData())) return;
    e->setDropAction((e->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
}

void CSetupNetwork::dragMoveEvent(QDragMoveEvent* e) {
    if (!CComponentPalette::IsComponentDrag(e->mimeData())) return;
    // Chosen again with each move, because Ctrl may be pressed or released on the way: held down
    // it copies, otherwise it moves.
    e->setDropAction((e->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
}

void CSetupNetwork::dropEvent(QDropEvent* e) {
    const QPoint p = e->position().toPoint();
    // The palette decides what the dropped data is and puts it into the circuit at this point,
    // given in the view's coordinates. If it takes nothing, the drop is reported to the source as
    // ignored.
    if (!m_pPalette->Drop(e->mimeData(), CPoint(p.x(), p.y()))) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}
