#pragma once
// The Hodgkin-Huxley Setup view: a form around a drawn schematic of the
// experiment (an axon in a bath between a recording amplifier and a
// stimulator), with the current- and voltage-clamp protocols, the clamp
// mode, the drugs as check boxes and test-tube toggle buttons, the
// temperature, the ion concentrations and the membrane properties. Every
// field is checked against the model's range when it loses the focus and
// then stored into the model data.

#include <QPushButton>
#include <string>
#include <utility>
#include <vector>

#include "framework/BaseView.h"
#include "platform/ui/Wnd.h"

class CDataExchange;
class CHHData;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// A push button showing one of four pictures for (on or off, focused or
// not); a click toggles it, and the click still reaches the parent.
class CToggleBitmapButton : public QPushButton, public Wnd {
    Q_OBJECT
public:
    explicit CToggleBitmapButton(QWidget* parent = nullptr);

    void SetBitmapIds(UINT offNormal, UINT offFocus, UINT onNormal, UINT onFocus);
    void SetState(BOOL bOn);
    BOOL GetState() const { return m_bState; }
    bool IsFocused() const { return m_bFocused; }
    // The picture now shown.
    UINT CurrentBitmapId() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Refresh();

    UINT m_nIds[4] = {};
    BOOL m_bState = FALSE;
    bool m_bFocused = false;
};

// The four test-tube pictures of the drug buttons: upright when off,
// tilted and pouring when on, a dotted frame when focused.
constexpr UINT IDB_TUBE_OFF = 320;
constexpr UINT IDB_TUBE_OFF_FOCUS = 321;
constexpr UINT IDB_TUBE_ON = 322;
constexpr UINT IDB_TUBE_ON_FOCUS = 323;
QImage TestTubePicture(UINT nBitmapId);

// Control ids of the Hodgkin-Huxley Setup form (the tool tips use them as
// string ids).
enum SetupHHControl {
    // Current clamp, in the order of the stimulus members.
    IDC_HH_STIM_AMP1 = 1500,
    IDC_HH_STIM_AMP2,
    IDC_HH_STIM_DUR1,
    IDC_HH_STIM_DUR2,
    IDC_HH_STIM_RAMP1,
    IDC_HH_STIM_RAMP2,
    IDC_HH_STIM_DELAY1,
    IDC_HH_STIM_DELAY2,
    // Voltage clamp.
    IDC_HH_HOLD_POT = 1510,
    IDC_HH_HOLD_DUR,
    IDC_HH_CLAMP1_POT,
    IDC_HH_CLAMP1_DUR,
    IDC_HH_CLAMP1_RAMP,
    IDC_HH_CLAMP2_POT,
    IDC_HH_CLAMP2_DUR,
    IDC_HH_CLAMP2_RAMP,
    IDC_HH_INTERVAL,
    // The other edits.
    IDC_HH_PATCH_COUNT = 1520,
    IDC_HH_TEMPERATURE,
    IDC_HH_K_OUT,
    IDC_HH_NA_OUT,
    IDC_HH_K_IN,
    IDC_HH_NA_IN,
    IDC_HH_CAPACITANCE,
    IDC_HH_LEAK,
    IDC_HH_MAX_NA,
    IDC_HH_MAX_K,
    // Buttons.
    IDC_HH_CURRENT_CLAMP = 1540, // radio 0
    IDC_HH_VOLTAGE_CLAMP,        // radio 1
    IDC_HH_TTX_CHECK,
    IDC_HH_TEA_CHECK,
    IDC_HH_SCORPION_CHECK,
    IDC_HH_TTX_BUTTON,
    IDC_HH_TEA_BUTTON,
    IDC_HH_SCORPION_BUTTON,
    // Labels and group boxes.
    IDC_HH_PLUS_TTX = 1560,
    IDC_HH_PLUS_TEA,
    IDC_HH_PLUS_SCORPION,
    IDC_HH_TEMP_LABEL,
    IDC_HH_THERMOMETER,
    IDC_HH_COUNT_LABEL,
    IDC_HH_PATCH_GROUP,
    IDC_HH_MODE_GROUP,
    IDC_HH_CC_GROUP,
    IDC_HH_VC_GROUP,
    IDC_HH_K_OUT_LABEL,
    IDC_HH_NA_OUT_LABEL,
    IDC_HH_K_IN_LABEL,
    IDC_HH_NA_IN_LABEL,
};

class CSetupHH : public CVoltarisBaseView {
    Q_OBJECT
public:
    CSetupHH();
    ~CSetupHH() override;

    CHHData* HHData() const;

    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDraw(CDC* pDC) override;
    // Where the last drawing put the ion concentrations' heading.
    QRect IonHeadingRect() const { return m_rcIonHeading; }
    bool IsEditControl(int nID) const override;
    void ApplyViewConfiguration() override;

    // The edits with their ranges, the drug checks, the clamp-mode radio.
    void DoDataExchange(CDataExchange* pDX) override;
    // Validates one field and stores it into the model data; false (after
    // the message, the focus back on it) when it is refused.
    bool StoreField(int nID) override;

    void OnDrugCheck();
    void OnTTXButton();
    void OnTEAButton();
    void OnScorpionButton();
    void ApplyDrugs();
    void OnCurrentClamp();
    void OnVoltageClamp();
    void SwitchClamp(int mode);
    void OnStart();

    void ShowModeGroup(int nMode);
    void ShiftClampGroup(bool bUp);
    void SetClampReadOnly();

    bool IsClampGroupShifted() const { return m_bShifted; }
    int ShiftDistance() const { return m_nShift; }
    CToggleBitmapButton* DrugButton(int i) const { return m_pDrugButton[i]; }

    // The form's copy of the drug flags and the clamp mode (the base view
    // keeps the edits' copies).
    int m_bTTX = 0, m_bTEA = 0, m_bScorpion = 0;
    int m_nClampMode = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void CreateForm();
    void ApplyColours();
    void CopyFromData(bool bProtocolOnly);
    void CopyToData();
    bool DrugsShown() const;
    void ShowDrugControls();
    void RepaintProtocol();
    void RevertButtons();

    CToggleBitmapButton* m_pDrugButton[3] = {};
    bool m_bShifted = false;
    int m_nShift = 0;
    CRect m_rcPatchGroup, m_rcModeGroup, m_rcCCGroup, m_rcVCGroup;
    QRect m_rcIonHeading;
    // Box, labels and edits of each clamp group.
    std::vector<QWidget*> m_ccGroup, m_vcGroup;
};

// The tips of the Setup form's controls, by control id.
std::vector<std::pair<UINT, std::string>> SetupHHTips();
