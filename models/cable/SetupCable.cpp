/*
 * Lets the user edit the cable model's parameters in a form and shows them as a diagram of an axon
 * with its electrodes. Typing leaves the data alone and marks the affected parts of the diagram as
 * out of date, which hides them; Return stores the field, recalculates or redraws what depends on
 * it, and passes a changed display length on to the other views. The diagram takes its coordinates
 * from the placed controls, so the form must be built and measured before painting or hit testing.
 * Dragging an electrode's tip stores a new distance on release, through the same scale that draws
 * it.
 */
#include "models/cable/SetupCable.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>
#include <cstdio>

#include "app/RunView.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "framework/SmallControls.h"
#include "models/cable/ResultsCable.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MouseLoop.h"

namespace {
using namespace Form;
constexpr auto& DU = Form::Rect;

constexpr COLORREF kAxon = CVoltarisBaseView::kEditDarkCyan; // the view's third brush

// The edits of the form, in the order of its exchange.
std::vector<DataField<CCableData>> MakeFields() {
    namespace L = CableLimits;
    const CableRange length = L::kSetupDisplayLength;
    // The last number of an entry picks the element of an array member: the second pulse's
    // amplitude edit goes to m_dAmplitude[1]. Entries without it stand for single values.
    std::vector<DataField<CCableData>> fields = {
        {{IDC_CABLE_AMP1, L::kAmplitude.lo, L::kAmplitude.hi}, &CCableData::m_dAmplitude, 0},
        {{IDC_CABLE_AMP2, L::kAmplitude.lo, L::kAmplitude.hi}, &CCableData::m_dAmplitude, 1},
        {{IDC_CABLE_DELAY1, L::kDelay.lo, L::kDelay.hi}, &CCableData::m_dDelay, 0},
        {{IDC_CABLE_DELAY2, L::kDelay.lo, L::kDelay.hi}, &CCableData::m_dDelay, 1},
        {{IDC_CABLE_DUR1, L::kDuration.lo, L::kDuration.hi}, &CCableData::m_dPulseDuration, 0},
        {{IDC_CABLE_DUR2, L::kDuration.lo, L::kDuration.hi}, &CCableData::m_dPulseDuration, 1},
        {{IDC_CABLE_CM, L::kCm.lo, L::kCm.hi}, &CCableData::m_dCm},
        {{IDC_CABLE_DIAMETER, L::kDiameter.lo, L::kDiameter.hi}, &CCableData::m_dDiameter},
        {{IDC_CABLE_DISPLAY_LENGTH, length.lo, length.hi}, &CCableData::m_dDisplayLength},
        {{IDC_CABLE_RI, L::kRi.lo, L::kRi.hi}, &CCableData::m_dRi},
        {{IDC_CABLE_RM, L::kRm.lo, L::kRm.hi}, &CCableData::m_dRm},
    };
    // The electrodes' distances, shown with one decimal.
    for (int e = 0; e < kCableElectrodeCount; ++e)
        fields.push_back({{IDC_CABLE_ELECTRODE1 + e, L::kElectrode.lo, L::kElectrode.hi, 1, 1},
                          &CCableData::m_dElectrode,
                          e});
    return fields;
}
// Built once at static initialisation and shared by the form exchange, the copying from the data
// and the lookups by ID. StoreField refuses an ID that has no entry here, so a new edit needs a
// line in MakeFields as well as a control.
const std::vector<DataField<CCableData>> kFields = MakeFields();

// The four edits from which the derived constants are worked out. Typing in one blanks the derived
// texts, and storing it recalculates them.
bool IsSpecific(int id) {
    return id == IDC_CABLE_DIAMETER || id == IDC_CABLE_RI || id == IDC_CABLE_CM ||
           id == IDC_CABLE_RM;
}
// Relies on the electrode edits having consecutive IDs, as does the index nID -
// IDC_CABLE_ELECTRODE1 used for m_bEdited.
bool IsElectrode(int id) {
    return id >= IDC_CABLE_ELECTRODE1 && id < IDC_CABLE_ELECTRODE1 + kCableElectrodeCount;
}

} // namespace

// Pairs a control ID with its tip. The switches, the labels and the read-only derived fields have
// none.
std::vector<std::pair<UINT, std::string>> SetupCableTips() {
    std::vector<std::pair<UINT, std::string>> tips = {
        {IDC_CABLE_AMP1, "Enter amplitude of first stimulus pulse"},
        {IDC_CABLE_AMP2, "Enter amplitude of second stimulus pulse"},
        {IDC_CABLE_DUR1, "Enter duration of first stimulus pulse"},
        {IDC_CABLE_DUR2, "Enter duration of second stimulus pulse"},
        {IDC_CABLE_DELAY1, "Enter delay to first stimulus pulse"},
        {IDC_CABLE_DELAY2, "Enter delay to second stimulus pulse"},
        {IDC_CABLE_DIAMETER, "Enter the diameter of the axon"},
        {IDC_CABLE_RI, "Enter the specific resistance of the axoplasm"},
        {IDC_CABLE_RM, "Enter the specific resistance of the membrane"},
        {IDC_CABLE_CM, "Enter the specific capacitance of the membrane"},
        {IDC_CABLE_DISPLAY_LENGTH, "Enter the length of axon displayed"},
        {IDC_START, "Click to start an experiment"},
    };
    for (int e = 0; e < kCableElectrodeCount; ++e)
        tips.push_back(
            {UINT(IDC_CABLE_ELECTRODE1 + e), "Enter the distance of the electrode from 0 mm"});
    return tips;
}

CSetupCable::CSetupCable() {
    setObjectName("setupView");
    CreateForm();
    RegisterAsSetupView(MODEL_CABLE);
}

CSetupCable::~CSetupCable() = default;

// Null when there is no data or it is of another type, so callers test the result before reading
// through it.
CCableData* CSetupCable::CableData() const {
    return dynamic_cast<CCableData*>(Data());
}

