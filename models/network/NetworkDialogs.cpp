/*
 * Holds a replaceable colour chooser and a panel of palette swatches that uses it. The panel edits
 * a palette and a current colour through pointers supplied by its creator, so both must outlive
 * it. Each accepted change writes through those pointers, repaints the buttons and then calls
 * onChanged if it is set.
 */
#include "models/network/NetworkDialogs.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPushButton>
#include <algorithm>
#include <iterator>

#include "models/network/NetworkDialogParts.h"
#include "scope/ScopeData.h"

using namespace network_dialogs;

namespace {

// Returns a reference to one static chooser, created on first use, so that SetNetworkColourChooser
// can replace it in place.
NetworkColourChooser& Chooser() {
    static NetworkColourChooser chooser = [](COLORREF initial) -> std::optional<COLORREF> {
        const QColor c = QColorDialog::getColor(Q(initial));
        // QColorDialog returns an invalid colour when the user cancels.
        if (!c.isValid()) return std::nullopt;
        return RGB(c.red(), c.green(), c.blue());
    };
    return chooser;
}

} // namespace

// Hands back the chooser that was in place, so a caller can restore it later.
NetworkColourChooser SetNetworkColourChooser(NetworkColourChooser chooser) {
    NetworkColourChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

// An empty chooser gives no colour, which callers see as a cancel.
std::optional<COLORREF> ChooseNetworkColour(COLORREF initial) {
    return Chooser() ? Chooser()(initial) : std::nullopt;
}

// ---- colour panel ----

CColourPanel::CColourPanel(COLORREF* pPalette, COLORREF* pColour, QWidget* parent)
    : QWidget(parent), m_pPalette(pPalette), m_pColour(pColour) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kNetworkPaletteSize; ++i) {
        auto* s = SetControlID(new Swatch(&m_pPalette[i], this), IDC_PALETTE + i);
        connect(s, &QPushButton::clicked, this, [this, i] {
            *m_pColour = m_pPalette[i];
            Repaint();
            if (onChanged) onChanged();
        });
        // Seven swatches to a row: index 8 goes to row 1, column 1.
        g->addWidget(s, i / 7, i % 7);
    }
    g->addWidget(SetControlID(new Swatch(m_pColour, this), IDC_SWATCH), 0, 8, 2, 1);
    auto* custom = SetControlID(new QPushButton("Custom", this), IDC_CUSTOM);
    auto* deflt = SetControlID(new QPushButton("Default", this), IDC_DEFAULT);
    g->addWidget(custom, 0, 9);
    g->addWidget(deflt, 1, 9);
    connect(custom, &QPushButton::clicked, this, [this] {
        const std::optional<COLORREF> c = ChooseNetworkColour(*m_pColour);
        if (!c) return;
        // Only the first palette entry equal to the current colour is replaced, and the search
        // must run before the current colour changes. Without a match the palette stays as it is.
        for (int i = 0; i < kNetworkPaletteSize; ++i)
            if (m_pPalette[i] == *m_pColour) {
                m_pPalette[i] = *c;
                break;
            }
        *m_pColour = *c;
        Repaint();
        if (onChanged) onChanged();
    });
    connect(deflt, &QPushButton::clicked, this, [this] {
        std::copy(std::begin(CScopeData::kDefaultPalette), std::end(CScopeData::kDefaultPalette),
                  m_pPalette);
        *m_pColour = RGB(0, 0, 0);
        Repaint();
        if (onChanged) onChanged();
    });
}

// The swatches are given pointers to their colours, so a changed value alone triggers no paint.
void CColourPanel::Repaint() {
    for (QWidget* w : findChildren<QPushButton*>())
        w->update();
}
