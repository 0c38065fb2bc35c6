/*
 * Shows a warning with one visible button and a check box, and hands the box's final state back to
 * the caller as a bool. Control number 1264 ties the box made in the constructor to m_bDontShow in
 * DoDataExchange, so both places must use the same one.
 */
#include "app/LegacyWarningDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"
#include "platform/ui/FormTemplates.h"

CLegacyWarningDlg::CLegacyWarningDlg(QWidget* pParent) : CDialog(211, pParent) {
    setWindowTitle("Legacy Warning");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        "WARNING: legacy parameter files may not restore screen details exactly as saved.", this);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(SetControlID(new QCheckBox("Do not show this warning again", this), 1264));
    auto* buttons = CreateOkCancel();
    // The shared OK/Cancel pair is used with Cancel hidden, as the warning offers nothing to
    // refuse.
    if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel)) cancel->hide();
    layout->addWidget(buttons);
}

void CLegacyWarningDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, 1264, m_bDontShow);
}

void RunLegacyWarningDialog(bool* pDontShowAgain) {
    CLegacyWarningDlg dlg(QApplication::activeWindow());
    // However it closes, the box's tick is what the user left.
    static_cast<void>(dlg.DoModal());
    *pDontShowAgain = dlg.m_bDontShow != 0;
}

void RegisterLegacyWarningDlgForms() {
    FormTemplates::Register("CLegacyWarningDlg",
                            [] { return FormInstance::Of(std::make_unique<CLegacyWarningDlg>()); });
}
