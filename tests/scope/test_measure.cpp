// The Measure dialog driven as a user would: readings added, the axis chosen
// in the combo, rows selected with the mouse and removed with Del sel,
// Copy, Clear, Hide, the in-place editor of the user column, and the full
// grid's question answered through the message-box seam.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <deque>

#include "app/ModelRegistry.h"
#include "models/ModelRegistration.h"
#include "platform/ui/Dialogs.h"
#include "scope/MeasureDlg.h"
#include "scope/ScopeView.h"
#include "tests/scope/SyntheticView.h"
#include "tests/support/AppFixture.h"

namespace {

const AxisRecord kAxes[] = {
    {"Voltage", "mV", FALSE},
    {"Channels", "count", TRUE},
    {"Potential 2", "mV", FALSE},
};

// Only the axis records and the shown flags of the view are used here.
class AxesView : public CScopeView {
public:
    AxesView() {
        m_pAxisRecords = kAxes;
        m_nAxes = 3;
        m_pAxisShown = m_shown;
    }
    BOOL IdleStep() override { return FALSE; }
    void BeginRun() override {}
    void EndRun() override {}
    int m_shown[3] = {1, 1, 1};
};

class MeasureTest : public ::testing::Test {
protected:
    void SetUp() override {
        dlg.m_pView = &view;
        ASSERT_TRUE(dlg.CreateHidden());
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }

