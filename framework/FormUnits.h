#pragma once
// The forms' dialog units (two pixels a unit), their rectangles, and the
// colours the Setup forms draw with and colour their controls in.

#include <QRect>

#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

namespace Form {
constexpr int Px(int du) {
    return 2 * du;
}
inline QRect Rect(int x, int y, int w, int h) {
    return QRect(Px(x), Px(y), Px(w), Px(h));
}
inline QRect QRectOf(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
inline CRect CRectOf(const QRect& r) {
    return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kDarkGreen = RGB(0, 128, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kLightYellow = RGB(255, 255, 128);
} // namespace Form
