#include "models/network/NetworkDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/RunState.h"
#include "framework/SmallControls.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"
#include "scope/ScopeData.h"

namespace {

QColor Q(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

NetworkColourChooser& Chooser() {
    static NetworkColourChooser chooser = [](COLORREF initial) -> std::optional<COLORREF> {
        const QColor c = QColorDialog::getColor(Q(initial));
        if (!c.isValid()) return std::nullopt;
        return RGB(c.red(), c.green(), c.blue());
    };
    return chooser;
}

// A button filled with a colour, with a focus rectangle 2 pixels inside.
class Swatch : public QPushButton {
public:
    Swatch(const COLORREF* pColour, QWidget* parent) : QPushButton(parent), m_pColour(pColour) {
        setFixedSize(22, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Q(*m_pColour));
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        if (hasFocus()) {
            QStyleOptionFocusRect o;
            o.initFrom(this);
            o.rect = rect().adjusted(2, 2, -2, -2);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        }
    }

private:
    const COLORREF* m_pColour;
};

QLineEdit* Edit(QWidget* parent, int id, int width = 70) {
    auto* e = SetControlID(new QLineEdit(parent), id);
    e->setMinimumWidth(width);
    return e;
}

// A row "label  [edit]" in a grid.
QLineEdit* Row(QGridLayout* g, int row, int col, const QString& label, int id, QWidget* parent) {
    g->addWidget(new QLabel(label, parent), row, col);
    QLineEdit* e = Edit(parent, id);
    g->addWidget(e, row, col + 1);
    return e;
}

void RedText(QLineEdit* e) {
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, Qt::red);
    e->setPalette(pal);
}

QString Latin(const std::string& s) {
    return FromAnsi(s);
}
std::string Ansi(const QString& s) {
    return ToAnsi(s);
}

} // namespace

NetworkColourChooser SetNetworkColourChooser(NetworkColourChooser chooser) {
    NetworkColourChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

std::optional<COLORREF> ChooseNetworkColour(COLORREF initial) {
    return Chooser() ? Chooser()(initial) : std::nullopt;
}

// ---- colour panel ----

CColourPanel::CColourPanel(COLORREF* pPalette, COLORREF* pColour, QWidget* parent)
    : QWidget(parent), m_pPalette(pPalette), m_pColour(pColour) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kNetworkPaletteSize; ++i) {
        auto* s = SetControlID(new Swatch(&m_pPalette[i], this), IDC_PALETTE + i);
        connect(s, &QPushButton::clicked, this, [this, i] {
            *m_pColour = m_pPalette[i];
            Repaint();
            if (onChanged) onChanged();
        });
        g->addWidget(s, i / 7, i % 7);
    }
    g->addWidget(SetControlID(new Swatch(m_pColour, this), IDC_SWATCH), 0, 8, 2, 1);
    auto* custom = SetControlID(new QPushButton("Custom", this), IDC_CUSTOM);
    auto* deflt = SetControlID(new QPushButton("Default", this), IDC_DEFAULT);
    g->addWidget(custom, 0, 9);
    g->addWidget(deflt, 1, 9);
    connect(custom, &QPushButton::clicked, this, [this] {
        const std::optional<COLORREF> c = ChooseNetworkColour(*m_pColour);
        if (!c) return;
        for (int i = 0; i < kNetworkPaletteSize; ++i)
            if (m_pPalette[i] == *m_pColour) {
                m_pPalette[i] = *c;
                break;
            }
        *m_pColour = *c;
        Repaint();
        if (onChanged) onChanged();
    });
    connect(deflt, &QPushButton::clicked, this, [this] {
        std::copy(std::begin(CScopeData::kDefaultPalette), std::end(CScopeData::kDefaultPalette),
                  m_pPalette);
        *m_pColour = RGB(0, 0, 0);
        Repaint();
        if (onChanged) onChanged();
    });
}

void CColourPanel::Repaint() {
    for (QWidget* w : findChildren<QPushButton*>())
        w->update();
}

// ---- Neuron Properties ----

namespace {
struct ParamRow {
    const char* label;
    double CNetworkNeuronProps::*member;
    double lo, hi;
};
const ParamRow kParams[15] = {
    {"Resting pot (mV)", &CNetworkNeuronProps::m_dRest, -100, -20},
    {"Relative electrical size", &CNetworkNeuronProps::m_dSize, 0.01, 100},
    {"Membrane time const (ms)", &CNetworkNeuronProps::m_dTauM, 0.1, 100},
    {"Initial threshold (mV)", &CNetworkNeuronProps::m_dThreshold0, -100, 100},
    {"Relative accommodation", &CNetworkNeuronProps::m_dAccommodation, 0, 1},
    {"Accommodation time const (ms)", &CNetworkNeuronProps::m_dTauAccom, 1, 1000},
    {"AHP cond (uS/size)", &CNetworkNeuronProps::m_dAHPCond, 0, 100},
    {"AHP time const (ms)", &CNetworkNeuronProps::m_dTauAHP, 1, 100},
    {"Max Ca cond (uS/size)", &CNetworkNeuronProps::m_dCaCondMax, 0, 500},
    {"Mid-point (mV)", &CNetworkNeuronProps::m_dActMid, -200, 200},
    {"Slope (/mV)", &CNetworkNeuronProps::m_dActSlope, 0.01, 100},
    {"Time const (ms)", &CNetworkNeuronProps::m_dActTau, 1, 100000},
    {"Mid-point (mV)", &CNetworkNeuronProps::m_dInactMid, -200, 200},
    {"Slope (/mV)", &CNetworkNeuronProps::m_dInactSlope, -100, -0.01},
    {"Time const (ms)", &CNetworkNeuronProps::m_dInactTau, 1, 100000},
};
} // namespace

