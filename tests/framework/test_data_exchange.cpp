// The dialog base and data exchange, driven through real widgets: values
// shown, typed entries read back, and a bad entry answered with its message,
// the focus back on the field and the dialog left open.

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"

namespace {

// Opens a small form modally and checks the exchange in both directions: members shown in widgets
// when the dialog opens, widgets read back into members on OK. The form lists its fields in a
// fixed order, and that order decides what has been read when an entry fails. The fixture diverts
// message boxes into a list, and its runner installs a modal hook whose callback plays the user.
// The callback's return value becomes the result only if the dialog has not already ended. The
// last test calls the radio exchange directly on a plain widget.
constexpr int kIntId = 100, kDoubleId = 101, kTextId = 102, kCheckId = 103, kRadioId = 110;

class FormDialog : public CDialog {
public:
    FormDialog() : CDialog(900) {
        auto* layout = new QVBoxLayout(this);
        for (int id : {kIntId, kDoubleId, kTextId})
            layout->addWidget(SetControlID(new QLineEdit(this), id));
        layout->addWidget(SetControlID(new QCheckBox("check", this), kCheckId));
        // The buttons take consecutive ids 110, 111 and 112. DDX_Radio is given only the first and
        // turns the group into an index, so m_nChoice 2 is the button with id 112.
        for (int i = 0; i < 3; ++i)
            layout->addWidget(
                SetControlID(new QRadioButton(QString("r%1").arg(i), this), kRadioId + i));
        layout->addWidget(CreateOkCancel());
    }
    // Each range check must follow the read of its own member, since it tests the value just
    // stored. A failing step stops the ones after it: with "11" typed, m_nCount becomes 11, the
    // check against 1 to 10 fails, and the rate, name, flag and choice keep their old values.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kIntId, m_nCount);
        DDV_MinMaxInt(pDX, m_nCount, 1, 10);
        DDX_Text(pDX, kDoubleId, m_dRate);
        DDV_MinMaxDouble(pDX, m_dRate, 0.5, 2.5);
        DDX_Text(pDX, kTextId, m_strName);
        DDX_Check(pDX, kCheckId, m_bFlag);
        DDX_Radio(pDX, kRadioId, m_nChoice);
    }
    QLineEdit* Edit(int id) const { return GetControlAs<QLineEdit>(id); }
    QAbstractButton* Button(int id) const { return GetControlAs<QAbstractButton>(id); }

    // The defaults lie inside both ranges, so a test that spoils one number field still passes the
    // other's check. They also differ from what the tests type, which lets an unread member be
    // told from a read one.
    int m_nCount = 5;
    double m_dRate = 1.5;
    QString m_strName = "cell";
    int m_bFlag = 1;
    int m_nChoice = 2;
};

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Answers at once with IDOK, so no real box waits for a user, and keeps the text for the
        // test to compare.
        m_seam.messageBox = [this](const QString& text, const QString&, UINT) {
            messages.push_back(text);
            return IDOK;
        };
        m_previous = Dialogs::SetSeam(&m_seam);
    }
    // The seam was handed over by address, so the previous one has to be back before m_seam is
    // destroyed with the fixture.
    void TearDown() override { Dialogs::SetSeam(m_previous); }

    // Runs the dialog modally; `user` plays the user on the shown, active dialog.
    int Run(FormDialog& dlg, const std::function<int(FormDialog&)>& user) {
        // The hook lives only for this call, so capturing `user` by reference is enough. Waiting
        // for activation matters because QApplication::focusWidget() is null while no window of
        // the application is active.
        ScopedModalHook hook([&](CDialog& d) {
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            return user(static_cast<FormDialog&>(d));
        });
        return static_cast<int>(dlg.DoModal());
    }

    static void Type(QLineEdit* edit, const QString& text) {
        // The field already shows its member; without clearing, a typed "3" would join the "5". An
        // empty text leaves the field empty.
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    std::vector<QString> messages;

private:
    DialogSeam m_seam;
    DialogSeam* m_previous = nullptr;
};

