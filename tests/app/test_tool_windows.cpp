// Where each model's tool windows and the tutorial navigator open, on the
// screen the tests run on at the scale they run at (the build runs them on
// screens just big enough for the main window at 1 to 2, and on a large
// one): clear of everything where the screen has a place for it, else off
// the menu bar and the toolbar first, then the run buttons, then the boxes
// beside the plot, then the traces.
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include "app/TutorialDlg.h"
#include "models/hh/ChannelDlg.h"
#include "models/hh/ResultsHH.h"
#include "platform/ui/ToolPlacement.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/MeasureDlg.h"
#include "scope/ScopeView.h"
#include "tests/support/AppFixture.h"
#include "tests/support/Placement.h"

namespace apptest {
namespace {

enum class Tool { Measure, ChannelModel, Navigator };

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

    // What the tool must leave in view, the most important first.
    std::vector<KeepLevel> Levels() const {
        std::vector<KeepLevel> levels = {
            {"the menu bar and toolbar",
             {GlobalRect(Main()->menuBar()), GlobalRect(Main()->MainToolBar())}}};
        CView* results = Doc()->ResultsFrame()->GetActiveView();
        auto* scope = dynamic_cast<CScopeView*>(results);
        if (!scope) {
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
        levels.push_back({"the traces", {scope->TracesOnScreen()}});
        return levels;
    }
};

TEST_F(ToolWindowsTest, OpenOffTheBarsThenClearOfTheButtonsTheBoxesAndTheTraces) {
    const struct {
        const char* name;
        UINT model;
        Tool tool;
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
    };
    const std::string scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at scale " + scale);
        Start();
        Main()->show();
        Menu(c.model);
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
        QWidget* tool = Open(c.tool);
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(tool->isVisible());
        QCoreApplication::processEvents();
        EXPECT_EQ(PriorityBreach(tool, Levels()), "");
        Stop();
    }
}

} // namespace
} // namespace apptest
