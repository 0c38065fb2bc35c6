/*
 * Lays out the HH Setup form, moves its values to and from the model data, and paints the
 * schematic behind the controls. The table kFields ties each edit to its range and its CHHData
 * member; exchange, copying, read-only state and colouring all loop over it. Drug flags and the
 * clamp mode travel separately, through members of the view. A click handler changes the view's
 * members and the model, refreshes the form, then tells the document's other views; OnUpdate does
 * the reverse when a hint arrives. OnDraw reads the same configuration flags and group rectangles
 * as the code that shows, hides and shifts the controls.
 */
#include "models/hh/SetupHH.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/Password.h"
#include "app/RunView.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "framework/ConfigDialogs.h"
#include "models/hh/HHData.h"
#include "models/hh/ResultsHH.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "scope/IncrementTool.h"

namespace {
using namespace Form;

// Update hint of the Results view: the stimulus and clamp values changed.
constexpr long kHintProtocol = 4;

// Dialog units to pixels. The form is drawn in dialog units (two pixels
// each), compressed so that the whole of it fits the Setup pane at the
// start-up size of the main window.
constexpr double kFormScaleX = 0.83, kFormScaleY = 0.86;
// Rounds to the nearest pixel after scaling. With two pixels to the unit, SX(100) is 200 * 0.83 =
// 166.
int SX(int du) {
    return int(std::lround(Px(du) * kFormScaleX));
}
// The vertical counterpart has its own factor, so SY(100) is 172 where SX(100) is 166; a square in
// dialog units is not quite square on screen.
int SY(int du) {
    return int(std::lround(Px(du) * kFormScaleY));
}
// Width and height are differences of scaled edges, not scaled lengths, so rectangles that share
// an edge in dialog units share it in pixels too. For x = 1 and w = 1 the edges are 2 and 3 and
// the width is 1, whereas SX(1) alone would give 2.
QRect DU(int x, int y, int w, int h) {
    return QRect(SX(x), SY(y), SX(x + w) - SX(x), SY(y + h) - SY(y));
}
// Scales the same edges as DU, so what OnDraw paints with it lines up with the controls placed by
// DU.
CRect CDU(int x, int y, int w, int h) {
    return CRect(SX(x), SY(y), SX(x + w), SY(y + h));
}
QPoint At(int x, int y) {
    return QPoint(SX(x), SY(y));
}

constexpr int kPatchMax = 1000;

// The edits of the form, in the order of its exchange.
const DataField<CHHData> kFields[] = {
    {{IDC_HH_STIM_AMP1, -1000, 1000}, &CHHData::m_dStimAmp1},
    {{IDC_HH_STIM_AMP2, -1000, 1000}, &CHHData::m_dStimAmp2},
    {{IDC_HH_STIM_DUR1, 0, 10000}, &CHHData::m_dStimDur1},
    {{IDC_HH_STIM_DUR2, 0, 10000}, &CHHData::m_dStimDur2},
    {{IDC_HH_STIM_RAMP1, 0, 10000}, &CHHData::m_dStimRamp1},
    {{IDC_HH_STIM_RAMP2, 0, 1000}, &CHHData::m_dStimRamp2},
    {{IDC_HH_STIM_DELAY1, 0, 10000}, &CHHData::m_dStimDelay1},
    {{IDC_HH_STIM_DELAY2, 0, 1000}, &CHHData::m_dStimDelay2},
    {{IDC_HH_HOLD_POT, ClampRange::kPotLo, ClampRange::kPotHi}, &CHHData::m_dHoldPot},
    {{IDC_HH_HOLD_DUR, ClampRange::kTimeLo, ClampRange::kTimeHi}, &CHHData::m_dHoldDur},
    {{IDC_HH_CLAMP1_POT, ClampRange::kPotLo, ClampRange::kPotHi}, &CHHData::m_dClampPot1},
    {{IDC_HH_CLAMP1_DUR, ClampRange::kTimeLo, ClampRange::kTimeHi}, &CHHData::m_dClampDur1},
    {{IDC_HH_CLAMP1_RAMP, ClampRange::kTimeLo, ClampRange::kTimeHi}, &CHHData::m_dClampRamp1},
    {{IDC_HH_CLAMP2_POT, ClampRange::kPotLo, ClampRange::kPotHi}, &CHHData::m_dClampPot2},
    {{IDC_HH_CLAMP2_DUR, ClampRange::kTimeLo, ClampRange::kTimeHi}, &CHHData::m_dClampDur2},
    {{IDC_HH_CLAMP2_RAMP, ClampRange::kTimeLo, ClampRange::kTimeHi}, &CHHData::m_dClampRamp2},
    {{IDC_HH_INTERVAL, ClampRange::kTimeLo, ClampRange::kTimeHi}, &CHHData::m_dClampInterval},
    {{IDC_HH_PATCH_COUNT, 0, kPatchMax, 1, -1, true}, &CHHData::m_nPatchChannels},
    {{IDC_HH_TEMPERATURE, 0, 30}, &CHHData::m_dTemperature},
    {{IDC_HH_K_OUT, 0.01, 1000}, &CHHData::m_dKOut},
    {{IDC_HH_NA_OUT, 0.01, 1000}, &CHHData::m_dNaOut},
    {{IDC_HH_K_IN, 0.01, 1000}, &CHHData::m_dKIn},
    {{IDC_HH_NA_IN, 0.01, 1000}, &CHHData::m_dNaIn},
    {{IDC_HH_CAPACITANCE, 0.01, 100}, &CHHData::m_dCapacitance},
    {{IDC_HH_LEAK, 0, 10}, &CHHData::m_dLeakCond},
    {{IDC_HH_MAX_NA, 0, 1000}, &CHHData::m_dMaxNaCond},
    {{IDC_HH_MAX_K, 0, 1000}, &CHHData::m_dMaxKCond},
};

// A range test: it holds only while the IDs from the first amplitude to the second delay stay
// consecutive, with no foreign control numbered among them.
bool IsStimulusEdit(int id) {
    return id >= IDC_HH_STIM_AMP1 && id <= IDC_HH_STIM_DELAY2;
}
// Depends in the same way on the numbering from the holding potential to the interval.
// SetClampReadOnly uses the two tests to lock one set of edits and free the other.
bool IsClampEdit(int id) {
    return id >= IDC_HH_HOLD_POT && id <= IDC_HH_INTERVAL;
}
// Serves CopyFromData as the filter that picks the fields to reload when only the protocol has
// changed.
bool IsProtocolEdit(int id) {
    return IsStimulusEdit(id) || IsClampEdit(id);
}

} // namespace