TEST_F(DataExchangeTest, InitShowsMembersInControls) {
    FormDialog dlg;
    dlg.m_dRate = 0.1; // 15 significant digits: no binary noise
    Run(dlg, [](FormDialog& d) {
        EXPECT_EQ(d.Edit(kIntId)->text(), "5");
        EXPECT_EQ(d.Edit(kDoubleId)->text(), "0.1");
        EXPECT_EQ(d.Edit(kTextId)->text(), "cell");
        EXPECT_TRUE(d.Button(kCheckId)->isChecked());
        EXPECT_FALSE(d.Button(kRadioId)->isChecked());
        EXPECT_TRUE(d.Button(kRadioId + 2)->isChecked());
        return IDCANCEL;
    });
}

TEST_F(DataExchangeTest, OkReadsTypedEntriesAndEnds) {
    FormDialog dlg;
    const int r = Run(dlg, [](FormDialog& d) {
        // A leading plus sign, surrounding spaces and an exponent are all accepted: " +7 " reads
        // as 7 and "2.25e0 " as 2.25.
        Type(d.Edit(kIntId), " +7 ");
        Type(d.Edit(kDoubleId), "2.25e0 ");
        Type(d.Edit(kTextId), "axon");
        QTest::keyClick(d.Button(kCheckId), Qt::Key_Space);
        QTest::keyClick(d.Button(kRadioId), Qt::Key_Space);
        QTest::mouseClick(d.Button(IDOK), Qt::LeftButton);
        return -99; // not used: the click ended the dialog
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dlg.m_nCount, 7);
    EXPECT_DOUBLE_EQ(dlg.m_dRate, 2.25);
    EXPECT_EQ(dlg.m_strName, "axon");
    EXPECT_EQ(dlg.m_bFlag, 0);
    EXPECT_EQ(dlg.m_nChoice, 0);
}

TEST_F(DataExchangeTest, CancelAndEscapeKeepMembers) {
    for (bool escape : {false, true}) {
        FormDialog dlg;
        const int r = Run(dlg, [escape](FormDialog& d) {
            // A valid entry, so an unchanged 5 can only mean that cancelling skipped the read.
            Type(d.Edit(kIntId), "3");
            if (escape)
                QTest::keyClick(d.Edit(kIntId), Qt::Key_Escape);
            else
                QTest::mouseClick(d.Button(IDCANCEL), Qt::LeftButton);
            return -99;
        });
        EXPECT_EQ(r, IDCANCEL) << escape;
        EXPECT_EQ(dlg.m_nCount, 5) << escape;
    }
}

// Each bad entry: its message, the dialog still open, the focus and the
// selection on that field, and the fields after it not read. (A number out
// of range has been read into its member, as the check follows the read;
// members count only when the dialog ends with IDOK.)
TEST_F(DataExchangeTest, BadEntryShowsMessageAndReturnsFocus) {
    struct Case {
        int id;
        QString text;
        QString message;
    };
    // Text that does not parse gets the plain message, and so do numbers too large for the type,
    // such as 99999999999 for a 32-bit int or 1e999 for a double. Values that parse but miss the
    // limits, such as 11 or 2.6, get the message naming the range.
    const Case cases[] = {
        {kIntId, "abc", "Please enter an integer."},
        {kIntId, "12x", "Please enter an integer."},
        {kIntId, "", "Please enter an integer."},
        {kIntId, "1.5", "Please enter an integer."},
        {kIntId, "99999999999", "Please enter an integer."},
        {kIntId, "+-3", "Please enter an integer."},
        {kIntId, "11", "Please enter an integer between 1 and 10."},
        {kIntId, "0", "Please enter an integer between 1 and 10."},
        {kDoubleId, "1,5", "Please enter a number."},
        {kDoubleId, "inf", "Please enter a number."},
        {kDoubleId, "nan", "Please enter a number."},
        {kDoubleId, "0x1", "Please enter a number."},
        {kDoubleId, "1e999", "Please enter a number."},
        {kDoubleId, "", "Please enter a number."},
        {kDoubleId, "2.6", "Please enter a number between 0.5 and 2.5."},
        {kDoubleId, "-1", "Please enter a number between 0.5 and 2.5."},
    };
    for (const Case& c : cases) {
        messages.clear();
        FormDialog dlg;
        Run(dlg, [&](FormDialog& d) {
            Type(d.Edit(c.id), c.text);
            // The name is exchanged after both number fields, so "cell" surviving this edit shows
            // that reading stopped at the bad entry.
            Type(d.Edit(kTextId), "changed");
            QTest::mouseClick(d.Button(IDOK), Qt::LeftButton);
            EXPECT_FALSE(d.IsEnded()) << c.text.toStdString();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), d.Edit(c.id)) << c.text.toStdString();
            EXPECT_EQ(d.Edit(c.id)->selectedText(), c.text);
            return IDCANCEL;
        });
        ASSERT_EQ(messages.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(messages[0], c.message) << c.text.toStdString();
        // Checked for the integer cases only: in the double cases an entry such as 2.6 has already
        // reached m_dRate.
        if (c.id == kIntId) {
            EXPECT_EQ(dlg.m_dRate, 1.5);
        }
        EXPECT_EQ(dlg.m_strName, "cell");
        EXPECT_EQ(dlg.m_bFlag, 1);
    }
}

