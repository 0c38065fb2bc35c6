// The Goldman Results view driven as a user would: the curve of a new
// model, the ion radios, the right-click readout, the mark, autoscaling the
// potential axis, and what the document keeps of the view.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest/QTest>

#include "models/goldman/GoldmanData.h"
#include "models/goldman/GraphWnd.h"
#include "models/goldman/ResultsGoldman.h"
#include "platform/ui/Dialog.h"
#include "tests/support/AppFixture.h"

namespace apptest {
namespace {

class ResultsGoldmanTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
        Doc()->m_bCheckBeforeClose = 0;
        Main()->show();
        Main()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
        Menu(ID_MODEL_GOLDMAN);
        App()->ActivatePane(3);
        ASSERT_NE(View(), nullptr);
        Doc()->SetModifiedFlag(false);
    }
    CResultsGoldman* View() const {
        return qobject_cast<CResultsGoldman*>(Doc()->ResultsFrame()->GetActiveView());
    }
    CGoldmanData* Data() const { return dynamic_cast<CGoldmanData*>(Doc()->m_pData); }
    CSeriesGraphWnd* Graph() const { return View()->Graph(); }
    template <class T = QWidget> T* Ctrl(int id) const {
        return qobject_cast<T*>(FindControl(View(), id));
    }
    void Click(int id) {
        QWidget* w = Ctrl(id);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    }
    // The graph's client point (inside its one-pixel border).
    void RightClickGraph(int x, int y) {
        QTest::mouseClick(Graph(), Qt::RightButton, {}, QPoint(x + 1, y + 1));
    }
};

TEST_F(ResultsGoldmanTest, ANewModelShowsVmAgainstExternalPotassium) {
    EXPECT_EQ(Doc()->ResultsFrame()->windowTitle(), "Results");
    EXPECT_TRUE(Ctrl<QRadioButton>(IDC_GR_K_OUT)->isChecked());
    ASSERT_EQ(Graph()->SeriesCount(), 1);
    const auto& s = Graph()->SeriesAt(0);
    ASSERT_EQ(s.count, 42);
    EXPECT_EQ(s.x[0], 0.1);
    EXPECT_EQ(s.x[41], 1000.0);
    EXPECT_NEAR(s.y[0], -64.2, 0.05);
    EXPECT_NEAR(s.y[41], 12.0, 0.05);
    EXPECT_NEAR(Data()->CalcVmWith(20.0, GOLDMAN_K_OUT), -55.98, 0.005);
    EXPECT_TRUE(Graph()->m_bLogX);
    EXPECT_EQ(Graph()->m_dYMin, -75.0);
    EXPECT_EQ(Graph()->m_dYMax, 25.0);
    EXPECT_TRUE(Graph()->m_pXMinEdit->isReadOnly());
    EXPECT_FALSE(Graph()->m_pYMinEdit->isReadOnly());
    EXPECT_EQ(Graph()->m_pXMaxEdit->text(), "1000.00");
    // No run and nothing to configure: the menu has the common commands only.
    EXPECT_EQ(Main()->FindMenuAction(ID_OPTIONS_SPEED), nullptr);
    EXPECT_EQ(Main()->FindMenuAction(ID_VIEW_CONFIGURE), nullptr);
    EXPECT_NE(Main()->FindMenuAction(ID_VIEW_HIDESHOW), nullptr);
    // The graph fills the view beside the controls.
    EXPECT_EQ(Graph()->geometry().right() + 1, View()->width() - 10);
    EXPECT_EQ(Graph()->geometry().bottom() + 1, View()->height() - 10);
}

TEST_F(ResultsGoldmanTest, TheIonRadiosChooseTheCurveAndAreKept) {
    Data()->m_nClMode = GOLDMAN_CL_PASSIVE;
    Data()->Calculate();
    Click(IDC_GR_CL_IN);
    EXPECT_EQ(Data()->m_nGraphedIon, GOLDMAN_CL_IN);
    EXPECT_TRUE(Doc()->IsModified());
    const auto& s = Graph()->SeriesAt(0);
    for (int i = 0; i < s.count; ++i)
        EXPECT_NEAR(s.y[i], -59.87, 0.005) << i; // flat
    Click(IDC_GR_AUTOSCALE);
    EXPECT_EQ(Graph()->m_dYMin, -60.0);
    EXPECT_EQ(Graph()->m_dYMax, -59.0);

    // The choice survives saving and loading the document.
    const std::string path = Path("ion.vtx");
    SaveAs(path);
    Data()->m_nGraphedIon = GOLDMAN_K_OUT;
    ASSERT_TRUE(App()->OpenDocumentFile(path));
    EXPECT_EQ(Data()->m_nGraphedIon, GOLDMAN_CL_IN);
    EXPECT_TRUE(Ctrl<QRadioButton>(IDC_GR_CL_IN)->isChecked());
}

