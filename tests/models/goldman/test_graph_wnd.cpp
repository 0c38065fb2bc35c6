// The Goldman graph window alone: autoscaling, the value under a point, the
// right-click readout sent to the parent, the limit edits' checks and Tab
// order, log axes, and drawing that skips points no pixel can show.
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <vector>

#include "models/goldman/GraphWnd.h"
#include "platform/ui/Dialogs.h"

namespace {

// A parent that records the points the graph reports.
class Parent : public QWidget, public Wnd {
public:
    Parent() : Wnd(this) {
        OnMessage(WM_GRAPH_POINT, [this](WPARAM x, LPARAM y) -> LRESULT {
            points.emplace_back(*reinterpret_cast<double*>(x), *reinterpret_cast<double*>(y));
            return 0;
        });
    }
    std::vector<std::pair<double, double>> points;
};

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        seam.messageBox = [this](const QString& t, const QString&, UINT) {
            return messages.push_back(t), IDOK;
        };
        seam.fileDialog = [](const FileDialogRequest&) { return std::optional<QString>(); };
        previous = Dialogs::SetSeam(&seam);
        parent.resize(500, 400);
        before = new QPushButton("before", &parent);
        before->setGeometry(400, 10, 60, 20);
        graph = new CSeriesGraphWnd(&parent);
        // The client area is 300 x 300 inside the one-pixel border; the plot
        // is (70, 10, 290, 245).
        graph->Create(&parent, QRect(0, 0, 302, 302), 300, "GraphWnd");
        after = new QPushButton("after", &parent);
        after->setGeometry(400, 40, 60, 20);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    void TearDown() override { Dialogs::SetSeam(previous); }

    // Right-clicks at a client point of the graph.
    void RightClick(int x, int y) {
        QTest::mouseClick(graph, Qt::RightButton, {}, QPoint(x + 1, y + 1));
    }
    QImage Picture() {
        QImage img(graph->size(), QImage::Format_RGB32);
        graph->render(&img);
        return img;
    }

    DialogSeam seam;
    DialogSeam* previous = nullptr;
    std::vector<QString> messages;
    Parent parent;
    QPushButton* before = nullptr;
    CSeriesGraphWnd* graph = nullptr;
    QPushButton* after = nullptr;
};

TEST_F(GraphTest, AutoscalingTheVerticalAxis) {
    graph->AutoScaleY(TRUE);
    EXPECT_EQ(graph->m_dYMin, 0.0); // no series
    EXPECT_EQ(graph->m_dYMax, 1.0);
    EXPECT_TRUE(graph->m_pYMaxEdit->isReadOnly());

    const double x[] = {1, 2, 3, 4}, flat[] = {5, 5, 5, 5};
    graph->AddSeries(x, flat, 4, RGB(0, 0, 0), 0, TRUE);
    EXPECT_DOUBLE_EQ(graph->m_dYMin, 4.999);
    EXPECT_DOUBLE_EQ(graph->m_dYMax, 5.001);

    // Only the points within the x limits count, rounded outward to two figures.
    graph->RemoveAllSeries();
    const double xs[] = {-1, 1, 5, 9, 11}, ys[] = {-500, -64.2, 3, 12.01, 900};
    graph->AddSeries(xs, ys, 5, RGB(0, 0, 0), 0, TRUE);
    EXPECT_EQ(graph->m_dYMin, -65.0);
    EXPECT_EQ(graph->m_dYMax, 13.0);
    EXPECT_EQ(graph->m_pYMinEdit->text(), "-65.00");

    // Off: the edits return to what EnableYAxisEdit last said.
    graph->EnableYAxisEdit(FALSE);
    graph->AutoScaleY(FALSE);
    EXPECT_TRUE(graph->m_pYMaxEdit->isReadOnly());
    graph->EnableYAxisEdit(TRUE);
    EXPECT_FALSE(graph->m_pYMaxEdit->isReadOnly());
}

TEST_F(GraphTest, PointToValueInsideAndOutsideThePlot) {
    double x = -1, y = -1;
    EXPECT_TRUE(graph->PointToValue(&x, &y, 70, 10));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 10.0);
    EXPECT_TRUE(graph->PointToValue(&x, &y, 180, 245 - 47));
    EXPECT_DOUBLE_EQ(x, 5.0);
    EXPECT_DOUBLE_EQ(y, 10.0 - 10.0 * 188 / 235);
    graph->m_dXMin = 0.1, graph->m_dXMax = 1000;
    graph->SetLogX(TRUE);
    EXPECT_TRUE(graph->PointToValue(&x, &y, 180, 10));
    EXPECT_NEAR(x, 10.0, 1e-12);
    for (auto [px, py] :
         {std::pair{69, 100}, std::pair{290, 100}, std::pair{100, 9}, std::pair{100, 245}}) {
        x = y = -1;
        EXPECT_FALSE(graph->PointToValue(&x, &y, px, py));
        EXPECT_EQ(x, -1.0);
        EXPECT_EQ(y, -1.0);
    }
}