void CSetupCable::CreateForm() {
    setMinimumSize(Px(304), Px(206));
    // textEdited fires for the user's typing but not when the program sets the text, so showing a
    // stored value does not mark it as edited. Return stores the one field.
    auto edit = [this](int id, QRect r) {
        QLineEdit* e = AddEdit(id, r);
        connect(e, &QLineEdit::textEdited, this, [this, id] { OnTextEdited(id); });
        connect(e, &QLineEdit::returnPressed, this, [this, id] { StoreField(id); });
        return e;
    };
    // Hidden frames: the diagram takes its geometry from them.
    auto frame = [this](int id, QRect r) {
        auto* f = SetControlID(new QFrame(this), id);
        f->setGeometry(r);
        f->hide();
    };
    // Group boxes first, so they lie under their controls.
    AddGroup(IDC_CABLE_STIMULUS_GROUP, "Stimulus", DU(8, 14, 118, 52));
    AddGroup(IDC_CABLE_ELECTRODE_GROUP, "Recording electrode positions", DU(134, 14, 160, 40));
    AddGroup(IDC_CABLE_DERIVED_GROUP, "Derived Parameters", DU(4, 146, 104, 50));

    // The pulses.
    AddLabel(IDC_CABLE_LABEL_PULSE1, "pulse 1", DU(40, 22, 32, 8));
    AddLabel(IDC_CABLE_LABEL_PULSE2, "pulse 2", DU(76, 22, 32, 8));
    const char* rows[] = {"amp", "dur", "delay"};
    const char* units[] = {"nA", "ms", "ms"};
    const int rowLabels[] = {1111, 1112, 1113}, unitLabels[] = {1114, 1115, 1116};
    const int ids[3][2] = {{IDC_CABLE_AMP1, IDC_CABLE_AMP2},
                           {IDC_CABLE_DUR1, IDC_CABLE_DUR2},
                           {IDC_CABLE_DELAY1, IDC_CABLE_DELAY2}};
    // One row for each quantity, one column for each pulse. The rows lie 11 units apart, at y =
    // 31, 42 and 53, with the labels a unit lower than the edits.
    for (int r = 0; r < 3; ++r) {
        const int y = 31 + 11 * r;
        AddLabel(rowLabels[r], rows[r], DU(12, y + 1, 24, 8));
        edit(ids[r][0], DU(38, y, 32, 10));
        edit(ids[r][1], DU(74, y, 32, 10));
        AddLabel(unitLabels[r], units[r], DU(108, y + 1, 14, 8));
    }

    // The electrodes: a switch over each distance.
    for (int e = 0; e < kCableElectrodeCount; ++e) {
        // No handler is connected: the box shows whether the electrode's trace is on and is
        // disabled in OnInitialUpdate. Its centre is also where the electrode's lead leaves the
        // group.
        auto* sw =
            SetControlID(new QCheckBox(QString("E%1").arg(e + 1), this), IDC_CABLE_SWITCH1 + e);
        sw->setGeometry(DU(142 + 28 * e, 23, 24, 10));
        edit(IDC_CABLE_ELECTRODE1 + e, DU(140 + 28 * e, 36, 24, 11));
    }
    AddLabel(IDC_CABLE_UNIT_MM_ELECTRODES, "mm", DU(280, 37, 12, 8));

    // The axon, its frames, and the fields on and under it.
    frame(IDC_CABLE_FRAME_AXON, DU(96, 96, 178, 36));
    // The cap reaches from 262 to 286, so its middle at 274 is the right edge of the axon frame,
    // 96 + 178. OnDraw ends the body at that middle and lets the rounded half stand out beyond it;
    // move the two frames together.
    frame(IDC_CABLE_FRAME_CAP, DU(262, 96, 24, 36));
    frame(IDC_CABLE_FRAME_DIAMETER, DU(102, 98, 6, 32));
    frame(IDC_CABLE_FRAME_RI, DU(182, 117, 28, 6));
    frame(IDC_CABLE_FRAME_RM, DU(86, 119, 6, 11));
    frame(IDC_CABLE_FRAME_CM, DU(86, 131, 6, 10));
    AddLabel(IDC_CABLE_LABEL_INJECTED, "current injected at 0 mm", DU(2, 109, 92, 9));
    AddLabel(IDC_CABLE_LABEL_DIAM, "diam", DU(110, 105, 20, 8));
    edit(IDC_CABLE_DIAMETER, DU(130, 104, 28, 10));
    AddLabel(IDC_CABLE_LABEL_UM, "um", DU(160, 105, 12, 8));
    AddLabel(IDC_CABLE_LABEL_RI, "Ri", DU(174, 105, 8, 8));
    edit(IDC_CABLE_RI, DU(182, 104, 28, 10));
    AddLabel(IDC_CABLE_LABEL_RI_UNIT, "Kohm.cm", DU(212, 105, 36, 8));
    AddLabel(IDC_CABLE_LABEL_RM, "Rm", DU(2, 121, 12, 8));
    edit(IDC_CABLE_RM, DU(15, 120, 26, 10));
    AddLabel(IDC_CABLE_LABEL_RM_UNIT, "Kohm.cm2", DU(43, 121, 40, 8));
    AddLabel(IDC_CABLE_LABEL_CM, "Cm", DU(2, 133, 12, 8));
    edit(IDC_CABLE_CM, DU(15, 132, 26, 10));
    AddLabel(IDC_CABLE_LABEL_CM_UNIT, "uF/cm2", DU(43, 133, 40, 8));
    // Above the electrodes' tips, so that one at the end of the axon shows whole.
    edit(IDC_CABLE_DISPLAY_LENGTH, DU(270, 74, 22, 10));
    AddLabel(IDC_CABLE_LABEL_LENGTH_UNIT, "mm", DU(294, 75, 12, 8));

    // The space-constant markers under the axon.
    AddLabel(IDC_CABLE_MARKER_LEFT, "Space constant", DU(140, 144, 60, 8))
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddLabel(IDC_CABLE_MARKER_RIGHT, "Space constant", DU(206, 144, 60, 8));
    // Lies partly over the right marker label, from 214 to 266, so the two must not show together.
    // PlaceSpaceConstantMarker leaves at most one of the three visible.
    AddLabel(IDC_CABLE_MARKER_BEYOND, "Space constant >>", DU(214, 144, 76, 8));

    // The derived constants.
    const struct {
        int label, edit, unit;
        const char* text;
        const char* unitText;
    } derived[] = {{IDC_CABLE_LABEL_TIME, IDC_CABLE_TIME_CONSTANT, IDC_CABLE_LABEL_TIME_UNIT,
                    "time constant", "ms"},
                   {IDC_CABLE_LABEL_SPACE, IDC_CABLE_SPACE_CONSTANT, IDC_CABLE_LABEL_SPACE_UNIT,
                    "space constant", "mm"},
                   {IDC_CABLE_LABEL_INPUT, IDC_CABLE_INPUT_RESISTANCE, IDC_CABLE_LABEL_INPUT_UNIT,
                    "input resistance", "MOhm"}};
    for (int i = 0; i < 3; ++i) {
        const int y = 156 + 12 * i;
        AddLabel(derived[i].label, derived[i].text, DU(8, y + 1, 46, 8));
        // Made without the edit helper, so typing and Return have no handlers here, and the field
        // is absent from kFields. ShowDerivedTexts and ClearDerivedTexts write it directly;
        // without focus, the Tab key passes it by.
        auto* e = SetControlID(new QLineEdit(this), derived[i].edit);
        e->setGeometry(DU(56, y, 26, 10));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        AddLabel(derived[i].unit, derived[i].unitText, DU(84, y + 1, 22, 8));
    }

    auto* start = SetControlID(new QPushButton("Start", this), IDC_START);
    start->setGeometry(DU(250, 188, 40, 13));
    connect(start, &QPushButton::clicked, this, [this] { OnStart(); });
    // Comes last because it looks the controls up by ID, which needs them to exist.
    ApplyColours();
}

