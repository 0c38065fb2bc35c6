// The sweep Results view base driven as a user would, through a made-up
// fifteen-trace model: the run buttons, datum lines and trace labels dragged
// with the mouse, Measure readings by click and by Enter.
#include <QAbstractButton>
#include <QComboBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

#include "app/ModelRegistry.h"
#include "models/ModelRegistration.h"
#include "platform/ui/IdleDriver.h"
#include "scope/DatumLine.h"
#include "scope/MeasureDlg.h"
#include "tests/scope/SyntheticView.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

// Runs the whole application with the synthetic model in place of a real one. The view pointer
// belongs to the current document, so a test that changes model or opens a file must fetch it
// again.
class ScopeViewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Registered before Start, so the first document already opens with the synthetic view
        // that the cast below expects.
        RegisterSyntheticModel<CSyntheticData>();
        Start();
        view = dynamic_cast<CSyntheticView*>(Doc()->ResultsFrame()->GetActiveView());
        ASSERT_NE(view, nullptr);
        App()->ActivatePane(3);
    }
    void TearDown() override {
        AppTest::TearDown();
        // Puts the regular model records back once the application is down, so the synthetic one
        // does not carry over into later tests.
        RegisterModels();
    }
    // Gives null when the control is not a button, so Click and State need an id that is a button
    // on this view.
    QAbstractButton* Button(int id) const {
        return qobject_cast<QAbstractButton*>(FindControl(view, id));
    }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    // The defaulted comparison lets one EXPECT_EQ check the start button's text and the four
    // enabled flags together.
    struct Buttons {
        QString start;
        bool end, clear, measure, traces;
        bool operator==(const Buttons&) const = default;
    };
    Buttons State() const {
        return {Button(IDC_RUN_START)->text(), Button(IDC_RUN_END)->isEnabled(),
                Button(IDC_RUN_CLEAR)->isEnabled(), Button(IDC_MEASURE)->isEnabled(),
                Button(IDC_TRACES)->isEnabled()};
    }
    // Steps the sweep by hand through the idle handler. The limit turns a sweep that does not end
    // into a failed check later instead of a hang.
    void RunToEnd() {
        for (int i = 0; i < 100000 && g_nRunState == RUN_RUNNING; ++i)
            App()->OnIdle(1);
    }
    CSyntheticView* view = nullptr;
};

TEST_F(ScopeViewTest, RunButtonsFollowTheRunState) {
    // One button serves as Start, Pause and Continue. End is enabled while a run is running or
    // paused, Clear and Measure once it has ended, and Traces only outside a run.
    EXPECT_EQ(State(), (Buttons{"&Start", false, false, false, true}));
    Click(IDC_RUN_START);
    EXPECT_EQ(g_nRunState, RUN_RUNNING);
    EXPECT_EQ(State(), (Buttons{"&Pause", true, false, false, false}));
    App()->OnIdle(1);
    Click(IDC_RUN_START);
    EXPECT_EQ(g_nRunState, RUN_PAUSED);
    EXPECT_EQ(State(), (Buttons{"&Continue", true, false, false, false}));
    // The step count is taken while paused, so the idle call below must both return false and
    // leave it unchanged.
    const long steps = view->m_nStep;
    EXPECT_FALSE(App()->OnIdle(1)); // paused: no step
    EXPECT_EQ(view->m_nStep, steps);
    Click(IDC_RUN_START);
    EXPECT_EQ(State().start, "&Pause");
    Click(IDC_RUN_END);
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_EQ(State(), (Buttons{"&Start", false, true, true, true}));
    Click(IDC_RUN_CLEAR);
    EXPECT_EQ(g_nRunState, RUN_IDLE);
    EXPECT_EQ(State(), (Buttons{"&Start", false, false, false, true}));
}

TEST_F(ScopeViewTest, ASweepDrawsItsTracesAndEnds) {
    Click(IDC_RUN_START);
    RunToEnd();
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    // The first trace crossed the plot: some of its pixels are coloured.
    const QImage& img = view->TraceImage();
    int coloured = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            coloured += img.pixel(x, y) != qRgb(255, 255, 255);
    // More coloured pixels than the image has columns, so a few stray dots are not enough to pass.
    EXPECT_GT(coloured, img.width());
}

