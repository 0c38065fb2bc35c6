/*
 * Two dialogs that evaluate a channel's equations at one typed membrane potential and show four
 * results. The base class does the work: Solve has the channel compute at the potential, the
 * derived ReadOutputs copies four of its members into m_dOutput, and ShowOutputs writes them to
 * the fields. This happens once on opening and again on Calculate, while editing the potential
 * clears the results in between. The calculation changes the channel passed in, which the dialog
 * does not own.
 */
#include "channels/SolverDlgs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "channels/Channel.h"
#include "platform/ui/DataExchange.h"

// The position in outputs ties everything together: entry i supplies the label and control of row
// i + 1 and later shows m_dOutput[i]. Nothing is computed here, because a base constructor cannot
// reach the derived ReadOutputs.
CEquationSolverDlg::CEquationSolverDlg(UINT nIDTemplate, const char* title, const Output outputs[4],
                                       CChannel* pChannel, QWidget* pParent)
    : CDialog(nIDTemplate, pParent), m_pChannel(pChannel) {
    setWindowTitle(title);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Membrane potential (mV)", this), 0, 0);
    auto* potential = SetControlID(new QLineEdit(this), IDC_POTENTIAL);
    potential->setFixedWidth(80);
    grid->addWidget(potential, 0, 1);
    m_pCalculate = SetControlID(new QPushButton("Calculate", this), IDC_CALCULATE);
    grid->addWidget(m_pCalculate, 0, 2);
    for (int i = 0; i < 4; ++i) {
        m_outputIds[i] = outputs[i].id;
        grid->addWidget(new QLabel(outputs[i].label, this), i + 1, 0);
        auto* out = SetControlID(new QLineEdit(this), outputs[i].id);
        out->setReadOnly(true);
        out->setFixedWidth(140);
        grid->addWidget(out, i + 1, 1, 1, 2);
    }
    auto* ok = SetControlID(new QPushButton("OK", this), IDOK);
    ok->setDefault(false);
    grid->addWidget(ok, 5, 2);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pCalculate, &QPushButton::clicked, this, [this] { OnCalculate(); });
    // textEdited fires for the user's typing only, so text set by the program does not wipe the
    // results.
    connect(potential, &QLineEdit::textEdited, this, [this] { OnPotentialChanged(); });
}

void CEquationSolverDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_POTENTIAL, m_dPotential);
    DDV_MinMaxDouble(pDX, m_dPotential, -200.0, 200.0);
}

void CEquationSolverDlg::Solve() {
    // A failing equation has shown its warning; the outputs show what the
    // channel holds afterwards.
    m_pChannel->SetSteadyState(m_dPotential);
    ReadOutputs();
    ShowOutputs();
    // The results now match the potential, so the button stays off until the user edits it.
    m_pCalculate->setEnabled(false);
}

void CEquationSolverDlg::ShowOutputs() {
    for (int i = 0; i < 4; ++i)
        if (auto* e = GetControlAs<QLineEdit>(m_outputIds[i]))
            SetEditText(e, FormatDouble15(m_dOutput[i]));
}

bool CEquationSolverDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Solve();
    return true;
}

void CEquationSolverDlg::OnCalculate() {
    // A refused value, such as 250 against the limit of 200, leaves the button enabled for another
    // try.
    if (!UpdateData(true)) return; // out of range: the message, nothing computed
    Solve();
}

// Results of the old potential must not stand beside a new one. Only the fields are zeroed;
// m_dOutput keeps its values until the next Solve.
void CEquationSolverDlg::OnPotentialChanged() {
    for (int i = 0; i < 4; ++i)
        if (auto* e = GetControlAs<QLineEdit>(m_outputIds[i])) SetEditText(e, "0");
    m_pCalculate->setEnabled(true);
}

namespace {
// The order of the rows here must match the indices that the class's ReadOutputs fills, or values
// appear under the wrong labels.
const CEquationSolverDlg::Output kAlphaBeta[4] = {{1075, "Activation alpha:"},
                                                  {1076, "Activation beta:"},
                                                  {1077, "Inactivation alpha:"},
                                                  {1078, "Inactivation beta:"}};
const CEquationSolverDlg::Output kVarTau[4] = {{1071, "Activation variable (time infinity):"},
                                               {1072, "Activation time constant (ms)"},
                                               {1073, "Inactivation variable (time infinity):"},
                                               {1074, "Inactivation time constant (ms):"}};
} // namespace

CAlphaBetaSolverDlg::CAlphaBetaSolverDlg(CChannel* pChannel, QWidget* pParent)
    : CEquationSolverDlg(IDD, "Alpha/Beta Equation Solver", kAlphaBeta, pChannel, pParent) {}

void CAlphaBetaSolverDlg::ReadOutputs() {
    m_dOutput[0] = m_pChannel->m_dAlphaM;
    m_dOutput[1] = m_pChannel->m_dBetaM;
    m_dOutput[2] = m_pChannel->m_dAlphaH;
    m_dOutput[3] = m_pChannel->m_dBetaH;
}

CVarTauSolverDlg::CVarTauSolverDlg(CChannel* pChannel, QWidget* pParent)
    : CEquationSolverDlg(IDD, "Var/Tau Equation Solver", kVarTau, pChannel, pParent) {}

// Alternates variable and time constant, activation first, to suit kVarTau.
void CVarTauSolverDlg::ReadOutputs() {
    m_dOutput[0] = m_pChannel->m_dM;
    m_dOutput[1] = m_pChannel->m_dTauM;
    m_dOutput[2] = m_pChannel->m_dH;
    m_dOutput[3] = m_pChannel->m_dTauH;
}
