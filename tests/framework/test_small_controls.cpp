// The tab-aware edit, the list of doubles, the strict double parser with its
// exchange routine, and the random fraction.

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "framework/SmallControls.h"
#include "platform/core/Random.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"

namespace {

// A parent window that keeps the Tab messages it receives.
class TabParent : public QWidget, public Wnd {
public:
    // Both edits are children of this widget, which deletes them. The second one gives Tab
    // somewhere to go, so a key that leaked through would move the focus and show up in the test.
    TabParent() : Wnd(this) {
        // Keeps both parameters in order of arrival: the first is 1 for a backward Tab and 0 for a
        // forward one, the second is the edit's id.
        OnMessage(WM_TABEDIT_TAB, [this](WPARAM w, LPARAM l) {
            received.emplace_back(w, l);
            return LRESULT(0);
        });
        auto* layout = new QVBoxLayout(this);
        edit = SetControlID(new CTabEdit(this), 1234);
        other = new QLineEdit(this);
        layout->addWidget(edit);
        layout->addWidget(other);
    }
    std::vector<std::pair<WPARAM, LPARAM>> received;
    CTabEdit* edit;
    QLineEdit* other;
};

TEST(TabEdit, TabAndShiftTabArePostedToParentWithTheEditsId) {
    TabParent parent;
    parent.show();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    parent.edit->setFocus();

    QTest::keyClick(parent.edit, Qt::Key_Tab);
    EXPECT_TRUE(parent.received.empty()) << "posted, not sent";
    QCoreApplication::processEvents();
    // Shift+Tab is tried both as Backtab and as Tab with the Shift modifier; each must arrive as a
    // backward Tab.
    QTest::keyClick(parent.edit, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(parent.edit, Qt::Key_Tab, Qt::ShiftModifier);
    QCoreApplication::processEvents();

    const std::vector<std::pair<WPARAM, LPARAM>> expected = {{0, 1234}, {1, 1234}, {1, 1234}};
    EXPECT_EQ(parent.received, expected);
    EXPECT_EQ(QApplication::focusWidget(), parent.edit) << "the key is not passed on";

    QTest::keyClicks(parent.edit, "ab");
    EXPECT_EQ(parent.edit->text(), "ab");
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.received.size(), 3u);
}

// Records a null from GetNext as NAN, so the end of the list takes a place of its own in the
// sequence.
std::vector<double> Walk(CDoubleList& list, int calls) {
    std::vector<double> seen;
    for (int i = 0; i < calls; ++i) {
        const double* v = list.GetNext();
        seen.push_back(v ? *v : NAN);
    }
    return seen;
}

// NaN never equals itself, so comparing the vectors with == would fail wherever the end of the
// list was recorded.
bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}

TEST(DoubleList, GetNextVisitsEachValueThenNullThenStartsAgain) {
    CDoubleList list;
    for (double v : {1.0, 2.0, 3.0})
        ASSERT_TRUE(list.AddTail(v));
    // The sixth call returns 2, which leaves 3 as the next value. The walk after AddHead therefore
    // shows that the cursor really moved.
    EXPECT_TRUE(SameValues(Walk(list, 6), {1, 2, 3, NAN, 1, 2}));

    // AddHead moves the cursor to the new node.
    ASSERT_TRUE(list.AddHead(0.5));
    EXPECT_TRUE(SameValues(Walk(list, 5), {0.5, 1, 2, 3, NAN}));

    CDoubleList empty;
    EXPECT_TRUE(SameValues(Walk(empty, 2), {NAN, NAN}));
}

TEST(DoubleList, EmptiedListTakesNewNodesAsHeadAndTail) {
    CDoubleList list;
    for (double v : {1.0, 2.0})
        list.AddTail(v);
    // Head, tail and cursor must all be reset here: the next GetNext gives null, and the next
    // AddTail has to make its node both head and tail.
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetNext(), nullptr);
    ASSERT_TRUE(list.AddTail(7.0));
    ASSERT_NE(list.Head(), nullptr);
    EXPECT_EQ(list.Head(), list.Tail());
    EXPECT_EQ(*list.Head(), 7.0);

    // Emptied node by node, the tail must not be left on a freed node.
    EXPECT_EQ(list.PopHead(), 7.0);
    EXPECT_EQ(list.Tail(), nullptr);
    // On an empty list RemoveHead just reports false, whereas PopHead asserts.
    EXPECT_FALSE(list.RemoveHead());
    list.AddTail(8.0);
    list.AddTail(9.0);
    EXPECT_TRUE(SameValues(Walk(list, 3), {8, 9, NAN}));
}

TEST(DoubleList, PopAndRemoveHeadMoveHeadAndCursorOn) {
    CDoubleList list;
    for (double v : {1.0, 2.0, 3.0})
        list.AddTail(v);
    Walk(list, 3); // cursor on the last node
    // Popping puts the cursor on the new head even though it stood further on, so the next walk
    // begins at 2 and not at 3.
    EXPECT_EQ(list.PopHead(), 1.0);
    EXPECT_TRUE(SameValues(Walk(list, 3), {2, 3, NAN}));
    EXPECT_TRUE(list.RemoveHead());
    EXPECT_EQ(*list.GetNext(), 3.0);
    EXPECT_EQ(list.Head(), list.Tail());
}

