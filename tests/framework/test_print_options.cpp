// The Print options dialog driven as a user would: the miniature page for
// the printer's paper, the percentage edits and their placement check, the
// tracker dragged and resized on the page, Printer setup, Print, and the
// picture/text and colour groups.

#include <QApplication>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/PrintOptionsDlg.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString kOffPage =
    "Adjustment has taken printing area off page - restoring previous/default value";

// Stands in for the view: keeps what the dialog's Print button sends.
class ViewStandIn : public QWidget, public Wnd {
public:
    ViewStandIn() : Wnd(this) {
        OnMessage(WM_USER + 10, [this](WPARAM, LPARAM l) -> LRESULT {
            auto* dlg = reinterpret_cast<CPrintOptionsDlg*>(l);
            prints.push_back({dlg, dlg->m_nPictureHeight, dlg->m_nLeftMargin, dlg->m_nTopMargin});
            return 0;
        });
    }
    struct Print {
        CPrintOptionsDlg* dlg;
        int height, left, top;
    };
    std::vector<Print> prints;
};

class PrintOptions : public ::testing::Test {
protected:
    void SetUp() override {
        m_seam.messageBox = [this](const QString& text, const QString&, UINT) {
            messages.push_back(text);
            return IDOK;
        };
        m_previous = Dialogs::SetSeam(&m_seam);
    }
    void TearDown() override {
        Dialogs::SetSeam(m_previous);
        CPrintOptionsDlg::SetPrinterSetupHook(nullptr);
    }

    // A dialog for a Setup view of 192 x 128 pixels (aspect 1.5, exact in
    // binary) with the document's defaults, on letter paper in portrait.
    void Prepare(CPrintOptionsDlg& dlg, QPageSize::PageSizeId paper = QPageSize::Letter,
                 QPageLayout::Orientation orientation = QPageLayout::Portrait) {
        dlg.m_pView = &view;
        dlg.m_rcView = CRect(0, 0, 192, 128);
        dlg.m_nPictureHeight = 40;
        dlg.m_nTopMargin = 10;
        dlg.m_nLeftMargin = 10;
        dlg.m_nColour = 1;
        dlg.Printer()->setOutputFormat(QPrinter::PdfFormat);
        dlg.Printer()->setPageSize(QPageSize(paper));
        dlg.Printer()->setPageOrientation(orientation);
    }

    // Runs the dialog modally; `user` plays the user on the shown dialog.
    int Run(CPrintOptionsDlg& dlg, const std::function<void()>& user) {
        ScopedModalHook hook([&](CDialog& d) {
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            user();
            return IDCANCEL;
        });
        return static_cast<int>(dlg.DoModal());
    }

    static QLineEdit* Edit(CPrintOptionsDlg& dlg, int id) {
        return dlg.GetControlAs<QLineEdit>(id);
    }

