/*
 * Builds the pane in which the synapses are switched on, timed and drawn on a picture of the cell,
 * and the modal dialog that edits one synapse's other properties. Check boxes write straight to
 * the synapse in the document's data, the latency and interval fields go through StoreField, and
 * the dialog works on copies that LoadFrom takes before DoModal and StoreTo writes back after OK.
 * Refresh carries the data the other way, into the controls. The calcium switch and reference
 * level are globals, so changing them in one synapse's dialog changes them for all the synapses.
 */
#include "models/neuron/SynapseView.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/RunView.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "framework/ColourSwatch.h"
#include "models/neuron/NeuronPictures.h"
#include "models/neuron/ResultsNeuron.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"

namespace {
// The same upper limits that CSynapse::Serialize enforces on loading; raising them here alone
// would let a user save a file that cannot be read back.
constexpr double kMaxLatency = 1e8, kMaxInterval = 1e6;
// The pool is stored as a 16-bit word, so this is the largest value that survives saving.
constexpr int kMaxPool = 65535;

// The timing fields of synapse k: its latency and its repeat interval (the
// interval also no shorter than the synapse's duration).
DataField<CNeuronData> LatencyField(int k) {
    // The ids of a column are consecutive, so k is simply added. The accessor captures k by value
    // because it is called after this function has returned.
    return {{IDC_SYN_LATENCY + k, 0.0, kMaxLatency},
            [k](CNeuronData& d) -> double& { return d.m_synapses[k].m_dLatency; }};
}
DataField<CNeuronData> IntervalField(int k) {
    // StoreField passes a further check with the field, from the synapse's duration to
    // kMaxInterval, since the lower bound depends on the synapse.
    return {{IDC_SYN_INTERVAL + k, 0.0, kMaxLatency},
            [k](CNeuronData& d) -> double& { return d.m_synapses[k].m_dRepeatInterval; }};
}

// A value that must not be 0 (a rate's exponent divides by it) or must be
// above 0: refused with its own message, the focus back on the field.
void DDV_NotZero(CDataExchange* pDX, double value) {
    // Nothing is checked while the controls are being filled, and an earlier failure in the same
    // exchange keeps this from putting up a second message.
    if (!pDX->m_bSaveAndValidate || pDX->Failed() || value != 0.0) return;
    Dialogs::MessageBox("Please enter a number other than 0.");
    pDX->Fail();
}
void DDV_Positive(CDataExchange* pDX, double value) {
    if (!pDX->m_bSaveAndValidate || pDX->Failed() || value > 0.0) return;
    Dialogs::MessageBox("Please enter a number greater than 0.");
    pDX->Fail();
}

QLineEdit* Edit(QWidget* parent, int id, int width = 60) {
    auto* e = SetControlID(new QLineEdit(parent), id);
    e->setMinimumWidth(width);
    return e;
}
} // namespace

// ---- Synaptic Properties ----

