// The Model menu, the offer to save before a switch, the run driver and the
// view registers.
#include <QPointer>

#include "app/RunView.h"
#include "scope/ScopeView.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

// All steps share one session, so each switch starts from the model the step before left; the
// order makes the synapse pane appear, go and appear again.
TEST_F(AppTest, ModelMenuSwitchesModelFramesTitleAndToolbar) {
    Start();
    const struct {
        UINT command;
        int model;
        const char* title;
        std::vector<QString> modelFrames;
        UINT toolbar;
    } steps[] = {
        {ID_MODEL_GOLDMAN,
         MODEL_GOLDMAN,
         "Voltaris Goldman model - default",
         {"Results", "Setup"},
         110},
        {ID_MODEL_PATCH,
         MODEL_PATCH,
         "Voltaris Membrane patch model - default",
         {"Results", "Setup"},
         110},
        {ID_MODEL_CABLE,
         MODEL_CABLE,
         "Voltaris Cable model - default",
         {"Results: Voltage v Time", "Setup"},
         110},
        {ID_MODEL_NETWORK,
         MODEL_NETWORK,
         "Voltaris Network model - default",
         {"Results", "Setup"},
         110},
        {ID_MODEL_NEURON,
         MODEL_NEURON,
         "Voltaris Nerve-cell/Synapse model - default",
         {"Results", "Synaptic input", "Setup"},
         240},
        // Back from the nerve-cell model: its synapse pane and button go.
        {ID_MODEL_HH,
         MODEL_HH,
         "Voltaris Hodgkin-Huxley model - default",
         {"Results", "Setup"},
         110},
        {ID_MODEL_NEURON,
         MODEL_NEURON,
         "Voltaris Nerve-cell/Synapse model - default",
         {"Results", "Synaptic input", "Setup"},
         240},
        {ID_MODEL_GOLDMAN,
         MODEL_GOLDMAN,
         "Voltaris Goldman model - default",
         {"Results", "Setup"},
         110},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.title);
        // A QPointer turns null when its object is destroyed, so the checks after the switch show
        // that the old frames are really gone and not just hidden.
        const QPointer<FrameWnd> oldResults = Doc()->ResultsFrame();
        const QPointer<FrameWnd> oldSetup = Doc()->SetupFrame();
        const QPointer<FrameWnd> oldSynapse = Doc()->SynapseFrame();
        // The synapse frame is left out because only the nerve-cell model has one; for the other
        // models its pointer is null from the start.
        ASSERT_TRUE(oldResults && oldSetup);
        // A running, modified document switches at once while check-before-close is off.
        g_nRunState = RUN_RUNNING;
        Doc()->SetModifiedFlag(true);

        Menu(s.command);
        // Frames given up by the switch may still be waiting for deletion, so the queue is emptied
        // before the pointers are tested.
        FlushDeferredDeletes();

        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(Doc()->m_nModel, s.model);
        EXPECT_EQ(Main()->windowTitle(), s.title);
        EXPECT_EQ(g_nRunState, RUN_IDLE);
        EXPECT_FALSE(oldResults);
        EXPECT_FALSE(oldSetup);
        EXPECT_FALSE(oldSynapse);
        std::vector<QString> frames = s.modelFrames;
        // These two panes belong to the application and not to a model, so they must outlast every
        // switch.
        frames.insert(frames.end(), {"Notes", "HTML View"});
        EXPECT_EQ(FrameTitles(), Sorted(frames));
        ASSERT_NE(Doc()->ResultsFrame(), nullptr);
        EXPECT_TRUE(Doc()->ResultsFrame()->isVisible());
        EXPECT_EQ(Doc()->SynapseFrame() != nullptr, s.model == MODEL_NEURON);
        EXPECT_EQ(Main()->ToolBarID(), s.toolbar);
        EXPECT_EQ(Main()->FindToolBarAction(ID_VIEW_SYNAPSE) != nullptr, s.toolbar == 240);
    }
}

