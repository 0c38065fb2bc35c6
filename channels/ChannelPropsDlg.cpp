/*
 * Builds and runs the modal dialog that edits one channel, with a stack of four panes, one for
 * each equation kind. SetValues puts a ChannelEdit into the members of the dialog and its panes,
 * OnInitDialog brings up the controls, and Values collects the members again. Between the two,
 * control text reaches the members only through UpdateData and ReadPanes, so OnGraph, OnTestEq and
 * OnOK run both, then CheckFormulas, before relying on the values. Graph and Test Eq work on a
 * temporary channel made from Values, never on the channel being edited.
 */
#include "channels/ChannelPropsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "channels/EquationPictures.h"
#include "channels/EquationVarsDlg.h"
#include "channels/SolverDlgs.h"
#include "framework/ColourSwatch.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"

// Takes what the dialog's members hold, not what its controls show. Text typed since the last
// UpdateData or ReadPanes is not in the new channel, so callers read the controls first.
CChannel::CChannel(const CChannelPropsDlg& dlg) : CChannel(dlg.Values()) {}

namespace {
constexpr int IDC_PICTURE = 115;
constexpr int IDC_EQN_HELP = 1197;

// A slope or C of 0 divides by 0 in the pre-defined equations.
void DDV_NonZero(CDataExchange* pDX, double value) {
    // Tests only when reading controls, and not after an earlier failure, so one bad field does
    // not bring up a second message here. Only an exact 0 is refused; 0.001 passes.
    if (!pDX->m_bSaveAndValidate || pDX->Failed() || value != 0.0) return;
    Dialogs::MessageBox("Please enter a number other than 0.", MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Sets no restriction on what is typed, and the mnemonic uses it as well. Numbers and their ranges
// are dealt with in DoDataExchange.
QLineEdit* NumberEdit(QWidget* parent, int id, int width = 56) {
    auto* e = SetControlID(new QLineEdit(parent), id);
    e->setFixedWidth(width);
    return e;
}

QLabel* Picture(QWidget* parent, const QImage& img) {
    auto* l = SetControlID(new QLabel(parent), IDC_PICTURE);
    l->setPixmap(QPixmap::fromImage(img));
    l->setFixedSize(img.size());
    return l;
}

// Two of the rules differ from what many users expect: for x = 3, -x^2 gives 9 and not -9, and
// 2^3^2 groups from the right, giving 512 and not 64.
void EquationHelp() {
    Dialogs::MessageBox(
        "Each equation is a formula in x (or v), the membrane potential in mV, such as\n"
        "0.1*(x+40)/(1-exp(-(x+40)/10))\n\n"
        "Numbers: 12, 0.5, .5 (no exponents such as 1e-3)\n"
        "Operators: + - * / and ^ (power); a leading minus negates\n"
        "Functions: exp, log (base 10), ln; exp x is exp(x)\n"
        "Brackets group; -x^2 is (-x)^2 and 2^3^2 is 2^9.",
        MB_OK | MB_ICONINFORMATION);
}

QString Ansi(const std::string& s) {
    return FromAnsi(s);
}
} // namespace

// ---- Panes ----

CChannelPane::CChannelPane(UINT nIDTemplate, QWidget* pParent)
    : QWidget(pParent), Wnd(this), m_nIDTemplate(nIDTemplate) {}

// With true the controls are read into the members, with false the members are written to the
// controls. On a failed read, fields handled before the bad one may already have their new values,
// so a caller that gets false should not treat the members as one consistent set.
bool CChannelPane::UpdateData(bool bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.Failed();
}

// The search starts at this pane, which keeps ids that the main dialog uses as well, such as 1047
// and 1048, from leading to the wrong control.
QWidget* CChannelPane::GetControl(int id) const {
    return FindControl(this, id);
}

CPreVarTauDlg::CPreVarTauDlg(QWidget* pParent) : CChannelPane(IDD, pParent) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Activation", this), 0, 1);
    grid->addWidget(new QLabel("Inactivation", this), 0, 2);
    const char* rows[3] = {"V mid (mV)", "Slope mid (mV)", "Tau max (ms)"};
    // Activation ids run from 1005 and inactivation ids from 1008, both in row order. Row 1 gives
    // 1006 and 1009, the two slopes, which is how DoDataExchange addresses them; moving a row
    // means changing the ids there too.
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(rows[r], this), r + 1, 0);
        grid->addWidget(NumberEdit(this, 1005 + r), r + 1, 1);
        grid->addWidget(NumberEdit(this, 1008 + r), r + 1, 2);
    }
    grid->addWidget(Picture(this, VarTauEquationPicture()), 4, 0, 1, 3, Qt::AlignLeft);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(3, 1);
}

void CPreVarTauDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, 1005, m_dActVMid);
    DDX_Text(pDX, 1006, m_dActSlope);
    DDV_NonZero(pDX, m_dActSlope);
    DDX_Text(pDX, 1007, m_dActTauMax);
    DDX_Text(pDX, 1008, m_dInactVMid);
    DDX_Text(pDX, 1009, m_dInactSlope);
    DDV_NonZero(pDX, m_dInactSlope);
    DDX_Text(pDX, 1010, m_dInactTauMax);
}

namespace {
// The controls of each rate set: A, B, C, type.
constexpr int kRateIds[4][4] = {{1047, 1048, 1049, 1150},
                                {1053, 1054, 1055, 1151},
                                {1050, 1051, 1052, 1152},
                                {1056, 1057, 1058, 1153}};
} // namespace

CPreAlphaBetaDlg::CPreAlphaBetaDlg(QWidget* pParent) : CChannelPane(IDD, pParent) {
    auto* top = new QVBoxLayout(this);
    const char* groups[2] = {"Activation", "Inactivation"};
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(groups[g], this);
        auto* grid = new QGridLayout(box);
        const char* heads[4] = {"A", "B", "C", "Eqn type (1-3)"};
        for (int c = 0; c < 4; ++c)
            grid->addWidget(new QLabel(heads[c], box), 0, c + 1);
        const char* rows[2] = {"Alpha", "Beta"};
        for (int r = 0; r < 2; ++r) {
            const int set = 2 * g + r; // alpha m, beta m, alpha h, beta h
            grid->addWidget(new QLabel(rows[r], box), r + 1, 0);
            // For the beta rate of inactivation g and r are both 1, so set is 3 and the four boxes
            // get 1056, 1057, 1058 and 1153. The type holds a single digit and gets a narrower
            // box.
            for (int c = 0; c < 4; ++c)
                grid->addWidget(NumberEdit(box, kRateIds[set][c], c == 3 ? 40 : 56), r + 1, c + 1);
        }
        top->addWidget(box);
    }
    top->addWidget(Picture(this, AlphaBetaEquationPicture()), 0, Qt::AlignLeft);
    top->addStretch(1);
}

// C is the divisor in u = (V+B)/C, hence the zero check on each set. The type must be 1 to 3 here,
// which is why SetValues turns other stored types into 3 first: otherwise a channel holding one
// could not be accepted without retyping it.
void CPreAlphaBetaDlg::DoDataExchange(CDataExchange* pDX) {
    for (int k = 0; k < 4; ++k) {
        DDX_Text(pDX, kRateIds[k][0], m_rates[k].dA);
        DDX_Text(pDX, kRateIds[k][1], m_rates[k].dB);
        DDX_Text(pDX, kRateIds[k][2], m_rates[k].dC);
        DDV_NonZero(pDX, m_rates[k].dC);
        DDX_Text(pDX, kRateIds[k][3], m_rates[k].nType);
        DDV_MinMaxInt(pDX, m_rates[k].nType, 1, 3);
    }
}

