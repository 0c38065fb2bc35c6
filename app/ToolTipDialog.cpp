#include "app/ToolTipDialog.h"

#include <QWidget>

#include "platform/ui/Resources.h"

CToolTipDialog::CToolTipDialog(UINT nIDTemplate, QWidget* pParent)
    : CDialog(nIDTemplate, pParent) {}

bool CToolTipDialog::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    AddTips();
    return result;
}

void CToolTipDialog::AddTips() {
    // Every control, not only the dialog's direct children: our layouts put
    // some controls inside group boxes.
    for (QWidget* child : findChildren<QWidget*>()) {
        const int id = ControlID(child);
        if (id == 0) continue;
        const std::string tip = Resources::LoadString(UINT(id));
        if (!tip.empty()) child->setToolTip(QString::fromStdString(tip));
    }
}
