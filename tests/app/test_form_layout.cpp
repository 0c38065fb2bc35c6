// Every dialog and form shows its texts whole in the fonts the program maps
// the Windows faces to, and its numbers whole or from their first character,
// at their defaults and at the ends of their ranges; and every control lies
// inside what can be seen, over no other: a walk over every registered
// dialog template and over the Setup and Results panes of every model.

#include <QApplication>
#include <QFontInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>

#include "AppFixture.h"
#include "app/CommandIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/FormTemplates.h"
#include "platform/ui/LayoutCheck.h"
#include "scope/ScopeView.h"

namespace apptest {
namespace {

template <class Found> std::string Report(const std::string& where, const Found& found) {
    std::string out;
    for (const auto& c : found)
        out += where + ": " + c.Describe().toStdString() + "\n";
    return out;
}

TEST(Fonts, WindowsFacesAreTheMetricCompatibleOnesAndInstalled) {
    const struct {
        const char* face;
        const char* family;
    } cases[] = {{"MS Sans Serif", "Liberation Sans"},
                 {"Ms Sans Serif", "Liberation Sans"},
                 {"Arial", "Liberation Sans"},
                 {"Verdana", "Liberation Sans"},
                 {"Courier New", "Liberation Mono"},
                 {"Times New Roman", "Liberation Serif"},
                 {"", "Liberation Sans"}};
    for (const auto& c : cases) {
        const QFont f = MakeFont(FontSpec{c.face, -11, 400});
        EXPECT_EQ(MappedFamily(c.face).toStdString(), c.family) << c.face;
        // The face is really there: a missing one would fall back to a wider font.
        EXPECT_EQ(QFontInfo(f).family().toStdString(), c.family) << c.face;
    }
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), "Liberation Sans");
    EXPECT_EQ(QApplication::font().pixelSize(), 11); // 8 points at 96 pixels per inch
}

class FormLayout : public AppTest {};

// Each dialog as it opens, at its starting size.
TEST_F(FormLayout, EveryDialogTemplateShowsItsTextsWhole) {
    EditRangeRecorder ranges;
    Start({"/1"});
    ASSERT_FALSE(FormTemplates::All().empty());
    std::string failures, misplaced;
    for (const FormTemplate& t : FormTemplates::All()) {
        SCOPED_TRACE(t.name);
        FormInstance form = t.create();
        ASSERT_TRUE(form.widget) << t.name;
        QWidget* w = form.widget.get();
        if (auto* dlg = dynamic_cast<CDialog*>(w)) dlg->OnInitDialog();
        w->show();
        QCoreApplication::processEvents();
        failures += Report(t.name, FindClippedTexts(w));
        failures += Report(t.name + " at a field's extreme", ranges.CheckExtremes(w));
        misplaced += Report(t.name, FindMisplacedControls(w));
        w->hide();
    }
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_TRUE(misplaced.empty()) << misplaced;
}

// The panes as the document opens them, at their start-up rectangles, and
// the forms after Window > Tile and Window > Cascade have moved and sized
// their panes: every control whole and over no other, or reachable by
// scrolling.
TEST_F(FormLayout, EveryModelPaneShowsItsTextsWhole) {
    EditRangeRecorder ranges;
    Start({"/1"});
    Main()->show();
    std::string failures, misplaced;
    const struct {
        const char* name;
        UINT command;
    } arrangements[] = {{"", 0}, {" tiled", ID_WINDOW_TILE_HORZ}, {" cascaded", ID_WINDOW_CASCADE}};
    for (int model = 0; model < kModelCount; ++model) {
        Doc()->SetModel(model);
        QCoreApplication::processEvents();
        for (const auto& arrangement : arrangements) {
            if (arrangement.command) {
                Menu(ID_WINDOW_RESTORE_LAYOUT);
                Menu(arrangement.command);
                QCoreApplication::processEvents();
            }
            for (FrameWnd* f : Main()->Frames()) {
                CView* view = f->GetActiveView();
                if (!view || !Doc()->m_pData || !f->isVisible()) continue;
                if (f == App()->m_pHtmlFrame || f == App()->m_pNotesFrame) continue; // not forms
                const std::string where = "model " + std::to_string(model) + " pane \"" +
                                          f->windowTitle().toStdString() + "\"" + arrangement.name;
                if (!arrangement.command) {
                    failures += Report(where, FindClippedTexts(view));
                    failures += Report(where + " at a field's extreme", ranges.CheckExtremes(view));
                }
                misplaced += Report(where, FindMisplacedControls(f->widget()));
            }
        }
        Menu(ID_WINDOW_RESTORE_LAYOUT);
    }
    EXPECT_TRUE(failures.empty()) << failures;
    EXPECT_TRUE(misplaced.empty()) << misplaced;
}