TEST(DoubleListDeathTest, PopHeadOnEmptyListAsserts) {
    // The threadsafe style runs the test binary afresh for the death check instead of only
    // forking, which matters once other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CDoubleList list;
    // In a debug build the statement must die with a message matching the pattern; with NDEBUG it
    // simply runs, and the inner check applies.
    EXPECT_DEBUG_DEATH(
        {
            const double v = list.PopHead();
            EXPECT_EQ(v, 0.0); // the defined value where asserts are off
        },
        "empty");
}

TEST(ParseStrictDouble, AcceptsOnlyAWholeDecimalNumber) {
    struct Case {
        const char* text;
        bool ok;
        double value; // what *pResult receives
    };
    // A refused text still writes a result: the number read before the bad character, as in
    // "12.5x", or 0 where nothing usable was read or the value over- or underflows. Spaces and
    // tabs may surround a number but a newline may not, and zero is refused when signed or written
    // without a leading digit.
    const Case cases[] = {
        {"  12.5  ", true, 12.5}, {"\t12.5\t", true, 12.5}, {"0", true, 0},
        {"0.000", true, 0},       {"1e3", true, 1000},      {"-2.5E-1", true, -0.25},
        {"+2.5", true, 2.5},      {".5", true, 0.5},        {"12.5x", false, 12.5},
        {"12.5\n", false, 12.5},  {"1 2", false, 1},        {"1,5", false, 1},
        {"", false, 0},           {"   ", false, 0},        {"abc", false, 0},
        {"-0", false, 0},         {"+0", false, 0},         {".0", false, 0},
        {"0x1A", false, 0},       {"inf", false, 0},        {"-infinity", false, 0},
        {"nan", false, 0},        {"+-1", false, 0},        {"1e999", false, 0},
        {"1e-999", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -123, so a parser that left the result unwritten would fail the
        // comparison below.
        double v = -123;
        EXPECT_EQ(ParseStrictDouble(c.text, &v), c.ok ? TRUE : FALSE) << '"' << c.text << '"';
        EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    }
    double v = -1;
    EXPECT_FALSE(ParseStrictDouble(nullptr, &v));
    EXPECT_EQ(v, 0.0);
}

// Binds one double to edit 200 with three decimals. UpdateData(false) shows the value and
// UpdateData(true) reads it, both through DoDataExchange.
class DecimalsDialog : public CDialog {
public:
    DecimalsDialog() {
        auto* layout = new QVBoxLayout(this);
        edit = SetControlID(new CTabEdit(this), 200);
        other = new QLineEdit(this);
        layout->addWidget(edit);
        layout->addWidget(other);
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_TextDecimals(pDX, 200, value, 3); }
    double value = 2;
    CTabEdit* edit;
    QLineEdit* other;
};

TEST(TextDecimals, ShowsFixedDecimalsAndReadsStrictly) {
    std::vector<QString> messages;
    DialogSeam seam;
    // Answers OK at once, so no modal box blocks the test, and keeps the text for the checks
    // below.
    seam.messageBox = [&](const QString& text, const QString&, UINT) {
        messages.push_back(text);
        return IDOK;
    };
    DialogSeam* previous = Dialogs::SetSeam(&seam);

    DecimalsDialog dlg;
    dlg.show();
    dlg.activateWindow();
    // The focus checks below depend on the window being active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.UpdateData(false);
    EXPECT_EQ(dlg.edit->text(), "2.000");
    dlg.value = -1.23456;
    // The fourth decimal rounds the third up: -1.23456 shows -1.235, not -1.234.
    dlg.UpdateData(false);
    EXPECT_EQ(dlg.edit->text(), "-1.235");

    const struct {
        QString typed;
        bool ok;
        double value;
    } cases[] = {
        {" 12.5 ", true, 12.5},
        {"0", true, 0},
        // Read whole: cut to 31 characters this would be a thousand times smaller.
        {"1234567890123456789012345678901234", true, 1234567890123456789012345678901234.0},
        {"12.5x", false, 0},
        {"-0", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        messages.clear();
        // 99 is the value of no case, so it shows both that an accepted entry was stored and that
        // a refused one was not.
        dlg.value = 99;
        dlg.edit->clear();
        QTest::keyClicks(dlg.edit, c.typed);
        // Moves the focus away first, so finding it on the edit after a refusal proves that the
        // exchange brought it back.
        dlg.other->setFocus();
        EXPECT_EQ(dlg.UpdateData(true), c.ok) << c.typed.toStdString();
        if (c.ok) {
            EXPECT_DOUBLE_EQ(dlg.value, c.value) << c.typed.toStdString();
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(dlg.value, 99) << c.typed.toStdString();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "Please enter a number.");
            EXPECT_EQ(QApplication::focusWidget(), dlg.edit);
        }
    }
    // The seam is a local object, so the previous one has to be back in place before this function
    // returns.
    Dialogs::SetSeam(previous);
}

TEST(RandomFraction, IsTheProgramsRandStreamOver32767) {
    RandSeed(12345);
    std::vector<int> draws;
    for (int i = 0; i < 200; ++i)
        draws.push_back(Rand());
    // The same seed replays the same draws. Each RandomFraction call must use up exactly one of
    // them, or every later comparison would be shifted.
    RandSeed(12345);
    for (int r : draws) {
        const double f = RandomFraction();
        EXPECT_DOUBLE_EQ(f, r / 32767.0);
        EXPECT_GE(f, 0.0);
        // Both ends can occur: a draw of 0 gives 0.0 and one of 32767 gives exactly 1.0, so
        // callers must not assume a result below 1.
        EXPECT_LE(f, 1.0);
    }
    // Reseeds the shared generator, so that later tests do not carry on from this stream.
    RandSeed(1);
}

} // namespace
