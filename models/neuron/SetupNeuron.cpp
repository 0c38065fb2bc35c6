/*
 * Builds the nerve-cell Setup form with its schematic and keeps both in step with the CNeuronData
 * of the document. Values come in through OnUpdate, where a full refresh lays out the form, copies
 * the data and then writes the controls. User actions go the other way: the handlers change the
 * data, mark the document modified and send a hint when other views depend on the change. Rows of
 * the channel list stand for channels by index alone, so the list must be refilled when channels
 * come or go. Runs are handed to the Results view.
 */
#include "models/neuron/SetupNeuron.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include "app/RunState.h"
#include "app/RunView.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "channels/ChannelPropsDlg.h"
#include "framework/ConfigDialogs.h"
#include "models/neuron/ChannelKineticsDlg.h"
#include "models/neuron/NeuronData.h"
#include "models/neuron/NeuronDialogs.h"
#include "models/neuron/ResultsNeuron.h"
#include "platform/archive/Archive.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "scope/IncrementTool.h"

namespace {
using namespace Form;
constexpr auto& DU = Form::Rect;

// The edits of the form: pulse amplitudes shown in nA and stored in uA, the
// external calcium shown in mM and stored in nM.
const DataField<CNeuronData> kFields[] = {
    {{IDC_NS_PULSE1_AMP, -1000, 1000, 1000}, &CNeuronData::m_dPulse1Amp},
    {{IDC_NS_PULSE2_AMP, -1000, 1000, 1000}, &CNeuronData::m_dPulse2Amp},
    {{IDC_NS_PULSE1_DUR, 0, 10000}, &CNeuronData::m_dPulse1Dur},
    {{IDC_NS_PULSE2_DUR, 0, 1000}, &CNeuronData::m_dPulse2Dur},
    {{IDC_NS_PULSE1_RAMP, 0, 10000}, &CNeuronData::m_dPulse1Ramp},
    {{IDC_NS_PULSE2_RAMP, 0, 10000}, &CNeuronData::m_dPulse2Ramp},
    {{IDC_NS_PULSE1_DELAY, 0, 10000}, &CNeuronData::m_dPulse1Delay},
    {{IDC_NS_PULSE2_DELAY, 0, 10000}, &CNeuronData::m_dPulse2Delay},
    {{IDC_NS_HOLD_POT, ClampRange::kPotLo, ClampRange::kPotHi}, &CNeuronData::m_dHoldPot},
    {{IDC_NS_HOLD_DUR, ClampRange::kTimeLo, ClampRange::kTimeHi}, &CNeuronData::m_dHoldDur},
    {{IDC_NS_CLAMP1_POT, ClampRange::kPotLo, ClampRange::kPotHi}, &CNeuronData::m_dClamp1Pot},
    {{IDC_NS_CLAMP1_DUR, ClampRange::kTimeLo, ClampRange::kTimeHi}, &CNeuronData::m_dClamp1Dur},
    {{IDC_NS_CLAMP1_RAMP, ClampRange::kTimeLo, ClampRange::kTimeHi}, &CNeuronData::m_dClamp1Ramp},
    {{IDC_NS_CLAMP2_POT, ClampRange::kPotLo, ClampRange::kPotHi}, &CNeuronData::m_dClamp2Pot},
    {{IDC_NS_CLAMP2_DUR, ClampRange::kTimeLo, ClampRange::kTimeHi}, &CNeuronData::m_dClamp2Dur},
    {{IDC_NS_CLAMP2_RAMP, ClampRange::kTimeLo, ClampRange::kTimeHi}, &CNeuronData::m_dClamp2Ramp},
    {{IDC_NS_INTERVAL, ClampRange::kTimeLo, ClampRange::kTimeHi}, &CNeuronData::m_dInterval},
    {{IDC_NS_DIAMETER, 0.1, 1000}, &CNeuronData::m_dDiameter},
    {{IDC_NS_CA_OUT, 0.001, 1000, 0.000001}, &CNeuronData::m_dCaOut},
};

// Covers the eight pulse edits, which CreateForm numbers 500 + 2 * column + pulse. The last one,
// the delay of pulse 2, is 500 + 2 * 3 + 1 = 507, so a further column or pulse would need a wider
// range here.
bool IsStimulusEdit(int id) {
    return id >= 500 && id <= 507;
}
// Nine ids, one for each voltage clamp edit of the form: two for the holding potential, three for
// each of the two steps and one for the interval.
bool IsClampEdit(int id) {
    return id >= 510 && id <= 518;
}
// Serves CopyFromData as the filter for protocol-only updates, which leave the diameter and the
// external calcium alone.
bool IsProtocolEdit(int id) {
    return IsStimulusEdit(id) || IsClampEdit(id);
}

// Draws each channel item in its colour, framed in black when selected.
class ChannelItemDelegate : public QStyledItemDelegate {
public:
    // The list is both the Qt parent, which deletes the delegate, and the way to the channel data
    // at paint time.
    ChannelItemDelegate(CChannelListBox* list) : QStyledItemDelegate(list), m_pList(list) {}
    // Replaces the standard item painting altogether, so the platform's selection highlight does
    // not appear and the channel's own colour stays readable on white.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        p->fillRect(option.rect, Qt::white);
        COLORREF colour = kBlack;
        const int c = index.row();
        // The row is used as the channel index. A repaint can come after the data was released or
        // before the list was refilled, so a missing channel falls back to black text instead of
        // being looked up.
        if (m_pList->m_pData && c >= 0 && c < m_pList->m_pData->ChannelCount())
            colour = m_pList->m_pData->Channel(c)->m_colour;
        p->setPen(ToQColor(colour));
        if (CVoltarisApp* app = VoltarisApp()) p->setFont(app->m_fontNormal);
        p->drawText(option.rect.adjusted(2, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop,
                    index.data().toString());
        // The frame is drawn in both states, white on white when the item is not selected. The
        // rectangle is one pixel smaller because drawRect with a thin pen covers one pixel more
        // than the width and height, which would spill into the next item.
        p->setPen((option.state & QStyle::State_Selected) ? Qt::black : Qt::white);
        p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }

private:
    CChannelListBox* m_pList;
};
} // namespace

