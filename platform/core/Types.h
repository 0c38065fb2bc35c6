#pragma once
// The integer types and constants that message and command signatures use.

#include <cstdint>

using UINT = unsigned int;
using BOOL = int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr UINT WM_USER = 0x0400;

// Colours are stored red in the low byte.
constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) {
    return int(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return int((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return int((c >> 16) & 0xFF);
}

// Message-box styles and answers.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// A dialog's answer when the data it was opened over was replaced while it
// was open: neither OK nor Cancel, so that no handler acts on it.
constexpr int IDDATAREPLACED = 256;

// How a modal dialog ended, as DoModal and the font and colour dialogs
// answer. A type of its own, so that every caller names the answer it acts
// on: no answer reads as true or as a number, and none is dropped unread.
// A dialog ended with another code (EndDialog) answers that code.
enum class [[nodiscard]] DialogResult : int{
    OK = IDOK,
    Cancel = IDCANCEL,
    DataReplaced = IDDATAREPLACED,
};
// Dialog base units are fixed, so that a half dialog unit is one pixel.
constexpr int kDialogBaseUnitX = 8;
constexpr int kDialogBaseUnitY = 16;
