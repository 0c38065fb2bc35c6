// The channels' hooks on the platform: messages become message boxes, and a
// table build shows its progress window.

#include "channels/ChannelHooks.h"

#include <QApplication>
#include <QPointer>

#include "channels/ChannelMessages.h"
#include "channels/LookupTableDlg.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/MdiFrame.h"

namespace {
class PlatformTableProgress : public TableProgress {
public:
    explicit PlatformTableProgress(const std::string& name)
        : m_dlg(new CLookupTableDlg(FromAnsi(name))) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_pMain = MdiFrameWindow::Instance();
        if (m_pMain) {
            m_bMainWasEnabled = m_pMain->isEnabled();
            m_pMain->setEnabled(false);
        }
        m_dlg->Create();
        QCoreApplication::processEvents();
    }
    ~PlatformTableProgress() override {
        QApplication::restoreOverrideCursor();
        // As it was: a build under a modal dialog leaves the main window off.
        if (m_pMain) m_pMain->setEnabled(m_bMainWasEnabled);
        delete m_dlg;
    }
    bool Update(int nPercent) override {
        if (!m_dlg) return true;
        m_dlg->SetPercent(nPercent);
        QCoreApplication::processEvents();
        return m_dlg && m_dlg->m_bContinue;
    }

private:
    // The build turns the event loop inside the handler that started it.
    ModalState::ModalScope m_modal;
    QPointer<CLookupTableDlg> m_dlg;
    QPointer<QWidget> m_pMain;
    bool m_bMainWasEnabled = true;
};
} // namespace

void ConnectChannelHooks() {
    ChannelHooksOf() = {
        [](const std::string& text, UINT type) { Dialogs::MessageBox(FromAnsi(text), type); },
        [](const std::string& name) -> std::unique_ptr<TableProgress> {
            return std::make_unique<PlatformTableProgress>(name);
        }};
}
