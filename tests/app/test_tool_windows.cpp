// Where each model's tool windows and the tutorial navigator open, on the
// screen the tests run on at the scale they run at (the build runs them on
// screens just big enough for the main window at 1 to 2, on 1280 x 800 and
// 1600 x 1200 ones, and on a large one): clear of everything where the
// screen has a place for it, else off the menu bar and the toolbar first,
// then (for what opens over the Setup pane in front) the other open tool
// windows and Setup's fields (the network's: its neurons and connexions
// first), then the run buttons, the boxes beside the plot and the middle of
// the traces, then the other tool windows, then the traces. And where the
// main window starts: its title and menu bar on the screen.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

#include "app/TutorialDlg.h"
#include "models/hh/ChannelDlg.h"
#include "models/hh/ResultsHH.h"
#include "models/network/ComponentPalette.h"
#include "models/network/NetworkData.h"
#include "models/network/SetupNetwork.h"
#include "platform/ui/ToolPlacement.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/MeasureDlg.h"
#include "scope/ScopeView.h"
#include "tests/support/AppFixture.h"
#include "tests/support/Placement.h"

namespace apptest {
namespace {

enum class Tool { None, Measure, ChannelModel, Navigator, Palette };

class ToolWindowsTest : public AppTest {
protected:
    void ClickButton(CView* view, int id) {
        auto* b = qobject_cast<QPushButton*>(FindControl(view, id));
        ASSERT_NE(b, nullptr) << id;
        b->click();
        QCoreApplication::processEvents();
    }

    // Opens `tool` on the model's Results view as a user would; null when
    // it did not open.
    QWidget* Open(Tool tool) {
        CView* results = Doc()->ResultsFrame()->GetActiveView();
        auto* scope = dynamic_cast<CScopeView*>(results);
        switch (tool) {
        case Tool::None:
            return nullptr;
        case Tool::Palette: {
            auto* setup = dynamic_cast<CSetupNetwork*>(Doc()->SetupFrame()->GetActiveView());
            if (!setup) return nullptr;
            Menu(ID_SHOW_PALETTE);
            return setup->Palette();
        }
        case Tool::Measure:
            if (!scope) return nullptr;
            App()->RunResults();
            for (int i = 0; i < 30 && App()->OnIdle(1); ++i) {
            }
            ClickButton(scope, IDC_RUN_END);
            ClickButton(scope, IDC_MEASURE);
            return scope->MeasureDialog();
        case Tool::ChannelModel: {
            auto* hh = dynamic_cast<CResultsHH*>(results);
            if (!hh) return nullptr;
            ClickButton(hh, IDC_HH_MODEL);
            return hh->ChannelDialog();
        }
        case Tool::Navigator: {
            SaveAs(Path("page.vtx"));
            WriteFile(Path("course.tut"), ToBytes("Voltaris\r\nCourse\r\npage.vtx\r\n"));
            dialogs.files.push_back(QString::fromStdString(Path("course.tut")));
            Menu(ID_RUN_TUTORIAL);
            return Doc()->TutorialDlg();
        }
        }
        return nullptr;
    }

    // The fields a user types into, ticks or presses on the Setup pane, as
    // far as the pane shows them.
    std::vector<QRect> SetupFields() const {
        FrameWnd* frame = Doc()->SetupFrame();
        const QRect shown = GlobalRect(frame) & GlobalRect(Main()->MdiArea()->viewport());
        std::vector<QRect> fields;
        for (QWidget* w : frame->GetActiveView()->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != Main() ||
                !(qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
                  qobject_cast<QComboBox*>(w)))
                continue;
            if (const QRect r = GlobalRect(w) & shown; !r.isEmpty()) fields.push_back(r);
        }
        return fields;
    }

