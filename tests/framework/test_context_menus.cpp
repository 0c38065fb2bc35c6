// The context menus of every model's Setup and Results views, opened by a
// right click as the user opens them: each entry is enabled as its command's
// update handler says, whether the view's configuration allows annotations
// or not, and an annotation command the configuration forbids opens nothing
// whichever way it is sent.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <map>

#include "app/Annotation.h"
#include "framework/BaseView.h"
#include "models/network/NetworkData.h"
#include "scope/ScopeData.h"
#include "scope/ScopeView.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

constexpr UINT kAnnotationDialog = 164;

class ContextMenuTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
        Main()->show();
    }

    // The entries of the menu a right click at `at` opens on `view`, by text,
    // with their enabled states; the menu is closed unpicked.
    static std::map<QString, bool> MenuAt(QWidget* view, QPoint at) {
        std::map<QString, bool> entries;
        QTimer::singleShot(0, [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) entries[a->text()] = a->isEnabled();
            menu->close();
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &e);
        return entries;
    }

    static void AddOne(CAddInList* list) {
        list->Add(new CAnnotation(nullptr, "Mine", LogFont(), RGB(0, 0, 0)));
    }
};

TEST_F(ContextMenuTest, AnnotationEntriesFollowTheConfigurationInEveryModelsMenus) {
    const struct {
        const char* name;
        UINT model;
        bool results; // a sweep Results view, else a Setup view
    } views[] = {
        {"HH Setup", ID_MODEL_HH, false},
        {"HH Results", ID_MODEL_HH, true},
        {"cable Setup", ID_MODEL_CABLE, false},
        {"cable Results", ID_MODEL_CABLE, true},
        {"Goldman Setup", ID_MODEL_GOLDMAN, false},
        {"nerve-cell Setup", ID_MODEL_NEURON, false},
        {"nerve-cell Results", ID_MODEL_NEURON, true},
        {"network Setup", ID_MODEL_NETWORK, false},
        {"network Results", ID_MODEL_NETWORK, true},
    };
    for (const auto& v : views) {
        Menu(v.model);
        FlushDeferredDeletes();
        FrameWnd* frame = v.results ? Doc()->ResultsFrame() : Doc()->SetupFrame();
        Main()->ActivateFrame(frame);
        auto* view = dynamic_cast<CVoltarisBaseView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr) << v.name;
        view->resize(900, 700);
        CVoltarisData* data = Doc()->m_pData;
        auto* sweep = dynamic_cast<CScopeData*>(data);
        CAddInList* list =
            v.results ? sweep->m_pResultsAnnotations.get() : data->m_pAnnotations.get();
        AddOne(list);
        const UINT add = v.results ? ID_RESULTS_ANNOTATION_ADD : ID_ANNOTATION_ADD;
        const UINT delAll = v.results ? ID_RESULTS_ANNOTATION_DELALL : ID_ANNOTATION_DELALL;
        // Away from every control and circuit element.
        const QPoint empty(880, 680);
        for (const bool allowed : {true, false}) {
            SCOPED_TRACE(std::string(v.name) + (allowed ? ", allowed" : ", not allowed"));
            data->m_bAnnotationsAllowed = allowed ? 1 : 0;
            const std::map<QString, bool> entries = MenuAt(view, empty);
            ASSERT_EQ(entries.count("&Add annotation"), 1u);
            EXPECT_EQ(entries.at("&Add annotation"), allowed);
            EXPECT_EQ(entries.at("&Del annotation"), allowed);
            EXPECT_EQ(entries.at("De&l all annotations"), allowed);
            if (!v.results) {
                EXPECT_EQ(entries.size(), 4u);
                EXPECT_TRUE(entries.at("&Configure view..."));
            }
            if (allowed) continue;
            // Sent anyway (a key, a queued click): nothing opens, nothing goes.
            dialogs.Clear();
            view->OnCmdMsg(add);
            view->OnCmdMsg(delAll);
            EXPECT_TRUE(dialogs.modalTemplates.empty());
            EXPECT_EQ(list->GetSize(), 1);
        }
        // Allowed, Add opens the annotation dialog (cancelled here).
        data->m_bAnnotationsAllowed = 1;
        dialogs.Clear();
        view->OnCmdMsg(add);
        EXPECT_EQ(dialogs.modalTemplates, std::vector<UINT>{kAnnotationDialog}) << v.name;
    }
}

TEST_F(ContextMenuTest, OnACircuitElementTheNetworkMenuAddsItsOwnCommands) {
    Menu(ID_MODEL_NETWORK);
    FlushDeferredDeletes();
    Main()->ActivateFrame(Doc()->SetupFrame());
    auto* view = dynamic_cast<CVoltarisBaseView*>(Doc()->SetupFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->resize(900, 700);
    view->grab();
    auto* net = dynamic_cast<CNetworkData*>(Doc()->m_pData);
    ASSERT_NE(net, nullptr);
    CPoint c;
    net->Neuron(0)->GetCentre(&c);
    net->m_bAnnotationsAllowed = 0;
    std::map<QString, bool> entries = MenuAt(view, QPoint(c.x, c.y));
    EXPECT_EQ(entries.size(), 6u);
    EXPECT_FALSE(entries.at("&Add annotation"));
    EXPECT_TRUE(entries.at("Delete circuit component"));
    EXPECT_TRUE(entries.at("Properties"));
    // Without the permissions their entries are not offered.
    net->m_bAllowAddDelNeurons = 0;
    net->m_bAllowNeuronProps = 0;
    entries = MenuAt(view, QPoint(c.x, c.y));
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries.count("Delete circuit component"), 0u);
}

} // namespace
} // namespace apptest