TEST_F(ScopeViewTest, DatumLineIsPlacedAndDraggedWithTheMouse) {
    const CRect plot = view->PlotRect();
    const QPoint at(plot.left + 50, plot.top + 20);
    // The click is queued first because the command waits for it: the line must already be in the
    // list when RouteCommand returns.
    QTimer::singleShot(0, [this, at] { QTest::mouseClick(view, Qt::LeftButton, {}, at); });
    ASSERT_TRUE(Main()->RouteCommand(ID_DATUM_ADD_VERT));
    CScopeData* d = view->ScopeData();
    ASSERT_EQ(d->m_pVertDatumLines->GetSize(), 1);
    const CRect r = d->m_pVertDatumLines->GetAt(0)->Rect();
    EXPECT_EQ(r.left + 3, at.x()); // the line runs at x + 3, at the click

    // Grabs the line itself, three pixels right of its rectangle's left edge, and lower down than
    // the click that placed it.
    const QPoint grab(r.left + 3, plot.top + 40);
    // Move and release are queued before the press, since the drag has to be finished by the time
    // mousePress returns; the checks below run straight after it.
    QTimer::singleShot(0, [this, grab] {
        QTest::mouseMove(view, grab + QPoint(25, 0));
        QTest::mouseRelease(view, Qt::LeftButton, {}, grab + QPoint(25, 0));
    });
    QTest::mousePress(view, Qt::LeftButton, {}, grab);
    // The rectangle moves by the pointer's travel of 25 and does not jump to the pointer, so the
    // three-pixel offset is kept.
    EXPECT_EQ(d->m_pVertDatumLines->GetAt(0)->Rect().left, r.left + 25);
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(ScopeViewTest, TraceLabelIsDraggedWhenShown) {
    Main()->RouteCommand(ID_TRACEID_SHOW);
    // Places the labels inside the trace area, so that the first one has a rectangle the mouse can
    // hit.
    view->ResetTraceIDPositions(view->TraceRect().top + 5, view->TraceRect().right - 60,
                                view->TraceRect().right - 30);
    CAddIn* label = view->TraceIDs()->GetAt(0);
    const CRect r = label->Rect();
    ASSERT_GT(r.Width(), 0);
    // One pixel inside the corner. The label must keep that distance while dragged, so left and
    // top change by exactly -40 and 30.
    const QPoint grab(r.left + 1, r.top + 1);
    QTimer::singleShot(0, [this, grab] {
        QTest::mouseMove(view, grab + QPoint(-40, 30));
        QTest::mouseRelease(view, Qt::LeftButton, {}, grab + QPoint(-40, 30));
    });
    QTest::mousePress(view, Qt::LeftButton, {}, grab);
    EXPECT_EQ(label->Rect().left, r.left - 40);
    EXPECT_EQ(label->Rect().top, r.top + 30);
}

TEST_F(ScopeViewTest, MeasureReadingsByClickAndByEnter) {
    Click(IDC_RUN_START);
    RunToEnd();
    Click(IDC_MEASURE);
    CMeasureDlg* dlg = view->MeasureDialog();
    ASSERT_TRUE(dlg->isVisible());
    // Measure is disabled while its dialog is open.
    EXPECT_FALSE(Button(IDC_MEASURE)->isEnabled());
    const CRect plot = view->PlotRect();
    CAxisScaleCtrl* axis = view->AxisWindow(dlg->SelectedAxis());
    // Half the width is an integer division: a plot 401 wide gives pixel 200, so the time expected
    // below is 100 * 200 / 401, printed as 49.88 and not 50.00.
    const QPoint at(plot.left + plot.Width() / 2, plot.top + 10);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    EXPECT_EQ(dlg->ReadingCount(), 1);
    auto* grid = dlg->findChild<QTableWidget*>();
    ASSERT_NE(grid, nullptr);
    // Time: the pixel's share of the 100 ms sweep; value from the axis's scale.
    const double time = 100.0 * (plot.Width() / 2) / plot.Width();
    EXPECT_EQ(grid->item(0, 2)->text().trimmed(), QString::asprintf("%5.2f", time).trimmed());
    // m_nZeroPixel counts from the plot's top. The click is 10 pixels below that, so this is
    // (m_nZeroPixel - 10) / m_dPixelsPerUnit; a zero pixel of 110 at 2 pixels per unit would read
    // 50.00.
    const double value = (axis->m_nZeroPixel + plot.top - at.y()) / axis->m_dPixelsPerUnit;
    EXPECT_EQ(grid->item(0, 1)->text(), QString::asprintf("%5.2f", value));

    // Enter in the keyboard trap reads at the pointer.
    QCursor::setPos(view->mapToGlobal(QPoint(plot.left + 10, plot.top + 30)));
    QWidget* trap = nullptr;
    for (QWidget* w : view->findChildren<QWidget*>())
        if (w->windowTitle() == "MeasureKeyboardTrap" || w->objectName() == "MeasureKeyboardTrap")
            trap = w;
    ASSERT_NE(trap, nullptr);
    QTest::keyClick(trap, Qt::Key_Return);
    EXPECT_EQ(dlg->ReadingCount(), 2);
    // A click outside the plot takes none.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(plot.left - 5, plot.top + 5));
    EXPECT_EQ(dlg->ReadingCount(), 2);
}

TEST_F(ScopeViewTest, AFinishedRunIsSavedWithItsPictureAndComesBackEnded) {
    // A new view of the same model replaces this one first: the old view's
    // late destruction must not take the new one's picture away.
    Menu(ID_MODEL_HH);
    FlushDeferredDeletes();
    view = dynamic_cast<CSyntheticView*>(Doc()->ResultsFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    Click(IDC_RUN_START);
    RunToEnd();
    // A deep copy, because this view and its image are gone by the time the file is opened again.
    const QImage drawn = view->TraceImage().copy();
    SaveAs(Path("ended.vtx"));
    // Changing model leaves the run idle and drops the view, so the ended state and the picture
    // checked below must come from the file.
    Menu(ID_MODEL_GOLDMAN);
    FlushDeferredDeletes();
    EXPECT_EQ(g_nRunState, RUN_IDLE);
    ASSERT_TRUE(App()->OpenDocumentFile(Path("ended.vtx")));
    FlushDeferredDeletes();
    // The old pointer is stale after the flush; opening the file made a new view.
    view = dynamic_cast<CSyntheticView*>(Doc()->ResultsFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_TRUE(Button(IDC_RUN_CLEAR)->isEnabled());
    EXPECT_TRUE(Button(IDC_MEASURE)->isEnabled());
    ASSERT_EQ(view->TraceImage().size(), drawn.size());
    // QImage compares unequal when the formats differ, so both sides are brought to RGB32 and only
    // the pixels count.
    EXPECT_EQ(view->TraceImage().convertToFormat(QImage::Format_RGB32),
              drawn.convertToFormat(QImage::Format_RGB32));
}

} // namespace
} // namespace apptest