CSynapticPropsDlg::CSynapticPropsDlg(QWidget* pParent) : CDialog(122, pParent) {
    setWindowTitle("Synaptic Properties");
    auto* top = new QGridLayout(this);
    // Puts a caption and its control side by side in one row of a group's grid.
    auto row = [](QGridLayout* g, int r, const char* text, QWidget* w) {
        g->addWidget(new QLabel(text, g->parentWidget()), r, 0);
        g->addWidget(w, r, 1);
    };
    auto* main = new QGroupBox("Main synaptic properties", this);
    auto* gm = new QGridLayout(main);
    row(gm, 0, "Description:", Edit(main, IDC_DESCRIPTION, 120));
    row(gm, 1, "Duration (ms)", Edit(main, IDC_DURATION));
    row(gm, 2, "Equilibrium pot (mV)", Edit(main, IDC_E));
    // Radio buttons with the same parent exclude one another, so this pair and the
    // increase/decrease pair must stay in separate group boxes. The creation order matters too:
    // DoDataExchange treats the pair as an index, square 0 and alpha 1.
    auto* square = SetControlID(new QRadioButton("Square waveform", main), IDC_SQUARE);
    auto* alpha = SetControlID(new QRadioButton("Alpha waveform", main), IDC_ALPHA);
    gm->addWidget(square, 3, 0);
    gm->addWidget(alpha, 3, 1);
    auto* colour = SetControlID(new QPushButton("Colour", main), IDC_COLOUR);
    gm->addWidget(colour, 4, 0);
    // The swatch starts with the member's initial colour; LoadFrom repaints it with the synapse's.
    gm->addWidget(SetControlID(CColourSwatch::Sample(m_colour, QSize(30, 16), main), IDC_SWATCH), 4,
                  1);
    top->addWidget(main, 0, 0);

    auto* cond = new QGroupBox("Conductance properties", this);
    auto* gc = new QGridLayout(cond);
    row(gc, 0, "Amplitude (uS)", Edit(cond, IDC_AMPLITUDE));
    auto* inc = SetControlID(new QRadioButton("Conductance increase", cond), IDC_INCREASE);
    auto* dec = SetControlID(new QRadioButton("Conductance decrease", cond), IDC_DECREASE);
    gc->addWidget(inc, 1, 0, 1, 2);
    gc->addWidget(dec, 2, 0, 1, 2);
    top->addWidget(cond, 0, 1);

    auto* fac = new QGroupBox("Facilitation properties", this);
    auto* gf = new QGridLayout(fac);
    row(gf, 0, "Facilitation rate", Edit(fac, IDC_FAC_RATE));
    row(gf, 1, "Facilitation time constant", Edit(fac, IDC_FAC_TAU));
    top->addWidget(fac, 1, 0);

    auto* volt = new QGroupBox("Voltage dependent properties", this);
    auto* gv = new QGridLayout(volt);
    gv->addWidget(SetControlID(new QCheckBox("Make voltage dependent", volt), IDC_VOLTAGE_DEP), 0,
                  0, 1, 3);
    gv->addWidget(new QLabel("block", volt), 1, 1);
    gv->addWidget(new QLabel("unblock", volt), 1, 2);
    gv->addWidget(new QLabel("A", volt), 2, 0);
    gv->addWidget(Edit(volt, IDC_BLOCK_A), 2, 1);
    gv->addWidget(Edit(volt, IDC_UNBLOCK_A), 2, 2);
    gv->addWidget(new QLabel("C", volt), 3, 0);
    gv->addWidget(Edit(volt, IDC_BLOCK_C), 3, 1);
    gv->addWidget(Edit(volt, IDC_UNBLOCK_C), 3, 2);
    gv->addWidget(new QLabel("equation:", volt), 4, 0);
    gv->addWidget(SetControlID(new NeuronPictures::Picture(145, volt), IDC_PICTURE), 4, 1, 1, 2);
    top->addWidget(volt, 1, 1);

    auto* quantal = new QGroupBox("Quantal properties", this);
    auto* gq = new QGridLayout(quantal);
    gq->addWidget(SetControlID(new QCheckBox("Make quantal", quantal), IDC_QUANTAL), 0, 0, 1, 2);
    row(gq, 1, "Mean quantal content", Edit(quantal, IDC_MEAN_CONTENT));
    row(gq, 2, "Releasable pool", Edit(quantal, IDC_POOL));
    top->addWidget(quantal, 2, 0);

    auto* ca = new QGroupBox("Ca-dependent properties", this);
    auto* gca = new QGridLayout(ca);
    gca->addWidget(SetControlID(new QCheckBox("Make dependent on [Ca]ext", ca), IDC_CA_DEPENDENT),
                   0, 0, 1, 2);
    row(gca, 1, "[Ca]ext for max:", Edit(ca, IDC_CA_FOR_MAX));
    row(gca, 2, "Proportion of current carried by Ca", Edit(ca, IDC_CA_PROPORTION));
    top->addWidget(ca, 2, 1);
    top->addWidget(CreateOkCancel(), 3, 0, 1, 2);

    // The clicked signal comes from the user and not from setChecked, so filling the dialog does
    // not run these handlers; OnInitDialog calls the matching one itself.
    connect(inc, &QRadioButton::clicked, this, [this] { OnIncrease(); });
    connect(dec, &QRadioButton::clicked, this, [this] { OnDecrease(); });
    for (int id : {int(IDC_VOLTAGE_DEP), int(IDC_QUANTAL), int(IDC_CA_DEPENDENT)})
        connect(GetControlAs<QCheckBox>(id), &QCheckBox::clicked, this,
                [this] { EnableDependents(); });
    connect(colour, &QPushButton::clicked, this, [this] {
        // The choice goes to a local first, so cancelling the colour dialog keeps the current
        // colour. Even after OK the synapse gets it only through StoreTo.
        COLORREF chosen = RGB(0, 0, 0);
        if (Dialogs::ColourDialog(&chosen) != DialogResult::OK) return;
        m_colour = chosen;
        GetControlAs<CColourSwatch>(IDC_SWATCH)->SetColour(m_colour);
    });
}

