#include "app/Password.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/VoltarisDoc.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Profile.h"
#include "platform/ui/FormTemplates.h"

namespace {
const QString kSection = QStringLiteral("Options");
const QString kEntry = QStringLiteral("Password");

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kRounds = 10000;
const QString kRecordTag = QStringLiteral("h1$");
// "h1$", the salt in hex, "$", the hash in hex.
constexpr int kRecordLength = 3 + 2 * kSaltBytes + 1 + 2 * kHashBytes;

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

QByteArray Digest(const QByteArray& salt, const QByteArray& clear) {
    QByteArray h = QCryptographicHash::hash(salt + clear, QCryptographicHash::Sha256);
    for (int i = 1; i < kRounds; ++i) {
        QCryptographicHash round(QCryptographicHash::Sha256);
        round.addData(h);
        round.addData(salt);
        round.addData(clear);
        h = round.result();
    }
    return h;
}

bool IsHex(QStringView s) {
    for (QChar c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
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
bool IsAcceptable(const QString& clear) {
    if (clear.size() > kMaxPasswordLength) return false;
    for (QChar c : clear)
        if (c.unicode() < 32 || c.unicode() > 126) return false;
    return true;
}

QString MakeRecord(const QString& clear) {
    if (clear.isEmpty() || !IsAcceptable(clear)) return QString();
    quint32 words[kSaltBytes / 4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray salt(reinterpret_cast<const char*>(words), kSaltBytes);
    const QByteArray hash = Digest(salt, clear.toLatin1());
    return kRecordTag + QString::fromLatin1(salt.toHex()) + '$' + QString::fromLatin1(hash.toHex());
}

bool Matches(const QString& clear, const QString& record) {
    if (!IsAcceptable(clear) || record.size() != kRecordLength || !record.startsWith(kRecordTag))
        return false;
    const QStringView saltHex = QStringView(record).mid(3, 2 * kSaltBytes);
    const QStringView hashHex = QStringView(record).mid(4 + 2 * kSaltBytes);
    if (record[3 + 2 * kSaltBytes] != '$' || !IsHex(saltHex) || !IsHex(hashHex)) return false;
    const QByteArray salt = QByteArray::fromHex(saltHex.toLatin1());
    const QByteArray expected = QByteArray::fromHex(hashHex.toLatin1());
    return SameBytes(Digest(salt, clear.toLatin1()), expected);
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
    CPasswordDlg dlg(QApplication::activeWindow());
    if (dlg.DoModal() != IDOK) return -1;
    if (PasswordStore::Matches(dlg.m_strPassword, record)) return 1;
    Dialogs::MessageBox(QStringLiteral("PASSWORD INCORRECT!"));
    return 0;
}

bool CheckConfigurationPassword(CVoltarisDoc& doc) {
    switch (doc.VerifyPassword()) {
    case 1:
        return true;
    case 2:
        Dialogs::MessageBox(kNoPasswordNote);
        return true;
    default:
        return false;
    }
}

void SetOrChangePassword(CVoltarisDoc& doc) {
    const int check = doc.VerifyPassword();
    if (check == 0 || check == -1) return;
    CNewPasswordDlg dlg(QApplication::activeWindow());
    while (dlg.DoModal() == IDOK) {
        if (dlg.m_strPassword1 == dlg.m_strPassword2) {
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

VOLTARIS_FORM_TEMPLATE(CPasswordDlg, [] { return FormInstance::Of(std::make_unique<CPasswordDlg>()); })
VOLTARIS_FORM_TEMPLATE(CNewPasswordDlg, [] { return FormInstance::Of(std::make_unique<CNewPasswordDlg>()); })
