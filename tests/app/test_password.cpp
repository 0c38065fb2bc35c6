// The configuration password: both dialogs answered through the modal hook
// by typing and clicking, the messages through the dialog seam, and what
// the profile keeps.

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <vector>

#include "app/Password.h"
#include "app/VoltarisDoc.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Profile.h"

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
        // Records are made quickly here; one test checks the program's own count.
        m_iterations = PasswordStore::SetIterationsForTest(1000);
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
        PasswordStore::SetIterationsForTest(m_iterations);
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
    int m_iterations = 0;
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

// The record's fields: scheme, iterations, salt, key.
QStringList Fields(const QString& record) {
    return record.split('$');
}

TEST_F(PasswordTest, ProfileKeepsADerivedKeyNamingItsSchemeAndCount) {
    // The program's own count, not the tests' lower one.
    const int lowered = PasswordStore::SetIterationsForTest(PasswordStore::kIterations);
    SetPassword("Secret12");
    PasswordStore::SetIterationsForTest(lowered);
    const QString first = PasswordStore::Stored();
    const QStringList f = Fields(first);
    ASSERT_EQ(f.size(), 4) << first.toStdString();
    EXPECT_EQ(f[0], "pbkdf2-sha256");
    EXPECT_GE(f[1].toInt(), 600000);
    EXPECT_EQ(f[2].size(), 32) << "a 16-byte salt";
    EXPECT_EQ(f[3].size(), 64) << "a 32-byte key";
    EXPECT_FALSE(first.contains("Secret12", Qt::CaseInsensitive));

    // A fresh salt each time: the same password never stores the same text.
    const QString again = PasswordStore::MakeRecord("Secret12");
    EXPECT_NE(Fields(again)[2], f[2]);
    EXPECT_TRUE(PasswordStore::Matches("Secret12", again));
    EXPECT_FALSE(PasswordStore::Matches("Secret13", again));
}

