/*
 * Edits one synaptic connexion: its two neurons, delay, kind and type letter. FillFrom copies the
 * connexion into the dialog's members, DoDataExchange moves them to and from the controls with
 * checks, and StoreTo writes them back. Neurons are numbered from 1 on the form and from 0 in the
 * model, and the letters 'a' to 'z' stand for type indices 0 to 25. The description follows the
 * controls as they change, before anything is stored.
 */
#include "models/network/NetworkDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "models/network/NetworkDialogParts.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"

using namespace network_dialogs;

// ---- Synaptic Connexion ----

CSynapticConnexionDlg::CSynapticConnexionDlg(CNetworkData* pData, BOOL bAllowTypes, BOOL bMemory,
                                             QWidget* parent)
    : CDialog(0, parent), m_pData(pData), m_bAllowTypes(bAllowTypes), m_bMemory(bMemory) {
    setWindowTitle("Synaptic Connexion");
    auto* top = new QGridLayout(this);
    RedText(Row(top, 0, 0, "Source neuron", IDC_SOURCE, this));
    RedText(Row(top, 1, 0, "Target neuron", IDC_TARGET, this));
    RedText(Row(top, 2, 0, "Synaptic delay (ms)", IDC_DELAY, this));
    auto* type = new QGroupBox("Type", this);
    auto* tg = new QVBoxLayout(type);
    // The order and the consecutive ids matter: ShowDescription finds a button as IDC_SPIKING +
    // kind, and the radio exchange stores the button's position as the kind.
    tg->addWidget(SetControlID(new QRadioButton("Spiking chemical", type), IDC_SPIKING));
    tg->addWidget(SetControlID(new QRadioButton("Non-spiking chemical", type), IDC_NONSPIKING));
    tg->addWidget(SetControlID(new QRadioButton("Electrical", type), IDC_ELECTRICAL));
    top->addWidget(type, 0, 2, 3, 1);
    auto* letter = Edit(this, IDC_LETTER, 30);
    letter->setMaxLength(1);
    top->addWidget(new QLabel("ID", this), 3, 0);
    top->addWidget(letter, 3, 1);
    auto* desc = Edit(this, IDC_DESCRIPTION, 200);
    desc->setReadOnly(true);
    top->addWidget(desc, 4, 0, 1, 3);
    auto* view = SetControlID(new QPushButton("View types", this), IDC_VIEW_TYPES);
    top->addWidget(view, 5, 0);
    top->addWidget(CreateOkCancel(), 5, 1, 1, 2);
    for (int id : {IDC_SPIKING, IDC_NONSPIKING, IDC_ELECTRICAL})
        connect(GetControlAs<QRadioButton>(id), &QRadioButton::clicked, this,
                [this] { ShowDescription(); });
    // textEdited comes only from the user's typing, so filling the box from code does not set off
    // the letter message.
    connect(letter, &QLineEdit::textEdited, this, [this] { ShowDescription(); });
    connect(view, &QPushButton::clicked, this, [this] { OnViewTypes(); });
}

void CSynapticConnexionDlg::FillFrom(const CNetworkConnexion& c) {
    m_nSource = c.m_nFrom + 1;
    m_nTarget = c.m_nTo + 1;
    m_dDelay = c.m_dDelay;
    m_nKind = c.m_nKind;
    m_strLetter = QString(QChar(c.Letter()));
}

void CSynapticConnexionDlg::StoreTo(CNetworkConnexion& c) const {
    c.m_nFrom = m_nSource - 1;
    c.m_nTo = m_nTarget - 1;
    c.m_dDelay = m_dDelay;
    c.m_nKind = m_nKind;
    // Letter 'c' gives type 2, and an empty letter falls back to type 0. DoDataExchange has
    // already limited an accepted letter to 'a' to 'z'.
    c.m_nType = m_strLetter.isEmpty() ? 0 : m_strLetter[0].unicode() - 'a';
}

bool CSynapticConnexionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (QWidget* w = GetControl(IDC_VIEW_TYPES)) w->setEnabled(m_bAllowTypes != 0);
    // Reads the controls rather than the members, so it has to follow the base class's
    // initialisation.
    ShowDescription();
    return true;
}

void CSynapticConnexionDlg::ShowDescription() {
    // Stays 0 if no button is checked.
    int kind = 0;
    for (int k = 0; k < 3; ++k)
        if (GetControlAs<QRadioButton>(IDC_SPIKING + k)->isChecked()) kind = k;
    const QString text = GetControlAs<QLineEdit>(IDC_LETTER)->text();
    if (text.size() != 1 || text[0] < 'a' || text[0] > 'z') {
        Dialogs::MessageBox("Please enter a lower case char 'a' - 'z'.");
        return;
    }
    if (m_pData)
        GetControlAs<QLineEdit>(IDC_DESCRIPTION)
            ->setText(Latin(m_pData->Type(kind, text[0].unicode() - 'a').m_strDescription));
}

void CSynapticConnexionDlg::DoDataExchange(CDataExchange* pDX) {
    // With no data or no neurons the range shrinks to 1 to 1 instead of turning upside down.
    const int n = m_pData ? std::max(1, m_pData->NeuronCount()) : 1;
    DDX_Text(pDX, IDC_SOURCE, m_nSource);
    DDV_MinMaxInt(pDX, m_nSource, 1, n);
    DDX_Text(pDX, IDC_TARGET, m_nTarget);
    DDV_MinMaxInt(pDX, m_nTarget, 1, n);
    DDX_Text(pDX, IDC_DELAY, m_dDelay);
    DDV_MinMaxDouble(pDX, m_dDelay, 0, 250);
    DDX_Radio(pDX, IDC_SPIKING, m_nKind);
    // Works on a local copy so that a refused letter never reaches m_strLetter.
    QString letter = m_strLetter;
    DDX_Text(pDX, IDC_LETTER, letter);
    // Skipped when an earlier field has failed, so the user gets one message at a time.
    if (pDX->m_bSaveAndValidate && !pDX->Failed()) {
        if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'z') {
            pDX->PrepareCtrl(IDC_LETTER);
            Dialogs::MessageBox("Please enter a lower case char 'a' - 'z'.");
            pDX->Fail();
            return;
        }
        m_strLetter = letter;
    }
}

void CSynapticConnexionDlg::OnViewTypes() {
    // Storing the form first brings m_nKind up to date for the choice of palette below; a refused
    // field keeps the type editor from opening.
    if (!m_pData || !UpdateData(true)) return;
    COLORREF* palette = m_nKind == NET_SPIKING      ? m_pData->m_crPalette1
                        : m_nKind == NET_NONSPIKING ? m_pData->m_crPalette2
                                                    : m_pData->m_crPalette3;
    EditSynapseTypes(*m_pData, m_nKind, palette, this);
    // The type's description may have been changed in the editor.
    ShowDescription();
}

// ---- for the checks that walk every dialog ----

void RegisterConnexionDialogForms() {
    FormTemplates::Register("CSynapticConnexionDlg", [] {
        auto net = TemplateNetwork();
        auto dlg = std::make_unique<CSynapticConnexionDlg>(net.get(), TRUE, FALSE);
        dlg->FillFrom(*net->Connexion(0));
        // The network is handed over along with the dialog, which was given only a plain pointer
        // to it. The line above needs the template network to have at least one connexion.
        return FormInstance::Of(std::move(dlg), net);
    });
}
