// The Goldman Setup form driven as a user would: typing into fields and
// tabbing away, the spin buttons, the chloride radios, the potential scale,
// the ion configuration, the Hide/Show dialog, Graph and saving.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest/QTest>

#include "app/Annotation.h"
#include "framework/BaseView.h"
#include "models/goldman/GoldmanData.h"
#include "models/goldman/GoldmanDialogs.h"
#include "models/goldman/GraphWnd.h"
#include "models/goldman/ResultsGoldman.h"
#include "models/goldman/SetupGoldman.h"
#include "models/goldman/SpinButton.h"
#include "platform/ui/Dialog.h"
#include "tests/support/AppFixture.h"
#include "tests/support/Render.h"

namespace apptest {
namespace {

// Fixture for the Goldman form tests. SetUp starts the application, opens a fresh Goldman model
// and clears the modified flag, and the helpers then look up the view, the data and the controls
// again on each call. A test can therefore replace the whole document, as the saving test does,
// and go on using the same helpers.
class SetupGoldmanTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start();
        Doc()->m_bCheckBeforeClose = 0;
        Main()->show();
        Main()->activateWindow();
        // Qt gives the keyboard focus to widgets of the active window, and the field tests rely on
        // a field gaining and then losing that focus. Without this wait a Tab might trigger no
        // check at all.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
        Menu(ID_MODEL_GOLDMAN);
        App()->ActivatePane(2);
        // The helpers below dereference View() without a test, so a missing form has to stop the
        // test here.
        ASSERT_NE(View(), nullptr);
        // Opening the model may have marked the document, so the flag is cleared last; an
        // IsModified() seen later then comes from the test's own actions.
        Doc()->SetModifiedFlag(false);
    }
    // Null when the frame's active view is of another class.
    CSetupGoldman* View() const {
        return qobject_cast<CSetupGoldman*>(Doc()->SetupFrame()->GetActiveView());
    }
    CResultsGoldman* Results() const {
        return qobject_cast<CResultsGoldman*>(Doc()->ResultsFrame()->GetActiveView());
    }
    CGoldmanData* Data() const { return dynamic_cast<CGoldmanData*>(Doc()->m_pData); }
    // Null both when the id is absent and when the control is not a T. Text() and Label()
    // dereference the result directly, so they need an id of the matching kind: a line edit for
    // Text(), a label for Label().
    template <class T = QWidget> T* Ctrl(int id) const {
        return qobject_cast<T*>(FindControl(View(), id));
    }
    QString Text(int id) const { return Ctrl<QLineEdit>(id)->text(); }
    QString Label(int id) const { return Ctrl<QLabel>(id)->text(); }