void CSetupCable::ApplyColours() {
    const COLORREF shared = SharedColour();
    for (int id : {IDC_CABLE_DIAMETER, IDC_CABLE_RI})
        SetControlColours(Ctrl(id), kRed, kAxon);
    for (int id : {IDC_CABLE_RM, IDC_CABLE_CM, IDC_CABLE_DISPLAY_LENGTH})
        SetControlColours(Ctrl(id), kRed, kWhite);
    // Runs over a range of IDs, as IsEditControl does, so the pulse edits must keep their IDs
    // between these two. One numbered outside would miss both its colour here and its place there.
    for (int id = IDC_CABLE_AMP1; id <= IDC_CABLE_DELAY1; ++id)
        SetControlColours(Ctrl(id), kRed, shared);
    for (int e = 0; e < kCableElectrodeCount; ++e)
        SetControlColours(Ctrl(IDC_CABLE_ELECTRODE1 + e), kRed, shared);
    for (int id : {IDC_CABLE_TIME_CONSTANT, IDC_CABLE_SPACE_CONSTANT, IDC_CABLE_INPUT_RESISTANCE})
        SetControlColours(Ctrl(id), kGrey, kWhite);
    for (int id = IDC_CABLE_LABEL_DIAM; id <= IDC_CABLE_LABEL_RI_UNIT; ++id)
        SetControlColours(Ctrl(id), kBlack, kAxon);
    // Another range of IDs. The derived group box is left out and gets no colours from this
    // method.
    for (int id = IDC_CABLE_LABEL_INJECTED; id <= IDC_CABLE_MARKER_RIGHT; ++id)
        if (id != IDC_CABLE_DERIVED_GROUP) SetControlColours(Ctrl(id), kBlack, kWhite);
    // The group boxes and what they hold lie on the shared colour.
    for (int id : {int(IDC_CABLE_STIMULUS_GROUP), int(IDC_CABLE_ELECTRODE_GROUP),
                   int(IDC_CABLE_LABEL_PULSE1), int(IDC_CABLE_LABEL_PULSE2), 1111, 1112, 1113, 1114,
                   1115, 1116, int(IDC_CABLE_UNIT_MM_ELECTRODES)})
        SetControlColours(Ctrl(id), kBlack, shared);
    for (int e = 0; e < kCableElectrodeCount; ++e)
        SetControlColours(Ctrl(IDC_CABLE_SWITCH1 + e), kBlack, shared);
}

// Turns the controls' rectangles into the fixed coordinates that painting, hit testing and
// dragging use. It needs the controls in place and must run before the first of these; a control
// moved afterwards leaves the diagram where it was until this runs again.
void CSetupCable::TakeGeometry() {
    // A control that is not there gives an empty rectangle at the origin.
    auto rect = [this](int id) { return Ctrl(id) ? CRectOf(Ctrl(id)->geometry()) : CRect(); };
    m_rcStimulusGroup = rect(IDC_CABLE_STIMULUS_GROUP);
    m_rcElectrodeGroup = rect(IDC_CABLE_ELECTRODE_GROUP);
    // Copies of the group boxes as placed. The members are enlarged further down, and the panel
    // and the electrode area are measured from the boxes before that.
    const CRect g1139 = m_rcStimulusGroup, g1147 = m_rcElectrodeGroup;
    // Six corners, clockwise from the top left, give the panel a step in its lower edge. The
    // electrode group is 40 units high and the Stimulus group 52, so the part on the right ends
    // higher than the part on the left.
    m_panel = {QPoint(6, 6),
               QPoint(g1147.right + 10, 6),
               QPoint(g1147.right + 10, g1147.bottom + 10),
               QPoint(g1139.right + 10, g1147.bottom + 10),
               QPoint(g1139.right + 10, g1139.bottom + 10),
               QPoint(6, g1139.bottom + 10)};
    // Negative amounts enlarge the rectangle: by one pixel at the left and top and by two at the
    // right and bottom. The shared colour filled in by OnDraw thus reaches a little past the group
    // box's border.
    m_rcStimulusGroup.DeflateRect(-1, -1, -2, -2);
    m_rcElectrodeGroup.DeflateRect(-1, -1, -2, -2);
    for (int e = 0; e < kCableElectrodeCount; ++e) {
        const CRect s = rect(IDC_CABLE_SWITCH1 + e);
        m_nSwitchX[e] = (s.left + s.right) / 2;
    }
    m_rcAxon = rect(IDC_CABLE_FRAME_AXON);
    m_rcCap = rect(IDC_CABLE_FRAME_CAP);
    // The two ends of the distance scale: m_x0 stands for 0 mm and m_x1 for the display length.
    // ElectrodeX and DistanceAtX both map between them, and dragging is held inside them.
    m_x0 = m_rcAxon.left + 10;
    m_x1 = m_rcAxon.right - 15;
    const CRect injected = rect(IDC_CABLE_LABEL_INJECTED);
    m_injected = QPoint(injected.right, (injected.top + injected.bottom) / 2);
    const CRect length = rect(IDC_CABLE_DISPLAY_LENGTH);
    m_lengthAnchor = QPoint(length.left - 3, (length.top + length.bottom) / 2);
    // The electrodes are drawn up to x1 even where the display-length edit starts first.
    m_rcElectrodeArea = CRect(injected.right - 20, g1147.bottom,
                              std::max(length.left + 17, m_x1 + 6), m_rcAxon.top);
    const CRect marker = rect(IDC_CABLE_MARKER_LEFT);
    // Takes in the axon and the strip below it down to the marker label, where the marker's line
    // runs, so that repainting it also removes a line at an old place.
    m_rcSpaceArea = CRect(m_rcAxon.left, m_rcAxon.top, m_rcAxon.right, marker.bottom);
}