// setItemDelegate does not take ownership, so the delegate is given this list as its parent and
// goes with it.
CChannelListBox::CChannelListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new ChannelItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Creates the controls before the minimum size is taken from them, then ties the menu commands to
// their handlers. The update handlers repeat the configuration flags and the run state, so a
// command is greyed under the same conditions in which its action is barred.
CSetupNeuron::CSetupNeuron() {
    setObjectName("setupView");
    CreateForm();
    // A pane smaller than the form (Window > Tile) scrolls to its far columns.
    setMinimumSize(FormExtent(this));
    OnCommand(ID_VIEW_CONFIGURE, [this] { OnConfigure(); });
    OnCommand(ID_NS_CHANNEL_ADD, [this] { OnChannelAdd(); });
    OnCommand(ID_NS_CHANNEL_DEL, [this] { OnChannelDel(); });
    OnCommand(ID_NS_CHANNEL_LOAD, [this] { OnChannelLoad(); });
    OnCommand(ID_NS_CHANNEL_SAVE, [this] { OnChannelSave(); });
    OnCommand(ID_NS_CHANNEL_PROPS, [this] { EditChannelAt(); });
    OnCommand(ID_NS_DRUGS_DEFINE, [this] { OnDefineDrugs(); });
    // Adding and deleting need both the permission and a channel list that may be seen; display
    // level 3 hides the list altogether.
    auto addDelAllowed = [this] {
        CNeuronData* d = NeuronData();
        return d && d->m_bShow[NEURON_ALLOW_ADD_DELETE] &&
               d->m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE] && d->m_nActiveChannelDisplay != 3;
    };
    OnUpdateCommand(ID_NS_CHANNEL_ADD, [addDelAllowed](CmdUI& ui) {
        ui.Enable(addDelAllowed() && ChannelListEditable());
    });
    OnUpdateCommand(ID_NS_CHANNEL_LOAD, [addDelAllowed](CmdUI& ui) {
        ui.Enable(addDelAllowed() && ChannelListEditable());
    });
    OnUpdateCommand(ID_NS_CHANNEL_DEL, [this, addDelAllowed](CmdUI& ui) {
        ui.Enable(addDelAllowed() && ChannelListEditable() && SelectedChannel() >= 0);
    });
    // Saving leaves the list as it is, so the run state is not tested. The data pointer can be
    // used without a test of its own because addDelAllowed is false when it is null.
    OnUpdateCommand(ID_NS_CHANNEL_SAVE, [this, addDelAllowed](CmdUI& ui) {
        CNeuronData* d = NeuronData();
        ui.Enable(addDelAllowed() && d->ChannelCount() > 0);
    });
    // Levels 0 and 1 are the ones in which ApplyViewConfiguration shows the Props button, so the
    // command and the button follow the same rule.
    OnUpdateCommand(ID_NS_CHANNEL_PROPS, [this](CmdUI& ui) {
        CNeuronData* d = NeuronData();
        ui.Enable(d && d->ChannelCount() > 0 && d->m_bShow[NEURON_SHOW_CHANNEL_PROPERTIES] &&
                  d->m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE] && d->m_nActiveChannelDisplay <= 1);
    });
    OnUpdateCommand(ID_NS_DRUGS_DEFINE, [this](CmdUI& ui) {
        CNeuronData* d = NeuronData();
        ui.Enable(d && d->m_bSetupShow[NEURON_SETUP_DRUGS] &&
                  d->m_bShow[NEURON_SHOW_DRUG_PROPERTIES]);
    });
}

CSetupNeuron::~CSetupNeuron() = default;

// Gives null when there is no data or when the data belongs to another model, which is why the
// callers test the result before use.
CNeuronData* CSetupNeuron::NeuronData() const {
    return dynamic_cast<CNeuronData*>(Data());
}

bool CSetupNeuron::IsEditControl(int nID) const {
    return nID == IDC_NS_DIAMETER || nID == IDC_NS_CA_OUT || IsStimulusEdit(nID) ||
           IsClampEdit(nID);
}