// Copies the settings into dialog members, turning flags into the 0/1 values that check boxes and
// radio groups exchange. The repeat interval is not edited here; it is kept as the upper limit for
// the duration.
void CSynapticPropsDlg::LoadFrom(const CSynapse& s, double dRepeatInterval) {
    m_strDescription = QString::fromLatin1(s.m_strDescription.c_str());
    m_dDuration = s.m_dDuration;
    m_dE = s.m_dE;
    m_dAmplitude = s.m_dAmplitude;
    m_dFacRate = s.m_dFacilitationRate;
    m_dFacTau = s.m_dFacilitationTau;
    m_bVoltageDependent = s.m_bVoltageDependent ? 1 : 0;
    // The global is in nM and the field in mM: the default 3e6 is shown as 3. StoreTo applies the
    // inverse factor.
    m_dCaForMax = g_dCaOutReference * 0.000001;
    m_nWaveform = s.m_bSquareWaveform ? 0 : 1;
    m_dBlockA = s.m_dBlockA;
    m_dBlockC = s.m_dBlockC;
    m_dUnblockA = s.m_dUnblockA;
    m_dUnblockC = s.m_dUnblockC;
    m_dCaProportion = s.m_dCaProportion;
    m_dMeanContent = s.m_dMeanQuantalContent;
    m_nPool = s.m_nReleasablePool;
    m_nKind = s.m_bConductanceIncrease ? 0 : 1;
    m_bCaDependent = g_bCaDependentRelease ? 1 : 0;
    m_bQuantal = s.m_bQuantal ? 1 : 0;
    m_dRepeatInterval = dRepeatInterval;
    m_colour = s.m_colour;
    if (auto* swatch = GetControlAs<CColourSwatch>(IDC_SWATCH)) swatch->SetColour(m_colour);
}

// The reverse of LoadFrom, to be called after the dialog has closed with OK, when the members have
// passed the checks in DoDataExchange.
void CSynapticPropsDlg::StoreTo(CSynapse& s) const {
    // The description is held as Latin-1 bytes, one per character, so it is cut to 35 characters
    // before the conversion. Refresh decodes it the same way.
    s.m_strDescription = m_strDescription.left(35).toLatin1().toStdString();
    s.m_dDuration = m_dDuration;
    s.m_dE = m_dE;
    s.m_dAmplitude = m_dAmplitude;
    s.m_dFacilitationRate = m_dFacRate;
    s.m_dFacilitationTau = m_dFacTau;
    s.m_bVoltageDependent = m_bVoltageDependent ? TRUE : FALSE;
    s.m_bSquareWaveform = m_nWaveform == 0 ? TRUE : FALSE;
    s.m_dBlockA = m_dBlockA;
    s.m_dBlockC = m_dBlockC;
    s.m_dUnblockA = m_dUnblockA;
    s.m_dUnblockC = m_dUnblockC;
    s.m_dCaProportion = m_dCaProportion;
    s.m_dMeanQuantalContent = m_dMeanContent;
    s.m_nReleasablePool = m_nPool;
    s.m_bConductanceIncrease = m_nKind == 0 ? TRUE : FALSE;
    s.m_bQuantal = m_bQuantal ? TRUE : FALSE;
    s.m_colour = m_colour;
    g_dCaOutReference = m_dCaForMax * 1000000.0;
    g_bCaDependentRelease = m_bCaDependent ? TRUE : FALSE;
}

