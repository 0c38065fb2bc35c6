// The clipped-text walk: each kind of control it measures, wide enough and
// too narrow, and which hidden controls it leaves alone.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "platform/ui/Dialog.h"
#include "platform/ui/LayoutCheck.h"

namespace {

struct Case {
    const char* name;
    std::function<QWidget*(QWidget* form, int width)> make; // placed at (0, 0) with the width given
    int narrow, wide; // a width that clips it, one that does not
};

QWidget* Place(QWidget* w, int width, int height = 24) {
    w->setGeometry(0, 0, width, height);
    return w;
}

const Case kCases[] = {
    {"radio", [](QWidget* f, int w) { return Place(new QRadioButton("Current clamp", f), w); }, 60,
     200},
    {"check box", [](QWidget* f, int w) { return Place(new QCheckBox("Scorp Tx", f), w); }, 40,
     200},
    {"label", [](QWidget* f, int w) { return Place(new QLabel("leakage cond", f), w); }, 30, 200},
    {"push button", [](QWidget* f, int w) { return Place(new QPushButton("Printer setup", f), w); },
     40, 200},
    {"group title",
     [](QWidget* f, int w) { return Place(new QGroupBox("Parameter increment", f), w, 60); }, 50,
     300},
    {"wrapped label",
     [](QWidget* f, int w) {
         auto* l = new QLabel("Checked items may be shown, all unchecked items will be hidden.", f);
         l->setWordWrap(true);
         return Place(l, w, 30);
     },
     100, 600},
    {"combo entry",
     [](QWidget* f, int w) {
         auto* c = new QComboBox(f);
         c->addItems({"Hold pot", "Clamp 1 pot"});
         return Place(c, w);
     },
     64, 200},
    {"list entry",
     [](QWidget* f, int w) {
         auto* l = new QListWidget(f);
         l->addItems({"Na", "Ramp 2 duration of the clamp"});
         return Place(l, w, 80);
     },
     60, 400},
};

TEST(LayoutCheck, FindsEachKindOfClippedTextAndNamesItsControl) {
    for (const Case& c : kCases) {
        for (const bool narrow : {true, false}) {
            QWidget form;
            form.resize(700, 200);
            QWidget* w = c.make(&form, narrow ? c.narrow : c.wide);
            SetControlID(w, 1234);
            form.show();
            const std::vector<ClippedText> found = FindClippedTexts(&form);
            if (!narrow) {
                EXPECT_TRUE(found.empty())
                    << c.name << ": " << (found.empty() ? "" : found[0].Describe().toStdString());
                continue;
            }
            ASSERT_FALSE(found.empty()) << c.name;
            EXPECT_EQ(found[0].controlId, 1234) << c.name;
            EXPECT_TRUE(found[0].Describe().contains("(control 1234)")) << c.name;
            EXPECT_GT(found[0].needed, found[0].available) << c.name;
        }
    }
}

TEST(LayoutCheck, HiddenControlsCountOnlyOncePlaced) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* unplaced =
        new QLabel("a label no layout has placed yet, far wider than its default size", &form);
    layout->addWidget(unplaced);
    unplaced->hide();
    // Placed by hand and hidden by a mode: shown again, it would be clipped.
    auto* placed = new QRadioButton("Voltage clamp", &form);
    placed->setGeometry(0, 0, 30, 20);
    placed->hide();
    form.show();
    const std::vector<ClippedText> found = FindClippedTexts(&form);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text.toStdString(), "Voltage clamp");
}

} // namespace
