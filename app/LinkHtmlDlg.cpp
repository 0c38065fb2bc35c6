/*
 * Edits one string, a file name or URL, in a line edit that a file dialog can fill and a button
 * can empty. Both buttons touch the control alone; m_strLink follows when DoDataExchange copies
 * control 1397.
 */
#include "app/LinkHtmlDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"

CLinkHtmlDlg::CLinkHtmlDlg(QWidget* pParent) : CDialog(294, pParent) {
    setWindowTitle("Link/Clear HTML");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Filename/URL", this), 0, 0);
    auto* edit = SetControlID(new QLineEdit(this), 1397);
    // Room for about fifty letters in the edit's own font, so the width grows with the font.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance('x') * 50);
    grid->addWidget(edit, 0, 1, 1, 2);
    auto* find = SetControlID(new QPushButton("Find file", this), 1003);
    auto* clear = SetControlID(new QPushButton("Clear", this), 311);
    // Buttons in a QDialog are auto-default, so without this Enter could press one of these two
    // instead of the dialog's default button.
    for (QPushButton* b : {find, clear})
        b->setAutoDefault(false);
    grid->addWidget(find, 1, 1);
    grid->addWidget(clear, 1, 2);
    grid->addWidget(CreateOkCancel(), 2, 0, 1, 3);
    connect(find, &QPushButton::clicked, this, [this] { OnFindFile(); });
    connect(clear, &QPushButton::clicked, this, [this] { OnClear(); });
}

void CLinkHtmlDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, 1397, m_strLink);
}

void CLinkHtmlDlg::OnFindFile() {
    FileDialogRequest req;
    req.save = false;
    req.title = "Open";
    req.filter = "HTML Files|*.htm;*.html|Text Files|*.txt|GIF Files|*.gif|JPEG "
                 "Files|*.jpg;*.jpeg|AU Files|*.au|"
                 "AIFF Files|*.aif;*.aiff|XBM Files|*.xbm|All Files|*.*||";
    // When the file dialog gives no path, the link typed so far stays.
    if (const std::optional<QString> path = Dialogs::FileDialog(req))
        if (auto* edit = GetControlAs<QLineEdit>(1397)) SetEditText(edit, *path);
}

void CLinkHtmlDlg::OnClear() {
    if (auto* edit = GetControlAs<QLineEdit>(1397)) edit->clear();
}

void RegisterLinkHtmlDlgForms() {
    FormTemplates::Register("CLinkHtmlDlg",
                            [] { return FormInstance::Of(std::make_unique<CLinkHtmlDlg>()); });
}