    // Types into an edit and leaves it with Tab, as a user does.
    static void TypeAndLeave(CPrintOptionsDlg& dlg, int id, const char* text) {
        QLineEdit* e = Edit(dlg, id);
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    static void Click(CPrintOptionsDlg& dlg, int id) {
        QWidget* w = dlg.GetControl(id);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
    }

    static void Drag(CPrintOptionsDlg& dlg, QPoint from, QPoint to) {
        QTest::mousePress(&dlg, Qt::LeftButton, {}, from);
        QTest::mouseMove(&dlg, (from + to) / 2);
        QTest::mouseMove(&dlg, to);
        QTest::mouseRelease(&dlg, Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }

    static QString Texts(CPrintOptionsDlg& dlg) {
        return Edit(dlg, 1002)->text() + "/" + Edit(dlg, 1004)->text() + "/" +
               Edit(dlg, 1003)->text();
    }

    ViewStandIn view;
    std::vector<QString> messages;

private:
    DialogSeam m_seam;
    DialogSeam* m_previous = nullptr;
};

TEST_F(PrintOptions, PaperRatiosOfTheTable) {
    QPrinter printer;
    const struct {
        int code;
        double ratio;
    } cases[] = {{1, 0.7727}, {4, 1.5455},  {5, 0.6071},  {9, 0.7071},  {20, 0.4342},
                 {35, 1.408}, {39, 1.3523}, {24, 0.6666}, {25, 0.6666}, {26, 0.666}};
    for (const auto& c : cases)
        EXPECT_NEAR(CPrintOptionsDlg::PaperRatio(c.code, printer), c.ratio, 1e-4) << c.code;
}

// Page, margin and picture from the printer's paper. Paper with no ratio in
// the table (codes from 42, sizes without a code) uses its real size.
TEST_F(PrintOptions, MiniaturePageFollowsThePrintersPaper) {
    const struct {
        const char* name;
        QPageSize size;
        QPageLayout::Orientation orientation;
        int code;
        QRect page;
        int margin;
        QRect image;
    } cases[] = {
        // 150 x 0.7727 = 115; margin 11; image top 15 + 30, left 11 + 30, 60 high, 90 wide.
        {"letter portrait",
         QPageSize(QPageSize::Letter),
         QPageLayout::Portrait,
         1,
         {30, 30, 115, 150},
         11,
         {41, 45, 90, 60}},
        // 100 / 0.7727 = 129; margin 10; top 10 + 30, left 12 + 30, 40 high, 60 wide.
        {"letter landscape",
         QPageSize(QPageSize::Letter),
         QPageLayout::Landscape,
         1,
         {30, 30, 129, 100},
         10,
         {42, 40, 60, 40}},
        // 150 x 0.7071 = 106; margin 10. 40 % would end at 130, past the
        // printable 126: the largest height that fits is 38 % (57 pixels,
        // 85 wide, ending at 125).
        {"A4 portrait",
         QPageSize(QPageSize::A4),
         QPageLayout::Portrait,
         9,
         {30, 30, 106, 150},
         10,
         {40, 45, 85, 57}},
        // Code 46 (15 x 11 in) has no ratio in the table: 150 x 1080 / 792 = 204; margin 20.
        // A top of 10 % (45) lies above the printable 50: 14 % (51) is the first below it.
        {"15 x 11 in",
         QPageSize(QPageSize::Imperial15x11),
         QPageLayout::Portrait,
         46,
         {30, 30, 204, 150},
         20,
         {50, 51, 90, 60}},
        // No code at all: 300 x 600 points, 150 / 2 = 75; margin 7. The
        // printable right is 98: 27 % (40 pixels, 60 wide) ends at 97.
        {"custom",
         QPageSize(QSize(300, 600), "tall", QPageSize::ExactMatch),
         QPageLayout::Portrait,
         0,
         {30, 30, 75, 150},
         7,
         {37, 45, 60, 40}},
    };
    for (const auto& c : cases) {
        CPrintOptionsDlg dlg;
        Prepare(dlg);
        ASSERT_TRUE(dlg.Printer()->setPageSize(c.size)) << c.name;
        dlg.Printer()->setPageOrientation(c.orientation);
        EXPECT_EQ(CPrintOptionsDlg::PaperCodeOf(*dlg.Printer()), c.code) << c.name;
        Run(dlg, [&] {
            EXPECT_EQ(dlg.PageRect(), c.page) << c.name;
            EXPECT_EQ(dlg.Margin(), c.margin) << c.name;
            EXPECT_EQ(dlg.ImageRect(), c.image) << c.name;
        });
    }
}

TEST_F(PrintOptions, ViewWithoutHeightCountsAsSquare) {
    CPrintOptionsDlg dlg;
    Prepare(dlg);
    dlg.m_rcView = CRect(0, 0, 300, 0);
    Run(dlg, [&] {
        EXPECT_EQ(dlg.ImageRect(), QRect(41, 45, 60, 60));
        Drag(dlg, {98, 102}, {300, 300}); // the corner stops at the printable area
        EXPECT_EQ(dlg.ImageRect(), QRect(41, 45, 93, 93));
    });
}

// Leaving an edit checks the placement; a picture off the printable area
// brings the previous value back with the message.
TEST_F(PrintOptions, EditedPercentageIsCheckedAgainstThePrintableArea) {
    CPrintOptionsDlg dlg;
    Prepare(dlg);
    Run(dlg, [&] {
        TypeAndLeave(dlg, 1002, "100"); // 150 pixels high from 45: below 169
        EXPECT_EQ(messages, std::vector<QString>{kOffPage});
        EXPECT_EQ(Texts(dlg), "40/10/10");
        EXPECT_EQ(dlg.ImageRect(), QRect(41, 45, 90, 60));

        messages.clear();
        TypeAndLeave(dlg, 1002, "30"); // 45 high, 67 wide
        TypeAndLeave(dlg, 1003, "20"); // top 30 + 30
        TypeAndLeave(dlg, 1004, "30"); // left 34 + 30: right 64 + 67 = 131 still fits
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(dlg.ImageRect(), QRect(64, 60, 67, 45));

        TypeAndLeave(dlg, 1004, "40"); // left 46 + 30: right 143 beyond 134
        EXPECT_EQ(messages, std::vector<QString>{kOffPage});
        EXPECT_EQ(Texts(dlg), "30/30/20");

        messages.clear();
        TypeAndLeave(dlg, 1003, "101");
        EXPECT_EQ(messages, std::vector<QString>{"Please enter an integer between 0 and 100."});
        EXPECT_EQ(QApplication::focusWidget(), Edit(dlg, 1003));
        EXPECT_EQ(dlg.ImageRect(), QRect(64, 60, 67, 45));

        Edit(dlg, 1003)->setText("20");
        Click(dlg, IDOK);
    });
    EXPECT_EQ(dlg.m_nPictureHeight, 30);
    EXPECT_EQ(dlg.m_nLeftMargin, 30);
    EXPECT_EQ(dlg.m_nTopMargin, 20);
}

// Enter accepts the dialog without the focus leaving the edit: the check
// still runs and keeps the dialog open. Cancel never complains.
TEST_F(PrintOptions, EnterChecksTheTypedValueAndCancelDoesNot) {
    {
        CPrintOptionsDlg dlg;
        Prepare(dlg);
        Run(dlg, [&] {
            QLineEdit* e = Edit(dlg, 1002);
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, "100");
            QTest::keyClick(e, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_FALSE(dlg.IsEnded());
            EXPECT_EQ(messages, std::vector<QString>{kOffPage});
            EXPECT_EQ(e->text(), "40");
            QTest::keyClick(e, Qt::Key_Return);
            EXPECT_TRUE(dlg.IsEnded());
        });
        EXPECT_EQ(dlg.EndResult(), IDOK);
        EXPECT_EQ(dlg.m_nPictureHeight, 40);
    }
    messages.clear();
    {
        CPrintOptionsDlg dlg;
        Prepare(dlg);
        const int result = Run(dlg, [&] {
            QLineEdit* e = Edit(dlg, 1002);
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, "100");
            Click(dlg, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(PrintOptions, DraggingMovesTheTrackerInsideThePrintableArea) {
    CPrintOptionsDlg dlg;
    Prepare(dlg);
    Run(dlg, [&] {
        // From (41, 45, 131, 105) by (50, 100): shifted back to (44, 109, 134, 169);
        // top 79 x 100 / 150 = 52, left 14 x 100 / 115 = 12, height 40.
        Drag(dlg, {80, 70}, {130, 170});
        EXPECT_EQ(Texts(dlg), "40/12/52");
        // The page shows where those percentages print.
        EXPECT_EQ(dlg.ImageRect(), QRect(43, 108, 90, 60));
        // Far up and left: stops at the printable corner (41, 41).
        Drag(dlg, {80, 130}, {1, 1}); // (0, 0) would mean the centre to QTest
        EXPECT_EQ(Texts(dlg), "40/10/8");
        EXPECT_EQ(dlg.ImageRect(), QRect(41, 42, 90, 60));
        EXPECT_TRUE(messages.empty());
    });
}

TEST_F(PrintOptions, CornerDragKeepsTheViewsAspect) {
    CPrintOptionsDlg dlg;
    Prepare(dlg);
    Run(dlg, [&] {
        // The bottom-right handle up by 30: 30 high, 45 wide from (41, 45).
        Drag(dlg, {128, 102}, {128, 72});
        EXPECT_EQ(Texts(dlg), "20/10/10");
        EXPECT_EQ(dlg.ImageRect(), QRect(41, 45, 45, 30));

        // Far out: the largest picture whose width fits, 62 high and 93 wide,
        // is 9 % from the left (10 x 100 / 115 = 9.6), which would print a
        // pixel off the printable area: the percentages come back inside.
        Drag(dlg, {84, 73}, {300, 300});
        EXPECT_EQ(Texts(dlg), "41/10/10");
        EXPECT_EQ(dlg.ImageRect(), QRect(41, 45, 91, 61));

        // The top-left handle past the opposite corner (132, 106): the
        // minimum size, 7 high (11 / 1.5) and 10 wide, at (122, 99); that is
        // 4 % high, which prints 6 pixels high and 9 wide.
        Drag(dlg, {43, 47}, {200, 200});
        EXPECT_EQ(Texts(dlg), "4/80/46");
        EXPECT_EQ(dlg.ImageRect(), QRect(122, 99, 9, 6));

        Click(dlg, IDOK); // the dialog's own values pass its check
    });
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dlg.EndResult(), IDOK);
}

TEST_F(PrintOptions, PrinterSetupRecomputesThePageAndResetsAPictureThatNoLongerFits) {
    CPrintOptionsDlg::SetPrinterSetupHook([](QPrinter* printer, QWidget*) {
        printer->setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    {
        // Fits in portrait (bottom 45 + 123 = 168), not in landscape (40 + 82 > 120).
        CPrintOptionsDlg dlg;
        Prepare(dlg);
        dlg.m_rcView = CRect(0, 0, 128, 256);
        dlg.m_nPictureHeight = 82;
        Run(dlg, [&] {
            EXPECT_EQ(dlg.ImageRect(), QRect(41, 45, 61, 123));
            Click(dlg, 3);
            EXPECT_EQ(dlg.PageRect(), QRect(30, 30, 129, 100));
            EXPECT_EQ(messages, std::vector<QString>{kOffPage});
            EXPECT_EQ(Texts(dlg), "40/10/10");
            EXPECT_EQ(dlg.ImageRect(), QRect(42, 40, 20, 40));
            Click(dlg, IDOK);
        });
        EXPECT_EQ(dlg.m_nPictureHeight, 40);
    }
    messages.clear();
    {
        // Still fits: kept, and placed on the new page.
        CPrintOptionsDlg dlg;
        Prepare(dlg);
        dlg.m_nPictureHeight = 30;
        Run(dlg, [&] {
            Click(dlg, 3);
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(Texts(dlg), "30/10/10");
            EXPECT_EQ(dlg.ImageRect(), QRect(42, 40, 45, 30));
        });
    }
    messages.clear();
    {
        // Cancelled: nothing changes.
        CPrintOptionsDlg::SetPrinterSetupHook([](QPrinter* printer, QWidget*) {
            printer->setPageOrientation(QPageLayout::Landscape);
            return false;
        });
        CPrintOptionsDlg dlg;
        Prepare(dlg);
        Run(dlg, [&] {
            Click(dlg, 3);
            EXPECT_EQ(dlg.PageRect(), QRect(30, 30, 115, 150));
        });
    }
}

TEST_F(PrintOptions, PrintSendsTheControlsValuesToTheViewAndStaysOpen) {
    CPrintOptionsDlg dlg;
    Prepare(dlg);
    Run(dlg, [&] {
        QLineEdit* e = Edit(dlg, 1002);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, "30");
        Click(dlg, 4);
        ASSERT_EQ(view.prints.size(), 1u);
        EXPECT_EQ(view.prints[0].dlg, &dlg);
        EXPECT_EQ(view.prints[0].height, 30);
        EXPECT_EQ(view.prints[0].left, 10);
        EXPECT_FALSE(dlg.IsEnded());

        // A picture off the page is not printed.
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, "100");
        Click(dlg, 4);
        EXPECT_EQ(view.prints.size(), 1u);
        EXPECT_EQ(messages, std::vector<QString>{kOffPage});
    });
}

TEST_F(PrintOptions, ViewKindChoosesTheGroupAndTextPrintingDisablesThePlacement) {
    {
        CPrintOptionsDlg dlg;
        Prepare(dlg);
        dlg.m_bResultsView = 1;
        dlg.m_nColour = 1;
        dlg.m_nPrintAsText = 1; // a Setup-view setting: no effect here
        Run(dlg, [&] {
            EXPECT_FALSE(dlg.GetControl(1005)->isEnabled());
            EXPECT_FALSE(dlg.GetControl(1006)->isEnabled());
            EXPECT_TRUE(dlg.GetControl(1007)->isEnabled());
            EXPECT_TRUE(Edit(dlg, 1002)->isEnabled());
            Click(dlg, 1007);
            Click(dlg, IDOK);
        });
        EXPECT_EQ(dlg.m_nColour, 0);
        EXPECT_EQ(dlg.m_nPrintAsText, 1);
    }
    {
        CPrintOptionsDlg dlg;
        Prepare(dlg);
        dlg.m_nColour = 1;
        Run(dlg, [&] {
            EXPECT_FALSE(dlg.GetControl(1007)->isEnabled());
            EXPECT_FALSE(dlg.GetControl(1008)->isEnabled());
            EXPECT_TRUE(qobject_cast<QRadioButton*>(dlg.GetControl(1008))->isChecked());
            // The tracker's right edge at x 130; the text frame's left edge at
            // 30 + 11 = 41, its right edge at 145 - 11 - 1 = 133.
            const auto black = [&](int x, int y) {
                return (dlg.grab().toImage().pixel(x, y) & 0xFFFFFF) == 0;
            };
            EXPECT_TRUE(black(130, 75));
            EXPECT_FALSE(black(133, 75));

            Click(dlg, 1006);
            EXPECT_FALSE(Edit(dlg, 1002)->isEnabled());
            EXPECT_FALSE(Edit(dlg, 1003)->isEnabled());
            EXPECT_FALSE(Edit(dlg, 1004)->isEnabled());
            EXPECT_FALSE(black(130, 75));
            EXPECT_TRUE(black(133, 75));
            EXPECT_TRUE(black(41, 100));
            Drag(dlg, {80, 70}, {130, 170}); // no tracker to drag
            EXPECT_EQ(dlg.ImageRect(), QRect(41, 45, 90, 60));

            Click(dlg, 1005);
            EXPECT_TRUE(Edit(dlg, 1002)->isEnabled());
            EXPECT_TRUE(black(130, 75));
            Click(dlg, 1006);
            Click(dlg, IDOK);
        });
        EXPECT_EQ(dlg.m_nPrintAsText, 1);
        EXPECT_EQ(dlg.m_nColour, 1) << "the two groups are exchanged apart";
    }
}

} // namespace