void CSetupCable::OnInitialUpdate() {
    CVoltarisBaseView::OnInitialUpdate();
    TakeGeometry();
    // The traces are switched in the Results view's trace setup; these show them.
    for (int e = 0; e < kCableElectrodeCount; ++e)
        if (QWidget* w = Ctrl(IDC_CABLE_SWITCH1 + e)) w->setEnabled(false);
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Setup");
}

// The read-only derived fields and the switches are left out, as neither takes input from the
// user.
bool CSetupCable::IsEditControl(int nID) const {
    return (nID >= IDC_CABLE_AMP1 && nID <= IDC_CABLE_DELAY1) || IsElectrode(nID) ||
           nID == IDC_CABLE_DIAMETER || nID == IDC_CABLE_RI || nID == IDC_CABLE_CM ||
           nID == IDC_CABLE_RM || nID == IDC_CABLE_DISPLAY_LENGTH;
}

// ---- data exchange ----

void CSetupCable::DoDataExchange(CDataExchange* pDX) {
    CVoltarisBaseView::DoDataExchange(pDX);
    ExchangeFields(pDX, kFields, CableData());
    // The switches are exchanged with the view's own copies and not with the data. CopyFromData
    // and the electrode hint fill those copies, so they must be set before UpdateData(false) shows
    // them.
    for (int e = 0; e < kCableElectrodeCount; ++e)
        DDX_Check(pDX, IDC_CABLE_SWITCH1 + e, m_bSwitch[e]);
}

void CSetupCable::CopyFromData() {
    CCableData* d = CableData();
    if (!d) return;
    CopyFields(kFields, d);
    for (int e = 0; e < kCableElectrodeCount; ++e) {
        // Trace 0 belongs to no electrode, so electrode e uses trace e + 1: the switch E1 shows
        // m_bTraceShown[1].
        m_bSwitch[e] = d->m_bTraceShown[e + 1] ? 1 : 0;
        m_bEdited[e] = false;
    }
}

// Shows the constants as last calculated and does no calculation itself, so CalcDerived must have
// run after a change of the specific values. Clearing the stale mark lets the marker's line appear
// again.
void CSetupCable::ShowDerivedTexts() {
    const CCableData* d = CableData();
    if (!d) return;
    char buf[64];
    const std::pair<int, double> texts[] = {{IDC_CABLE_TIME_CONSTANT, d->m_dTimeConstant},
                                            {IDC_CABLE_SPACE_CONSTANT, d->m_dSpaceConstant},
                                            {IDC_CABLE_INPUT_RESISTANCE, d->m_dInputResistance}};
    for (auto [id, v] : texts) {
        // Two decimals, so 1.234 shows as 1.23. snprintf cuts a text that is too long for the
        // buffer instead of writing past it.
        std::snprintf(buf, sizeof buf, "%.2lf", v);
        if (auto* e = qobject_cast<QLineEdit*>(Ctrl(id))) SetEditText(e, QString::fromLatin1(buf));
    }
    m_bStale = false;
}

// Blank fields tell the user that the constants no longer belong to the text being typed. The
// stale mark makes MarkerX return -1, which takes the marker's line away; the caller has to ask
// for the repaint.
void CSetupCable::ClearDerivedTexts() {
    for (int id : {IDC_CABLE_TIME_CONSTANT, IDC_CABLE_SPACE_CONSTANT, IDC_CABLE_INPUT_RESISTANCE})
        if (auto* e = qobject_cast<QLineEdit*>(Ctrl(id))) e->clear();
    m_bStale = true;
}

// Runs at each change the user types, while the data still holds the old value. It hides whatever
// the new text may contradict, and StoreField brings it back.
void CSetupCable::OnTextEdited(int nID) {
    if (IsSpecific(nID)) {
        ClearDerivedTexts();
        RepaintSpaceConstant();
    } else if (nID == IDC_CABLE_DISPLAY_LENGTH) {
        // The display length sets the scale for all electrodes, so none of their drawn places
        // holds while it is being changed.
        for (bool& b : m_bEdited)
            b = true;
        RepaintElectrodes();
        m_bStale = true;
        RepaintSpaceConstant();
    } else if (IsElectrode(nID)) {
        m_bEdited[nID - IDC_CABLE_ELECTRODE1] = true;
        RepaintElectrodes();
    }
}

