// The cable Setup form driven as a user would: typing into fields and
// tabbing away, the derived constants and the space-constant marker, the
// electrodes typed and dragged, the configuration and the hints.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>
#include <set>

#include "framework/BaseView.h"
#include "models/cable/ResultsCable.h"
#include "models/cable/SetupCable.h"
#include "platform/ui/Dialog.h"
#include "tests/support/AppFixture.h"
#include "tests/support/Render.h"

namespace apptest {
namespace {

class SetupCableTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Start({"/4"});
        Doc()->m_bCheckBeforeClose = 0;
        Main()->show();
        Main()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
        App()->ActivatePane(2);
        ASSERT_NE(View(), nullptr);
        Doc()->SetModifiedFlag(false);
    }
    CSetupCable* View() const {
        return qobject_cast<CSetupCable*>(Doc()->SetupFrame()->GetActiveView());
    }
    CCableData* Data() const { return dynamic_cast<CCableData*>(Doc()->m_pData); }
    template <class T = QWidget> T* Ctrl(int id) const {
        return qobject_cast<T*>(FindControl(View(), id));
    }
    QLineEdit* Edit(int id) const { return Ctrl<QLineEdit>(id); }
    QString Text(int id) const { return Edit(id)->text(); }

    // Types into a field (replacing its text) without leaving it.
    void Type(int id, const QString& text) {
        QLineEdit* e = Edit(id);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void TypeAndTab(int id, const QString& text) {
        Type(id, text);
        QTest::keyClick(Edit(id), Qt::Key_Tab);
    }
    void StoreSpaceConstant(double lambda, double length) {
        Data()->m_dDisplayLength = length;
        // The diameter that gives this space constant: lambda grows with its root.
        Data()->m_dDiameter = 20.0 * std::pow(lambda / (10.0 * std::sqrt(0.05)), 2);
        Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
        ASSERT_NEAR(Data()->m_dSpaceConstant, lambda, 1e-9);
    }
};

TEST_F(SetupCableTest, NewModelShowsItsDerivedConstantsAndElectrodes) {
    EXPECT_EQ(Doc()->SetupFrame()->windowTitle(), "Setup");
    EXPECT_EQ(Text(IDC_CABLE_TIME_CONSTANT), "10.00");
    EXPECT_EQ(Text(IDC_CABLE_SPACE_CONSTANT), "2.24");
    EXPECT_EQ(Text(IDC_CABLE_INPUT_RESISTANCE), "3.56");
    EXPECT_EQ(Text(IDC_CABLE_ELECTRODE1 + 3), "3.0");
    EXPECT_EQ(Text(IDC_CABLE_DIAMETER), "20");
    for (int e = 0; e < 5; ++e) {
        auto* sw = Ctrl<QCheckBox>(IDC_CABLE_SWITCH1 + e);
        EXPECT_TRUE(sw->isChecked());
        EXPECT_FALSE(sw->isEnabled());
    }
    EXPECT_EQ(Edit(IDC_CABLE_DIAMETER)->palette().color(QPalette::Base), QColor(0, 192, 192));
    EXPECT_EQ(Edit(IDC_CABLE_TIME_CONSTANT)->palette().color(QPalette::Text),
              QColor(128, 128, 128));
    // Electrode e is drawn at x0 + W d / L.
    CSetupCable* v = View();
    EXPECT_EQ(v->ElectrodeX(2.0),
              v->AxonLeft() + int((v->AxonRight() - v->AxonLeft()) * 2.0 / 5.0));
}

TEST_F(SetupCableTest, ChangingTheDiameterUpdatesTheDerivedConstantsAtOnce) {
    Type(IDC_CABLE_DIAMETER, "40");
    // While typing, the derived texts are empty and the marker gone.
    EXPECT_EQ(Text(IDC_CABLE_SPACE_CONSTANT), "");
    EXPECT_TRUE(View()->DerivedStale());
    EXPECT_EQ(View()->MarkerX(), -1);
    QTest::keyClick(Edit(IDC_CABLE_DIAMETER), Qt::Key_Tab);
    EXPECT_EQ(Data()->m_dDiameter, 40.0);
    // Doubling the diameter: lambda by sqrt 2, Rin by 2^-3/2, tau the same.
    EXPECT_NEAR(Data()->m_dSpaceConstant, std::sqrt(2.0) * 10.0 * std::sqrt(0.05), 1e-9);
    EXPECT_EQ(Text(IDC_CABLE_SPACE_CONSTANT), "3.16");
    EXPECT_EQ(Text(IDC_CABLE_INPUT_RESISTANCE), "1.26");
    EXPECT_EQ(Text(IDC_CABLE_TIME_CONSTANT), "10.00");
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_FALSE(View()->DerivedStale());

    // Cm and Rm change the time constant the same way.
    TypeAndTab(IDC_CABLE_RM, "20");
    EXPECT_EQ(Text(IDC_CABLE_TIME_CONSTANT), "20.00");
    EXPECT_NEAR(Data()->m_dTimeConstant, 20.0, 1e-12);
}

TEST_F(SetupCableTest, OutOfRangeValuesAreRefusedAndKeepTheModel) {
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {IDC_CABLE_DIAMETER, "0", "Please enter a number between 0.01 and 1000."},
        {IDC_CABLE_RI, "6", "Please enter a number between 0.02 and 5."},
        {IDC_CABLE_DISPLAY_LENGTH, "0.5", "Please enter a number between 1 and 1000."},
        {IDC_CABLE_AMP1, "2000", "Please enter a number between -1000 and 1000."},
        {IDC_CABLE_ELECTRODE1 + 1, "-1", "Please enter a number between 0 and 1000."},
        {IDC_CABLE_DELAY2, "x", "Please enter a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.Clear();
        TypeAndTab(c.id, c.typed);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0], c.message);
        EXPECT_TRUE(Edit(c.id)->hasFocus());
        Edit(c.id)->setText("1");
        QTest::keyClick(Edit(c.id), Qt::Key_Tab);
    }
    EXPECT_EQ(Data()->m_dDiameter, 1.0);
    EXPECT_EQ(Data()->m_dAmplitude[0], 1.0);
    EXPECT_EQ(Data()->m_dElectrode[1], 1.0);
}

