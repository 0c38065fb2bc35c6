// Start-up, the command line, the panes' frames and the main window's toolbar.
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <cstdlib>

#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

TEST_F(AppTest, StartsCentredWithTheFourPanesAtTheirPlaces) {
    Start();
    QCoreApplication::processEvents();

    EXPECT_EQ(Main()->windowTitle(), "Voltaris Hodgkin-Huxley model - default");
    EXPECT_TRUE(Main()->isVisible());
    // 710 wide; as tall as 555 less the strip that would stay blank below
    // the panes, which end at 470.
    EXPECT_EQ(Main()->width(), 710);
    EXPECT_LE(Main()->height(), 555);
    EXPECT_EQ(Main()->MdiArea()->viewport()->height(), 470);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Main()->pos(),
              QPoint(screen.width() / 2 - 355, screen.height() / 2 - Main()->height() / 2));

    const struct {
        const char* title;
        QRect rect;
    } panes[] = {
        {"Notes", QRect(1, 1, 699, 469)},
        {"HTML View", QRect(1, 1, 649, 469)},
        {"Results", QRect(30, 1, 670, 449)},
        {"Setup", QRect(1, 1, 619, 449)},
    };
    EXPECT_EQ(Main()->Frames().size(), std::size(panes));
    for (const auto& p : panes) {
        SCOPED_TRACE(p.title);
        FrameWnd* f = FrameTitled(p.title);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->geometry(), p.rect);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(AppTest, CommandLineChoosesTheStartModel) {
    // Any parameter shows the About box (267) in place of the chooser (295).
    const std::vector<QString> hhFrames = {"HTML View", "Notes", "Results", "Setup"};
    const std::vector<QString> cableFrames = {"HTML View", "Notes", "Results: Voltage v Time",
                                              "Setup"};
    const struct {
        QStringList args;
        int model;
        const char* title;
        bool visible;
        UINT toolbar;
        std::vector<QString> frames;
        UINT dialog;
    } cases[] = {
        {{}, MODEL_HH, "Voltaris Hodgkin-Huxley model - default", true, 110, hhFrames, 295},
        {{"/4"}, MODEL_CABLE, "Voltaris Cable model - default", true, 110, cableFrames, 267},
        {{"-4"}, MODEL_CABLE, "Voltaris Cable model - default", true, 110, cableFrames, 267},
        {{"/9"}, MODEL_HH, "Voltaris Hodgkin-Huxley model - default", true, 110, hhFrames, 267},
        {{"/6"},
         MODEL_NEURON,
         "Voltaris Nerve-cell/Synapse model - default",
         true,
         240,
         {"HTML View", "Notes", "Results", "Setup", "Synaptic input"},
         267},
        {{"/Automation"},
         MODEL_HH,
         "Voltaris Hodgkin-Huxley model - default",
         false,
         110,
         hhFrames,
         267},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        dialogs.Clear();
        Start(c.args);
        EXPECT_EQ(Doc()->m_nModel, c.model);
        EXPECT_EQ(Main()->windowTitle(), c.title);
        EXPECT_EQ(Main()->isVisible(), c.visible);
        EXPECT_EQ(Main()->ToolBarID(), c.toolbar);
        EXPECT_EQ(Main()->FindToolBarAction(ID_VIEW_SYNAPSE) != nullptr, c.toolbar == 240);
        EXPECT_EQ(FrameTitles(), c.frames);
        EXPECT_TRUE(Doc()->GetPathName().empty());
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(dialogs.modalTemplates, std::vector<UINT>{c.dialog});
        Stop();
    }
}