// Creates the controls in form units at fixed places. What depends on the data, such as drug
// names, visibility, enabling and the shift of the voltage clamp group, is left to
// ApplyViewConfiguration and SetClampControls.
void CSetupNeuron::CreateForm() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    auto edit = [this](int id, QRect r) { return AddEdit(id, r); };
    auto label = [this](const char* text, int id, QRect r) {
        return AddLabel(id, QString::fromUtf8(text), r);
    };
    auto button = [this](const char* text, int id, QRect r) { return AddButton(id, text, r); };

    // The clamp mode.
    auto* mode = SetControlID(new QGroupBox("Mode", this), IDC_NS_MODE_GROUP);
    mode->setGeometry(DU(6, 4, 76, 34));
    auto* cc = SetControlID(new QRadioButton("Current clamp", mode), IDC_NS_CURRENT_CLAMP);
    cc->setGeometry(DU(4, 10, 70, 10));
    auto* vc = SetControlID(new QRadioButton("Voltage clamp", mode), IDC_NS_VOLTAGE_CLAMP);
    vc->setGeometry(DU(4, 21, 70, 10));
    // The clicked signal comes from the user's click and not from setChecked, so writing the
    // radios in DoDataExchange does not start a mode change. The same holds for the drug check
    // boxes below.
    connect(cc, &QRadioButton::clicked, this, [this] { OnClampRadio(0); });
    connect(vc, &QRadioButton::clicked, this, [this] { OnClampRadio(1); });
    connect(button("&Start", IDC_START, DU(6, 42, 40, 14)), &QPushButton::clicked, this,
            [this] { OnStart(); });

    // Current clamp: two pulses, columns amp, dur, ramp, delay.
    auto* ccBox = SetControlID(new QGroupBox("Current clamp", this), IDC_NS_CC_GROUP);
    ccBox->setGeometry(DU(170, 4, 128, 52));
    // The box, its labels and its edits are gathered in one list because they are placed side by
    // side on the form, not inside the box. Showing, moving or colouring the group therefore has
    // to go through the whole list.
    m_ccGroup.push_back(ccBox);
    const char* ccHeads[4] = {"amp nA", "dur ms", "ramp ms", "delay ms"};
    for (int i = 0; i < 4; ++i)
        m_ccGroup.push_back(label(ccHeads[i], 900 + i, DU(198 + 25 * i, 12, 25, 9)));
    m_ccGroup.push_back(label("Pulse 1", 904, DU(172, 25, 26, 9)));
    m_ccGroup.push_back(label("Pulse 2", 905, DU(172, 39, 26, 9)));
    // The id and the place both follow from the column i and the pulse p. The ramp of pulse 2 has
    // i = 2 and p = 1, so its id is 500 + 4 + 1 = 505 and its place is x = 198 + 50 = 248, y = 23
    // + 14 = 37.
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 4; ++i)
            m_ccGroup.push_back(edit(500 + 2 * i + p, DU(198 + 25 * i, 23 + 14 * p, 23, 12)));

    // Voltage clamp: the holding potential, two steps and their interval.
    auto* vcBox = SetControlID(new QGroupBox("Voltage clamp", this), IDC_NS_VC_GROUP);
    // Starts at the same top left corner as the current clamp box. ApplyViewConfiguration moves
    // the group down when both are to be seen.
    vcBox->setGeometry(DU(170, 4, 128, 66));
    m_vcGroup.push_back(vcBox);
    const char* vcHeads[3] = {"pot mV", "dur ms", "ramp ms"};
    for (int i = 0; i < 3; ++i)
        m_vcGroup.push_back(label(vcHeads[i], 940 + i, DU(198 + 25 * i, 12, 25, 9)));
    m_vcGroup.push_back(label("Hold", 943, DU(172, 25, 26, 9)));
    m_vcGroup.push_back(label("Clamp1", 944, DU(172, 39, 26, 9)));
    m_vcGroup.push_back(label("Clamp2", 945, DU(172, 53, 26, 9)));
    m_vcGroup.push_back(label("interval", 946, DU(273, 12, 25, 9)));
    m_vcGroup.push_back(edit(IDC_NS_HOLD_POT, DU(198, 23, 23, 12)));
    m_vcGroup.push_back(edit(IDC_NS_HOLD_DUR, DU(223, 23, 23, 12)));
    m_vcGroup.push_back(edit(IDC_NS_CLAMP1_POT, DU(198, 37, 23, 12)));
    m_vcGroup.push_back(edit(IDC_NS_CLAMP1_DUR, DU(223, 37, 23, 12)));
    m_vcGroup.push_back(edit(IDC_NS_CLAMP1_RAMP, DU(248, 37, 23, 12)));
    m_vcGroup.push_back(edit(IDC_NS_CLAMP2_POT, DU(198, 51, 23, 12)));
    m_vcGroup.push_back(edit(IDC_NS_CLAMP2_DUR, DU(223, 51, 23, 12)));
    m_vcGroup.push_back(edit(IDC_NS_CLAMP2_RAMP, DU(248, 51, 23, 12)));
    m_vcGroup.push_back(edit(IDC_NS_INTERVAL, DU(273, 23, 23, 12)));

    // The cell in its bath.
    label("[Ca] (mM)", IDC_NS_CA_LABEL, DU(88, 62, 36, 9));
    edit(IDC_NS_CA_OUT, DU(124, 61, 26, 12));
    label("diam", IDC_NS_DIAM_LABEL, DU(98, 95, 16, 9));
    edit(IDC_NS_DIAMETER, DU(114, 94, 22, 12));
    label("\u00b5m", IDC_NS_DIAM_UNIT, DU(137, 95, 10, 9));
    label("+ drug(s)", IDC_NS_PLUS_DRUGS, DU(88, 134, 36, 9));
    label("synapse(s)", IDC_NS_SYNAPSE_TEXT, DU(126, 124, 38, 9));
    // Starts empty; RepaintSynapseArea writes the letters of the active synapses and hides the
    // label when there are none.
    label("", IDC_NS_SYNAPSE_LETTERS, DU(126, 133, 38, 9));

    // Drugs.
    auto* cd = SetControlID(new QCheckBox("Cd++", this), IDC_NS_CADMIUM);
    cd->setGeometry(DU(10, 72, 68, 10));
    connect(cd, &QCheckBox::clicked, this, [this] { OnDrugCheck(); });
    // The boxes are made without text, one row of 11 units apart: drug index 2 sits at y = 83 + 22
    // = 105. Their captions come from the data later, and a drug without a name gets no visible
    // box.
    for (int k = 0; k < kNeuronDrugCount; ++k) {
        auto* b = SetControlID(new QCheckBox(this), IDC_NS_DRUG1 + k);
        b->setGeometry(DU(10, 83 + 11 * k, 68, 10));
        connect(b, &QCheckBox::clicked, this, [this] { OnDrugCheck(); });
    }

    // Properties.
    connect(button("Passive", IDC_NS_PASSIVE, DU(10, 158, 32, 13)), &QPushButton::clicked, this,
            [this] { OnPassive(); });
    connect(button("Int Ca", IDC_NS_INT_CA, DU(46, 158, 32, 13)), &QPushButton::clicked, this,
            [this] { OnIntCa(); });

    // The channels.
    m_pList = SetControlID(new CChannelListBox(this), IDC_NS_CHANNELS);
    m_pList->setGeometry(DU(90, 161, 150, 44));
    // The signal also follows setCurrentRow from code, so the Block caption keeps up when the list
    // is refilled as well as when the user clicks.
    connect(m_pList, &QListWidget::currentRowChanged, this, [this] { UpdateBlockCaption(); });
    // The conditions are tested again here because at display level 2 the list is visible while
    // the Props button is not; a double click must not open the dialog by that way.
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] {
        CNeuronData* d = NeuronData();
        if (d && d->m_bShow[NEURON_SHOW_CHANNEL_PROPERTIES] && d->m_nActiveChannelDisplay <= 1)
            EditChannelAt();
    });
    connect(button("Graph", IDC_NS_GRAPH, DU(246, 161, 46, 13)), &QPushButton::clicked, this,
            [this] { OnGraph(); });
    connect(button("Props", IDC_NS_PROPS, DU(246, 176, 46, 13)), &QPushButton::clicked, this,
            [this] { EditChannelAt(); });
    connect(button("Block", IDC_NS_BLOCK, DU(246, 191, 46, 13)), &QPushButton::clicked, this,
            [this] { OnBlock(); });

    // Control colours.
    for (int id : {IDC_NS_CA_LABEL, IDC_NS_PLUS_DRUGS, IDC_NS_SYNAPSE_TEXT, IDC_NS_SYNAPSE_LETTERS})
        SetControlColours(Ctrl(id), kBlack, kCyan);
    // The backgrounds of these labels and of the fields below match what OnDraw paints behind
    // them, green for the cell and cyan for the bath. A change of the schematic's colours has to
    // be made in both places.
    for (int id : {IDC_NS_DIAM_LABEL, IDC_NS_DIAM_UNIT})
        SetControlColours(Ctrl(id), kBlack, kGreen);
    SetControlColours(Ctrl(IDC_NS_CA_OUT), kRed, kCyan);
    SetControlColours(Ctrl(IDC_NS_DIAMETER), kRed, kGreen);
    SetControlColours(Ctrl(IDC_NS_CADMIUM), kBlack, kWhite);
    for (int k = 0; k < kNeuronDrugCount; ++k)
        SetControlColours(Ctrl(IDC_NS_DRUG1 + k), kBlack, kWhite);
}

// Takes the text colour from the read-only state of each edit, grey when locked and red when open,
// so it must run after setReadOnly has been called. Labels and boxes in the same lists are told
// apart by the cast and get black text.
void CSetupNeuron::ApplyEditColours() {
    const COLORREF shared = SharedColour();
    for (QWidget* w : m_ccGroup)
        if (auto* e = qobject_cast<QLineEdit*>(w))
            SetControlColours(e, e->isReadOnly() ? kGrey : kRed, shared);
        else
            SetControlColours(w, kBlack, shared);
    for (QWidget* w : m_vcGroup)
        if (auto* e = qobject_cast<QLineEdit*>(w))
            SetControlColours(e, e->isReadOnly() ? kGrey : kRed, shared);
        else
            SetControlColours(w, kBlack, shared);
    for (int id : {IDC_NS_MODE_GROUP, IDC_NS_CURRENT_CLAMP, IDC_NS_VOLTAGE_CLAMP})
        SetControlColours(Ctrl(id), kBlack, shared);
}

