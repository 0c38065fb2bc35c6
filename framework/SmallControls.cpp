/*
 * Gives the views an edit field that reports Tab, a list of doubles, number text that does not
 * depend on the locale, and a few drawing helpers. The data exchange ties the number routines
 * together: a value goes out through FormatDecimals and comes back through ParseStrictDouble, and
 * the caller's variable changes only after a complete parse. The list keeps head, tail and cursor
 * as bare pointers into the same nodes, so code that frees a node must also move those that
 * pointed at it.
 */
#include "framework/SmallControls.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>
#include <new>
#include <string>

#include "platform/core/Random.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"

CTabEdit::CTabEdit(QWidget* parent, UINT tabMessage)
    : QLineEdit(parent), Wnd(this), m_tabMessage(tabMessage) {}

bool CTabEdit::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Ctrl+Tab stays with the MDI area's window switching.
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) {
            // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier; both
            // count.
            const bool shift = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
            if (Wnd* parent = GetParentWnd())
                parent->PostMessage(m_tabMessage, shift ? 1 : 0, LPARAM(GetDlgCtrlID()));
            // Returning here keeps QLineEdit::event from seeing the key, so the focus stays put
            // even when there is no parent to tell.
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

BOOL CDoubleList::AddHead(double value) {
    Node* n = new (std::nothrow) Node{value, m_pHead};
    if (!n) return FALSE;
    if (!m_pHead) m_pTail = n;
    m_pHead = n;
    m_pCursor = n;
    return TRUE;
}

BOOL CDoubleList::AddTail(double value) {
    Node* n = new (std::nothrow) Node{value, nullptr};
    if (!n) return FALSE;
    if (m_pTail) {
        m_pTail->next = n;
    } else {
        m_pHead = n;
        // On a list with nodes the cursor is left alone. One that has already run off the end
        // stays null, so the next GetNext gives null and rewinds before the new value can be
        // reached.
        m_pCursor = n;
    }
    m_pTail = n;
    return TRUE;
}

BOOL CDoubleList::RemoveHead() {
    if (!m_pHead) return FALSE;
    Node* next = m_pHead->next;
    delete m_pHead;
    m_pHead = next;
    // Otherwise the tail would still point at the freed node and the next AddTail would write to
    // it.
    if (!m_pHead) m_pTail = nullptr;
    m_pCursor = m_pHead;
    return TRUE;
}

double CDoubleList::PopHead() {
    assert(m_pHead && "PopHead on an empty list");
    if (!m_pHead) return 0.0;
    const double v = m_pHead->value;
    RemoveHead();
    return v;
}

void CDoubleList::RemoveAll() {
    while (m_pHead) {
        Node* next = m_pHead->next;
        delete m_pHead;
        m_pHead = next;
    }
    m_pTail = nullptr;
    m_pCursor = nullptr;
}

double* CDoubleList::GetNext() {
    // With the values 1 and 2, successive calls from the head give 1, 2, null, 1. The pointer
    // leads into the node, so it is good only until that node is freed.
    if (!m_pCursor) {
        m_pCursor = m_pHead;
        return nullptr;
    }
    double* v = &m_pCursor->value;
    m_pCursor = m_pCursor->next;
    return v;
}

QString FormatDecimals(double value, int nDecimals) {
    if (nDecimals < 0) nDecimals = 6;
    // The cap keeps the buffer at 420 characters or less; the longest text takes 411: sign, 309
    // digits, point and 100 decimals.
    nDecimals = std::min(nDecimals, 100);
    // The largest double has 309 digits before the point.
    std::string buf(size_t(320 + nDecimals), '\0');
    const auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                         std::chars_format::fixed, nDecimals);
    if (ec != std::errc()) return QString();
    return QString::fromLatin1(buf.data(), int(ptr - buf.data()));
}

BOOL ParseStrictDouble(const char* text, double* pResult) {
    if (!pResult) return FALSE;
    *pResult = 0;
    if (!text) return FALSE;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char first = *p;
    const char* const end = p + std::strlen(p);
    // Decimal notation only: one sign at most, then a digit or the point.
    // This keeps out inf, nan and a second sign; hex stops at its 'x'.
    const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
    // The test looks behind the sign because the plus is skipped below: "+-5" would otherwise be
    // read as -5.
    if (!((*digits >= '0' && *digits <= '9') || *digits == '.')) return FALSE;
    double v = 0;
    // from_chars takes a minus but no plus.
    const auto [ptr, ec] =
        std::from_chars(*p == '+' ? p + 1 : p, end, v, std::chars_format::general);
    if (ec != std::errc()) return FALSE; // nothing read, or beyond the range of a double
    *pResult = v;
    if (v == 0 && first != '0') return FALSE;
    const char* rest = ptr;
    while (*rest == ' ' || *rest == '\t')
        ++rest;
    // Trailing text fails only after the number was stored: "12 mV" leaves 12 in *pResult and
    // returns FALSE, so callers must go by the return value.
    return rest == end ? TRUE : FALSE;
}

void DDX_TextDecimals(CDataExchange* pDX, int nID, double& value, int nDecimals) {
    if (pDX->Failed()) return;
    auto* edit = qobject_cast<QLineEdit*>(pDX->PrepareCtrl(nID));
    assert(edit && "DDX_TextDecimals needs an edit field with this id");
    if (!edit) return;
    if (!pDX->m_bSaveAndValidate) {
        SetEditText(edit, FormatDecimals(value, nDecimals));
        // The observer's function captures the bare edit pointer and must not be called once the
        // field is gone.
        if (ExchangeObserver* o = CurrentExchangeObserver())
            o->NumberShown(edit, [edit, nDecimals](double v) {
                SetEditText(edit, FormatDecimals(v, nDecimals));
            });
        return;
    }
    // The whole text: cutting it to a fixed length could turn a long entry
    // into a different number that still parses.
    const QByteArray text = edit->text().toUtf8();
    // A local takes the parse because a failed one still writes to its result; value must keep its
    // old number then.
    double v = 0;
    if (!ParseStrictDouble(text.constData(), &v)) {
        Dialogs::MessageBox(InvalidNumberMessage(), MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
        return;
    }
    value = v;
}

double RandomFraction() {
    return Rand() * (1.0 / RAND_RANGE_MAX);
}

int OwnerDrawItemHeight(const QFont& font) {
    const QFontMetrics fm(font);
    // A negative leading counts as 0: height 13 with leading -1 gives 15, with leading 1 gives 16.
    return fm.height() + std::max(0, fm.leading()) + 2;
}

void ApplyWhiteFormColours(QWidget* window) {
    if (!window) return;
    QPalette pw = window->palette();
    pw.setColor(QPalette::Window, Qt::white);
    window->setPalette(pw);
    // A child widget does not fill its own background by default, so the white would not show
    // without this.
    window->setAutoFillBackground(true);
    // The search goes through nested children too, and finds CTabEdit fields as they derive from
    // QLineEdit.
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Text, Qt::red);
        p.setColor(QPalette::Base, Qt::white);
        edit->setPalette(p);
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::Window, Qt::white);
        label->setPalette(p);
    }
}