CUserFormulaPane::CUserFormulaPane(UINT nIDTemplate, const int ids[4], const char* const labels[2],
                                   QWidget* pParent)
    : CChannelPane(nIDTemplate, pParent) {
    for (int i = 0; i < 4; ++i)
        m_ids[i] = ids[i];
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel("y = f(x) where x = mV", this));
    const char* groups[2] = {"Activation", "Inactivation"};
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(groups[g], this);
        auto* grid = new QGridLayout(box);
        for (int r = 0; r < 2; ++r) {
            // One index serves m_ids, m_pEdit and m_strFormula, and it is also the offset into
            // ChannelEdit::formulas. In the var/tau pane, g = 1 and r = 0 give 2, the h inf
            // formula, stored at FORMULA_M_INF + 2, which is FORMULA_H_INF.
            const int i = 2 * g + r;
            grid->addWidget(new QLabel(labels[r], box), r, 0);
            m_pEdit[i] = SetControlID(new QLineEdit(box), ids[i]);
            m_pEdit[i]->setMinimumWidth(260);
            grid->addWidget(m_pEdit[i], r, 1);
        }
        top->addWidget(box);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Each equation must contain a valid expression", this));
    row->addStretch(1);
    auto* help = SetControlID(new QPushButton("Eqn Help", this), IDC_EQN_HELP);
    connect(help, &QPushButton::clicked, this, [] { EquationHelp(); });
    row->addWidget(help);
    top->addLayout(row);
    top->addStretch(1);
}

// Moves text only and does not look at the syntax. A half-written formula of a kind that is not
// selected therefore does not block the dialog; CheckFormulas tests the selected kind.
void CUserFormulaPane::DoDataExchange(CDataExchange* pDX) {
    for (int i = 0; i < 4; ++i)
        DDX_Text(pDX, m_ids[i], m_strFormula[i]);
}

namespace {
// The positions must match the order of ChannelFormula from FORMULA_M_INF on. The ids do not: 1066
// is tau m and 1065 is h inf, so sorting this list would swap the two formulas.
const int kVarTauIds[4] = {1064, 1066, 1065, 1067};    // m inf, tau m, h inf, tau h
const int kAlphaBetaIds[4] = {1060, 1061, 1062, 1063}; // alpha m, beta m, alpha h, beta h
const char* const kVarTauLabels[2] = {"Inf\nvar", "Time\nconst"};
const char* const kAlphaBetaLabels[2] = {"Alpha", "Beta"};
} // namespace

CUserVarTauDlg::CUserVarTauDlg(QWidget* pParent)
    : CUserFormulaPane(IDD, kVarTauIds, kVarTauLabels, pParent) {}

CUserAlphaBetaDlg::CUserAlphaBetaDlg(QWidget* pParent)
    : CUserFormulaPane(IDD, kAlphaBetaIds, kAlphaBetaLabels, pParent) {}

// ---- The dialog ----