CNeuronPropertiesDlg::CNeuronPropertiesDlg(CNetworkNeuronProps props, QWidget* parent)
    : CDialog(0, parent), m_props(std::move(props)) {
    setWindowTitle("Neuron Properties");
    auto* top = new QGridLayout(this);
    auto* basic = new QGroupBox("BASIC PROPERTIES (this neuron)", this);
    auto* bg = new QGridLayout(basic);
    for (int i = 0; i < 8; ++i)
        RedText(Row(bg, i, 0, kParams[i].label, IDC_FIRST_PARAM + i, basic));
    top->addWidget(basic, 0, 0, 2, 1);
    auto* global = new QGroupBox("GLOBAL PROPERTIES (all neurons)", this);
    auto* gg = new QGridLayout(global);
    const std::pair<const char*, int> globals[] = {
        {"AHP equil pot (mV)", IDC_AHP_EQUIL},
        {"Spike peak (mV)", IDC_PEAK},
        {"Spike \"strength\"", IDC_STRENGTH},
        {"Ca equil pot (mV)", IDC_CA_EQUIL},
        {"Absolute refractory period (ms)", IDC_REFRACTORY}};
    for (int i = 0; i < 5; ++i)
        RedText(Row(gg, i, 0, globals[i].first, globals[i].second, global));
    top->addWidget(global, 0, 1);
    auto* burst = new QGroupBox("BURSTING PROPERTIES (this neuron)", this);
    auto* bb = new QGridLayout(burst);
    RedText(Row(bb, 0, 0, kParams[8].label, IDC_FIRST_PARAM + 8, burst));
    bb->addWidget(new QLabel("Activation", burst), 1, 0);
    bb->addWidget(new QLabel("Inactivation", burst), 1, 2);
    for (int i = 0; i < 3; ++i) {
        RedText(Row(bb, 2 + i, 0, kParams[9 + i].label, IDC_FIRST_PARAM + 9 + i, burst));
        RedText(Row(bb, 2 + i, 2, kParams[12 + i].label, IDC_FIRST_PARAM + 12 + i, burst));
    }
    top->addWidget(burst, 1, 1);
    auto* id = new QGroupBox("ID", this);
    auto* ig = new QGridLayout(id);
    ig->addWidget(new QLabel("Description", id), 0, 0);
    auto* desc = Edit(id, IDC_DESCRIPTION, 140);
    desc->setMaxLength(20);
    RedText(desc);
    ig->addWidget(desc, 0, 1, 1, 3);
    ig->addWidget(new QLabel("Apply to neuron", id), 1, 0);
    auto* from = Edit(id, IDC_FROM, 50);
    RedText(from);
    ig->addWidget(from, 1, 1);
    ig->addWidget(new QLabel("to", id), 1, 2);
    auto* to = Edit(id, IDC_TO, 50);
    RedText(to);
    ig->addWidget(to, 1, 3);
    ig->addWidget(
        SetControlID(new QLabel(QString("(Max ID = %1)").arg(m_props.m_nMax), id), IDC_MAX), 1, 4);
    m_pPanel = new CColourPanel(m_props.m_palette, &m_props.m_crID, id);
    ig->addWidget(m_pPanel, 2, 0, 1, 5);
    auto* tonic = SetControlID(new QPushButton("Tonic input", id), IDC_TONIC);
    ig->addWidget(tonic, 3, 0);
    top->addWidget(id, 2, 0, 1, 2);
    top->addWidget(CreateOkCancel(), 3, 0, 1, 2);
    connect(tonic, &QPushButton::clicked, this, [this] {
        if (UpdateData(true) && onTonicInput) onTonicInput(m_props.m_nFrom);
    });
    // Leaving "from" checks the fields at once.
    connect(from, &QLineEdit::editingFinished, this, [this] { UpdateData(true); });
}

bool CNeuronPropertiesDlg::OnInitDialog() {
    m_strDescription = Latin(m_props.m_strDescription);
    return CDialog::OnInitDialog();
}

void CNeuronPropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    for (int i = 0; i < 15; ++i) {
        DDX_Text(pDX, IDC_FIRST_PARAM + i, m_props.*kParams[i].member);
        DDV_MinMaxDouble(pDX, m_props.*kParams[i].member, kParams[i].lo, kParams[i].hi);
    }
    DDX_Text(pDX, IDC_AHP_EQUIL, m_props.m_dAHPEquil);
    DDV_MinMaxDouble(pDX, m_props.m_dAHPEquil, -150, -10);
    DDX_Text(pDX, IDC_PEAK, m_props.m_dSpikePeak);
    DDV_MinMaxDouble(pDX, m_props.m_dSpikePeak, -30, 50);
    DDX_Text(pDX, IDC_STRENGTH, m_props.m_dSpikeStrength);
    DDV_MinMaxDouble(pDX, m_props.m_dSpikeStrength, 1, 1000);
    DDX_Text(pDX, IDC_CA_EQUIL, m_props.m_dCaEquil);
    DDV_MinMaxDouble(pDX, m_props.m_dCaEquil, -100, 500);
    DDX_Text(pDX, IDC_REFRACTORY, m_props.m_dRefractory);
    DDV_MinMaxDouble(pDX, m_props.m_dRefractory, 1, 50);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDV_MaxChars(pDX, m_strDescription, 20);
    DDX_Text(pDX, IDC_FROM, m_props.m_nFrom);
    DDV_MinMaxInt(pDX, m_props.m_nFrom, 1, std::max(1, m_props.m_nTo));
    DDX_Text(pDX, IDC_TO, m_props.m_nTo);
    DDV_MinMaxInt(pDX, m_props.m_nTo, m_props.m_nFrom, std::max(m_props.m_nFrom, m_props.m_nMax));
    if (pDX->m_bSaveAndValidate && !pDX->Failed())
        m_props.m_strDescription = Ansi(m_strDescription);
}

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
    range->addWidget(SetControlID(new QLabel("(Max ID = 10000)", this), IDC_MAX));
    g->addLayout(range, 6, 1);
    top->addLayout(g, 1, 1, 6, 1);
    top->addWidget(CreateOkCancel(), 7, 0, 1, 2);
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row == m_nSelected) return;
        m_nSelected = row;
        ShowSelected();
    });
    connect(GetControlAs<QLineEdit>(IDC_FREQUENCY), &QLineEdit::editingFinished, this,
            [this] { StoreSelected(); });
    for (int id : {IDC_REGULAR, IDC_RANDOM})
        connect(GetControlAs<QRadioButton>(id), &QRadioButton::clicked, this,
                [this] { StoreSelected(); });
}