    // Enters a value as a user does. The closing Tab takes the focus away, and that loss of focus
    // is what makes the form check and store the field. The ASSERT leaves this helper but not the
    // calling test.
    void TypeAndTab(int id, const QString& text) {
        QLineEdit* e = Ctrl<QLineEdit>(id);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        QApplication::processEvents();
        // With the old text selected the first key replaces it; otherwise typing 30 over 20 could
        // give 2030.
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // Clicks near the left edge at mid-height, where a radio button has its indicator. Qt ignores
    // clicks on a radio button outside its indicator and text, so the centre of a wide control
    // could miss.
    void Click(int id) {
        QWidget* w = Ctrl(id);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    }
    void ClickSpinUp(int id) {
        CSpinButton* s = View()->Spin(id);
        ASSERT_NE(s, nullptr);
        QTest::mouseClick(s->UpArrow(), Qt::LeftButton);
    }
};

// The expected figures follow from the default inputs. RT/F at 20 degrees is 293.16 * 0.0861837 =
// 25.27 mV, so E(K) = 25.27 * ln(20/400) = -75.69. Vm = 25.27 * ln((0.45*75 + 0.04*440 + 20) /
// (0.45*560 + 0.04*50 + 400)) = 25.27 * ln(71.35/654) = -55.98. The permeability fields show
// percentages of these fractions.
TEST_F(SetupGoldmanTest, ANewModelShowsItsPotentialsOnTheScale) {
    EXPECT_EQ(Doc()->SetupFrame()->windowTitle(), "Setup");
    EXPECT_EQ(Text(IDC_GS_E_NA), "54.95");
    EXPECT_EQ(Text(IDC_GS_E_K), "-75.69");
    EXPECT_EQ(Text(IDC_GS_E_CL), "-50.80");
    EXPECT_EQ(Text(IDC_GS_VM), "-55.98");
    EXPECT_EQ(Label(IDC_GS_SCALE_BOTTOM), "-100 mV");
    EXPECT_EQ(Label(IDC_GS_SCALE_TOP), "+100 mV");
    const struct {
        int id;
        const char* text;
    } fields[] = {{IDC_GS_K_OUT, "20"},      {IDC_GS_K_IN, "400"},   {IDC_GS_NA_OUT, "440"},
                  {IDC_GS_NA_IN, "50"},      {IDC_GS_CL_OUT, "560"}, {IDC_GS_CL_IN, "75"},
                  {IDC_GS_PK, "100"},        {IDC_GS_PNA, "4"},      {IDC_GS_PCL, "45"},
                  {IDC_GS_TEMPERATURE, "20"}};
    for (const auto& f : fields)
        EXPECT_EQ(Text(f.id), f.text) << f.id;
    EXPECT_TRUE(Ctrl<QRadioButton>(IDC_GS_REGULATED)->isChecked());
    // Each potential's display hangs below its tick on the scale, Vm's above.
    const CRect s = View()->m_rcScale;
    const int mid = (s.top + s.bottom) / 2;
    // The scale spans 200 mV from -100, so -75.69 lies (100 - 75.69) / 200 = 0.12 of the width
    // from the left. The tick reaches a seventh of the height below the middle line, and the
    // display starts at its end.
    EXPECT_EQ(Ctrl(IDC_GS_E_K)->pos(),
              QPoint(s.left + int(s.Width() * (100 - 75.69) / 200), mid + s.Height() / 7));
    EXPECT_LT(Ctrl(IDC_GS_VM)->geometry().bottom(), mid - s.Height() / 4);
    // Outside concentrations have a cyan background and inside ones a green one.
    EXPECT_EQ(Ctrl<QLineEdit>(IDC_GS_K_OUT)->palette().color(QPalette::Base), QColor(0, 255, 255));
    EXPECT_EQ(Ctrl<QLineEdit>(IDC_GS_K_IN)->palette().color(QPalette::Base), QColor(0, 255, 0));
    // Filling the fields from the model must not count as an edit.
    EXPECT_FALSE(Doc()->IsModified());
}

// The equilibrium labels stay apart as their displays do: equal potentials,
// a potential next to the scale's end label, and the defaults each show
// every label clear of the others, of every display and of the end labels,
// with its text drawn where it is placed.
TEST_F(SetupGoldmanTest, EquilibriumLabelsNeverPrintOverEachOtherOrTheScaleEnds) {
    const struct {
        const char* what;
        const char *kOut, *clIn;
    } cases[] = {{"E(K) = E(Cl)", "20", "28"}, // 20/400 = 28/560
                 {"E(K) by -100 mV", "8", "75"},
                 {"defaults", "20", "75"}};
    // The cases run on one form, so each row types both fields and leaves nothing over from the
    // row before; the last row brings the defaults back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TypeAndTab(IDC_GS_K_OUT, c.kOut);
        TypeAndTab(IDC_GS_CL_IN, c.clIn);
        QCoreApplication::processEvents();
        if (std::string(c.what) == "E(K) = E(Cl)") {
            ASSERT_EQ(Text(IDC_GS_E_K), Text(IDC_GS_E_CL));
        }
        // Had E(K) passed -100 mV the scale would have widened and moved the label away from the
        // end, and the case would no longer test a crowded corner.
        ASSERT_EQ(Label(IDC_GS_SCALE_BOTTOM), "-100 mV");
        std::vector<std::pair<std::string, QRect>> items;
        const char* names[] = {"Na Eq", "K Eq", "Cl Eq"};
        for (int i = 0; i < 3; ++i) {
            // An empty rectangle overlaps nothing and would pass the check below without proving
            // anything.
            ASSERT_FALSE(View()->m_rcEqLabel[i].isEmpty()) << names[i];
            items.emplace_back(names[i], View()->m_rcEqLabel[i]);
        }
        for (int id : {IDC_GS_E_NA, IDC_GS_E_K, IDC_GS_E_CL, IDC_GS_SCALE_BOTTOM, IDC_GS_SCALE_TOP})
            items.emplace_back(std::to_string(id), Ctrl(id)->geometry());
        // Compares each pair once: three labels and five controls make 8 items and 28 pairs.
        for (size_t a = 0; a < items.size(); ++a)
            for (size_t b = a + 1; b < items.size(); ++b)
                EXPECT_FALSE(items[a].second.intersects(items[b].second))
                    << items[a].first << " and " << items[b].first;
        // At scale 1.0 a logical coordinate is also a pixel coordinate, so the label rectangles
        // can index the image directly.
        const QImage shot = RenderAt(View(), 1.0);
        for (int i = 0; i < 3; ++i) {
            int ink = 0;
            const QRect r = View()->m_rcEqLabel[i];
            // QRect's bottom() and right() are the last row and column inside the rectangle, hence
            // the inclusive bounds. More than 20 dark pixels count as drawn text, which a blank
            // label or one painted elsewhere would not reach.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(shot.pixel(x, y)) < 80) ++ink;
            EXPECT_GT(ink, 20) << names[i];
        }
    }
}

