// The axis windows of every sweep model's Results view, typed into as a
// user would: the value becomes that axis's range in the model data and
// marks the document modified, and a refresh from the data puts the data's
// range back into the window. The network's neuron axis (the potential
// profile's) is one of them.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <functional>

#include "models/cable/CableData.h"
#include "models/hh/HHData.h"
#include "models/network/NetworkData.h"
#include "models/neuron/NeuronData.h"
#include "scope/AxisScaleCtrl.h"
#include "scope/ScopeView.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

struct AxisCase {
    const char* name;
    QStringList args;
    int axis;
    // The model data's top and bottom of that axis.
    std::function<std::pair<double*, double*>(CScopeData*)> range;
};

template <class Data> Data& As(CScopeData* d) {
    return *dynamic_cast<Data*>(d);
}

const AxisCase kCases[] = {
    {"Hodgkin-Huxley current",
     {},
     2,
     [](CScopeData* d) {
         auto& h = As<CHHData>(d);
         return std::pair{&h.m_dAxisTop[2], &h.m_dAxisBottom[2]};
     }},
    {"cable stimulus",
     {"/4"},
     1,
     [](CScopeData* d) {
         auto& c = As<CCableData>(d);
         return std::pair{&c.m_dAxisTop[1], &c.m_dAxisBottom[1]};
     }},
    {"nerve-cell current",
     {"/6"},
     2,
     [](CScopeData* d) {
         auto& n = As<CNeuronData>(d);
         return std::pair{&n.m_dAxisTop[2], &n.m_dAxisBottom[2]};
     }},
    {"network trace 3",
     {"/5"},
     2,
     [](CScopeData* d) {
         auto& n = As<CNetworkData>(d);
         return std::pair{&n.m_dTraceTop[2], &n.m_dTraceBottom[2]};
     }},
    {"network neuron axis",
     {"/5"},
     5,
     [](CScopeData* d) {
         auto& n = As<CNetworkData>(d);
         return std::pair{&n.m_dNeuronAxisTop, &n.m_dNeuronAxisBottom};
     }},
};

class SweepAxisEditTest : public AppTest {
protected:
    CScopeView* View() const {
        return dynamic_cast<CScopeView*>(Doc()->ResultsFrame()->GetActiveView());
    }
    // Types into an axis edit and leaves it with Tab: the window reads the
    // field as it loses the focus.
    static void Type(QLineEdit* e, const QString& text) {
        e->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &out);
    }
};

TEST_F(SweepAxisEditTest, ATypedRangeReachesTheDataAndARefreshBringsTheDataBack) {
    for (const AxisCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Start(c.args);
        CScopeView* view = View();
        ASSERT_NE(view, nullptr);
        auto* axis = dynamic_cast<CAxisScaleCtrl*>(FindControl(view, IDC_AXIS_BASE + c.axis));
        ASSERT_NE(axis, nullptr);
        auto* top = qobject_cast<QLineEdit*>(FindControl(axis, CAxisScaleCtrl::IDC_TOP));
        auto* bottom = qobject_cast<QLineEdit*>(FindControl(axis, CAxisScaleCtrl::IDC_BOTTOM));
        ASSERT_TRUE(top && bottom);
        auto [dataTop, dataBottom] = c.range(view->ScopeData());
        const double bottomBefore = *dataBottom;

        Doc()->SetModifiedFlag(false);
        Type(top, "7");
        EXPECT_EQ(*dataTop, 7.0);
        EXPECT_EQ(*dataBottom, bottomBefore);
        EXPECT_TRUE(Doc()->IsModified());
        Type(bottom, "-3");
        EXPECT_EQ(*dataBottom, -3.0);
        EXPECT_EQ(axis->m_dTop, 7.0);

        *dataTop = 9.0;
        *dataBottom = -4.0;
        Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
        EXPECT_EQ(axis->m_dTop, 9.0);
        EXPECT_EQ(axis->m_dBottom, -4.0);
        EXPECT_EQ(top->text(), "9");
        Stop();
    }
}

} // namespace
} // namespace apptest
