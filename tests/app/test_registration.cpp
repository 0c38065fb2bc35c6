// What the program registers as it starts: registering again piles nothing
// up, the shell takes a model's panes, title, toolbar and runs from its
// record alone, and the models' records give the Model menu, the chooser and
// the command-line switches.
#include <QMenuBar>
#include <algorithm>

#include "app/AppRegistration.h"
#include "app/ShellControls.h"
#include "platform/ui/FormTemplates.h"
#include "platform/ui/Resources.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

void Flatten(const std::vector<MenuItem>& items, const std::string& prefix, std::string* out) {
    for (const MenuItem& m : items) {
        *out += prefix + m.text + "#" + std::to_string(m.id) + "\n";
        Flatten(m.items, prefix + "  ", out);
    }
}

// Every template's name and every pane's menu, as text.
std::string Registered() {
    std::string out;
    for (const FormTemplate& t : FormTemplates::All())
        out += "template " + t.name + "\n";
    for (int model = 0; model < kModelCount; ++model) {
        const ModelShell& shell = GetModelClasses(model).shell;
        for (UINT id : {shell.resultsTemplate, shell.setupTemplate, shell.synapseTemplate})
            if (const MenuResource* menu = id ? Resources::FindMenu(id) : nullptr) {
                out += "menu " + std::to_string(id) + "\n";
                Flatten(*menu, "  ", &out);
            }
    }
    return out;
}

TEST_F(AppTest, RegisteringAgainPilesNothingUp) {
    const std::string once = Registered();
    ASSERT_NE(once.find("template CHHSpeedDlg"), std::string::npos);
    ASSERT_NE(once.find("&Neuron#0"), std::string::npos);
    RegisterApplication();
    RegisterModels();
    EXPECT_EQ(Registered(), once);
}

// A third pane, its toolbar and whether Run reaches the Results view follow
// the record, whichever the model.
TEST_F(AppTest, TheShellTakesAModelsPanesFromItsRecord) {
    struct Restore {
        ModelClasses saved = GetModelClasses(MODEL_GOLDMAN);
        ~Restore() { RegisterModelClasses(MODEL_GOLDMAN, saved); }
    } restore;
    ModelClasses c = restore.saved;
    c.shell.synapseTemplate = GetModelClasses(MODEL_NEURON).shell.synapseTemplate;
    c.createSynapse = [] { return new CView; };
    c.shell.toolBar = 240;
    c.shell.titlePhrase = " Goldman (third pane) model - ";
    RegisterModelClasses(MODEL_GOLDMAN, c);
    Start({"/2"});
    EXPECT_EQ(Main()->windowTitle(), "Voltaris Goldman (third pane) model - default");
    ASSERT_NE(Doc()->SynapseFrame(), nullptr);
    EXPECT_EQ(Main()->ToolBarID(), 240u);
    Doc()->SynapseFrame()->move(0, 0);
    Menu(ID_WINDOW_RESTORE_LAYOUT);
    EXPECT_EQ(Doc()->SynapseFrame()->geometry(), App()->m_rcSynapse);
    // Switching away closes the third pane with the others.
    Menu(ID_MODEL_HH);
    FlushDeferredDeletes();
    EXPECT_EQ(Doc()->SynapseFrame(), nullptr);
    EXPECT_EQ(Main()->ToolBarID(), 110u);
}

// The six models as the Model menu, the start-up chooser and the command
// line name them, in their order.
const struct {
    int model;
    char key;
    const char* menuText;
    UINT command;
    int button;
} kModels[] = {{MODEL_HH, '1', "Hodgkin-Huxley", ID_MODEL_HH, 1003},
               {MODEL_GOLDMAN, '2', "Goldman", ID_MODEL_GOLDMAN, 1004},
               {MODEL_PATCH, '3', "Membrane patch", ID_MODEL_PATCH, 1005},
               {MODEL_CABLE, '4', "Passive conduction", ID_MODEL_CABLE, 1006},
               {MODEL_NETWORK, '5', "Network", ID_MODEL_NETWORK, 1007},
               {MODEL_NEURON, '6', "Nerve-cell/synapse", ID_MODEL_NEURON, 1008}};