QString CTonicInputDlg::LineText(int t) const {
    const QString desc = m_pData ? Latin(m_pData->m_SpikingTypes[t].m_strDescription) : QString();
    const QString letter = QString(QChar('a' + t)) + ": ";
    return m_dFrequency[t] != 0.0 ? letter + "*** " + desc + " ***" : letter + desc;
}

bool CTonicInputDlg::OnInitDialog() {
    m_pList->clear();
    for (int t = 0; t < kNetworkTypeCount; ++t)
        m_pList->addItem(LineText(t));
    m_nSelected = 0;
    m_pList->setCurrentRow(0);
    if (auto* l = GetControlAs<QLabel>(IDC_MAX)) l->setText(QString("(Max ID = %1)").arg(m_nMax));
    CDialog::OnInitDialog();
    ShowSelected();
    return true;
}

void CTonicInputDlg::ShowSelected() {
    CDataExchange dx(this, false);
    DDX_Text(&dx, IDC_FREQUENCY, m_dFrequency[m_nSelected]);
    GetControlAs<QRadioButton>(IDC_REGULAR)->setChecked(m_nRandom[m_nSelected] == 0);
    GetControlAs<QRadioButton>(IDC_RANDOM)->setChecked(m_nRandom[m_nSelected] != 0);
}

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
    DDV_MinMaxInt(pDX, m_nTo, m_nFrom, std::max(m_nFrom, m_nMax));
}

// ---- Synaptic Connexion ----

CSynapticConnexionDlg::CSynapticConnexionDlg(CNetworkData* pData, BOOL bAllowTypes, BOOL bMemory,
                                             QWidget* parent)
    : CDialog(0, parent), m_pData(pData), m_bAllowTypes(bAllowTypes), m_bMemory(bMemory) {
    setWindowTitle("Synaptic Connexion");
    auto* top = new QGridLayout(this);
    RedText(Row(top, 0, 0, "Source neuron", IDC_SOURCE, this));
    RedText(Row(top, 1, 0, "Target neuron", IDC_TARGET, this));
    RedText(Row(top, 2, 0, "Synaptic delay (ms)", IDC_DELAY, this));
    auto* type = new QGroupBox("Type", this);
    auto* tg = new QVBoxLayout(type);
    tg->addWidget(SetControlID(new QRadioButton("Spiking chemical", type), IDC_SPIKING));
    tg->addWidget(SetControlID(new QRadioButton("Non-spiking chemical", type), IDC_NONSPIKING));
    tg->addWidget(SetControlID(new QRadioButton("Electrical", type), IDC_ELECTRICAL));
    top->addWidget(type, 0, 2, 3, 1);
    auto* letter = Edit(this, IDC_LETTER, 30);
    letter->setMaxLength(1);
    top->addWidget(new QLabel("ID", this), 3, 0);
    top->addWidget(letter, 3, 1);
    auto* desc = Edit(this, IDC_DESCRIPTION, 200);
    desc->setReadOnly(true);
    top->addWidget(desc, 4, 0, 1, 3);
    auto* view = SetControlID(new QPushButton("View types", this), IDC_VIEW_TYPES);
    top->addWidget(view, 5, 0);
    top->addWidget(CreateOkCancel(), 5, 1, 1, 2);
    for (int id : {IDC_SPIKING, IDC_NONSPIKING, IDC_ELECTRICAL})
        connect(GetControlAs<QRadioButton>(id), &QRadioButton::clicked, this,
                [this] { ShowDescription(); });
    connect(letter, &QLineEdit::textEdited, this, [this] { ShowDescription(); });
    connect(view, &QPushButton::clicked, this, [this] { OnViewTypes(); });
}

void CSynapticConnexionDlg::FillFrom(const CNetworkConnexion& c) {
    m_nSource = c.m_nFrom + 1;
    m_nTarget = c.m_nTo + 1;
    m_dDelay = c.m_dDelay;
    m_nKind = c.m_nKind;
    m_strLetter = QString(QChar(c.Letter()));
}

void CSynapticConnexionDlg::StoreTo(CNetworkConnexion& c) const {
    c.m_nFrom = m_nSource - 1;
    c.m_nTo = m_nTarget - 1;
    c.m_dDelay = m_dDelay;
    c.m_nKind = m_nKind;
    c.m_nType = m_strLetter.isEmpty() ? 0 : m_strLetter[0].unicode() - 'a';
}

bool CSynapticConnexionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (QWidget* w = GetControl(IDC_VIEW_TYPES)) w->setEnabled(m_bAllowTypes != 0);
    ShowDescription();
    return true;
}

void CSynapticConnexionDlg::ShowDescription() {
    int kind = 0;
    for (int k = 0; k < 3; ++k)
        if (GetControlAs<QRadioButton>(IDC_SPIKING + k)->isChecked()) kind = k;
    const QString text = GetControlAs<QLineEdit>(IDC_LETTER)->text();
    if (text.size() != 1 || text[0] < 'a' || text[0] > 'z') {
        Dialogs::MessageBox("Please enter a lower case char 'a' - 'z'.");
        return;
    }
    if (m_pData)
        GetControlAs<QLineEdit>(IDC_DESCRIPTION)
            ->setText(Latin(m_pData->Type(kind, text[0].unicode() - 'a').m_strDescription));
}

