#pragma once
// The nerve-cell model's small data dialogs: the user drugs, the passive
// membrane, the internal calcium, the integration and speed settings and,
// read-only, one synapse's quantal-content statistics. The opener copies
// the model values in before DoModal and copies them back on IDOK.

#include <QString>

#include "models/neuron/NeuronData.h"
#include "platform/ui/Dialog.h"

class QPlainTextEdit;

// "Define Drugs".
class CNeuronDrugsDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int kNameIds[kNeuronDrugCount] = {433, 435, 436, 437, 438};
    static constexpr int kBlockIds[kNeuronDrugCount] = {434, 439, 440, 441, 442};

    explicit CNeuronDrugsDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    void LoadFrom(const CNeuronData& d);
    // Each block list upper-cased, a blank name emptied, and a drug without
    // a name no longer applied.
    void StoreTo(CNeuronData& d) const;

    QString m_strName[kNeuronDrugCount];
    QString m_strBlocks[kNeuronDrugCount];
};

// "Passive Neuron Properties".
class CPassiveNeuronProps : public CDialog {
    Q_OBJECT
public:
    enum {
        IDC_LEAK_G = 1156,
        IDC_LEAK_E = 1157,
        IDC_CM = 1042,
        IDC_REST_V = 1043,
        IDC_NOISE = 335
    };
    explicit CPassiveNeuronProps(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadFrom(const CNeuronData& d);
    void StoreTo(CNeuronData& d) const;

    double m_dLeakG = 0.0, m_dLeakE = 0.0, m_dCm = 0.0, m_dRestV = 0.0, m_dNoise = 0.0;
};

// "Calcium properties", with the picture of the calcium equation.
class CCalciumProps : public CDialog {
    Q_OBJECT
public:
    enum {
        IDC_INFLOW = 1161,
        IDC_TAU = 1162,
        IDC_INITIAL = 1163,
        IDC_MINIMUM = 1164,
        IDC_PICTURE = 115
    };
    explicit CCalciumProps(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    // The inflow factor is shown times 1000.
    void LoadFrom(const CNeuronData& d);
    void StoreTo(CNeuronData& d) const;

    double m_dInflow = 0.0, m_dTau = 0.0, m_dInitial = 0.0, m_dMinimum = 0.0;
};

// "Calculation/Display Speed Options".
class CNeuronSpeedDlg : public CDialog {
    Q_OBJECT
public:
    enum {
        IDC_ADAPTIVE = 1004,
        IDC_FIXED = 1005,
        IDC_LOOKUP = 1351,
        IDC_TIME_STEP = 131,
        IDC_MAX_STEP = 132,
        IDC_MAX_DELTA_MV = 1180,
        IDC_MIN_DELTA_MV = 1181,
        IDC_MAX_DELTA_ACTIV = 1051,
        IDC_MIN_DELTA_ACTIV = 1052,
        IDC_SLOW_DOWN = 1105
    };
    explicit CNeuronSpeedDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    // Method 2 (Runge-Kutta) checks neither radio; OK without a radio keeps
    // the method as it was.
    void LoadFrom(const CNeuronData& d);
    void StoreTo(CNeuronData& d) const;

    double m_dMaxDeltaActiv = 0.0, m_dTimeStep = 0.0, m_dMinDeltaActiv = 0.0, m_dMaxTimeStep = 0.0;
    int m_bUseLookupTable = 0;
    double m_dMaxDeltaMV = 0.0, m_dMinDeltaMV = 0.0;
    int m_nMethod = -1;
    int m_nSlowDown = 0;
};

// "Quantal content": one synapse's counts of quanta per release.
class CQuantalContentDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDC_LIST = 1145, IDC_COUNT = 1014 };
    explicit CQuantalContentDlg(QWidget* pParent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // "Content\tCount\r\n", then "n\tcount\r\n" for n = 0 to the pool.
    static QString ListText(const CSynapse& s);

    QString m_strList;
    int m_nCount = 0;

private:
    QPlainTextEdit* m_pList = nullptr;
};

// Registers the dialog templates of NeuronDialogs.cpp (FormTemplates.h).
void RegisterNeuronDialogsForms();
