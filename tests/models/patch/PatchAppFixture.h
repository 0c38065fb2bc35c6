#pragma once
// The patch model in a whole application: started with /3, the Results
// pane active, runs driven by clicks and idle passes.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "models/patch/PatchCartoons.h"
#include "models/patch/PatchHistogram.h"
#include "models/patch/ResultsPatch.h"
#include "platform/ui/Dialog.h"
#include "tests/support/AppFixture.h"

namespace apptest {

// Clicks a button near its left edge: a radio button takes clicks only on
// its indicator and label, not on the rest of its rectangle.
inline void ClickButton(QWidget* w) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
}

class PatchAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start({"/3"});
        ASSERT_NE(View(), nullptr);
        Main()->ActivateFrame(Doc()->ResultsFrame());
        View()->m_seed = 2024u;
    }
    CResultsPatch* View() const {
        return Doc()->ResultsFrame()
                   ? dynamic_cast<CResultsPatch*>(Doc()->ResultsFrame()->GetActiveView())
                   : nullptr;
    }
    CPatchData* Data() const { return View()->PatchData(); }
    template <class W = QWidget> W* Control(int id) const {
        return qobject_cast<W*>(FindControl(View(), id));
    }
    QPushButton* Button(int id) const { return Control<QPushButton>(id); }
    void Click(int id) { ClickButton(Control(id)); }
    QString Count() const { return View()->CountLabel()->text(); }

    // Idle passes until the run state leaves 1 or `passes` were made.
    void Step(long passes = 100'000'000) {
        for (long i = 0; i < passes && g_nRunState == RUN_RUNNING; ++i)
            View()->IdleStep();
    }
    void RunToEnd(int speed = PATCH_FASTEST) {
        Click(IDC_PATCH_NORMAL + speed);
        Click(IDC_PATCH_START);
        Step();
    }
    bool MenuEnabled(UINT id) {
        QAction* a = Main()->FindMenuAction(id);
        if (!a) {
            ADD_FAILURE() << "no menu entry " << id;
            return false;
        }
        OpenMenuOf(a);
        return a->isEnabled();
    }
};

} // namespace apptest