// Takes one field from its edit into the data and refreshes what depends on it. It returns false
// without data, for an unknown ID, while ShowField is writing an edit, or when the value is not
// taken. In that last case the edited and stale marks stay, so the diagram goes on hiding the part
// in question.
bool CSetupCable::StoreField(int nID) {
    CCableData* d = CableData();
    const DataField<CCableData>* f = FindField(kFields, nID);
    if (!d || !f || m_bExchanging) return false;
    bool changed = false;
    if (!StoreDataField(*f, *d, &changed)) return false;
    if (IsElectrode(nID)) m_bEdited[nID - IDC_CABLE_ELECTRODE1] = false;
    // Done even if the value is the same as before, because typing has already blanked the derived
    // texts and they must come back.
    if (IsSpecific(nID)) {
        AfterSpecificStore();
    } else if (nID == IDC_CABLE_DISPLAY_LENGTH) {
        AfterDisplayLengthStore();
        // The other views hear of the length only if it really changed. This view names itself as
        // the sender and has already brought itself up to date in the step before.
        if (changed && Doc()) Doc()->UpdateAllViews(this, HINT_CABLE_DISPLAY_LENGTH);
    } else if (IsElectrode(nID)) {
        RepaintElectrodes();
    }
    return true;
}

// The order matters: the texts and the marker both read the constants that CalcDerived has just
// written.
void CSetupCable::AfterSpecificStore() {
    if (CCableData* d = CableData()) d->CalcDerived();
    ShowDerivedTexts();
    PlaceSpaceConstantMarker();
}

// Serves both this view's own edit and the hint from another view; the data must already hold the
// new length. Electrodes and marker are placed relative to it, so both are redrawn: going from 10
// to 20 mm moves an electrode at 5 mm from the middle of the scale to a quarter of it.
void CSetupCable::AfterDisplayLengthStore() {
    for (bool& b : m_bEdited)
        b = false;
    RepaintElectrodes();
    PlaceSpaceConstantMarker();
    // Only this field: another may hold text being typed.
    if (CCableData* d = CableData()) ShowField(IDC_CABLE_DISPLAY_LENGTH, *d);
}

void CSetupCable::ShowField(int nID, CCableData& d) {
    // While this flag is up StoreField refuses to store, so a signal caused by writing the edit
    // cannot send a half-finished exchange back into the data.
    ReentryGuard exchanging(m_bExchanging);
    // False is the direction from the data to the control.
    CDataExchange dx(this, false);
    if (const DataField<CCableData>* f = FindField(kFields, nID)) {
        CopyField(*f, d);
        ExchangeFieldCopy(&dx, *f, d);
    }
}

// ---- configuration, hints ----

void CSetupCable::ApplyViewConfiguration() {
    const CCableData* d = CableData();
    if (!d) return;
    const BOOL* s = d->m_bShow;
    const bool diameter = s[CABLE_GROUP_DIAMETER], specific = s[CABLE_GROUP_SPECIFIC],
               derived = s[CABLE_GROUP_DERIVED];
    // A value shows when both its own switch and its group's are on, while labels and units follow
    // the group alone. With the specific group on and the Ri switch off, "Ri" and its unit stay
    // and only the edit goes.
    ShowCtrl(IDC_CABLE_DIAMETER, s[CABLE_SHOW_DIAMETER] && diameter);
    ShowCtrl(IDC_CABLE_LABEL_DIAM, diameter);
    ShowCtrl(IDC_CABLE_LABEL_UM, diameter);
    ShowCtrl(IDC_CABLE_RI, s[CABLE_SHOW_RI] && specific);
    ShowCtrl(IDC_CABLE_RM, s[CABLE_SHOW_RM] && specific);
    ShowCtrl(IDC_CABLE_CM, s[CABLE_SHOW_CM] && specific);
    for (int id : {IDC_CABLE_LABEL_RI, IDC_CABLE_LABEL_RI_UNIT, IDC_CABLE_LABEL_RM,
                   IDC_CABLE_LABEL_RM_UNIT, IDC_CABLE_LABEL_CM, IDC_CABLE_LABEL_CM_UNIT})
        ShowCtrl(id, specific);
    ShowCtrl(IDC_CABLE_INPUT_RESISTANCE, s[CABLE_SHOW_INPUT_RESISTANCE] && derived);
    ShowCtrl(IDC_CABLE_SPACE_CONSTANT, s[CABLE_SHOW_SPACE_CONSTANT] && derived);
    ShowCtrl(IDC_CABLE_TIME_CONSTANT, s[CABLE_SHOW_TIME_CONSTANT] && derived);
    // Covers the derived labels, their units and the group box as one range, so these IDs must
    // stay together, with the group box last.
    for (int id = IDC_CABLE_LABEL_TIME; id <= IDC_CABLE_DERIVED_GROUP; ++id)
        ShowCtrl(id, derived);
    // The diameter arrow is painted and is no control, so hiding it takes a repaint. Its hidden
    // frame gives the place and must exist, as the pointer is not tested here.
    update(Ctrl(IDC_CABLE_FRAME_DIAMETER)->geometry().adjusted(-2, -2, 2, 2));
    PlaceSpaceConstantMarker();
}

// Chooses the marker label and the point where its line starts. The line itself is drawn by
// OnDraw, which gets the other end from MarkerX.
void CSetupCable::PlaceSpaceConstantMarker() {
    const CCableData* d = CableData();
    QWidget* left = Ctrl(IDC_CABLE_MARKER_LEFT);
    QWidget* right = Ctrl(IDC_CABLE_MARKER_RIGHT);
    QWidget* beyond = Ctrl(IDC_CABLE_MARKER_BEYOND);
    if (!d || !left || !right || !beyond) return;
    if (!d->m_bShow[CABLE_SHOW_SPACE_CONSTANT] || !d->m_bShow[CABLE_GROUP_DERIVED]) {
        left->hide(), right->hide(), beyond->hide();
        RepaintSpaceConstant();
        return;
    }
    // The label goes on the side with more room for its line. With 10 mm displayed, a space
    // constant of 7 mm takes the left label, whose line runs to the right; 3 mm takes the right
    // label; 12 mm lies off the diagram and gets the label with the arrows and no line.
    if (d->m_dSpaceConstant <= d->m_dDisplayLength) {
        beyond->hide();
        QWidget* used = nullptr;
        if (d->m_dDisplayLength / 2 < d->m_dSpaceConstant) {
            right->hide();
            used = left;
            // QRect::right() is the last column inside the rectangle, so adding one starts the
            // line just outside the label.
            m_markerAnchor = QPoint(left->geometry().right() + 1, left->geometry().center().y());
        } else {
            left->hide();
            used = right;
            m_markerAnchor = QPoint(right->geometry().left(), right->geometry().center().y());
        }
        used->show();
    } else {
        beyond->show();
        left->hide(), right->hide();
    }
    // Typing a display length sets this mark, and storing that length does not pass through
    // ShowDerivedTexts, so it is cleared here to let the line be drawn again.
    m_bStale = false;
    RepaintSpaceConstant();
}

