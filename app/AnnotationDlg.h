#pragma once
// The dialog in which an annotation's text, font and colour are entered.

#include <QFont>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/ui/Dialog.h"

class QPlainTextEdit;

class CAnnotationDlg : public CDialog {
    Q_OBJECT
public:
    explicit CAnnotationDlg(QWidget* pParent = nullptr);
    void SetAnnotation(const std::string& text, const LogFont& font, COLORREF colour);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnFont();

    int m_bFontChanged = 0;
    LogFont m_logFont;
    QFont m_font;
    COLORREF m_colour = 0;
    std::string m_strText;

private:
    void StyleEdit();
    QPlainTextEdit* m_edit;
};

// Shows the dialog prefilled; on OK returns true with the new values.
bool RunAnnotationDialog(QWidget* parent, std::string* text, LogFont* font, COLORREF* colour);

// Registers the dialog templates of AnnotationDlg.cpp (FormTemplates.h).
void RegisterAnnotationDlgForms();
