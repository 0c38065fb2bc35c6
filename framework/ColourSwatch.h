#pragma once
// The colour controls the dialogs share: a swatch that shows a colour, and
// the palette selection (14 palette swatches, the swatch of the chosen
// colour, "Custom" and "Default") whose "Custom" asks the platform's colour
// dialog, so tests answer it through the dialog seam.

#include <QPushButton>
#include <QSize>
#include <functional>
#include <span>

#include "platform/core/Types.h"

// Owner-drawn: filled with the colour it points at, read at every paint (the
// owner changes the colour and calls update()), inside a black frame. As a
// button it takes the focus and shows it as a rectangle 2 pixels inside; a
// sample only shows the colour.
class CColourSwatch : public QPushButton {
    Q_OBJECT
public:
    explicit CColourSwatch(const COLORREF* pColour, QWidget* parent, QSize size = QSize(22, 18));
    // A swatch that is no button: never focused, clicks go to what lies below.
    static CColourSwatch* Sample(const COLORREF* pColour, QSize size, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const COLORREF* m_pColour;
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

    // A palette swatch: its colour becomes the chosen one.
    void OnPalette(int i);
    // The colour dialog; on OK the first palette entry equal to the chosen
    // colour takes the new one (none equal: only the chosen colour changes),
    // which becomes the chosen colour.
    void OnCustom();
    // The default palette, and black as the chosen colour.
    void OnDefault();
    void Repaint();

    // Told the colour taken from the colour dialog.
    std::function<void(COLORREF chosen)> onCustom;

private:
    std::span<COLORREF, kPaletteSize> m_palette;
    COLORREF* m_pColour;
    std::span<const COLORREF, kPaletteSize> m_defaults;
    CustomStart m_start;
};
