/*
 * Lays out the small progress window of a table build and registers sample instances of this and
 * the other channel dialogs by class name. Each registration is a function that builds its dialog
 * on demand, together with any channel the dialog points to.
 */
#include "channels/LookupTableDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "channels/ChannelPropsDlg.h"
#include "channels/EquationVarsDlg.h"
#include "channels/SolverDlgs.h"
#include "platform/ui/DC.h"
#include "platform/ui/FormTemplates.h"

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
    // Has to follow the creation of the percentage label, which SetPercent writes to without a
    // test.
    SetPercent(0);
}

// The number is shown as given, without clamping: 42 reads "42%".
void CLookupTableDlg::SetPercent(int nPercent) {
    m_pPercent->setText(QString::asprintf("%d%%", nPercent));
}

QString CLookupTableDlg::PercentText() const {
    return m_pPercent->text();
}

// The channel dialogs' templates, on the default fast sodium channel.
void RegisterLookupTableDlgForms() {
    FormTemplates::Register("CLookupTableDlg", [] {
        return FormInstance::Of(std::make_unique<CLookupTableDlg>("Delayed rectifier K"));
    });
    FormTemplates::Register("CChannelPropsDlg", [] {
        auto dlg = std::make_unique<CChannelPropsDlg>();
        dlg->SetValues(CChannel().GetEdit());
        return FormInstance::Of(std::move(dlg));
    });
    // The dialog receives a bare pointer, so the owning one is passed along with it; the local
    // copy ends with this function.
    FormTemplates::Register("CEquationVarsDlg", [] {
        auto channel = std::make_shared<CChannel>();
        return FormInstance::Of(std::make_unique<CEquationVarsDlg>(channel.get()), channel);
    });
    FormTemplates::Register("CAlphaBetaSolverDlg", [] {
        auto channel = std::make_shared<CChannel>();
        return FormInstance::Of(std::make_unique<CAlphaBetaSolverDlg>(channel.get()), channel);
    });
    FormTemplates::Register("CVarTauSolverDlg", [] {
        auto channel = std::make_shared<CChannel>();
        // Set before the dialog exists, so that the first calculation, made in OnInitDialog,
        // already sees it.
        channel->m_nEquationKind = 0;
        return FormInstance::Of(std::make_unique<CVarTauSolverDlg>(channel.get()), channel);
    });
}
