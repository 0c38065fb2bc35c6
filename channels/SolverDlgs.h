#pragma once
// "Alpha/Beta Equation Solver" and "Var/Tau Equation Solver": the equations
// being edited in the Channel Properties dialog evaluated at one membrane
// potential (-200 to 200 mV) on its temporary channel. Typing a potential
// clears the outputs to "0" until Calculate is pressed.

#include "platform/ui/Dialog.h"

class CChannel;
class QPushButton;

class CEquationSolverDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDC_CALCULATE = 1069, IDC_POTENTIAL = 1070 };

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCalculate();
    // The potential's text changed.
    void OnPotentialChanged();

    QPushButton* CalculateButton() const { return m_pCalculate; }
    int OutputID(int i) const { return m_outputIds[i]; }

    CChannel* m_pChannel;
    double m_dPotential = 0.0;
    double m_dOutput[4] = {0, 0, 0, 0};

    struct Output {
        int id;
        const char* label;
    };

protected:
    CEquationSolverDlg(UINT nIDTemplate, const char* title, const Output outputs[4],
                       CChannel* pChannel, QWidget* pParent);
    // The four values the dialog shows, read from the channel.
    virtual void ReadOutputs() = 0;

private:
    void Solve();
    void ShowOutputs();

    int m_outputIds[4];
    QPushButton* m_pCalculate = nullptr;
};

// Activation alpha, activation beta, inactivation alpha, inactivation beta.
class CAlphaBetaSolverDlg : public CEquationSolverDlg {
    Q_OBJECT
public:
    enum { IDD = 188 };
    explicit CAlphaBetaSolverDlg(CChannel* pChannel, QWidget* pParent = nullptr);

protected:
    void ReadOutputs() override;
};

// Activation variable and time constant, inactivation variable and time constant.
class CVarTauSolverDlg : public CEquationSolverDlg {
    Q_OBJECT
public:
    enum { IDD = 288 };
    explicit CVarTauSolverDlg(CChannel* pChannel, QWidget* pParent = nullptr);

protected:
    void ReadOutputs() override;
};