TEST_F(DataExchangeTest, CorrectedEntryThenOkSucceeds) {
    FormDialog dlg;
    const int r = Run(dlg, [](FormDialog& d) {
        Type(d.Edit(kIntId), "42");
        QTest::mouseClick(d.Button(IDOK), Qt::LeftButton);
        // The field has the focus and its text selected: typing replaces it.
        QTest::keyClicks(QApplication::focusWidget(), "4");
        // Return in the field acts as OK. This time 4 is in range, so the message for 42 remains
        // the only one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return -99;
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(dlg.m_nCount, 4);
}

TEST_F(DataExchangeTest, RadioGroupWithNoneChosen) {
    FormDialog dlg;
    // An index of -1 stands for no button chosen, and reading an unchecked group gives -1 again.
    dlg.m_nChoice = -1;
    Run(dlg, [](FormDialog& d) {
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(d.Button(kRadioId + i)->isChecked());
        d.OnOK();
        return -99;
    });
    EXPECT_EQ(dlg.m_nChoice, -1);
}

TEST_F(DataExchangeTest, HookAnswerStandsWhenDialogNotEnded) {
    FormDialog dlg;
    // The callback returns without ending the dialog, so its answer is the modal result.
    EXPECT_EQ(Run(dlg, [](FormDialog&) { return IDCANCEL; }), IDCANCEL);
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace

namespace {
// Two radio groups with consecutive ids, each in its own group box, as the
// Print options dialog has them: each exchange sees only its own group.
TEST(DataExchangeRadio, GroupsEndAtTheirGroupBox) {
    QWidget form;
    auto* first = new QGroupBox(&form);
    auto* second = new QGroupBox(&form);
    for (int i = 0; i < 2; ++i)
        SetControlID(new QRadioButton(first), 1005 + i);
    for (int i = 0; i < 2; ++i)
        SetControlID(new QRadioButton(second), 1007 + i);
    int a = 1, b = 0;
    {
        CDataExchange out(&form, false);
        DDX_Radio(&out, 1005, a);
        DDX_Radio(&out, 1007, b);
    }
    EXPECT_TRUE(qobject_cast<QRadioButton*>(FindControl(&form, 1006))->isChecked());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(FindControl(&form, 1007))->isChecked());
    // Reset both so that the 1 and 0 expected below must come from the buttons: 1006 is index 1 of
    // the first group, 1007 index 0 of the second.
    a = b = -1;
    CDataExchange in(&form, true);
    DDX_Radio(&in, 1005, a);
    DDX_Radio(&in, 1007, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}
} // namespace