TEST_F(ResultsGoldmanTest, RightClickReadsTheGraphAndAutoscaleFollowsTheCurve) {
    RightClickGraph(20, 20); // outside the plot
    EXPECT_EQ(Ctrl<QLineEdit>(IDC_GR_X_READOUT)->text(), "");
    const int w = Graph()->ClientWidth() - 80;
    RightClickGraph(70 + w / 2, 10);
    EXPECT_EQ(Ctrl<QLineEdit>(IDC_GR_X_READOUT)->text(),
              QString::number(std::pow(10.0, -1.0 + 4.0 * (w / 2) / w), 'f', 1));
    EXPECT_EQ(Ctrl<QLineEdit>(IDC_GR_Y_READOUT)->text(), "25.0");
    EXPECT_EQ(Graph()->m_ptMark, QPoint(70 + w / 2, 10));

    Click(IDC_GR_AUTOSCALE);
    EXPECT_EQ(Graph()->m_dYMin, -65.0);
    EXPECT_EQ(Graph()->m_dYMax, 12.0);
    EXPECT_TRUE(Graph()->m_pYMaxEdit->isReadOnly());
    EXPECT_EQ(Graph()->m_pYMinEdit->text(), "-65.00");
    Click(IDC_GR_AUTOSCALE);
    EXPECT_FALSE(Graph()->m_pYMaxEdit->isReadOnly());
}

// A reading stands for the axes it was taken on: another graphed ion, the
// potential axis autoscaled, or a load empty the readouts and take the mark
// off the graph.
TEST_F(ResultsGoldmanTest, TheReadingGoesWhenTheAxesItWasTakenOnChange) {
    const int w = Graph()->ClientWidth() - 80;
    const QPoint at(70 + w / 2, 10);
    // Black pixels of the mark's horizontal stroke on the grabbed graph.
    const auto markInk = [&] {
        QCoreApplication::processEvents();
        const QImage img = Graph()->grab().toImage();
        int n = 0;
        for (int x = at.x() - 10; x <= at.x() + 10; ++x)
            if ((img.pixel(x + 1, at.y() + 1) & 0xFFFFFF) == 0) ++n;
        return n;
    };
    const auto read = [&] {
        RightClickGraph(at.x(), at.y());
        ASSERT_FALSE(Ctrl<QLineEdit>(IDC_GR_Y_READOUT)->text().isEmpty());
        ASSERT_GE(markInk(), 19);
    };
    const auto expectCleared = [&](const char* after) {
        EXPECT_EQ(Ctrl<QLineEdit>(IDC_GR_X_READOUT)->text(), "") << after;
        EXPECT_EQ(Ctrl<QLineEdit>(IDC_GR_Y_READOUT)->text(), "") << after;
        EXPECT_LE(markInk(), 3) << after;
    };
    EXPECT_LE(markInk(), 3) << "no mark before a point is read";

    read();
    Click(IDC_GR_K_OUT + 2); // Na out
    expectCleared("another ion");

    read();
    Click(IDC_GR_AUTOSCALE);
    expectCleared("autoscale on");
    read();
    Click(IDC_GR_AUTOSCALE); // off keeps the limits, and the reading
    EXPECT_FALSE(Ctrl<QLineEdit>(IDC_GR_Y_READOUT)->text().isEmpty());

    const std::string path = Path("reading.vtx");
    SaveAs(path);
    read();
    ASSERT_TRUE(App()->OpenDocumentFile(path));
    expectCleared("a load");

    // A change in the Setup keeps the reading: its axes are the same.
    read();
    const QString reading = Ctrl<QLineEdit>(IDC_GR_Y_READOUT)->text();
    Data()->m_dKOut = 30.0;
    Data()->Calculate();
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    EXPECT_EQ(Ctrl<QLineEdit>(IDC_GR_Y_READOUT)->text(), reading);
    EXPECT_GE(markInk(), 19);
}

TEST_F(ResultsGoldmanTest, ShowMarkFollowsTheCheckBoxAndTheDocument) {
    EXPECT_TRUE(Graph()->m_bShowMark);
    Click(IDC_GR_SHOW_MARK);
    EXPECT_FALSE(Graph()->m_bShowMark);
    EXPECT_FALSE(Data()->m_bShowMark);
    EXPECT_TRUE(Doc()->IsModified());
    Click(IDC_GR_SHOW_MARK);
    ASSERT_TRUE(Graph()->m_bShowMark);

    // A document with the mark off clears both the box and the graph's mark.
    Data()->m_bShowMark = FALSE;
    const std::string path = Path("nomark.vtx");
    SaveAs(path);
    Data()->m_bShowMark = TRUE;
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    ASSERT_TRUE(Graph()->m_bShowMark);
    ASSERT_TRUE(App()->OpenDocumentFile(path));
    EXPECT_FALSE(Ctrl<QCheckBox>(IDC_GR_SHOW_MARK)->isChecked());
    EXPECT_FALSE(Graph()->m_bShowMark);
}

TEST_F(ResultsGoldmanTest, CopyPutsTheGraphOnTheClipboard) {
    QApplication::clipboard()->clear();
    Click(IDC_GR_COPY);
    const QImage img = QApplication::clipboard()->image();
    EXPECT_EQ(img.size(), Graph()->size());
}

} // namespace
} // namespace apptest
