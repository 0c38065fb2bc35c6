/*
 * Edits an annotation's text, font and colour in a modal dialog. RunAnnotationDialog fills the
 * members through SetAnnotation, runs the dialog and copies them back on OK. The text travels
 * between member and field in DoDataExchange, while a font or colour choice goes into the members
 * at once and is shown by StyleEdit.
 */
#include "app/AnnotationDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/FormTemplates.h"

namespace {
// Stored texts keep the line ends of the files they came from.
std::string ToStored(const QString& s) {
    QString t = s;
    // Going through a bare \n first keeps an existing \r\n from becoming \r\r\n: "a\r\nb\nc" ends
    // as "a\r\nb\r\nc".
    t.replace("\r\n", "\n").replace('\n', "\r\n");
    return ToAnsi(t);
}
QString FromStored(const std::string& s) {
    return FromAnsi(s).replace("\r\n", "\n");
}
} // namespace

CAnnotationDlg::CAnnotationDlg(QWidget* pParent) : CDialog(164, pParent) {
    setWindowTitle("Annotation");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter annotation", this));
    m_edit = SetControlID(new QPlainTextEdit(this), 1002);
    layout->addWidget(m_edit);
    auto* font = SetControlID(new QPushButton("Font", this), 1003);
    layout->addWidget(font);
    layout->addWidget(CreateOkCancel());
    connect(font, &QPushButton::clicked, this, [this] { OnFont(); });
    // Every change repaints the field at once.
    connect(m_edit, &QPlainTextEdit::textChanged, m_edit->viewport(),
            [this] { m_edit->viewport()->repaint(); });
}

// Fills only the members, not the controls, so it has to be called before DoModal. m_logFont is
// the value handed back and m_font the Qt font made from it; the two must change together.
void CAnnotationDlg::SetAnnotation(const std::string& text, const LogFont& font, COLORREF colour) {
    m_strText = text;
    m_logFont = font;
    m_font = FontFromLogFont(font);
    m_colour = colour;
}

void CAnnotationDlg::StyleEdit() {
    m_edit->setFont(m_font);
    // The annotation's colour on white.
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, ToQColor(m_colour));
    // palette() was copied into pal, so the colours take effect only once it is set back.
    m_edit->setPalette(pal);
    m_edit->viewport()->repaint();
}

bool CAnnotationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    StyleEdit();
    return true;
}

void CAnnotationDlg::DoDataExchange(CDataExchange* pDX) {
    if (pDX->m_bSaveAndValidate)
        m_strText = ToStored(m_edit->toPlainText());
    else
        m_edit->setPlainText(FromStored(m_strText));
}

void CAnnotationDlg::OnFont() {
    // The font dialog works on copies, so cancelling it leaves the members and the field as they
    // were.
    LogFont lf = m_logFont;
    COLORREF colour = m_colour;
    if (Dialogs::FontDialog(&lf, &colour) != DialogResult::OK) return;
    m_logFont = lf;
    m_font = FontFromLogFont(lf);
    m_colour = colour;
    m_bFontChanged = 1;
    StyleEdit();
}

bool RunAnnotationDialog(QWidget* parent, std::string* text, LogFont* font, COLORREF* colour) {
    CAnnotationDlg dlg(parent);
    dlg.SetAnnotation(*text, *font, *colour);
    // On cancel the caller's three values stay untouched, even if a font was chosen in the
    // meantime.
    if (dlg.DoModal() != DialogResult::OK) return false;
    *text = dlg.m_strText;
    *font = dlg.m_logFont;
    *colour = dlg.m_colour;
    return true;
}

void RegisterAnnotationDlgForms() {
    // Registers a factory, so no dialog is built until a form of this name is asked for.
    FormTemplates::Register("CAnnotationDlg",
                            [] { return FormInstance::Of(std::make_unique<CAnnotationDlg>()); });
}
