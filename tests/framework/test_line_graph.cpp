// The line graph in a parent window, used as a user would: typing a limit
// and leaving it, refused limits, the frame drawn without curves while a
// limit is pending, the layout, and the copy to the clipboard.

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <vector>

#include "framework/LineGraph.h"
#include "framework/SmallControls.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr QRgb kCurve = qRgb(0, 200, 0);

// Fills the plotting rectangle, so that the picture shows whether it drew.
class FillGraph : public CLineGraph {
public:
    void DrawGraph(CDC* pDC, int left, int top, int right, int bottom) override {
        plot = QRect(QPoint(left, top), QPoint(right, bottom));
        ++draws;
        pDC->FillSolidRect(QRect(left, top, right - left, bottom - top), RGB(0, 200, 0));
    }
    QRect plot;
    int draws = 0;
};

// The graph's parent: keeps the limit messages with the values they point to.
class GraphHost : public QWidget, public Wnd {
public:
    GraphHost() : Wnd(this) {
        for (UINT msg = WM_USER + 10; msg <= WM_USER + 13; ++msg)
            OnMessage(msg, [this, msg](WPARAM w, LPARAM l) -> LRESULT {
                EXPECT_EQ(w, 0u);
                received.push_back({msg, *reinterpret_cast<const double*>(l)});
                return 0;
            });
        resize(300, 240);
        graph->Create(this, QRect(0, 0, 300, 200), 145, "ActivGraph");
        button->setGeometry(10, 205, 80, 25);
    }
    struct Message {
        UINT msg;
        double value;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> received;
    FillGraph* graph = new FillGraph;
    QPushButton* button = new QPushButton("Redraw", this);
};

class LineGraph : public ::testing::Test {
protected:
    void SetUp() override {
        m_seam.messageBox = [this](const QString& text, const QString&, UINT) {
            messages.push_back(text);
            return IDOK;
        };
        m_previous = Dialogs::SetSeam(&m_seam);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    void TearDown() override { Dialogs::SetSeam(m_previous); }

    CTabEdit* Edit(int id) { return qobject_cast<CTabEdit*>(host.graph->GetDlgItem(id)->Widget()); }

    void Type(int id, const char* text) {
        CTabEdit* e = Edit(id);
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void Tab(int id) {
        QTest::keyClick(Edit(id), Qt::Key_Tab);
        QCoreApplication::processEvents(); // the edit posts Tab to the graph
    }
    QRgb Pixel(int x, int y) { return host.graph->grab().toImage().pixel(x, y) | 0xFF000000; }

    GraphHost host;
    std::vector<QString> messages;

private:
    DialogSeam m_seam;
    DialogSeam* m_previous = nullptr;
};

TEST_F(LineGraph, LaysOutTheEditsAndDrawsTheBracketsAndThePlot) {
    // One pixel of border: the client is 298 x 198 at (1, 1).
    // 40 x 17 and the 8 pixels of our edits' frames: the y limits and the x
    // maximum keep their right edges, the x minimum its left.
    EXPECT_EQ(Edit(CLineGraph::IDC_YMAX)->geometry(), QRect(3, 11, 48, 17));
    EXPECT_EQ(Edit(CLineGraph::IDC_YMIN)->geometry(), QRect(3, 119, 48, 17));
    EXPECT_EQ(Edit(CLineGraph::IDC_XMIN)->geometry(), QRect(61, 164, 48, 17));
    EXPECT_EQ(Edit(CLineGraph::IDC_XMAX)->geometry(), QRect(241, 164, 48, 17));
    EXPECT_EQ(host.graph->m_ptXCaption, QPoint(174, 163));
    EXPECT_EQ(host.graph->m_ptYCaption, QPoint(25, 71));
    EXPECT_EQ(Edit(CLineGraph::IDC_XMAX)->text(), "7.000");
    EXPECT_EQ(Edit(CLineGraph::IDC_YMIN)->text(), "2.000");

    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    EXPECT_EQ(Pixel(0, 0), black); // border
    EXPECT_EQ(host.graph->plot, QRect(QPoint(70, 10), QPoint(288, 143)));
    EXPECT_EQ(Pixel(1 + 100, 1 + 50), kCurve);
    EXPECT_EQ(Pixel(1 + 55, 1 + 10), black);   // y bracket, top
    EXPECT_EQ(Pixel(1 + 60, 1 + 100), black);  // y bracket, spine
    EXPECT_EQ(Pixel(1 + 50, 1 + 143), white);  // its last pixel is not drawn
    EXPECT_EQ(Pixel(1 + 70, 1 + 158), black);  // x bracket, left end
    EXPECT_EQ(Pixel(1 + 200, 1 + 153), black); // x bracket, spine
}

// A student reads the sign of the x minimum: "-100.000" and "-500.000" show
// whole, and a value too long for any field shows from its first digit.
TEST_F(LineGraph, LimitsShowWholeWithTheirSign) {
    CLineGraph* g = host.graph;
    g->m_dXMinBound = -500, g->m_dXMaxBound = 500, g->m_dYMaxBound = 1e7;
    for (const double xmin : {-100.0, -500.0}) {
        g->m_dXMin = xmin, g->m_dXMax = 50, g->m_dYMax = 1;
        g->UpdateData(false);
        CTabEdit* e = Edit(CLineGraph::IDC_XMIN);
        const int room = e->contentsRect().width() - 2 * 2 -
                         2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()) + 1, room)
            << e->text().toStdString();
    }
    g->m_dYMax = 1e7;
    g->UpdateData(false);
    EXPECT_EQ(Edit(CLineGraph::IDC_YMAX)->text(), "10000000.000");
    EXPECT_EQ(Edit(CLineGraph::IDC_YMAX)->cursorPosition(), 0);
}

TEST_F(LineGraph, TypingALimitAndTabbingSendsOneMessageForThatLimit) {
    const struct {
        int id;
        const char* text;
        UINT msg;
        double value;
    } cases[] = {{CLineGraph::IDC_YMAX, "5", WM_USER + 10, 5.0},
                 {CLineGraph::IDC_YMIN, "3.25", WM_USER + 11, 3.25},
                 {CLineGraph::IDC_XMAX, "9", WM_USER + 12, 9.0},
                 {CLineGraph::IDC_XMIN, "1", WM_USER + 13, 1.0}};
    for (const auto& c : cases) {
        host.received.clear();
        Type(c.id, c.text);
        EXPECT_TRUE(host.received.empty()) << c.text;
        Tab(c.id);
        EXPECT_NE(QApplication::focusWidget(), Edit(c.id)) << "Tab moves on";
        const std::vector<GraphHost::Message> expected = {{c.msg, c.value}};
        EXPECT_EQ(host.received, expected) << c.text;
        // Leaving a limit without typing sends nothing.
        QWidget* next = QApplication::focusWidget();
        host.button->setFocus(Qt::MouseFocusReason);
        next->setFocus(Qt::MouseFocusReason);
        host.button->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(host.received.size(), 1u) << c.text;
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(host.graph->m_dXMin, 1.0);
    EXPECT_EQ(host.graph->m_dYMin, 3.25);
}

TEST_F(LineGraph, LimitsOutOfRangeAreRefusedAndNotKept) {
    const struct {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {CLineGraph::IDC_XMAX, "2",
         "Please enter a number between 2.001 and 10."},                           // equal to x min
        {CLineGraph::IDC_XMIN, "7", "Please enter a number between 0 and 6.999."}, // equal to x max
        {CLineGraph::IDC_YMAX, "10.5", "Please enter a number between 2.001 and 10."},
        {CLineGraph::IDC_YMIN, "-1", "Please enter a number between 0 and 6.999."},
        {CLineGraph::IDC_YMIN, "7", "Please enter a number between 0 and 6.999."},
        {CLineGraph::IDC_XMIN, "1x", "Please enter a number."},
    };
    for (const auto& c : cases) {
        messages.clear();
        Type(c.id, c.text);
        Tab(c.id);
        EXPECT_EQ(messages, std::vector<QString>{c.message}) << c.text;
        EXPECT_EQ(QApplication::focusWidget(), Edit(c.id)) << c.text;
        EXPECT_TRUE(host.received.empty()) << c.text;
        EXPECT_EQ(host.graph->m_dXMax, 7.0);
        EXPECT_EQ(host.graph->m_dXMin, 2.0);
        EXPECT_EQ(host.graph->m_dYMax, 7.0);
        EXPECT_EQ(host.graph->m_dYMin, 2.0);
        // Put right, so the next case starts from the defaults.
        host.graph->UpdateData(false);
        host.graph->m_bEdited = false;
    }
}

TEST_F(LineGraph, PendingLimitShowsOnlyTheFrame) {
    Type(CLineGraph::IDC_YMAX, "6");
    EXPECT_EQ(Pixel(1 + 100, 1 + 50), qRgb(255, 255, 255));
    EXPECT_EQ(Pixel(1 + 60, 1 + 100), qRgb(0, 0, 0)); // the brackets stay

    // Refused: still pending.
    Type(CLineGraph::IDC_YMAX, "1");
    Tab(CLineGraph::IDC_YMAX);
    EXPECT_EQ(Pixel(1 + 100, 1 + 50), qRgb(255, 255, 255));

    Type(CLineGraph::IDC_YMAX, "6");
    Tab(CLineGraph::IDC_YMAX);
    EXPECT_EQ(Pixel(1 + 100, 1 + 50), kCurve);

    // Shown by the program, not typed: not pending.
    host.graph->m_dYMax = 8.0;
    host.graph->UpdateData(false);
    EXPECT_EQ(Edit(CLineGraph::IDC_YMAX)->text(), "8.000");
    EXPECT_EQ(Pixel(1 + 100, 1 + 50), kCurve);
}

TEST_F(LineGraph, CopiesItsWholePictureToTheClipboard) {
    QApplication::clipboard()->clear();
    host.graph->CopyToClipboard();
    const QImage image = QApplication::clipboard()->image();
    ASSERT_EQ(image.size(), QSize(300, 200));
    EXPECT_EQ(image.pixel(0, 0) | 0xFF000000, qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(101, 51) | 0xFF000000, kCurve);
    // Edits and all, as the window shows itself.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
              host.graph->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

} // namespace
