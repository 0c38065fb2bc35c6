// The network's dialogs driven as a user would: the synaptic types keep
// each row's edits, reopen on the last row confirmed and give up a kept
// memory on OK; the tonic input keeps each type's frequency; the drugs,
// colour mapping, connexion and neuron dialogs refuse what they must.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "NetworkFixture.h"
#include "models/network/NetworkDialogs.h"

namespace {

QLineEdit* EditOf(CDialog& d, int id) {
    return qobject_cast<QLineEdit*>(d.GetControl(id));
}

TEST(NetworkDialogs, TypeEditsSurviveMovingToAnotherRowAndTheLastRowIsRemembered) {
    auto net = MakeNetwork(2);
    CSynapseTypeDlg::RememberedRow(NET_SPIKING) = 0;
    {
        ScopedModalHook hook([](CDialog& d) {
            auto* list = qobject_cast<QListWidget*>(d.GetControl(CSynapseTypeDlg::IDC_LIST));
            list->setCurrentRow(1);
            EditOf(d, CSynapseTypeDlg::IDC_FIELD + 1)->setText("0.8"); // conductance of b
            EditOf(d, CSynapseTypeDlg::IDC_DESCRIPTION)->setText("strong IPSP");
            list->setCurrentRow(2);
            EXPECT_EQ(list->item(1)->text().toStdString(), "b: strong IPSP");
            d.OnOK();
            return IDOK;
        });
        EXPECT_TRUE(EditSynapseTypes(*net, NET_SPIKING, net->m_crPalette1, nullptr));
    }
    EXPECT_EQ(net->m_SpikingTypes[1].m_dCond, 0.8);
    EXPECT_EQ(net->m_SpikingTypes[1].m_strDescription, "strong IPSP");
    EXPECT_EQ(net->m_SpikingTypes[2].m_dCond, 0.5);
    int opened = -1;
    {
        ScopedModalHook hook([&opened](CDialog& d) {
            opened = static_cast<CSynapseTypeDlg&>(d).Selected();
            d.OnCancel();
            return IDCANCEL;
        });
        EXPECT_FALSE(EditSynapseTypes(*net, NET_SPIKING, net->m_crPalette1, nullptr));
    }
    EXPECT_EQ(opened, 2);
}

TEST(NetworkDialogs, EditingSpikingTypesWithAKeptMemoryAsksAndGivesTheMemoryUp) {
    MessageRecorder messages(IDOK);
    auto net = MakeNetwork(2);
    net->m_bRetainMemory = 1;
    net->m_bMemoryRandomised = 1;
    {
        ScopedModalHook hook([](CDialog& d) {
            d.OnOK();
            return IDOK;
        });
        EXPECT_TRUE(EditSynapseTypes(*net, NET_SPIKING, net->m_crPalette1, nullptr));
    }
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0].rfind("You are not allowed to edit spiking synapse properties", 0),
              0u);
    EXPECT_FALSE(net->m_bRetainMemory);
    EXPECT_FALSE(net->m_bMemoryRandomised);
}

TEST(NetworkDialogs, TheTonicDialogKeepsEachTypesFrequencyAndRefusesTooHighOnes) {
    MessageRecorder messages;
    auto net = MakeNetwork(2);
    CTonicInputDlg dlg(net.get());
    dlg.m_nMax = 2;
    ScopedModalHook hook([&](CDialog& d) {
        auto* list = qobject_cast<QListWidget*>(d.GetControl(CTonicInputDlg::IDC_LIST));
        list->setCurrentRow(2);
        QLineEdit* f = EditOf(d, CTonicInputDlg::IDC_FREQUENCY);
        f->setText("20");
        emit f->editingFinished();
        list->setCurrentRow(0);
        EXPECT_EQ(f->text(), "0");
        EXPECT_EQ(list->item(2)->text().toStdString(), "c: *** depolarizing IPSP ***");
        f->setText("1000.5");
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        f->setText("0");
        d.OnOK();
        return IDOK;
    });
    ASSERT_EQ(dlg.DoModal(), DialogResult::OK);
    EXPECT_EQ(dlg.m_dFrequency[2], 20.0);
    EXPECT_EQ(dlg.m_dFrequency[0], 0.0);
    ASSERT_FALSE(messages.texts.empty());
    EXPECT_EQ(messages.texts[0], "Please enter a number between 0 and 1000.");
}

TEST(NetworkDialogs, TheOpenerTurnsFrequenciesIntoIntervalsForTheRange) {
    auto net = MakeNetwork(3);
    ScopedModalHook hook([](CDialog& d) {
        auto* list = qobject_cast<QListWidget*>(d.GetControl(CTonicInputDlg::IDC_LIST));
        list->setCurrentRow(0);
        EditOf(d, CTonicInputDlg::IDC_FREQUENCY)->setText("50");
        EditOf(d, CTonicInputDlg::IDC_TO)->setText("2");
        d.OnOK();
        return IDOK;
    });
    net->EditTonicInput(0);
    EXPECT_EQ(net->Neuron(0)->m_dTonicInterval[0], 20.0);
    EXPECT_EQ(net->Neuron(1)->m_dTonicInterval[0], 20.0);
    EXPECT_EQ(net->Neuron(2)->m_dTonicInterval[0], 0.0);
}

