#pragma once
// A coarse mask over a window in square cells: where a partial repaint of
// the circuit editor reaches. Recoloured neurons and symbols are marked in
// it and handed to the window as one region of cell rows; a paint builds
// one from the region it must cover and asks which neurons, symbols and
// lines touch it, so that it draws those alone.

#include <QLine>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <vector>

class CCellMask {
public:
    static constexpr int kCell = 8;

    // Clears the mask and sizes it for a window of `size` pixels.
    void Reset(QSize size);
    void Mark(const QRect& r);
    void Mark(const QRegion& region);
    // The cells a segment drawn with a pen reaching `pad` pixels from it touches.
    void Mark(const QLine& l, int pad);
    bool IsEmpty() const { return !m_bAny; }
    // The marked cells as a region (rows of cells, in order).
    QRegion Region() const;

    // After marking: whether a rectangle touches a marked cell, and whether
    // a segment drawn with a pen reaching `pad` pixels from it does.
    bool Touches(const QRect& r) const;
    bool Touches(const QLine& l, int pad) const;

private:
    // Splits a segment into pieces of a few cells each, handing on each
    // piece's box grown by pad; stops when `visit` returns true.
    template <class Visit> static bool ForEachPiece(const QLine& l, int pad, Visit visit);
    bool CellsMarked(int c0, int r0, int c1, int r1) const;
    void Sum() const;

    int m_nCols = 0, m_nRows = 0;
    bool m_bAny = false;
    std::vector<uint8_t> m_cells;
    // Counts of marked cells above and left of each corner, made on the first
    // question after a change.
    mutable std::vector<int> m_sums;
    mutable bool m_bSummed = false;
};