TEST_F(SetupCableTest, AnElectrodeDisappearsWhileTypedAndMovesWhenLeft) {
    Type(IDC_CABLE_ELECTRODE1 + 2, "2.5");
    EXPECT_TRUE(View()->IsElectrodeEdited(2));
    EXPECT_FALSE(View()->IsElectrodeEdited(1));
    EXPECT_EQ(Data()->m_dElectrode[2], 2.0);
    QTest::keyClick(Edit(IDC_CABLE_ELECTRODE1 + 2), Qt::Key_Tab);
    EXPECT_FALSE(View()->IsElectrodeEdited(2));
    EXPECT_EQ(Data()->m_dElectrode[2], 2.5);
    EXPECT_TRUE(Doc()->IsModified());
    // Its red tip is drawn at the new place.
    const QImage shot = RenderAt(View(), 1.0);
    const int x = View()->ElectrodeX(2.5), top = View()->AxonTop();
    EXPECT_EQ(shot.pixel(x, top - 1) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);

    // Typing the display length hides every electrode until it is left.
    Type(IDC_CABLE_DISPLAY_LENGTH, "10");
    for (int e = 0; e < 5; ++e)
        EXPECT_TRUE(View()->IsElectrodeEdited(e));
    QTest::keyClick(Edit(IDC_CABLE_DISPLAY_LENGTH), Qt::Key_Tab);
    for (int e = 0; e < 5; ++e)
        EXPECT_FALSE(View()->IsElectrodeEdited(e));
    EXPECT_EQ(Data()->m_dDisplayLength, 10.0);
    // The Results view follows the new length.
    auto* results = dynamic_cast<CResultsCable*>(Doc()->ResultsFrame()->GetActiveView());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->m_dAxisLength, 10.0);
}