// Window > Cascade staggers the panes at the sizes of their places in the
// layout, as far as the area reaches: none shrinks to a sliver.
TEST_F(FormLayout, CascadedPanesKeepTheirLayoutSizes) {
    Start({"/1"});
    Main()->show();
    for (int model : {int(MODEL_HH), int(MODEL_CABLE), int(MODEL_NEURON)}) {
        Doc()->SetModel(model);
        QCoreApplication::processEvents();
        Menu(ID_WINDOW_CASCADE);
        QCoreApplication::processEvents();
        const QRect area = Main()->MdiArea()->viewport()->rect();
        for (FrameWnd* f : {Doc()->SetupFrame(), Doc()->ResultsFrame()}) {
            ASSERT_NE(f, nullptr);
            const QSize place =
                (f == Doc()->SetupFrame() ? App()->m_rcSetup : App()->m_rcResults).size();
            const QSize room(area.right() + 1 - f->x(), area.bottom() + 1 - f->y());
            EXPECT_EQ(f->size(), place.boundedTo(room)) << f->windowTitle().toStdString();
            EXPECT_GE(f->width(), 300) << f->windowTitle().toStdString();
            EXPECT_GE(f->height(), 200) << f->windowTitle().toStdString();
        }
        Menu(ID_WINDOW_RESTORE_LAYOUT);
    }
}

// Window > Tile shares the area among the panes as they are: the main
// window keeps its size, whatever the panes' forms would need (a pane
// smaller than its form scrolls), and Tile again changes nothing.
TEST_F(FormLayout, TileKeepsTheMainWindowsSize) {
    Start({"/1"});
    Main()->show();
    QCoreApplication::processEvents();
    const QSize size = Main()->size();
    for (int model = 0; model < kModelCount; ++model) {
        SCOPED_TRACE("model " + std::to_string(model));
        Doc()->SetModel(model);
        QCoreApplication::processEvents();
        for (int again = 0; again < 2; ++again) {
            Menu(ID_WINDOW_TILE_HORZ);
            QCoreApplication::processEvents();
            EXPECT_EQ(Main()->size(), size);
            const QRect area = Main()->MdiArea()->viewport()->rect();
            for (FrameWnd* f : Main()->Frames())
                if (f->isVisible()) {
                    EXPECT_TRUE(area.contains(f->geometry())) << f->windowTitle().toStdString();
                }
        }
        Menu(ID_WINDOW_RESTORE_LAYOUT);
        QCoreApplication::processEvents();
        EXPECT_EQ(Main()->size(), size);
    }
    // Tiled panes share the area again as the main window is resized.
    Menu(ID_WINDOW_TILE_HORZ);
    Main()->resize(size + QSize(60, 40));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QRect covered;
    for (FrameWnd* f : Main()->Frames())
        if (f->isVisible()) covered |= f->geometry();
    EXPECT_EQ(covered, Main()->MdiArea()->viewport()->rect());
    Main()->resize(size);
}