    QTableWidget* Grid() const { return dlg.Grid(); }
    QString Cell(int row, int col) const { return Grid()->item(row, col)->text(); }
    QString Header() const { return Grid()->horizontalHeaderItem(1)->text(); }
    QPoint CellCentre(int row, int col) const {
        return Grid()->visualItemRect(Grid()->item(row, col)).center();
    }
    void Click(int id) {
        auto* b = qobject_cast<QPushButton*>(dlg.GetControl(id));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Drags out a selection as a user would: a click, then a Shift+click.
    void Select(int r1, int c1, int r2, int c2) {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(r1, c1));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          CellCentre(r2, c2));
    }
    void DoubleClick(int row, int col) {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(row, col));
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(row, col));
    }
    // Chooses a combo entry from its list, as a user would.
    void ChooseAxis(const QString& name) {
        QComboBox* combo = dlg.AxisCombo();
        const int target = combo->findText(name);
        ASSERT_GE(target, 0) << name.toStdString();
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        const QPoint at = list->visualRect(list->model()->index(target, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(combo->currentIndex(), target);
    }
    // Readings 1..n with value k and time 10 k.
    void AddReadings(int n) {
        for (int k = 1; k <= n; ++k)
            dlg.AddMeasurement(10.0 * k, double(k));
    }
    std::vector<QString> ValueColumn() const {
        std::vector<QString> v;
        for (int r = 0; r < Grid()->rowCount(); ++r)
            v.push_back(Cell(r, 1).trimmed());
        return v;
    }

    apptest::DialogRecorder dialogs;
    AxesView view;
    CMeasureDlg dlg;
};

TEST_F(MeasureTest, GridLayoutAndReadingFormats) {
    EXPECT_EQ(dlg.windowTitle(), "Measure");
    EXPECT_EQ(Grid()->columnCount(), 3);
    EXPECT_EQ(Grid()->rowCount(), 10); // under the header row: ten readings
    EXPECT_EQ(Grid()->horizontalHeaderItem(0)->text(), "User");
    EXPECT_EQ(Grid()->horizontalHeaderItem(2)->text(), "Time");
    EXPECT_EQ(Header(), "mV"); // the first shown axis, chosen when shown
    for (int id : {IDC_MEASURE_COPY, IDC_MEASURE_DELSEL, IDC_MEASURE_CLEAR, IDC_MEASURE_HIDE,
                   IDC_MEASURE_AXIS, IDC_MEASURE_GRID, IDC_MEASURE_EDIT})
        EXPECT_NE(dlg.GetControl(id), nullptr) << id;

    dlg.AddMeasurement(1.5, 2.5);
    EXPECT_EQ(Cell(0, 0), " 1");
    EXPECT_EQ(Cell(0, 1), " 2.50");
    EXPECT_EQ(Cell(0, 2), " 1.50");

    // An integer-valued axis rounds to the nearest integer, an exact half
    // toward zero, right-aligned in five characters.
    ChooseAxis("Channels");
    EXPECT_EQ(dlg.SelectedAxis(), 1);
    const struct {
        double value;
        const char* shown;
    } cases[] = {{2.5, "    2"},  {2.51, "    3"}, {-2.7, "   -3"},        {-2.5, "   -2"},
                 {-0.4, "    0"}, {0.5, "    0"},  {3e12, "3000000000000"}};
    int row = 1;
    for (const auto& c : cases) {
        dlg.AddMeasurement(0.0, c.value);
        EXPECT_EQ(Cell(row, 1), c.shown) << c.value;
        ++row;
    }
    EXPECT_EQ(dlg.ReadingCount(), row);
}

TEST_F(MeasureTest, EleventhReadingOnAFullGridAsksToClear) {
    AddReadings(10);
    ASSERT_EQ(dlg.ReadingCount(), 10);
    EXPECT_TRUE(dialogs.messages.empty());

    dialogs.answers = {IDNO};
    dlg.AddMeasurement(110.0, 11.0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "The Measurement grid is full. Clear data?");
    EXPECT_EQ(dialogs.types[0] & 0xF, MB_YESNO);
    EXPECT_EQ(dlg.ReadingCount(), 10);
    EXPECT_EQ(Cell(9, 1).trimmed(), "10.00");
    EXPECT_EQ(Cell(0, 1).trimmed(), "1.00");

    dialogs.answers = {IDYES};
    dlg.AddMeasurement(110.0, 11.0);
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dlg.ReadingCount(), 1);
    EXPECT_EQ(Cell(0, 0), " 1");
    EXPECT_EQ(Cell(0, 1), "11.00");
    EXPECT_EQ(Cell(0, 2), "110.00");
    for (int r = 1; r < 10; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(Cell(r, c).isEmpty()) << r << "," << c;
}

TEST_F(MeasureTest, DelSelRemovesWholeRowsOfReadingsOnly) {
    // Rows are 0-based under the header; the user's rows 3-4 are 2-3.
    const struct {
        const char* what;
        int r1, c1, r2, c2;
        std::vector<QString> values; // the value column afterwards
        int readings;
    } cases[] = {
        {"rows 3-4 of 6", 2, 0, 3, 2, {"1.00", "2.00", "5.00", "6.00", "", "", "", "", "", ""}, 4},
        // A selection running on past the readings removes only readings,
        // so the next reading cannot land on an earlier one.
        {"rows 5-9 of 6", 4, 0, 8, 2, {"1.00", "2.00", "3.00", "4.00", "", "", "", "", "", ""}, 4},
        {"empty rows 8-9",
         7,
         0,
         8,
         2,
         {"1.00", "2.00", "3.00", "4.00", "5.00", "6.00", "", "", "", ""},
         6},
        {"from row 1 to past the end", 0, 2, 9, 0, {"", "", "", "", "", "", "", "", "", ""}, 0},
        // Some columns only: the cells are emptied where they are.
        {"values of rows 2-3",
         1,
         1,
         2,
         1,
         {"1.00", "", "", "4.00", "5.00", "6.00", "", "", "", ""},
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dlg.OnClear();
        AddReadings(6);
        Select(c.r1, c.c1, c.r2, c.c2);
        Click(IDC_MEASURE_DELSEL);
        EXPECT_EQ(ValueColumn(), c.values);
        EXPECT_EQ(dlg.ReadingCount(), c.readings);
        // Afterwards the first cell alone is current and selected.
        EXPECT_EQ(Grid()->currentRow(), 0);
        EXPECT_EQ(Grid()->currentColumn(), 0);
        ASSERT_EQ(Grid()->selectedItems().size(), 1);
        EXPECT_EQ(Grid()->selectedItems()[0], Grid()->item(0, 0));
        // The next reading goes right under the last one left.
        dlg.AddMeasurement(99.0, 99.0);
        EXPECT_EQ(Cell(c.readings, 1), "99.00");
        if (c.readings > 0) {
            EXPECT_FALSE(Cell(c.readings - 1, 2).isEmpty());
        }
    }
    // The moved rows keep their own user labels.
    dlg.OnClear();
    AddReadings(6);
    Select(2, 0, 3, 2);
    Click(IDC_MEASURE_DELSEL);
    EXPECT_EQ(Cell(2, 0), " 5");
    EXPECT_EQ(Cell(3, 2), "60.00");

    Click(IDC_MEASURE_CLEAR);
    EXPECT_EQ(dlg.ReadingCount(), 0);
    EXPECT_EQ(ValueColumn(), std::vector<QString>(10));
}

TEST_F(MeasureTest, CopyPutsTheSelectionOnTheClipboard) {
    AddReadings(4);
    QApplication::clipboard()->clear();
    Select(1, 0, 2, 2);
    Click(IDC_MEASURE_COPY);
    EXPECT_EQ(QApplication::clipboard()->text(), " 2\t 2.00\t20.00\r\n 3\t 3.00\t30.00\r\n");

    Select(3, 2, 0, 1); // dragged upwards: the same rectangle, top first
    Click(IDC_MEASURE_COPY);
    EXPECT_EQ(QApplication::clipboard()->text(),
              " 1.00\t10.00\r\n 2.00\t20.00\r\n 3.00\t30.00\r\n 4.00\t40.00\r\n");
    EXPECT_EQ(dlg.ReadingCount(), 4); // copying changes nothing
}

TEST_F(MeasureTest, ChoosingAnAxisOfOtherUnitsWithReadingsShowsTheNote) {
    const QString note =
        "Note: the measurement grid Val column will now display data measured in different units.";
    // An empty grid just takes the units.
    ChooseAxis("Channels");
    EXPECT_EQ(Header(), "count");
    ChooseAxis("Voltage");
    EXPECT_EQ(Header(), "mV");
    EXPECT_TRUE(dialogs.messages.empty());

    dlg.AddMeasurement(1.0, -65.0);
    ChooseAxis("Potential 2"); // same units: no note
    EXPECT_EQ(Header(), "mV");
    EXPECT_TRUE(dialogs.messages.empty());

    ChooseAxis("Channels");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], note);
    EXPECT_EQ(dialogs.types[0], MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(Header(), "Val");
    EXPECT_EQ(dlg.SelectedAxis(), 1);

    // Shown again: the choice is kept, and the mixed grid keeps "Val".
    Click(IDC_MEASURE_HIDE);
    EXPECT_FALSE(dlg.isVisible());
    dlg.show();
    EXPECT_EQ(dlg.AxisCombo()->currentText(), "Channels");
    EXPECT_EQ(Header(), "Val");

    // A hidden axis leaves the combo; its choice falls back to the first
    // shown axis. Once the grid is cleared, the header is the units again.
    Click(IDC_MEASURE_CLEAR);
    Click(IDC_MEASURE_HIDE);
    view.m_shown[1] = 0;
    view.m_shown[0] = 0;
    dlg.show();
    ASSERT_EQ(dlg.AxisCombo()->count(), 1);
    EXPECT_EQ(dlg.AxisCombo()->currentText(), "Potential 2");
    EXPECT_EQ(dlg.SelectedAxis(), 2);
    EXPECT_EQ(Header(), "mV");
}

TEST_F(MeasureTest, HideEscapeAndEnterKeepTheReadings) {
    AddReadings(3);
    Click(IDC_MEASURE_HIDE);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.IsEnded());
    dlg.show();
    EXPECT_EQ(dlg.ReadingCount(), 3);

    // Enter takes no button and does not close the tool.
    QTest::keyClick(Grid(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ReadingCount(), 3);

    QTest::keyClick(Grid(), Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    dlg.show();
    EXPECT_EQ(Cell(2, 1), " 3.00");
}

TEST_F(MeasureTest, CellEditorEditsTheUserColumnOfReadings) {
    AddReadings(3);
    CGridEdit* editor = dlg.CellEditor();

    // Not on other columns.
    DoubleClick(1, 1);
    EXPECT_FALSE(editor->isVisible());

    DoubleClick(1, 0);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), " 2");
    EXPECT_TRUE(Grid()->visualItemRect(Grid()->item(1, 0)).contains(editor->geometry().center()));
    QTest::keyClicks(editor, "Peak amplitude of the first spike");
    EXPECT_EQ(Cell(1, 0), "Peak amplitude of t"); // at most 19 characters

    // Down and Up walk the rows of readings, round from the last to the first.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(Grid()->currentRow(), 2);
    EXPECT_EQ(editor->text(), " 3");
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(Grid()->currentRow(), 0);
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(Grid()->currentRow(), 2);
    QTest::keyClicks(editor, "Trough");
    EXPECT_EQ(Cell(2, 0), "Trough");

    // Tab goes on to the value column, where the editor does not follow;
    // the dialog's own controls keep the focus where it was.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(Grid()->currentColumn(), 1);
    EXPECT_EQ(Grid()->currentRow(), 2);
    EXPECT_FALSE(editor->isVisible());

    // A double-click below the readings edits the last one.
    DoubleClick(7, 0);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(Grid()->currentRow(), 2);
    EXPECT_EQ(editor->text(), "Trough");

    // Losing the focus hides it.
    dlg.AxisCombo()->setFocus();
    EXPECT_FALSE(editor->isVisible());
}