// Pairs of control ID and tip text, built afresh on each call. A drug has two entries, since it
// can be switched by its check box or by its picture button.
std::vector<std::pair<UINT, std::string>> SetupHHTips() {
    return {
        {IDC_HH_STIM_AMP1, "Enter amplitude of first stimulus pulse"},
        {IDC_HH_STIM_AMP2, "Enter amplitude of second stimulus pulse"},
        {IDC_HH_STIM_DUR1, "Enter duration of first stimulus pulse"},
        {IDC_HH_STIM_DUR2, "Enter duration of second stimulus pulse"},
        {IDC_HH_STIM_RAMP1, "Enter duration of ramp to first stimulus pulse"},
        {IDC_HH_STIM_RAMP2, "Enter duration of ramp to second stimulus pulse"},
        {IDC_HH_STIM_DELAY1, "Enter delay to first stimulus pulse"},
        {IDC_HH_HOLD_POT, "Enter pre-clamp holding potential"},
        {IDC_HH_HOLD_DUR, "Enter duration of pre-clamp holding potential"},
        {IDC_HH_CLAMP1_POT, "Enter command potential of first voltage clamp"},
        {IDC_HH_CLAMP1_DUR, "Enter duration of of first voltage clamp command"},
        {IDC_HH_CLAMP1_RAMP, "Enter duration of ramp of first voltage clamp command"},
        {IDC_HH_CLAMP2_POT, "Enter command potential of second voltage clamp"},
        {IDC_HH_CLAMP2_DUR, "Enter duration of second voltage clamp command"},
        {IDC_HH_CLAMP2_RAMP, "Enter duration of ramp of second voltage clamp command"},
        {IDC_HH_INTERVAL, "Enter interval between first and second voltage clamp commands"},
        {IDC_HH_PATCH_COUNT, "Enter number of channels in patch recording"},
        {IDC_HH_TEMPERATURE, "Enter temperature of the preparation"},
        {IDC_HH_K_OUT, "Enter extracellular (bath) K concentration"},
        {IDC_HH_NA_OUT, "Enter extracellular (bath) Na concentration"},
        {IDC_HH_K_IN, "Enter intracellular  K concentration"},
        {IDC_HH_NA_IN, "Enter intracellular Na concentration"},
        {IDC_HH_CAPACITANCE, "Enter membrane capacitance of the cell"},
        {IDC_HH_LEAK, "Enter leakage conductance of the cell"},
        {IDC_HH_MAX_NA, "Enter maximum Na conductance of the cell"},
        {IDC_HH_MAX_K, "Enter maximum K conductance of the cell"},
        {IDC_HH_CURRENT_CLAMP, "Click to switch to current clamp mode"},
        {IDC_HH_VOLTAGE_CLAMP, "Click to switch to voltage clamp mode"},
        {IDC_HH_TTX_CHECK, "Click to apply/remove TTX"},
        {IDC_HH_TEA_CHECK, "Click to apply/remove TEA"},
        {IDC_HH_SCORPION_CHECK, "Click to apply scorpion/remove toxin"},
        {IDC_HH_TTX_BUTTON, "Click to apply/remove TTX"},
        {IDC_HH_TEA_BUTTON, "Click to apply/remove TEA"},
        {IDC_HH_SCORPION_BUTTON, "Click to apply/remove scorpion toxin"},
        {IDC_START, "Click to start an experiment"},
    };
}

namespace {

// Draws at the form's scale: 8 by 28 units give 13 by 48 pixels. Everything else is derived from w
// and h, so the parts stay joined if the scale changes.
QImage ThermometerPicture() {
    QImage img(SX(8), SY(28), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = img.width(), h = img.height();
    // The bulb is a circle as wide as the picture less one pixel at each side, resting at the
    // bottom. For 13 by 48 it runs from y = 36 to 47, with its centre at 41.5.
    const QRectF bulb(1, h - w + 1, w - 2, w - 2);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(w / 2.0 - 3, 1, 6, h - w / 2.0), 3, 3);
    p.setBrush(Qt::red);
    p.drawEllipse(bulb);
    p.setPen(Qt::NoPen);
    // The red column starts at 35% of the height and ends at h - w/2, the bulb's centre, so no gap
    // shows between them: 16.8 + 24.7 = 41.5 for a height of 48.
    p.drawRect(QRectF(w / 2.0 - 1.5, h * 0.35, 3, h * 0.65 - w / 2.0));
    p.setPen(QPen(Qt::black, 1));
    // Graduation marks every five pixels, stopping above the bulb. With h - w = 35 they fall at 6,
    // 11, 16, 21, 26 and 31.
    for (int y = 6; y < h - w; y += 5)
        p.drawLine(QPointF(w / 2.0 + 3, y), QPointF(w / 2.0 + 5, y));
    return img;
}

} // namespace

// ---- the drug buttons' pictures ----

QImage TestTubePicture(UINT nBitmapId) {
    // The ID is only decoded into two flags and the picture is drawn from them. An ID that is none
    // of the four gives the upright tube without a focus frame.
    const bool on = nBitmapId == IDB_TUBE_ON || nBitmapId == IDB_TUBE_ON_FOCUS;
    const bool focus = nBitmapId == IDB_TUBE_OFF_FOCUS || nBitmapId == IDB_TUBE_ON_FOCUS;
    // The size is fixed at 32 by 40 pixels and does not follow the form's scale. The format has no
    // alpha channel, so the grey fill is what shows around the tube.
    QImage img(32, 40, QImage::Format_RGB32);
    img.fill(QColor(192, 192, 192));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The tube: a glass body with a rounded bottom and a rim, holding liquid.
    p.save();
    if (on) {
        // Transforms reach the points in reverse order: the tube's point (8, 12) is moved to the
        // origin, turned 60 degrees anticlockwise, then placed at (12, 16). The mouth therefore
        // ends up at the left edge, above the drops.
        p.translate(12, 16);
        p.rotate(-60);
        p.translate(-8, -12);
    } else {
        p.translate(10, 4);
    }
    QPainterPath glass;
    glass.moveTo(0, 0);
    glass.lineTo(0, 22);
    // Starts at the left end of the ellipse, (0, 23), and sweeps anticlockwise through the bottom
    // to (12, 23). The path is left open at the top, where the rim line is drawn separately.
    glass.arcTo(QRectF(0, 18, 12, 10), 180, 180);
    glass.lineTo(12, 0);
    QPainterPath liquid;
    liquid.addRect(QRectF(0.5, 12, 11, 11));
    liquid.addEllipse(QRectF(0.5, 18, 11, 9.5));
    // The rectangle and the ellipse overlap between y = 18 and 23. Under the path's default
    // odd-even rule that overlap would stay unfilled; simplified() merges the two into one outline
    // first.
    p.fillPath(liquid.simplified(), QColor(40, 120, 255));
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(glass);
    p.drawLine(QPointF(-1.5, 0), QPointF(13.5, 0));
    // Drops and focus frame are placed in picture coordinates, so the tube's shift and rotation
    // must be undone before them.
    p.restore();
    if (on) {
        // Drops falling from the mouth.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 120, 255));
        for (const QPointF& c : {QPointF(6, 23), QPointF(5, 29), QPointF(7, 35)})
            p.drawEllipse(c, 1.6, 2.2);
    }
    if (focus) {
        // Without antialiasing the one-pixel dots stay sharp. Subtracting 5 makes the frame run
        // from pixel 2 to 29 across and 2 to 37 down, which leaves two pixels free on every side.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(2, 2, img.width() - 5, img.height() - 5);
    }
    return img;
}

// ---- CToggleBitmapButton ----

CToggleBitmapButton::CToggleBitmapButton(QWidget* parent) : QPushButton(parent), Wnd(this) {
    // Connected first, so the state has changed before the parent hears the click.
    connect(this, &QPushButton::clicked, this, [this] { SetState(!m_bState); });
}