TEST(NetworkDialogs, DrugLettersAreAtMostTwentySixAndColourRangesMustBeOrdered) {
    MessageRecorder messages;
    CNetworkDrugsDlg drugs;
    drugs.OnInitDialog();
    EditOf(drugs, CNetworkDrugsDlg::IDC_FIRST + 1)->setText(QString(27, 'a'));
    EXPECT_FALSE(drugs.UpdateData(true));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Please enter no more than 26 characters.");
    EditOf(drugs, CNetworkDrugsDlg::IDC_FIRST + 1)->setText(QString(26, 'a'));
    EXPECT_TRUE(drugs.UpdateData(true));

    CColourMappingDlg map;
    map.OnInitDialog();
    EditOf(map, CColourMappingDlg::IDC_COND_MAX)->setText("-1");
    EXPECT_FALSE(map.UpdateData(true));
    EditOf(map, CColourMappingDlg::IDC_COND_MAX)->setText("5");
    EditOf(map, CColourMappingDlg::IDC_POT_MAX)->setText("-80");
    EXPECT_FALSE(map.UpdateData(true));
    EditOf(map, CColourMappingDlg::IDC_POT_MAX)->setText("-30");
    EXPECT_TRUE(map.UpdateData(true));
    EXPECT_EQ(map.m_dCondMax, 5.0);
    EXPECT_EQ(map.m_dPotMax, -30.0);
}

TEST(NetworkDialogs, TheConnexionDialogWantsALowerCaseLetterAndShowsTheTypesDescription) {
    MessageRecorder messages;
    auto net = MakeNetwork(2);
    net->AddConnexion(0, 1);
    CSynapticConnexionDlg dlg(net.get(), TRUE, FALSE);
    dlg.FillFrom(*net->Connexion(0));
    dlg.OnInitDialog();
    EXPECT_EQ(EditOf(dlg, CSynapticConnexionDlg::IDC_DESCRIPTION)->text(), "nicotinic ACh");
    qobject_cast<QRadioButton*>(dlg.GetControl(CSynapticConnexionDlg::IDC_ELECTRICAL))->click();
    EXPECT_EQ(EditOf(dlg, CSynapticConnexionDlg::IDC_DESCRIPTION)->text(),
              "non-rectifying synapse");
    EditOf(dlg, CSynapticConnexionDlg::IDC_LETTER)->setText("B");
    EXPECT_FALSE(dlg.UpdateData(true));
    EXPECT_EQ(messages.texts.back(), "Please enter a lower case char 'a' - 'z'.");
    EditOf(dlg, CSynapticConnexionDlg::IDC_LETTER)->setText("b");
    EditOf(dlg, CSynapticConnexionDlg::IDC_TARGET)->setText("3");
    EXPECT_FALSE(dlg.UpdateData(true));
    EditOf(dlg, CSynapticConnexionDlg::IDC_TARGET)->setText("1");
    ASSERT_TRUE(dlg.UpdateData(true));
    dlg.StoreTo(*net->Connexion(0));
    EXPECT_EQ(net->Connexion(0)->m_nKind, NET_ELECTRICAL);
    EXPECT_EQ(net->Connexion(0)->m_nType, 1);
    EXPECT_EQ(net->Connexion(0)->m_nTo, 0);
}

TEST(NetworkDialogs, NeuronPropertiesApplyToTheRangeAndTheSharedValues) {
    auto net = MakeNetwork(3);
    DialogSeam seam;
    seam.colourDialog = [](COLORREF* c) {
        *c = RGB(9, 9, 9);
        return true;
    };
    DialogSeam* previous = Dialogs::SetSeam(&seam);
    ScopedModalHook hook([](CDialog& d) {
        EditOf(d, CNeuronPropertiesDlg::IDC_FIRST_PARAM + 2)
            ->setText("8"); // membrane time constant
        EditOf(d, CNeuronPropertiesDlg::IDC_PEAK)->setText("20");
        EditOf(d, CNeuronPropertiesDlg::IDC_TO)->setText("2");
        qobject_cast<QPushButton*>(d.GetControl(CColourPanel::IDC_CUSTOM))->click();
        d.OnOK();
        return IDOK;
    });
    EXPECT_TRUE(net->EditNeuronProperties(0));
    EXPECT_EQ(net->Neuron(0)->m_dTauM, 8.0);
    EXPECT_EQ(net->Neuron(1)->m_dTauM, 8.0);
    EXPECT_EQ(net->Neuron(2)->m_dTauM, 5.0);
    EXPECT_EQ(net->Neuron(1)->m_crID, RGB(9, 9, 9));
    EXPECT_EQ(NetworkShared().dSpikePeak, 20.0);
    NetworkShared() = NetworkSharedValues();
    Dialogs::SetSeam(previous);
}

} // namespace
