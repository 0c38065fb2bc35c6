// The palette selection driven by clicks, with the colour dialog answered
// through the platform's seam: what "Custom" opens on, which palette entry it
// replaces, what a cancel leaves; and the swatches as the user sees them.

#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "DialogRecorder.h"
#include "framework/ColourSwatch.h"
#include "platform/ui/Dialog.h"

namespace {

using Palette = std::array<COLORREF, CColourPanel::kPaletteSize>;

Palette Numbered(COLORREF base) {
    Palette p;
    for (int i = 0; i < CColourPanel::kPaletteSize; ++i)
        p[i] = base + COLORREF(i);
    return p;
}

// A panel over its own palette and chosen colour.
struct PanelWindow {
    explicit PanelWindow(CColourPanel::CustomStart start = CColourPanel::CustomStart::Chosen) {
        palette = Numbered(RGB(10, 0, 0));
        defaults = Numbered(RGB(0, 0, 200));
        panel = new CColourPanel(palette, &colour, defaults, &window, start);
        (new QVBoxLayout(&window))->addWidget(panel);
        panel->onCustom = [this](COLORREF c) { told.push_back(c); };
        window.show();
    }
    void Click(int id) {
        auto* b = qobject_cast<QPushButton*>(FindControl(&window, id));
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QColor Shown(int id) const {
        const QImage img = FindControl(&window, id)->grab().toImage();
        return img.pixelColor(img.width() / 2, img.height() / 2);
    }

    QWidget window;
    Palette palette{}, defaults{};
    COLORREF colour = RGB(7, 7, 7);
    CColourPanel* panel = nullptr;
    std::vector<COLORREF> told;
};

TEST(ColourPanel, PaletteSwatchMakesItsColourTheChosenOneAndDefaultRestores) {
    apptest::DialogRecorder dialogs;
    PanelWindow w;
    w.Click(CColourPanel::IDC_PALETTE + 5);
    EXPECT_EQ(w.colour, w.palette[5]);
    EXPECT_EQ(w.Shown(CColourPanel::IDC_SWATCH), QColor(15, 0, 0));

    w.Click(CColourPanel::IDC_DEFAULT);
    EXPECT_EQ(w.palette, w.defaults);
    EXPECT_EQ(w.colour, RGB(0, 0, 0));
    EXPECT_EQ(w.Shown(CColourPanel::IDC_PALETTE + 3), QColor(3, 0, 200));
    EXPECT_EQ(w.Shown(CColourPanel::IDC_SWATCH), QColor(0, 0, 0));
    EXPECT_TRUE(dialogs.colourStarts.empty());
    EXPECT_TRUE(w.told.empty());
}

TEST(ColourPanel, CustomReplacesTheFirstEqualEntryOrOnlyTheChosenColour) {
    const struct Case {
        const char* what;
        CColourPanel::CustomStart start;
        std::optional<COLORREF> answer; // nothing: cancelled
        int chosenEntry;                // -1: a colour not in the palette
        COLORREF opensOn;
    } cases[] = {
        {"opens on the chosen colour", CColourPanel::CustomStart::Chosen, RGB(1, 2, 3), 4,
         RGB(14, 0, 0)},
        {"opens on black", CColourPanel::CustomStart::Black, RGB(1, 2, 3), 4, RGB(0, 0, 0)},
        {"no entry equal", CColourPanel::CustomStart::Chosen, RGB(1, 2, 3), -1, RGB(7, 7, 7)},
        {"cancelled", CColourPanel::CustomStart::Chosen, std::nullopt, 4, RGB(14, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        apptest::DialogRecorder dialogs;
        if (c.answer) dialogs.colours.push_back(*c.answer);
        PanelWindow w(c.start);
        // Entry 9 equals entry 4: only the first of the two is replaced.
        w.palette[9] = w.palette[4];
        if (c.chosenEntry >= 0) w.Click(CColourPanel::IDC_PALETTE + c.chosenEntry);
        const Palette before = w.palette;
        const COLORREF chosenBefore = w.colour;

        w.Click(CColourPanel::IDC_CUSTOM);
        EXPECT_EQ(dialogs.colourStarts, std::vector<COLORREF>{c.opensOn});
        Palette expected = before;
        if (c.answer && c.chosenEntry >= 0) expected[c.chosenEntry] = *c.answer;
        EXPECT_EQ(w.palette, expected);
        EXPECT_EQ(w.colour, c.answer.value_or(chosenBefore));
        EXPECT_EQ(w.told, c.answer ? std::vector<COLORREF>{*c.answer} : std::vector<COLORREF>{});
        if (c.answer) {
            EXPECT_EQ(w.Shown(CColourPanel::IDC_SWATCH), QColor(1, 2, 3));
            if (c.chosenEntry >= 0) {
                EXPECT_EQ(w.Shown(CColourPanel::IDC_PALETTE + c.chosenEntry), QColor(1, 2, 3));
            }
        }
    }
}

// A swatch that takes the panel's chosen colour does so on its own click and
// tells it; setting its colour from outside tells nothing.
TEST(ColourSwatch, TakesThePanelsChosenColourOnItsClickAndSaysSo) {
    apptest::DialogRecorder dialogs;
    PanelWindow w;
    auto* swatch = new CColourSwatch(RGB(9, 9, 9), &w.window);
    swatch->TakesChosenOf(w.panel);
    w.window.layout()->addWidget(swatch);
    swatch->show();
    QSignalSpy told(swatch, &CColourSwatch::colourChanged);
    swatch->SetColour(RGB(8, 8, 8));
    EXPECT_EQ(told.count(), 0);

    w.Click(CColourPanel::IDC_PALETTE + 2);
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(swatch->Colour(), RGB(12, 0, 0));
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told[0][0].value<COLORREF>(), RGB(12, 0, 0));
    const QImage img = swatch->grab().toImage();
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(12, 0, 0));
    EXPECT_TRUE(dialogs.colourStarts.empty());
}

// A button swatch takes the focus and the click; a sample does neither, so
// Tab passes it by and a click on it reaches nothing.
TEST(ColourSwatch, ButtonTakesFocusAndClicksSampleOnlyShowsItsColour) {
    COLORREF colour = RGB(200, 100, 50);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new CColourSwatch(colour, &window);
    auto* sample = CColourSwatch::Sample(colour, QSize(30, 16), &window);
    layout->addWidget(button);
    layout->addWidget(sample);
    window.show();
    EXPECT_EQ(button->size(), QSize(22, 18));
    EXPECT_EQ(sample->size(), QSize(30, 16));
    EXPECT_NE(button->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(sample->focusPolicy(), Qt::NoFocus);

    QSignalSpy buttonClicks(button, &QPushButton::clicked),
        sampleClicks(sample, &QPushButton::clicked);
    // Through the window, as the window system delivers a click, so that the
    // widget under the pointer is the one found.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(sample)})
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          w->mapTo(&window, w->rect().center()));
    EXPECT_EQ(buttonClicks.count(), 1);
    EXPECT_EQ(sampleClicks.count(), 0);

    // Filled with the colour inside a black frame; a new colour shows at once.
    QImage img = sample->grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(29, 15), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(15, 8), QColor(200, 100, 50));
    sample->SetColour(RGB(0, 128, 0));
    img = sample->grab().toImage();
    EXPECT_EQ(img.pixelColor(15, 8), QColor(0, 128, 0));
}

} // namespace