void CSynapticConnexionDlg::DoDataExchange(CDataExchange* pDX) {
    const int n = m_pData ? std::max(1, m_pData->NeuronCount()) : 1;
    DDX_Text(pDX, IDC_SOURCE, m_nSource);
    DDV_MinMaxInt(pDX, m_nSource, 1, n);
    DDX_Text(pDX, IDC_TARGET, m_nTarget);
    DDV_MinMaxInt(pDX, m_nTarget, 1, n);
    DDX_Text(pDX, IDC_DELAY, m_dDelay);
    DDV_MinMaxDouble(pDX, m_dDelay, 0, 250);
    DDX_Radio(pDX, IDC_SPIKING, m_nKind);
    QString letter = m_strLetter;
    DDX_Text(pDX, IDC_LETTER, letter);
    if (pDX->m_bSaveAndValidate && !pDX->Failed()) {
        if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'z') {
            pDX->PrepareCtrl(IDC_LETTER);
            Dialogs::MessageBox("Please enter a lower case char 'a' - 'z'.");
            pDX->Fail();
            return;
        }
        m_strLetter = letter;
    }
}

void CSynapticConnexionDlg::OnViewTypes() {
    if (!m_pData || !UpdateData(true)) return;
    COLORREF* palette = m_nKind == NET_SPIKING      ? m_pData->m_crPalette1
                        : m_nKind == NET_NONSPIKING ? m_pData->m_crPalette2
                                                    : m_pData->m_crPalette3;
    EditSynapseTypes(*m_pData, m_nKind, palette, this);
    ShowDescription();
}

// ---- synaptic types ----

CSynapseTypeDlg::CSynapseTypeDlg(int nKind, CNetworkSynapse* const* pTypes,
                                 const COLORREF* pPalette, QWidget* parent)
    : CDialog(0, parent), m_nKind(nKind), m_pTypes(pTypes) {
    std::copy(pPalette, pPalette + kNetworkPaletteSize, m_palette);
}

int& CSynapseTypeDlg::RememberedRow(int nKind) {
    static int rows[NET_KIND_COUNT] = {};
    return rows[std::clamp(nKind, 0, NET_KIND_COUNT - 1)];
}

void CSynapseTypeDlg::Build(const char* title) {
    setWindowTitle(title);
    auto* top = new QGridLayout(this);
    m_pList = SetControlID(new QListWidget(this), IDC_LIST);
    m_pList->setMinimumWidth(240);
    top->addWidget(m_pList, 0, 0, 3, 1);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Description", this), 0, 0);
    auto* desc = Edit(this, IDC_DESCRIPTION, 160);
    RedText(desc);
    fields->addWidget(desc, 0, 1);
    for (int i = 0; i < FieldCount(); ++i) {
        const Field f = FieldAt(i);
        if (f.flag)
            fields->addWidget(SetControlID(new QCheckBox(f.label, this), IDC_FIELD + i), i + 1, 0,
                              1, 2);
        else
            RedText(Row(fields, i + 1, 0, QString::fromUtf8(f.label), IDC_FIELD + i, this));
    }
    top->addLayout(fields, 0, 1);
    m_pPanel = new CColourPanel(m_palette, &m_crID, this);
    top->addWidget(m_pPanel, 1, 1);
    top->addWidget(CreateOkCancel(), 3, 0, 1, 2);
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_bInitialised || row < 0 || row == m_nSelected) return;
        // Moving to another row keeps the edits of the one left.
        if (!Store()) {
            QSignalBlocker block(m_pList);
            m_pList->setCurrentRow(m_nSelected);
            return;
        }
        m_nSelected = row;
        Load(row);
    });
}

QString CSynapseTypeDlg::LineText(int t) const {
    return QString(QChar('a' + t)) + ": " + Latin(m_pTypes[t]->m_strDescription);
}

bool CSynapseTypeDlg::OnInitDialog() {
    std::copy(std::begin(CScopeData::kDefaultPalette), std::end(CScopeData::kDefaultPalette),
              m_palette);
    m_crID = RGB(0, 0, 0);
    m_pList->clear();
    for (int t = 0; t < kNetworkTypeCount; ++t)
        m_pList->addItem(LineText(t));
    m_nSelected = RememberedRow(m_nKind);
    m_pList->setCurrentRow(m_nSelected);
    m_pList->setFocus();
    CDialog::OnInitDialog();
    Load(m_nSelected);
    m_bInitialised = true;
    return true;
}

void CSynapseTypeDlg::Load(int t) {
    CNetworkSynapse& type = *m_pTypes[t];
    m_strDescription = Latin(type.m_strDescription);
    m_crID = type.m_crID;
    for (int i = 0; i < FieldCount(); ++i) {
        if (FieldAt(i).flag)
            m_bField[i] = *FlagAt(type, i) ? 1 : 0;
        else
            m_dField[i] = *DoubleAt(type, i);
    }
    UpdateData(false);
    m_pPanel->Repaint();
}

bool CSynapseTypeDlg::Store() {
    if (!UpdateData(true)) return false;
    CNetworkSynapse& type = *m_pTypes[m_nSelected];
    type.m_strDescription = Ansi(m_strDescription);
    type.m_crID = m_crID;
    for (int i = 0; i < FieldCount(); ++i) {
        if (FieldAt(i).flag)
            *FlagAt(type, i) = m_bField[i] ? 1 : 0;
        else
            *DoubleAt(type, i) = m_dField[i];
    }
    if (QListWidgetItem* item = m_pList->item(m_nSelected)) item->setText(LineText(m_nSelected));
    return true;
}

void CSynapseTypeDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    for (int i = 0; i < FieldCount(); ++i) {
        if (FieldAt(i).flag)
            DDX_Check(pDX, IDC_FIELD + i, m_bField[i]);
        else
            DDX_Text(pDX, IDC_FIELD + i, m_dField[i]);
    }
}