// Runs in both directions, filling the controls or reading them back. A check must directly follow
// the exchange of its own field, because a failure sends the focus back to the field last
// exchanged.
void CSynapticPropsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_DURATION, m_dDuration);
    // A release may not outlast the repeat interval, which is also a condition for loading the
    // record. With an interval of 20, a duration of 20 passes and 25 is refused.
    DDV_MinMaxDouble(pDX, m_dDuration, 0.01, m_dRepeatInterval);
    DDX_Text(pDX, IDC_E, m_dE);
    DDX_Text(pDX, IDC_AMPLITUDE, m_dAmplitude);
    DDV_MinMaxDouble(pDX, m_dAmplitude, 0.0, 1e300);
    DDX_Text(pDX, IDC_FAC_RATE, m_dFacRate);
    DDX_Text(pDX, IDC_FAC_TAU, m_dFacTau);
    DDV_MinMaxDouble(pDX, m_dFacTau, 0.0, 1e300);
    DDX_Check(pDX, IDC_VOLTAGE_DEP, m_bVoltageDependent);
    DDX_Text(pDX, IDC_CA_FOR_MAX, m_dCaForMax);
    DDV_Positive(pDX, m_dCaForMax);
    DDX_Radio(pDX, IDC_SQUARE, m_nWaveform);
    DDX_Text(pDX, IDC_BLOCK_A, m_dBlockA);
    DDX_Text(pDX, IDC_BLOCK_C, m_dBlockC);
    // BlockRates divides the potential by this constant and by the unblock one.
    DDV_NotZero(pDX, m_dBlockC);
    DDX_Text(pDX, IDC_UNBLOCK_A, m_dUnblockA);
    DDX_Text(pDX, IDC_UNBLOCK_C, m_dUnblockC);
    DDV_NotZero(pDX, m_dUnblockC);
    DDX_Text(pDX, IDC_CA_PROPORTION, m_dCaProportion);
    DDX_Text(pDX, IDC_MEAN_CONTENT, m_dMeanContent);
    // CSynapse::Compute divides a quantal release by the mean content, and PrepareRun derives the
    // release probability from it.
    DDV_Positive(pDX, m_dMeanContent);
    DDX_Text(pDX, IDC_POOL, m_nPool);
    // A pool of 0 is allowed: a quantal run then draws no quanta.
    DDV_MinMaxInt(pDX, m_nPool, 0, kMaxPool);
    DDX_Radio(pDX, IDC_INCREASE, m_nKind);
    DDX_Check(pDX, IDC_CA_DEPENDENT, m_bCaDependent);
    DDX_Check(pDX, IDC_QUANTAL, m_bQuantal);
}

bool CSynapticPropsDlg::OnInitDialog() {
    // The base call fills the controls, and has to come first because OnDecrease reads the check
    // boxes and the facilitation rate from them.
    CDialog::OnInitDialog();
    if (m_nKind == 1)
        OnDecrease();
    else
        OnIncrease();
    return true;
}

// Greys out the fields whose feature is off. The block and quantal fields need their box ticked
// and a conductance-increase synapse; the calcium level depends on its own box alone, as it
// applies to both kinds.
void CSynapticPropsDlg::EnableDependents() {
    auto checked = [this](int id) {
        auto* b = GetControlAs<QCheckBox>(id);
        return b && b->isChecked();
    };
    const bool decrease = GetControlAs<QRadioButton>(IDC_DECREASE)->isChecked();
    for (int id : {int(IDC_BLOCK_A), int(IDC_BLOCK_C), int(IDC_UNBLOCK_A), int(IDC_UNBLOCK_C)})
        GetControl(id)->setEnabled(checked(IDC_VOLTAGE_DEP) && !decrease);
    GetControl(IDC_CA_FOR_MAX)->setEnabled(checked(IDC_CA_DEPENDENT));
    for (int id : {int(IDC_MEAN_CONTENT), int(IDC_POOL)})
        GetControl(id)->setEnabled(checked(IDC_QUANTAL) && !decrease);
}

