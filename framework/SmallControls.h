#pragma once
// Small reusable pieces of the views: an edit field that reports Tab to its
// parent, a singly linked list of doubles, the exchange of a double with a
// fixed number of decimals, the random fraction, and two handler bodies
// shared by several windows.

#include <QLineEdit>

#include "platform/core/Types.h"
#include "platform/ui/Wnd.h"

class CDataExchange;
class QFont;

// Posted by CTabEdit to its parent (unless it was given another message):
// wParam 1 for Shift+Tab (else 0), lParam the edit's control id.
constexpr UINT WM_TABEDIT_TAB = WM_USER + 14;

// An edit field that hands Tab and Shift+Tab to its parent instead of
// moving the focus itself.
class CTabEdit : public QLineEdit, public Wnd {
    Q_OBJECT
public:
    explicit CTabEdit(QWidget* parent = nullptr, UINT tabMessage = WM_TABEDIT_TAB);

protected:
    // Tab never reaches keyPressEvent: QWidget::event turns it into focus
    // navigation first, so it is caught here.
    bool event(QEvent* e) override;

private:
    UINT m_tabMessage;
};

// A singly linked list of doubles with a cursor. Owns its nodes.
class CDoubleList {
public:
    CDoubleList() = default;
    ~CDoubleList() { RemoveAll(); }
    CDoubleList(const CDoubleList&) = delete;
    CDoubleList& operator=(const CDoubleList&) = delete;

    // A new node before the head; the cursor moves to it. FALSE when no
    // memory is left.
    BOOL AddHead(double value);
    // A new node after the tail; on an empty list it is also the cursor.
    BOOL AddTail(double value);
    // Frees the head; the next node becomes head and cursor. FALSE when empty.
    BOOL RemoveHead();
    // The head's value, the node freed as by RemoveHead. Callers test
    // IsEmpty first; on an empty list it asserts, and gives 0 where asserts
    // are compiled out.
    double PopHead();
    void RemoveAll();
    // The value at the cursor, the cursor advanced; at the end null, and the
    // cursor goes back to the head.
    double* GetNext();

    bool IsEmpty() const { return m_pHead == nullptr; }
    double* Head() const { return m_pHead ? &m_pHead->value : nullptr; }
    double* Tail() const { return m_pTail ? &m_pTail->value : nullptr; }

private:
    struct Node {
        double value;
        Node* next;
    };
    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    Node* m_pCursor = nullptr;
};

// Shows the value with nDecimals decimals (C locale); reads the field's whole
// text with ParseStrictDouble, failing with "Please enter a number."
void DDX_TextDecimals(CDataExchange* pDX, int nID, double& value, int nDecimals);
// printf's "%.*f" in the C locale (a negative count means 6, as there).
QString FormatDecimals(double value, int nDecimals);

// A double in decimal notation, C locale, with blanks and tabs around it
// allowed and nothing else (no hex, inf or nan, no trailing characters).
// A zero is accepted only when the text starts with the digit 0, so "-0",
// "+0" and ".0" fail. *pResult gets the number read (0 when none).
BOOL ParseStrictDouble(const char* text, double* pResult);

// Rand() / 32767: 0 and 1 are both possible.
double RandomFraction();

// The height of an owner-drawn list item: the text height and external
// leading of the font, plus 2 pixels.
int OwnerDrawItemHeight(const QFont& font);

// The colours of the vertical-axis windows and the dwell-time histograms:
// the window white, its edit fields red text on white, its labels black on
// white. Applies to the children that exist when it is called.
void ApplyWhiteFormColours(QWidget* window);