void CSynapseTypeDlg::OnOK() {
    if (m_bMemory &&
        Dialogs::MessageBox(
            "You are not allowed to edit spiking synapse properties with Retain Hebb memory  "
            "selected or after Randomize Hebb memory  (in Memory menu of Results view).\nContinue "
            "Edit and loose memory (OK) or retain memory and loose Edit (Cancel)",
            MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
        OnCancel();
        return;
    }
    if (!Store()) return;
    RememberedRow(m_nKind) = m_nSelected;
    EndDialog(IDOK);
}

void CSynapseTypeDlg::SelectRow(int row) {
    m_pList->setCurrentRow(row);
}

namespace {
const CSynapseTypeDlg::Field kSpikingFields[16] = {
    {"Equil pot (mV)", false},
    {"Syn cond (\xC2\xB5S/size)", false},
    {"Decay rate (ms)", false},
    {"Rel facil", false},
    {"Facil decay (ms)", false},
    {"Make voltage dependent", true},
    {"Maximum (unblocked) relative conductance", false},
    {"Saturate post-synaptic potential (mV)", false},
    {"Threshold post-synaptic potential (mV)", false},
    {"Make Hebbian", true},
    {"Maximum augmented conductance (uS/size)", false},
    {"Learning increment (%)", false},
    {"Learning time window (ms)", false},
    {"Allow forgetting", true},
    {"Forgetting time window (ms)", false},
    {"Consolidation factor", false},
};
} // namespace

CSpikingTypesDlg::CSpikingTypesDlg(CNetworkSpikingSynapse* pTypes, const COLORREF* pPalette,
                                   BOOL bMemory, QWidget* parent)
    : CSynapseTypeDlg(NET_SPIKING, m_ptrs, pPalette, parent) {
    for (int t = 0; t < kNetworkTypeCount; ++t)
        m_ptrs[t] = &pTypes[t];
    m_bMemory = bMemory;
    Build("Spiking Chemical Synaptic Types");
}

CSynapseTypeDlg::Field CSpikingTypesDlg::FieldAt(int i) const {
    return kSpikingFields[i];
}

double* CSpikingTypesDlg::DoubleAt(CNetworkSynapse& type, int i) const {
    auto& t = static_cast<CNetworkSpikingSynapse&>(type);
    double* d[16] = {&t.m_dEquil,       &t.m_dCond, &t.m_dDecay,        &t.m_dFacil,
                     &t.m_dFacilDecay,  nullptr,    &t.m_dMaxRelCond,   &t.m_dSatPSP,
                     &t.m_dThreshPSP,   nullptr,    &t.m_dMaxAugCond,   &t.m_dLearnIncrement,
                     &t.m_dLearnWindow, nullptr,    &t.m_dForgetWindow, &t.m_dConsolidation};
    return d[i];
}

BOOL* CSpikingTypesDlg::FlagAt(CNetworkSynapse& type, int i) const {
    auto& t = static_cast<CNetworkSpikingSynapse&>(type);
    return i == 5    ? &t.m_bVoltageDep
           : i == 9  ? &t.m_bHebbian
           : i == 13 ? &t.m_bForgetting
                     : nullptr;
}

CNonSpikingTypesDlg::CNonSpikingTypesDlg(CNetworkNonSpikingSynapse* pTypes,
                                         const COLORREF* pPalette, QWidget* parent)
    : CSynapseTypeDlg(NET_NONSPIKING, m_ptrs, pPalette, parent) {
    for (int t = 0; t < kNetworkTypeCount; ++t)
        m_ptrs[t] = &pTypes[t];
    Build("Non-Spiking Chemical Synaptic Types");
}

CSynapseTypeDlg::Field CNonSpikingTypesDlg::FieldAt(int i) const {
    const Field f[4] = {{"Equil pot (mV)", false},
                        {"Max syn cond (\xC2\xB5S/size)", false},
                        {"Pre-synaptic threshold (mV)", false},
                        {"Pre-synaptic saturate (mV)", false}};
    return f[i];
}

double* CNonSpikingTypesDlg::DoubleAt(CNetworkSynapse& type, int i) const {
    auto& t = static_cast<CNetworkNonSpikingSynapse&>(type);
    double* d[4] = {&t.m_dEquil, &t.m_dMaxCond, &t.m_dPreThresh, &t.m_dPreSat};
    return d[i];
}

CElectricalTypesDlg::CElectricalTypesDlg(CNetworkElectricalSynapse* pTypes,
                                         const COLORREF* pPalette, QWidget* parent)
    : CSynapseTypeDlg(NET_ELECTRICAL, m_ptrs, pPalette, parent) {
    for (int t = 0; t < kNetworkTypeCount; ++t)
        m_ptrs[t] = &pTypes[t];
    Build("Electrical Synaptic Types");
}

CSynapseTypeDlg::Field CElectricalTypesDlg::FieldAt(int i) const {
    const Field f[4] = {{"Low coupling", false},
                        {"High coupling", false},
                        {"Turn-on threshold (mV)", false},
                        {"Turn-on saturate (mV)", false}};
    return f[i];
}

double* CElectricalTypesDlg::DoubleAt(CNetworkSynapse& type, int i) const {
    auto& t = static_cast<CNetworkElectricalSynapse&>(type);
    double* d[4] = {&t.m_dLowCoupling, &t.m_dHighCoupling, &t.m_dOnThresh, &t.m_dOnSat};
    return d[i];
}

bool EditSynapseTypes(CNetworkData& net, int nKind, COLORREF* pPalette, QWidget* parent) {
    const BOOL memory = net.m_bRetainMemory || net.m_bMemoryRandomised;
    int result = IDCANCEL;
    COLORREF palette[kNetworkPaletteSize];
    std::copy(pPalette, pPalette + kNetworkPaletteSize, palette);
    const COLORREF* used = nullptr;
    switch (nKind) {
    case NET_SPIKING: {
        CNetworkSpikingSynapse copies[kNetworkTypeCount];
        for (int t = 0; t < kNetworkTypeCount; ++t)
            copies[t].CopyFrom(net.m_SpikingTypes[t]);
        CSpikingTypesDlg dlg(copies, palette, memory, parent);
        result = dlg.DoModal();
        if (result == IDOK) {
            for (int t = 0; t < kNetworkTypeCount; ++t)
                net.m_SpikingTypes[t].CopyFrom(copies[t]);
            std::copy(dlg.m_palette, dlg.m_palette + kNetworkPaletteSize, palette);
            used = palette;
            if (memory) {
                // The memory is given up for the edit, as the editor's commands do.
                net.m_bRetainMemory = 0;
                net.m_bMemoryRandomised = 0;
            }
        }
        break;
    }
    case NET_NONSPIKING: {
        CNetworkNonSpikingSynapse copies[kNetworkTypeCount];
        for (int t = 0; t < kNetworkTypeCount; ++t)
            copies[t].CopyFrom(net.m_NonSpikingTypes[t]);
        CNonSpikingTypesDlg dlg(copies, palette, parent);
        result = dlg.DoModal();
        if (result == IDOK) {
            for (int t = 0; t < kNetworkTypeCount; ++t)
                net.m_NonSpikingTypes[t].CopyFrom(copies[t]);
            std::copy(dlg.m_palette, dlg.m_palette + kNetworkPaletteSize, palette);
            used = palette;
        }
        break;
    }
    default: {
        CNetworkElectricalSynapse copies[kNetworkTypeCount];
        for (int t = 0; t < kNetworkTypeCount; ++t)
            copies[t].CopyFrom(net.m_ElectricalTypes[t]);
        CElectricalTypesDlg dlg(copies, palette, parent);
        result = dlg.DoModal();
        if (result == IDOK) {
            for (int t = 0; t < kNetworkTypeCount; ++t)
                net.m_ElectricalTypes[t].CopyFrom(copies[t]);
            std::copy(dlg.m_palette, dlg.m_palette + kNetworkPaletteSize, palette);
            used = palette;
        }
        break;
    }
    }
    if (used) std::copy(used, used + kNetworkPaletteSize, pPalette);
    return result == IDOK;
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
    DDV_MinMaxInt(pDX, m_nCount, 1, 1000);
}

CHideShowNetworkDlg::CHideShowNetworkDlg(QWidget* parent) : CDialog(0, parent) {
    setWindowTitle("Hide/Show Parameters and Traces");
    auto* top = new QVBoxLayout(this);
    const char* labels[10] = {"Allow show/edit connexions",     "Allow show/edit neuron properties",
                              "Allow show/edit synaptic types", "Allow show/edit drug properties",
                              "Allow add/del neurons",          "Allow zap/unzap neurons",
                              "Allow edit trace display",       "Allow switch trace display mode",
                              "Allow edit annotations",         "Allow edit datum lines"};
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

namespace {
// The colour scale in 5 bands of 11 bars, black at the bottom to white at the top.
class ScaleFrame : public QFrame {
public:
    explicit ScaleFrame(QWidget* parent) : QFrame(parent) {
        setFixedSize(24, 112);
        setFrameShape(QFrame::Box);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        QPainter p(this);
        const double unit = (height() - 2) / 110.0;
        for (int b = 0; b < 5; ++b)
            for (int s = 0; s <= 10; ++s) {
                const int l = int(s * 25.5);
                const QColor c[5] = {QColor(0, 0, l), QColor(l, 0, 255),
                                     QColor(255, 0, int((10 - s) * 25.5)), QColor(255, l, 0),
                                     QColor(255, 255, l)};
                const int level = b * 22 + 2 * s;
                p.fillRect(QRectF(1, height() - 1 - (level + 2) * unit, width() - 2, 2 * unit),
                           c[b]);
            }
    }
};
} // namespace

CColourMappingDlg::CColourMappingDlg(QWidget* parent) : CDialog(0, parent) {
    setWindowTitle("Colour Mapping");
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel("mV equivalent", this), 0, 0);
    g->addWidget(new QLabel("conductance equivalent", this), 0, 2);
    g->addWidget(Edit(this, IDC_POT_MAX), 1, 0);
    g->addWidget(Edit(this, IDC_COND_MAX), 1, 2);
    g->addWidget(SetControlID(new ScaleFrame(this), IDC_SCALE), 1, 1, 3, 1);
    g->addWidget(Edit(this, IDC_POT_MIN), 3, 0);
    g->addWidget(Edit(this, IDC_COND_MIN), 3, 2);
    g->addWidget(CreateOkCancel(), 4, 0, 1, 3);
}

void CColourMappingDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_COND_MIN, m_dCondMin);
    DDX_Text(pDX, IDC_POT_MIN, m_dPotMin);
    DDV_MinMaxDouble(pDX, m_dPotMin, -200, 200);
    DDX_Text(pDX, IDC_COND_MAX, m_dCondMax);
    // A maximum must exceed its minimum, or the scale has no width.
    if (pDX->m_bSaveAndValidate && !pDX->Failed() && !(m_dCondMax > m_dCondMin)) {
        pDX->PrepareCtrl(IDC_COND_MAX);
        Dialogs::MessageBox("The maximum conductance must be greater than the minimum.");
        pDX->Fail();
        return;
    }
    DDX_Text(pDX, IDC_POT_MAX, m_dPotMax);
    DDV_MinMaxDouble(pDX, m_dPotMax, -200, 200);
    if (pDX->m_bSaveAndValidate && !pDX->Failed() && !(m_dPotMax > m_dPotMin)) {
        pDX->PrepareCtrl(IDC_POT_MAX);
        Dialogs::MessageBox("The maximum potential must be greater than the minimum.");
        pDX->Fail();
    }
}