// The order of the slots is a contract with CurrentBitmapId, which computes the index: off
// pictures in 0 and 1, on pictures in 2 and 3, the focused one second in each pair.
void CToggleBitmapButton::SetBitmapIds(UINT offNormal, UINT offFocus, UINT onNormal, UINT onFocus) {
    m_nIds[0] = offNormal;
    m_nIds[1] = offFocus;
    m_nIds[2] = onNormal;
    m_nIds[3] = onFocus;
    Refresh();
}

// Sets the state without emitting clicked, so the view can call it to match the model without
// starting its own click handler again.
void CToggleBitmapButton::SetState(BOOL bOn) {
    m_bState = bOn ? TRUE : FALSE;
    Refresh();
}

UINT CToggleBitmapButton::CurrentBitmapId() const {
    // State counts two and focus one: an unfocused button that is on uses slot 2, a focused one
    // slot 3.
    return m_nIds[(m_bState ? 2 : 0) + (m_bFocused ? 1 : 0)];
}

void CToggleBitmapButton::Refresh() {
    const QImage img = TestTubePicture(CurrentBitmapId());
    // Here the button gets its size from the picture, which is why CreateForm only moves the drug
    // buttons and gives them no geometry.
    if (!img.isNull()) setFixedSize(img.size());
    update();
}

// QPushButton's own painting is not called, so no frame or text appears; the focus mark comes from
// the picture instead.
void CToggleBitmapButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, TestTubePicture(CurrentBitmapId()));
}

void CToggleBitmapButton::focusInEvent(QFocusEvent* e) {
    // The base class handles the event first; the flag then selects the other picture of the pair.
    // Focus changes the look only and leaves m_bState alone.
    QPushButton::focusInEvent(e);
    m_bFocused = true;
    Refresh();
}

void CToggleBitmapButton::focusOutEvent(QFocusEvent* e) {
    QPushButton::focusOutEvent(e);
    m_bFocused = false;
    Refresh();
}

// ---- CSetupHH ----

CSetupHH::CSetupHH() {
    setObjectName("setupView");
    CreateForm();
    RegisterAsSetupView(MODEL_HH);
}

CSetupHH::~CSetupHH() = default;

// Null when there is no data or when it is of another model's type, so callers test the result
// before they use it.
CHHData* CSetupHH::HHData() const {
    return dynamic_cast<CHHData*>(Data());
}