// Undoes what OnDecrease locks. EnableDependents then has the last word on the block and quantal
// fields, so one made writable here can still be greyed out because its box is not ticked.
void CSynapticPropsDlg::OnIncrease() {
    for (int id : {int(IDC_BLOCK_A), int(IDC_BLOCK_C), int(IDC_UNBLOCK_A), int(IDC_UNBLOCK_C),
                   int(IDC_POOL), int(IDC_MEAN_CONTENT), int(IDC_FAC_RATE), int(IDC_FAC_TAU)})
        GetControlAs<QLineEdit>(id)->setReadOnly(false);
    GetControl(IDC_QUANTAL)->setEnabled(true);
    GetControl(IDC_VOLTAGE_DEP)->setEnabled(true);
    EnableDependents();
}

// Locks the settings that a decrease synapse ignores but leaves their values and ticks in place,
// so switching back to increase brings them back and StoreTo still saves them. CSynapse::Compute
// takes a separate branch for this kind, which reads neither the facilitated or quantal size nor
// the unblocked fraction.
void CSynapticPropsDlg::OnDecrease(bool bNote) {
    const bool quantal = GetControlAs<QCheckBox>(IDC_QUANTAL)->isChecked();
    const bool voltage = GetControlAs<QCheckBox>(IDC_VOLTAGE_DEP)->isChecked();
    double rate = m_dFacRate;
    // Reads the text as it stands on screen, since m_dFacRate may still hold the value from before
    // the user's typing. A rate other than 1 means that facilitation was in use.
    ParseDoubleText(GetControlAs<QLineEdit>(IDC_FAC_RATE)->text(), &rate);
    if (bNote && (quantal || voltage || rate != 1.0))
        Dialogs::MessageBox(
            "NOTE: conductance decrease synapses cannot facilitate, be voltage dependent, or show "
            "quantal release in this simulation. These settings will be ignored.",
            MB_OK | MB_ICONEXCLAMATION);
    for (int id : {int(IDC_BLOCK_A), int(IDC_BLOCK_C), int(IDC_UNBLOCK_A), int(IDC_UNBLOCK_C),
                   int(IDC_POOL), int(IDC_MEAN_CONTENT), int(IDC_FAC_RATE), int(IDC_FAC_TAU)})
        GetControlAs<QLineEdit>(id)->setReadOnly(true);
    GetControl(IDC_QUANTAL)->setEnabled(false);
    GetControl(IDC_VOLTAGE_DEP)->setEnabled(false);
    EnableDependents();
}

// ---- the synapse pane ----

CNeuronSynapseView::CNeuronSynapseView() {
    // The controls must exist before the minimum size is set, because the extent is measured from
    // them.
    setObjectName("synapseView");
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    CreateForm();
    // A pane smaller than the form (Window > Tile) scrolls to its far columns.
    setMinimumSize(FormExtent(this));
}

CNeuronSynapseView::~CNeuronSynapseView() = default;

// Gives null when there is no data or it belongs to another model, so callers test the result
// before using it.
CNeuronData* CNeuronSynapseView::NeuronData() const {
    return dynamic_cast<CNeuronData*>(Data());
}

// The latency and interval fields occupy two blocks of five consecutive ids, one per synapse.
// StoreField repeats the ranges, so the two have to change together.
bool CNeuronSynapseView::IsEditControl(int nID) const {
    return (nID >= IDC_SYN_LATENCY && nID < IDC_SYN_LATENCY + 5) ||
           (nID >= IDC_SYN_INTERVAL && nID < IDC_SYN_INTERVAL + 5);
}