TEST_F(PasswordTest, KeysAreThoseOfTheStandardDerivation) {
    // PBKDF2-HMAC-SHA256 test vectors (RFC 7914, section 11), first 32 bytes.
    EXPECT_TRUE(PasswordStore::Matches(
        "passwd", "pbkdf2-sha256$1$73616c74$"
                  "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
    EXPECT_TRUE(PasswordStore::Matches(
        "Password", "pbkdf2-sha256$80000$4e61436c$"
                    "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"));
    EXPECT_FALSE(PasswordStore::Matches(
        "Password", "pbkdf2-sha256$79999$4e61436c$"
                    "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"));
}

// A record of the earlier form, made here as that form was: SHA-256 of salt
// and password, then 9999 rounds of SHA-256 over the hash, salt and password.
QString OldRecord(const QByteArray& salt, const QByteArray& clear) {
    QByteArray h = QCryptographicHash::hash(salt + clear, QCryptographicHash::Sha256);
    for (int i = 1; i < 10000; ++i)
        h = QCryptographicHash::hash(h + salt + clear, QCryptographicHash::Sha256);
    return "h1$" + QString::fromLatin1(salt.toHex()) + "$" + QString::fromLatin1(h.toHex());
}

TEST_F(PasswordTest, AnEarlierRecordVerifiesAndIsMadeAgainAfterTheNextCorrectEntry) {
    const QString old = OldRecord("0123456789abcdef", "guard");
    PasswordStore::Store(old);
    EXPECT_EQ(Verify("Guard"), 0);
    EXPECT_EQ(PasswordStore::Stored(), old) << "a wrong entry changes nothing";
    EXPECT_EQ(Verify("guard", false), -1);
    EXPECT_EQ(PasswordStore::Stored(), old);

    EXPECT_EQ(Verify("guard"), 1);
    const QString renewed = PasswordStore::Stored();
    EXPECT_EQ(Fields(renewed)[0], "pbkdf2-sha256");
    EXPECT_EQ(Verify("guard"), 1);
    EXPECT_EQ(PasswordStore::Stored(), renewed) << "a record of the present form stays";
    EXPECT_EQ(Verify("Guard"), 0);

    // One made with fewer iterations than records are made with now is made again too.
    const int count = PasswordStore::SetIterationsForTest(10);
    PasswordStore::Store(PasswordStore::MakeRecord("guard"));
    PasswordStore::SetIterationsForTest(count);
    EXPECT_EQ(Verify("guard"), 1);
    EXPECT_EQ(Fields(PasswordStore::Stored())[1], QString::number(count));
}

// The file's permission bits as the system keeps them.
unsigned Mode(const QString& name) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
    return unsigned(st.st_mode & 0777);
}

TEST_F(PasswordTest, TheSettingsFileIsReadableByItsOwnerOnly) {
    const QString name = Profile::FileName();
    QFile::remove(name);
    SetPassword("Secret12");
    EXPECT_EQ(Mode(name), 0600u);
    // A file an earlier version left readable by all is narrowed at the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0644), 0);
    Profile::WriteInt("Options", "Unrelated", 1);
    EXPECT_EQ(Mode(name), 0600u);
    EXPECT_EQ(Verify("Secret12"), 1);
}

TEST_F(PasswordTest, MalformedStoredValueMatchesNothing) {
    const QString good = PasswordStore::MakeRecord("pw");
    const QStringList f = Fields(good);
    const QString key = f[3], other = QString(key).replace(0, 1, key[0] == '0' ? "1" : "0");
    const QString old = OldRecord("0123456789abcdef", "pw");
    ASSERT_TRUE(PasswordStore::Matches("pw", good));
    ASSERT_TRUE(PasswordStore::Matches("pw", old));
    auto make = [&](const QString& scheme, const QString& count, const QString& salt,
                    const QString& k) { return scheme + "$" + count + "$" + salt + "$" + k; };
    const QString malformed[] = {
        "pw",                                 // the clear text itself
        "pw\x7f\x50",                         // an old scrambled value
        good.left(good.size() - 1),           // cut short
        good + "0",                           // over-long
        make("pbkdf2-sha1", f[1], f[2], key), // another scheme
        make(f[0], f[1], f[2], other),        // another key
        make(f[0], "0", f[2], key),           // no iterations
        make(f[0], "+" + f[1], f[2], key),    // a count not in plain digits
        make(f[0], "0" + f[1], f[2], key),
        make(f[0], "99999999", f[2], key),    // more work than any record of ours
        make(f[0], f[1], f[2].left(31), key), // an odd number of hex digits
        make(f[0], f[1], "", key),            // no salt
        make(f[0], f[1], QString(f[2]).replace(3, 1, "g"), key), // not hex
        make(f[0], f[1], f[2], key + "00"),                      // a key of another length
        good + "$00",                                            // a field too many
        QString(old).replace(0, 2, "h2"),                        // the earlier form, another tag
        QString(old).replace(35, 1, "#"),                        // its separator
        QString(old).replace(10, 1, "g"),                        // not hex
        QString(old).replace(99, 1, old[99] == '0' ? "1" : "0"), // another hash
        old.left(99),
        QString(10000, 'a'),
    };
    for (const QString& record : malformed)
        EXPECT_FALSE(PasswordStore::Matches("pw", record)) << record.toStdString();

    PasswordStore::Store(make(f[0], f[1], f[2], other));
    EXPECT_EQ(Verify("pw"), 0);
    EXPECT_EQ(messages, std::vector<QString>{kIncorrect});
}

TEST_F(PasswordTest, ARecordAskingAbsurdWorkIsRefusedAsDamagedWithoutAsking) {
    const QStringList f = Fields(PasswordStore::MakeRecord("pw"));
    for (const QString& count : {QString("2000001"), QString("10000000"), QString("99999999999")}) {
        SCOPED_TRACE(count.toStdString());
        const QString record = f[0] + "$" + count + "$" + f[2] + "$" + f[3];
        EXPECT_FALSE(PasswordStore::Matches("pw", record));
        PasswordStore::Store(record);
        messages.clear();
        // No password dialog (none is scripted): nothing is derived.
        EXPECT_EQ(doc.VerifyPassword(), 0);
        EXPECT_TRUE(shown.empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].startsWith("The stored password is damaged"))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(count));
        EXPECT_TRUE(messages[0].contains("2000000"));
        // The protected commands stop there too.
        messages.clear();
        EXPECT_FALSE(CheckConfigurationPassword(doc));
        EXPECT_EQ(messages.size(), 1u);
    }
    // The largest count allowed is still a record of ours.
    EXPECT_FALSE(PasswordStore::AsksTooMuchWork(f[0] + "$2000000$" + f[2] + "$" + f[3]));
}

} // namespace
