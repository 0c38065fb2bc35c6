/*
 * Divides a window into 8-pixel squares with one byte for each, and answers whether a rectangle or
 * line comes near a marked square. Reset sizes the grid, so it comes before marking. Marking drops
 * the table of sums, and the next question that needs the table rebuilds it, after which a
 * rectangle costs four look-ups whatever its size.
 */
#include "models/network/CellMask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// The cell holding pixel coordinate v (floor division, so negative pixels
// fall in negative cells).
int CellOf(int v) {
    // Plain division would put -1 in cell 0. Here -1 and -8 give cell -1, and -9 gives cell -2.
    return v >= 0 ? v / CCellMask::kCell : -((-v + CCellMask::kCell - 1) / CCellMask::kCell);
}
} // namespace

void CCellMask::Reset(QSize size) {
    // Rounds up so that a partial cell at the edge counts: 17 pixels need 3 columns. A null size
    // gives no cells.
    m_nCols = std::max(0, (size.width() + kCell - 1) / kCell);
    m_nRows = std::max(0, (size.height() + kCell - 1) / kCell);
    m_cells.assign(size_t(m_nCols) * size_t(m_nRows), 0);
    m_bAny = false;
    m_bSummed = false;
}

void CCellMask::Mark(const QRect& r) {
    if (r.isEmpty()) return;
    // Both ends are inclusive, as QRect::right() is the last pixel inside. A rectangle wholly off
    // the grid ends with c0 > c1 or r0 > r1, so nothing is marked.
    const int c0 = std::max(0, CellOf(r.left())), c1 = std::min(m_nCols - 1, CellOf(r.right()));
    const int r0 = std::max(0, CellOf(r.top())), r1 = std::min(m_nRows - 1, CellOf(r.bottom()));
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            m_cells[size_t(row) * size_t(m_nCols) + size_t(col)] = 1;
            m_bAny = true;
        }
    m_bSummed = false;
}

void CCellMask::Mark(const QRegion& region) {
    for (const QRect& r : region)
        Mark(r);
}

QRegion CCellMask::Region() const {
    QRegion region;
    // Rows top to bottom, runs left to right: each rectangle is appended to
    // the region rather than merged into it.
    for (int row = 0; row < m_nRows; ++row) {
        const uint8_t* cells = &m_cells[size_t(row) * size_t(m_nCols)];
        for (int col = 0; col < m_nCols;) {
            if (!cells[col]) {
                ++col;
                continue;
            }
            const int first = col;
            while (col < m_nCols && cells[col])
                ++col;
            // Cells 2 to 4 of row 1 become one rectangle at (16, 8), 24 wide and 8 high.
            region += QRect(first * kCell, row * kCell, (col - first) * kCell, kCell);
        }
    }
    return region;
}

void CCellMask::Sum() const {
    // The extra row and column stay zero, so a query starting at row or column 0 needs no special
    // case.
    const size_t w = size_t(m_nCols) + 1;
    m_sums.assign(w * (size_t(m_nRows) + 1), 0);
    for (int row = 0; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col)
            m_sums[(size_t(row) + 1) * w + size_t(col) + 1] =
                m_cells[size_t(row) * size_t(m_nCols) + size_t(col)] +
                m_sums[size_t(row) * w + size_t(col) + 1] +
                m_sums[(size_t(row) + 1) * w + size_t(col)] - m_sums[size_t(row) * w + size_t(col)];
    m_bSummed = true;
}

bool CCellMask::CellsMarked(int c0, int r0, int c1, int r1) const {
    c0 = std::max(c0, 0), r0 = std::max(r0, 0);
    c1 = std::min(c1, m_nCols - 1), r1 = std::min(r1, m_nRows - 1);
    if (!m_bAny || c0 > c1 || r0 > r1) return false;
    if (!m_bSummed) Sum();
    const size_t w = size_t(m_nCols) + 1;
    // Takes off the counts above and to the left, then adds back the corner that was subtracted
    // twice.
    const int n = m_sums[(size_t(r1) + 1) * w + size_t(c1) + 1] -
                  m_sums[size_t(r0) * w + size_t(c1) + 1] -
                  m_sums[(size_t(r1) + 1) * w + size_t(c0)] + m_sums[size_t(r0) * w + size_t(c0)];
    return n > 0;
}

bool CCellMask::Touches(const QRect& r) const {
    if (r.isEmpty()) return false;
    return CellsMarked(CellOf(r.left()), CellOf(r.top()), CellOf(r.right()), CellOf(r.bottom()));
}

template <class Visit> bool CCellMask::ForEachPiece(const QLine& l, int pad, Visit visit) {
    // Each piece is taken by its bounding box: a long diagonal line is not
    // taken for the whole of the box it spans.
    const int dx = l.dx(), dy = l.dy();
    const int pieces =
        std::max(1, (std::max(std::abs(dx), std::abs(dy)) + 4 * kCell - 1) / (4 * kCell));
    int x0 = l.x1(), y0 = l.y1();
    for (int i = 1; i <= pieces; ++i) {
        // Measured from the line's start, so rounding errors don't add up and the last piece ends
        // exactly on the end point.
        const int x1 = l.x1() + int(std::lround(double(dx) * i / pieces));
        const int y1 = l.y1() + int(std::lround(double(dy) * i / pieces));
        if (visit(QRect(QPoint(std::min(x0, x1) - pad, std::min(y0, y1) - pad),
                        QPoint(std::max(x0, x1) + pad, std::max(y0, y1) + pad))))
            return true;
        x0 = x1, y0 = y1;
    }
    return false;
}

void CCellMask::Mark(const QLine& l, int pad) {
    ForEachPiece(l, pad, [this](const QRect& r) {
        Mark(r);
        // False keeps the walk going, so no piece is left out.
        return false;
    });
}

bool CCellMask::Touches(const QLine& l, int pad) const {
    // Most lines of a small repaint are refused by their whole box at once.
    const QRect box = QRect(l.p1(), l.p2()).normalized().adjusted(-pad, -pad, pad, pad);
    if (!Touches(box)) return false;
    return ForEachPiece(l, pad, [this](const QRect& r) { return Touches(r); });
}
