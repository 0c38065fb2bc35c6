#pragma once
// The patch model's small dialogs: Hide/Show Parameters (the nine shown
// flags) and the Results view's Speed Options (the slow-down factor).

#include "models/patch/PatchData.h"
#include "platform/ui/Dialog.h"

// Check boxes of the Hide/Show dialog, one per shown flag in flag order.
constexpr int IDC_PATCH_HS_FIRST = 1380;

class CHideShowPatchDlg : public CDialog {
    Q_OBJECT
public:
    explicit CHideShowPatchDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_bShown[PATCH_SHOW_FLAG_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// "Speed Options" (template 192).
class CPatchSpeedDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDC_SLOW_DOWN = 1105 };
    explicit CPatchSpeedDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nSlowDown = 0;
};

// Registers the dialog templates of PatchDialogs.cpp (FormTemplates.h).
void RegisterPatchDialogsForms();