// ---- Results dialogs ----

CNetworkTraceSetupDlg::CNetworkTraceSetupDlg(const CNetworkData& d, BOOL bEditable, QWidget* parent)
    : CDialog(208, parent), m_bEditable(bEditable) {
    setWindowTitle("Trace Setup");
    m_nNeurons = d.NeuronCount();
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        m_bShown[i] = d.m_bTraceShown[i] ? 1 : 0;
        m_nNeuron[i] = d.m_nTraceNeuron[i] + 1;
        m_nSize[i] = d.m_nTraceSize[i];
        m_crAxis[i] = d.m_crTrace[i];
    }
    std::copy(std::begin(d.m_palette), std::end(d.m_palette), m_palette);
    auto* top = new QGridLayout(this);
    top->addWidget(new QLabel("Neuron #", this), 0, 1);
    top->addWidget(new QLabel("Axis size", this), 0, 2);
    top->addWidget(new QLabel("Colour", this), 0, 3);
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        top->addWidget(
            SetControlID(new QCheckBox(QString("Show axis %1").arg(i + 1), this), IDC_SHOW + i),
            i + 1, 0);
        top->addWidget(Edit(this, IDC_NEURON + i, 50), i + 1, 1);
        top->addWidget(Edit(this, IDC_SIZE + i, 40), i + 1, 2);
        auto* c = SetControlID(new Swatch(&m_crAxis[i], this), IDC_COLOUR + i);
        connect(c, &QPushButton::clicked, this, [this, i, c] {
            m_crAxis[i] = m_crCurrent;
            c->update();
        });
        top->addWidget(c, i + 1, 3);
    }
    m_pPanel = new CColourPanel(m_palette, &m_crCurrent, this);
    top->addWidget(m_pPanel, 6, 0, 1, 4);
    top->addWidget(CreateOkCancel(), 7, 0, 1, 4);
}