void CSetupCable::OnUpdate(ViewBase* sender, long hint, void* pHint) {
    (void)sender, (void)pHint;
    CCableData* d = CableData();
    switch (hint) {
    case HINT_RUN_STARTS:
    case HINT_RUN_ENDED:
        return; // the form stays editable during a run
    case HINT_HIDESHOW:
        ApplyViewConfiguration();
        update();
        UpdateData(false);
        return;
    // The data already holds the new length when this arrives. It takes the same path as a length
    // stored in this view, but sends no further hint, so the views do not call each other in a
    // circle.
    case HINT_CABLE_DISPLAY_LENGTH:
        AfterDisplayLengthStore();
        update();
        return;
    case HINT_CABLE_ELECTRODES:
        // The switch copies are renewed first, since UpdateData(false) below shows them in the
        // boxes. IsElectrodeDrawn reads the traces from the data directly.
        if (d)
            for (int e = 0; e < kCableElectrodeCount; ++e)
                m_bSwitch[e] = d->m_bTraceShown[e + 1] ? 1 : 0;
        RepaintElectrodes();
        UpdateData(false);
        update();
        return;
    default:
        // A full refresh recalculates before it shows anything derived: ApplyViewConfiguration
        // also places the marker, which depends on the new space constant. Hints not named above
        // get just the exchange and the repaint.
        if (hint == HINT_REFRESH && d) {
            CopyFromData();
            d->CalcDerived();
            ShowDerivedTexts();
            ApplyViewConfiguration();
        }
        UpdateData(false);
        update();
        return;
    }
}

void CSetupCable::OnStart() {
    // The run belongs to the Results view. Without the application object or that view the button
    // does nothing.
    if (CVoltarisApp* app = VoltarisApp())
        if (CRunView* results = app->ResultsView(MODEL_CABLE)) results->ActivateAndRun();
}

// ---- the diagram ----

// The leads leave their group downwards and run across below the panel
// behind both groups, so that none passes by the Stimulus group on its way
// to the axon and looks wired to the stimulator.
int CSetupCable::LeadY(int e) const {
    int below = std::max(m_rcElectrodeGroup.bottom, m_rcStimulusGroup.bottom);
    // A corner is a pixel row that belongs to the panel, so one is added to get the first row
    // below it, which is how a rectangle's bottom counts.
    for (const QPoint& p : m_panel)
        below = std::max(below, p.y() + 1);
    // Two pixels between neighbours keep the horizontal runs apart: electrode 0 runs at below + 4
    // and electrode 2 at below + 8.
    return below + 4 + 2 * e;
}

// Maps a distance in mm to a column. With m_x0 = 100, m_x1 = 400 and 10 mm displayed, 3.35 mm
// gives 100.5 pixels, cut to 100, and so column 200. A missing or non-positive length counts as 1
// to avoid dividing by zero. Distances beyond the length land past m_x1; IsElectrodeDrawn and
// MarkerX keep those from being drawn.
int CSetupCable::ElectrodeX(double dDistance) const {
    const CCableData* d = CableData();
    const double length = d && d->m_dDisplayLength > 0 ? d->m_dDisplayLength : 1.0;
    const double x = m_x0 + std::trunc((m_x1 - m_x0) * dDistance / length);
    // Limited before the conversion, because turning a double that does not fit into an int is
    // undefined in C++.
    return int(std::clamp(x, -1e6, 1e6));
}

bool CSetupCable::IsElectrodeDrawn(int e) const {
    const CCableData* d = CableData();
    if (!d || e < 0 || e >= kCableElectrodeCount) return false;
    // Painting and hit testing share this test, so an electrode that is not shown cannot be
    // grabbed. One exactly at the display length still counts as drawn.
    return d->m_bTraceShown[e + 1] && !m_bEdited[e] && d->m_dElectrode[e] <= d->m_dDisplayLength;
}

// The way back from ElectrodeX, used at the end of a drag. The ends return exactly 0 and the
// display length without rounding, so an electrode dragged to the far end still passes the test in
// IsElectrodeDrawn. Between them, with columns 100 to 400 and 10 mm, column 250 gives 5 mm.
double CSetupCable::DistanceAtX(int x) const {
    const CCableData* d = CableData();
    const double length = d ? d->m_dDisplayLength : 0.0;
    if (x <= m_x0) return 0.0;
    if (x >= m_x1) return length;
    return double(x - m_x0) * length / double(std::max(1, m_x1 - m_x0));
}

// The column of the space constant, or -1 when no line is to be drawn: no data, stale constants,
// or a switch that is off.
int CSetupCable::MarkerX() const {
    const CCableData* d = CableData();
    if (!d || m_bStale || !d->m_bShow[CABLE_SHOW_SPACE_CONSTANT] ||
        !d->m_bShow[CABLE_GROUP_DERIVED])
        return -1;
    // Written as a negation so that a NaN, for which each comparison is false, also ends here.
    if (!(d->m_dSpaceConstant < d->m_dDisplayLength)) return -1;
    return ElectrodeX(d->m_dSpaceConstant);
}

void CSetupCable::RepaintElectrodes() {
    // The tips reach four pixels to either side of their column, which the six extra pixels cover.
    // The extra row at the bottom takes in the point of the tip, which lies on the axon's top row,
    // just outside the area.
    update(QRectOf(m_rcElectrodeArea).adjusted(-6, 0, 6, 1));
}

void CSetupCable::RepaintSpaceConstant() {
    update(QRectOf(m_rcSpaceArea).adjusted(-2, -2, 2, 2));
}

