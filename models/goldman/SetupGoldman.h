#pragma once
// The Goldman Setup view: a cell in its bath with the internal and external
// K, Na and Cl concentrations and their spin buttons, the relative
// permeabilities, the temperature, the chloride distribution, and a
// potential scale on which the equilibrium potentials and the membrane
// potential are marked with their values. Every change is stored, the
// model recalculated and every view refreshed.

#include "framework/BaseView.h"
#include "platform/core/Geometry.h"

class CDataExchange;
class CGoldmanData;
class CSpinButton;
class QLineEdit;

// Controls of the Goldman Setup form.
enum SetupGoldmanControl {
    IDC_GS_TEMPERATURE = 144,
    IDC_GS_BATH = 1010,
    IDC_GS_CELL = 1011,
    IDC_GS_PERM_BLOCK = 1013,
    IDC_GS_CONC_BLOCK = 1014,
    IDC_GS_TEMP_BLOCK = 1015,
    IDC_GS_LEAD1 = 1018,
    IDC_GS_PERM_HEADING = 1033,
    IDC_GS_TEMP_HEADING = 1034,
    IDC_GS_CONC_HEADING = 1035,
    IDC_GS_THERMOMETER = 1040,
    IDC_GS_ELECTRODE = 1041,
    IDC_GS_LEAD2 = 1070,
    IDC_GS_K_LABEL = 1282,
    IDC_GS_NA_LABEL = 1283,
    IDC_GS_CL_LABEL = 1284,
    IDC_GS_TEMP_LABEL = 1285,
    IDC_GS_PK_LABEL = 1286,
    IDC_GS_PNA_LABEL = 1287,
    IDC_GS_PCL_LABEL = 1288,
    IDC_GS_CL_GROUP = 1289,
    IDC_GS_SCALE_TOP = 1295,
    IDC_GS_SCALE_BOTTOM = 1296,
    IDC_GS_SCALE_AREA = 1297,
    IDC_GS_SCALE = 1298,
    IDC_GS_SPIN_PNA = 1301,
    IDC_GS_SPIN_PCL = 1302,
    IDC_GS_PERM_NOTE = 1303,
    IDC_GS_SPIN_PK = 1304,
    IDC_GS_SPIN_TEMPERATURE = 1305,
    IDC_GS_SPIN_K_OUT = 1306,
    IDC_GS_SPIN_NA_OUT = 1307,
    IDC_GS_SPIN_CL_OUT = 1308,
    IDC_GS_SPIN_K_IN = 1309,
    IDC_GS_SPIN_NA_IN = 1310,
    IDC_GS_SPIN_CL_IN = 1311,
    IDC_GS_K_IN = 1446,
    IDC_GS_NA_IN = 1447,
    IDC_GS_CL_IN = 1448,
    IDC_GS_K_OUT = 1449,
    IDC_GS_NA_OUT = 1450,
    IDC_GS_CL_OUT = 1451,
    IDC_GS_PK = 1452,
    IDC_GS_PNA = 1453,
    IDC_GS_PCL = 1454,
    IDC_GS_E_K = 1455,
    IDC_GS_E_NA = 1456,
    IDC_GS_E_CL = 1457,
    IDC_GS_VM = 1458,
    IDC_GS_REGULATED = 1459,
    IDC_GS_PASSIVE = 1460,
    IDC_GS_GRAPH = 1461,
};

class CSetupGoldman : public CVoltarisBaseView {
    Q_OBJECT
public:
    CSetupGoldman();
    ~CSetupGoldman() override;

    CGoldmanData* GoldmanData() const;

    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDraw(CDC* pDC) override;
    bool IsEditControl(int nID) const override;

    void ApplyIonConfiguration();
    // Shown only (UpdateData(false)): the fields are read and checked one at
    // a time, as each is left (StoreField).
    void DoDataExchange(CDataExchange* pDX) override;
    // Checks the field against its range and stores it into the model data
    // when it changed; false (after the message, the focus back on it) when
    // it is refused.
    bool StoreField(int nID) override;
    void OnChlorideRadio(int nMode);
    void OnConfigureView();
    void OnGraph();
    CSpinButton* Spin(int nID) const;

    // Where a potential lies on the scale, in client pixels.
    int ScaleX(double e) const;

    int m_nClMode = 0;
    double m_dECl = 0, m_dEK = 0, m_dENa = 0, m_dVm = 0;
    double m_dScaleTop = 100.0, m_dScaleBottom = -100.0;

    CRect m_rcBath, m_rcCell, m_rcConcBlock, m_rcTempBlock, m_rcElectrode, m_rcPermBlock, m_rcLead1,
        m_rcLead2, m_rcScale, m_rcScaleArea;
    CPoint m_ptConcHeading, m_ptTempHeading, m_ptPermHeading;
    // Where "Na Eq ", "K Eq " and "Cl Eq " are drawn (client pixels, in that
    // order; empty when the mark is not shown), placed with their displays.
    QRect m_rcEqLabel[3];

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void CreateForm();
    void ApplyColours();
    void PlaceDisplays();

    bool m_bInitialised = false;
};