// At the start-up size of the main window the Setup form of the first model
// shows whole in its pane: no scroll bar.
// While a run exists the sweep display keeps the layout it had: a Results
// pane shrunk meanwhile (Window > Cascade, or sized by hand) scrolls to all
// of it, the duration box and the plot's bottom edge included; after Clear
// the display lays out to the pane's size again.
TEST_F(FormLayout, ResultsPaneShrunkAfterARunScrollsToTheWholeDisplay) {
    Start({"/1"});
    Main()->show();
    const struct {
        const char* name;
        std::function<void(FrameWnd*)> shrink;
    } shrinks[] = {
        // In a main window lower than the pane's place, Cascade shrinks it.
        {"cascaded",
         [this](FrameWnd* f) {
             Main()->resize(Main()->width(), Main()->height() - f->height() / 2);
             QCoreApplication::processEvents();
             Menu(ID_WINDOW_CASCADE);
         }},
        {"sized by hand", [](FrameWnd* f) { f->resize(f->width() * 2 / 3, f->height() / 2); }},
    };
    const QSize mainSize = Main()->size();
    for (UINT model : {ID_MODEL_HH, ID_MODEL_CABLE, ID_MODEL_NEURON, ID_MODEL_NETWORK}) {
        for (const auto& shrink : shrinks) {
            SCOPED_TRACE("model " + std::to_string(model) + " " + shrink.name);
            Main()->resize(mainSize);
            Menu(model);
            Menu(ID_WINDOW_RESTORE_LAYOUT);
            QCoreApplication::processEvents();
            FrameWnd* f = Doc()->ResultsFrame();
            auto* view = dynamic_cast<CScopeView*>(f->GetActiveView());
            ASSERT_NE(view, nullptr);
            auto* scroll = qobject_cast<QScrollArea*>(view->parentWidget()->parentWidget());
            ASSERT_NE(scroll, nullptr);
            QWidget* duration = FindControl(view, IDC_DURATION);
            ASSERT_NE(duration, nullptr);
            App()->RunResults();
            for (int i = 0; i < 20 && App()->OnIdle(1); ++i) {
            }
            qobject_cast<QPushButton*>(FindControl(view, IDC_RUN_END))->click();
            ASSERT_EQ(g_nRunState, RUN_ENDED);
            const QSize laidOut = view->size();
            shrink.shrink(f);
            QCoreApplication::processEvents();
            ASSERT_LT(scroll->viewport()->height(), laidOut.height());
            EXPECT_TRUE(view->LayoutPending());
            EXPECT_EQ(view->size(), laidOut.expandedTo(scroll->viewport()->size()));
            // Scrolled to the end, the lower right of the display shows.
            scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            const QRect shown(-view->pos(), scroll->viewport()->size());
            EXPECT_TRUE(shown.contains(duration->geometry()))
                << "the duration box, at the bottom of " << shown.bottom();
            EXPECT_TRUE(shown.contains(QPoint(view->PlotRect().right - 1, view->PlotRect().bottom)))
                << "the plot's bottom edge, at the bottom of " << shown.bottom();
            EXPECT_EQ(Report("", FindMisplacedControls(f->widget())), "");

            // A layout while the run exists (the shown axes redone) takes the
            // pane's size, not the one kept, as one after Clear does.
            view->UpdateAxisWindows();
            QCoreApplication::processEvents();
            const QSize redone = view->size();
            EXPECT_TRUE(view->rect().contains(duration->geometry()));
            EXPECT_LE(view->TraceRect().bottom, view->height());

            qobject_cast<QPushButton*>(FindControl(view, IDC_RUN_CLEAR))->click();
            QCoreApplication::processEvents();
            EXPECT_EQ(g_nRunState, RUN_IDLE);
            EXPECT_FALSE(view->LayoutPending());
            EXPECT_EQ(view->size(), view->minimumSize().expandedTo(scroll->viewport()->size()));
            EXPECT_EQ(view->size(), redone);
            EXPECT_TRUE(view->rect().contains(duration->geometry()));
            EXPECT_LE(view->TraceRect().bottom, view->height());
        }
    }
    Main()->resize(mainSize);
    Menu(ID_WINDOW_RESTORE_LAYOUT);
}

TEST_F(FormLayout, SetupFormFitsItsPaneAtStartUp) {
    Start({"/1"});
    Main()->show();
    QCoreApplication::processEvents();
    FrameWnd* setup = Doc()->SetupFrame();
    ASSERT_NE(setup, nullptr);
    auto* scroll = qobject_cast<QScrollArea*>(setup->widget());
    ASSERT_NE(scroll, nullptr);
    CView* form = setup->GetActiveView();
    EXPECT_EQ(setup->geometry(), App()->m_rcSetup);
    EXPECT_LE(form->minimumSize().width(), scroll->viewport()->width());
    EXPECT_LE(form->minimumSize().height(), scroll->viewport()->height());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

} // namespace
} // namespace apptest