// The Model menu of the menu bar shown, as "text#command" lines.
std::string ShownModelMenu(QMenuBar* bar) {
    std::string out;
    for (QAction* popup : bar->actions())
        if (popup->text() == "&Model" && popup->menu())
            for (QAction* a : popup->menu()->actions())
                out += a->text().toStdString() + "#" + std::to_string(a->data().toUInt()) + "\n";
    return out;
}

TEST_F(AppTest, EveryPaneShowsTheSameModelMenuAndEachEntryOpensItsModel) {
    std::string expected;
    for (const auto& m : kModels)
        expected += std::string(m.menuText) + "#" + std::to_string(m.command) + "\n";
    Start({"/1"});
    Doc()->m_bCheckBeforeClose = 0;
    for (const auto& m : kModels) {
        Menu(m.command);
        ASSERT_EQ(Doc()->m_nModel, m.model) << m.menuText;
        const int panes = Doc()->SynapseFrame() ? 5 : 4;
        for (int pane = 0; pane < panes; ++pane) {
            ASSERT_TRUE(App()->ActivatePane(pane));
            QCoreApplication::processEvents();
            EXPECT_EQ(ShownModelMenu(Main()->menuBar()), expected)
                << m.menuText << ", pane " << pane;
        }
    }
}

TEST_F(AppTest, TheChoosersButtonsAndTheSwitchesFollowTheModelsKeys) {
    std::vector<std::pair<QString, int>> buttons;
    dialogs.modalAnswers.push_back([&](CDialog& d) {
        QList<CHoverButton*> shown = d.findChildren<CHoverButton*>();
        std::sort(shown.begin(), shown.end(),
                  [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        for (CHoverButton* b : shown)
            buttons.push_back({b->text(), ControlID(b)});
        return IDCANCEL;
    });
    Start();
    std::vector<std::pair<QString, int>> expected;
    for (const auto& m : kModels)
        expected.push_back({QString("&") + m.key, m.button});
    expected.push_back({"&?", 1009});
    EXPECT_EQ(buttons, expected);
    Stop();
    for (const auto& m : kModels)
        for (const char* sign : {"/", "-"}) {
            Start({QString(sign) + m.key});
            EXPECT_EQ(Doc()->m_nModel, m.model) << sign << m.key;
            Stop();
        }
}

// The ids of one model's controls are those of other controls in another's:
// whatever model was open before, a pane shows its own model's tips.
TEST_F(AppTest, AModelsControlsShowItsOwnTipsWhateverWasOpenBefore) {
    Start({"/1"});
    Doc()->m_bCheckBeforeClose = 0;
    auto tipOf = [&](int id) {
        QWidget* w = FindControl(Doc()->SetupFrame()->GetActiveView(), id);
        return w ? w->toolTip().toStdString() : std::string("(no control)");
    };
    const struct {
        int control;
        const char* tip;
    } network[] = {{1401, "Enter amplitude of first stimulus pulse"},
                   {1402, "Enter duration of first stimulus pulse"},
                   {1410, "Apply TTX to the preparation"},
                   {1411, "Apply cadmium to the preparation"}};
    for (UINT before : {ID_MODEL_PATCH, ID_MODEL_CABLE, ID_MODEL_HH}) {
        SCOPED_TRACE(before);
        Menu(before);
        Menu(ID_MODEL_NETWORK);
        ASSERT_EQ(Doc()->m_nModel, MODEL_NETWORK);
        for (const auto& c : network)
            EXPECT_EQ(tipOf(c.control), c.tip) << c.control;
    }
    // The tips of the model opened again are back.
    Menu(ID_MODEL_PATCH);
    EXPECT_EQ(tipOf(1404), "Set the Shut -> Open transition rate constant");
    Menu(ID_MODEL_HH);
    EXPECT_EQ(tipOf(1500), "Enter amplitude of first stimulus pulse");
}

} // namespace
} // namespace apptest