// A label that drops below its tick (E(K) by the scale's end label) hangs
// from the tick on a leader: dark pixels all the way from the tick's end down
// to the top of its display, at every scale. One left on the tick's row ends
// at the tick.
TEST_F(SetupGoldmanTest, ADroppedEquilibriumLabelIsJoinedToItsTick) {
    for (const char* kOut : {"8", "20"}) {
        SCOPED_TRACE(kOut);
        TypeAndTab(IDC_GS_K_OUT, kOut);
        QCoreApplication::processEvents();
        const CRect s = View()->m_rcScale;
        const int mid = (s.top + s.bottom) / 2, tickEnd = mid + s.Height() / 7;
        const QRect label = View()->m_rcEqLabel[1];
        const QRect box = Ctrl(IDC_GS_E_K)->geometry();
        // The display's left edge stands at the tick, so this x is also the column where the
        // leader must run.
        const int x = box.left();
        // QRect's right() is the last column inside the label, so one more gives the column just
        // past it.
        ASSERT_EQ(label.right() + 1, x) << "the label ends at its tick";
        // With 20 mM outside, E(K) is well clear of the end label, so the label keeps its place on
        // the tick's row and there is no leader to look for.
        if (std::string(kOut) == "20") {
            EXPECT_EQ(label.bottom() + 1, tickEnd) << "beside its tick";
            continue;
        }
        ASSERT_GT(label.top(), tickEnd) << "E(K) = -98.6 mV: the label drops";
        for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
            const QImage img = RenderAt(View(), scale);
            int gaps = 0;
            // Each logical row of the leader: any of its device pixels dark.
            for (int y = tickEnd; y < box.top(); ++y) {
                bool dark = false;
                // A logical row covers a fractional band of device rows, so the search takes in a
                // row of margin. For y = 101 at scale 1.25 it covers rows 125 to 127. The columns
                // run from one logical pixel left of the tick to one right of it, which allows for
                // rounding of the line's position.
                for (int dy = int(y * scale) - 1; dy <= int((y + 1) * scale); ++dy)
                    for (int dx = int((x - 1) * scale); dx < int((x + 2) * scale); ++dx)
                        dark |= qGray(img.pixel(dx, dy)) < 100;
                if (!dark) ++gaps;
            }
            EXPECT_EQ(gaps, 0) << "scale " << scale;
        }
    }
}