// Measures the groups while they still stand where CreateForm put them. The shift and the moved
// flag are ready before the base class is called, so an update that follows from it can already
// lay out the form.
void CSetupNeuron::OnInitialUpdate() {
    RegisterAsSetupView(MODEL_NEURON);
    m_pList->m_pData = NeuronData();
    const QRect cc = Ctrl(IDC_NS_CC_GROUP)->geometry();
    // QRect::right() is the last pixel inside, so adding 3 gives an outer edge two pixels beyond
    // the box. A box from 10 with width 100 has right() = 109 and is stored as 9 to 112, the same
    // margin OnDraw gives the protocol groups.
    m_rcMode = CRect(Ctrl(IDC_NS_MODE_GROUP)->geometry().left() - 1,
                     Ctrl(IDC_NS_MODE_GROUP)->geometry().top() - 1,
                     Ctrl(IDC_NS_MODE_GROUP)->geometry().right() + 3,
                     Ctrl(IDC_NS_MODE_GROUP)->geometry().bottom() + 3);
    m_rcCC = CRect(cc.left() - 1, cc.top() - 1, cc.right() + 3, cc.bottom() + 3);
    // Both groups start at the top; "Both modes" moves the voltage clamp
    // below the current clamp.
    m_nShift = cc.height() + Px(4);
    // Tells ApplyViewConfiguration that the voltage clamp group is still at the top, so that the
    // first switch to both modes shifts it once.
    m_bMoved = false;
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Setup");
    ApplyEditColours();
    CVoltarisBaseView::OnInitialUpdate();
}

// Losing the activation is ignored, so the application keeps this pane's number until something
// else sets it.
void CSetupNeuron::OnActivateView(bool active) {
    if (active)
        if (CVoltarisApp* app = VoltarisApp()) app->m_nActivePane = 2;
}

// ---- data exchange ----

void CSetupNeuron::DoDataExchange(CDataExchange* pDX) {
    // Moves values between the controls and the form, edits first. A refused edit ends the
    // exchange at once, so the check boxes after it are not read in that pass. On saving, edits
    // that are locked or hidden are skipped, and isVisible is also false when the whole view is
    // hidden.
    CVoltarisBaseView::DoDataExchange(pDX);
    CNeuronData* d = NeuronData();
    for (const DataField<CNeuronData>& f : kFields) {
        if (!d) break;
        // Read-only groups are not the user's to change.
        if (pDX->m_bSaveAndValidate)
            if (auto* e = qobject_cast<QLineEdit*>(Ctrl(f.id));
                e && (e->isReadOnly() || !e->isVisible()))
                continue;
        ExchangeFieldCopy(pDX, f, *d);
        if (pDX->Failed()) return;
    }
    DDX_Check(pDX, IDC_NS_CADMIUM, m_bCadmium);
    for (int k = 0; k < kNeuronDrugCount; ++k)
        DDX_Check(pDX, IDC_NS_DRUG1 + k, m_bDrug[k]);
    // The radios are written here but not read back. A mode change has to store and restore axis
    // ranges around it, so OnClampRadio does that on its own.
    if (!pDX->m_bSaveAndValidate) {
        if (auto* r = qobject_cast<QRadioButton*>(Ctrl(IDC_NS_CURRENT_CLAMP)))
            r->setChecked(m_nClampMode == 0);
        if (auto* r = qobject_cast<QRadioButton*>(Ctrl(IDC_NS_VOLTAGE_CLAMP)))
            r->setChecked(m_nClampMode != 0);
    }
}

// Uses the same table as the full exchange, so a single edit is stored under the same limits and
// scale.
bool CSetupNeuron::StoreField(int nID) {
    return StoreTableField(kFields, nID, NeuronData());
}

// Fills the form's copies and leaves the controls untouched; UpdateData(false) has to follow
// before the user sees the values. With bProtocolOnly the clamp mode and the drug choices keep
// their present state too.
void CSetupNeuron::CopyFromData(bool bProtocolOnly) {
    CNeuronData* d = NeuronData();
    CopyFields(kFields, d, bProtocolOnly ? IsProtocolEdit : nullptr);
    if (!d || bProtocolOnly) return;
    m_nClampMode = d->m_nClampMode;
    m_bCadmium = d->m_bCadmium ? 1 : 0;
    for (int k = 0; k < kNeuronDrugCount; ++k)
        m_bDrug[k] = d->m_bDrugApplied[k] ? 1 : 0;
}

// ---- hints ----

void CSetupNeuron::OnDataReleased() {
    // The list may still be painted after the data has gone, and the delegate would then follow a
    // dangling pointer. The list itself is tested because the release need not wait for it to
    // exist.
    if (m_pList) m_pList->m_pData = nullptr;
}

void CSetupNeuron::OnUpdate(ViewBase* sender, long hint, void* pHint) {
    (void)sender, (void)pHint;
    // Done before the hint is looked at, so that a repaint caused by it reads the present data
    // object and not an earlier one.
    m_pList->m_pData = NeuronData();
    if (FollowRun(hint)) return;
    switch (hint) {
    // The order matters: the copies are taken from the data before UpdateData writes them to the
    // controls. Refilling the list comes after the layout and puts the selection back on the first
    // channel.
    case HINT_REFRESH:
        ApplyViewConfiguration();
        CopyFromData(false);
        // The rewritten controls no longer hold the refused text, and a pointer left here would
        // make OnClampRadio turn down the next mode change.
        m_pRefused = nullptr;
        UpdateData(false);
        UpdateDrugText();
        SetClampControls();
        FillChannelList();
        RepaintSynapseArea();
        update();
        return;
    // The list is refilled because its texts depend on the flag that lets the user see channel
    // names.
    case HINT_HIDESHOW:
        ApplyViewConfiguration();
        FillChannelList();
        repaint();
        return;
    case HINT_NEURON_PROTOCOL:
        CopyFromData(true);
        UpdateData(false);
        return;
    case HINT_NEURON_SYNAPSES:
        RepaintSynapseArea();
        return;
    // The delegate reads the colour from the channel while painting, so a repaint is enough and
    // the selection stays where it is.
    case HINT_NEURON_CHANNEL_LOOK:
        m_pList->viewport()->update();
        return;
    case HINT_NEURON_CHANNELS:
        FillChannelList();
        return;
    default:
        update();
        return;
    }
}

// ---- configuration ----

void CSetupNeuron::ShowClampGroup() {
    // With setting 1 and the voltage clamp chosen, showCC is false and showVC is true; with
    // setting 0 both are true whatever the mode.
    CNeuronData* d = NeuronData();
    if (!d) return;
    const bool selectedOnly = d->m_nStimulusDisplay == 1;
    const bool vc = d->m_nClampMode != NEURON_CURRENT_CLAMP;
    const bool showCC = selectedOnly ? !vc : true;
    const bool showVC = selectedOnly ? vc : true;
    for (QWidget* w : m_ccGroup) {
        const bool isEdit = qobject_cast<QLineEdit*>(w) != nullptr;
        w->setVisible(showCC && d->m_bShowCurrentClamp && (!isEdit || d->m_bShowCurrentClamp));
    }
    for (QWidget* w : m_vcGroup) {
        const bool isEdit = qobject_cast<QLineEdit*>(w) != nullptr;
        w->setVisible(showVC && d->m_bShowVoltageClamp && (!isEdit || d->m_bShowVoltageClamp));
    }
    const QRect vcBox = Ctrl(IDC_NS_VC_GROUP)->geometry();
    m_rcVC = CRect(vcBox.left() - 1, vcBox.top() - 1, vcBox.right() + 3, vcBox.bottom() + 3);
    update();
}