CChannelPropsDlg::CChannelPropsDlg(QWidget* pParent) : CDialog(IDD, pParent) {
    setWindowTitle("Channel Properties");
    // Made in this order so that a control id the panes use as well (1047,
    // 1048, 1054, 1197) is found in the main dialog first.
    auto* top = new QGridLayout(this);

    auto* general = new QGroupBox("General properties", this);
    auto* g = new QGridLayout(general);
    g->addWidget(new QLabel("Description", general), 0, 0);
    auto* desc = SetControlID(new QLineEdit(general), IDC_DESCRIPTION);
    desc->setMinimumWidth(180);
    g->addWidget(desc, 0, 1, 1, 3);
    g->addWidget(new QLabel("Mnemonic", general), 1, 0);
    g->addWidget(NumberEdit(general, IDC_MNEMONIC, 70), 1, 1);
    g->addWidget(new QLabel("Max Cond", general), 2, 0);
    g->addWidget(NumberEdit(general, IDC_GMAX), 2, 1);
    g->addWidget(new QLabel("mS/cm2", general), 2, 2);
    g->addWidget(new QLabel("Equil Pot", general), 3, 0);
    g->addWidget(NumberEdit(general, IDC_E), 3, 1);
    g->addWidget(new QLabel("mV", general), 3, 2);
    auto* eBox = new QGroupBox("Equilibrium pot", general);
    auto* eLay = new QVBoxLayout(eBox);
    auto* fixed = SetControlID(new QRadioButton("fixed", eBox), IDC_E_FIXED);
    auto* caVar = SetControlID(new QRadioButton("Ca variable", eBox), IDC_E_CA);
    eLay->addWidget(fixed);
    eLay->addWidget(caVar);
    g->addWidget(eBox, 4, 0, 1, 2);
    auto* colourRow = new QHBoxLayout;
    auto* colour = SetControlID(new QPushButton("Colour", general), IDC_COLOUR);
    m_pSwatch = SetControlID(CColourSwatch::Sample(m_colour, QSize(28, 18), general), IDC_SWATCH);
    colourRow->addWidget(colour);
    colourRow->addWidget(m_pSwatch);
    g->addLayout(colourRow, 4, 2, 1, 2, Qt::AlignBottom);
    top->addWidget(general, 0, 0, 2, 1);

    auto* ca = new QGroupBox("Ca properties", this);
    auto* c = new QVBoxLayout(ca);
    c->addWidget(SetControlID(new QCheckBox("Ca channel", ca), IDC_CA_CHANNEL));
    QRadioButton* dep[3];
    const char* depText[3] = {"Ca independent", "Ca activated", "Ca inactivated"};
    // The loop index is also the value stored as the calcium dependence (0 independent, 1
    // activated, 2 inactivated) and the offset from IDC_CA_INDEPENDENT, so the texts and the three
    // ids must keep this order.
    for (int i = 0; i < 3; ++i)
        c->addWidget(dep[i] =
                         SetControlID(new QRadioButton(depText[i], ca), IDC_CA_INDEPENDENT + i));
    auto* satRow = new QHBoxLayout;
    satRow->addWidget(new QLabel("[Ca]i sat", ca));
    satRow->addWidget(NumberEdit(ca, IDC_CA_SAT));
    satRow->addStretch(1);
    c->addLayout(satRow);
    top->addWidget(ca, 0, 1);

    auto* gate = new QGroupBox("Exponent (\"Gate\" #)", this);
    auto* e = new QGridLayout(gate);
    e->addWidget(new QLabel("Activation", gate), 0, 0);
    e->addWidget(NumberEdit(gate, IDC_P, 40), 0, 1);
    e->addWidget(new QLabel("Inactivation", gate), 1, 0);
    e->addWidget(NumberEdit(gate, IDC_Q, 40), 1, 1);
    top->addWidget(gate, 1, 1);

    auto* eq = new QGroupBox("Equations", this);
    auto* eqLay = new QHBoxLayout(eq);
    auto* kinds = new QVBoxLayout;
    // Qt makes radio buttons exclusive by themselves only among children of one parent, and these
    // four lie in two boxes. Without the shared group, one button in each box could be checked at
    // the same time.
    auto* kindGroup = new QButtonGroup(this);
    const struct {
        const char* group;
        int radio[2];
        int ok[2];
    } sides[2] = {{"Pre-defined",
                   {IDC_KIND_PRE_VAR_TAU, IDC_KIND_PRE_ALPHA_BETA},
                   {IDC_OK_VAR_TAU, IDC_OK_ALPHA_BETA}},
                  {"User-defined",
                   {IDC_KIND_USER_VAR_TAU, IDC_KIND_USER_ALPHA_BETA},
                   {IDC_OK_USER_VAR_TAU, IDC_OK_USER_ALPHA_BETA}}};
    for (int s = 0; s < 2; ++s) {
        auto* box = new QGroupBox(sides[s].group, eq);
        auto* grid = new QGridLayout(box);
        const char* names[2] = {"var/tau", "alpha/beta"};
        for (int r = 0; r < 2; ++r) {
            auto* radio = SetControlID(new QRadioButton(names[r], box), sides[s].radio[r]);
            // The group id is the equation kind itself: user-defined alpha/beta has s = 1 and r =
            // 1, which gives 3. OnKind receives this number and uses it as the index into m_pPane.
            kindGroup->addButton(radio, 2 * s + r);
            grid->addWidget(radio, r, 0);
            grid->addWidget(SetControlID(new QCheckBox("OK", box), sides[s].ok[r]), r, 1);
        }
        kinds->addWidget(box);
    }
    kinds->addStretch(1);
    eqLay->addLayout(kinds);
    auto* frame = SetControlID(new QFrame(eq), IDC_FRAME);
    frame->setFrameStyle(QFrame::NoFrame);
    auto* stack = new QStackedLayout(frame);
    stack->setContentsMargins(0, 0, 0, 0);
    // The panes are created here and not when the dialog opens, because SetValues and Values go
    // through these pointers and may be called while it is not on screen. Their positions in
    // m_pPane are the equation kinds.
    m_pPane[0] = m_pPreVarTau = new CPreVarTauDlg(frame);
    m_pPane[1] = m_pPreAlphaBeta = new CPreAlphaBetaDlg(frame);
    m_pPane[2] = m_pUserVarTau = new CUserVarTauDlg(frame);
    m_pPane[3] = m_pUserAlphaBeta = new CUserAlphaBetaDlg(frame);
    for (CChannelPane* p : m_pPane)
        stack->addWidget(p);
    eqLay->addWidget(frame, 1);
    top->addWidget(eq, 2, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    auto* graph = SetControlID(new QPushButton("Graph", this), IDC_GRAPH);
    auto* test = SetControlID(new QPushButton("Test Eq", this), IDC_TEST_EQ);
    buttons->addWidget(graph);
    buttons->addWidget(test);
    buttons->addStretch(1);
    buttons->addWidget(CreateOkCancel());
    top->addLayout(buttons, 3, 0, 1, 2);

    // These signals come from user clicks and not from setChecked, so DoDataExchange can set the
    // radio buttons without running the handlers. OnInitDialog has to set up the visible pane and
    // the enabled fields itself for that reason.
    connect(kindGroup, &QButtonGroup::idClicked, this, [this](int kind) { OnKind(kind); });
    connect(fixed, &QRadioButton::clicked, this, [this] { OnVariableE(0); });
    connect(caVar, &QRadioButton::clicked, this, [this] { OnVariableE(1); });
    for (int i = 0; i < 3; ++i)
        connect(dep[i], &QRadioButton::clicked, this, [this, i] { OnCaDependence(i); });
    connect(colour, &QPushButton::clicked, this, [this] { OnColour(); });
    connect(graph, &QPushButton::clicked, this, [this] { OnGraph(); });
    connect(test, &QPushButton::clicked, this, [this] { OnTestEq(); });
}

CChannelPropsDlg::~CChannelPropsDlg() = default;

// Apart from the colour swatch this changes members only, so it belongs before the dialog is
// shown; a later call would not appear in the controls until they are written again.
void CChannelPropsDlg::SetValues(const ChannelEdit& v) {
    m_nEquationKind = v.nEquationKind;
    m_bVarTauOK = v.bVarTauOK;
    m_bUserVarTauOK = v.bUserVarTauOK;
    m_bAlphaBetaOK = v.bAlphaBetaOK;
    m_bUserAlphaBetaOK = v.bUserAlphaBetaOK;
    m_strDescription = Ansi(v.strName);
    m_strMnemonic = Ansi(v.strMnemonic);
    m_nVariableE = v.nVariableE;
    m_bCarriesCalcium = v.bCarriesCalcium;
    m_dE = v.dE;
    m_dGMax = v.dGMax;
    m_nCaDependence = v.nCaDependence;
    m_dCaSaturation = v.dCaSaturation;
    m_pPreVarTau->m_dActVMid = v.dActVMid;
    m_pPreVarTau->m_dActSlope = v.dActSlope;
    m_pPreVarTau->m_dActTauMax = v.dActTauMax;
    m_pPreVarTau->m_dInactVMid = v.dInactVMid;
    m_pPreVarTau->m_dInactSlope = v.dInactSlope;
    m_pPreVarTau->m_dInactTauMax = v.dInactTauMax;
    for (int k = 0; k < 4; ++k) {
        m_pPreAlphaBeta->m_rates[k] = v.rates[k];
        // The rate equation treats any other type as type 3.
        if (v.rates[k].nType < 1 || v.rates[k].nType > 3) m_pPreAlphaBeta->m_rates[k].nType = 3;
    }
    // The eight formulas split into two runs of four. For i = 1 the alpha/beta pane takes entry 1
    // (FORMULA_BETA_M) and the var/tau pane entry 5 (FORMULA_TAU_M).
    for (int i = 0; i < 4; ++i) {
        m_pUserAlphaBeta->m_strFormula[i] = Ansi(v.formulas[FORMULA_ALPHA_M + i]);
        m_pUserVarTau->m_strFormula[i] = Ansi(v.formulas[FORMULA_M_INF + i]);
    }
    m_nP = v.nP;
    m_nQ = v.nQ;
    m_colour = v.colour;
    if (m_pSwatch) m_pSwatch->SetColour(m_colour);
}

// Collects the parameters of all four equation kinds, not just the selected one, so switching
// kinds does not lose what was entered for the others.
ChannelEdit CChannelPropsDlg::Values() const {
    ChannelEdit v;
    v.nEquationKind = m_nEquationKind;
    v.bVarTauOK = m_bVarTauOK;
    v.bUserVarTauOK = m_bUserVarTauOK;
    v.bAlphaBetaOK = m_bAlphaBetaOK;
    v.bUserAlphaBetaOK = m_bUserAlphaBetaOK;
    v.strName = ToAnsi(m_strDescription);
    v.strMnemonic = ToAnsi(m_strMnemonic);
    v.nVariableE = m_nVariableE;
    v.bCarriesCalcium = m_bCarriesCalcium;
    v.dE = m_dE;
    v.dGMax = m_dGMax;
    v.nCaDependence = m_nCaDependence;
    v.dCaSaturation = m_dCaSaturation;
    v.dActVMid = m_pPreVarTau->m_dActVMid;
    v.dActSlope = m_pPreVarTau->m_dActSlope;
    v.dActTauMax = m_pPreVarTau->m_dActTauMax;
    v.dInactVMid = m_pPreVarTau->m_dInactVMid;
    v.dInactSlope = m_pPreVarTau->m_dInactSlope;
    v.dInactTauMax = m_pPreVarTau->m_dInactTauMax;
    for (int k = 0; k < 4; ++k)
        v.rates[k] = m_pPreAlphaBeta->m_rates[k];
    for (int i = 0; i < 4; ++i) {
        v.formulas[FORMULA_ALPHA_M + i] = ToAnsi(m_pUserAlphaBeta->m_strFormula[i]);
        v.formulas[FORMULA_M_INF + i] = ToAnsi(m_pUserVarTau->m_strFormula[i]);
    }
    v.nP = m_nP;
    v.nQ = m_nQ;
    v.colour = m_colour;
    return v;
}

void CChannelPropsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_OK_USER_ALPHA_BETA, m_bUserAlphaBetaOK);
    DDX_Check(pDX, IDC_OK_USER_VAR_TAU, m_bUserVarTauOK);
    DDX_Check(pDX, IDC_OK_VAR_TAU, m_bVarTauOK);
    DDX_Check(pDX, IDC_OK_ALPHA_BETA, m_bAlphaBetaOK);
    DDX_Text(pDX, IDC_GMAX, m_dGMax);
    // Stored in 16 bits, and each a loop per step.
    DDX_Text(pDX, IDC_P, m_nP);
    DDV_MinMaxInt(pDX, m_nP, 0, 10);
    DDX_Text(pDX, IDC_Q, m_nQ);
    DDV_MinMaxInt(pDX, m_nQ, 0, 10);
    DDX_Text(pDX, IDC_E, m_dE);
    DDX_Text(pDX, IDC_CA_SAT, m_dCaSaturation);
    DDX_Check(pDX, IDC_CA_CHANNEL, m_bCarriesCalcium);
    DDX_Radio(pDX, IDC_E_FIXED, m_nVariableE);
    DDX_Radio(pDX, IDC_CA_INDEPENDENT, m_nCaDependence);
    // The four kind radios lie in two groups, their ids not consecutive.
    const int kindIds[4] = {IDC_KIND_PRE_VAR_TAU, IDC_KIND_PRE_ALPHA_BETA, IDC_KIND_USER_VAR_TAU,
                            IDC_KIND_USER_ALPHA_BETA};
    // Skipped after a failed field, so a failed read leaves the kind as it was. A read that finds
    // no button checked also keeps the old value, and for a kind outside 0 to 3 no button gets
    // checked when writing.
    if (!pDX->Failed()) {
        for (int k = 0; k < 4; ++k) {
            auto* radio = qobject_cast<QRadioButton*>(GetControl(kindIds[k]));
            if (!radio) continue;
            if (pDX->m_bSaveAndValidate) {
                if (radio->isChecked()) m_nEquationKind = k;
            } else {
                radio->setChecked(k == m_nEquationKind);
            }
        }
    }
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_MNEMONIC, m_strMnemonic);
}