// The bath's walls end inside the form: nothing of them in its top rows,
// at every scale.
TEST_F(SetupGoldmanTest, TheBathWallsEndBelowTheFormsTop) {
    QCoreApplication::processEvents();
    const CRect bath = View()->m_rcBath;
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        const QImage img = RenderAt(View(), scale);
        for (int wall : {bath.left, bath.right}) {
            // Stays -1 when no dark pixel turns up, and -1 fails the comparison below, so a wall
            // that is not drawn at all is reported too.
            int top = -1;
            // Walks down in device rows from the top of the form and stops at the first dark one.
            // Two logical columns either side of the wall are searched, as its line has a width.
            for (int y = 0; y < int(bath.top * scale) && top < 0; ++y)
                for (int dx = -2; dx <= 2; ++dx)
                    if (qGray(img.pixel(int((wall + dx) * scale), y)) < 60) top = y;
            // The clear margin is four logical pixels, so the limit grows with the scale: row 4 at
            // 1.0, row 6 at 1.5, row 8 at 2.0.
            EXPECT_GE(top, int(4 * scale)) << "wall at " << wall << ", scale " << scale;
        }
    }
}

// Each row types one value and leaves the field. An accepted value must reach the model and the
// Results curve; a refused one must give its message, keep the focus in the field and leave the
// model as it was.
TEST_F(SetupGoldmanTest, AFieldIsCheckedStoredAndRecalculatedAsItLosesTheFocus) {
    // For a refused row, stored is the value the model already held. Permeabilities are typed as
    // percentages and stored as fractions, so 29 becomes 0.29 and an untouched PK of 100 is 1.
    const struct {
        int id;
        const char* typed;
        const char* message; // empty when accepted
        double CGoldmanData::*member;
        double stored;
    } cases[] = {
        {IDC_GS_K_OUT, "30", "", &CGoldmanData::m_dKOut, 30},
        {IDC_GS_CL_IN, "0", "Please enter an integer between 1 and 1000.", &CGoldmanData::m_dClIn,
         75},
        {IDC_GS_CL_IN, "-5", "Please enter an integer between 1 and 1000.", &CGoldmanData::m_dClIn,
         75},
        {IDC_GS_TEMPERATURE, "36", "Please enter an integer between 0 and 35.",
         &CGoldmanData::m_dTemperature, 20},
        {IDC_GS_TEMPERATURE, "0", "", &CGoldmanData::m_dTemperature, 0},
        {IDC_GS_PK, "0", "Please enter an integer between 1 and 1000.", &CGoldmanData::m_dPK, 1},
        {IDC_GS_PNA, "29", "", &CGoldmanData::m_dPNa, 0.29},
        {IDC_GS_NA_IN, "4.5", "Please enter an integer.", &CGoldmanData::m_dNaIn, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Messages and the modified flag would otherwise carry over from the row before.
        dialogs.Clear();
        Doc()->SetModifiedFlag(false);
        const double vm = Data()->m_dVm;
        TypeAndTab(c.id, c.typed);
        EXPECT_EQ(Data()->*c.member, c.stored);
        if (*c.message) {
            // An ASSERT, since the next line indexes the first message.
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0], c.message);
            EXPECT_EQ(QApplication::focusWidget(), Ctrl(c.id));
            EXPECT_FALSE(Doc()->IsModified());
            // The refused text is still in the field, which still has the focus. Left there, it
            // would be checked and refused again when the next row moves to another field.
            Doc()->UpdateAllViews(nullptr, HINT_REFRESH); // the field shows the model again
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_TRUE(Doc()->IsModified());
            // Recalculated at once: the potentials and the Results curve follow.
            EXPECT_NE(Data()->m_dVm, vm);
            EXPECT_EQ(Text(IDC_GS_VM), QString::number(Data()->m_dVm, 'f', 2));
            // Series 0 plots Vm against external potassium. One point inside the curve is compared
            // with Vm recomputed by the model at that concentration, which a curve left from the
            // old inputs would miss.
            const auto& curve = Results()->Graph()->SeriesAt(0);
            EXPECT_EQ(curve.y[5], Data()->CalcVmWith(curve.x[5], GOLDMAN_K_OUT));
        }
    }
}

