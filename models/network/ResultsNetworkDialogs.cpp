/*
 * Builds the dialogs for colour mapping, trace setup, spike and voltage display options, speed,
 * critical period and the Hebb memory list. In those laid out here, a constructor creates the
 * controls and gives the ones it needs later an ID, and DoDataExchange then uses the same IDs to
 * move values between controls and members in either direction. An ID changed in one place must
 * therefore change in the other. The Hebb list has no exchange, as its text is composed beforehand
 * by a static method and shown read-only. The last function registers a factory for each dialog
 * under a name.
 */
#include "models/network/NetworkDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "framework/SmallControls.h"
#include "models/network/NetworkDialogParts.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"
#include "scope/ScopeData.h"

using namespace network_dialogs;

namespace {
// The colour scale in 5 bands of 11 bars, black at the bottom to white at the top.
class ScaleFrame : public QFrame {
public:
    // The height of 112 leaves 110 pixels inside a one-pixel border, so the 55 bars are exactly 2
    // pixels high. Another height still works, as the bars scale with it, but their edges may fall
    // between pixels.
    explicit ScaleFrame(QWidget* parent) : QFrame(parent) {
        setFixedSize(24, 112);
        setFrameShape(QFrame::Box);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        QPainter p(this);
        const double unit = (height() - 2) / 110.0;
        // Each band ends on the colour that starts the next: black to blue, blue to magenta,
        // magenta to red, red to yellow, yellow to white. For example, band 0 at s = 10 and band 1
        // at s = 0 are both (0, 0, 255).
        for (int b = 0; b < 5; ++b)
            for (int s = 0; s <= 10; ++s) {
                const int l = int(s * 25.5);
                const QColor c[5] = {QColor(0, 0, l), QColor(l, 0, 255),
                                     QColor(255, 0, int((10 - s) * 25.5)), QColor(255, l, 0),
                                     QColor(255, 255, l)};
                // Level counts units up from the bottom, 22 to a band. The top bar has b = 4 and s
                // = 10, giving level 108, and covers 108 to 110.
                const int level = b * 22 + 2 * s;
                // Widget y grows downwards, so the level is subtracted from the height. At height
                // 112 the top bar starts at y = 1 and the bottom bar at y = 109, both clear of the
                // frame.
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
    // The scale spans rows 1 to 3, which puts the maximum fields beside its white end and the
    // minimum fields beside its black end.
    g->addWidget(SetControlID(new ScaleFrame(this), IDC_SCALE), 1, 1, 3, 1);
    g->addWidget(Edit(this, IDC_POT_MIN), 3, 0);
    g->addWidget(Edit(this, IDC_COND_MIN), 3, 2);
    g->addWidget(CreateOkCancel(), 4, 0, 1, 3);
}

// Minimums are read before their maximums so that each comparison uses the values just entered.
// Fields are stored as they are read, so a refused entry can leave some members already changed.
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
        // Fail() marks the exchange as failed but does not leave this function, so the return is
        // what prevents a second message about the potentials.
        return;
    }
    DDX_Text(pDX, IDC_POT_MAX, m_dPotMax);
    DDV_MinMaxDouble(pDX, m_dPotMax, -200, 200);
    // Testing Failed() first avoids a second complaint when a range check has already refused an
    // entry. Equal values are refused too.
    if (pDX->m_bSaveAndValidate && !pDX->Failed() && !(m_dPotMax > m_dPotMin)) {
        pDX->PrepareCtrl(IDC_POT_MAX);
        Dialogs::MessageBox("The maximum potential must be greater than the minimum.");
        pDX->Fail();
    }
}

// ---- Results dialogs ----

CNetworkTraceSetupDlg::CNetworkTraceSetupDlg(const CNetworkData& d, BOOL bEditable, QWidget* parent)
    : CTraceSetupDlg(208, "Trace Setup", {kNetworkTraceCount, kNetworkTraceCount, 9}, bEditable,
                     parent) {
    m_nNeurons = d.NeuronCount();
    LoadAxes(d.m_bTraceShown, d.m_nTraceSize);
    // Neurons are stored from 0 but shown from 1, so stored neuron 4 appears as 5. The exchange
    // does not convert back, so code reading m_nNeuron after OK must subtract 1.
    for (int i = 0; i < kNetworkTraceCount; ++i)
        m_nNeuron[i] = d.m_nTraceNeuron[i] + 1;
    LoadColours(d.m_crTrace, d.m_palette);
    auto* top = new QGridLayout(this);
    top->addWidget(new QLabel("Neuron #", this), 0, 1);
    top->addWidget(new QLabel("Axis size", this), 0, 2);
    top->addWidget(new QLabel("Colour", this), 0, 3);
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        top->addWidget(AxisCheck(this, i, QString("Show axis %1").arg(i + 1), IDC_SHOW + i), i + 1,
                       0);
        top->addWidget(Edit(this, IDC_NEURON + i, 50), i + 1, 1);
        QLineEdit* size = SizeEdit(this, i, IDC_SIZE + i);
        size->setMinimumWidth(40);
        top->addWidget(size, i + 1, 2);
        top->addWidget(TraceColour(this, i, IDC_COLOUR + i), i + 1, 3);
    }
    // Rows 6 and 7 are fixed while the traces fill rows from 1 upwards, so more than five traces
    // would run into the panel.
    top->addWidget(MakePanel(this), 6, 0, 1, 4);
    top->addWidget(CreateOkCancel(), 7, 0, 1, 4);
}

