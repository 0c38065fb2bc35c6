#pragma once
// Rectangles with exclusive right and bottom edges, points and sizes, in
// client pixels, as the stored records and the drawing code use them.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

struct CPoint {
    int x = 0, y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}
    bool operator==(const CPoint&) const = default;
};

struct CSize {
    int cx = 0, cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int w, int h) : cx(w), cy(h) {}
    bool operator==(const CSize&) const = default;
};

struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const CRect&) const = default;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // The right and bottom edges are outside.
    bool PtInRect(CPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    CPoint TopLeft() const { return {left, top}; }
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }
    void InflateRect(int dx, int dy) { left -= dx, top -= dy, right += dx, bottom += dy; }
    CRect Union(const CRect& o) const {
        if (IsRectEmpty()) return o;
        if (o.IsRectEmpty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
};

// A logical font as the stored records keep it.
struct LogFont {
    int32_t height = -11;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 400;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0; // 2 is the symbol character set
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char faceName[32] = {};

    void SetFace(const char* face) {
        std::memset(faceName, 0, sizeof faceName);
        std::strncpy(faceName, face, sizeof faceName - 1);
    }
    // The face name up to its terminator (or all 32 bytes when it has none).
    std::string_view Face() const { return {faceName, strnlen(faceName, sizeof faceName)}; }
    bool operator==(const LogFont& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

constexpr uint8_t SYMBOL_CHARSET = 2;
