// The configuration password: both dialogs answered through the modal hook
// by typing and clicking, the messages through the dialog seam, and what
// the profile keeps.

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "app/Password.h"
#include "app/VoltarisDoc.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString kIncorrect = "PASSWORD INCORRECT!";
const QString kNote =
    "NOTE: there is no password. You may want to set one to protect your selection.";
const QString kMismatch = "WARNING: you did not enter the same password in each box.  Try again.";

// What the user does with one dialog: the texts typed into its fields (one
// for "Password", two for "New Password"), then OK or Cancel.
struct Step {
    bool isNewPassword;
    QString first;
    QString second;
    bool ok;
};
Step Current(const QString& entry, bool ok = true) {
    return {false, entry, QString(), ok};
}
Step New(const QString& first, const QString& second, bool ok = true) {
    return {true, first, second, ok};
}

class PasswordTest : public ::testing::Test {
protected:
    void SetUp() override {
        PasswordStore::Store(QString());
        m_seam.messageBox = [this](const QString& text, const QString&, UINT) {
            messages.push_back(text);
            return IDOK;
        };
        m_previousSeam = Dialogs::SetSeam(&m_seam);
        m_previousHook = CDialog::SetModalHook([this](CDialog& d) { return Play(d); });
    }
    void TearDown() override {
        CDialog::SetModalHook(std::move(m_previousHook));
        Dialogs::SetSeam(m_previousSeam);
        PasswordStore::Store(QString());
        EXPECT_TRUE(script.empty()) << script.size() << " dialogs expected but not shown";
    }

    int Play(CDialog& d) {
        shown.push_back(d.windowTitle());
        if (script.empty()) {
            ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
            return IDCANCEL;
        }
        const Step a = script.front();
        script.pop_front();
        const bool isNew = dynamic_cast<CNewPasswordDlg*>(&d) != nullptr;
        EXPECT_EQ(isNew, a.isNewPassword) << d.windowTitle().toStdString();
        const int firstId = isNew ? IDC_NEW_PASSWORD1 : IDC_PASSWORD;
        auto* first = d.GetControlAs<QLineEdit>(firstId);
        auto* second = d.GetControlAs<QLineEdit>(IDC_NEW_PASSWORD2);
        EXPECT_NE(first, nullptr);
        if (!first) return IDCANCEL;
        EXPECT_EQ(first->echoMode(), QLineEdit::Password);
        fieldsOnShow.push_back(first->text() + "|" + (second ? second->text() : QString()));
        Type(first, a.first);
        if (second) Type(second, a.second);
        typed.push_back(first->text());
        QTest::mouseClick(qobject_cast<QWidget*>(d.GetControl(a.ok ? IDOK : IDCANCEL)),
                          Qt::LeftButton);
        return -99; // the click ends the dialog
    }