// An electrode beyond the displayed length has no axon to touch: neither
// its tip nor its lead is drawn (the lead would hang past the axon's end),
// while the others keep theirs.
TEST_F(SetupCableTest, AnElectrodeBeyondTheDisplayedLengthLeavesNoLead) {
    Main()->show();
    QCoreApplication::processEvents();
    const int top = View()->AxonTop(), end = View()->ElectrodeX(5.0); // display length 5 mm
    // Black or red ink right of the axon's end, above the axon.
    const auto inkPastTheEnd = [&] {
        const QImage shot = RenderAt(View(), 1.0);
        int n = 0;
        for (int x = end + 20; x < shot.width(); ++x)
            for (int y = 0; y < top; ++y) {
                const QRgb c = shot.pixel(x, y) & 0xFFFFFF;
                if (c == 0 || c == (qRgb(255, 0, 0) & 0xFFFFFF)) ++n;
            }
        return n;
    };
    const int alone = inkPastTheEnd(); // electrode 5 at 4 mm: the panel's own lines
    TypeAndTab(IDC_CABLE_ELECTRODE1 + 4, "7.5");
    ASSERT_EQ(Data()->m_dElectrode[4], 7.5);
    EXPECT_EQ(inkPastTheEnd(), alone);
    EXPECT_FALSE(View()->IsElectrodeDrawn(4));
    const QImage shot = RenderAt(View(), 1.0);
    EXPECT_EQ(shot.pixel(View()->ElectrodeX(3.0), top - 1) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    // At the end of the length it is drawn again.
    TypeAndTab(IDC_CABLE_ELECTRODE1 + 4, "5");
    EXPECT_TRUE(View()->IsElectrodeDrawn(4));
}

// Every electrode's lead leaves its own group and runs below the panel
// behind both groups, so none passes through the Stimulus group; the view's
// own drawing (no controls) puts no ink inside that group at any scale.
TEST_F(SetupCableTest, LeadsRunClearOfTheStimulusGroup) {
    Data()->m_dElectrode[0] = 0; // the lead that runs furthest left
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    QCoreApplication::processEvents();
    const QRect stimulus = Ctrl(IDC_CABLE_STIMULUS_GROUP)->geometry();
    const QRect electrodes = Ctrl(IDC_CABLE_ELECTRODE_GROUP)->geometry();
    for (int e = 0; e < kCableElectrodeCount; ++e)
        EXPECT_GT(View()->LeadY(e), stimulus.bottom() + 10) << "electrode " << e + 1;
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        QImage img((QSizeF(View()->size()) * scale).toSize(), QImage::Format_RGB32);
        img.setDevicePixelRatio(scale);
        img.fill(Qt::white);
        View()->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        int ink = 0;
        for (int y = int(stimulus.top() * scale); y < int((stimulus.bottom() + 1) * scale); ++y)
            for (int x = int(stimulus.left() * scale); x < int((stimulus.right() + 1) * scale); ++x)
                if (qGray(img.pixel(x, y)) < 60) ++ink;
        EXPECT_EQ(ink, 0) << "scale " << scale;
        // Each lead starts under its switch, at the edge of its own group.
        const int x = Ctrl(IDC_CABLE_SWITCH1)->geometry().center().x();
        int lead = 0;
        for (int y = int((electrodes.bottom() + 1) * scale);
             y < int((electrodes.bottom() + 4) * scale); ++y)
            for (int dx = int((x - 1) * scale); dx < int((x + 2) * scale); ++dx)
                lead += qGray(img.pixel(dx, y)) < 60;
        EXPECT_GT(lead, 0) << "scale " << scale;
    }
}

// An electrode at either end of the displayed length shows its whole tip:
// no control lies over the tip's box, and its point and both arms are
// drawn, for short and long lengths at every scale.
TEST_F(SetupCableTest, AnElectrodeAtEitherEndShowsItsWholeTip) {
    for (double length : {1.0, 5.0, 1000.0}) {
        Data()->m_dDisplayLength = length;
        Data()->m_dElectrode[0] = 0;
        Data()->m_dElectrode[4] = length;
        Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
        QCoreApplication::processEvents();
        const int top = View()->AxonTop();
        for (int e : {0, 4}) {
            ASSERT_TRUE(View()->IsElectrodeDrawn(e));
            const int x = View()->ElectrodeX(Data()->m_dElectrode[e]);
            const QRect tip(x - 5, top - 21, 11, 22);
            for (QWidget* c : View()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!c->isVisible()) continue;
                EXPECT_FALSE(c->geometry().intersects(tip))
                    << "length " << length << ": control " << ControlID(c) << " over electrode "
                    << e + 1;
            }
            for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
                const QImage img = RenderAt(View(), scale);
                const auto red = [&](QPoint p) {
                    int n = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const QRgb c = img.pixel(int((p.x() + 0.5) * scale) + dx,
                                                     int((p.y() + 0.5) * scale) + dy);
                            n += qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
                        }
                    return n > 0;
                };
                for (QPoint p :
                     {QPoint(x, top - 1), QPoint(x - 4, top - 19), QPoint(x + 4, top - 19)})
                    EXPECT_TRUE(red(p)) << "length " << length << ", electrode " << e + 1
                                        << ", scale " << scale << " at " << p.x() << "," << p.y();
            }
        }
    }
}

