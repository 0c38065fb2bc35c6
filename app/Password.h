#pragma once
// The configuration password that guards the hide-or-show parameters
// dialogs and the notes' read-only switch. The profile keeps a key derived
// from it with PBKDF2-HMAC-SHA256 and a random salt (section "Options",
// entry "Password"), never the password or anything it can be read back
// from; checking derives again and compares.

#include <QString>

#include "app/ToolTipDialog.h"
#include "platform/ui/Dialog.h"

class CVoltarisDoc;

constexpr UINT IDD_PASSWORD = 160;
constexpr UINT IDD_NEW_PASSWORD = 161;
constexpr int IDC_PASSWORD = 1002;
constexpr int IDC_NEW_PASSWORD1 = 1481;
constexpr int IDC_NEW_PASSWORD2 = 1482;
// At most this many printable ASCII characters (codes 32 to 126).
constexpr int kMaxPasswordLength = 8;

// "Password": the current password, masked.
class CPasswordDlg : public CDialog {
    Q_OBJECT
public:
    explicit CPasswordDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    QString m_strPassword;
};

// "New Password": the new password twice, masked.
class CNewPasswordDlg : public CToolTipDialog {
    Q_OBJECT
public:
    explicit CNewPasswordDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    QString m_strPassword1;
    QString m_strPassword2;
};

// The callers' rule around CVoltarisDoc::VerifyPassword: true to go on (a
// match, or no password after the note that suggests one), false to stop.
bool CheckConfigurationPassword(CVoltarisDoc& doc);

// View > Set/change password: the current password first, then the new one
// twice until both entries agree or the user cancels. Two empty entries
// remove the password.
void SetOrChangePassword(CVoltarisDoc& doc);

// The stored form of the password.
namespace PasswordStore {
// What the program derives its records with: never fewer.
constexpr int kIterations = 600000;
// A record asking for more is damaged: never derived from.
constexpr int kMostIterations = 2000000;
// At most kMaxPasswordLength characters, each 32 to 126.
bool IsAcceptable(const QString& clear);
// "pbkdf2-sha256$<iterations>$<salt hex>$<key hex>": PBKDF2-HMAC-SHA256
// with a fresh random salt; empty when the text is empty or not acceptable.
QString MakeRecord(const QString& clear);
// Whether `clear` is the password `record` was made from: a record of the
// form above, or one of the earlier "h1$<salt hex>$<hash hex>" form. A
// malformed record, or one that asks for an absurd amount of work, matches
// nothing.
bool Matches(const QString& clear, const QString& record);
// Whether a record should be made again once its password is known: the
// earlier form, or fewer iterations than records are made with now.
bool IsOutdated(const QString& record);
// Whether `record`, of the present form, names more iterations than
// kMostIterations (the count as it stands in *pCount).
bool AsksTooMuchWork(const QString& record, QString* pCount = nullptr);
QString Stored();
void Store(const QString& record);
// The iterations MakeRecord uses: kIterations, unless a test lowered it to
// keep the sanitizer build quick. Returns the previous count.
int SetIterationsForTest(int iterations);
} // namespace PasswordStore

// Registers the dialog templates of Password.cpp (FormTemplates.h).
void RegisterPasswordForms();