// Creates the controls that the other methods later look up by id, mostly without a null test, so
// an id dropped here would crash Refresh or ApplyViewConfiguration.
void CNeuronSynapseView::CreateForm() {
    auto* start = SetControlID(new QPushButton("&Start", this), IDC_START);
    start->setGeometry(10, 8, 80, 26);
    connect(start, &QPushButton::clicked, this, [this] { OnStart(); });
    auto* group = SetControlID(new QGroupBox("Synapse activity", this), IDC_SYN_GROUP);
    group->setGeometry(290, 4, 340, 5 * 70 + 20);
    const QColor shared =
        VoltarisApp() ? VoltarisApp()->m_formBrush.color() : QColor(230, 230, 230);
    // Each synapse takes a band 70 pixels high: the third, k = 2, starts at y = 162. The group's
    // height of 5 * 70 + 20 allows for five bands.
    for (int k = 0; k < kNeuronSynapseCount; ++k) {
        const int y = 22 + 70 * k;
        auto* letter = new QLabel(QString("Synapse %1:").arg(QChar('A' + k)), group);
        letter->setGeometry(8, y, 70, 18);
        auto* desc = SetControlID(new QLabel(group), IDC_SYN_DESCRIPTION + k);
        desc->setGeometry(80, y, 180, 18);
        auto* props = SetControlID(new QPushButton("Props", group), IDC_SYN_PROPS + k);
        props->setGeometry(270, y - 2, 60, 22);
        // k is captured by value, as the loop variable is gone by the time the button is clicked.
        connect(props, &QPushButton::clicked, this, [this, k] { OnProps(k); });
        auto* active = SetControlID(new QCheckBox("Active", group), IDC_SYN_ACTIVE + k);
        active->setGeometry(8, y + 24, 64, 18);
        connect(active, &QCheckBox::clicked, this, [this, k] { OnActive(k); });
        auto* latLabel = new QLabel("latency (ms)", group);
        latLabel->setGeometry(74, y + 24, 70, 18);
        QLineEdit* latency = AddEdit(IDC_SYN_LATENCY + k, QRect(146, y + 22, 50, 22), group);
        auto* repeat = SetControlID(new QCheckBox("repeat at ms:", group), IDC_SYN_REPEAT + k);
        repeat->setGeometry(202, y + 24, 86, 18);
        connect(repeat, &QCheckBox::clicked, this, [this, k] { OnRepeat(k); });
        QLineEdit* interval = AddEdit(IDC_SYN_INTERVAL + k, QRect(288, y + 22, 46, 22), group);
        for (QLineEdit* e : {latency, interval}) {
            QPalette p = e->palette();
            p.setColor(QPalette::Text, Qt::red);
            p.setColor(QPalette::Base, shared);
            e->setPalette(p);
        }
    }
}

void CNeuronSynapseView::OnInitialUpdate() {
    // Set here and not in the constructor, because the pane needs its parent frame for this.
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Synaptic input");
    CVoltarisBaseView::OnInitialUpdate();
}

void CNeuronSynapseView::OnActivateView(bool active) {
    if (active)
        if (CVoltarisApp* app = VoltarisApp()) app->m_nActivePane = 4;
}

// Shows or hides the two halves of the rows by the document's view flags. The Props button stays
// visible and is disabled instead, while the description beside it disappears.
void CNeuronSynapseView::ApplyViewConfiguration() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    const bool props = d->m_bShow[NEURON_SHOW_SYNAPSE_PROPERTIES];
    const bool activity = d->m_bShow[NEURON_SHOW_SYNAPSE_ACTIVITY];
    for (int k = 0; k < kNeuronSynapseCount; ++k) {
        FindControl(this, IDC_SYN_DESCRIPTION + k)->setVisible(props);
        FindControl(this, IDC_SYN_PROPS + k)->setEnabled(props);
        for (int id : {IDC_SYN_LATENCY, IDC_SYN_INTERVAL, IDC_SYN_ACTIVE, IDC_SYN_REPEAT})
            FindControl(this, id + k)->setVisible(activity);
    }
}

// The latency can be edited while the synapse is active, the interval only when it also repeats.
// Read-only fields, unlike hidden ones, keep their values in sight. It must be called again
// whenever either flag changes.
void CNeuronSynapseView::SetSynapseEditable(int k) {
    CNeuronData* d = NeuronData();
    if (!d) return;
    const CSynapse& s = d->m_synapses[k];
    qobject_cast<QLineEdit*>(FindControl(this, IDC_SYN_LATENCY + k))->setReadOnly(!s.m_bActive);
    qobject_cast<QLineEdit*>(FindControl(this, IDC_SYN_INTERVAL + k))
        ->setReadOnly(!(s.m_bActive && s.m_bRepeat));
}