// Guards the conversion between percentage and fraction against rounding. In doubles 0.29 * 100 is
// 28.999999999999996, so cutting off the decimals would show 28 and store 0.28 the next time the
// field lost the focus.
TEST_F(SetupGoldmanTest, EveryPercentageComesBackAsItself) {
    for (int p = 0; p <= 1000; ++p) {
        // Sets the text and calls StoreField directly, so 1001 values need no simulated typing or
        // focus changes.
        Ctrl<QLineEdit>(IDC_GS_PNA)->setText(QString::number(p));
        ASSERT_TRUE(View()->StoreField(IDC_GS_PNA));
        ASSERT_EQ(Data()->m_dPNa, p / 100.0);
        ASSERT_EQ(Text(IDC_GS_PNA), QString::number(p)) << p;
    }
    // Stored again unchanged, the value does not drift.
    Data()->m_dPCl = 0.29;
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    EXPECT_EQ(Text(IDC_GS_PCL), "29");
    TypeAndTab(IDC_GS_PCL, "29");
    EXPECT_EQ(Data()->m_dPCl, 0.29);
}

TEST_F(SetupGoldmanTest, SpinningExternalPotassiumMovesTheMembranePotential) {
    ClickSpinUp(IDC_GS_SPIN_K_OUT);
    EXPECT_EQ(Text(IDC_GS_K_OUT), "21");
    EXPECT_EQ(Data()->m_dKOut, 21.0);
    const double rtf = (20 + 273.16) * 0.08618366500829187;
    // Chloride is an anion, so its inside concentration stands with the outside cations in the
    // numerator. One click takes potassium from 20 to 21, giving 25.27 * ln(72.35/654), about
    // -55.62 mV against -55.98 before.
    EXPECT_NEAR(Data()->m_dVm,
                rtf * std::log((0.45 * 75 + 0.04 * 440 + 21) / (0.45 * 560 + 0.04 * 50 + 400)),
                1e-12);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Results()->Graph()->SeriesAt(0).y[0], Data()->CalcVmWith(0.1, GOLDMAN_K_OUT));
    // The spin stops at its range.
    View()->Spin(IDC_GS_SPIN_TEMPERATURE)->SetRange(0, 35);
    // Starts the field at the top of the range, so one more click has nowhere to go. The value
    // must stay at 35 and, as the last check shows, without a refusal message.
    Ctrl<QLineEdit>(IDC_GS_TEMPERATURE)->setText("35");
    ClickSpinUp(IDC_GS_SPIN_TEMPERATURE);
    EXPECT_EQ(Text(IDC_GS_TEMPERATURE), "35");
    EXPECT_EQ(Data()->m_dTemperature, 35.0);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The two ends move independently: potassium pulls the bottom to -200 while the top stays at +100,
// and sodium then pushes the top to +200.
TEST_F(SetupGoldmanTest, ScaleWidensWhenAnEquilibriumPotentialPassesItsEnds) {
    TypeAndTab(IDC_GS_K_OUT, "1"); // E(K) = RT/F ln(1/400), about -151 mV
    EXPECT_LT(Data()->m_dEK, -100.0);
    EXPECT_EQ(Label(IDC_GS_SCALE_BOTTOM), "-200 mV");
    EXPECT_EQ(Label(IDC_GS_SCALE_TOP), "+100 mV");
    TypeAndTab(IDC_GS_NA_IN, "1"); // E(Na) = RT/F ln(440), about +154 mV
    EXPECT_EQ(Label(IDC_GS_SCALE_TOP), "+200 mV");
    // With the ends at -200 and +200, zero falls in the middle of the scale. Under the earlier
    // -200 to +100 it would lie two thirds along.
    EXPECT_EQ(View()->ScaleX(0.0), View()->m_rcScale.left + View()->m_rcScale.Width() / 2);
}