// Brings visibility, places and permissions of the controls in line with the data. It can be
// called repeatedly: the moves are made on a change of setting alone, and the rest is set outright
// from the flags.
void CSetupNeuron::ApplyViewConfiguration() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    ShowCtrl(IDC_NS_MODE_GROUP, d->m_bShowClampRadios);
    // 2. The protocol groups: the voltage clamp below the current clamp for
    // "Both modes", at the top for "Selected only".
    const bool both = d->m_nStimulusDisplay == 0;
    // The shift is relative, so it must be applied once per change. With a shift of 90 pixels,
    // turning both modes on adds 90 and turning them off subtracts 90; a second call with the same
    // setting finds m_bMoved equal and moves nothing.
    if (both != m_bMoved) {
        const int dy = both ? m_nShift : -m_nShift;
        for (QWidget* w : m_vcGroup)
            w->move(w->x(), w->y() + dy);
        m_bMoved = both;
    }
    // Must come after the move, since it records the group's rectangle from its present geometry.
    ShowClampGroup();
    // 3. Properties, calcium and size.
    ShowCtrl(IDC_NS_PASSIVE, d->m_bSetupShow[NEURON_SETUP_PASSIVE]);
    ShowCtrl(IDC_NS_INT_CA, d->m_bSetupShow[NEURON_SETUP_INTERNAL_CA]);
    ShowCtrl(IDC_NS_CA_LABEL, d->m_bSetupShow[NEURON_SETUP_CA_EXT]);
    ShowCtrl(IDC_NS_CA_OUT, d->m_bSetupShow[NEURON_SETUP_CA_EXT]);
    for (int id : {IDC_NS_DIAM_LABEL, IDC_NS_DIAM_UNIT, IDC_NS_DIAMETER})
        ShowCtrl(id, d->m_bSetupShow[NEURON_SETUP_SIZE]);
    // 4. Drugs.
    const bool drugs = d->m_bSetupShow[NEURON_SETUP_DRUGS] && d->m_bShow[NEURON_SHOW_DRUG_IDENTITY];
    ShowCtrl(IDC_NS_CADMIUM, drugs);
    ShowCtrl(IDC_NS_PLUS_DRUGS, drugs);
    // An empty name marks a drug that is not offered, so its box stays hidden even when the drugs
    // group is shown.
    for (int k = 0; k < kNeuronDrugCount; ++k) {
        auto* b = qobject_cast<QCheckBox*>(Ctrl(IDC_NS_DRUG1 + k));
        b->setText(QString::fromLatin1(d->m_strDrugName[k].c_str()));
        b->setVisible(drugs && !d->m_strDrugName[k].empty());
    }
    // 5. The channel display level.
    const int level = d->m_nActiveChannelDisplay;
    // The display levels take controls away step by step: 0 shows the list with Graph, Props and
    // Block, 1 drops Block, 2 leaves the list alone and 3 shows none of them.
    const bool exists = d->m_bShow[NEURON_SHOW_CHANNEL_EXISTENCE];
    ShowCtrl(IDC_NS_CHANNELS, level <= 2 && exists);
    ShowCtrl(IDC_NS_GRAPH, level <= 1);
    ShowCtrl(IDC_NS_PROPS, level <= 1);
    ShowCtrl(IDC_NS_BLOCK, level == 0);
    // 6. Permissions.
    Ctrl(IDC_NS_PASSIVE)->setEnabled(d->m_bShow[NEURON_SHOW_PASSIVE]);
    // Enabling is separate from showing: a control can be visible by the setup choices and still
    // be greyed because the user is not permitted to open or change it.
    Ctrl(IDC_NS_INT_CA)->setEnabled(d->m_bShow[NEURON_SHOW_CALCIUM_PROPERTIES]);
    Ctrl(IDC_NS_CA_OUT)->setEnabled(d->m_bShow[NEURON_SHOW_EXTERNAL_CALCIUM]);
    const bool props = d->m_bShow[NEURON_SHOW_CHANNEL_PROPERTIES] && exists;
    Ctrl(IDC_NS_GRAPH)->setEnabled(props);
    Ctrl(IDC_NS_PROPS)->setEnabled(props);
    Ctrl(IDC_NS_BLOCK)->setEnabled(d->m_bShow[NEURON_ALLOW_DIRECT_BLOCK] && exists);
    update();
}

// Opens the edits of the chosen clamp mode and locks those of the other. Disabling the box does
// not reach the edits, which stand beside it on the form, so each is made read-only. The colours
// are applied last because they are derived from that state.
void CSetupNeuron::SetClampControls() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    const bool vc = d->m_nClampMode != NEURON_CURRENT_CLAMP;
    Ctrl(IDC_NS_CC_GROUP)->setEnabled(!vc);
    Ctrl(IDC_NS_VC_GROUP)->setEnabled(vc);
    for (QWidget* w : m_ccGroup)
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(vc);
    for (QWidget* w : m_vcGroup)
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(!vc);
    ApplyEditColours();
}

// Changes the clamp mode after the edits have been accepted. The axis ranges belong to a mode, so
// they are stored before m_nClampMode changes and restored after it; the other way round the
// ranges would go to the wrong mode.
void CSetupNeuron::OnClampRadio(int mode) {
    CNeuronData* d = NeuronData();
    if (!d) return;
    // By now the click has already moved the radio mark. When an edit is refused, the old mode is
    // copied back and written to the controls, so the radios agree with the data again.
    if (m_pRefused || !UpdateData(true)) {
        m_nClampMode = d->m_nClampMode;
        UpdateData(false);
        return;
    }
    // A click on the mode already in use ends here, after the edits were read but before the
    // document is marked or an axis range is touched.
    if (mode == d->m_nClampMode) return;
    // The mode left keeps its ranges as they stand now.
    d->StoreAxisRanges();
    m_nClampMode = mode;
    d->m_nClampMode = mode;
    if (Doc()) Doc()->SetModifiedFlag();
    // With both groups on view their visibility does not depend on the mode, so there is nothing
    // to switch.
    if (d->m_nStimulusDisplay == 1) ShowClampGroup();
    SetClampControls();
    for (QWidget* w : m_ccGroup)
        w->repaint();
    for (QWidget* w : m_vcGroup)
        w->repaint();
    // The stored ranges of the mode left were kept as the axes changed.
    d->RestoreAxisRanges();
    // Sent last, when the data hold the new mode and its ranges. This view is passed as the sender
    // and left out, having updated its own controls above.
    if (Doc()) Doc()->UpdateAllViews(this, HINT_NEURON_CLAMP_MODE);
}

// ---- drugs ----