// An electrode at the end of the displayed length keeps its own lead: the
// line from the display-length edit to the axon's end touches no ink of
// the lead, which runs on up to its switch, at every scale.
TEST_F(SetupCableTest, TheLengthMarkerStaysApartFromALeadAtTheEnd) {
    Data()->m_dElectrode[4] = Data()->m_dDisplayLength;
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    QCoreApplication::processEvents();
    ASSERT_TRUE(View()->IsElectrodeDrawn(4));
    const QRect edit = Ctrl(IDC_CABLE_DISPLAY_LENGTH)->geometry();
    const int x = View()->ElectrodeX(Data()->m_dDisplayLength), lead = View()->LeadY(4);
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        const QImage img = RenderAt(View(), scale);
        const auto dark = [&](QPoint p) {
            return img.rect().contains(p) && qGray(img.pixel(p)) < 60;
        };
        // The dark pixels joined to the marker where it leaves the edit.
        QPoint start(-1, -1);
        for (int y = int(edit.top() * scale); y < int((edit.bottom() + 1) * scale); ++y)
            for (int dx = int((edit.left() - 5) * scale); dx < int(edit.left() * scale); ++dx)
                if (dark(QPoint(dx, y))) start = QPoint(dx, y);
        ASSERT_TRUE(dark(start)) << "scale " << scale << ": the marker leaves the edit";
        std::vector<QPoint> todo{start};
        std::set<std::pair<int, int>> seen{{start.x(), start.y()}};
        while (!todo.empty()) {
            const QPoint p = todo.back();
            todo.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint q = p + QPoint(dx, dy);
                    if (dark(q) && seen.insert({q.x(), q.y()}).second) todo.push_back(q);
                }
        }
        // The lead's stretch between its run across and its tip.
        int touched = 0;
        for (int y = int((lead + 2) * scale); y < int((View()->AxonTop() - 16) * scale); ++y)
            for (int dx = int((x - 1) * scale); dx <= int((x + 2) * scale); ++dx)
                touched += seen.count({dx, y}) != 0;
        EXPECT_EQ(touched, 0) << "scale " << scale;
    }
}

TEST_F(SetupCableTest, DraggingAnElectrodesTipMovesItAlongTheAxon) {
    CSetupCable* v = View();
    const int top = v->AxonTop();
    const QPoint grab(v->ElectrodeX(1.0), top - 5);
    const int to = v->AxonLeft() + (v->AxonRight() - v->AxonLeft()) / 2;
    QTimer::singleShot(0, [v, grab, to] {
        QTest::mouseMove(v, QPoint(to, grab.y() + 30));
        QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(to, grab.y() + 30));
    });
    QTest::mousePress(v, Qt::LeftButton, {}, grab);
    const double expected = double(to - v->AxonLeft()) * 5.0 / (v->AxonRight() - v->AxonLeft());
    EXPECT_DOUBLE_EQ(Data()->m_dElectrode[1], expected);
    EXPECT_EQ(Text(IDC_CABLE_ELECTRODE1 + 1), "2.5");
    EXPECT_TRUE(Doc()->IsModified());

    // Past the axon's end the distance is the display length.
    const QPoint grab2(v->ElectrodeX(4.0), top - 5);
    QTimer::singleShot(0, [v, grab2] {
        QTest::mouseMove(v, grab2 + QPoint(300, 0));
        QTest::mouseRelease(v, Qt::LeftButton, {}, grab2 + QPoint(300, 0));
    });
    QTest::mousePress(v, Qt::LeftButton, {}, grab2);
    EXPECT_EQ(Data()->m_dElectrode[4], 5.0);
}

