/*
 * Builds the forms of the five modal dialogs in code and moves values between their widgets, the
 * dialogs' own members and a CNeuronData. Where a dialog edits the model, LoadFrom fills the
 * members, DoDataExchange carries them to the widgets and back, and StoreTo writes them to the
 * model, so nothing typed reaches the model before StoreTo runs. The numeric id given to a widget
 * when it is built links it to its exchange call, so both places must use the same one. The
 * quantal dialog edits no model: its text and count are set directly by whoever opens it.
 */
#include "models/neuron/NeuronDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/FieldSpec.h"
#include "framework/SmallControls.h"
#include "models/neuron/NeuronPictures.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FormTemplates.h"

namespace {
// The parent owns the edit under Qt's rules, so callers need not delete it; the id is what the
// exchange calls name it by.
QLineEdit* Edit(QWidget* parent, int id, int width = 70) {
    auto* e = SetControlID(new QLineEdit(parent), id);
    e->setMinimumWidth(width);
    return e;
}

// A row of the grid: label, edit, unit.
void Row(QGridLayout* g, int row, const char* label, QLineEdit* edit, const char* unit = nullptr) {
    // The labels take their parent from the grid, so the grid must already be installed on a
    // widget when a row is added.
    g->addWidget(new QLabel(QString::fromUtf8(label), g->parentWidget()), row, 0);
    g->addWidget(edit, row, 1);
    if (unit) g->addWidget(new QLabel(QString::fromUtf8(unit), g->parentWidget()), row, 2);
}

// True for an empty string as well, as the loop then finds no other character.
bool AllBlank(const QString& s) {
    for (QChar c : s)
        if (!c.isSpace()) return false;
    return true;
}
} // namespace

// ---- Define Drugs ----

CNeuronDrugsDlg::CNeuronDrugsDlg(QWidget* pParent) : CDialog(126, pParent) {
    setWindowTitle("Define Drugs");
    auto* top = new QVBoxLayout(this);
    auto* system = new QGroupBox("System defined", this);
    (new QVBoxLayout(system))
        ->addWidget(new QLabel("Cd++: blocks voltage-dependent Ca currents", system));
    top->addWidget(system);
    auto* user = new QGroupBox("User defined", this);
    auto* g = new QGridLayout(user);
    g->addWidget(new QLabel("Name", user), 0, 1);
    g->addWidget(new QLabel("Active channel/Synaptic type blocked", user), 0, 2);
    // Grid row 0 holds the headings, so drug k sits in row k + 1, which is also the number shown
    // beside it.
    for (int k = 0; k < kNeuronDrugCount; ++k) {
        g->addWidget(new QLabel(QString::number(k + 1), user), k + 1, 0);
        g->addWidget(Edit(user, kNameIds[k], 90), k + 1, 1);
        g->addWidget(Edit(user, kBlockIds[k], 90), k + 1, 2);
    }
    top->addWidget(user);
    top->addWidget(CreateOkCancel());
}

// The direction lies in pDX: the same calls fill the edits from the members and read them back.
// The strings are taken as typed; StoreTo tidies them.
void CNeuronDrugsDlg::DoDataExchange(CDataExchange* pDX) {
    for (int k = 0; k < kNeuronDrugCount; ++k) {
        DDX_Text(pDX, kNameIds[k], m_strName[k]);
        DDX_Text(pDX, kBlockIds[k], m_strBlocks[k]);
    }
}

// Latin-1 maps each stored byte to one character, so an unedited, non-blank name goes back through
// StoreTo as the same bytes.
void CNeuronDrugsDlg::LoadFrom(const CNeuronData& d) {
    for (int k = 0; k < kNeuronDrugCount; ++k) {
        m_strName[k] = QString::fromLatin1(d.m_strDrugName[k].c_str());
        m_strBlocks[k] = QString::fromLatin1(d.m_strDrugBlocks[k].c_str());
    }
}

void CNeuronDrugsDlg::StoreTo(CNeuronData& d) const {
    for (int k = 0; k < kNeuronDrugCount; ++k) {
        // Synapses go by the capitals A to E, so a typed "a" has to be stored as "A"; channel
        // digits such as "1" are unchanged. The list is kept even when the drug's name is blank.
        d.m_strDrugBlocks[k] = m_strBlocks[k].toUpper().toLatin1().toStdString();
        // A name of nothing but spaces counts as none; one with other characters keeps its
        // surrounding spaces.
        const QString name = AllBlank(m_strName[k]) ? QString() : m_strName[k];
        d.m_strDrugName[k] = name.toLatin1().toStdString();
        // Clears the flag but never sets it: naming a drug here does not apply it.
        if (name.isEmpty()) d.m_bDrugApplied[k] = FALSE;
    }
}

