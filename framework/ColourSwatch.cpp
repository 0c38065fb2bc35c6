/*
 * Paints colour swatches and runs the palette selection built from them. The panel holds no
 * colours itself: it keeps views of the caller's palette, defaults and chosen colour, so that
 * storage must outlive it. Each edit is written there first and then copied into the swatches,
 * which paint from their own copy. A change made to the storage from elsewhere therefore shows
 * only after Repaint.
 */
#include "framework/ColourSwatch.h"

#include <QGridLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "platform/ui/DC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"

CColourSwatch::CColourSwatch(COLORREF colour, QWidget* parent, QSize size)
    : QPushButton(parent), m_colour(colour) {
    setFixedSize(size);
}

CColourSwatch* CColourSwatch::Sample(COLORREF colour, QSize size, QWidget* parent) {
    auto* s = new CColourSwatch(colour, parent, size);
    s->setFocusPolicy(Qt::NoFocus);
    // Push buttons in a dialog are auto-default, so without this a sample could become the button
    // that Enter presses.
    s->setAutoDefault(false);
    s->setAttribute(Qt::WA_TransparentForMouseEvents);
    return s;
}

void CColourSwatch::SetColour(COLORREF colour) {
    m_colour = colour;
    update();
}

void CColourSwatch::TakesChosenOf(const CColourPanel* panel) {
    // The panel is read at each click, not when connecting, so later edits of the chosen colour
    // count.
    connect(this, &QPushButton::clicked, this, [this, panel] {
        SetColour(panel->Chosen());
        emit colourChanged(m_colour);
    });
}

void CColourSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(m_colour));
    p.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size: 22 x
    // 18 needs 21 x 17 to stay visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
}

CColourPanel::CColourPanel(std::span<COLORREF, kPaletteSize> palette, COLORREF* pColour,
                           std::span<const COLORREF, kPaletteSize> defaults, QWidget* parent,
                           CustomStart start)
    : QWidget(parent), m_palette(palette), m_pColour(pColour), m_defaults(defaults),
      m_start(start) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kPaletteSize; ++i) {
        auto* s = SetControlID(new CColourSwatch(m_palette[i], this), IDC_PALETTE + i);
        connect(s, &QPushButton::clicked, this, [this, i] { OnPalette(i); });
        // Seven swatches to a row: entry 9 lands in row 1, column 2.
        g->addWidget(s, i / 7, i % 7);
        m_pEntries[i] = s;
    }
    m_pChosen = SetControlID(new CColourSwatch(*m_pColour, this), IDC_SWATCH);
    g->addWidget(m_pChosen, 0, 8, 2, 1);
    auto* custom = SetControlID(new QPushButton("Custom", this), IDC_CUSTOM);
    auto* deflt = SetControlID(new QPushButton("Default", this), IDC_DEFAULT);
    connect(custom, &QPushButton::clicked, this, [this] { OnCustom(); });
    connect(deflt, &QPushButton::clicked, this, [this] { OnDefault(); });
    g->addWidget(custom, 0, 9);
    g->addWidget(deflt, 1, 9);
}

void CColourPanel::OnPalette(int i) {
    *m_pColour = m_palette[i];
    m_pChosen->SetColour(*m_pColour);
}

void CColourPanel::OnCustom() {
    // The dialog edits a local copy, so cancelling leaves the palette and the chosen colour
    // untouched.
    COLORREF chosen = m_start == CustomStart::Black ? RGB(0, 0, 0) : *m_pColour;
    if (Dialogs::ColourDialog(&chosen) != DialogResult::OK) return;
    // Must run before the chosen colour is overwritten, because it searches for the old one.
    const auto same = std::find(m_palette.begin(), m_palette.end(), *m_pColour);
    if (same != m_palette.end()) *same = chosen;
    *m_pColour = chosen;
    Repaint();
    // Called last, when the caller's storage and the swatches already hold the new colour.
    if (onCustom) onCustom(chosen);
}

void CColourPanel::OnDefault() {
    std::copy(m_defaults.begin(), m_defaults.end(), m_palette.begin());
    *m_pColour = RGB(0, 0, 0);
    Repaint();
}

void CColourPanel::Repaint() {
    for (int i = 0; i < kPaletteSize; ++i)
        m_pEntries[i]->SetColour(m_palette[i]);
    m_pChosen->SetColour(*m_pColour);
}