bool CNetworkTraceSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_crCurrent = m_palette[0];
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        if (auto* e = GetControlAs<QLineEdit>(IDC_NEURON + i)) e->setReadOnly(!m_bEditable);
        if (auto* e = GetControlAs<QLineEdit>(IDC_SIZE + i)) e->setReadOnly(!m_bEditable);
        if (QWidget* w = GetControl(IDC_SHOW + i)) w->setEnabled(m_bEditable != 0);
        if (QWidget* w = GetControl(IDC_COLOUR + i)) w->setEnabled(m_bEditable != 0);
    }
    m_pPanel->Repaint();
    return true;
}

void CNetworkTraceSetupDlg::DoDataExchange(CDataExchange* pDX) {
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        DDX_Check(pDX, IDC_SHOW + i, m_bShown[i]);
        DDX_Text(pDX, IDC_NEURON + i, m_nNeuron[i]);
        DDV_MinMaxInt(pDX, m_nNeuron[i], 1, std::max(1, m_nNeurons));
        DDX_Text(pDX, IDC_SIZE + i, m_nSize[i]);
        DDV_MinMaxInt(pDX, m_nSize[i], 1, 9);
    }
}

CModeSetupDlg::CModeSetupDlg(bool bProfile, QWidget* parent)
    : CDialog(bProfile ? 210 : 209, parent), m_bProfile(bProfile) {
    setWindowTitle(bProfile ? "Voltage v Neuron" : "Spike v Time");
    auto* top = new QHBoxLayout(this);
    auto* colour = new QGroupBox("Colour", this);
    auto* cv = new QVBoxLayout(colour);
    cv->addWidget(SetControlID(new QRadioButton("From Setup", colour), 1006));
    cv->addWidget(SetControlID(new QRadioButton("Black", colour), 1003));
    top->addWidget(colour);
    auto* marker = new QGroupBox("Marker", this);
    auto* mv = new QVBoxLayout(marker);
    if (bProfile) {
        mv->addWidget(SetControlID(new QRadioButton("Graph + markers", marker), 1004));
        mv->addWidget(SetControlID(new QRadioButton("Graph", marker), 1005));
        mv->addWidget(SetControlID(new QRadioButton("Bars", marker), 1007));
    } else {
        mv->addWidget(SetControlID(new QRadioButton("Dots", marker), 1004));
        mv->addWidget(SetControlID(new QRadioButton("Bars", marker), 1005));
    }
    top->addWidget(marker);
    top->addWidget(CreateOkCancel());
}

void CModeSetupDlg::DoDataExchange(CDataExchange* pDX) {
    auto radio = [this](int id) { return GetControlAs<QRadioButton>(id); };
    const int colourIds[2] = {1006, 1003};
    const int markerIds[3] = {1004, 1005, 1007};
    const int markers = m_bProfile ? 3 : 2;
    if (pDX->m_bSaveAndValidate) {
        for (int i = 0; i < 2; ++i)
            if (radio(colourIds[i])->isChecked()) m_nColour = i;
        for (int i = 0; i < markers; ++i)
            if (radio(markerIds[i])->isChecked()) m_nMarker = i;
    } else {
        for (int i = 0; i < 2; ++i)
            radio(colourIds[i])->setChecked(m_nColour == i);
        for (int i = 0; i < markers; ++i)
            radio(markerIds[i])->setChecked(m_nMarker == i);
    }
}

CNetworkSpeedDlg::CNetworkSpeedDlg(QWidget* parent) : CDialog(213, parent) {
    setWindowTitle("Speed options");
    auto* g = new QGridLayout(this);
    Row(g, 0, 0, "Integration time step (ms)", IDC_TIME_STEP, this);
    Row(g, 1, 0, "Slow-down factor", IDC_SLOW_DOWN, this);
    g->addWidget(CreateOkCancel(), 2, 0, 1, 2);
}

void CNetworkSpeedDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_TIME_STEP, m_dTimeStep);
    DDV_MinMaxDouble(pDX, m_dTimeStep, 0.0001, 10);
    DDX_Text(pDX, IDC_SLOW_DOWN, m_nSlowDown);
    DDV_MinMaxInt(pDX, m_nSlowDown, 0, 1000000);
}

CCriticalPeriodDlg::CCriticalPeriodDlg(QWidget* parent) : CDialog(259, parent) {
    setWindowTitle("Critical Period");
    auto* g = new QGridLayout(this);
    Row(g, 0, 0, "start critical period at (s):", IDC_START, this);
    Row(g, 1, 0, "end critical period at (s):", IDC_END, this);
    g->addWidget(CreateOkCancel(), 2, 0, 1, 2);
}

void CCriticalPeriodDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_TextDecimals(pDX, IDC_START, m_dStart, 2);
    DDX_TextDecimals(pDX, IDC_END, m_dEnd, 2);
    DDV_MinMaxDouble(pDX, m_dStart, 0, m_dEnd - 0.001);
    DDV_MinMaxDouble(pDX, m_dEnd, m_dStart + 0.001, 1e9);
}