// ---- Passive Neuron Properties ----

CPassiveNeuronProps::CPassiveNeuronProps(QWidget* pParent) : CDialog(139, pParent) {
    setWindowTitle("Passive Neuron Properties");
    auto* g = new QGridLayout(this);
    Row(g, 0, "Leakage conductance", Edit(this, IDC_LEAK_G), "mS/cm2");
    Row(g, 1, "Leakage equilibrium potential", Edit(this, IDC_LEAK_E), "mV");
    Row(g, 2, "Membrane capacitance", Edit(this, IDC_CM), "\u00b5F/cm2");
    Row(g, 3, "Initial resting potential", Edit(this, IDC_REST_V), "mV");
    Row(g, 4, "Noise", Edit(this, IDC_NOISE), "mV");
    g->addWidget(CreateOkCancel(), 5, 0, 1, 3);
}

// The limits of 0.0001 keep leak conductance and capacitance above zero, which the engine needs
// because it divides by the total conductance and by m_dCm.
void CPassiveNeuronProps::DoDataExchange(CDataExchange* pDX) {
    ExchangeField(pDX, {IDC_REST_V, -200.0, 200.0}, m_dRestV);
    ExchangeField(pDX, {IDC_LEAK_G, 0.0001, 1000.0}, m_dLeakG);
    ExchangeField(pDX, {IDC_CM, 0.0001, 1000.0}, m_dCm);
    ExchangeField(pDX, {IDC_NOISE, 0.0, 1000.0}, m_dNoise);
    ExchangeField(pDX, {IDC_LEAK_E, -200.0, 200.0}, m_dLeakE);
}

void CPassiveNeuronProps::LoadFrom(const CNeuronData& d) {
    m_dLeakG = d.m_dLeakG;
    m_dLeakE = d.m_dLeakE;
    m_dCm = d.m_dCm;
    m_dRestV = d.m_dRestV;
    m_dNoise = d.m_dNoise;
}

// The engine reads leak, capacitance and noise from the model at every step, but m_dRestV only
// when a run is initialised, so a new resting potential waits for the next run.
void CPassiveNeuronProps::StoreTo(CNeuronData& d) const {
    d.m_dLeakG = m_dLeakG;
    d.m_dLeakE = m_dLeakE;
    d.m_dCm = m_dCm;
    d.m_dRestV = m_dRestV;
    d.m_dNoise = m_dNoise;
}

// ---- Calcium properties ----

CCalciumProps::CCalciumProps(QWidget* pParent) : CDialog(142, pParent) {
    setWindowTitle("Calcium properties");
    auto* g = new QGridLayout(this);
    // The units stand in the labels here, so the grid is two columns wide and the wider items
    // below span 2.
    Row(g, 0, "Ca inflow factor B", Edit(this, IDC_INFLOW));
    Row(g, 1, "Ca depletion time constant (tau: ms)", Edit(this, IDC_TAU));
    Row(g, 2, "Initial intracellular ([Ca]: nM)", Edit(this, IDC_INITIAL));
    Row(g, 3, "Minimum intracellular ([Ca]: nM)", Edit(this, IDC_MINIMUM));
    g->addWidget(SetControlID(new NeuronPictures::Picture(144, this), IDC_PICTURE), 4, 0, 1, 2);
    g->addWidget(CreateOkCancel(), 5, 0, 1, 2);
}

// The limits apply to the displayed inflow: 0.0001 to 1000 in the field is 1e-7 to 1 in the model.
// The time constant must stay above zero because the calcium equation divides by it.
void CCalciumProps::DoDataExchange(CDataExchange* pDX) {
    ExchangeField(pDX, {IDC_INFLOW, 0.0001, 1000.0}, m_dInflow);
    ExchangeField(pDX, {IDC_TAU, 0.0001, 10000.0}, m_dTau);
    ExchangeField(pDX, {IDC_INITIAL, 0.00001, 5000.0}, m_dInitial);
    ExchangeField(pDX, {IDC_MINIMUM, 0.0001, 10000.0}, m_dMinimum);
    // Each field is exchanged a second time with 4 decimals; coming last, these calls have the
    // final say on the text.
    DDX_TextDecimals(pDX, IDC_INFLOW, m_dInflow, 4);
    DDX_TextDecimals(pDX, IDC_TAU, m_dTau, 4);
    DDX_TextDecimals(pDX, IDC_INITIAL, m_dInitial, 4);
    DDX_TextDecimals(pDX, IDC_MINIMUM, m_dMinimum, 4);
}