    // The network's neurons and connexion symbols, as far as the pane shows them.
    std::vector<QRect> Circuit() const {
        auto* setup = dynamic_cast<CSetupNetwork*>(Doc()->SetupFrame()->GetActiveView());
        std::vector<QRect> circuit;
        if (!setup) return circuit;
        CNetworkData* d = setup->NetData();
        CNetworkData::ActiveScope active(d);
        const QRect shown =
            GlobalRect(Doc()->SetupFrame()) & GlobalRect(Main()->MdiArea()->viewport());
        const auto add = [&](const CRect& r) {
            const QRect g(setup->mapToGlobal(QPoint(r.left, r.top)), QSize(r.Width(), r.Height()));
            if (!(g & shown).isEmpty()) circuit.push_back(g & shown);
        };
        for (int i = 0; i < d->NeuronCount(); ++i)
            add(d->Neuron(i)->Rect());
        for (int i = 0; i < d->ConnexionCount(); ++i)
            add(d->Connexion(i)->Rect());
        return circuit;
    }

    // What `tool` must leave in view, the most important first: the bars;
    // for the tools that open over Setup (the navigator, the palette) when
    // it is in front the tool windows open before it, then Setup's fields
    // (the network's neurons and connexions first); then what the Results
    // view shows, its buttons, boxes and the middle of its traces before
    // the other tool windows when those have not come yet.
    std::vector<KeepLevel> Levels(Tool tool, const std::vector<QWidget*>& others) const {
        std::vector<KeepLevel> levels = {
            {"the menu bar and toolbar",
             {GlobalRect(Main()->menuBar()), GlobalRect(Main()->MainToolBar())}}};
        KeepLevel open{"the other tool windows", {}};
        for (QWidget* w : others)
            if (w->isVisible()) open.rects.push_back(w->frameGeometry());
        bool openKept = false;
        const bool overSetup = tool == Tool::Navigator || tool == Tool::Palette;
        if (overSetup && Main()->ActiveFrame() == Doc()->SetupFrame()) {
            levels.push_back(open);
            openKept = true;
            if (std::vector<QRect> circuit = Circuit(); !circuit.empty())
                levels.push_back({"the neurons and connexions", circuit});
            levels.push_back({"the Setup fields", SetupFields()});
        }
        if (tool == Tool::Palette) return levels;
        CView* results = Doc()->ResultsFrame()->GetActiveView();
        auto* scope = dynamic_cast<CScopeView*>(results);
        if (!scope) {
            if (!openKept) levels.push_back(open);
            levels.push_back({"the Results view", {GlobalRect(results)}});
            return levels;
        }
        levels.push_back({"the run buttons", {scope->ButtonsOnScreen()}});
        KeepLevel boxes{"the axis and duration boxes", {}};
        for (int i = 0; CAxisScaleCtrl* axis = scope->AxisWindow(i); ++i)
            if (axis->isVisible()) boxes.rects.push_back(GlobalRect(axis));
        if (QWidget* d = FindControl(scope, IDC_DURATION); d && d->isVisible())
            boxes.rects.push_back(GlobalRect(d));
        levels.push_back(boxes);
        const QRect traces = scope->TracesOnScreen();
        levels.push_back({"the middle of the traces", {QRect(traces.center(), QSize(1, 1))}});
        if (!openKept) levels.push_back(open);
        levels.push_back({"the traces", {traces}});
        return levels;
    }
};

TEST_F(ToolWindowsTest, OpenOffTheBarsThenClearOfTheButtonsTheBoxesAndTheTraces) {
    const struct {
        const char* name;
        UINT model;
        Tool tool;
        Tool openBefore = Tool::None;
        bool setupInFront = false;
    } cases[] = {
        {"Hodgkin-Huxley Measure", ID_MODEL_HH, Tool::Measure},
        {"Hodgkin-Huxley Channel Model", ID_MODEL_HH, Tool::ChannelModel},
        {"Hodgkin-Huxley navigator", ID_MODEL_HH, Tool::Navigator},
        {"cable Measure", ID_MODEL_CABLE, Tool::Measure},
        {"cable navigator", ID_MODEL_CABLE, Tool::Navigator},
        {"nerve-cell Measure", ID_MODEL_NEURON, Tool::Measure},
        {"nerve-cell navigator", ID_MODEL_NEURON, Tool::Navigator},
        {"network Measure", ID_MODEL_NETWORK, Tool::Measure},
        {"network navigator", ID_MODEL_NETWORK, Tool::Navigator},
        {"patch-clamp navigator", ID_MODEL_PATCH, Tool::Navigator},
        {"Goldman navigator", ID_MODEL_GOLDMAN, Tool::Navigator},
        // Beside a tool window already open.
        {"Hodgkin-Huxley Measure with the Channel Model open", ID_MODEL_HH, Tool::Measure,
         Tool::ChannelModel},
        {"Hodgkin-Huxley Channel Model with Measure open", ID_MODEL_HH, Tool::ChannelModel,
         Tool::Measure},
        {"Hodgkin-Huxley navigator with the Channel Model open", ID_MODEL_HH, Tool::Navigator,
         Tool::ChannelModel},
        // Over a page that brings Setup to the front.
        {"Hodgkin-Huxley navigator over Setup", ID_MODEL_HH, Tool::Navigator, Tool::None, true},
        {"cable navigator over Setup", ID_MODEL_CABLE, Tool::Navigator, Tool::None, true},
        {"nerve-cell navigator over Setup", ID_MODEL_NEURON, Tool::Navigator, Tool::None, true},
        {"network navigator over Setup", ID_MODEL_NETWORK, Tool::Navigator, Tool::None, true},
        {"patch-clamp navigator over Setup", ID_MODEL_PATCH, Tool::Navigator, Tool::None, true},
        {"Goldman navigator over Setup", ID_MODEL_GOLDMAN, Tool::Navigator, Tool::None, true},
        // The palette over the circuit it takes parts from.
        {"network palette", ID_MODEL_NETWORK, Tool::Palette, Tool::None, true},
        {"network palette with Measure open", ID_MODEL_NETWORK, Tool::Palette, Tool::Measure, true},
    };
    const std::string scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at scale " + scale);
        Start();
        Main()->show();
        Menu(c.model);
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
        std::vector<QWidget*> others;
        if (c.openBefore != Tool::None) {
            QWidget* before = Open(c.openBefore);
            ASSERT_NE(before, nullptr);
            ASSERT_TRUE(before->isVisible());
            others.push_back(before);
        }
        if (c.setupInFront) Main()->ActivateFrame(Doc()->SetupFrame());
        QCoreApplication::processEvents();
        QWidget* tool = Open(c.tool);
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(tool->isVisible());
        QCoreApplication::processEvents();
        if (c.setupInFront) {
            ASSERT_EQ(Main()->ActiveFrame(), Doc()->SetupFrame());
        }
        EXPECT_EQ(PriorityBreach(tool, Levels(c.tool, others)), "");
        Stop();
    }
}

TEST_F(ToolWindowsTest, TheMainWindowStartsWithItsTitleAndMenuBarOnTheScreen) {
    Start();
    Main()->show();
    QCoreApplication::processEvents();
    const QRect screen = Main()->screen()->availableGeometry();
    const QRect frame = Main()->frameGeometry();
    EXPECT_GE(frame.top(), screen.top());
    EXPECT_GE(frame.left(), screen.left());
    // Centred where it fits.
    if (frame.width() <= screen.width()) {
        EXPECT_LE(frame.right(), screen.right());
    }
    if (frame.height() <= screen.height()) {
        EXPECT_LE(frame.bottom(), screen.bottom());
    }
    const QRect bar = GlobalRect(Main()->menuBar());
    EXPECT_TRUE(screen.contains(bar.topLeft())) << bar.y();
    EXPECT_LE(bar.bottom(), screen.bottom());
}

} // namespace
} // namespace apptest
