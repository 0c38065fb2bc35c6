// What the program registers as it starts: registering again piles nothing
// up, and the shell takes a model's panes, title, toolbar and runs from its
// record alone.
#include "app/AppRegistration.h"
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

} // namespace
} // namespace apptest