TEST_F(GraphTest, RightClickReportsTheValuesAndMovesTheMark) {
    graph->m_bShowMark = TRUE;
    RightClick(30, 100); // left of the plot
    EXPECT_TRUE(parent.points.empty());
    EXPECT_EQ(graph->m_ptMark, QPoint(0, 0));
    RightClick(180, 10);
    ASSERT_EQ(parent.points.size(), 1u);
    EXPECT_DOUBLE_EQ(parent.points[0].first, 5.0);
    EXPECT_DOUBLE_EQ(parent.points[0].second, 10.0);
    EXPECT_EQ(graph->m_ptMark, QPoint(180, 10));
    const QImage img = Picture();
    EXPECT_EQ(QColor(img.pixel(1 + 175, 1 + 10)), QColor(Qt::black)); // the cross's arm
}

TEST_F(GraphTest, LimitEditsAreCheckedWhenLeft) {
    graph->m_pXMaxEdit->setFocus();
    QApplication::processEvents();
    graph->m_pXMaxEdit->selectAll();
    QTest::keyClicks(graph->m_pXMaxEdit, "-3");
    after->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith("Please enter a number between 0.001 and "))
        << messages[0].toStdString();
    EXPECT_EQ(graph->m_dXMax, 10.0);
    EXPECT_EQ(QApplication::focusWidget(), graph->m_pXMaxEdit); // back on the field

    messages.clear();
    graph->m_pXMaxEdit->selectAll();
    QTest::keyClicks(graph->m_pXMaxEdit, "20");
    graph->m_pYMinEdit->setFocus();
    QApplication::processEvents();
    graph->m_pYMinEdit->selectAll();
    QTest::keyClicks(graph->m_pYMinEdit, "2.5");
    after->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(graph->m_dXMax, 20.0);
    EXPECT_EQ(graph->m_dYMin, 2.5);
}

TEST_F(GraphTest, TabWalksTheEditsThenLeavesTheGraph) {
    graph->m_pYMaxEdit->setFocus();
    QApplication::processEvents();
    for (QWidget* next : std::initializer_list<QWidget*>{graph->m_pYMinEdit, graph->m_pXMinEdit,
                                                         graph->m_pXMaxEdit, after}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    QTest::keyClick(after, Qt::Key_Backtab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), graph->m_pXMaxEdit);
    QTest::keyClick(graph->m_pYMaxEdit, Qt::Key_Tab); // no Tab character typed
    EXPECT_FALSE(graph->m_pYMaxEdit->text().contains('\t'));
}

TEST_F(GraphTest, ALogAxisNeedsLimitsAboveZero) {
    graph->SetLogX(TRUE); // x minimum 0
    EXPECT_FALSE(graph->m_bLogX);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "All axis scales must be greater than zero for a log plot.");
    // Found while drawing: the axis becomes linear, the message follows.
    graph->m_bLogY = TRUE;
    (void)Picture();
    EXPECT_FALSE(graph->m_bLogY);
    QApplication::processEvents();
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(GraphTest, DrawingSkipsPointsThatAreNoPixel) {
    const double x[] = {0, 5, 10}, y[] = {5, NAN, 5};
    graph->AddSeries(x, y, 3, RGB(0, 0, 255), 0, TRUE);
    // The NaN breaks the line: nothing joins the two ends across the middle.
    QImage img = Picture();
    const int row = 1 + 245 - int(5 * 23.5);
    EXPECT_NE(QColor(img.pixel(1 + 180, row)), QColor(Qt::blue));
    const double x2[] = {0, 10}, y2[] = {5, 5};
    graph->AddSeries(x2, y2, 2, RGB(0, 0, 255), 0, TRUE);
    img = Picture();
    EXPECT_EQ(QColor(img.pixel(1 + 180, row)), QColor(Qt::blue));
    // Limits one double apart make every offset infinite or huge.
    graph->m_dXMin = 1e20;
    graph->m_dXMax = std::nextafter(1e20, DBL_MAX);
    graph->m_dYMin = -DBL_MAX;
    graph->m_dYMax = DBL_MAX;
    img = Picture();
    for (int px = 71; px < 290; px += 7)
        EXPECT_NE(QColor(img.pixel(1 + px, row)), QColor(Qt::blue)) << px;
}

} // namespace
