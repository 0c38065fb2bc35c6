/*
 * Builds four modal forms: tonic input per spiking type for a range of neurons, the drug table,
 * the count of neurons to add, and the ten show/hide checks. Each constructor creates controls
 * under fixed IDs, and DoDataExchange moves values between those controls and public members that
 * a caller can fill before DoModal and read after OK. The tonic form shows one type at a time, so
 * it writes each accepted edit to per-type arrays and reloads its fields from them when the list
 * row changes. A registration function maps each class name to a factory.
 */
#include "models/network/NetworkDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "models/network/NetworkDialogParts.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FormTemplates.h"

using namespace network_dialogs;

// ---- Tonic Input ----

CTonicInputDlg::CTonicInputDlg(const CNetworkData* pData, QWidget* parent)
    : CDialog(0, parent), m_pData(pData) {
    setWindowTitle("Tonic Input");
    auto* top = new QGridLayout(this);
    m_pList = SetControlID(new QListWidget(this), IDC_LIST);
    m_pList->setMinimumWidth(260);
    top->addWidget(new QLabel("Spiking synapse type", this), 0, 0);
    top->addWidget(m_pList, 1, 0, 6, 1);
    auto* g = new QGridLayout;
    RedText(Row(g, 0, 0, "Frequency (Hz)", IDC_FREQUENCY, this));
    g->addWidget(new QLabel("(Non-zero to activate)", this), 1, 0, 1, 2);
    g->addWidget(SetControlID(new QRadioButton("Regular", this), IDC_REGULAR), 2, 0, 1, 2);
    g->addWidget(SetControlID(new QRadioButton("Random (exponential)", this), IDC_RANDOM), 3, 0, 1,
                 2);
    RedText(Row(g, 4, 0, "Constant current stimulus (nA)", IDC_CURRENT, this));
    RedText(Row(g, 5, 0, "Noise (+/- mV)", IDC_NOISE, this));
    g->addWidget(new QLabel("Apply to neuron", this), 6, 0);
    auto* range = new QHBoxLayout;
    range->addWidget(Edit(this, IDC_FROM, 50));
    range->addWidget(new QLabel("to", this));
    range->addWidget(Edit(this, IDC_TO, 50));
    // The number shown here is only initial text; OnInitDialog replaces it with m_nMax.
    range->addWidget(SetControlID(new QLabel("(Max ID = 10000)", this), IDC_MAX));
    g->addLayout(range, 6, 1);
    top->addLayout(g, 1, 1, 6, 1);
    top->addWidget(CreateOkCancel(), 7, 0, 1, 2);
    // Clearing the list can report row -1, which is no type. Nothing is stored here: the frequency
    // edit has already fired editingFinished when it lost focus to the list, while m_nSelected
    // still named the old type.
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row == m_nSelected) return;
        m_nSelected = row;
        ShowSelected();
    });
    connect(GetControlAs<QLineEdit>(IDC_FREQUENCY), &QLineEdit::editingFinished, this,
            [this] { StoreSelected(); });
    // Uses clicked, not toggled, because setChecked in ShowSelected also emits toggled and would
    // store values back while a type is merely being displayed.
    for (int id : {IDC_REGULAR, IDC_RANDOM})
        connect(GetControlAs<QRadioButton>(id), &QRadioButton::clicked, this,
                [this] { StoreSelected(); });
}

// Builds the list line for type t, where 0 gives "a: ". A non-zero frequency marks the type as
// active, so type 2 reads "c: *** description ***". Without a network the description stays empty.
QString CTonicInputDlg::LineText(int t) const {
    const QString desc = m_pData ? Latin(m_pData->m_SpikingTypes[t].m_strDescription) : QString();
    const QString letter = QString(QChar('a' + t)) + ": ";
    return m_dFrequency[t] != 0.0 ? letter + "*** " + desc + " ***" : letter + desc;
}

bool CTonicInputDlg::OnInitDialog() {
    m_pList->clear();
    for (int t = 0; t < kNetworkTypeCount; ++t)
        m_pList->addItem(LineText(t));
    // Set before setCurrentRow so that the row handler sees an unchanged selection and returns at
    // once.
    m_nSelected = 0;
    m_pList->setCurrentRow(0);
    if (auto* l = GetControlAs<QLabel>(IDC_MAX)) l->setText(QString("(Max ID = %1)").arg(m_nMax));
    CDialog::OnInitDialog();
    // DoDataExchange leaves the frequency and the radio buttons alone when loading, and the row
    // handler skipped row 0, so the first type has to be shown explicitly.
    ShowSelected();
    return true;
}

