/*
 * Keeps one password as a salted, iterated hash in the settings and runs the dialogs that check,
 * set, change or remove it. A record is a line of text with fields separated by "$"; two forms can
 * be checked, but new records are written in the PBKDF2 form alone. VerifyPassword reads the
 * stored record, asks for the password and reduces the outcome to a number, which decides whether
 * CheckConfigurationPassword lets the user through and whether SetOrChangePassword goes on. An
 * empty record means that no password is set, so a failed MakeRecord, which also gives an empty
 * string, must not be stored.
 */
#include "app/Password.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "app/VoltarisDoc.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"
#include "platform/ui/Profile.h"

namespace {
const QString kSection = QStringLiteral("Options");
const QString kEntry = QStringLiteral("Password");

constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");
// A record that asks for more than this is not one of ours: checking it
// would hold the interface for many seconds, so it is refused unchecked.
constexpr int kMostIterations = PasswordStore::kMostIterations;
// A variable only so that SetIterationsForTest can replace it. MakeRecord and IsOutdated both read
// it, so a record just made does not count as outdated.
int g_iterations = PasswordStore::kIterations;

// The earlier form: "h1$", the salt in hex, "$", an iterated SHA-256 in hex.
constexpr int kOldRounds = 10000;
const QString kOldTag = QStringLiteral("h1$");
// 3 + 32 + 1 + 64 = 100 characters.
constexpr int kOldRecordLength = 3 + 2 * kSaltBytes + 1 + 2 * kKeyBytes;

// The id must be the one the dialog's DoDataExchange names, since DDX_Text finds the field by it.
// The dialog owns the field as its Qt parent.
QLineEdit* AddMaskedField(QWidget* dialog, QLayout* layout, int id) {
    auto* edit = SetControlID(new QLineEdit(dialog), id);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(kMaxPasswordLength);
    // Typing and pasting let through only what the password may contain.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ -~]*")), edit));
    layout->addWidget(edit);
    return edit;
}

// The first round hashes salt and password, and each of the 9,999 others hashes the previous
// digest, the salt and the password. Changing the order or the count would stop existing records
// of this form from matching.
QByteArray OldDigest(const QByteArray& salt, const QByteArray& clear) {
    QByteArray h = QCryptographicHash::hash(salt + clear, QCryptographicHash::Sha256);
    for (int i = 1; i < kOldRounds; ++i) {
        QCryptographicHash round(QCryptographicHash::Sha256);
        round.addData(h);
        round.addData(salt);
        round.addData(clear);
        h = round.result();
    }
    return h;
}

QByteArray Derive(const QByteArray& clear, const QByteArray& salt, int iterations) {
    // Deriving takes a noticeable moment at the count records are made with.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    // The cursor needs a QGuiApplication, which a console program or a test may not have. Qt
    // stacks override cursors, so each one set must be restored once.
    if (gui) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, clear,
                                                              salt, iterations, kKeyBytes);
    if (gui) QGuiApplication::restoreOverrideCursor();
    return key;
}