void CSetupNeuron::UpdateDrugText() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    bool any = d->m_bCadmium;
    for (int k = 0; k < kNeuronDrugCount; ++k)
        any = any || d->m_bDrugApplied[k];
    if (auto* l = qobject_cast<QLabel*>(Ctrl(IDC_NS_PLUS_DRUGS)))
        l->setText(any ? "+ drug(s)" : "");
    update();
}

// Reads the check boxes with an exchange of its own instead of UpdateData, so ticking a drug does
// not validate an edit the user has half typed.
void CSetupNeuron::OnDrugCheck() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    CDataExchange dx(this, true);
    DDX_Check(&dx, IDC_NS_CADMIUM, m_bCadmium);
    for (int k = 0; k < kNeuronDrugCount; ++k)
        DDX_Check(&dx, IDC_NS_DRUG1 + k, m_bDrug[k]);
    d->m_bCadmium = m_bCadmium ? TRUE : FALSE;
    for (int k = 0; k < kNeuronDrugCount; ++k)
        d->m_bDrugApplied[k] = m_bDrug[k] ? TRUE : FALSE;
    if (Doc()) Doc()->SetModifiedFlag();
    UpdateDrugText();
}

// Tests the same flags as the menu command before opening the dialog.
void CSetupNeuron::OnDefineDrugs() {
    CNeuronData* d = NeuronData();
    if (!d || !d->m_bSetupShow[NEURON_SETUP_DRUGS] || !d->m_bShow[NEURON_SHOW_DRUG_PROPERTIES])
        return;
    CNeuronDrugsDlg dlg(this);
    dlg.LoadFrom(*d);
    if (dlg.DoModal() != DialogResult::OK) return;
    dlg.StoreTo(*d);
    if (Doc()) Doc()->SetModifiedFlag();
    // The names caption the check boxes and decide whether they are shown, so this view is
    // refreshed in full by calling its own update handler.
    OnUpdate(nullptr, HINT_REFRESH, nullptr);
}

// ---- dialogs ----

void CSetupNeuron::OnPassive() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    CPassiveNeuronProps dlg(this);
    dlg.LoadFrom(*d);
    if (dlg.DoModal() != DialogResult::OK) return;
    dlg.StoreTo(*d);
    if (Doc()) Doc()->SetModifiedFlag();
}

void CSetupNeuron::OnIntCa() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    CCalciumProps dlg(this);
    dlg.LoadFrom(*d);
    if (dlg.DoModal() != DialogResult::OK) return;
    dlg.StoreTo(*d);
    if (Doc()) Doc()->SetModifiedFlag();
}

// Lets the user choose which parts of the form are seen. The flags are turned into 0 or 1 for the
// dialog and back again on OK, after which the layout is applied at once.
void CSetupNeuron::OnConfigure() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    CNeuronConfigDlg dlg(this);
    dlg.m_nStimulusDisplay = d->m_nStimulusDisplay;
    dlg.m_bCaExt = d->m_bSetupShow[NEURON_SETUP_CA_EXT] ? 1 : 0;
    dlg.m_bInternalCa = d->m_bSetupShow[NEURON_SETUP_INTERNAL_CA] ? 1 : 0;
    dlg.m_bDrugs = d->m_bSetupShow[NEURON_SETUP_DRUGS] ? 1 : 0;
    dlg.m_bPassive = d->m_bSetupShow[NEURON_SETUP_PASSIVE] ? 1 : 0;
    dlg.m_bSize = d->m_bSetupShow[NEURON_SETUP_SIZE] ? 1 : 0;
    dlg.m_nActiveChannels = d->m_nActiveChannelDisplay;
    if (dlg.DoModal() != DialogResult::OK) return;
    // A negative value means that no radio of the group is chosen, and the stored setting is then
    // kept. The channel display level below is treated alike.
    if (dlg.m_nStimulusDisplay >= 0) d->m_nStimulusDisplay = dlg.m_nStimulusDisplay;
    d->m_bSetupShow[NEURON_SETUP_CA_EXT] = dlg.m_bCaExt ? TRUE : FALSE;
    d->m_bSetupShow[NEURON_SETUP_INTERNAL_CA] = dlg.m_bInternalCa ? TRUE : FALSE;
    d->m_bSetupShow[NEURON_SETUP_DRUGS] = dlg.m_bDrugs ? TRUE : FALSE;
    d->m_bSetupShow[NEURON_SETUP_PASSIVE] = dlg.m_bPassive ? TRUE : FALSE;
    d->m_bSetupShow[NEURON_SETUP_SIZE] = dlg.m_bSize ? TRUE : FALSE;
    if (dlg.m_nActiveChannels >= 0) d->m_nActiveChannelDisplay = dlg.m_nActiveChannels;
    if (Doc()) Doc()->SetModifiedFlag();
    ApplyViewConfiguration();
    update();
}

// ---- channels ----

QString CSetupNeuron::ChannelItemText(int c) const {
    CNeuronData* d = NeuronData();
    if (!d || c < 0 || c >= d->ChannelCount()) return QString();
    const CChannel* ch = d->Channel(c);
    QString text = ch->m_bActive ? QString::asprintf("%d: ", c + 1)
                                 : QString::asprintf("%d (blocked): ", c + 1);
    if (d->m_bShow[NEURON_SHOW_CHANNEL_IDENTITY])
        text += QString::fromLatin1(ch->m_strName.c_str());
    return text;
}

// Rebuilds the list from the data and selects the first row, so a caller that wants another
// channel selected must set the row afterwards. Without data the list is left empty.
void CSetupNeuron::FillChannelList() {
    CNeuronData* d = NeuronData();
    m_pList->clear();
    if (!d) return;
    for (int c = 0; c < d->ChannelCount(); ++c)
        m_pList->addItem(ChannelItemText(c));
    if (m_pList->count() > 0) m_pList->setCurrentRow(0);
    // Called directly as well, so that the caption is also right for an empty list, where no row
    // is selected.
    UpdateBlockCaption();
}

// Checks the row against the data as well as the list, because the two can differ until the list
// is refilled. A result of 0 or more is therefore a valid channel index, and -1 means there is
// none.
int CSetupNeuron::SelectedChannel() const {
    CNeuronData* d = NeuronData();
    const int c = m_pList->currentRow();
    return d && c >= 0 && c < d->ChannelCount() ? c : -1;
}

// Returns true when nothing is selected and the user has been told, so callers can leave at once;
// after a false result SelectedChannel gives a usable index.
bool CSetupNeuron::NoSelectionMessage() const {
    if (SelectedChannel() >= 0) return false;
    Dialogs::MessageBox("No channel is currently selected. Click a channel in the list box.",
                        MB_OKCANCEL | MB_ICONEXCLAMATION);
    return true;
}

// The caption names what a click would do, so a blocked channel shows "Unblock". No selection
// gives "Block".
void CSetupNeuron::UpdateBlockCaption() {
    CNeuronData* d = NeuronData();
    const int c = SelectedChannel();
    if (auto* b = qobject_cast<QPushButton*>(Ctrl(IDC_NS_BLOCK)))
        b->setText(d && c >= 0 && !d->Channel(c)->m_bActive ? "Unblock" : "Block");
}