bool CChannelPropsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The panes have their own data exchange, separate from the main dialog's DoDataExchange, so
    // each is filled explicitly.
    for (CChannelPane* p : m_pPane)
        p->UpdateData(false);
    // The kind becomes an index into m_pPane, so a stored value outside 0 to 3 falls back to 1,
    // pre-defined alpha/beta. OnKind also reads the main controls back into the members, so it may
    // run only once they have been filled.
    const int kind = m_nEquationKind >= 0 && m_nEquationKind < 4 ? m_nEquationKind : 1;
    OnKind(kind);
    // Applies the rules of OnCaDependence and OnVariableE to the starting values: saturation needs
    // a calcium dependence, and a typed E needs the fixed setting.
    if (QWidget* w = GetControl(IDC_CA_SAT)) w->setEnabled(m_nCaDependence != 0);
    if (QWidget* w = GetControl(IDC_E)) w->setEnabled(m_nVariableE == 0);
    return true;
}

// The cast relies on the constructor having given this frame a QStackedLayout, and nKind must be 0
// to 3 since it is not checked here.
void CChannelPropsDlg::ShowPane(int nKind) {
    auto* stack = static_cast<QStackedLayout*>(GetControl(IDC_FRAME)->layout());
    stack->setCurrentWidget(m_pPane[nKind]);
    m_pPane[nKind]->raise();
}

