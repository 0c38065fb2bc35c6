#pragma once
// A dialog base that gives each of its controls the tool tip kept for the
// control's id in the string table.

#include "platform/ui/Dialog.h"

class CToolTipDialog : public CDialog {
    Q_OBJECT
public:
    explicit CToolTipDialog(UINT nIDTemplate, QWidget* pParent = nullptr);

    // The base initialisation, then the tips. Derived dialogs call it first.
    bool OnInitDialog() override;

private:
    void AddTips();
};