// Paints from back to front, so the order of the steps decides what covers what. Without data the
// panel, the axon and the stimulating electrode are still drawn, while the marker, the strokes and
// the recording electrodes are left out.
void CSetupCable::OnDraw(CDC* pDC) {
    const CCableData* d = CableData();
    const COLORREF shared = SharedColour();
    DCSaver saved(pDC);
    pDC->SelectPen(LogPen{PS_SOLID, 1, kBlack});
    pDC->SelectBrush(LogBrush{false, kLightYellow});

    // 1. The title, the panel behind both groups and the groups' areas.
    QFont heading = font();
    heading.setBold(true);
    if (CVoltarisApp* app = VoltarisApp()) heading = app->m_fontHeading;
    pDC->SelectFont(heading);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kBlack);
    pDC->Polygon(m_panel);
    pDC->FillSolidRect(QRectOf(m_rcStimulusGroup), shared);
    pDC->FillSolidRect(QRectOf(m_rcElectrodeGroup), shared);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->TextOut(Px(8), Px(3), "Stimulus and Recording");

    // 2. The axon: its body joined with its rounded end, outlined.
    const LogPen outline{PS_SOLID, 2, kBlack};
    // Filled without a pen: with one, the rectangle's right edge would show as a seam inside the
    // axon where it meets the cap. The outline follows as separate lines and an arc.
    pDC->SelectPen(LogPen{PS_NULL, 0, kBlack});
    pDC->SelectBrush(LogBrush{false, kAxon});
    pDC->Ellipse(m_rcCap.left, m_rcCap.top, m_rcCap.right, m_rcCap.bottom);
    pDC->Rectangle(m_rcAxon.left, m_rcAxon.top, (m_rcCap.left + m_rcCap.right) / 2,
                   m_rcAxon.bottom);
    pDC->SelectPen(outline);
    const int capMid = (m_rcCap.left + m_rcCap.right) / 2;
    pDC->MoveTo(m_rcAxon.left, m_rcAxon.top);
    pDC->LineTo(capMid, m_rcAxon.top);
    pDC->MoveTo(m_rcAxon.left, m_rcAxon.bottom - 1);
    pDC->LineTo(capMid, m_rcAxon.bottom - 1);
    if (QPainter* p = pDC->Painter()) {
        p->save();
        p->setPen(QPen(Qt::black, 2));
        p->setBrush(Qt::NoBrush);
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
        // at -90 and sweeping 180 draws the right half, from the bottom up to the top.
        p->drawArc(QRect(m_rcCap.left, m_rcCap.top, m_rcCap.Width(), m_rcCap.Height() - 1),
                   -90 * 16, 180 * 16);
        p->restore();
    }
    // The axon runs on past 0 mm: a broken end on the left.
    pDC->SelectPen(LogPen{PS_DOT, 1, kBlack});
    pDC->MoveTo(m_rcAxon.left, m_rcAxon.top);
    pDC->LineTo(m_rcAxon.left, m_rcAxon.bottom);
    // The stimulating electrode.
    const int axonMid = (m_rcAxon.top + m_rcAxon.bottom) / 2;
    const LogPen green{PS_SOLID, 2, kDarkGreen};
    pDC->SelectPen(green);
    pDC->MoveTo(m_injected.x(), m_injected.y());
    // The line ends at m_x0, the column of 0 mm, at half the height of the axon.
    pDC->LineTo(m_x0, axonMid);

    // 3. The space-constant marker.
    const int mx = MarkerX();
    // The anchor has no usable place until PlaceSpaceConstantMarker has chosen a label, hence the
    // second test.
    if (mx >= 0 && m_markerAnchor.x() > 0) {
        pDC->SelectPen(LogPen{PS_SOLID, 1, kDarkGreen});
        pDC->MoveTo(m_markerAnchor.x(), m_markerAnchor.y());
        pDC->LineTo(mx, m_markerAnchor.y());
        pDC->LineTo(mx, m_rcAxon.bottom);
    }

    // The displayed length: from the edit down to the end of the drawn
    // axon, just right of where an electrode at that end has its tip and
    // lead, so that the edit does not look wired to it.
    const int lengthX = m_x1 + 6;
    pDC->SelectPen(LogPen{PS_SOLID, 1, kBlack});
    pDC->MoveTo(m_lengthAnchor.x(), m_lengthAnchor.y());
    pDC->LineTo(lengthX, m_lengthAnchor.y());
    pDC->LineTo(lengthX, m_rcAxon.top - 2);

    // 4. The strokes beside Ri, Rm and Cm.
    pDC->SelectPen(LogPen{PS_SOLID, 1, kDarkRed});
    auto frameRect = [this](int id) { return Ctrl(id) ? CRectOf(Ctrl(id)->geometry()) : CRect(); };
    if (d && d->m_bShow[CABLE_GROUP_SPECIFIC]) {
        const CRect ri = frameRect(IDC_CABLE_FRAME_RI);
        std::vector<QPoint> zig{QPoint(ri.left, (ri.top + ri.bottom) / 2)};
        // Six inner points divide the width into seven parts and alternate between top and bottom;
        // both ends lie at half height. Multiplying before dividing keeps the rounding from adding
        // up: for a width of 30 the last point is at 180 / 7 = 25, where six steps of 30 / 7 = 4
        // would reach just 24.
        for (int i = 1; i < 7; ++i)
            zig.emplace_back(ri.left + i * ri.Width() / 7, i % 2 ? ri.top : ri.bottom);
        zig.emplace_back(ri.right, (ri.top + ri.bottom) / 2);
        pDC->Polyline(zig);
        const CRect rm = frameRect(IDC_CABLE_FRAME_RM);
        std::vector<QPoint> zag{QPoint((rm.left + rm.right) / 2, rm.top)};
        for (int i = 1; i < 5; ++i)
            zag.emplace_back(i % 2 ? rm.left : rm.right, rm.top + i * rm.Height() / 5);
        zag.emplace_back((rm.left + rm.right) / 2, rm.bottom);
        pDC->Polyline(zag);
        const CRect cm = frameRect(IDC_CABLE_FRAME_CM);
        // The two plates of a capacitor, three rows apart about the middle of the frame.
        const int cmid = (cm.top + cm.bottom) / 2;
        pDC->MoveTo(cm.left, cmid - 1);
        pDC->LineTo(cm.right, cmid - 1);
        pDC->MoveTo(cm.left, cmid + 2);
        pDC->LineTo(cm.right, cmid + 2);
    }
    // The diameter: a double arrow across the axon.
    if (d && d->m_bShow[CABLE_GROUP_DIAMETER]) {
        const CRect dm = frameRect(IDC_CABLE_FRAME_DIAMETER);
        const int x = (dm.left + dm.right) / 2;
        pDC->SelectPen(LogPen{PS_SOLID, 1, kBlack});
        pDC->MoveTo(x, dm.top);
        pDC->LineTo(x, dm.bottom);
        pDC->Polyline({QPoint(x - 2, dm.top + 3), QPoint(x, dm.top), QPoint(x + 3, dm.top + 4)});
        pDC->Polyline(
            {QPoint(x - 2, dm.bottom - 4), QPoint(x, dm.bottom - 1), QPoint(x + 3, dm.bottom - 5)});
    }

    // 5. The recording electrodes.
    const int top = m_rcAxon.top;
    for (int e = 0; d && e < kCableElectrodeCount; ++e) {
        if (!IsElectrodeDrawn(e)) continue;
        const int x = ElectrodeX(d->m_dElectrode[e]);
        pDC->SelectPen(LogPen{PS_SOLID, 1, kRed});
        // An open V with its point on the axon. The box in ElectrodeAt and the frame in
        // DragElectrode repeat these sizes with a pixel to spare, 5 for 4 and 21 for 20, so change
        // all three together.
        pDC->Polyline({QPoint(x - 4, top - 20), QPoint(x, top), QPoint(x + 4, top - 20)});
        pDC->SelectPen(LogPen{PS_SOLID, 1, kBlack});
        // The lead goes down from the switch's centre, across in the electrode's own row and down
        // into the V, ending five rows below its open top.
        const int y = LeadY(e);
        pDC->MoveTo(m_nSwitchX[e], m_rcElectrodeGroup.bottom - 2);
        pDC->LineTo(m_nSwitchX[e], y);
        pDC->LineTo(x, y);
        pDC->LineTo(x, top - 15);
    }

    // 6. The axon's title and the annotations.
    pDC->SetTextAlign(TA_CENTER | TA_TOP);
    pDC->TextOut((m_rcAxon.left + m_rcCap.right) / 2, m_rcAxon.bottom + 2,
                 "Dendrite/Axon Structure");
    CVoltarisBaseView::OnDraw(pDC);
}