void CTonicInputDlg::ShowSelected() {
    CDataExchange dx(this, false);
    DDX_Text(&dx, IDC_FREQUENCY, m_dFrequency[m_nSelected]);
    GetControlAs<QRadioButton>(IDC_REGULAR)->setChecked(m_nRandom[m_nSelected] == 0);
    GetControlAs<QRadioButton>(IDC_RANDOM)->setChecked(m_nRandom[m_nSelected] != 0);
}

// Takes the fields of the selected type into the arrays. The frequency is read into a local first,
// so a value that cannot be read or lies outside 0 to 1000 leaves both the frequency and the
// regular/random choice as they were. On success the list line is rebuilt, because its stars
// depend on the frequency.
void CTonicInputDlg::StoreSelected() {
    CDataExchange dx(this, true);
    double f = m_dFrequency[m_nSelected];
    DDX_Text(&dx, IDC_FREQUENCY, f);
    DDV_MinMaxDouble(&dx, f, 0, 1000);
    if (dx.Failed()) return;
    m_dFrequency[m_nSelected] = f;
    m_nRandom[m_nSelected] = GetControlAs<QRadioButton>(IDC_RANDOM)->isChecked() ? 1 : 0;
    if (QListWidgetItem* item = m_pList->item(m_nSelected)) item->setText(LineText(m_nSelected));
}

void CTonicInputDlg::DoDataExchange(CDataExchange* pDX) {
    if (pDX->m_bSaveAndValidate) {
        // StoreSelected validates on an exchange of its own, so its failure does not reach pDX.
        // The same field is therefore read and checked again below with pDX, into a local, to make
        // a bad frequency fail the dialog's own validation. Edits to the other types passed the
        // check when they were stored.
        StoreSelected();
        double f = m_dFrequency[m_nSelected];
        DDX_Text(pDX, IDC_FREQUENCY, f);
        DDV_MinMaxDouble(pDX, f, 0, 1000);
    }
    DDX_Text(pDX, IDC_CURRENT, m_dCurrent);
    DDX_Text(pDX, IDC_NOISE, m_dNoise);
    DDX_Text(pDX, IDC_FROM, m_nFrom);
    DDV_MinMaxInt(pDX, m_nFrom, 1, std::max(1, m_nTo));
    DDX_Text(pDX, IDC_TO, m_nTo);
    // The upper limit is raised to m_nFrom if m_nMax is lower, which keeps the limits in order.
    DDV_MinMaxInt(pDX, m_nTo, m_nFrom, std::max(m_nFrom, m_nMax));
}

// ---- small dialogs ----

CNetworkDrugsDlg::CNetworkDrugsDlg(QWidget* parent) : CDialog(0, parent) {
    setWindowTitle("Define Drugs");
    auto* top = new QVBoxLayout(this);
    auto* system = new QGroupBox("System defined", this);
    auto* sv = new QVBoxLayout(system);
    sv->addWidget(new QLabel("TTX : blocks all spikes", system));
    sv->addWidget(new QLabel("Cd++ : blocks all calcium currents ", system));
    top->addWidget(system);
    auto* user = new QGroupBox("User defined", this);
    auto* g = new QGridLayout(user);
    g->addWidget(new QLabel("name", user), 0, 0);
    g->addWidget(new QLabel("types blocked", user), 0, 1, 1, 3);
    g->addWidget(new QLabel("spiking", user), 1, 1);
    g->addWidget(new QLabel("non-spiking", user), 1, 2);
    g->addWidget(new QLabel("electrical", user), 1, 3);
    // IDs run row by row, four to a drug: the first drug has IDC_FIRST to IDC_FIRST + 3, and the
    // next would start at IDC_FIRST + 4. DoDataExchange uses the same formula. Grid rows 0 and 1
    // hold the headings, hence 2 + d.
    for (int d = 0; d < kNetworkDrugCount; ++d)
        for (int k = 0; k < 4; ++k) {
            QLineEdit* e = Edit(user, IDC_FIRST + 4 * d + k, k == 0 ? 90 : 150);
            RedText(e);
            g->addWidget(e, 2 + d, k);
        }
    top->addWidget(user);
    top->addWidget(CreateOkCancel());
}