TEST_F(SetupCableTest, SpaceConstantMarkerSitsWhereTheConstantFalls) {
    const struct {
        double lambda, length;
        int shown; // the label shown
        bool line;
    } cases[] = {{6.0, 5.0, IDC_CABLE_MARKER_BEYOND, false},
                 {3.5, 5.0, IDC_CABLE_MARKER_LEFT, true},
                 {1.5, 5.0, IDC_CABLE_MARKER_RIGHT, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lambda);
        StoreSpaceConstant(c.lambda, c.length);
        for (int id : {IDC_CABLE_MARKER_BEYOND, IDC_CABLE_MARKER_LEFT, IDC_CABLE_MARKER_RIGHT})
            EXPECT_EQ(Ctrl(id)->isVisible(), id == c.shown) << id;
        if (c.line)
            EXPECT_EQ(View()->MarkerX(), View()->ElectrodeX(c.lambda));
        else
            EXPECT_EQ(View()->MarkerX(), -1);
    }
    // Hidden space constant: no label at all.
    Data()->m_bShow[CABLE_SHOW_SPACE_CONSTANT] = 0;
    Doc()->UpdateAllViews(nullptr, HINT_HIDESHOW);
    for (int id : {IDC_CABLE_MARKER_BEYOND, IDC_CABLE_MARKER_LEFT, IDC_CABLE_MARKER_RIGHT})
        EXPECT_FALSE(Ctrl(id)->isVisible());
    EXPECT_FALSE(Edit(IDC_CABLE_SPACE_CONSTANT)->isVisible());
}

TEST_F(SetupCableTest, ConfigureViewHidesGroupsAndCancelStillMarksModified) {
    ScopedModalHook hook([](CDialog& dlg) {
        dlg.GetControlAs<QCheckBox>(1146)->setChecked(false); // "Diameter"
        dlg.OnOK();
        return IDOK;
    });
    Menu(ID_VIEW_CONFIGURE);
    EXPECT_EQ(Data()->m_bShow[CABLE_GROUP_DIAMETER], 0);
    for (int id : {IDC_CABLE_DIAMETER, IDC_CABLE_LABEL_DIAM, IDC_CABLE_LABEL_UM})
        EXPECT_FALSE(Ctrl(id)->isVisible()) << id;
    EXPECT_TRUE(Edit(IDC_CABLE_RI)->isVisible());
    EXPECT_TRUE(Doc()->IsModified());

    Doc()->SetModifiedFlag(false);
    ScopedModalHook cancel([](CDialog& dlg) {
        dlg.GetControlAs<QCheckBox>(1147)->setChecked(false);
        dlg.OnCancel();
        return IDCANCEL;
    });
    Menu(ID_VIEW_CONFIGURE);
    EXPECT_EQ(Data()->m_bShow[CABLE_GROUP_SPECIFIC], 1);
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(SetupCableTest, HideShowDialogStoresItsChecks) {
    ScopedModalHook hook([](CDialog& dlg) {
        EXPECT_EQ(dlg.TemplateID(), 176u);
        dlg.GetControlAs<QCheckBox>(1052)->setChecked(false); // "membrane resistance"
        dlg.GetControlAs<QCheckBox>(1058)->setChecked(false); // "switch display modes"
        dlg.OnOK();
        return IDOK;
    });
    Menu(ID_VIEW_HIDESHOW);
    EXPECT_EQ(dialogs.messages.at(0),
              "NOTE: there is no password. You may want to set one to protect your selection.");
    EXPECT_EQ(Data()->m_bShow[CABLE_SHOW_RM], 0);
    EXPECT_EQ(Data()->m_bShow[CABLE_SHOW_DISPLAY_MODES], 0);
    EXPECT_EQ(Data()->m_bShow[CABLE_SHOW_CM], 1);
    EXPECT_FALSE(Edit(IDC_CABLE_RM)->isVisible());
    EXPECT_TRUE(Ctrl(IDC_CABLE_LABEL_RM)->isVisible());
}

TEST_F(SetupCableTest, FieldsStayEditableDuringARun) {
    QTest::mouseClick(Ctrl(IDC_START), Qt::LeftButton);
    ASSERT_EQ(g_nRunState, RUN_RUNNING);
    EXPECT_TRUE(View()->isEnabled());
    EXPECT_TRUE(Edit(IDC_CABLE_AMP1)->isEnabled());
    TypeAndTab(IDC_CABLE_AMP1, "3");
    EXPECT_EQ(Data()->m_dAmplitude[0], 3.0);
}

} // namespace
} // namespace apptest
