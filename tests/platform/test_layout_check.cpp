// The clipped-text walk: each kind of control it measures, wide enough and
// too narrow, and which hidden controls it leaves alone; edits filled with
// their extremes; and the walk for controls cut off or lying over others.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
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
    // setText leaves the cursor at the end: a narrow edit shows "100.000".
    {"edit",
     [](QWidget* f, int w) {
         auto* e = new QLineEdit(f);
         e->setText("-100.000");
         return Place(e, w);
     },
     40, 200},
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

TEST(LayoutCheck, ANarrowEditPassesWhenItShowsItsTextFromTheStart) {
    QWidget form;
    auto* e = new QLineEdit(&form);
    e->setGeometry(0, 0, 40, 24);
    form.show();
    SetEditText(e, "1087.30782249584");
    EXPECT_EQ(e->cursorPosition(), 0);
    EXPECT_TRUE(FindClippedTexts(&form).empty());
    e->setCursorPosition(e->text().size());
    const std::vector<ClippedText> found = FindClippedTexts(&form);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].edit);
    EXPECT_TRUE(found[0].Describe().contains("not shown from its start"));
}

// A recorder learns each field's range from the exchange and fills the field
// with both ends through the way the exchange shows a value; the text the
// field had, and its neighbours' quiet, are kept.
TEST(LayoutCheck, FieldsAreFilledWithTheEndsOfTheirRanges) {
    EditRangeRecorder ranges;
    QWidget form;
    form.resize(300, 100);
    auto* narrow = SetControlID(new QLineEdit(&form), 1);
    narrow->setGeometry(0, 0, 36, 24);
    auto* wide = SetControlID(new QLineEdit(&form), 2);
    wide->setGeometry(0, 30, 200, 24);
    form.show();
    double a = 1, b = 2;
    CDataExchange dx(&form, false);
    DDX_Text(&dx, 1, a);
    DDV_MinMaxDouble(&dx, a, -10000, 10);
    DDX_Text(&dx, 2, b);
    DDV_MinMaxDouble(&dx, b, -10000, 10);
    // Both show their ends from the start: nothing to find.
    EXPECT_TRUE(ranges.CheckExtremes(&form).empty());

    // A field shown the way that leaves the cursor at the end.
    ranges.NumberShown(narrow, [narrow](double v) { narrow->setText(QString::number(v)); });
    int changes = 0;
    QObject::connect(narrow, &QLineEdit::textChanged, [&changes] { ++changes; });
    const std::vector<ClippedText> found = ranges.CheckExtremes(&form);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].controlId, 1);
    EXPECT_EQ(found[0].text.toStdString(), "-10000");
    EXPECT_EQ(narrow->text().toStdString(), "1");
    EXPECT_EQ(changes, 0);
}

std::string Describe(const std::vector<MisplacedControl>& found) {
    std::string out;
    for (const MisplacedControl& m : found)
        out += m.Describe().toStdString() + "\n";
    return out;
}

TEST(LayoutCheck, FindsControlsCutOffOrLyingOverOthers) {
    QWidget form;
    form.resize(300, 200);
    auto* group = new QGroupBox("Clamp", &form);
    group->setGeometry(10, 10, 150, 80);
    auto* inGroup = new QRadioButton("Current", &form); // a sibling over its frame
    inGroup->setGeometry(20, 30, 100, 20);
    auto* inside = new QRadioButton("Voltage", group); // a child of it
    inside->setGeometry(10, 45, 100, 20);
    // A label whose box reaches over the edit below while its text does not.
    auto* label = new QLabel("Channel shut", &form);
    label->setGeometry(10, 100, 140, 40);
    label->setAlignment(Qt::AlignCenter);
    auto* under = new QLineEdit(&form);
    under->setGeometry(10, 134, 140, 24);
    form.show();
    EXPECT_TRUE(FindMisplacedControls(&form).empty()) << Describe(FindMisplacedControls(&form));

    // Two buttons on top of each other, and a third past the right edge.
    auto* a = SetControlID(new QPushButton("Start", &form), 7);
    a->setGeometry(170, 10, 60, 24);
    auto* b = new QPushButton("End", &form);
    b->setGeometry(200, 20, 60, 24);
    auto* c = SetControlID(new QPushButton("Clear", &form), 9);
    c->setGeometry(260, 60, 60, 24);
    a->show(), b->show(), c->show();
    const std::vector<MisplacedControl> found = FindMisplacedControls(&form);
    ASSERT_EQ(found.size(), 2u) << Describe(found);
    EXPECT_EQ(found[0].controlId, 9);
    EXPECT_TRUE(found[0].other.isEmpty());
    EXPECT_EQ(found[0].visible, QRect(260, 60, 40, 24));
    EXPECT_EQ(found[1].controlId, 7);
    EXPECT_TRUE(found[1].other.contains("End"));
    EXPECT_EQ(found[1].visible, QRect(200, 20, 30, 14));
}

// A form larger than its scroll area is whole while the area can scroll to
// it; controls past the form's own edge are cut off all the same.
TEST(LayoutCheck, AFormThatScrollsIsWhole) {
    QScrollArea area;
    area.resize(200, 150);
    area.setWidgetResizable(true);
    auto* form = new QWidget;
    form->setMinimumSize(400, 300);
    auto* far = new QPushButton("Block", form);
    far->setGeometry(320, 260, 60, 24);
    area.setWidget(form);
    area.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(FindMisplacedControls(&area).empty()) << Describe(FindMisplacedControls(&area));

    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QCoreApplication::processEvents();
    EXPECT_FALSE(FindMisplacedControls(&area).empty());

    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    form->setMinimumSize(300, 200); // the button now lies past the form's edge
    area.resize(310, 210);
    QCoreApplication::processEvents();
    const std::vector<MisplacedControl> found = FindMisplacedControls(&area);
    ASSERT_EQ(found.size(), 1u) << Describe(found);
    EXPECT_TRUE(found[0].control.contains("Block"));
}

} // namespace