// ---- mouse ----

int CSetupCable::ElectrodeAt(const QPoint& pt) const {
    const CCableData* d = CableData();
    if (!d) return -1;
    const int top = m_rcAxon.top;
    // Goes backwards through the drawing order, so where tips overlap the one painted last, which
    // lies on top, is the one grabbed.
    for (int e = kCableElectrodeCount - 1; e >= 0; --e) {
        if (!IsElectrodeDrawn(e)) continue;
        const int x = ElectrodeX(d->m_dElectrode[e]);
        // The tip: the triangle's box, a pixel wider.
        if (pt.x() >= x - 5 && pt.x() <= x + 5 && pt.y() >= top - 21 && pt.y() <= top) return e;
    }
    return -1;
}

void CSetupCable::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const QPoint pt = e->position().toPoint();
        const int electrode = ElectrodeAt(pt);
        if (electrode >= 0) {
            // Returns when the drag is over. The press is used up here and does not reach the base
            // class.
            DragElectrode(electrode, pt);
            return;
        }
    }
    CVoltarisBaseView::mousePressEvent(e);
}

// Follows the mouse in a loop of its own until the button is released. Meanwhile only the
// overlay's frame moves; the data, the edit and the painted electrode change after the release.
void CSetupCable::DragElectrode(int e, const QPoint& start) {
    CCableData* d = CableData();
    if (!d) return;
    m_nDragged = e;
    // How far from the electrode's column the press was, so that it does not jump to the pointer.
    // Pressing at 203 on an electrode at 200 gives 3, and moving to 250 puts it at 247.
    const int grab = start.x() - ElectrodeX(d->m_dElectrode[e]);
    const int top = m_rcAxon.top;
    auto frameAt = [top](int x) { return QRect(x - 5, top - 21, 11, 22); };
    FeedbackOverlay* overlay = FeedbackOverlay::For(this);
    int x = start.x() - grab;
    overlay->SetFrames({frameAt(x)});
    bool released = false;
    // The pointer's range is the scale shifted by the grab offset, so the electrode itself can
    // reach both m_x0 and m_x1. One is added because the right side of a rectangle does not belong
    // to it.
    const CRect clip(m_x0 + grab, 0, m_x1 + grab + 1, height());
    MouseLoop::Run(this, clip, [&](const MouseLoopEvent& ev) {
        switch (ev.kind) {
        case MouseLoopEvent::MouseMove:
            x = std::clamp(ev.pt.x - grab, m_x0, m_x1);
            overlay->SetFrames({frameAt(x)});
            return true;
        case MouseLoopEvent::LButtonUp:
            // The release carries its own position, which may differ from the last move seen.
            x = std::clamp(ev.pt.x - grab, m_x0, m_x1);
            released = true;
            return false;
        default:
            return MouseLoop::Continues(ev);
        }
    });
    overlay->Clear();
    m_nDragged = -1;
    // A loop that ended in some other way than by releasing the button leaves the electrode where
    // it was.
    if (!released) return;
    const double distance = DistanceAtX(x);
    // Compared before the new distance is stored, so that a drag back to the same value does not
    // mark the document as modified.
    if (distance != d->m_dElectrode[e] && Doc()) Doc()->SetModifiedFlag();
    d->m_dElectrode[e] = distance;
    // The edit must show the dragged value, or a later Return in it would store the old text
    // again. The electrode's edited mark needs no clearing, as ElectrodeAt finds only electrodes
    // without it.
    ShowField(IDC_CABLE_ELECTRODE1 + e, *d);
    RepaintElectrodes();
}

void CSetupCable::contextMenuEvent(QContextMenuEvent* e) {
    ShowSetupMenu(e);
}
