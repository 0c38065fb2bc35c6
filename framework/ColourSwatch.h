#pragma once
// The colour controls the dialogs share: a swatch that holds and shows a
// colour, and the palette selection (14 palette swatches, the swatch of the
// chosen colour, "Custom" and "Default") whose "Custom" asks the platform's
// colour dialog, so tests answer it through the dialog seam.

#include <QPushButton>
#include <QSize>
#include <functional>
#include <span>

#include "platform/core/Types.h"

class CColourPanel;

// Owner-drawn: filled with its colour inside a black frame. As a button it
// takes the focus and shows it as a rectangle 2 pixels inside; a sample only
// shows the colour. A swatch that takes a panel's chosen colour does so on its
// own click and says so through colourChanged, so its dialog only listens.
class CColourSwatch : public QPushButton {
    Q_OBJECT
public:
    explicit CColourSwatch(COLORREF colour, QWidget* parent, QSize size = QSize(22, 18));
    // A swatch that is no button: never focused, clicks go to what lies below.
    static CColourSwatch* Sample(COLORREF colour, QSize size, QWidget* parent);

    COLORREF Colour() const { return m_colour; }
    // Shows colour; colourChanged is for what the user changes, not this.
    void SetColour(COLORREF colour);
    // Each click takes the panel's chosen colour (the panel outlives the swatch).
    void TakesChosenOf(const CColourPanel* panel);

signals:
    void colourChanged(COLORREF colour);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    COLORREF m_colour;
};

class CColourPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaletteSize = 14;
    static constexpr int IDC_PALETTE = 1003; // to 1016
    static constexpr int IDC_SWATCH = 1017;
    static constexpr int IDC_CUSTOM = 1086;
    static constexpr int IDC_DEFAULT = 1087;
    // What the colour dialog opens on for "Custom".
    enum class CustomStart { Chosen, Black };

    // Edits the palette and the chosen colour in place; "Default" restores
    // `defaults`.
    CColourPanel(std::span<COLORREF, kPaletteSize> palette, COLORREF* pColour,
                 std::span<const COLORREF, kPaletteSize> defaults, QWidget* parent,
                 CustomStart start = CustomStart::Chosen);

    COLORREF Chosen() const { return *m_pColour; }
    // A palette swatch: its colour becomes the chosen one.
    void OnPalette(int i);
    // The colour dialog; on OK the first palette entry equal to the chosen
    // colour takes the new one (none equal: only the chosen colour changes),
    // which becomes the chosen colour.
    void OnCustom();
    // The default palette, and black as the chosen colour.
    void OnDefault();
    // The swatches show the palette and the chosen colour as they stand now.
    void Repaint();

    // Told the colour taken from the colour dialog.
    std::function<void(COLORREF chosen)> onCustom;

private:
    std::span<COLORREF, kPaletteSize> m_palette;
    COLORREF* m_pColour;
    std::span<const COLORREF, kPaletteSize> m_defaults;
    CustomStart m_start;
    CColourSwatch* m_pEntries[kPaletteSize] = {};
    CColourSwatch* m_pChosen = nullptr;
};