// Each case runs in a session of its own, with the answers queued before the switch so that the
// message box and the save dialog find them waiting.
TEST_F(AppTest, CheckBeforeCloseAsksBeforeAModifiedDocumentSwitches) {
    const std::string saveTo = Path("kept.vtx");
    const struct {
        const char* name;
        bool modified;
        std::vector<int> answers;
        std::optional<QString> dialog; // the save dialog's answer after Yes
        bool asked;
        bool switched;
        bool saved;
    } cases[] = {
        {"cancel keeps the model", true, {IDCANCEL}, std::nullopt, true, false, false},
        {"no switches without saving", true, {IDNO}, std::nullopt, true, true, false},
        {"yes saves, then switches",
         true,
         {IDYES},
         QString::fromStdString(saveTo),
         true,
         true,
         true},
        {"yes with the save cancelled keeps the model",
         true,
         {IDYES},
         std::nullopt,
         true,
         false,
         false},
        {"an unmodified document is not asked about", false, {}, std::nullopt, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case that saves leaves kept.vtx behind; without this the next one, which expects no
        // file, would find it.
        QFile::remove(QString::fromStdString(saveTo));
        Start();
        // The entry is a toggle and one pick must turn it on, so the test relies on each session
        // starting with it off.
        Menu(ID_FILE_CHECK_BEFORE_CLOSE);
        OpenMenuOf(Main()->FindMenuAction(ID_FILE_CHECK_BEFORE_CLOSE));
        EXPECT_TRUE(Main()->FindMenuAction(ID_FILE_CHECK_BEFORE_CLOSE)->isChecked());
        Doc()->SetModifiedFlag(c.modified);
        dialogs.Clear();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        // With nothing queued the save dialog counts as cancelled, which is how the fourth case
        // gets its Yes without a file.
        if (c.dialog) dialogs.files.push_back(c.dialog);

        Menu(ID_MODEL_CABLE);

        // An assertion, because types[0] is read next and would not exist without a message.
        ASSERT_EQ(dialogs.messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            // The low four bits of a message box type hold its set of buttons; masking them
            // ignores the icon.
            EXPECT_EQ(dialogs.types[0] & 0x0F, MB_YESNOCANCEL);
        }
        EXPECT_EQ(Doc()->m_nModel, c.switched ? MODEL_CABLE : MODEL_HH);
        EXPECT_EQ(Main()->windowTitle(), c.switched ? "Voltaris Cable model - default"
                                                    : "Voltaris Hodgkin-Huxley model - default");
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(saveTo)), c.saved);
        if (c.saved) {
            const Bytes file = ReadFile(saveTo);
            ASSERT_GE(file.size(), 23u);
            // Byte 19 holds the model number. It must still be the Hodgkin-Huxley one, since the
            // save has to finish before the document changes model.
            EXPECT_EQ(file[19], MODEL_HH) << "the document saved is the one being left";
        }
        if (!c.switched) {
            // Refusing the switch, or cancelling the save after Yes, must leave the document
            // marked as unsaved.
            EXPECT_TRUE(Doc()->IsModified());
        }
        Stop();
    }
}

// Walks the run state through its whole cycle: RunResults takes idle to running, running to paused
// and paused back to running, idle passes take it to ended, and ClearResults returns it to idle.
TEST_F(AppTest, RunResultsStartsPausesAndContinuesTheResultsView) {
    Start();
    // Paused: idle time makes no step.
    g_nRunState = RUN_PAUSED;
    // FALSE means that the handler wants no further idle calls.
    EXPECT_EQ(App()->OnIdle(1), FALSE);
    EXPECT_EQ(g_nRunState, RUN_PAUSED);

    g_nRunState = RUN_IDLE;
    App()->ActivatePane(1);
    App()->RunResults();
    EXPECT_EQ(g_nRunState, RUN_RUNNING);
    EXPECT_EQ(Main()->ActiveFrame(), Doc()->ResultsFrame())
        << "the Results pane comes to the front";
    App()->RunResults();
    EXPECT_EQ(g_nRunState, RUN_PAUSED);
    App()->RunResults();
    EXPECT_EQ(g_nRunState, RUN_RUNNING);

    // Steps follow one another until the sweep ends the run; then the idle
    // handler asks for no more time.
    int passes = 0;
    // The limit keeps a run that never ends from hanging the test; the state check after the loop
    // then fails instead.
    while (App()->OnIdle(1) && passes < 10000000)
        ++passes;
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_EQ(App()->OnIdle(1), FALSE);

    App()->ClearResults();
    EXPECT_EQ(g_nRunState, RUN_IDLE);

    // Goldman has no run.
    Menu(ID_MODEL_GOLDMAN);
    App()->RunResults();
    EXPECT_EQ(g_nRunState, RUN_IDLE);
    // Forcing the running state shows that idle time leaves it alone in this model: nothing steps
    // and nothing ends the run.
    g_nRunState = RUN_RUNNING;
    EXPECT_EQ(App()->OnIdle(1), FALSE);
    EXPECT_EQ(g_nRunState, RUN_RUNNING);
}