void CChannelPropsDlg::OnKind(int nKind) {
    // The result is ignored on purpose of control flow: the pane switches even when a main field
    // is invalid. The kind is assigned after the read because a failed read does not pick it up
    // from the radio buttons. The pane being left is not read; its controls keep their text until
    // ReadPanes.
    UpdateData(true);
    m_nEquationKind = nKind;
    ShowPane(nKind);
}

void CChannelPropsDlg::OnVariableE(int nVariableE) {
    // Reads E while its field is still enabled, then sets the choice explicitly so that it holds
    // even if the read failed.
    UpdateData(true);
    if (QWidget* w = GetControl(IDC_E)) w->setEnabled(nVariableE == 0);
    m_nVariableE = nVariableE;
}

void CChannelPropsDlg::OnCaDependence(int nDependence) {
    m_nCaDependence = nDependence;
    if (QWidget* w = GetControl(IDC_CA_SAT)) w->setEnabled(nDependence != 0);
}

void CChannelPropsDlg::OnColour() {
    // The colour has no entry in DoDataExchange; m_colour is itself the edited value, and the
    // swatch follows it only when the choice is confirmed.
    if (Dialogs::ColourDialog(&m_colour) == DialogResult::OK) m_pSwatch->SetColour(m_colour);
}

// Reads hidden panes as well as the visible one, since Values copies from all four; a slope of 0
// in an unselected pane therefore stops the caller too. The order decides which pane's error comes
// up first, and reading ends there.
bool CChannelPropsDlg::ReadPanes(const int order[4]) {
    for (int i = 0; i < 4; ++i)
        if (!m_pPane[order[i]]->UpdateData(true)) return false;
    return true;
}