// Edits a copy of the selected channel's values and stores it on OK. This view is left out of the
// hint it sends, which would refill its list and lose the selection, so the one item is brought up
// to date by hand.
void CSetupNeuron::EditChannelAt() {
    CNeuronData* d = NeuronData();
    if (!d || NoSelectionMessage()) return;
    const int c = SelectedChannel();
    CChannel* ch = d->Channel(c);
    const BOOL identity = d->m_bShow[NEURON_SHOW_CHANNEL_IDENTITY];
    ChannelEdit values = ch->GetEdit();
    // The name and mnemonic are blanked in the copy when the user may not see them. The same flag
    // goes to StoreEdit, since the values that come back then hold no real names.
    if (!identity) values.strName.clear(), values.strMnemonic.clear();
    CChannelPropsDlg dlg(this);
    dlg.SetValues(values);
    if (dlg.DoModal() != DialogResult::OK) return;
    // Must be read before StoreEdit replaces it. The colour is not part of the item's text, so a
    // change of colour alone needs the repaint at the end.
    const COLORREF oldColour = ch->m_colour;
    ch->StoreEdit(dlg.Values(), identity);
    if (Doc()) {
        Doc()->SetModifiedFlag();
        Doc()->UpdateAllViews(this, HINT_NEURON_CHANNELS);
    }
    const QString text = ChannelItemText(c);
    if (m_pList->item(c)->text() != text) m_pList->item(c)->setText(text);
    if (ch->m_colour != oldColour) m_pList->viewport()->update();
}

// Flips the channel's active flag and rewrites its item and the button caption. The number of
// channels does not change, so the list is not refilled and the run state is not tested.
void CSetupNeuron::OnBlock() {
    CNeuronData* d = NeuronData();
    if (!d || NoSelectionMessage()) return;
    const int c = SelectedChannel();
    CChannel* ch = d->Channel(c);
    ch->m_bActive = !ch->m_bActive;
    m_pList->item(c)->setText(ChannelItemText(c));
    m_pList->setCurrentRow(c);
    UpdateBlockCaption();
    if (Doc()) Doc()->SetModifiedFlag();
}

