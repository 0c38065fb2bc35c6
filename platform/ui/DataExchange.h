#pragma once
// Data exchange between a form's controls (found by control id) and its
// members, with range validation. Reading a field that does not parse, or
// a value out of range, shows the message, puts the focus back on the field
// and fails the exchange; every later step of the same exchange then does
// nothing. A field that does not parse leaves its member as it was; a number
// out of range has already been read into it (the check follows the read),
// so members count only once the exchange has succeeded.

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

class CDataExchange {
public:
    CDataExchange(QWidget* pDlgWnd, bool bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control with this id, remembered as the one a failure goes back to.
    QWidget* PrepareCtrl(int nID);
    // Shows no message: puts the focus on the last prepared control (its
    // text selected) and marks the exchange failed.
    void Fail();
    bool Failed() const { return m_bFailed; }
    QWidget* LastControl() const { return m_pLastControl; }

    const bool m_bSaveAndValidate; // true: controls -> members
    QWidget* const m_pDlgWnd;

private:
    QWidget* m_pLastControl = nullptr;
    bool m_bFailed = false;
};

// The program's way of putting a text into an edit: a narrow field shows
// the text from its first character, so a sign or the leading digits of a
// number are never the part scrolled out of sight.
void SetEditText(QLineEdit* edit, const QString& text);

// A QLineEdit by id. Numbers are shown and read in the C locale; reading
// accepts blanks around the number and nothing else.
void DDX_Text(CDataExchange* pDX, int nID, int& value);
void DDX_Text(CDataExchange* pDX, int nID, double& value); // shown with 15 significant digits
void DDX_Text(CDataExchange* pDX, int nID, QString& value);
// A QCheckBox by id: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* pDX, int nID, int& value);
// The QRadioButtons with ids nFirstID, nFirstID + 1, ... : the index of the
// checked one, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nFirstID, int& value);

// Checks the value just read by the DDX before it (only when reading).
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
// "Please enter no more than %1 characters." for a longer text.
void DDV_MaxChars(CDataExchange* pDX, const QString& value, int nChars);

// The messages of a failed exchange.
QString InvalidNumberMessage();  // "Please enter a number."
QString InvalidIntegerMessage(); // "Please enter an integer."

// Parsers of the exchange, C locale, the whole text (blanks and tabs around
// it allowed): false for anything else, an empty text, an overflow, inf or nan.
bool ParseIntText(const QString& text, int* pResult);
bool ParseDoubleText(const QString& text, double* pResult);
// printf's %.15g in the C locale.
QString FormatDouble15(double value);

// Told of each number an exchange shows in an edit and of each range it
// checks, showing as well as reading, so that a check can fill every field
// with its extremes as the program itself would show them.
class ExchangeObserver {
public:
    virtual ~ExchangeObserver() = default;
    // `show` puts a value into the edit the way this exchange shows one.
    virtual void NumberShown(QLineEdit* edit, std::function<void(double)> show) = 0;
    // The range of the field the exchange last prepared.
    virtual void RangeChecked(QWidget* control, double minVal, double maxVal) = 0;
};
// Installs the observer (null for none); returns the previous one.
ExchangeObserver* SetExchangeObserver(ExchangeObserver* observer);
ExchangeObserver* CurrentExchangeObserver();
