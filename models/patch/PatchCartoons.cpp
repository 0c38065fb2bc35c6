/*
 * Draws schematic pictures of a membrane channel and a scrolling-free trace of its states. The
 * cartoon classes take a new state in Update, store it and ask for a redraw, and their DrawAll
 * builds the whole picture from the stored state. Coordinates are logical units that LogicalDC
 * fits to the window, so the shapes share one grid. CStateDisplay differs: DrawAll lays down the
 * fixed axis and labels, and Update adds one column at a time straight to the image.
 * PatchStatePicture reuses the shared parts and shapes for still pictures.
 */
#include "models/patch/PatchCartoons.h"

#include <cstdio>

#include "app/VoltarisApp.h"
#include "framework/FormUnits.h"
#include "platform/core/Random.h"
#include "platform/ui/Fonts.h"

namespace {
using Form::kBlack, Form::kBlue, Form::kRed, Form::kWhite;
constexpr COLORREF kGreen = Form::kDarkGreen;
constexpr COLORREF kOlive = RGB(128, 128, 0);

// Ligand outlines start at 0, 0 and are shifted into place by DrawLigand; the pocket outlines
// below are in final coordinates.
const std::vector<QPoint> kAgonist = {{0, 0},  {8, 0},  {8, 4},  {3, 4},
                                      {3, 11}, {8, 11}, {8, 15}, {0, 15}};
const std::vector<QPoint> kEmptyPocket = {{8, 28},  {14, 28}, {14, 42}, {17, 42},
                                          {17, 31}, {22, 31}, {22, 42}, {26, 42},
                                          {26, 28}, {28, 28}, {28, 48}, {8, 48}};
// Same outline as kEmptyPocket except for the tongue between x 17 and 22, whose top moves from y
// 31 to y 41. The bound agonist at 16, 25 reaches y 40 and so fits just above it.
const std::vector<QPoint> kBoundPocket = {{8, 28},  {14, 28}, {14, 42}, {17, 42},
                                          {17, 41}, {22, 41}, {22, 42}, {26, 42},
                                          {26, 28}, {28, 28}, {28, 48}, {8, 48}};
const std::vector<QPoint> kAntagonist = {{0, 0},   {18, 0}, {18, 7}, {12, 7},
                                         {12, 16}, {6, 16}, {6, 7},  {0, 7}};

// The arrowheads below are fixed points on the lines between these positions, so moving a state
// means editing its arrowheads too. The exit columns are the other four states in ascending order:
// column 0 of state 1 points to state 0, its column 1 to state 2.
const QPoint kStatePos[kPatchStates] = {{36, 15}, {58, 25}, {58, 45}, {14, 45}, {14, 25}};
// Arrowheads by source state and exit column (the general rates' order).
const QPoint kArrowHead[kPatchStates][kPatchExits][3] = {{{{51, 20}, {52, 22}, {49, 23}},
                                                          {{54, 37}, {54, 39}, {51, 39}},
                                                          {{18, 37}, {18, 39}, {21, 39}},
                                                          {{21, 20}, {20, 22}, {23, 23}}},
                                                         {{{42, 16}, {40, 17}, {41, 19}},
                                                          {{56, 38}, {58, 40}, {60, 38}},
                                                          {{25, 38}, {24, 40}, {26, 42}},
                                                          {{33, 23}, {31, 25}, {33, 27}}},
                                                         {{{42, 21}, {40, 21}, {40, 23}},
                                                          {{56, 32}, {58, 30}, {60, 32}},
                                                          {{31, 43}, {29, 45}, {31, 47}},
                                                          {{29, 34}, {29, 32}, {31, 32}}},
                                                         {{{32, 23}, {32, 21}, {30, 21}},
                                                          {{41, 32}, {43, 32}, {43, 34}},
                                                          {{41, 43}, {44, 45}, {41, 47}},
                                                          {{12, 32}, {14, 30}, {16, 32}}},
                                                         {{{30, 16}, {32, 17}, {31, 19}},
                                                          {{39, 23}, {41, 25}, {39, 27}},
                                                          {{47, 38}, {48, 40}, {46, 42}},
                                                          {{12, 38}, {14, 40}, {16, 38}}}};

QFont SmallFont() {
    // Without an application object a default font is built, so the drawing code does not depend
    // on a running application.
    if (CVoltarisApp* app = VoltarisApp()) return app->m_fontNormal;
    FontSpec s;
    s.face = "Ms Sans Serif";
    return MakeFont(s);
}

LogicalDC Cartoon(CDC& dc, const CImageWnd& w) {
    return LogicalDC(dc, CChannelCartoon::kLogicalWidth, CChannelCartoon::kLogicalHeight,
                     w.ClientWidth(), w.ClientHeight());
}

void DrawLigand(LogicalDC& g, const std::vector<QPoint>& shape, int x, int y) {
    g.DC().SelectPen({PS_SOLID, 1, kRed});
    g.DC().SelectBrush({false, kWhite});
    g.Polygon(shape, x, y);
}

void Circle(LogicalDC& g, QPoint c, int r) {
    g.Ellipse(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
}
} // namespace

// ---- shared parts ----

void CChannelCartoon::Membranes(LogicalDC& g) {
    g.Fill(0, 31, 8, 41, kBlue);
    g.Fill(61, 31, 72, 41, kBlue);
}

// The left half spans x 8 to 30 and the right 42 to 61. They meet the membrane blocks at 8 and 61
// and leave the pore between 30 and 42.
void CChannelCartoon::Subunit(LogicalDC& g, bool left) {
    g.DC().SelectPen({PS_SOLID, 1, kBlue});
    g.DC().SelectBrush({true, kWhite});
    if (left)
        g.Rectangle(8, 28, 30, 48);
    else
        g.Rectangle(42, 28, 61, 48);
}

// The closed bar covers x 28 to 40, most of the pore; opening shifts it 8 units left, to 20 to 32.
// Drawn after the subunits, it lies over them.
void CChannelCartoon::Gate(LogicalDC& g, bool open) {
    if (open)
        g.Fill(20, 31, 32, 34, kGreen);
    else
        g.Fill(28, 31, 40, 34, kGreen);
}

void CChannelCartoon::Arrow(LogicalDC& g) {
    g.DC().SelectPen({PS_SOLID, g.Width(2), kBlack});
    // One continuous stroke: going back through the tips at 36, 22 and 36, 54 draws both heads and
    // the shaft without lifting the pen.
    g.Polyline({{32, 26}, {36, 22}, {40, 26}, {36, 22}, {36, 54}, {32, 50}, {36, 54}, {40, 50}});
}

// ---- Simple ----

void CSimpCart::DrawAll(CDC& dc) {
    LogicalDC g = Cartoon(dc, *this);
    Membranes(g);
    Subunit(g, true);
    Subunit(g, false);
    Gate(g, m_nState != 0);
    if (m_nState != 0) Arrow(g);
}

void CSimpCart::Update(int nState) {
    // Two states: each event toggles the picture.
    m_nState = nState;
    Redraw();
}

// ---- Agonist ----

void CAgonistCart::DrawAll(CDC& dc) {
    LogicalDC g = Cartoon(dc, *this);
    Membranes(g);
    Subunit(g, false);
    dc.SelectPen({PS_SOLID, 1, kBlue});
    dc.SelectBrush({false, kWhite});
    // The left subunit is drawn as a pocket here, in place of the plain rectangle. States 1 and 2
    // are both bound and share the bound shape; the gate opens in state 2 alone.
    g.Polygon(m_nState == 0 ? kEmptyPocket : kBoundPocket);
    Gate(g, m_nState == 2);
    if (m_nState == 2) Arrow(g);
    // Drawn last so that the ligand lies on top of the pocket and gate.
    DrawLigand(g, kAgonist, m_x, m_y);
}

void CAgonistCart::PlaceAgonist(BOOL bBound) {
    if (bBound) {
        m_x = 16, m_y = 25;
    } else {
        // For random numbers from 0 to 32767 the free agonist lands at x 0 to 64 and y 0 to 7.
        // Being 8 wide and 15 high, it stays within x 72 and above y 22, clear of the subunits
        // that start at y 28.
        m_x = Rand() * 64 / 32767;
        m_y = Rand() * 7 / 32767;
    }
    Redraw();
}

// The old state decides whether the agonist moves. In the sequence 0, 1, 2, 1 it enters the pocket
// at the first 1 and stays put afterwards; each update to state 0 picks a new free place. The
// placing branches redraw by themselves, so every path redraws once.
void CAgonistCart::Update(int nState) {
    const int was = m_nState;
    m_nState = nState;
    if (nState == 0)
        PlaceAgonist(FALSE);
    else if (nState == 1 && was == 0)
        PlaceAgonist(TRUE);
    else
        Redraw();
}

// ---- Antagonist ----

void CAntagonistCart::DrawAll(CDC& dc) {
    LogicalDC g = Cartoon(dc, *this);
    Membranes(g);
    Subunit(g, true);
    Subunit(g, false);
    // The gate is open in states 1 and 2, but the arrow is drawn for 1 only: in state 2 the
    // antagonist plugs the open pore.
    Gate(g, m_nState != 0);
    if (m_nState == 1) Arrow(g);
    DrawLigand(g, kAntagonist, m_x, m_y);
}

void CAntagonistCart::PlaceAntagonist(BOOL bBound) {
    if (bBound) {
        // Puts the antagonist's stem at x 33 to 39, inside the pore, with its wider cap resting
        // above the subunits at y 19 to 26.
        m_x = 27, m_y = 19;
    } else {
        m_x = Rand() * 54 / 32767;
        m_y = Rand() * 6 / 32767;
    }
    Redraw();
}

// The antagonist moves when it binds (state 2) or leaves (2 to 1). Changes between 0 and 1 keep
// its free position, so it does not jump while the gate opens and closes.
void CAntagonistCart::Update(int nState) {
    const int was = m_nState;
    m_nState = nState;
    if (nState == 2)
        PlaceAntagonist(TRUE);
    else if (nState == 1 && was == 2)
        PlaceAntagonist(FALSE);
    else
        Redraw();
}

// ---- General ----

void CGeneralCart::DrawAll(CDC& dc) {
    if (!m_pData || !m_pData->Shown(PATCH_SHOW_CARTOON)) return;
    LogicalDC g = Cartoon(dc, *this);
    // Lines run from centre to centre, so they are drawn first and the state discs then cover
    // their ends. Opposite transitions share a line, each with its own head near its target.
    for (int s = 0; s < kPatchStates; ++s)
        for (int j = 0; j < kPatchExits; ++j) {
            if (!(m_pData->m_dGeneralRate[s][j] > 0)) continue;
            const QPoint a = kStatePos[s], b = kStatePos[PatchTarget(s, j)];
            dc.SelectPen({PS_SOLID, 1, kBlack});
            g.Line(a.x(), a.y(), b.x(), b.y());
            g.Polyline({kArrowHead[s][j][0], kArrowHead[s][j][1], kArrowHead[s][j][2]});
        }
    for (int s = 0; s < kPatchStates; ++s) {
        dc.SelectPen({PS_SOLID, 1, kBlue});
        dc.SelectBrush({false, kBlue});
        Circle(g, kStatePos[s], 3);
        // A white disc of radius 2 on the blue one of radius 3 leaves a ring for open states; shut
        // states stay solid.
        if (m_pData->m_nOpen[s]) {
            dc.SelectPen({PS_SOLID, 1, kWhite});
            dc.SelectBrush({false, kWhite});
            Circle(g, kStatePos[s], 2);
        }
    }
    dc.SelectFont(SmallFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    for (int s = 0; s < kPatchStates; ++s) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%1d", s + 1);
        const QPoint p = kStatePos[s];
        // Labels sit outside the figure: above state 0, 5 units to the right of states 1 and 2, 5
        // to the left of 3 and 4. The text counts from 1, so s = 1 is written as "2" at 63, 25.
        const QPoint at = s == 0   ? QPoint(36, 10)
                          : s <= 2 ? QPoint(p.x() + 5, p.y())
                                   : QPoint(p.x() - 5, p.y());
        g.Text(at.x(), at.y(), buf);
    }
    dc.SelectPen({PS_SOLID, 1, kRed});
    dc.SelectBrush({true, kWhite});
    // An out-of-range state falls back to 0, keeping the index inside kStatePos. Radius 4 puts the
    // ring just outside the disc.
    const int ring = m_nState >= 0 && m_nState < kPatchStates ? m_nState : 0;
    Circle(g, kStatePos[ring], 4);
}

void CGeneralCart::Update(int nState) {
    // While the cartoon is hidden the new state is not stored either, so m_nState keeps the last
    // one that was shown.
    if (!m_pData || !m_pData->Shown(PATCH_SHOW_CARTOON)) return;
    m_nState = nState;
    Redraw();
}

// ---- state display ----

void CStateDisplay::DrawAll(CDC& dc) {
    if (!m_bReady || !m_pData) return;
    LogicalDC g(dc, kLogicalWidth, kLogicalHeight, ClientWidth(), ClientHeight());
    dc.SelectFont(SmallFont());
    dc.SelectPen({PS_SOLID, 1, kBlack});
    // The axis is 300 units long for 30 ms, so one unit, the width of a trace column, stands for
    // 0.1 ms; the ticks are 10 ms apart.
    g.MoveTo(70, 108);
    g.LineTo(70, 100);
    g.LineTo(370, 100);
    g.LineTo(370, 108);
    g.Line(170, 100, 170, 108);
    g.Line(270, 100, 270, 108);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    g.Text(370, 108, "30 ms");
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    g.Text(68, 15, "high cond");
    g.Text(68, 28, "low cond");
    static const char* const kNames[4][kPatchStates] = {
        {"shut", "open", nullptr, nullptr, nullptr},
        {"free/shut", "bound/shut", "bound/open", nullptr, nullptr},
        {"free/shut", "free/open", "bound/block", nullptr, nullptr},
        {"state 1", "state 2", "state 3", "state 4", "state 5"}};
    // An unknown scheme gets the numbered names of the general one. Null names mark states a
    // scheme lacks and are skipped below.
    const int scheme = m_pData->m_nScheme >= 0 && m_pData->m_nScheme < 4 ? m_pData->m_nScheme : 3;
    for (int s = 0; s < kPatchStates; ++s)
        if (kNames[scheme][s]) g.Text(68, BandBottom(s), kNames[scheme][s]);
}

void CStateDisplay::Update(int nState, BOOL bOpen) {
    if (!m_bReady || !m_pData) return;
    // Wrapping at the start of the call, not after the increment, leaves a full trace visible
    // until the next column arrives. Column 0 then clears the trace area and spares the names to
    // its left.
    m_x %= kColumns;
    {
        CDC dc(&Image());
        LogicalDC g(dc, kLogicalWidth, kLogicalHeight, ClientWidth(), ClientHeight());
        if (m_x == 0) g.Fill(70, 0, 371, 100, kWhite);
        if (m_pData->Shown(PATCH_SHOW_STATE_GRAPH)) {
            const int bottom = BandBottom(nState);
            g.Fill(m_x + 70, bottom - 15, m_x + 71, bottom, kOlive);
        }
        dc.SelectPen({PS_SOLID, 1, kRed});
        // The trace runs at y 5 when open and y 20 when shut. Going from shut to open at column 12
        // draws a riser at x 82 from 20 to 5, then a step to x 83; without a change the step alone
        // is drawn. The contexts are destroyed at the end of the block, before Touch().
        const int from = m_bPrevOpen ? 5 : 20, to = bOpen ? 5 : 20;
        g.MoveTo(m_x + 70, from);
        if (from != to) g.LineTo(m_x + 70, to);
        g.LineTo(m_x + 71, to);
    }
    m_bPrevOpen = bOpen;
    ++m_x;
    Touch();
}

// ---- the scheme panels' state pictures ----

QImage PatchStatePicture(UINT id) {
    // Ids 181 and 182 are the plain channel shut and open; 183 to 185 the agonist bound and open,
    // bound and shut, and free; 186 to 188 the antagonist blocking, free with the gate open, and
    // free with it shut. Other ids give a null image.
    if (id < 181 || id > 188) return QImage();
    QImage img(CChannelCartoon::kLogicalWidth, CChannelCartoon::kLogicalHeight,
               QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled before anything is drawn.
    img.fill(Qt::white);
    CDC dc(&img);
    LogicalDC g(dc, CChannelCartoon::kLogicalWidth, CChannelCartoon::kLogicalHeight, img.width(),
                img.height());
    // The shared parts drawn as the cartoons draw them, 1:1.
    struct Parts : CChannelCartoon {
        using CChannelCartoon::Arrow;
        using CChannelCartoon::Gate;
        using CChannelCartoon::Membranes;
        using CChannelCartoon::Subunit;
    };
    Parts::Membranes(g);
    Parts::Subunit(g, false);
    const bool agonist = id >= 183 && id <= 185;
    if (agonist) {
        dc.SelectPen({PS_SOLID, 1, kBlue});
        dc.SelectBrush({false, kWhite});
        g.Polygon(id == 185 ? kEmptyPocket : kBoundPocket);
    } else {
        Parts::Subunit(g, true);
    }
    const bool open = id == 182 || id == 183 || id == 186 || id == 187;
    Parts::Gate(g, open);
    // Id 186 has an open gate but no arrow, matching the blocked state of CAntagonistCart.
    if (open && id != 186) Parts::Arrow(g);
    // Bound ligands use the same positions as the live cartoons, while free ones get a fixed
    // corner instead of a random place, so a given id always yields the same picture.
    if (agonist) DrawLigand(g, kAgonist, id == 185 ? 2 : 16, id == 185 ? 2 : 25);
    if (id >= 186) DrawLigand(g, kAntagonist, id == 186 ? 27 : 2, id == 186 ? 19 : 2);
    return img;
}
