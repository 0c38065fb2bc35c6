/*
 * Builds the model chooser and the About box on a shared splash base. The CSplashDialog
 * constructor lays out the picture, animation and labels and leaves an empty button column, which
 * the derived constructors then fill through AddHoverButton. In the chooser a click stores the
 * model in m_nModel and ends the dialog with IDOK; a model's key clicks that same button, so both
 * routes run one handler.
 */
#include "app/StartupDialogs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AnimateCtrl.h"
#include "app/ModelRegistry.h"
#include "app/ShellControls.h"
#include "app/VoltarisDoc.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"
#include "platform/ui/Resources.h"
#include "resources/Pictures.h"

namespace {
constexpr COLORREF kYellow = RGB(255, 255, 0);

CLinkLabel* AddLabel(QWidget* parent, QBoxLayout* layout, int id, const QString& text, int pixels) {
    auto* label = SetControlID(new CLinkLabel(text, parent), id);
    label->SetFontName("Verdana").SetFontSize(pixels).SetTextColor(kYellow);
    layout->addWidget(label);
    return label;
}
} // namespace

CSplashDialog::CSplashDialog(UINT nIDTemplate, bool withTagline) : CDialog(nIDTemplate) {
    setWindowTitle("About Voltaris");
    // Child widgets inherit this palette, while paintEvent fills the dialog's own area.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(20);
    auto* left = new QVBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap::fromImage(Pictures::Bitmap(272)));
    left->addWidget(picture);
    m_pAnimation = SetControlID(new CAnimateCtrl(this), 1391);
    left->addWidget(m_pAnimation);
    left->addStretch();
    outer->addLayout(left);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    AddLabel(this, right, 1393, "Voltaris 4", 32);
    if (withTagline) {
        AddLabel(this, right, 1397, "A simulator of nerve-cell physiology", 16);
        AddLabel(this, right, 1398, "for teaching and learning", 16);
    }
    AddLabel(this, right, 1399, "v 4.3", 16);
    right->addSpacing(10);
    // The column has to exist before a derived constructor calls AddHoverButton. The stretch added
    // after it keeps labels and buttons together at the top.
    m_pButtons = new QVBoxLayout;
    m_pButtons->setSpacing(2);
    right->addLayout(m_pButtons);
    right->addStretch();
    outer->addLayout(right);
    // The dialog keeps to its layout's size hint, so it grows by itself as the derived
    // constructors add buttons, and the user can't resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

bool CSplashDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // As in MFC's animation control, this plays from frame 0 to the last frame (-1) and repeats
    // without end (-1). Nothing plays if the clip can't be opened.
    if (m_pAnimation->Open(283)) m_pAnimation->Play(0, -1, -1);
    return true;
}

void CSplashDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

CHoverButton* CSplashDialog::AddHoverButton(int nID, const QString& text, UINT nBitmap,
                                            const QString& tip) {
    auto* button = SetControlID(new CHoverButton(this), nID);
    // LoadBitmap finds pictures by id, so the drawing function must be registered first. It takes
    // the pixel ratio as an argument, so the picture can be drawn again for another screen.
    CHoverButton::RegisterBitmap(
        nBitmap, [nBitmap](qreal ratio) { return Pictures::Bitmap(nBitmap, ratio); });
    button->setText(text); // the mnemonic; the picture is what shows
    button->LoadBitmap(nBitmap);
    button->SetToolTipText(&tip, TRUE);
    // The alignment keeps the button at its own size; without it the layout would be free to
    // stretch it across the column.
    m_pButtons->addWidget(button, 0, Qt::AlignLeft);
    return button;
}

// ---- the chooser ----

CModelChooserDlg::CModelChooserDlg() : CSplashDialog(295, false), m_nModel(DefaultModel()) {
    // Each model's button, in the order of their keys, the key its letter.
    for (int model : ModelsInKeyOrder()) {
        const ModelShell& shell = GetModelClasses(model).shell;
        const ChooserButton& b = shell.chooser;
        // An id of 0 means the model has no button in the chooser.
        if (!b.id) continue;
        CHoverButton* button =
            AddHoverButton(b.id, QString("&") + QChar(shell.key), b.bitmap, b.tip);
        // The model is captured by value, since the loop variable is gone when the click comes. It
        // is stored before EndDialog, so the caller finds it once the dialog has ended.
        connect(button, &QAbstractButton::clicked, this, [this, model] {
            m_nModel = model;
            EndDialog(IDOK);
        });
    }
    CHoverButton* help = AddHoverButton(1009, "&?", 291, "Click for help");
    connect(help, &QAbstractButton::clicked, this, [this] { OnHelp(); });
}

bool CModelChooserDlg::OnInitDialog() {
    CSplashDialog::OnInitDialog();
    // The default model's button has the focus.
    if (const int id = GetModelClasses(m_nModel).shell.chooser.id)
        if (QWidget* button = GetControl(id)) button->setFocus();
    return true;
}

void CModelChooserDlg::OnHelp() {
    Dialogs::MessageBox(
        "To activate a specific model click the model label\nor press the associated number "
        "key.\nPress any other key to activate the default HH model.",
        MB_OK | MB_ICONINFORMATION);
}

void CModelChooserDlg::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    // Only a single typed character can be a model's key. Keys without text, such as the arrows,
    // give -1 here and go on to the tests below.
    if (const int model = t.size() == 1 ? ModelOfKey(t[0].toLatin1()) : -1; model >= 0) {
        if (auto* b = GetControlAs<QAbstractButton>(GetModelClasses(model).shell.chooser.id))
            b->click();
        // The key counts as handled even when no button was found for the model.
        return;
    }
    if (t == "?") {
        OnHelp();
        return;
    }
    // Enter accepts m_nModel as it stands, which is the default model as long as no model button
    // has been clicked.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        EndDialog(IDOK);
        return;
    }
    CSplashDialog::keyPressEvent(e);
}

// ---- the About box ----

CAboutDlg::CAboutDlg() : CSplashDialog(267, true) {
    CHoverButton* button =
        AddHoverButton(1003, "&Continue", 271, QString::fromStdString(Resources::LoadString(161)));
    connect(button, &QAbstractButton::clicked, this, [this] { EndDialog(IDOK); });
}

void CAboutDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        EndDialog(IDOK);
        return;
    }
    CSplashDialog::keyPressEvent(e);
}

// Each registered function makes a new dialog on every call and hands its ownership to the
// FormInstance.
void RegisterStartupDialogsForms() {
    FormTemplates::Register("CModelChooserDlg",
                            [] { return FormInstance::Of(std::make_unique<CModelChooserDlg>()); });
    FormTemplates::Register("CAboutDlg",
                            [] { return FormInstance::Of(std::make_unique<CAboutDlg>()); });
}