void CNeuronSynapseView::Refresh() {
    CNeuronData* d = NeuronData();
    if (!d) return;
    // Marks the pane as exchanging until the function returns, so the flag is cleared on the early
    // ways out as well.
    ReentryGuard exchanging(m_bExchanging);
    for (int k = 0; k < kNeuronSynapseCount; ++k) {
        const CSynapse& s = d->m_synapses[k];
        qobject_cast<QLabel*>(FindControl(this, IDC_SYN_DESCRIPTION + k))
            ->setText(QString::fromLatin1(s.m_strDescription.c_str()).left(35));
        // False means from the data to the controls.
        CDataExchange dx(this, false);
        for (const DataField<CNeuronData>& f : {LatencyField(k), IntervalField(k)}) {
            CopyField(f, *d);
            ExchangeFieldCopy(&dx, f, *d);
        }
        // setChecked does not emit clicked, so OnActive and OnRepeat do not run and the document
        // is not marked as modified by a mere refresh.
        qobject_cast<QCheckBox*>(FindControl(this, IDC_SYN_ACTIVE + k))->setChecked(s.m_bActive);
        qobject_cast<QCheckBox*>(FindControl(this, IDC_SYN_REPEAT + k))->setChecked(s.m_bRepeat);
        SetSynapseEditable(k);
    }
}

void CNeuronSynapseView::OnUpdate(ViewBase* sender, long hint, void* pHint) {
    (void)sender, (void)pHint;
    // No synapse changes while a run uses them.
    if (!FollowRun(hint)) {
        // A hide/show hint changes visibility alone; a refresh also reloads the values. Other
        // hints, such as a synapse being switched on elsewhere, lead just to the repaint below.
        if (hint == HINT_REFRESH || hint == HINT_HIDESHOW) ApplyViewConfiguration();
        if (hint == HINT_REFRESH) Refresh();
    }
    update();
}

bool CNeuronSynapseView::StoreField(int nID) {
    CNeuronData* d = NeuronData();
    if (!d) return true;
    const bool latency = nID >= IDC_SYN_LATENCY && nID < IDC_SYN_LATENCY + 5;
    // An id in neither block gives a k outside the range, which the next test turns into success
    // with nothing stored.
    const int k = nID - (latency ? IDC_SYN_LATENCY : IDC_SYN_INTERVAL);
    if (k < 0 || k >= kNeuronSynapseCount) return true;
    if (latency) return StoreDataField(LatencyField(k), *d);
    // The interval may equal the duration but not be shorter: with a duration of 2, an entry of
    // 1.5 is refused. The dialog guards the same rule from the other side.
    const double duration = d->m_synapses[k].m_dDuration;
    return StoreDataField(IntervalField(k), *d, nullptr, [duration](CDataExchange* pDX, double v) {
        DDV_MinMaxDouble(pDX, v, duration, kMaxInterval);
    });
}

void CNeuronSynapseView::OnActive(int k) {
    CNeuronData* d = NeuronData();
    if (!d) return;
    d->m_synapses[k].m_bActive =
        qobject_cast<QCheckBox*>(FindControl(this, IDC_SYN_ACTIVE + k))->isChecked();
    SetSynapseEditable(k);
    if (Doc()) {
        Doc()->SetModifiedFlag();
        // Passing this as the sender leaves the pane out of the notification, so it has to repaint
        // itself below for the synapse's terminal to appear or vanish.
        Doc()->UpdateAllViews(this, HINT_NEURON_SYNAPSES);
    }
    update();
}

void CNeuronSynapseView::OnRepeat(int k) {
    CNeuronData* d = NeuronData();
    if (!d) return;
    d->m_synapses[k].m_bRepeat =
        qobject_cast<QCheckBox*>(FindControl(this, IDC_SYN_REPEAT + k))->isChecked();
    // The interval field opens or locks with the tick. No repaint is needed, since the picture
    // depends on the active flag alone.
    SetSynapseEditable(k);
    if (Doc()) Doc()->SetModifiedFlag();
}