// After a switch the registers must give the new model's views and null for the model left.
// Choosing the same model again is the special case: its entries must hold the views now in the
// frames, so the null checks are skipped.
TEST_F(AppTest, RegistersForgetTheViewsOfTheModelLeft) {
    const struct {
        const char* name;
        UINT command;
        int model;
    } cases[] = {
        {"another model", ID_MODEL_CABLE, MODEL_CABLE},
        {"the same model afresh", ID_MODEL_HH, MODEL_HH},
        {"the nerve-cell model", ID_MODEL_NEURON, MODEL_NEURON},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        ASSERT_NE(App()->ResultsView(MODEL_HH), nullptr);
        ASSERT_NE(App()->SetupView(MODEL_HH), nullptr);

        Menu(c.command);
        FlushDeferredDeletes();

        CView* results = Doc()->ResultsFrame()->GetActiveView();
        EXPECT_EQ(App()->ResultsView(c.model), dynamic_cast<CRunView*>(results));
        EXPECT_EQ(App()->SetupView(c.model), Doc()->SetupFrame()->GetActiveView());
        if (c.model != MODEL_HH) {
            EXPECT_EQ(App()->ResultsView(MODEL_HH), nullptr);
            EXPECT_EQ(App()->SetupView(MODEL_HH), nullptr);
        }
        // Idle time reaches the live view only.
        g_nRunState = RUN_RUNNING;
        EXPECT_EQ(App()->OnIdle(1), FALSE);
        EXPECT_EQ(g_nRunState, RUN_ENDED);
        Stop();
    }
}

TEST_F(AppTest, SharedDocumentServices) {
    Start();
    Menu(ID_MODEL_GOLDMAN);
    std::vector<std::string> lines;
    Doc()->GetSummary(&lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Model Type: Goldman\n");

    // Nothing is checked afterwards; a zero delay only has to return.
    CVoltarisDoc::SlowDown(0);

    dialogs.Clear();
    // No file name is queued, so the dialog is cancelled: the result is null after exactly one
    // request, with no file created and no message shown.
    EXPECT_EQ(Doc()->OpenOutputFile("Text Files (*.txt)|*.txt||", "txt", false), nullptr);
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(QDir(Dir()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());
}

// View > Trace display opens what the Traces button opens in every sweep
// model. Where the button is greyed the entry is greyed too, except in the
// cable model, whose entry is always there.
TEST_F(AppTest, ViewTraceDisplayOpensTheTraceSetupOfEachSweepModel) {
    Start();
    const struct {
        UINT command;
        int model;
        const char* dialog;
        bool followsButton;
    } cases[] = {
        {ID_MODEL_HH, MODEL_HH, "CHHTraceSetupDlg", true},
        {ID_MODEL_CABLE, MODEL_CABLE, "CCableTraceSetupDlg", false},
        {ID_MODEL_NETWORK, MODEL_NETWORK, "CNetworkTraceSetupDlg", true},
        {ID_MODEL_NEURON, MODEL_NEURON, "CNeuronTraceSetupDlg", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        Menu(c.command);
        // Stops here if the switch failed, since the dialog and view looked up below depend on the
        // model.
        ASSERT_EQ(Doc()->m_nModel, c.model);
        ToolBarButton(ID_VIEW_RESULTS);
        dialogs.Clear();
        QString opened;
        // Stands in for the user: it notes the run-time class of the dialog that opens and cancels
        // it. If none opens, the name stays empty and the comparison fails.
        dialogs.modalAnswers.push_back([&opened](CDialog& d) {
            opened = d.metaObject()->className();
            return IDCANCEL;
        });
        Menu(ID_VIEW_TRACE_DISPLAY);
        EXPECT_EQ(opened, c.dialog);

        // The register hands out a run view, so a cast across to its widget side is needed before
        // its controls can be searched.
        auto* view = dynamic_cast<QWidget*>(App()->ResultsView(c.model));
        ASSERT_NE(view, nullptr);
        QWidget* traces = FindControl(view, IDC_TRACES);
        ASSERT_NE(traces, nullptr);
        traces->setEnabled(false);
        QAction* entry = Main()->FindMenuAction(ID_VIEW_TRACE_DISPLAY);
        // Opening the menu brings the entry's state up to date, so it is done again after each
        // change to the button.
        OpenMenuOf(entry);
        // With the button greyed, the Hodgkin-Huxley entry must be greyed (followsButton is true)
        // and the cable entry must stay enabled (false).
        EXPECT_EQ(entry->isEnabled(), !c.followsButton);
        // Enabling the button again shows that the entry recovers and was not greyed for good.
        traces->setEnabled(true);
        OpenMenuOf(entry);
        EXPECT_TRUE(entry->isEnabled());
    }
}

} // namespace
} // namespace apptest