// Without m_bEditable the dialog serves as a display. Line edits become read-only, which still
// lets their text be selected, while the check boxes and colour controls are disabled.
bool CNetworkTraceSetupDlg::OnInitDialog() {
    CTraceSetupDlg::OnInitDialog();
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        if (auto* e = GetControlAs<QLineEdit>(IDC_NEURON + i)) e->setReadOnly(!m_bEditable);
        if (auto* e = GetControlAs<QLineEdit>(IDC_SIZE + i)) e->setReadOnly(!m_bEditable);
        if (QWidget* w = GetControl(IDC_SHOW + i)) w->setEnabled(m_bEditable != 0);
        if (QWidget* w = GetControl(IDC_COLOUR + i)) w->setEnabled(m_bEditable != 0);
    }
    return true;
}

void CNetworkTraceSetupDlg::DoDataExchange(CDataExchange* pDX) {
    for (int i = 0; i < kNetworkTraceCount; ++i) {
        DDX_Text(pDX, IDC_NEURON + i, m_nNeuron[i]);
        // With no neurons the permitted range becomes 1 to 1, instead of 1 to 0, which no entry
        // could satisfy.
        DDV_MinMaxInt(pDX, m_nNeuron[i], 1, std::max(1, m_nNeurons));
        ExchangeAxis(pDX, i);
    }
}

// One class serves both display modes, and bProfile selects the form number, title and marker
// choices. The two group boxes also keep the radio buttons apart, since Qt makes buttons exclusive
// among those with the same parent.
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

// The members hold positions in these ID arrays, not IDs, so reordering an array changes the
// meaning of stored settings. Marker 1 is Graph in the profile form but Bars in the spike form,
// because ID 1005 is used for both.
void CModeSetupDlg::DoDataExchange(CDataExchange* pDX) {
    auto radio = [this](int id) { return GetControlAs<QRadioButton>(id); };
    const int colourIds[2] = {1006, 1003};
    const int markerIds[3] = {1004, 1005, 1007};
    // Button 1007 exists only in the profile form. Looping to 3 in the spike form would
    // dereference a control that was never created.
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

CNetworkSpeedDlg::CNetworkSpeedDlg(QWidget* parent)
    : CTimeStepDlg(213, IDC_TIME_STEP, {0.0001, 10}, 0.5, IDC_SLOW_DOWN, 1000000, parent) {}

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
    // The style hint lets Qt choose another fixed-pitch font where the named one is not installed,
    // which keeps the number columns aligned.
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
    // The whole list is copied whatever the user had selected, and the selection is cleared again
    // afterwards. The captured edit pointer stays usable because the box and the button are
    // children of the same dialog.
    connect(copy, &QPushButton::clicked, this, [edit] {
        edit->selectAll();
        QApplication::clipboard()->setText(edit->toPlainText());
        QTextCursor c = edit->textCursor();
        c.clearSelection();
        edit->setTextCursor(c);
    });
}

// Gives one row for each spiking connexion whose synapse type is Hebbian. With none, the result is
// just the closing line break.
QString CHebbMemoryDlg::MemoryText(const CNetworkData& net) {
    std::string text;
    char line[256];
    for (int i = 0; i < net.ConnexionCount(); ++i) {
        const CNetworkConnexion* c = net.Connexion(i);
        // This test must come before the lookup below, since m_nType is used as an index into the
        // spiking types and other kinds are not meant for that table.
        if (c->m_nKind != NET_SPIKING) continue;
        const CNetworkSpikingSynapse& t = net.m_SpikingTypes[c->m_nType];
        if (!t.m_bHebbian) continue;
        // While the memory is uninitialised, the type's base conductance stands in for the
        // connexion's own value, so the base and current columns show the same number.
        const double current = net.m_bMemoryUninitialised ? t.m_dCond : c->m_dCond;
        // The receiving neuron goes under the Neuron caption and the sending one under Source,
        // both counted from 1. The size limit cuts an overlong row short so that it cannot overrun
        // the buffer.
        std::snprintf(line, sizeof line, "  %6d    %6d        %lf        %lf        %lf\r\n",
                      c->m_nTo + 1, c->m_nFrom + 1, t.m_dCond, current, t.m_dMaxAugCond);
        text += line;
    }
    text += "\r\n";
    return QString::fromStdString(text);
}

// ---- for the checks that walk every dialog ----

void RegisterResultsNetworkDialogsForms() {
    FormTemplates::Register("CColourMappingDlg",
                            [] { return FormInstance::Of(std::make_unique<CColourMappingDlg>()); });
    // The dialog is built from a reference to the template network, so the network is handed over
    // along with it.
    FormTemplates::Register("CNetworkTraceSetupDlg", [] {
        auto net = TemplateNetwork();
        return FormInstance::Of(std::make_unique<CNetworkTraceSetupDlg>(*net, TRUE), net);
    });
    // The same class is registered twice, with false for the spike form here and true for the
    // voltage form below.
    FormTemplates::Register(
        "CSpikeVTimeDlg", [] { return FormInstance::Of(std::make_unique<CModeSetupDlg>(false)); });
    FormTemplates::Register("CVoltageVNeuronDlg",
                            [] { return FormInstance::Of(std::make_unique<CModeSetupDlg>(true)); });
    FormTemplates::Register("CNetworkSpeedDlg",
                            [] { return FormInstance::Of(std::make_unique<CNetworkSpeedDlg>()); });
    FormTemplates::Register("CCriticalPeriodDlg", [] {
        return FormInstance::Of(std::make_unique<CCriticalPeriodDlg>());
    });
    FormTemplates::Register("CHebbMemoryDlg", [] {
        auto net = TemplateNetwork();
        return FormInstance::Of(std::make_unique<CHebbMemoryDlg>(CHebbMemoryDlg::MemoryText(*net)),
                                net);
    });
}
