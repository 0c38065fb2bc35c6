#pragma once
// A whole application on the nerve-cell model, with helpers to drive its
// Results view as the user would.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "models/neuron/ResultsNeuron.h"
#include "platform/ui/IdleDriver.h"
#include "scope/AxisScaleCtrl.h"
#include "tests/support/AppFixture.h"

namespace apptest {

class NeuronAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start({"/6"});
        ASSERT_NE(Results(), nullptr);
        Main()->ActivateFrame(Doc()->ResultsFrame());
    }
    CResultsNeuron* Results() const {
        return dynamic_cast<CResultsNeuron*>(Doc()->ResultsFrame()->GetActiveView());
    }
    CNeuronData* Data() const { return Results()->NeuronData(); }
    template <class W = QWidget> W* Control(QWidget* root, int id) const {
        return qobject_cast<W*>(FindControl(root, id));
    }
    void Click(QWidget* root, int id) {
        QTest::mouseClick(Control<QAbstractButton>(root, id), Qt::LeftButton);
    }
    // A radio's centre may lie beyond its short text, where it takes no click.
    void Choose(QWidget* root, int id) { Control<QAbstractButton>(root, id)->click(); }
    void RunToEnd() {
        Click(Results(), IDC_RUN_START);
        ASSERT_EQ(g_nRunState, RUN_RUNNING);
        for (int i = 0; i < 10000000 && g_nRunState == RUN_RUNNING; ++i)
            Results()->IdleStep();
    }
    static void Type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->setText(text);
        emit e->editingFinished();
    }
    // The topmost row of the trace image holding a colour within columns [x0, x1); -1 when none.
    static int TopRowOf(const QImage& img, QRgb colour, int x0 = 0, int x1 = INT_MAX) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, img.width()); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return y;
        return -1;
    }
    static bool AllWhite(const QImage& img) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
        return true;
    }
};

} // namespace apptest
