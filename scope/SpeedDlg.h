#pragma once
// The sweep models' speed dialog: one step field (the integration time step,
// or the cable's display resolution) over the slow-down factor. Each model
// derives its own, with the field ids and ranges of its form and LoadFrom /
// StoreTo for its model data.

#include "platform/ui/Dialog.h"

class CScopeData;

class CSpeedDlg : public CDialog {
    Q_OBJECT
public:
    void DoDataExchange(CDataExchange* pDX) final;

    int m_nSlowDown = 0;

protected:
    struct Field {
        const char* label;
        int id;
    };
    CSpeedDlg(UINT nIDTemplate, const char* title, Field step, int nSlowDownId, int nMaxSlowDown,
              QWidget* pParent);
    // The step field, exchanged before the slow-down factor.
    virtual void ExchangeStep(CDataExchange* pDX) = 0;

private:
    int m_nSlowDownId;
    int m_nMaxSlowDown;
};

// "Speed options" with the integration time step in ms.
class CTimeStepDlg : public CSpeedDlg {
    Q_OBJECT
public:
    void LoadFrom(const CScopeData& data);
    void StoreTo(CScopeData& data) const;

    double m_dTimeStep;

protected:
    struct Range {
        double lo, hi;
    };
    CTimeStepDlg(UINT nIDTemplate, int nStepId, Range step, double dInitial, int nSlowDownId,
                 int nMaxSlowDown, QWidget* pParent);
    void ExchangeStep(CDataExchange* pDX) override;

private:
    int m_nStepId;
    Range m_step;
};

// Opens a speed dialog on the model data; true when OK stored it back.
template <class Dlg, class Data> bool EditSpeedOptions(Data& data, QWidget* pParent) {
    Dlg dlg(pParent);
    dlg.LoadFrom(data);
    if (dlg.DoModal() != DialogResult::OK) return false;
    dlg.StoreTo(data);
    return true;
}