// Creates the controls but loads no values into them. The order matters: group boxes before their
// contents, all geometry before the group areas are measured, and all buttons before their clicks
// are connected.
void CSetupHH::CreateForm() {
    // 366 by 240 units come to 608 by 413 pixels. The drawing stays just inside: the membrane box
    // ends at 361 units and the bath at 235.
    setMinimumSize(SX(366), SY(240));

    const QString mu = QString::fromUtf8("\u00B5");

    // Group boxes first, so they lie under their controls.
    QGroupBox* patch = AddGroup(IDC_HH_PATCH_GROUP, "Patch channels", DU(12, 18, 48, 34));
    QGroupBox* mode = AddGroup(IDC_HH_MODE_GROUP, "Mode", DU(178, 26, 58, 40));
    QGroupBox* cc = AddGroup(IDC_HH_CC_GROUP, "Current clamp", DU(238, 12, 120, 72));
    QGroupBox* vc = AddGroup(IDC_HH_VC_GROUP, "Voltage clamp", DU(238, 90, 120, 68));
    (void)mode;
    // Controls are placed in form coordinates, not relative to their group box, so hiding or
    // moving the box alone would leave its contents behind. These two lists hold each box together
    // with its contents, and a control added to either group must join its list.
    m_ccGroup.push_back(cc);
    m_vcGroup.push_back(vc);

    AddLabel(IDC_HH_COUNT_LABEL, "count", DU(18, 29, 24, 8));
    AddEdit(IDC_HH_PATCH_COUNT, DU(18, 38, 30, 11));
    (void)patch;

    // Current clamp: two pulse columns, four rows.
    m_ccGroup.push_back(AddLabel(0, "pulse 1", DU(268, 22, 34, 8)));
    m_ccGroup.push_back(AddLabel(0, "pulse 2", DU(308, 22, 34, 8)));
    const char* ccRows[] = {"amp", "dur", "ramp", "delay"};
    const QString ccUnits[] = {mu + "A", "ms", "ms", "ms"};
    // Rows follow ccRows and ccUnits, columns are pulse 1 and pulse 2. The three arrays are
    // indexed by the same r, so they must be changed together.
    const int ccIds[4][2] = {{IDC_HH_STIM_AMP1, IDC_HH_STIM_AMP2},
                             {IDC_HH_STIM_DUR1, IDC_HH_STIM_DUR2},
                             {IDC_HH_STIM_RAMP1, IDC_HH_STIM_RAMP2},
                             {IDC_HH_STIM_DELAY1, IDC_HH_STIM_DELAY2}};
    for (int r = 0; r < 4; ++r) {
        // Rows are 12 units apart and edits 11 high, which leaves one unit between them. The last
        // row starts at 32 + 36 = 68 and ends at 79, inside the group's lower edge at 84. Labels
        // sit one unit lower than the edits beside them.
        const int y = 32 + 12 * r;
        m_ccGroup.push_back(AddLabel(0, ccRows[r], DU(242, y + 1, 24, 8)));
        m_ccGroup.push_back(AddEdit(ccIds[r][0], DU(266, y, 36, 11)));
        m_ccGroup.push_back(AddEdit(ccIds[r][1], DU(306, y, 36, 11)));
        m_ccGroup.push_back(AddLabel(0, ccUnits[r], DU(344, y + 1, 13, 8)));
    }

    // Voltage clamp: hold and two clamp columns, then the interval.
    m_vcGroup.push_back(AddLabel(0, "Hold", DU(262, 99, 26, 8)));
    m_vcGroup.push_back(AddLabel(0, "Clamp1", DU(292, 99, 26, 8)));
    m_vcGroup.push_back(AddLabel(0, "Clamp2", DU(322, 99, 26, 8)));
    const char* vcRows[] = {"pot", "dur", "ramp"};
    // The zero marks a cell without an edit: the hold column has no ramp, and the loop below skips
    // it.
    const int vcIds[3][3] = {{IDC_HH_HOLD_POT, IDC_HH_CLAMP1_POT, IDC_HH_CLAMP2_POT},
                             {IDC_HH_HOLD_DUR, IDC_HH_CLAMP1_DUR, IDC_HH_CLAMP2_DUR},
                             {0, IDC_HH_CLAMP1_RAMP, IDC_HH_CLAMP2_RAMP}};
    for (int r = 0; r < 3; ++r) {
        const int y = 108 + 12 * r;
        m_vcGroup.push_back(AddLabel(0, vcRows[r], DU(242, y + 1, 18, 8)));
        // Columns start at 260, 290 and 320, and edits are 28 wide, so two units separate them and
        // the last ends at 348, inside the group's right edge at 358.
        for (int c = 0; c < 3; ++c)
            if (vcIds[r][c]) m_vcGroup.push_back(AddEdit(vcIds[r][c], DU(260 + 30 * c, y, 28, 11)));
    }
    m_vcGroup.push_back(AddLabel(0, "interval", DU(242, 145, 40, 8)));
    m_vcGroup.push_back(AddEdit(IDC_HH_INTERVAL, DU(290, 144, 28, 11)));
    m_vcGroup.push_back(AddLabel(0, "ms", DU(320, 145, 12, 8)));

    // Mode radios, the drugs, Start.
    SetControlID(new QRadioButton("Current clamp", this), IDC_HH_CURRENT_CLAMP)
        ->setGeometry(DU(181, 36, 54, 10));
    // Both radios have the view as parent, so Qt makes them mutually exclusive and one click
    // changes the pair.
    SetControlID(new QRadioButton("Voltage clamp", this), IDC_HH_VOLTAGE_CLAMP)
        ->setGeometry(DU(181, 50, 54, 10));
    SetControlID(new QCheckBox("TTX", this), IDC_HH_TTX_CHECK)->setGeometry(DU(16, 94, 30, 10));
    SetControlID(new QCheckBox("TEA", this), IDC_HH_TEA_CHECK)->setGeometry(DU(50, 94, 30, 10));
    SetControlID(new QCheckBox("Scorp Tx", this), IDC_HH_SCORPION_CHECK)
        ->setGeometry(DU(80, 94, 40, 10));
    // The position in this array is also the index in m_pDrugButton: 0 for TTX, 1 for TEA, 2 for
    // scorpion toxin. CopyFromData and ApplyDrugs set the buttons by these indices.
    const int buttonIds[3] = {IDC_HH_TTX_BUTTON, IDC_HH_TEA_BUTTON, IDC_HH_SCORPION_BUTTON};
    for (int i = 0; i < 3; ++i) {
        m_pDrugButton[i] = SetControlID(new CToggleBitmapButton(this), buttonIds[i]);
        m_pDrugButton[i]->move(At(20 + 34 * i, 106));
    }
    auto* start = SetControlID(new QPushButton("&Start", this), IDC_START);
    start->setGeometry(DU(40, 62, 40, 13));

    // Beside the bath and on the axon.
    AddLabel(IDC_HH_PLUS_TTX, "+TTX", DU(14, 160, 22, 9))->hide();
    AddLabel(IDC_HH_PLUS_TEA, "+TEA", DU(40, 160, 22, 9))->hide();
    AddLabel(IDC_HH_PLUS_SCORPION, "+Scorp Tx", DU(66, 160, 38, 9))->hide();
    auto* thermo = AddLabel(IDC_HH_THERMOMETER, QString(), DU(22, 190, 8, 28));
    thermo->setPixmap(QPixmap::fromImage(ThermometerPicture()));
    AddLabel(IDC_HH_TEMP_LABEL, "Temp", DU(34, 192, 22, 8));
    AddEdit(IDC_HH_TEMPERATURE, DU(34, 202, 28, 11));
    AddLabel(IDC_HH_K_OUT_LABEL, "[K]:", DU(78, 191, 14, 8));
    AddEdit(IDC_HH_K_OUT, DU(93, 190, 30, 11));
    AddLabel(IDC_HH_NA_OUT_LABEL, "[Na]:", DU(78, 205, 15, 8));
    AddEdit(IDC_HH_NA_OUT, DU(93, 204, 30, 11));
    AddLabel(IDC_HH_K_IN_LABEL, "[K]:", DU(130, 191, 14, 8));
    AddEdit(IDC_HH_K_IN, DU(145, 190, 30, 11));
    AddLabel(IDC_HH_NA_IN_LABEL, "[Na]:", DU(130, 205, 15, 8));
    AddEdit(IDC_HH_NA_IN, DU(145, 204, 30, 11));

    // Membrane properties.
    const std::pair<int, const char*> membrane[] = {{IDC_HH_CAPACITANCE, "capacitance"},
                                                    {IDC_HH_LEAK, "leakage cond"},
                                                    {IDC_HH_MAX_NA, "max Na cond"},
                                                    {IDC_HH_MAX_K, "max K cond"}};
    for (int i = 0; i < 4; ++i) {
        const int y = 184 + 12 * i;
        // The plain numbers 1580 to 1583 for names and 1590 to 1593 for units are used again in
        // ApplyViewConfiguration to show or hide these labels, so both places must agree.
        AddLabel(1580 + i, membrane[i].second, DU(224, y + 1, 54, 8));
        AddEdit(membrane[i].first, DU(280, y, 44, 11));
        AddLabel(1590 + i, i == 0 ? mu + "F" : QString("mS"), DU(328, y + 1, 20, 8));
    }

    // The areas the schematic fills behind the groups, and the shift that
    // brings the voltage-clamp group up to the current-clamp group's place.
    auto area = [](QGroupBox* g) {
        CRect r = CRectOf(g->geometry());
        // Negative amounts enlarge the rectangle: one pixel at the left and top, two at the right
        // and bottom, so the painted area reaches a little beyond the group box's frame.
        r.DeflateRect(-1, -1, -2, -2);
        return r;
    };
    m_rcPatchGroup = area(patch);
    m_rcModeGroup = area(mode);
    m_rcCCGroup = area(cc);
    m_rcVCGroup = area(vc);
    // Taken from the placed boxes, so it includes their rounding: tops at 90 and 12 units become
    // 155 and 21 pixels, a shift of 134. It must be measured here, before ShiftClampGroup has
    // moved anything.
    m_nShift = vc->geometry().top() - cc->geometry().top();

    // Buttons and check boxes.
    auto onClick = [this](int id, void (CSetupHH::*handler)()) {
        // The clicked signal comes from user clicks and not from setChecked, so writing values
        // into check boxes and radios does not run these handlers. On a drug button the toggle
        // connected in its constructor runs first, then the handler given here.
        if (auto* b = qobject_cast<QAbstractButton*>(Ctrl(id)))
            connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick(IDC_HH_TTX_CHECK, &CSetupHH::OnDrugCheck);
    onClick(IDC_HH_TEA_CHECK, &CSetupHH::OnDrugCheck);
    onClick(IDC_HH_SCORPION_CHECK, &CSetupHH::OnDrugCheck);
    onClick(IDC_HH_TTX_BUTTON, &CSetupHH::OnTTXButton);
    onClick(IDC_HH_TEA_BUTTON, &CSetupHH::OnTEAButton);
    onClick(IDC_HH_SCORPION_BUTTON, &CSetupHH::OnScorpionButton);
    onClick(IDC_HH_CURRENT_CLAMP, &CSetupHH::OnCurrentClamp);
    onClick(IDC_HH_VOLTAGE_CLAMP, &CSetupHH::OnVoltageClamp);
    onClick(IDC_START, &CSetupHH::OnStart);
}

void CSetupHH::OnInitialUpdate() {
    for (CToggleBitmapButton* b : m_pDrugButton) {
        // The pictures, and with them the buttons' size, are in place before the base class does
        // its initial update.
        b->SetBitmapIds(IDB_TUBE_OFF, IDB_TUBE_OFF_FOCUS, IDB_TUBE_ON, IDB_TUBE_ON_FOCUS);
        b->SetState(FALSE);
    }
    CVoltarisBaseView::OnInitialUpdate();
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Setup");
}

// Covers the stimulus and clamp ranges and a third that runs from the patch count to the maximum K
// conductance. A new edit has to be numbered inside one of the three to be recognised.
bool CSetupHH::IsEditControl(int nID) const {
    return (nID >= IDC_HH_STIM_AMP1 && nID <= IDC_HH_STIM_DELAY2) ||
           (nID >= IDC_HH_HOLD_POT && nID <= IDC_HH_INTERVAL) ||
           (nID >= IDC_HH_PATCH_COUNT && nID <= IDC_HH_MAX_K);
}

// ---- data exchange ----

void CSetupHH::DoDataExchange(CDataExchange* pDX) {
    CVoltarisBaseView::DoDataExchange(pDX);
    // One routine serves both directions, as pDX decides. The drug flags and the mode below are
    // exchanged with members of the view, not with the model; ApplyDrugs and SwitchClamp carry
    // them on to the model.
    ExchangeFields(pDX, kFields, HHData());
    DDX_Check(pDX, IDC_HH_TTX_CHECK, m_bTTX);
    DDX_Check(pDX, IDC_HH_TEA_CHECK, m_bTEA);
    DDX_Check(pDX, IDC_HH_SCORPION_CHECK, m_bScorpion);
    DDX_Radio(pDX, IDC_HH_CURRENT_CLAMP, m_nClampMode);
}

bool CSetupHH::StoreField(int nID) {
    return StoreTableField(kFields, nID, HHData());
}

void CSetupHH::CopyToData() {
    // Stores the fields of the table only. Drug flags and clamp mode are left out, so a caller
    // that has changed those must store them itself.
    if (CHHData* d = HHData())
        for (const DataField<CHHData>& f : kFields)
            StoreCopy(f, *d);
}

void CSetupHH::CopyFromData(bool bProtocolOnly) {
    CHHData* d = HHData();
    // A null filter takes the whole table. With bProtocolOnly just the stimulus and clamp fields
    // are reloaded, and the return below keeps the drugs and the mode as they are.
    CopyFields(kFields, d, bProtocolOnly ? IsProtocolEdit : nullptr);
    if (!d || bProtocolOnly) return;
    m_bTTX = d->m_bTTX ? 1 : 0;
    m_bTEA = d->m_bTEA ? 1 : 0;
    m_bScorpion = d->m_bScorpion ? 1 : 0;
    m_nClampMode = d->m_nClampMode;
    // Members are set before the pictures, so check boxes, tube buttons and the markers drawn from
    // these flags agree after the next UpdateData(false).
    m_pDrugButton[0]->SetState(m_bTTX);
    m_pDrugButton[1]->SetState(m_bTEA);
    m_pDrugButton[2]->SetState(m_bScorpion);
}

// The buttons show what the model data holds again.
void CSetupHH::RevertButtons() {
    CHHData* d = HHData();
    if (!d) return;
    // Marks the exchange as running, so that code which tests m_bExchanging can tell this write
    // from a user's edit. Only the check boxes and radios are written; text typed into the edits
    // stays as it is, including an entry that was refused.
    ReentryGuard exchanging(m_bExchanging);
    CDataExchange dx(this, false);
    // The model's values go through locals and reach the view's members only once the controls
    // have been written and the guard has ended.
    int ttx = d->m_bTTX ? 1 : 0, tea = d->m_bTEA ? 1 : 0, sc = d->m_bScorpion ? 1 : 0,
        mode = d->m_nClampMode;
    DDX_Check(&dx, IDC_HH_TTX_CHECK, ttx);
    DDX_Check(&dx, IDC_HH_TEA_CHECK, tea);
    DDX_Check(&dx, IDC_HH_SCORPION_CHECK, sc);
    DDX_Radio(&dx, IDC_HH_CURRENT_CLAMP, mode);
    exchanging.End();
    m_bTTX = ttx, m_bTEA = tea, m_bScorpion = sc, m_nClampMode = mode;
}

// ---- drugs ----

void CSetupHH::OnDrugCheck() {
    // A field refused on its way to this click, or refused now, stops it.
    if (m_pRefused || !UpdateData(true)) {
        // The check box has already changed by itself when the click arrives, so it must be put
        // back to match the model, which has not changed.
        RevertButtons();
        return;
    }
    // UpdateData has read the new check marks into the view's members. The edits are stored first,
    // because ApplyDrugs ends by writing the whole form again.
    CopyToData();
    ApplyDrugs();
}

void CSetupHH::OnTTXButton() {
    // The flag is flipped here and the picture has been flipped by the button itself; ApplyDrugs
    // then sets picture and check box from this flag, so all three agree.
    m_bTTX = !m_bTTX;
    ApplyDrugs();
}

void CSetupHH::OnTEAButton() {
    m_bTEA = !m_bTEA;
    ApplyDrugs();
}

void CSetupHH::OnScorpionButton() {
    m_bScorpion = !m_bScorpion;
    ApplyDrugs();
}

// Two flags must both be set: the drugs have to be part of the configuration and also be switched
// to visible. Without model data the answer is false.
bool CSetupHH::DrugsShown() const {
    const CHHData* d = HHData();
    return d && d->m_nSetupConfig[HH_CONFIG_DRUGS] && d->m_bShowParam[HH_SHOW_DRUGS];
}

void CSetupHH::ShowDrugControls() {
    const bool shown = DrugsShown();
    for (int id : {IDC_HH_TTX_CHECK, IDC_HH_TEA_CHECK, IDC_HH_SCORPION_CHECK, IDC_HH_TTX_BUTTON,
                   IDC_HH_TEA_BUTTON, IDC_HH_SCORPION_BUTTON})
        ShowCtrl(id, shown);
    // A marker needs its drug applied as well as the controls shown. With TTX on and TEA off only
    // "+TTX" appears; if the drug controls are hidden it disappears too, although the flag stays
    // set.
    ShowCtrl(IDC_HH_PLUS_TTX, shown && m_bTTX);
    ShowCtrl(IDC_HH_PLUS_TEA, shown && m_bTEA);
    ShowCtrl(IDC_HH_PLUS_SCORPION, shown && m_bScorpion);
}

// The common end of both ways to switch a drug. It expects the view's three flags to hold the
// wanted state and spreads them in turn to the model, the pictures, the markers, the check boxes
// and the other views.
void CSetupHH::ApplyDrugs() {
    CHHData* d = HHData();
    if (!d) return;
    d->m_bTTX = m_bTTX ? TRUE : FALSE;
    d->m_bTEA = m_bTEA ? TRUE : FALSE;
    d->m_bScorpion = m_bScorpion ? TRUE : FALSE;
    m_pDrugButton[0]->SetState(m_bTTX);
    m_pDrugButton[1]->SetState(m_bTEA);
    m_pDrugButton[2]->SetState(m_bScorpion);
    ShowDrugControls();
    // The refill that follows replaces whatever stood in a refused field, so the mark on that
    // field is dropped first.
    m_pRefused = nullptr;
    UpdateData(false);
    if (CVoltarisDoc* doc = Doc()) {
        // The model already holds the new flags at this point, so views that answer the hint read
        // the current state. The sender has refreshed itself above.
        doc->SetModifiedFlag();
        doc->UpdateAllViews(this, HINT_HH_DRUGS);
    }
}

// ---- clamp mode ----

void CSetupHH::OnCurrentClamp() {
    SwitchClamp(HH_CURRENT_CLAMP);
}

void CSetupHH::OnVoltageClamp() {
    SwitchClamp(HH_VOLTAGE_CLAMP);
}

void CSetupHH::SwitchClamp(int mode) {
    CHHData* d = HHData();
    if (!d) return;
    // As with the drugs, an unaccepted field stops the change, and the radio that the click has
    // already moved goes back.
    if (m_pRefused || !UpdateData(true)) {
        RevertButtons();
        return;
    }
    CopyToData();
    // Compared with the model, because UpdateData has just set m_nClampMode from the radios.
    // Clicking the mode already in force still stores the edits but goes no further.
    if (d->m_nClampMode == mode) return;
    if (mode == HH_VOLTAGE_CLAMP) {
        // Voltage clamp may not start with the Stimulus as its only axis. One shown axis that is
        // the Stimulus is refused; the Stimulus and one more give a count of 2 and pass. The
        // model's mode is still the old one here, so RevertButtons can restore it.
        int shown = 0;
        for (int a = 0; a < kHHAxisCount; ++a)
            shown += d->m_bVCAxisShown[a] ? 1 : 0;
        if (shown == 1 && d->m_bVCAxisShown[HH_AXIS_STIMULUS]) {
            Dialogs::MessageBox(
                "WARNING: you must have at least 1 axis other than the Stimulus displayed.",
                MB_OK | MB_ICONSTOP);
            RevertButtons();
            return;
        }
    }
    if (Doc()) Doc()->SetModifiedFlag();
    // Model and view change together, before the steps below: SetClampReadOnly and OnDraw take the
    // mode from the model.
    d->m_nClampMode = m_nClampMode = mode;
    // Groups are swapped only when one is displayed at a time. With both on the form, the switch
    // shows in the read-only state and colours instead.
    if (d->m_nSetupConfig[HH_CONFIG_STIMULUS_DISPLAY]) ShowModeGroup(mode);
    SetClampReadOnly();
    RepaintProtocol();
    // Done before the other views are notified, so whatever it loads is in place when they respond
    // to the mode hint.
    d->LoadClampRanges();
    if (Doc()) Doc()->UpdateAllViews(this, HINT_CLAMP_MODE);
}

void CSetupHH::RepaintProtocol() {
    if (QWidget* g = Ctrl(IDC_HH_CC_GROUP)) g->update();
    // The update calls only schedule painting and Qt merges them, so asking for each edit and then
    // the whole view costs little.
    for (const DataField<CHHData>& f : kFields)
        if (IsStimulusEdit(f.id) || IsClampEdit(f.id))
            if (QWidget* w = Ctrl(f.id)) w->update();
    update();
}

void CSetupHH::ShowModeGroup(int nMode) {
    const bool vc = nMode == HH_VOLTAGE_CLAMP;
    for (QWidget* w : m_vcGroup)
        w->setVisible(vc);
    for (QWidget* w : m_ccGroup)
        w->setVisible(!vc);
    // OnDraw sizes and fills the stimulator area by the mode, so the background has to be
    // repainted with the swap.
    update();
}

// The move is relative: two calls with the same direction would shift the group twice.
// ApplyViewConfiguration keeps m_bShifted to call it once per change. With a shift of 134 pixels
// the box goes from y = 155 up to 21, and back.
void CSetupHH::ShiftClampGroup(bool bUp) {
    const int dy = bUp ? -m_nShift : m_nShift;
    for (QWidget* w : m_vcGroup)
        w->move(w->x(), w->y() + dy);
    update();
}

void CSetupHH::SetClampReadOnly() {
    // The model decides if there is one; otherwise the view's own mode stands in.
    const bool vc = HHData() ? HHData()->IsVoltageClamp() : m_nClampMode == HH_VOLTAGE_CLAMP;
    for (const DataField<CHHData>& f : kFields) {
        auto* e = qobject_cast<QLineEdit*>(Ctrl(f.id));
        if (!e) continue;
        if (IsStimulusEdit(f.id)) e->setReadOnly(vc);
        if (IsClampEdit(f.id)) e->setReadOnly(!vc);
    }
    // Must come last, since the text colour of the protocol edits is chosen from the read-only
    // state just set.
    ApplyColours();
}

void CSetupHH::ApplyColours() {
    const COLORREF shared = SharedColour();
    for (const DataField<CHHData>& f : kFields) {
        auto* e = qobject_cast<QLineEdit*>(Ctrl(f.id));
        if (!e) continue;
        // Protocol edits show grey text while locked and red while editable. The remaining
        // branches match an edit's background to what lies behind it: cyan for the bath, green for
        // the axon, white elsewhere.
        if (IsStimulusEdit(f.id) || IsClampEdit(f.id))
            SetControlColours(e, e->isReadOnly() ? kGrey : kRed, shared);
        else if (f.id == IDC_HH_TEMPERATURE || f.id == IDC_HH_K_OUT || f.id == IDC_HH_NA_OUT)
            SetControlColours(e, kRed, kEditCyan);
        else if (f.id == IDC_HH_K_IN || f.id == IDC_HH_NA_IN)
            SetControlColours(e, kRed, kEditGreen);
        else
            SetControlColours(e, kRed, kWhite);
    }
    // The loop has just given this edit the white background of its last branch; this call
    // replaces it with the shared colour of its group.
    SetControlColours(Ctrl(IDC_HH_PATCH_COUNT), kRed, shared);
    for (int id : {IDC_HH_K_IN_LABEL, IDC_HH_NA_IN_LABEL})
        SetControlColours(Ctrl(id), kBlack, kGreen);
    for (int id : {IDC_HH_PLUS_TTX, IDC_HH_PLUS_TEA, IDC_HH_PLUS_SCORPION, IDC_HH_TEMP_LABEL,
                   IDC_HH_K_OUT_LABEL, IDC_HH_NA_OUT_LABEL})
        SetControlColours(Ctrl(id), kBlack, kCyan);
    for (int id : {IDC_HH_COUNT_LABEL, IDC_HH_PATCH_GROUP, IDC_HH_MODE_GROUP, IDC_HH_CC_GROUP,
                   IDC_HH_VC_GROUP, IDC_HH_CURRENT_CLAMP, IDC_HH_VOLTAGE_CLAMP})
        SetControlColours(Ctrl(id), kBlack, shared);
    // Only the labels are taken from the lists. Their edits got their colours in the loop above,
    // and the two group boxes in the call before.
    for (std::vector<QWidget*>* g : {&m_ccGroup, &m_vcGroup})
        for (QWidget* w : *g)
            if (qobject_cast<QLabel*>(w)) SetControlColours(w, kBlack, shared);
}

// ---- configuration ----

void CSetupHH::ApplyViewConfiguration() {
    CHHData* d = HHData();
    if (!d) return;
    // The two arrays act at different levels: cfg says whether a part of the form exists at all,
    // show whether the value in it is visible. With temperature configured but its show flag off,
    // the thermometer and its label stay and only the edit goes.
    const int* cfg = d->m_nSetupConfig;
    const int* show = d->m_bShowParam;
    if (cfg[HH_CONFIG_STIMULUS_DISPLAY]) {
        // The flag makes repeated calls harmless: the group moves only when the display style
        // really changes, and OnDraw uses the same flag to offset its painted area.
        if (!m_bShifted) {
            ShiftClampGroup(true);
            m_bShifted = true;
        }
        ShowModeGroup(d->m_nClampMode);
    } else {
        if (m_bShifted) {
            ShiftClampGroup(false);
            m_bShifted = false;
        }
        // With both groups on display everything is made visible again, including the group that
        // ShowModeGroup had hidden.
        for (QWidget* w : m_ccGroup)
            w->show();
        for (QWidget* w : m_vcGroup)
            w->show();
    }
    const bool patch = cfg[HH_CONFIG_PATCH_COUNT] != 0;
    ShowCtrl(IDC_HH_PATCH_COUNT, patch && show[HH_SHOW_PATCH_COUNT]);
    ShowCtrl(IDC_HH_COUNT_LABEL, patch);
    ShowCtrl(IDC_HH_PATCH_GROUP, patch);
    const bool temp = cfg[HH_CONFIG_TEMPERATURE] != 0;
    ShowCtrl(IDC_HH_TEMPERATURE, temp && show[HH_SHOW_TEMPERATURE]);
    ShowCtrl(IDC_HH_THERMOMETER, temp);
    ShowCtrl(IDC_HH_TEMP_LABEL, temp);
    const bool ions = cfg[HH_CONFIG_IONS] != 0;
    for (int id : {IDC_HH_K_OUT_LABEL, IDC_HH_NA_OUT_LABEL, IDC_HH_K_IN_LABEL, IDC_HH_NA_IN_LABEL})
        ShowCtrl(id, ions);
    ShowCtrl(IDC_HH_K_OUT, ions && show[HH_SHOW_K_OUT]);
    ShowCtrl(IDC_HH_NA_OUT, ions && show[HH_SHOW_NA_OUT]);
    ShowCtrl(IDC_HH_K_IN, ions && show[HH_SHOW_K_IN]);
    ShowCtrl(IDC_HH_NA_IN, ions && show[HH_SHOW_NA_IN]);
    const bool membrane = cfg[HH_CONFIG_MEMBRANE] != 0;
    // Each value needs the membrane section and its own flag, while the names and units in the
    // loop below follow the section alone.
    ShowCtrl(IDC_HH_CAPACITANCE, membrane && show[HH_SHOW_CAPACITANCE]);
    ShowCtrl(IDC_HH_LEAK, membrane && show[HH_SHOW_LEAK]);
    ShowCtrl(IDC_HH_MAX_NA, membrane && show[HH_SHOW_MAX_NA]);
    ShowCtrl(IDC_HH_MAX_K, membrane && show[HH_SHOW_MAX_K]);
    for (int i = 0; i < 4; ++i) {
        ShowCtrl(1580 + i, membrane);
        ShowCtrl(1590 + i, membrane);
    }
    ShowDrugControls();
    update();
}

void CSetupHH::OnStart() {
    // The run belongs to the Results view, which is brought up and started from here; if the
    // application or that view is absent, the click does nothing.
    if (CVoltarisApp* app = VoltarisApp())
        if (CRunView* results = app->ResultsView(MODEL_HH)) results->ActivateAndRun();
}

// ---- hints ----

void CSetupHH::OnUpdate(ViewBase* sender, long hint, void* pHint) {
    (void)sender, (void)pHint;
    // Hints that FollowRun accepts are finished there and never reach the switch.
    if (FollowRun(hint)) return;
    switch (hint) {
    case HINT_HIDESHOW:
        ApplyViewConfiguration();
        // repaint() draws at once, while the update() used for the other hints waits for the next
        // pass of the event loop.
        repaint();
        return;
    case HINT_REFRESH:
        ApplyViewConfiguration();
        // Model values go to the view's members here and on to the controls with
        // UpdateData(false), so the order of the two matters.
        CopyFromData(false);
        SetClampReadOnly();
        m_pRefused = nullptr;
        UpdateData(false);
        // Needed a second time: ApplyViewConfiguration set the markers above from the old drug
        // flags, before CopyFromData fetched the new ones.
        ShowDrugControls();
        update();
        return;
    case kHintProtocol:
        // Reloads the stimulus and clamp fields only; drugs, mode and the other values keep what
        // the view holds.
        CopyFromData(true);
        UpdateData(false);
        update();
        return;
    default:
        UpdateData(false);
        update();
        return;
    }
}

// ---- the schematic ----

void CSetupHH::OnDraw(CDC* pDC) {
    CHHData* d = HHData();
    const int* cfg = d ? d->m_nSetupConfig : nullptr;
    // Without model data every option counts as not configured. The schematic is then drawn with
    // both clamp groups and none of the optional boxes.
    auto configured = [cfg](int i) { return cfg && cfg[i]; };
    const COLORREF shared = SharedColour();
    const LogPen thick{PS_SOLID, 3, kBlack};
    const LogPen dotted{PS_DOT, 1, kBlack};
    DCSaver saved(pDC);
    pDC->SelectPen(thick);
    pDC->SelectBrush(LogBrush{false, kCyan});

    // 1. The bath and its walls, which rise a sixth of its height above it.
    const CRect bath = CDU(10, 155, 195, 80);
    pDC->FillSolidRect(QRectOf(bath), kCyan);
    // 80 units of height give 137 pixels, so the walls rise 22 above the liquid after integer
    // division. The polyline starts and ends at the wall tops and leaves the bath open.
    const int rise = bath.Height() / 6;
    pDC->Polyline({QPoint(bath.left, bath.top - rise), QPoint(bath.left, bath.bottom),
                   QPoint(bath.right, bath.bottom), QPoint(bath.right, bath.top - rise)});

    // 2. The axon.
    pDC->SelectPen(LogPen{PS_SOLID, 3, kRed});
    pDC->SelectBrush(LogBrush{false, kGreen});
    const CRect axon = CDU(125, 167, 65, 62);
    pDC->Ellipse(axon.left, axon.top, axon.right, axon.bottom);

    // 3. The recording box and the stimulator, with their groups' areas.
    pDC->SelectPen(dotted);
    pDC->SelectBrush(LogBrush{false, kLightYellow});
    pDC->SetBkMode(TRANSPARENT);
    // Both variants end at 130 units (10 + 120 and 38 + 92), so the wire from the electrode meets
    // the box either way; only the left side makes room for the patch group.
    const CRect rec = configured(HH_CONFIG_PATCH_COUNT) ? CDU(10, 8, 120, 50) : CDU(38, 8, 92, 50);
    pDC->Rectangle(rec.left, rec.top, rec.right, rec.bottom);
    if (configured(HH_CONFIG_PATCH_COUNT)) pDC->FillSolidRect(QRectOf(m_rcPatchGroup), shared);
    const bool both = !configured(HH_CONFIG_STIMULUS_DISPLAY);
    const bool vc = d && d->IsVoltageClamp();
    // The stimulator's area hugs the groups it holds, so that none of them
    // sticks out of it at any scale: the mode group on the left, the clamp
    // group or groups on the right, with the heading above the mode group.
    {
        CRect vcGroup = m_rcVCGroup;
        // The stored rectangle is the unshifted one, so the offset is applied to a copy whenever
        // the group itself has been moved up.
        if (m_bShifted) vcGroup.OffsetRect(0, -m_nShift);
        const int gap = SX(3), top = SY(8);
        const int left = std::min(SX(175), m_rcModeGroup.left - gap);
        // Right and bottom start from the mode group and grow to take in each clamp group.
        // clampLeft starts at INT_MAX so that the first group always replaces it.
        int right = m_rcModeGroup.right, bottom = m_rcModeGroup.bottom, clampLeft = INT_MAX;
        for (const CRect* g : {&m_rcCCGroup, &vcGroup}) {
            // With one group on display, skips the one that does not belong to the mode. In
            // current clamp vc is false: the first group compares false with false and stays, the
            // second true with false and is skipped.
            if (!both && (g == &vcGroup) != vc) continue;
            right = std::max(right, int(g->right));
            bottom = std::max(bottom, int(g->bottom));
            clampLeft = std::min(clampLeft, int(g->left));
        }
        right += gap;
        bottom += gap;
        // With both groups shown the right part reaches far below the mode group, 158 units
        // against 66. The polygon then narrows at this height, so the left part ends just under
        // the mode group and leaves the electrodes below uncovered.
        const int step = m_rcModeGroup.bottom + gap;
        if (both && clampLeft != INT_MAX && step < bottom)
            pDC->Polygon({QPoint(left, top), QPoint(right, top), QPoint(right, bottom),
                          QPoint(clampLeft - gap, bottom), QPoint(clampLeft - gap, step),
                          QPoint(left, step)});
        else
            pDC->Rectangle(left, top, right, bottom);
    }
    if (both || !vc) pDC->FillSolidRect(QRectOf(m_rcCCGroup), shared);
    if (both || vc) {
        CRect r = m_rcVCGroup;
        if (m_bShifted) r.OffsetRect(0, -m_nShift);
        pDC->FillSolidRect(QRectOf(r), shared);
    }
    pDC->FillSolidRect(QRectOf(m_rcModeGroup), shared);

    // 4. The boxes of the optional groups.
    pDC->SelectBrush(LogBrush{true, 0});
    auto box = [pDC](const CRect& r) { pDC->Rectangle(r.left, r.top, r.right, r.bottom); };
    if (configured(HH_CONFIG_TEMPERATURE)) box(CDU(17, 177, 49, 43));
    if (configured(HH_CONFIG_IONS)) box(CDU(75, 177, 104, 43));
    if (configured(HH_CONFIG_DRUGS)) box(CDU(10, 79, 111, 55));
    if (configured(HH_CONFIG_MEMBRANE)) {
        box(CDU(219, 168, 142, 67));
        // Centred on the axon's right edge: 182 + 8 = 190 = 125 + 65 units. The wire runs from it
        // to the left side of the membrane box at 219.
        const CRect patch = CDU(182, 194, 16, 12);
        pDC->Ellipse(patch.left, patch.top, patch.right, patch.bottom);
        const int mid = (patch.top + patch.bottom) / 2;
        pDC->MoveTo(patch.right, mid);
        pDC->LineTo(SX(219), mid);
    }

    // 5. The electrodes and their wires.
    pDC->SelectPen(thick);
    auto vee = [pDC](const CRect& r) {
        pDC->Polyline({QPoint(r.left, r.top), QPoint((r.left + r.right) / 2, r.bottom),
                       QPoint(r.right, r.top)});
    };
    // Both tips reach down to 118 + 53 = 171 units, just inside the axon, whose top is at 167.
    vee(CDU(147, 118, 7, 53));
    vee(CDU(163, 118, 7, 53));
    // From inside the first electrode the wire climbs and turns left to 122 units, which lies
    // within the recording box. The second wire turns right to 181 and ends within the stimulator
    // area.
    const CRect w1 = CDU(122, 35, 29, 86);
    pDC->Polyline({QPoint(w1.right, w1.bottom), QPoint(w1.right, w1.top), QPoint(w1.left, w1.top)});
    const CRect w2 = CDU(167, 55, 14, 66);
    pDC->Polyline({QPoint(w2.left, w2.bottom), QPoint(w2.left, w2.top), QPoint(w2.right, w2.top)});

    // 6. The headings.
    QFont heading = font();
    // The view's own font in bold serves only when there is no application object to supply the
    // heading font.
    heading.setBold(true);
    if (CVoltarisApp* app = VoltarisApp()) heading = app->m_fontHeading;
    pDC->SelectFont(heading);
    pDC->SetTextColor(kBlack);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    if (configured(HH_CONFIG_DRUGS)) pDC->TextOut(SX(16), SY(83), "Drugs");
    // Above its box, clear of the axon's outline: the box reaches into the
    // axon (the inner concentrations lie in it), and so would the heading.
    // The clearance counts the outline's pen and the italic's overhang, so
    // that the bracket keeps a visible gap at every scale.
    if (configured(HH_CONFIG_IONS)) {
        const char* text = "Ion Concs   (mM)";
        const QFontMetrics fm(heading);
        const int bottom = SY(177) - 1;
        // A negative right bearing means that the closing bracket leans out past its advance; that
        // overhang is added to the width. A positive bearing adds nothing.
        const int width = fm.horizontalAdvance(text) + std::max(0, -fm.rightBearing(')'));
        const double a = axon.Width() / 2.0, b = axon.Height() / 2.0;
        // The distance of the heading's lower edge from the axon's centre, as a fraction of half
        // its height. The limit of 1 keeps the square root below from going negative when that
        // edge lies above the ellipse.
        const double cx = axon.left + a, dy = std::min(1.0, std::abs(bottom - (axon.top + b)) / b);
        // The left side of the ellipse at that height, from x = cx - a * sqrt(1 - dy^2). At the
        // present scale dy is about 0.70, so the outline there has drawn in to about 0.71 of its
        // half-width.
        const int outline = int(cx - a * std::sqrt(1.0 - dy * dy));
        // Four pixels of gap plus half the pen, rounded up: 4 + (3 + 1) / 2 = 6.
        const int clearance = 4 + (thick.width + 1) / 2;
        // The preferred start is 76 units, near the box's left side. Wider text moves left to stay
        // clear of the axon, but not past 67 units, as the temperature box ends at 66; that limit
        // wins if the two conflict.
        const int x = std::max(SX(67) + 1, std::min(SX(76), outline - clearance - width));
        pDC->SetTextAlign(TA_LEFT | TA_BOTTOM);
        pDC->TextOut(x, bottom, text);
        m_rcIonHeading = QRect(x, bottom - fm.height(), width, fm.height());
        // The ion heading was placed by its bottom edge; the texts that follow give the top, so
        // the alignment is set back.
        pDC->SetTextAlign(TA_LEFT | TA_TOP);
    }
    if (configured(HH_CONFIG_TEMPERATURE)) pDC->TextOut(SX(18), SY(178), "Temp (C)");
    if (configured(HH_CONFIG_MEMBRANE))
        pDC->TextOut(SX(224), SY(172), "Membrane Properties (/cm2)");
    pDC->TextOut(SX(183), SY(15), "Stimulating");
    pDC->TextOut(SX(48), SY(9), "Recording");

    // 7. The annotations.
    CVoltarisBaseView::OnDraw(pDC);
}

void CSetupHH::contextMenuEvent(QContextMenuEvent* e) {
    ShowSetupMenu(e);
}