// With passive chloride, Vm comes from K and Na alone and internal chloride is set so that E(Cl)
// equals it. The ratio is (0.04*440 + 20) / (0.04*50 + 400) = 37.6/402, so Vm is -59.87 mV and
// internal chloride is 560 * 37.6/402 = 52.38. The field shows a whole number while the model
// keeps the fraction.
TEST_F(SetupGoldmanTest, PassiveChlorideJoinsTheMembranePotentialAndNeverBlocksAField) {
    Click(IDC_GS_PASSIVE);
    EXPECT_EQ(Data()->m_nClMode, GOLDMAN_CL_PASSIVE);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Text(IDC_GS_CL_IN), "52");
    EXPECT_NEAR(Data()->m_dClIn, 52.38, 0.005);
    EXPECT_EQ(Text(IDC_GS_E_CL), "-59.87");
    EXPECT_EQ(Ctrl(IDC_GS_E_CL)->x(), View()->ScaleX(Data()->m_dVm)); // the "Cl Eq " tick is at Vm

    // A computed internal chloride below 1 mM is kept, and other fields still store.
    TypeAndTab(IDC_GS_CL_OUT, "1");
    EXPECT_LT(Data()->m_dClIn, 1.0);
    EXPECT_EQ(Text(IDC_GS_CL_IN), "0");
    dialogs.Clear();
    TypeAndTab(IDC_GS_K_OUT, "25");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Data()->m_dKOut, 25.0);
    // Going back to regulated keeps the computed fraction as the new input and raises no complaint
    // about its being under the typed minimum.
    Click(IDC_GS_REGULATED);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Data()->m_nClMode, GOLDMAN_CL_REGULATED);
    EXPECT_GT(Data()->m_dClIn, 0.0);
    EXPECT_LT(Data()->m_dClIn, 1.0);
}

// The click takes the focus from the temperature field, whose check refuses 99 because the limit
// is 35. The mode must then stay as it was, and the radio button must not show a choice the model
// did not take.
TEST_F(SetupGoldmanTest, ARefusedFieldStopsTheRadioClick) {
    Ctrl<QLineEdit>(IDC_GS_TEMPERATURE)->setFocus();
    QApplication::processEvents();
    Ctrl<QLineEdit>(IDC_GS_TEMPERATURE)->setText("99");
    Click(IDC_GS_PASSIVE);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(Data()->m_nClMode, GOLDMAN_CL_REGULATED);
    EXPECT_TRUE(Ctrl<QRadioButton>(IDC_GS_REGULATED)->isChecked());
}

TEST_F(SetupGoldmanTest, ConfigureViewChoosesTheIons) {
    // The hook stands in for the user at the modal dialog: it sets the controls, calls OnOK to
    // apply them and returns IDOK as the dialog's result. It has to exist before the menu command
    // runs.
    ScopedModalHook hook([](CDialog& dlg) {
        qobject_cast<QRadioButton*>(dlg.GetControl(1006))->setChecked(true); // "K"
        qobject_cast<QCheckBox*>(dlg.GetControl(1305))->setChecked(false);
        dlg.OnOK();
        return IDOK;
    });
    Menu(ID_VIEW_CONFIGURE);
    EXPECT_FALSE(Data()->m_bIncludeNa);
    EXPECT_FALSE(Data()->m_bIncludeCl);
    EXPECT_FALSE(Data()->m_bShowTemperatureGroup);
    EXPECT_TRUE(Doc()->IsModified());
    // With potassium alone the permeability cancels and the Goldman equation becomes the Nernst
    // equation for K, so the two values must agree exactly.
    EXPECT_EQ(Data()->m_dVm, Data()->m_dEK);
    EXPECT_EQ(Text(IDC_GS_VM), "-75.69");
    for (int id : {IDC_GS_NA_OUT, IDC_GS_NA_IN, IDC_GS_PNA, IDC_GS_E_NA, IDC_GS_SPIN_NA_OUT,
                   IDC_GS_CL_OUT, IDC_GS_CL_IN, IDC_GS_PCL, IDC_GS_E_CL, IDC_GS_CL_GROUP,
                   IDC_GS_PASSIVE, IDC_GS_TEMPERATURE, IDC_GS_SPIN_TEMPERATURE, IDC_GS_THERMOMETER})
        EXPECT_TRUE(Ctrl(id)->isHidden()) << id;
    // isHidden() reports the control's own hidden state, so the answer does not depend on whether
    // the form around it is on screen.
    for (int id : {IDC_GS_K_OUT, IDC_GS_K_IN, IDC_GS_PK, IDC_GS_E_K, IDC_GS_VM})
        EXPECT_FALSE(Ctrl(id)->isHidden()) << id;
}