// The tool inside a sweep view after a run: the keyboard trap and Hide.
class MeasureInViewTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RegisterSyntheticModel<CSyntheticData>();
        Start();
        view = dynamic_cast<CSyntheticView*>(Doc()->ResultsFrame()->GetActiveView());
        ASSERT_NE(view, nullptr);
        App()->ActivatePane(3);
        Click(IDC_RUN_START);
        for (int i = 0; i < 100000 && g_nRunState == RUN_RUNNING; ++i)
            App()->OnIdle(1);
        ASSERT_EQ(g_nRunState, RUN_ENDED);
        trap = view->findChild<CMeasureKeyboardTrap*>();
        ASSERT_NE(trap, nullptr);
    }
    void TearDown() override {
        AppTest::TearDown();
        RegisterModels();
    }
    QAbstractButton* Button(int id) const {
        return qobject_cast<QAbstractButton*>(FindControl(view, id));
    }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }

    CSyntheticView* view = nullptr;
    CMeasureKeyboardTrap* trap = nullptr;
};

TEST_F(MeasureInViewTest, TrapNudgesThePointerAndReadsAtItWhileTheToolIsOpen) {
    EXPECT_EQ(trap->GetDlgCtrlID(), IDC_MEASURE_TRAP);
    EXPECT_EQ(trap->windowTitle(), "MeasureKeyboardTrap");
    EXPECT_EQ(trap->size(), QSize(2, 2));
    const CRect plot = view->PlotRect();
    const QPoint start = view->mapToGlobal(QPoint(plot.left + 40, plot.top + 30));

    // Closed tool: the keys do nothing.
    QCursor::setPos(start);
    QTest::keyClick(trap, Qt::Key_Right);
    QTest::keyClick(trap, Qt::Key_Return);
    EXPECT_EQ(QCursor::pos(), start);

    Click(IDC_MEASURE);
    CMeasureDlg* dlg = view->MeasureDialog();
    ASSERT_TRUE(dlg->isVisible());
    const struct {
        Qt::Key key;
        QPoint moved;
    } steps[] = {{Qt::Key_Right, {1, 0}},
                 {Qt::Key_Down, {1, 1}},
                 {Qt::Key_Down, {1, 2}},
                 {Qt::Key_Left, {0, 2}},
                 {Qt::Key_Up, {0, 1}}};
    for (const auto& s : steps) {
        QTest::keyClick(trap, s.key);
        EXPECT_EQ(QCursor::pos(), start + s.moved) << s.key;
    }
    QTest::keyClick(trap, Qt::Key_Return);
    ASSERT_EQ(dlg->ReadingCount(), 1);
    // The reading was taken where the pointer ended: one pixel below its start.
    const double time = *view->m_pDuration * 40 / plot.Width();
    EXPECT_EQ(dlg->Grid()->item(0, 2)->text(), QString::asprintf("%5.2f", time));
    CAxisScaleCtrl* axis = view->AxisWindow(dlg->SelectedAxis());
    const double value = (axis->m_nZeroPixel + plot.top - (plot.top + 31)) / axis->m_dPixelsPerUnit;
    EXPECT_EQ(dlg->Grid()->item(0, 1)->text(), QString::asprintf("%5.2f", value));

    // Off the plot Enter takes no reading.
    QCursor::setPos(view->mapToGlobal(QPoint(plot.left - 3, plot.top + 30)));
    QTest::keyClick(trap, Qt::Key_Enter);
    EXPECT_EQ(dlg->ReadingCount(), 1);

    // Hide gives the view's Measure and Traces buttons back; the readings stay.
    EXPECT_FALSE(Button(IDC_MEASURE)->isEnabled());
    EXPECT_FALSE(Button(IDC_TRACES)->isEnabled());
    QTest::mouseClick(qobject_cast<QAbstractButton*>(dlg->GetControl(IDC_MEASURE_HIDE)),
                      Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(Button(IDC_MEASURE)->isEnabled());
    EXPECT_TRUE(Button(IDC_TRACES)->isEnabled());
    Click(IDC_MEASURE);
    EXPECT_EQ(dlg->ReadingCount(), 1);
}

} // namespace