// Checked before decoding because QByteArray::fromHex skips invalid characters instead of failing.
// The even length ensures whole bytes.
bool IsHex(QStringView s) {
    if (s.isEmpty() || s.size() % 2 != 0) return false;
    for (QChar c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// The parts of a record of the present form; false when it is not one.
struct Parts {
    int iterations = 0;
    QByteArray salt, key;
};
// Writes to *out only once every field has passed, so a refused record leaves it untouched.
bool Parse(const QString& record, Parts* out) {
    if (record.size() > 512) return false;
    const QStringList f = record.split('$');
    if (f.size() != 4 || f[0] != kScheme) return false;
    bool ok = false;
    const int n = f[1].toInt(&ok);
    // Digits only: no sign, blank or leading zero lets two texts name one count.
    if (!ok || n < 1 || n > kMostIterations || QString::number(n) != f[1]) return false;
    // The salt may be up to 64 bytes, although MakeRecord writes 16. The key must be exactly 64
    // hex digits, the 32 bytes that Derive produces.
    if (!IsHex(f[2]) || f[2].size() > 128 || !IsHex(f[3]) || f[3].size() != 2 * kKeyBytes)
        return false;
    out->iterations = n;
    out->salt = QByteArray::fromHex(f[2].toLatin1());
    out->key = QByteArray::fromHex(f[3].toLatin1());
    return true;
}

bool IsOldRecord(const QString& record) {
    // The length is tested first so that the index below exists: tag at 0 to 2, salt at 3 to 34,
    // "$" at 35, hash at 36 to 99.
    return record.size() == kOldRecordLength && record.startsWith(kOldTag) &&
           record[3 + 2 * kSaltBytes] == '$' && IsHex(QStringView(record).mid(3, 2 * kSaltBytes)) &&
           IsHex(QStringView(record).mid(4 + 2 * kSaltBytes));
}

// Takes as long for every mismatch, so timing tells nothing about the hash.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

const QString kNoPasswordNote = QStringLiteral(
    "NOTE: there is no password. You may want to set one to protect your selection.");
const QString kMismatchWarning =
    QStringLiteral("WARNING: you did not enter the same password in each box.  Try again.");
} // namespace

namespace PasswordStore {
// An empty string passes here; MakeRecord refuses it separately. The range is printable ASCII, so
// toLatin1 loses nothing.
bool IsAcceptable(const QString& clear) {
    if (clear.size() > kMaxPasswordLength) return false;
    for (QChar c : clear)
        if (c.unicode() < 32 || c.unicode() > 126) return false;
    return true;
}

QString MakeRecord(const QString& clear) {
    if (clear.isEmpty() || !IsAcceptable(clear)) return QString();
    quint32 words[kSaltBytes / 4];
    // Four 32-bit words fill the 16 salt bytes. A fresh salt for each call makes two records of
    // the same password differ.
    QRandomGenerator::system()->fillRange(words);
    const QByteArray salt(reinterpret_cast<const char*>(words), kSaltBytes);
    const QByteArray key = Derive(clear.toLatin1(), salt, g_iterations);
    return kScheme + '$' + QString::number(g_iterations) + '$' + QString::fromLatin1(salt.toHex()) +
           '$' + QString::fromLatin1(key.toHex());
}

bool Matches(const QString& clear, const QString& record) {
    if (!IsAcceptable(clear)) return false;
    Parts p;
    // Derives with the record's own salt and count, not g_iterations, so records made at another
    // count still match.
    if (Parse(record, &p)) return SameBytes(Derive(clear.toLatin1(), p.salt, p.iterations), p.key);
    if (!IsOldRecord(record)) return false;
    const QByteArray salt =
        QByteArray::fromHex(QStringView(record).mid(3, 2 * kSaltBytes).toLatin1());
    const QByteArray hash =
        QByteArray::fromHex(QStringView(record).mid(4 + 2 * kSaltBytes).toLatin1());
    return SameBytes(OldDigest(salt, clear.toLatin1()), hash);
}

// Tells an excessive count apart from other malformed records, all of which Parse refuses alike,
// so that VerifyPassword can explain it. The salt and key are not looked at.
bool AsksTooMuchWork(const QString& record, QString* pCount) {
    if (record.size() > 512) return false;
    const QStringList f = record.split('$');
    if (f.size() != 4 || f[0] != kScheme || f[1].isEmpty()) return false;
    for (QChar c : f[1])
        if (c < '0' || c > '9') return false;
    // Digits only, so a count longer than the limit's is above it.
    bool ok = false;
    // Twenty nines overflow qlonglong and leave ok false, which then counts as above the limit.
    const qlonglong n = f[1].toLongLong(&ok);
    if (ok && n <= kMostIterations) return false;
    if (pCount) *pCount = f[1];
    return true;
}

// True for whatever Parse refuses, the earlier form included, so it is meaningful only after
// Matches has accepted the record. A higher count than the present one is left alone.
bool IsOutdated(const QString& record) {
    Parts p;
    return !Parse(record, &p) || p.iterations < g_iterations;
}

int SetIterationsForTest(int iterations) {
    const int previous = g_iterations;
    // The clamp keeps the count within what Parse accepts, so records made under test can be read
    // back.
    g_iterations = std::clamp(iterations, 1, kMostIterations);
    return previous;
}

QString Stored() {
    return Profile::GetString(kSection, kEntry);
}
void Store(const QString& record) {
    Profile::WriteString(kSection, kEntry, record);
}
} // namespace PasswordStore

CPasswordDlg::CPasswordDlg(QWidget* pParent) : CDialog(IDD_PASSWORD, pParent) {
    setWindowTitle(QStringLiteral("Password"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter the current password"), this));
    AddMaskedField(this, layout, IDC_PASSWORD)->setFocus();
    layout->addWidget(CreateOkCancel());
}

void CPasswordDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
}

CNewPasswordDlg::CNewPasswordDlg(QWidget* pParent) : CToolTipDialog(IDD_NEW_PASSWORD, pParent) {
    setWindowTitle(QStringLiteral("New Password"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Enter the new password in each box (8 characters max)"), this));
    AddMaskedField(this, layout, IDC_NEW_PASSWORD1)->setFocus();
    AddMaskedField(this, layout, IDC_NEW_PASSWORD2);
    layout->addWidget(CreateOkCancel());
}

void CNewPasswordDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_NEW_PASSWORD1, m_strPassword1);
    DDX_Text(pDX, IDC_NEW_PASSWORD2, m_strPassword2);
}

// 2: none stored; -1: cancelled; 1: the entry matches; 0: it does not,
// after "PASSWORD INCORRECT!".
int CVoltarisDoc::VerifyPassword() {
    const QString record = PasswordStore::Stored();
    if (record.isEmpty()) return 2;
    // Comes before the dialog, so nobody is asked for a password that could not match.
    if (QString asked; PasswordStore::AsksTooMuchWork(record, &asked)) {
        Dialogs::MessageBox(
            QStringLiteral("The stored password is damaged: it asks for %1 iterations of the key "
                           "derivation, more than %2, and was refused without being checked. "
                           "Remove the entry \"Password\" of "
                           "section \"Options\" in the settings to set a new one.")
                .arg(asked)
                .arg(kMostIterations),
            MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    CPasswordDlg dlg(QApplication::activeWindow());
    if (dlg.DoModal() != DialogResult::OK) return -1;
    if (PasswordStore::Matches(dlg.m_strPassword, record)) {
        // A record of an earlier form is made again now that the password is known.
        if (PasswordStore::IsOutdated(record)) {
            const QString renewed = PasswordStore::MakeRecord(dlg.m_strPassword);
            // An empty entry gives an empty record, and storing that would remove the password.
            if (!renewed.isEmpty()) PasswordStore::Store(renewed);
        }
        return 1;
    }
    Dialogs::MessageBox(QStringLiteral("PASSWORD INCORRECT!"));
    return 0;
}

bool CheckConfigurationPassword(CVoltarisDoc& doc) {
    switch (doc.VerifyPassword()) {
    case 1:
        return true;
    // With no password set, access is granted after a reminder; a wrong entry and a cancelled
    // dialog both refuse it.
    case 2:
        Dialogs::MessageBox(kNoPasswordNote);
        return true;
    default:
        return false;
    }
}

void SetOrChangePassword(CVoltarisDoc& doc) {
    const int check = doc.VerifyPassword();
    // Result 2 goes on, so a first password can be set without entering an old one.
    if (check == 0 || check == -1) return;
    CNewPasswordDlg dlg(QApplication::activeWindow());
    // Repeats until a record is stored, the password is removed or the user cancels; cancelling
    // leaves the stored record as it was.
    while (dlg.DoModal() == DialogResult::OK) {
        if (dlg.m_strPassword1 == dlg.m_strPassword2) {
            // Two empty boxes agree, and this is how the password is removed.
            if (dlg.m_strPassword1.isEmpty()) {
                PasswordStore::Store(QString());
                return;
            }
            // Empty only for characters the fields do not let anyone type.
            const QString record = PasswordStore::MakeRecord(dlg.m_strPassword1);
            if (!record.isEmpty()) {
                PasswordStore::Store(record);
                return;
            }
        }
        Dialogs::MessageBox(kMismatchWarning);
        dlg.m_strPassword1.clear();
        dlg.m_strPassword2.clear();
    }
}

void RegisterPasswordForms() {
    FormTemplates::Register("CPasswordDlg",
                            [] { return FormInstance::Of(std::make_unique<CPasswordDlg>()); });
    FormTemplates::Register("CNewPasswordDlg",
                            [] { return FormInstance::Of(std::make_unique<CNewPasswordDlg>()); });
}