TEST_F(SetupGoldmanTest, HideShowHidesTheUncheckedParameters) {
    ScopedModalHook hook([](CDialog& dlg) {
        qobject_cast<QCheckBox*>(dlg.GetControl(IDC_GHS_E_K))->setChecked(false);
        qobject_cast<QCheckBox*>(dlg.GetControl(IDC_GHS_TEMPERATURE))->setChecked(false);
        dlg.OnOK();
        return IDOK;
    });
    Menu(ID_VIEW_HIDESHOW);
    ASSERT_FALSE(dialogs.messages.empty()); // no password: the note first
    EXPECT_FALSE(Data()->m_bShow[GOLDMAN_SHOW_E_K]);
    EXPECT_TRUE(Ctrl(IDC_GS_E_K)->isHidden());
    EXPECT_TRUE(Ctrl(IDC_GS_TEMPERATURE)->isHidden());
    EXPECT_FALSE(Ctrl(IDC_GS_TEMP_LABEL)->isHidden()); // the group stays
    EXPECT_FALSE(Ctrl(IDC_GS_K_OUT)->isHidden());
}

TEST_F(SetupGoldmanTest, GraphBringsTheResultsForward) {
    Click(IDC_GS_GRAPH);
    EXPECT_EQ(Main()->ActiveFrame(), Doc()->ResultsFrame());
}

TEST_F(SetupGoldmanTest, SavingKeepsEveryInputButNotTheAnnotations) {
    TypeAndTab(IDC_GS_NA_OUT, "300");
    Click(IDC_GS_PASSIVE);
    LogFont font;
    Data()->m_pAnnotations->Add(new CAnnotation(nullptr, "note", font, RGB(0, 0, 0)));
    // Drops earlier messages so that the count below covers the save alone.
    dialogs.Clear();
    const std::string path = Path("saved.vtx");
    SaveAs(path);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              "The annotations of the Goldman Setup view are not saved in the document.");
    EXPECT_FALSE(Doc()->IsModified()); // the save went ahead
    // Both values are computed in passive mode, so they are noted before the document is replaced
    // and must come back bit for bit.
    const double vm = Data()->m_dVm, clIn = Data()->m_dClIn;
    // Switching to the other model removes the Goldman data, so what is checked after reopening
    // has to come from the file.
    Menu(ID_MODEL_HH);
    ASSERT_TRUE(App()->OpenDocumentFile(path));
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Data()->m_dNaOut, 300.0);
    EXPECT_EQ(Data()->m_nClMode, GOLDMAN_CL_PASSIVE);
    EXPECT_EQ(Data()->m_dVm, vm);
    EXPECT_EQ(Data()->m_dClIn, clIn);
    EXPECT_EQ(Data()->m_pAnnotations->GetSize(), 0);
    EXPECT_EQ(Text(IDC_GS_NA_OUT), "300");
}

} // namespace
} // namespace apptest