// Opens the kinetics graphs for the channels in the list. The number passed is the smaller of the
// list's and the data's count, so the dialog is not given more channels than exist.
void CSetupNeuron::OnGraph() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    const int count = m_pList->count();
    if (count == 0) {
        Dialogs::MessageBox("There are no channels to graph.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CChannelKineticsDlg dlg(d, std::min(count, d->ChannelCount()), this);
    static_cast<void>(dlg.DoModal()); // graphs to read: OK and Cancel alike close them
}

// Channels may come and go while no run is under way. The Results view fixes its shown traces,
// four of them per channel, when a run begins, and a change in the number of channels would leave
// them out of step.
bool CSetupNeuron::ChannelListEditable() {
    return g_nRunState == RUN_IDLE || g_nRunState == RUN_ENDED;
}

// Appends a channel with default values; the data own it through the unique pointer. The run state
// is tested again here, besides the greying of the menu command.
void CSetupNeuron::OnChannelAdd() {
    CNeuronData* d = NeuronData();
    if (!d || !ChannelListEditable()) return;
    d->m_channels.push_back(std::make_unique<CChannel>());
    if (Doc()) {
        Doc()->SetModifiedFlag();
        // A null sender includes this view, so its own list is refilled through OnUpdate.
        Doc()->UpdateAllViews(nullptr, HINT_NEURON_CHANNELS);
    }
    // Has to follow the hint, because the refill puts the selection on the first row; the new
    // channel is the last one.
    m_pList->setCurrentRow(m_pList->count() - 1);
}

// Asks before deleting, since erasing the pointer destroys the channel. Later channels move down
// one place: with four channels, deleting the second turns numbers 3 and 4 into 2 and 3, so
// indices held elsewhere are out of date until the hint has been handled.
void CSetupNeuron::OnChannelDel() {
    CNeuronData* d = NeuronData();
    if (!d || !ChannelListEditable() || NoSelectionMessage()) return;
    if (Dialogs::MessageBox("Are you sure you want to delete this channel?",
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int c = SelectedChannel();
    d->m_channels.erase(d->m_channels.begin() + c);
    if (Doc()) {
        Doc()->SetModifiedFlag();
        Doc()->UpdateAllViews(nullptr, HINT_NEURON_CHANNELS);
    }
}

// Reads a channel from a file and appends it. The channel is held apart until reading has
// succeeded, so a cancelled dialog or a file that fails leaves the list and the modified flag
// unchanged.
void CSetupNeuron::OnChannelLoad() {
    CNeuronData* d = NeuronData();
    if (!d || !ChannelListEditable()) return;
    FileDialogRequest r;
    r.filter = "Channel Def Files (*.chn)|*.chn||";
    r.defaultExt = "chn";
    const std::optional<QString> path = Dialogs::FileDialog(r);
    if (!path) return;
    std::unique_ptr<CChannel> ch;
    try {
        ch = CChannel::ReadFile(path->toStdString());
    } catch (const CArchiveException& e) {
        // The reason is added after a colon when the exception carries one; a null or empty text
        // leaves the plain message.
        Dialogs::MessageBox(QString("Couldn't open file") +
                                (e.what() && *e.what() ? QString(": ") + e.what() : ""),
                            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!ch) return;
    // Ownership passes to the data here and ch is empty afterwards, so it must not be used below.
    d->m_channels.push_back(std::move(ch));
    if (Doc()) {
        Doc()->SetModifiedFlag();
        Doc()->UpdateAllViews(nullptr, HINT_NEURON_CHANNELS);
    }
    m_pList->setCurrentRow(m_pList->count() - 1);
    Ctrl(IDC_NS_BLOCK)->setEnabled(d->m_bShow[NEURON_ALLOW_DIRECT_BLOCK]);
    Ctrl(IDC_NS_PROPS)->setEnabled(d->m_bShow[NEURON_SHOW_CHANNEL_PROPERTIES]);
}

// Writes the selected channel to a file and changes nothing in the document, so the modified flag
// stays as it is. The menu command asks for a channel to exist but not for a selection, hence the
// message here.
void CSetupNeuron::OnChannelSave() {
    CNeuronData* d = NeuronData();
    if (!d || NoSelectionMessage()) return;
    FileDialogRequest r;
    r.save = true;
    r.filter = "Channel Def Files (*.chn)|*.chn||";
    r.defaultExt = "chn";
    const std::optional<QString> path = Dialogs::FileDialog(r);
    if (!path) return;
    try {
        d->Channel(SelectedChannel())->WriteFile(path->toStdString());
    } catch (const CArchiveException&) {
        Dialogs::MessageBox("Couldn't open file", MB_OK | MB_ICONEXCLAMATION);
    }
}

// The run belongs to the Results view, which is brought to the front and started; without such a
// view nothing happens.
void CSetupNeuron::OnStart() {
    if (CVoltarisApp* app = VoltarisApp())
        if (CRunView* results = app->ResultsView(MODEL_NEURON)) results->ActivateAndRun();
}

// ---- the schematic ----

void CSetupNeuron::RepaintSynapseArea() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    QString letters;
    for (int k = 0; k < kNeuronSynapseCount; ++k)
        if (d->m_synapses[k].m_bActive) letters += QString(QChar('A' + k)) + ' ';
    if (auto* l = qobject_cast<QLabel*>(Ctrl(IDC_NS_SYNAPSE_LETTERS))) l->setText(letters);
    ShowCtrl(IDC_NS_SYNAPSE_TEXT, !letters.isEmpty());
    ShowCtrl(IDC_NS_SYNAPSE_LETTERS, !letters.isEmpty());
    update(DU(86, 58, 80, 88));
}

// Paints the schematic from back to front: panels, bath, cell, electrodes, synapse line and
// captions. Later shapes cover earlier ones, so the order must be kept. The base class draws last,
// and draws alone when there is no data or no painter.
void CSetupNeuron::OnDraw(CDC* pDC) {
    CNeuronData* d = NeuronData();
    QPainter* p = pDC->Painter();
    if (!d || !p) {
        CVoltarisBaseView::OnDraw(pDC);
        return;
    }
    const QColor shared = ToQColor(SharedColour());
    // The panels.
    if (d->m_nActiveChannelDisplay != 3) p->fillRect(DU(86, 150, 212, 58), shared);
    if (d->m_bSetupShow[NEURON_SETUP_PASSIVE] || d->m_bSetupShow[NEURON_SETUP_INTERNAL_CA])
        p->fillRect(DU(6, 144, 76, 34), shared);
    if (d->m_bSetupShow[NEURON_SETUP_DRUGS]) p->fillRect(DU(6, 62, 76, 78), shared);
    if (d->m_bShowClampRadios) p->fillRect(QRectOf(m_rcMode), shared);
    // The present geometry is used instead of a stored rectangle, so the panel follows the voltage
    // clamp group when it is moved and is left out when the group is hidden.
    for (QWidget* g : {Ctrl(IDC_NS_CC_GROUP), Ctrl(IDC_NS_VC_GROUP)})
        if (g->isVisible()) p->fillRect(g->geometry().adjusted(-1, -1, 2, 2), shared);

    // The bath and the cell.
    const QRect bath = DU(86, 58, 80, 88);
    p->setPen(QPen(Qt::black, 1));
    p->setBrush(QColor(0, 255, 255));
    p->drawRect(bath);
    const QRect cell = DU(96, 80, 60, 40);
    p->setBrush(QColor(0, 255, 0));
    p->drawEllipse(cell);
    // The recording electrode from the top left; the stimulating one from
    // the protocol groups. Both end on the membrane, above the diameter's
    // field and labels in the middle of the cell.
    const auto membrane = [&cell](double degrees) {
        // Angles run counterclockwise from the right, and the sine is subtracted because y grows
        // downwards on the screen. For a cell 60 by 40 pixels, 150 degrees gives 26 pixels left of
        // the centre and 10 above it.
        const double r = degrees * M_PI / 180.0;
        return QPoint(cell.center().x() + int(std::lround(cell.width() / 2.0 * std::cos(r))),
                      cell.center().y() - int(std::lround(cell.height() / 2.0 * std::sin(r))));
    };
    // A rectangle of no size is a way to convert a single point from form units. Here x = 170 is
    // the left edge of the protocol groups.
    const QPoint stimulatorEnd = DU(170, 30, 0, 0).topLeft();
    // The recording electrode passes the drugs group above its corner and
    // enters the bath through its wall, below the [Ca] label.
    p->setPen(QPen(Qt::black, 3));
    p->drawPolyline(QPolygon({DU(60, 56, 0, 0).topLeft(), DU(84, 56, 0, 0).topLeft(),
                              DU(84, 76, 0, 0).topLeft(), membrane(150)}));
    p->setPen(QPen(QColor(255, 0, 0), 3));
    p->drawLine(stimulatorEnd, membrane(50));
    if (d->m_bSetupShow[NEURON_SETUP_PASSIVE] || d->m_bSetupShow[NEURON_SETUP_INTERNAL_CA]) {
        // From the lower left of the membrane through the bath's wall and
        // down the gap beside the panels into the Properties group, clear
        // of the drugs group above it.
        const QPoint from = membrane(210);
        // The panels end at x = 6 + 76 = 82 and the bath begins at 86, so a line at 84 runs down
        // the middle of the gap. It then turns left into the panel at half its height.
        const int gapX = Px(84), into = DU(6, 144, 76, 34).center().y();
        p->setPen(QPen(Qt::black, 2));
        p->setBrush(Qt::NoBrush);
        p->drawPolyline(
            QPolygon({from, QPoint(gapX, from.y()), QPoint(gapX, into), QPoint(Px(82), into)}));
    }
    // Active synapses: a line from their letters to the cell, with a terminal.
    bool anySynapse = false;
    for (int k = 0; k < kNeuronSynapseCount; ++k)
        anySynapse = anySynapse || d->m_synapses[k].m_bActive;
    if (anySynapse) {
        p->setPen(QPen(Qt::black, 2));
        const QPoint from = DU(140, 124, 0, 0).topLeft();
        // The terminal lies 18 units right and 14 below the centre of a cell with half axes 30 and
        // 20. As 0.36 + 0.49 = 0.85 is below 1, it falls just inside the membrane.
        const QPoint to = cell.center() + QPoint(Px(18), Px(14));
        p->drawLine(from, to);
        p->setBrush(QColor(255, 255, 128));
        p->drawEllipse(to, 4, 4);
    }
    // The captions.
    p->setPen(Qt::black);
    // The font is set before the first caption; without the application object the painter's own
    // font is used.
    if (CVoltarisApp* app = VoltarisApp()) p->setFont(app->m_fontNormal);
    if (d->m_nActiveChannelDisplay != 3)
        p->drawText(DU(90, 151, 80, 10), Qt::AlignLeft, "Active channels");
    p->drawText(DU(50, 46, 40, 10), Qt::AlignLeft, "Recording");
    if (d->m_bSetupShow[NEURON_SETUP_PASSIVE] || d->m_bSetupShow[NEURON_SETUP_INTERNAL_CA])
        p->drawText(DU(10, 146, 60, 10), Qt::AlignLeft, "Properties");
    // Beside the stimulating electrode where it leaves the protocol groups.
    p->drawText(QRect(Px(100), Px(25), Px(164 - 100), Px(10)), Qt::AlignRight | Qt::AlignVCenter,
                "Stimulating");
    if (d->m_bSetupShow[NEURON_SETUP_DRUGS])
        p->drawText(DU(10, 62, 70, 10), Qt::AlignLeft, "Blocking drugs");
    CVoltarisBaseView::OnDraw(pDC);
}

void CSetupNeuron::contextMenuEvent(QContextMenuEvent* e) {
    ShowSetupMenu(e);
}