    // Key by key, characters outside ASCII too (as a keyboard layout gives them).
    static void Type(QLineEdit* edit, const QString& text) {
        edit->clear();
        for (QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(edit, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }

    void SetPassword(const QString& pw) {
        script.push_back(New(pw, pw));
        SetOrChangePassword(doc);
        ASSERT_FALSE(PasswordStore::Stored().isEmpty());
        messages.clear();
        shown.clear();
        typed.clear();
        fieldsOnShow.clear();
    }

    int Verify(const QString& entry, bool ok = true) {
        script.push_back(Current(entry, ok));
        return doc.VerifyPassword();
    }

    CVoltarisDoc doc;
    std::deque<Step> script;
    std::vector<QString> messages, shown, typed, fieldsOnShow;

private:
    DialogSeam m_seam;
    DialogSeam* m_previousSeam = nullptr;
    CDialog::ModalHook m_previousHook;
};

TEST_F(PasswordTest, NoneStoredAsksNothingAndCallersGoOnAfterTheNote) {
    EXPECT_EQ(doc.VerifyPassword(), 2);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(messages.empty());

    EXPECT_TRUE(CheckConfigurationPassword(doc));
    EXPECT_EQ(messages, std::vector<QString>{kNote});
}

TEST_F(PasswordTest, SetWithNoneStoredGoesStraightToNewPasswordThenVerifies) {
    script.push_back(New("Secret12", "Secret12"));
    SetOrChangePassword(doc);
    EXPECT_EQ(shown, std::vector<QString>{"New Password"});
    EXPECT_TRUE(messages.empty()) << "no note on the way to setting one";

    EXPECT_EQ(Verify("Secret12"), 1);
    EXPECT_EQ(shown.back(), "Password");
    EXPECT_TRUE(messages.empty());
    script.push_back(Current("Secret12"));
    EXPECT_TRUE(CheckConfigurationPassword(doc));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PasswordTest, WrongEntryOrCancelRefuses) {
    SetPassword("Secret12");
    struct Case {
        QString entry;
        bool ok;
        int result;
        std::vector<QString> messages;
    } cases[] = {
        {"secret12", true, 0, {kIncorrect}}, // letter case counts
        {"Secret1", true, 0, {kIncorrect}},
        {"", true, 0, {kIncorrect}},
        {"Secret12", false, -1, {}}, // cancelled: silently
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_EQ(Verify(c.entry, c.ok), c.result) << c.entry.toStdString();
        EXPECT_EQ(messages, c.messages) << c.entry.toStdString();
        // The callers' rule stops without a further message.
        messages.clear();
        script.push_back(Current(c.entry, c.ok));
        EXPECT_FALSE(CheckConfigurationPassword(doc));
        EXPECT_EQ(messages, c.messages);
    }
}

TEST_F(PasswordTest, MismatchWarnsAndAsksAgainWithEmptyFields) {
    script.push_back(New("abc", "abd"));
    script.push_back(New("xyz", "xyz"));
    SetOrChangePassword(doc);
    EXPECT_EQ(messages, std::vector<QString>{kMismatch});
    EXPECT_EQ(shown, (std::vector<QString>{"New Password", "New Password"}));
    EXPECT_EQ(fieldsOnShow, (std::vector<QString>{"|", "|"}));
    EXPECT_EQ(Verify("xyz"), 1);
    EXPECT_EQ(Verify("abc"), 0);
}

TEST_F(PasswordTest, ChangeNeedsTheCurrentPassword) {
    SetPassword("old");

    // Wrong current password: no new-password dialog, nothing changed.
    script.push_back(Current("OLD"));
    SetOrChangePassword(doc);
    EXPECT_EQ(shown, std::vector<QString>{"Password"});
    EXPECT_EQ(messages, std::vector<QString>{kIncorrect});

    // Right one, then Cancel at the new password: nothing changed.
    script.push_back(Current("old"));
    script.push_back(New("new", "new", false));
    SetOrChangePassword(doc);
    EXPECT_EQ(Verify("old"), 1);

    script.push_back(Current("old"));
    script.push_back(New("new", "new"));
    SetOrChangePassword(doc);
    EXPECT_EQ(Verify("new"), 1);
    EXPECT_EQ(Verify("old"), 0);
}

TEST_F(PasswordTest, TwoEmptyEntriesRemoveThePassword) {
    SetPassword("guard");
    script.push_back(Current("guard"));
    script.push_back(New("", ""));
    SetOrChangePassword(doc);
    EXPECT_TRUE(PasswordStore::Stored().isEmpty());
    EXPECT_EQ(doc.VerifyPassword(), 2);
}

TEST_F(PasswordTest, FieldsTakeEightPrintableCharactersAtMost) {
    // The ninth character and the ones outside printable ASCII are not taken.
    script.push_back(New("123456789", QString::fromUtf8("1234\u00e95678")));
    SetOrChangePassword(doc);
    EXPECT_EQ(typed, std::vector<QString>{"12345678"});
    EXPECT_TRUE(messages.empty()) << "both fields hold the same eight characters";
    EXPECT_EQ(Verify("12345678"), 1);
}

TEST_F(PasswordTest, ProfileKeepsASaltedHashNeverTheText) {
    SetPassword("Secret12");
    const QString first = PasswordStore::Stored();
    EXPECT_EQ(first.size(), 100);
    EXPECT_TRUE(first.startsWith("h1$"));
    EXPECT_FALSE(first.contains("Secret12"));
    EXPECT_FALSE(first.contains("Secret12", Qt::CaseInsensitive));

    // A fresh salt each time: the same password never stores the same text.
    const QString again = PasswordStore::MakeRecord("Secret12");
    EXPECT_NE(again, first);
    EXPECT_TRUE(PasswordStore::Matches("Secret12", again));
    EXPECT_TRUE(PasswordStore::Matches("Secret12", first));
}

TEST_F(PasswordTest, MalformedStoredValueMatchesNothing) {
    const QString good = PasswordStore::MakeRecord("pw");
    const QString malformed[] = {
        "pw",                                                      // the clear text itself
        "pw\x7f\x50",                                              // an old scrambled value
        good.left(99),                                             // cut short
        good + "0",                                                // over-long
        QString(good).replace(0, 2, "h2"),                         // another scheme
        QString(good).replace(35, 1, "#"),                         // separator
        QString(good).replace(10, 1, "g"),                         // not hex
        QString(good).replace(99, 1, good[99] == '0' ? "1" : "0"), // another hash
        QString(10000, 'a'),
    };
    for (const QString& record : malformed)
        EXPECT_FALSE(PasswordStore::Matches("pw", record)) << record.toStdString();

    PasswordStore::Store(QString(good).replace(99, 1, good[99] == '0' ? "1" : "0"));
    EXPECT_EQ(Verify("pw"), 0);
    EXPECT_EQ(messages, std::vector<QString>{kIncorrect});
}

} // namespace