void CNeuronSynapseView::OnProps(int k) {
    CNeuronData* d = NeuronData();
    if (!d) return;
    CSynapse& s = d->m_synapses[k];
    CSynapticPropsDlg dlg(this);
    dlg.LoadFrom(s, s.m_dRepeatInterval);
    // Until OK the dialog has worked on its own copies, so cancelling leaves both the synapse and
    // the shared calcium settings as they were.
    if (dlg.DoModal() != DialogResult::OK) return;
    dlg.StoreTo(s);
    if (Doc()) {
        Doc()->SetModifiedFlag();
        // With no sender given, this pane is notified too, which is how its description label
        // picks up the new text.
        Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    }
}

void CNeuronSynapseView::OnStart() {
    // The run belongs to the results view; without an application object or that view the button
    // does nothing.
    if (CVoltarisApp* app = VoltarisApp())
        if (CRunView* results = app->ResultsView(MODEL_NEURON)) results->ActivateAndRun();
}

void CNeuronSynapseView::OnDraw(CDC* pDC) {
    CNeuronData* d = NeuronData();
    QPainter* p = pDC->Painter();
    if (p && d) {
        const QColor shared =
            VoltarisApp() ? VoltarisApp()->m_formBrush.color() : QColor(230, 230, 230);
        // The group's area is painted on the pane itself, behind the child controls.
        p->fillRect(FindControl(this, IDC_SYN_GROUP)->geometry(), shared);
        // The cell, and the terminal of each active synapse combined with it
        // by exclusive-or.
        // Both at the device's pixels: a picture of ours would show magnified.
        const qreal ratio = NeuronPictures::DeviceRatio(*p, this);
        QImage area = NeuronPictures::Bitmap(120, ratio);
        for (int k = 0; k < kNeuronSynapseCount; ++k) {
            if (!d->m_synapses[k].m_bActive) continue;
            const QImage t = NeuronPictures::Bitmap(UINT(127 + k), ratio);
            // Terminal positions are in pane coordinates, while the cell picture is drawn at (10,
            // 40). Subtracting that corner gives a position within the picture, which is then
            // scaled to device pixels: at a ratio of 1.5, an offset of (20, 10) becomes (30, 15).
            const QPointF from = QPointF(NeuronPictures::TerminalPosition(k) - QPoint(10, 40));
            const QPoint at = (from * ratio).toPoint();
            for (int y = 0; y < t.height(); ++y) {
                const int ay = at.y() + y;
                // Rows and columns that fall outside the cell picture are skipped, so a terminal
                // may overhang its edge.
                if (ay < 0 || ay >= area.height()) continue;
                // Both pictures are read as 32 bits per pixel; a Bitmap in another format would
                // make these casts wrong.
                auto* dst = reinterpret_cast<uint32_t*>(area.scanLine(ay));
                const auto* src = reinterpret_cast<const uint32_t*>(t.constScanLine(y));
                for (int x = 0; x < t.width(); ++x) {
                    const int ax = at.x() + x;
                    // The exclusive-or covers the colour bits alone: black in the terminal leaves
                    // the cell as it is and white inverts it. Alpha is set to opaque because two
                    // opaque pixels would cancel to 0 and turn transparent.
                    if (ax >= 0 && ax < area.width())
                        dst[ax] = 0xFF000000u | ((dst[ax] ^ src[x]) & 0xFFFFFFu);
                }
            }
        }
        p->drawImage(10, 40, area);
    }
    CVoltarisBaseView::OnDraw(pDC);
}

// Registers a factory that builds the dialog from a default synapse, with no document needed. The
// temporary data may die with the factory call because LoadFrom copies the values it needs.
void RegisterSynapseViewForms() {
    FormTemplates::Register("CSynapticPropsDlg", [] {
        auto dlg = std::make_unique<CSynapticPropsDlg>();
        CNeuronData d;
        dlg->LoadFrom(d.m_synapses[0], d.m_synapses[0].m_dRepeatInterval);
        return FormInstance::Of(std::move(dlg));
    });
}