CHebbMemoryDlg::CHebbMemoryDlg(const QString& text, QWidget* parent) : CDialog(260, parent) {
    setWindowTitle("Hebb Memory List");
    auto* v = new QVBoxLayout(this);
    auto* captions = new QHBoxLayout;
    for (const char* c : {"Neuron", "Source", "Base cond", "Current cond", "Max cond"})
        captions->addWidget(new QLabel(c, this));
    v->addLayout(captions);
    auto* edit = SetControlID(new QPlainTextEdit(text, this), IDC_TEXT);
    edit->setReadOnly(true);
    edit->setMinimumSize(520, 200);
    QFont mono("Liberation Mono");
    mono.setStyleHint(QFont::Monospace);
    edit->setFont(mono);
    v->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    auto* copy = SetControlID(new QPushButton("Copy", this), IDC_COPY);
    buttons->addWidget(ok);
    buttons->addWidget(copy);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(copy, &QPushButton::clicked, this, [edit] {
        edit->selectAll();
        QApplication::clipboard()->setText(edit->toPlainText());
        QTextCursor c = edit->textCursor();
        c.clearSelection();
        edit->setTextCursor(c);
    });
}

QString CHebbMemoryDlg::MemoryText(const CNetworkData& net) {
    std::string text;
    char line[256];
    for (int i = 0; i < net.ConnexionCount(); ++i) {
        const CNetworkConnexion* c = net.Connexion(i);
        if (c->m_nKind != NET_SPIKING) continue;
        const CNetworkSpikingSynapse& t = net.m_SpikingTypes[c->m_nType];
        if (!t.m_bHebbian) continue;
        const double current = net.m_bMemoryUninitialised ? t.m_dCond : c->m_dCond;
        std::snprintf(line, sizeof line, "  %6d    %6d        %lf        %lf        %lf\r\n",
                      c->m_nTo + 1, c->m_nFrom + 1, t.m_dCond, current, t.m_dMaxAugCond);
        text += line;
    }
    text += "\r\n";
    return QString::fromStdString(text);
}

// ---- every dialog for the checks that walk them ----

namespace {
std::shared_ptr<CNetworkData> TemplateNetwork() {
    auto net = std::make_shared<CNetworkData>();
    net->AddNeuron(50, 50);
    net->AddNeuron(100, 50);
    return net;
}
} // namespace

VOLTARIS_FORM_TEMPLATE(CNeuronPropertiesDlg, [] {
    return FormInstance::Of(std::make_unique<CNeuronPropertiesDlg>(CNetworkNeuronProps()));
});
VOLTARIS_FORM_TEMPLATE(CTonicInputDlg, [] {
    auto net = TemplateNetwork();
    return FormInstance::Of(std::make_unique<CTonicInputDlg>(net.get()), net);
});
VOLTARIS_FORM_TEMPLATE(CSynapticConnexionDlg, [] {
    auto net = TemplateNetwork();
    auto dlg = std::make_unique<CSynapticConnexionDlg>(net.get(), TRUE, FALSE);
    dlg->FillFrom(*net->Connexion(0));
    return FormInstance::Of(std::move(dlg), net);
});
VOLTARIS_FORM_TEMPLATE(CSpikingTypesDlg, [] {
    auto net = TemplateNetwork();
    return FormInstance::Of(
        std::make_unique<CSpikingTypesDlg>(net->m_SpikingTypes, net->m_crPalette1, FALSE), net);
});
VOLTARIS_FORM_TEMPLATE(CNonSpikingTypesDlg, [] {
    auto net = TemplateNetwork();
    return FormInstance::Of(
        std::make_unique<CNonSpikingTypesDlg>(net->m_NonSpikingTypes, net->m_crPalette2), net);
});
VOLTARIS_FORM_TEMPLATE(CElectricalTypesDlg, [] {
    auto net = TemplateNetwork();
    return FormInstance::Of(
        std::make_unique<CElectricalTypesDlg>(net->m_ElectricalTypes, net->m_crPalette3), net);
});
VOLTARIS_FORM_TEMPLATE(CNetworkDrugsDlg,
                       [] { return FormInstance::Of(std::make_unique<CNetworkDrugsDlg>()); });
VOLTARIS_FORM_TEMPLATE(CAddMultipleNeuronsDlg,
                       [] { return FormInstance::Of(std::make_unique<CAddMultipleNeuronsDlg>()); });
VOLTARIS_FORM_TEMPLATE(CHideShowNetworkDlg,
                       [] { return FormInstance::Of(std::make_unique<CHideShowNetworkDlg>()); });
VOLTARIS_FORM_TEMPLATE(CColourMappingDlg,
                       [] { return FormInstance::Of(std::make_unique<CColourMappingDlg>()); });
VOLTARIS_FORM_TEMPLATE(CNetworkTraceSetupDlg, [] {
    auto net = TemplateNetwork();
    return FormInstance::Of(std::make_unique<CNetworkTraceSetupDlg>(*net, TRUE), net);
});
VOLTARIS_FORM_TEMPLATE(CSpikeVTimeDlg,
                       [] { return FormInstance::Of(std::make_unique<CModeSetupDlg>(false)); });
VOLTARIS_FORM_TEMPLATE(CVoltageVNeuronDlg,
                       [] { return FormInstance::Of(std::make_unique<CModeSetupDlg>(true)); });
VOLTARIS_FORM_TEMPLATE(CNetworkSpeedDlg,
                       [] { return FormInstance::Of(std::make_unique<CNetworkSpeedDlg>()); });
VOLTARIS_FORM_TEMPLATE(CCriticalPeriodDlg,
                       [] { return FormInstance::Of(std::make_unique<CCriticalPeriodDlg>()); });
VOLTARIS_FORM_TEMPLATE(CHebbMemoryDlg, [] {
    auto net = TemplateNetwork();
    return FormInstance::Of(std::make_unique<CHebbMemoryDlg>(CHebbMemoryDlg::MemoryText(*net)),
                            net);
});
