// The real font dialog opened on a stored font: what OK without a change
// returns is that font again, face, size, weight and slant.

#include <QFontDialog>
#include <gtest/gtest.h>

#include "platform/ui/Dialogs.h"

namespace {

// Takes each stored font through the dialog and back: LogFont to the starting QFont, then the font
// the dialog shows to LogFont again.
TEST(FontDialog, OkWithoutAChangeKeepsTheStoredFont) {
    const struct {
        const char* face;
        int height, weight;
        bool italic;
    } cases[] = {{"Ms Sans Serif", -11, 400, false}, {"Ms Sans Serif", -11, 700, false},
                 {"MS Sans Serif", -13, 400, true},  {"Arial", -19, 700, true},
                 {"Courier New", -13, 400, false},   {"Times New Roman", -16, 400, true}};
    for (const auto& c : cases) {
        LogFont lf;
        lf.SetFace(c.face);
        lf.height = c.height;
        lf.weight = c.weight;
        lf.italic = c.italic ? 1 : 0;
        lf.pitchAndFamily = 34;
        QFontDialog dlg(Dialogs::FontDialogStart(lf));
        const QFont shown = dlg.currentFont();
        EXPECT_EQ(shown.italic(), c.italic) << c.face << " " << shown.styleName().toStdString();
        // The stored font goes in beside the chosen one. The face must return in its stored
        // spelling, and the cases hold both "Ms Sans Serif" and "MS Sans Serif".
        const LogFont back = Dialogs::LogFontFromChosen(shown, lf);
        EXPECT_EQ(std::string(back.Face()), c.face);
        EXPECT_EQ(back.height, c.height) << c.face;
        EXPECT_EQ(back.weight, c.weight) << c.face;
        EXPECT_EQ(back.italic, lf.italic) << c.face;
        EXPECT_TRUE(back == lf) << c.face;
    }
}

TEST(FontDialog, AnotherFaceOrStyleChosenIsStored) {
    LogFont lf;
    lf.SetFace("Ms Sans Serif");
    QFont chosen("Liberation Serif");
    chosen.setPointSize(12);
    chosen.setBold(true);
    const LogFont back = Dialogs::LogFontFromChosen(chosen, lf);
    EXPECT_EQ(std::string(back.Face()), "Liberation Serif");
    // A negative height gives the character height in pixels: 12 points at 96 dots per inch are 12
    // * 96 / 72 = 16.
    EXPECT_EQ(back.height, -16);
    // Bold is 700 on the LogFont weight scale, where 400 is normal.
    EXPECT_EQ(back.weight, 700);
    EXPECT_EQ(back.italic, 0);
}

} // namespace
