#pragma once
// The warning shown before an old parameter file is read.

#include "platform/ui/Dialog.h"

class CLegacyWarningDlg : public CDialog {
    Q_OBJECT
public:
    explicit CLegacyWarningDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    int m_bDontShow = 0;
};

// Shows the warning; *pDontShowAgain takes the check box.
void RunLegacyWarningDialog(bool* pDontShowAgain);

// Registers the dialog templates of LegacyWarningDlg.cpp (FormTemplates.h).
void RegisterLegacyWarningDlgForms();
