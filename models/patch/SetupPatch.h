#pragma once
// The patch Setup view: the Start button, the "Model Type" radio group that
// chooses the kinetic scheme and, below it, the panel of that scheme with
// its state pictures and rate constants (the General panel: a 5 x 5 grid of
// rates and the open/shut choice per state). Panels store a field in the
// model data when it loses the focus; the whole view is disabled during a run.

#include <QRect>
#include <string>
#include <utility>
#include <vector>

#include "app/ToolTipDialog.h"
#include "framework/BaseView.h"
#include "framework/FieldSpec.h"
#include "models/patch/PatchData.h"

class CDataExchange;
class QGroupBox;
class QLineEdit;
class QRadioButton;

constexpr int IDC_PATCH_SETUP_START = 309;
constexpr int IDC_PATCH_MODEL_GROUP = 1168;
constexpr int IDC_PATCH_SCHEME_FIRST = 1400; // to 1403
constexpr int IDC_PATCH_PLACEHOLDER = 1167;
// Fields of the panels.
constexpr int IDC_PATCH_BETA = 1404;
constexpr int IDC_PATCH_ALPHA = 1405;
constexpr int IDC_PATCH_AGONIST_CONC = 1406;
constexpr int IDC_PATCH_KPLUS = 1407;
constexpr int IDC_PATCH_KMINUS = 1408;
constexpr int IDC_PATCH_ANTAGONIST_CONC = 1409;
constexpr int IDC_PATCH_RATE_FIRST = 1410; // to 1429, row by row
constexpr int IDC_PATCH_OPEN_FIRST = 1430; // 1430/1431 for state 1, ... 1438/1439 for state 5

// A scheme panel: a child dialog without caption over the model data.
class CPatchPanel : public CToolTipDialog {
    Q_OBJECT
public:
    CPatchPanel(UINT nIDTemplate, QWidget* pParent);
    void SetData(CPatchData* pData) { m_pData = pData; }
    bool OnInitDialog() override;
    // Shows or hides the fields by the shown flags, then the data's values.
    virtual void RefreshFromData() = 0;
    // A field left: all fields validated, the changed one stored; false
    // when one was refused (after its message, the focus back on it, and
    // that field in *pRefused).
    bool OnFieldKillFocus(int nID, QWidget** pRefused = nullptr);

protected:
    // One rate or concentration field, and the shown flag that hides it.
    struct Field : DataField<CPatchData> {
        int shownFlag;
    };
    virtual const Field* Fields(int* pCount) const = 0;
    void ShowFields();
    void DoDataExchange(CDataExchange* pDX) override;
    QLineEdit* AddField(int id, int x, int y);
    void AddTitle(const char* text, int id);
    void AddLabel(const char* text, int id, int x, int y, int w, bool symbol = false);
    void AddArrows(int id, int x, int y);
    void AddPicture(UINT bitmap, int id, int x, int y, const char* caption, int cx, int cy);
    double m_dValue[20] = {};
    CPatchData* m_pData = nullptr;
    bool m_bExchanging = false;
};

class CSimpleModelDlg : public CPatchPanel {
    Q_OBJECT
public:
    explicit CSimpleModelDlg(QWidget* pParent);
    void RefreshFromData() override;

protected:
    const Field* Fields(int* pCount) const override;
};

class CAgonistDlg : public CPatchPanel {
    Q_OBJECT
public:
    explicit CAgonistDlg(QWidget* pParent);
    void RefreshFromData() override;

protected:
    const Field* Fields(int* pCount) const override;
};

class CAntagonistDlg : public CPatchPanel {
    Q_OBJECT
public:
    explicit CAntagonistDlg(QWidget* pParent);
    void RefreshFromData() override;

protected:
    const Field* Fields(int* pCount) const override;
};

class CGeneralModelDlg : public CPatchPanel {
    Q_OBJECT
public:
    explicit CGeneralModelDlg(QWidget* pParent);
    void RefreshFromData() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOpenShutClicked();

    int m_nOpenRadio[kPatchStates] = {1, 1, 1, 1, 0};

protected:
    const Field* Fields(int* pCount) const override;
};

class CSetupPatch : public CVoltarisBaseView {
    Q_OBJECT
public:
    CSetupPatch();
    ~CSetupPatch() override;

    CPatchData* PatchData() const;
    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDataReleased() override;
    void OnDraw(CDC* pDC) override;
    void OnActivateView(bool active) override;
    void ApplyViewConfiguration() override;
    bool IsEditControl(int nID) const override { return nID >= 1404 && nID <= 1429; }
    // A field of the panel shown, checked and stored as the pane is left.
    bool StoreField(int nID) override;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnScheme(int nScheme);
    void OnStart();

    CPatchPanel* Panel(int nScheme) const { return m_pPanel[nScheme]; }
    QGroupBox* ModelGroup() const { return m_pGroup; }

    int m_nSchemeRadio = -1;

private:
    CPatchPanel* m_pPanel[4] = {};
    QGroupBox* m_pGroup = nullptr;
    QRadioButton* m_pRadio[4] = {};
    QRect m_rcGroup;
    bool m_bInitialised = false;
};

// Registers the dialog templates of SetupPatch.cpp (FormTemplates.h).
void RegisterSetupPatchForms();
// The tips of the Setup form's and its parameter panels' controls, by control id.
std::vector<std::pair<UINT, std::string>> SetupPatchTips();
