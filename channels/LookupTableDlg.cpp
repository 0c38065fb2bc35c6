#include "channels/LookupTableDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "channels/ChannelMessages.h"
#include "channels/ChannelPropsDlg.h"
#include "channels/EquationVarsDlg.h"
#include "channels/SolverDlgs.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/MdiFrame.h"

CLookupTableDlg::CLookupTableDlg(const QString& channelName, QWidget* pParent)
    : CDialog(IDD, pParent) {
    setWindowTitle("Calculating Lookup Table");
    auto* grid = new QGridLayout(this);
    auto* name = SetControlID(new QLabel(channelName, this), IDC_LT_NAME);
    name->setMinimumWidth(160);
    grid->addWidget(name, 0, 0);
    m_pPercent = SetControlID(new QLabel(this), IDC_LT_PERCENT);
    m_pPercent->setMinimumWidth(40);
    grid->addWidget(m_pPercent, 0, 1);
    auto* cancel = SetControlID(new QPushButton("Cancel", this), IDCANCEL);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    grid->addWidget(cancel, 1, 0, 1, 2, Qt::AlignCenter);
    SetPercent(0);
}

void CLookupTableDlg::SetPercent(int nPercent) {
    m_pPercent->setText(QString::asprintf("%d%%", nPercent));
}

QString CLookupTableDlg::PercentText() const {
    return m_pPercent->text();
}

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
    Lifetime::ModalScope m_modal;
    QPointer<CLookupTableDlg> m_dlg;
    QPointer<QWidget> m_pMain;
    bool m_bMainWasEnabled = true;
};
} // namespace

void ConnectChannelMessages() {
    static ChannelMessageSeam seam{
        [](const std::string& text, UINT type) { Dialogs::MessageBox(FromAnsi(text), type); },
        [](const std::string& name) -> std::unique_ptr<TableProgress> {
            return std::make_unique<PlatformTableProgress>(name);
        }};
    ChannelMessages::SetSeam(&seam);
}

// The channel dialogs' templates, on the default fast sodium channel; they
// are registered here because this is the object every program links.
VOLTARIS_FORM_TEMPLATE(CLookupTableDlg, [] {
    return FormInstance::Of(std::make_unique<CLookupTableDlg>("Delayed rectifier K"));
})
VOLTARIS_FORM_TEMPLATE(CChannelPropsDlg, [] {
    auto dlg = std::make_unique<CChannelPropsDlg>();
    dlg->SetValues(CChannel().GetEdit());
    return FormInstance::Of(std::move(dlg));
})
VOLTARIS_FORM_TEMPLATE(CEquationVarsDlg, [] {
    auto channel = std::make_shared<CChannel>();
    return FormInstance::Of(std::make_unique<CEquationVarsDlg>(channel.get()), channel);
})
VOLTARIS_FORM_TEMPLATE(CAlphaBetaSolverDlg, [] {
    auto channel = std::make_shared<CChannel>();
    return FormInstance::Of(std::make_unique<CAlphaBetaSolverDlg>(channel.get()), channel);
})
VOLTARIS_FORM_TEMPLATE(CVarTauSolverDlg, [] {
    auto channel = std::make_shared<CChannel>();
    channel->m_nEquationKind = 0;
    return FormInstance::Of(std::make_unique<CVarTauSolverDlg>(channel.get()), channel);
})
