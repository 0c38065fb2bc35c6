#pragma once
// The dialog base: a QDialog whose controls are child widgets made in code
// and found by their control id, with the modal protocol (OnInitDialog,
// OnOK, OnCancel, DoModal returning IDOK or IDCANCEL) and data exchange
// between the controls and the dialog's members (UpdateData, DoDataExchange).
//
// A modal dialog never blocks a test: with a modal hook installed, DoModal
// shows the dialog without a nested event loop and calls the hook, which
// plays the user (types, clicks OK or Cancel) and returns.

#include <QDialog>
#include <functional>

#include "platform/ui/Wnd.h"

class CDataExchange;
class QDialogButtonBox;

// Control ids of widgets that are not Wnds are kept in this property.
inline constexpr const char* kControlIdProperty = "voltarisCtrlId";

// Gives a widget its control id (a Wnd keeps it itself). Returns the widget.
template <class W> W* SetControlID(W* widget, int id);
void SetWidgetControlID(QWidget* widget, int id);
// The control id of a widget, 0 when it has none.
int ControlID(const QWidget* widget);
// The first widget below `root` with this control id, or null.
QWidget* FindControl(const QWidget* root, int id);

class CDialog : public QDialog, public Wnd {
    Q_OBJECT
public:
    explicit CDialog(UINT nIDTemplate = 0, QWidget* parent = nullptr);
    ~CDialog() override;

    UINT TemplateID() const { return m_nIDTemplate; }

    // Runs the dialog: OnInitDialog, then the user (or the modal hook) until
    // the dialog ends. OK or Cancel; DataReplaced, which no handler acts on,
    // when the data it was opened over was replaced meanwhile.
    [[nodiscard]] DialogResult DoModal();
    // Modeless: OnInitDialog, then shown.
    bool Create();

    // Fills the controls from the members; derived dialogs call the base first.
    virtual bool OnInitDialog();
    // Reads and validates the controls; ends with IDOK only when that worked.
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);
    // Whether the dialog has ended since DoModal or Create began, and how.
    bool IsEnded() const { return m_bEnded; }
    int EndResult() const { return m_nEndResult; }

    // true: controls -> members with validation; false: members -> controls.
    // False when a field failed validation (its message was shown and the
    // focus is back on it).
    bool UpdateData(bool bSaveAndValidate = true);
    virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }

    QWidget* GetControl(int id) const { return FindControl(this, id); }
    template <class T> T* GetControlAs(int id) const { return qobject_cast<T*>(GetControl(id)); }

    // An OK (IDOK, the default button) and a Cancel (IDCANCEL) button.
    QDialogButtonBox* CreateOkCancel();

    // When set, DoModal calls the hook instead of running a nested event
    // loop. If the hook ends the dialog (OnOK, OnCancel, EndDialog, or a
    // click on OK or Cancel) DoModal returns that result, otherwise what the
    // hook returned. Returns the previous hook.
    using ModalHook = std::function<int(CDialog&)>;
    static ModalHook SetModalHook(ModalHook hook);

    // QDialog's own endings (Enter, Escape, the close box) go through OnOK
    // and OnCancel.
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

private:
    UINT m_nIDTemplate;
    bool m_bEnded = false;
    int m_nEndResult = IDCANCEL;
};

// Installs a modal hook for a scope and puts the previous one back after.
class ScopedModalHook {
public:
    explicit ScopedModalHook(CDialog::ModalHook hook)
        : m_previous(CDialog::SetModalHook(std::move(hook))) {}
    ~ScopedModalHook() { CDialog::SetModalHook(std::move(m_previous)); }
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;

private:
    CDialog::ModalHook m_previous;
};

template <class W> W* SetControlID(W* widget, int id) {
    SetWidgetControlID(widget, id);
    return widget;
}