void CNetworkDrugsDlg::DoDataExchange(CDataExchange* pDX) {
    for (int d = 0; d < kNetworkDrugCount; ++d)
        for (int k = 0; k < 4; ++k) {
            DDX_Text(pDX, IDC_FIRST + 4 * d + k, m_str[d][k]);
            // Column 0 is the name and has no length limit; the three columns of blocked types are
            // held to 26 characters.
            if (k > 0) DDV_MaxChars(pDX, m_str[d][k], 26);
        }
}

CAddMultipleNeuronsDlg::CAddMultipleNeuronsDlg(QWidget* parent) : CDialog(0, parent) {
    setWindowTitle("Add multiple neurons");
    auto* g = new QGridLayout(this);
    Row(g, 0, 0, "Number of neurons to add: ", IDC_COUNT, this);
    g->addWidget(CreateOkCancel(), 1, 0, 1, 2);
}

void CAddMultipleNeuronsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_COUNT, m_nCount);
    // Zero is refused, so an accepted dialog asks for at least one neuron.
    DDV_MinMaxInt(pDX, m_nCount, 1, 1000);
}

CHideShowNetworkDlg::CHideShowNetworkDlg(QWidget* parent) : CDialog(0, parent) {
    setWindowTitle("Hide/Show Parameters and Traces");
    auto* top = new QVBoxLayout(this);
    // A label's index is also its check's ID offset and its place in m_bCheck, and
    // RunHideShowNetworkDialog lists the network's flags in the same order. Reordering one means
    // reordering all of them.
    const char* labels[10] = {"Allow show/edit connexions",     "Allow show/edit neuron properties",
                              "Allow show/edit synaptic types", "Allow show/edit drug properties",
                              "Allow add/del neurons",          "Allow zap/unzap neurons",
                              "Allow edit trace display",       "Allow switch trace display mode",
                              "Allow edit annotations",         "Allow edit datum lines"};
    // The ranges exclude their end, so {6, 8} takes labels 6 and 7. Together they must cover 0 to
    // 9, as DoDataExchange addresses all ten boxes. The doubled ampersand displays as a single
    // one, since a group box title treats one as a shortcut mark.
    const std::pair<const char*, std::pair<int, int>> groups[] = {
        {"Circuit", {0, 6}}, {"Display", {6, 8}}, {"Annotations && lines", {8, 10}}};
    for (const auto& [title, range] : groups) {
        auto* box = new QGroupBox(title, this);
        auto* v = new QVBoxLayout(box);
        for (int i = range.first; i < range.second; ++i)
            v->addWidget(SetControlID(new QCheckBox(labels[i], box), IDC_FIRST + i));
        top->addWidget(box);
    }
    top->addWidget(CreateOkCancel());
}

void CHideShowNetworkDlg::DoDataExchange(CDataExchange* pDX) {
    for (int i = 0; i < 10; ++i)
        DDX_Check(pDX, IDC_FIRST + i, m_bCheck[i]);
}

// ---- for the checks that walk every dialog ----

void RegisterNetworkDataDialogsForms() {
    FormTemplates::Register("CTonicInputDlg", [] {
        // The dialog keeps a raw pointer that LineText reads, so the network must outlive it; the
        // shared pointer is passed along with the dialog for that reason.
        auto net = TemplateNetwork();
        return FormInstance::Of(std::make_unique<CTonicInputDlg>(net.get()), net);
    });
    FormTemplates::Register("CNetworkDrugsDlg",
                            [] { return FormInstance::Of(std::make_unique<CNetworkDrugsDlg>()); });
    FormTemplates::Register("CAddMultipleNeuronsDlg", [] {
        return FormInstance::Of(std::make_unique<CAddMultipleNeuronsDlg>());
    });
    FormTemplates::Register("CHideShowNetworkDlg", [] {
        return FormInstance::Of(std::make_unique<CHideShowNetworkDlg>());
    });
}