// Works on the pane members, so ReadPanes must have succeeded first. For the pre-defined kinds the
// list stays empty and the result is true. For the user-defined kinds all four formulas must
// compile, even those of a gate whose exponent is 0. The compiled copies are thrown away; a
// channel made from the values compiles its own.
bool CChannelPropsDlg::CheckFormulas() {
    struct Check {
        CUserFormulaPane* pane;
        int index;
    };
    std::vector<Check> order;
    if (m_nEquationKind == 2) // tau m, m inf, tau h, h inf
        order = {{m_pUserVarTau, 1}, {m_pUserVarTau, 0}, {m_pUserVarTau, 3}, {m_pUserVarTau, 2}};
    else if (m_nEquationKind == 3) // alpha m, alpha h, beta m, beta h
        order = {{m_pUserAlphaBeta, 0},
                 {m_pUserAlphaBeta, 2},
                 {m_pUserAlphaBeta, 1},
                 {m_pUserAlphaBeta, 3}};
    for (const Check& c : order) {
        CFormula scratch(ToAnsi(c.pane->m_strFormula[c.index]));
        if (!scratch.Compile()) {
            c.pane->Edit(c.index)->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void CChannelPropsDlg::OnGraph() {
    if (!UpdateData(true)) return;
    const int order[4] = {0, 1, 3, 2};
    if (!ReadPanes(order) || !CheckFormulas()) return;
    // Made afresh on each press, so the graph shows the values just read, including edits not yet
    // accepted with OK.
    m_pTempChannel = std::make_unique<CChannel>(*this);
    CEquationVarsDlg dlg(m_pTempChannel.get(), this);
    // The first graph takes its time constant limit from the larger tau max: 0.3 and 25 give 25.
    // Later ones start from the limits last accepted.
    if (m_bGraphFirstTime) {
        dlg.m_dTauMax = std::max(m_pPreVarTau->m_dActTauMax, m_pPreVarTau->m_dInactTauMax);
        dlg.m_dActABMax = dlg.m_dInactABMax = 100.0;
        m_bGraphFirstTime = FALSE;
    } else {
        dlg.m_dTauMax = m_dGraphTauMax;
        dlg.m_dActABMax = m_dGraphActABMax;
        dlg.m_dInactABMax = m_dGraphInactABMax;
    }
    dlg.Graph()->m_nQ = m_nQ;
    if (dlg.DoModal() == DialogResult::OK) {
        m_dGraphTauMax = dlg.m_dTauMax;
        m_dGraphActABMax = dlg.m_dActABMax;
        m_dGraphInactABMax = dlg.m_dInactABMax;
    }
    m_pTempChannel.reset();
}

void CChannelPropsDlg::OnTestEq() {
    // The main dialog's fields first, so that the exponents and calcium
    // settings tested are the ones shown.
    if (!UpdateData(true)) return;
    const int order[4] = {0, 1, 2, 3};
    if (!ReadPanes(order) || !CheckFormulas()) return;
    m_pTempChannel = std::make_unique<CChannel>(*this);
    // Kinds 1 and 3 are given as rates and 0 and 2 as steady states and time constants, whether
    // pre-defined or typed, so each pair shares a solver.
    if (m_nEquationKind == 1 || m_nEquationKind == 3) {
        // The solvers show their results only: OK and Cancel alike close them.
        CAlphaBetaSolverDlg dlg(m_pTempChannel.get(), this);
        static_cast<void>(dlg.DoModal());
    } else {
        CVarTauSolverDlg dlg(m_pTempChannel.get(), this);
        static_cast<void>(dlg.DoModal());
    }
    m_pTempChannel.reset();
}

void CChannelPropsDlg::OnOK() {
    const int order[4] = {0, 1, 2, 3};
    // CheckFormulas comes last because it needs both the selected kind from UpdateData and the
    // formula texts from ReadPanes. Any failure keeps the dialog open; once it closes with IDOK,
    // Values returns what was just read.
    if (!ReadPanes(order) || !UpdateData(true) || !CheckFormulas()) return;
    EndDialog(IDOK);
}
