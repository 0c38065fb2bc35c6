/*
 * Moves values between a dialog's variables and its controls, in the direction m_bSaveAndValidate
 * gives, and checks them on the way back. Each DDX function finds its control by id, which also
 * makes it the last control; a DDV check for that value has to follow before the next control is
 * prepared, since range reports and failures refer to the last control. The first failure shows a
 * message, focuses that control and turns the remaining calls of the pass into no-ops. An optional
 * observer hears which edits show numbers and which ranges apply to them.
 */
#include "platform/ui/DataExchange.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <cassert>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DocView.h"

namespace {
// The text without the blanks and tabs around it, as bytes; characters
// outside ASCII stay as UTF-8 bytes, which no parser below accepts.
std::string Trimmed(const QString& text) {
    const std::string s = text.toStdString();
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// Returns a reference to the one pointer, so that SetExchangeObserver can assign through it.
ExchangeObserver*& Observer() {
    static ExchangeObserver* observer = nullptr;
    return observer;
}

void ReportRange(CDataExchange* pDX, double minVal, double maxVal) {
    if (Observer() && pDX->LastControl() && !pDX->Failed())
        Observer()->RangeChecked(pDX->LastControl(), minVal, maxVal);
}

void ShowAndFail(CDataExchange* pDX, const QString& message) {
    Dialogs::MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Null after an earlier failure, so one pass shows one message at most. A missing control or one
// of another kind stops at the assert, and in builds without asserts the caller gets null and
// skips the exchange.
template <class T> T* Prepare(CDataExchange* pDX, int nID) {
    if (pDX->Failed()) return nullptr;
    auto* ctrl = qobject_cast<T*>(pDX->PrepareCtrl(nID));
    assert(ctrl && "the control with this id is missing or of another kind");
    return ctrl;
}
} // namespace

// The observer is not owned. The previous one is returned so that a caller can put it back; null
// turns reporting off.
ExchangeObserver* SetExchangeObserver(ExchangeObserver* observer) {
    ExchangeObserver* previous = Observer();
    Observer() = observer;
    return previous;
}

ExchangeObserver* CurrentExchangeObserver() {
    return Observer();
}

void SetEditText(QLineEdit* edit, const QString& text) {
    if (!edit) return;
    edit->setText(text);
    // setText leaves the cursor at the end, and the edit scrolls to it.
    edit->setCursorPosition(0);
}

QString InvalidNumberMessage() {
    return QStringLiteral("Please enter a number.");
}
QString InvalidIntegerMessage() {
    return QStringLiteral("Please enter an integer.");
}

bool ParseIntText(const QString& text, int* pResult) {
    std::string s = Trimmed(text);
    // from_chars takes no leading plus, so one is removed. "+-5" keeps its plus and is refused
    // instead of being read as -5, and a lone "+" fails as well.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-') s.erase(0, 1);
    int v = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v, 10);
    // The whole text must be used up: "12.5" stops at the point and fails, as do an empty text and
    // a number too large for int. *pResult is then left untouched.
    if (ec != std::errc() || ptr != end) return false;
    *pResult = v;
    return true;
}

bool ParseDoubleText(const QString& text, double* pResult) {
    std::string s = Trimmed(text);
    if (s.size() > 1 && s[0] == '+' && s[1] != '-') s.erase(0, 1);
    // Only decimal notation: after the sign a digit or the point, which
    // rules out inf, nan and a second sign.
    const size_t first = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (first >= s.size()) return false;
    const char c = s[first];
    // "-.5" passes, with the point as its first character after the sign, while "-inf" and "--5"
    // stop here. A lone "." passes too and is refused by from_chars.
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
    double v = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
    *pResult = v;
    return true;
}

// Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3; a value that needs
// more digits comes back slightly changed when the text is saved. The point is the decimal sign in
// any locale, as ParseDoubleText expects.
QString FormatDouble15(double value) {
    char buf[64];
    const auto [ptr, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (ec != std::errc()) return QString();
    return QString::fromLatin1(buf, int(ptr - buf));
}

QWidget* CDataExchange::PrepareCtrl(int nID) {
    QWidget* ctrl = FindControl(m_pDlgWnd, nID);
    if (ctrl) m_pLastControl = ctrl;
    return ctrl;
}

// The failed state is set even when no control was prepared. Selecting the text lets the next key
// typed replace the bad entry.
void CDataExchange::Fail() {
    m_bFailed = true;
    if (!m_pLastControl) return;
    FocusInPane(m_pLastControl);
    if (auto* edit = qobject_cast<QLineEdit*>(m_pLastControl)) edit->selectAll();
}

void DDX_Text(CDataExchange* pDX, int nID, int& value) {
    auto* edit = Prepare<QLineEdit>(pDX, nID);
    if (!edit) return;
    if (!pDX->m_bSaveAndValidate) {
        SetEditText(edit, QString::number(value));
        // The observer gets a function that rewrites this edit. It holds the bare pointer, so it
        // must not be called once the edit is gone.
        if (ExchangeObserver* o = Observer())
            o->NumberShown(edit, [edit](double v) { SetEditText(edit, QString::number(int(v))); });
        return;
    }
    int v = 0;
    // On failure the variable keeps its old value.
    if (!ParseIntText(edit->text(), &v)) return ShowAndFail(pDX, InvalidIntegerMessage());
    value = v;
}

void DDX_Text(CDataExchange* pDX, int nID, double& value) {
    auto* edit = Prepare<QLineEdit>(pDX, nID);
    if (!edit) return;
    if (!pDX->m_bSaveAndValidate) {
        SetEditText(edit, FormatDouble15(value));
        if (ExchangeObserver* o = Observer())
            o->NumberShown(edit, [edit](double v) { SetEditText(edit, FormatDouble15(v)); });
        return;
    }
    double v = 0;
    if (!ParseDoubleText(edit->text(), &v)) return ShowAndFail(pDX, InvalidNumberMessage());
    value = v;
}

void DDX_Text(CDataExchange* pDX, int nID, QString& value) {
    auto* edit = Prepare<QLineEdit>(pDX, nID);
    if (!edit) return;
    if (pDX->m_bSaveAndValidate)
        value = edit->text();
    else
        SetEditText(edit, value);
}

void DDX_Check(CDataExchange* pDX, int nID, int& value) {
    auto* box = Prepare<QCheckBox>(pDX, nID);
    if (!box) return;
    if (pDX->m_bSaveAndValidate) {
        switch (box->checkState()) {
        case Qt::Checked:
            value = 1;
            break;
        case Qt::PartiallyChecked:
            value = 2;
            break;
        default:
            value = 0;
            break;
        }
        return;
    }
    // 2 stands for the partly checked state; any other value but 0 shows as checked, so 5 is
    // loaded as checked and saved as 1.
    if (value == 2) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    } else {
        box->setCheckState(value ? Qt::Checked : Qt::Unchecked);
    }
}

// The value is the position of the checked button in its group, counted from 0, and -1 when none
// is checked.
void DDX_Radio(CDataExchange* pDX, int nFirstID, int& value) {
    if (pDX->Failed()) return;
    std::vector<QRadioButton*> group;
    // A group runs over consecutive ids within one parent (a group box), and
    // ends early at a button marked as the start of the next group.
    for (int id = nFirstID;; ++id) {
        auto* b = qobject_cast<QRadioButton*>(FindControl(pDX->m_pDlgWnd, id));
        if (!b) break;
        // The mark counts only from the second button on, since the first may carry it itself.
        // With ids 10, 11 and 12, and 12 marked, the group is 10 and 11.
        if (!group.empty() && (b->parentWidget() != group.front()->parentWidget() ||
                               b->property("radioGroupStart").toBool()))
            break;
        group.push_back(b);
    }
    assert(!group.empty() && "no radio button with the first id");
    if (group.empty()) return;
    // Called only to make the first button the last control, which a failing check would focus.
    pDX->PrepareCtrl(nFirstID);
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked()) value = int(i);
        return;
    }
    // Auto-exclusive buttons refuse to be all unchecked, which -1 asks for.
    for (size_t i = 0; i < group.size(); ++i) {
        // Exclusivity is lifted from one button at a time and put back as it was. A value outside
        // the group leaves every button unchecked, as -1 does.
        const bool exclusive = group[i]->autoExclusive();
        group[i]->setAutoExclusive(false);
        group[i]->setChecked(int(i) == value);
        group[i]->setAutoExclusive(exclusive);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    // Comes before the direction test, so the observer learns the limits while the dialog is being
    // filled as well.
    ReportRange(pDX, minVal, maxVal);
    if (!pDX->m_bSaveAndValidate || pDX->Failed()) return;
    if (value >= minVal && value <= maxVal) return;
    ShowAndFail(
        pDX, QStringLiteral("Please enter an integer between %1 and %2.").arg(minVal).arg(maxVal));
}

// Length is counted in UTF-16 units, and exactly nChars is still accepted.
void DDV_MaxChars(CDataExchange* pDX, const QString& value, int nChars) {
    if (!pDX->m_bSaveAndValidate || pDX->Failed() || value.size() <= nChars) return;
    ShowAndFail(pDX, QStringLiteral("Please enter no more than %1 characters.").arg(nChars));
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal) {
    ReportRange(pDX, minVal, maxVal);
    if (!pDX->m_bSaveAndValidate || pDX->Failed()) return;
    // Both limits are allowed values. A NaN fails both comparisons and is refused.
    if (value >= minVal && value <= maxVal) return;
    ShowAndFail(pDX, QStringLiteral("Please enter a number between %1 and %2.")
                         .arg(FormatDouble15(minVal), FormatDouble15(maxVal)));
}