void CCalciumProps::LoadFrom(const CNeuronData& d) {
    // The default of 0.002 appears as 2. StoreTo divides by the same 1000, so the two factors must
    // change together.
    m_dInflow = d.m_dCaInflow * 1000.0;
    m_dTau = d.m_dCaTau;
    m_dInitial = d.m_dCaInInitial;
    m_dMinimum = d.m_dCaInMin;
}

void CCalciumProps::StoreTo(CNeuronData& d) const {
    d.m_dCaInflow = m_dInflow / 1000.0;
    d.m_dCaTau = m_dTau;
    // Read by the engine when a run is initialised, whereas inflow, time constant and minimum are
    // read at each step.
    d.m_dCaInInitial = m_dInitial;
    d.m_dCaInMin = m_dMinimum;
}

// ---- Calculation/Display Speed Options ----

CNeuronSpeedDlg::CNeuronSpeedDlg(QWidget* pParent) : CDialog(235, pParent) {
    setWindowTitle("Calculation/Display Speed Options");
    auto* top = new QVBoxLayout(this);
    auto* integration = new QGroupBox("Integration/Calculation", this);
    auto* gi = new QGridLayout(integration);
    // Both buttons have the group box as parent, which in Qt makes them exclude each other.
    gi->addWidget(
        SetControlID(new QRadioButton("Exponential adaptive step size", integration), IDC_ADAPTIVE),
        0, 0, 1, 3);
    gi->addWidget(
        SetControlID(new QRadioButton("Exponential fixed step size", integration), IDC_FIXED), 1, 0,
        1, 3);
    gi->addWidget(SetControlID(new QCheckBox("Use lookup table", integration), IDC_LOOKUP), 2, 0, 1,
                  3);
    // The fixed method takes this as its step; the adaptive one starts from it and stops halving
    // once its step is no longer above it.
    Row(gi, 3, "(min) Time step", Edit(integration, IDC_TIME_STEP), "ms");
    top->addWidget(integration);
    auto* adaptive = new QGroupBox("Adaptive step parameters", this);
    auto* ga = new QGridLayout(adaptive);
    // Used by the adaptive method alone: a change above a "Max" value has the step retried at half
    // size, and only changes within the "Min" values let the next step double.
    Row(ga, 0, "Max time step", Edit(adaptive, IDC_MAX_STEP), "ms");
    Row(ga, 1, "Max delta mV", Edit(adaptive, IDC_MAX_DELTA_MV));
    Row(ga, 2, "Min delta mV", Edit(adaptive, IDC_MIN_DELTA_MV));
    Row(ga, 3, "Max delta activ", Edit(adaptive, IDC_MAX_DELTA_ACTIV));
    Row(ga, 4, "Min delta activ", Edit(adaptive, IDC_MIN_DELTA_ACTIV));
    top->addWidget(adaptive);
    // Made without a parent because addLayout hands it to the dialog's layout, so its label and
    // edit are given the dialog as parent directly.
    auto* slow = new QGridLayout;
    slow->addWidget(new QLabel("Slow-down factor", this), 0, 0);
    slow->addWidget(Edit(this, IDC_SLOW_DOWN), 0, 1);
    top->addLayout(slow);
    top->addWidget(CreateOkCancel());
}

void CNeuronSpeedDlg::DoDataExchange(CDataExchange* pDX) {
    ExchangeField(pDX, {IDC_MAX_DELTA_ACTIV, 0.00001, 0.05}, m_dMaxDeltaActiv);
    ExchangeField(pDX, {IDC_TIME_STEP, 0.0001, 50.0}, m_dTimeStep);
    ExchangeField(pDX, {IDC_MIN_DELTA_ACTIV, 0.00000001, 0.01}, m_dMinDeltaActiv);
    ExchangeField(pDX, {IDC_MAX_STEP, 0.001, 100.0}, m_dMaxTimeStep);
    DDX_Check(pDX, IDC_LOOKUP, m_bUseLookupTable);
    ExchangeField(pDX, {IDC_MAX_DELTA_MV, 0.0001, 100.0}, m_dMaxDeltaMV);
    ExchangeField(pDX, {IDC_MIN_DELTA_MV, 0.00001, 100.0}, m_dMinDeltaMV);
    // The index counts from the adaptive button, 0, to the fixed one, 1, and serves directly as
    // the NeuronMethod value, so the buttons must keep the enum's order.
    DDX_Radio(pDX, IDC_ADAPTIVE, m_nMethod);
    DDX_Text(pDX, IDC_SLOW_DOWN, m_nSlowDown);
    // Tests the member, so it has to follow the exchange that fills it.
    DDV_MinMaxInt(pDX, m_nSlowDown, 0, 10000000);
}

