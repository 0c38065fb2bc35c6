#pragma once
// File > Link/clear HTML: the page or file linked to the document.

#include <QString>

#include "platform/ui/Dialog.h"

class CLinkHtmlDlg : public CDialog {
    Q_OBJECT
public:
    explicit CLinkHtmlDlg(QWidget* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    void OnFindFile();
    void OnClear();

    QString m_strLink;
};

// Registers the dialog templates of LinkHtmlDlg.cpp (FormTemplates.h).
void RegisterLinkHtmlDlgForms();