TEST_F(AppTest, DocumentOnTheCommandLineIsLoadedOnceTheWindowShows) {
    // What a file manager does with a document.
    const std::string doc = Path("named.vtx");
    Start();
    Menu(ID_MODEL_PATCH);
    SaveAs(doc);
    Stop();
    dialogs.Clear();
    Start({QString::fromStdString(doc)});
    EXPECT_EQ(dialogs.modalTemplates, std::vector<UINT>{267});
    EXPECT_EQ(Doc()->m_nModel, MODEL_PATCH);
    EXPECT_EQ(Doc()->GetPathName(), doc);
    EXPECT_EQ(Main()->windowTitle(), "Voltaris Membrane patch model - named.vtx");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(AppTest, PaneFramesCannotBeClosed) {
    Start();
    for (FrameWnd* f :
         {Doc()->ResultsFrame(), Doc()->SetupFrame(), App()->m_pNotesFrame, App()->m_pHtmlFrame}) {
        ASSERT_NE(f, nullptr);
        SCOPED_TRACE(f->windowTitle().toStdString());
        EXPECT_FALSE(f->close());
        QCoreApplication::processEvents();
        FlushDeferredDeletes();
        const std::vector<FrameWnd*> frames = Main()->Frames();
        EXPECT_NE(std::find(frames.begin(), frames.end(), f), frames.end());
        EXPECT_TRUE(f->isVisible());

        QMenu* sys = f->systemMenu();
        ASSERT_NE(sys, nullptr);
        bool other = false;
        for (QAction* a : sys->actions()) {
            if (a->isSeparator()) continue;
            other = true;
            EXPECT_FALSE(a->text().remove('&').startsWith("Close")) << a->text().toStdString();
            EXPECT_NE(a->shortcut(), QKeySequence(QKeySequence::Close)) << a->text().toStdString();
        }
        EXPECT_TRUE(other) << "the system menu keeps its other entries";
    }
}

TEST_F(AppTest, ViewToolbarHidesAndShowsTheToolbar) {
    Start();
    QToolBar* bar = Main()->MainToolBar();
    ASSERT_TRUE(bar->isVisible());
    auto entry = [&] { return Main()->FindMenuAction(ID_VIEW_TOOLBAR); };
    OpenMenuOf(entry());
    EXPECT_TRUE(entry()->isChecked());

    Menu(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(bar->isVisible());
    OpenMenuOf(entry());
    EXPECT_FALSE(entry()->isChecked());

    Menu(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(bar->isVisible());
    OpenMenuOf(entry());
    EXPECT_TRUE(entry()->isChecked());
}

TEST_F(AppTest, ViewToolbarFollowsTheToolbarHiddenFromItsContextMenu) {
    Start();
    QToolBar* bar = Main()->MainToolBar();
    // The main window's context menu offers the toolbar's own toggle.
    bar->toggleViewAction()->trigger();
    ASSERT_FALSE(bar->isVisible());
    QAction* entry = Main()->FindMenuAction(ID_VIEW_TOOLBAR);
    OpenMenuOf(entry);
    EXPECT_FALSE(entry->isChecked());

    // One pick of View > Toolbar brings it back.
    Menu(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(AppTest, EndsCleanlyWithItsWindowStillShown) {
    // The event loop can end while the window is up (a quit from elsewhere);
    // the sanitizers must find nothing while the application object goes.
    // Run apart: a sanitizer fault ends the process it happens in.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Start();
            if (!Main()->isVisible()) std::_Exit(2);
            m_app.reset();
            FlushDeferredDeletes();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

// A maximised pane leaves the main title as the program set it, and gives
// its own title back when restored; the window shows the program's icon.
TEST_F(AppTest, MaximisedPaneLeavesTheMainTitle) {
    Start();
    const QString title = Main()->windowTitle();
    FrameWnd* setup = Doc()->SetupFrame();
    Main()->ActivateFrame(setup);
    setup->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(Main()->windowTitle(), title);
    EXPECT_EQ(setup->Title(), "Setup");
    // A new title from the program while the pane is maximised is kept too.
    App()->UpdateMainTitle();
    Doc()->SetTitle("lesson.vtx");
    App()->UpdateMainTitle();
    EXPECT_EQ(Main()->windowTitle(), "Voltaris Hodgkin-Huxley model - lesson.vtx");
    setup->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(Main()->windowTitle(), "Voltaris Hodgkin-Huxley model - lesson.vtx");
    EXPECT_EQ(setup->windowTitle(), "Setup");
    const QImage ours = QApplication::windowIcon().pixmap(16, 16).toImage();
    EXPECT_FALSE(ours.isNull());
    EXPECT_EQ(setup->windowIcon().pixmap(16, 16).toImage(), ours);
}

// Every toolbar button has a picture of its own (sharp when the screen
// doubles the pixels), there is no help button, and a button's state
// follows the pane activated, without waiting for idle time.
TEST_F(AppTest, ToolbarButtonsHaveTheirOwnPicturesAndFollowThePane) {
    Start({"/6"});
    std::vector<QImage> seen;
    for (QAction* a : Main()->MainToolBar()->actions()) {
        if (a->isSeparator()) continue;
        SCOPED_TRACE(a->data().toUInt());
        EXPECT_NE(a->data().toUInt(), ID_CONTEXT_HELP);
        const QPixmap pm = a->icon().pixmap(QSize(16, 16), 2.0);
        EXPECT_EQ(pm.deviceIndependentSize(), QSizeF(16, 16));
        const QImage img = pm.toImage();
        EXPECT_EQ(img.size(), QSize(32, 32)); // drawn at the device's pixels, not scaled up
        EXPECT_TRUE(std::find(seen.begin(), seen.end(), img) == seen.end())
            << "a picture of its own";
        seen.push_back(img);
    }
    EXPECT_EQ(seen.size(), 12u);
    QAction* notes = Main()->FindToolBarAction(ID_VIEW_NOTES);
    ASSERT_NE(notes, nullptr);
    Main()->ActivateFrame(App()->m_pNotesFrame);
    EXPECT_FALSE(notes->isEnabled());
    Main()->ActivateFrame(Doc()->SetupFrame());
    EXPECT_TRUE(notes->isEnabled());
}

TEST_F(AppTest, ModelSwitchesLeaveNoToolbarActionsBehind) {
    // Nerve-cell and HH have toolbars of their own, so each switch loads one.
    Start({"/6"});
    QToolBar* bar = Main()->MainToolBar();
    auto owned = [bar] { return bar->findChildren<QAction*>(Qt::FindDirectChildrenOnly).size(); };
    auto buttons = [bar] { return bar->findChildren<QToolButton*>().size(); };
    qsizetype first = 0, firstButtons = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        Menu(ID_MODEL_HH);
        Menu(ID_MODEL_NEURON);
        FlushDeferredDeletes();
        EXPECT_EQ(Main()->ToolBarID(), 240u);
        if (round == 0) first = owned(), firstButtons = buttons();
        ASSERT_EQ(owned(), first);
        ASSERT_EQ(buttons(), firstButtons);
    }
    // What the bar holds, and the bar's own show/hide action.
    EXPECT_LE(first, bar->actions().size() + 1);
    // A switch while a popup or dialog is open keeps the old buttons until it ends.
    QPointer<QAction> old = Main()->FindToolBarAction(ID_VIEW_NOTES);
    {
        ModalState::ModalScope modal;
        Menu(ID_MODEL_HH);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(old.isNull());
    }
    FlushDeferredDeletes();
    EXPECT_TRUE(old.isNull());
}

} // namespace
} // namespace apptest