// m_dTimeStep and m_nSlowDown come from the base class CScopeData; the other settings are the
// neuron model's own.
void CNeuronSpeedDlg::LoadFrom(const CNeuronData& d) {
    m_dMaxDeltaActiv = d.m_dMaxDeltaActiv;
    m_dTimeStep = d.m_dTimeStep;
    m_dMinDeltaActiv = d.m_dMinDeltaActiv;
    m_dMaxTimeStep = d.m_dMaxTimeStep;
    m_bUseLookupTable = d.m_bUseLookupTable ? 1 : 0;
    m_dMaxDeltaMV = d.m_dMaxDeltaMV;
    m_dMinDeltaMV = d.m_dMinDeltaMV;
    m_nMethod = d.m_nMethod == NEURON_ADAPTIVE || d.m_nMethod == NEURON_FIXED ? d.m_nMethod : -1;
    m_nSlowDown = d.m_nSlowDown;
}

void CNeuronSpeedDlg::StoreTo(CNeuronData& d) const {
    d.m_dMaxDeltaActiv = m_dMaxDeltaActiv;
    d.m_dTimeStep = m_dTimeStep;
    d.m_dMinDeltaActiv = m_dMinDeltaActiv;
    d.m_dMaxTimeStep = m_dMaxTimeStep;
    d.m_bUseLookupTable = m_bUseLookupTable ? TRUE : FALSE;
    d.m_dMaxDeltaMV = m_dMaxDeltaMV;
    d.m_dMinDeltaMV = m_dMinDeltaMV;
    if (m_nMethod == NEURON_ADAPTIVE || m_nMethod == NEURON_FIXED) d.m_nMethod = m_nMethod;
    d.m_nSlowDown = m_nSlowDown;
}

// ---- Quantal content ----

CQuantalContentDlg::CQuantalContentDlg(QWidget* pParent) : CDialog(236, pParent) {
    setWindowTitle("Quantal content");
    auto* g = new QGridLayout(this);
    // Kept in a member because OnInitDialog fills it after the form is built.
    m_pList = SetControlID(new QPlainTextEdit(this), IDC_LIST);
    m_pList->setReadOnly(true);
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pList->setMinimumSize(160, 160);
    g->addWidget(m_pList, 0, 0, 1, 3);
    g->addWidget(new QLabel("Pre-syn stim", this), 1, 0);
    g->addWidget(new QLabel("n =", this), 1, 1);
    auto* count = Edit(this, IDC_COUNT, 50);
    count->setReadOnly(true);
    g->addWidget(count, 1, 2);
    auto* box = CreateOkCancel();
    g->addWidget(box, 2, 0, 1, 3);
}

// The list takes no part in DoDataExchange, so its text is set here, once. m_strList must be
// filled before the dialog opens; later changes to it do not show.
bool CQuantalContentDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pList->setPlainText(m_strList);
    return true;
}

void CQuantalContentDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_COUNT, m_nCount);
}

// The index is the number of quanta: a histogram of {3, 5} gives the rows "0, 3" and "1, 5" below
// the heading, tab-separated. An empty histogram leaves the heading alone.
QString CQuantalContentDlg::ListText(const CSynapse& s) {
    QString text = "Content\tCount\r\n";
    for (size_t n = 0; n < s.m_releaseHistogram.size(); ++n)
        text += QString::asprintf("%d\t%ld\r\n", int(n), long(s.m_releaseHistogram[n]));
    return text;
}

// Each entry pairs a class name with a function that builds a dialog without a parent or model
// values, so it shows the member defaults. A new dialog needs its own entry here and a constructor
// callable without arguments.
void RegisterNeuronDialogsForms() {
    FormTemplates::Register("CNeuronDrugsDlg",
                            [] { return FormInstance::Of(std::make_unique<CNeuronDrugsDlg>()); });
    FormTemplates::Register("CPassiveNeuronProps", [] {
        return FormInstance::Of(std::make_unique<CPassiveNeuronProps>());
    });
    FormTemplates::Register("CCalciumProps",
                            [] { return FormInstance::Of(std::make_unique<CCalciumProps>()); });
    FormTemplates::Register("CNeuronSpeedDlg",
                            [] { return FormInstance::Of(std::make_unique<CNeuronSpeedDlg>()); });
    FormTemplates::Register("CQuantalContentDlg", [] {
        return FormInstance::Of(std::make_unique<CQuantalContentDlg>());
    });
}
