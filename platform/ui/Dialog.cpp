#include "platform/ui/Dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVariant>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Lifetime.h"

namespace {
CDialog::ModalHook& Hook() {
    static CDialog::ModalHook hook;
    return hook;
}
} // namespace

void SetWidgetControlID(QWidget* widget, int id) {
    if (!widget) return;
    if (Wnd* w = Wnd::FromWidget(widget)) w->SetDlgCtrlID(id);
    widget->setProperty(kControlIdProperty, id);
}

int ControlID(const QWidget* widget) {
    if (!widget) return 0;
    if (const Wnd* w = dynamic_cast<const Wnd*>(widget); w && w->GetDlgCtrlID() != 0)
        return w->GetDlgCtrlID();
    const QVariant v = widget->property(kControlIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

QWidget* FindControl(const QWidget* root, int id) {
    if (!root || id == 0) return nullptr;
    for (QWidget* child : root->findChildren<QWidget*>())
        if (ControlID(child) == id) return child;
    return nullptr;
}

CDialog::CDialog(UINT nIDTemplate, QWidget* parent)
    : QDialog(parent), Wnd(this), m_nIDTemplate(nIDTemplate) {}

CDialog::~CDialog() = default;

CDialog::ModalHook CDialog::SetModalHook(ModalHook hook) {
    ModalHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

DialogResult CDialog::DoModal() {
    m_bEnded = false;
    m_nEndResult = IDCANCEL;
    OnInitDialog();
    if (m_bEnded) return static_cast<DialogResult>(m_nEndResult);
    // Whatever the dialog's loop takes down waits until the dialog returns
    // to the code that opened it.
    ModalState::ModalScope modal(windowTitle().isEmpty()
                                     ? QString()
                                     : QString("the dialog \"%1\" to close").arg(windowTitle()));
    // The data the dialog was filled from may be replaced while it is open:
    // its answer is then DataReplaced, which no handler acts on, so that
    // neither OK's values nor Cancel's go into the data that came in its place.
    const Lifetime::DataGuard data;
    int result = IDCANCEL;
    DialogSeam* seam = Dialogs::CurrentSeam();
    if (Hook() || (seam && seam->modalDialog)) {
        // Shown, so that the hook works on visible widgets as a user would;
        // a copy, so that the hook may replace itself.
        const ModalHook hook = Hook() ? Hook() : ModalHook(seam->modalDialog);
        show();
        const int answer = hook(*this);
        if (!m_bEnded) hide();
        result = m_bEnded ? m_nEndResult : answer;
    } else {
        result = exec() == IDOK ? IDOK : IDCANCEL;
    }
    return data.Holds() ? static_cast<DialogResult>(result) : DialogResult::DataReplaced;
}

bool CDialog::Create() {
    m_bEnded = false;
    m_nEndResult = IDCANCEL;
    if (!OnInitDialog()) return false;
    show();
    return true;
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (!UpdateData(true)) return; // the dialog stays open on the failed field
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult) {
    m_bEnded = true;
    m_nEndResult = nResult;
    QDialog::done(nResult);
}

bool CDialog::UpdateData(bool bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.Failed();
}

QDialogButtonBox* CDialog::CreateOkCancel() {
    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetControlID(ok, IDOK);
    SetControlID(cancel, IDCANCEL);
    ok->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(box, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    return box;
}
