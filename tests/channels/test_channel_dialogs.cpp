// The channel dialogs driven as a user would: Channel Properties with its
// four panes (filling, kind radios, refusals, the formula check, colour),
// Graph in its four displays with the remembered maxima, the two equation
// solvers, and the lookup-table progress window's Cancel.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "channels/Channel.h"
#include "channels/ChannelHooks.h"
#include "channels/ChannelPropsDlg.h"
#include "channels/EquationVarsDlg.h"
#include "channels/LookupTableDlg.h"
#include "channels/SolverDlgs.h"
#include "framework/SmallControls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MdiFrame.h"

namespace {

using Props = CChannelPropsDlg;

// Puts a seam in place of the real message box and colour dialog, so that nothing waits for a
// user. The message texts are collected in `messages`, and the colour comes from `colourAnswer`.
class ChannelDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Routes the channels' own warnings to the message box, so that they reach `messages` as
        // well.
        ConnectChannelHooks();
        m_seam.messageBox = [this](const QString& text, const QString&, UINT) {
            messages.push_back(text.toStdString());
            return IDOK;
        };
        // False means cancelled, and then the caller's colour is left as it was.
        m_seam.colourDialog = [this](COLORREF* c) {
            if (!colourAnswer) return false;
            *c = *colourAnswer;
            return true;
        };
        // The seam is passed by address, so TearDown must take it out before the fixture is
        // destroyed.
        m_previous = Dialogs::SetSeam(&m_seam);
        // Cancelling a table build switches this global off, which would carry over into later
        // tests.
        m_savedTables = g_bUseLookupTables;
    }
    void TearDown() override {
        Dialogs::SetSeam(m_previous);
        g_bUseLookupTables = m_savedTables;
    }

    // Null when the id is not found or the control is of another class, since qobject_cast passes
    // null through. Type and Click assert on that.
    template <class T = QWidget> static T* Ctrl(const QWidget* root, int id) {
        return qobject_cast<T*>(FindControl(root, id));
    }
    // Replaces the whole text. Qt's setText does not emit textEdited, so where real typing matters
    // the tests use QTest::keyClicks. A failed ASSERT leaves only this helper, not the test that
    // called it.
    static void Type(const QWidget* root, int id, const QString& text) {
        auto* e = Ctrl<QLineEdit>(root, id);
        ASSERT_NE(e, nullptr) << id;
        e->setText(text);
    }
    // Qt ignores click() on a disabled button, so a click also depends on the control being
    // enabled.
    static void Click(const QWidget* root, int id) {
        auto* b = Ctrl<QAbstractButton>(root, id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    static QString Text(const QWidget* root, int id) { return Ctrl<QLineEdit>(root, id)->text(); }

    // Runs the Channel Properties dialog on the channel's values; `play`
    // acts as the user, and any dialog it opens is handed to `nested`.
    int RunProps(Props& dlg, const ChannelEdit& v, std::function<void(Props&)> play,
                 std::function<void(CDialog&)> nested = {}) {
        dlg.SetValues(v);
        // The hook stands in for the modal loop of each dialog run while it lives. A dialog opened
        // from within `play` enters it again, and the address tells the two apart.
        ScopedModalHook hook([&](CDialog& d) -> int {
            if (&d == &dlg) {
                play(dlg);
                // This is only the answer for a dialog left open: when `play` has clicked OK and
                // the dialog accepted it, DoModal returns IDOK.
                return IDCANCEL;
            }
            // Without `nested`, a dialog opened from the properties is simply cancelled.
            if (nested) nested(d);
            return IDCANCEL;
        });
        return static_cast<int>(dlg.DoModal());
    }

    std::vector<std::string> messages;
    // What the colour dialog answers; nothing cancels it.
    std::optional<COLORREF> colourAnswer;

private:
    DialogSeam m_seam;
    DialogSeam* m_previous = nullptr;
    BOOL m_savedTables = FALSE;
};

// Follows the values on the whole way: channel to edit values, to controls, through the user's
// changes, back to edit values and into the channel.
TEST_F(ChannelDialogs, PropertiesShowTheChannelAndStoreTheEdits) {
    CChannel ch;
    ChannelEdit v = ch.GetEdit();
    v.nVariableE = 1;
    v.rates[3].nType = 7; // shown as 3
    Props dlg;
    const int result = RunProps(dlg, v, [&](Props& d) {
        EXPECT_FALSE(Ctrl(&d, Props::IDC_E)->isEnabled());      // Ca variable
        EXPECT_FALSE(Ctrl(&d, Props::IDC_CA_SAT)->isEnabled()); // Ca independent
        EXPECT_EQ(Text(&d, Props::IDC_DESCRIPTION), "Fast Na channel");
        EXPECT_EQ(Text(&d, Props::IDC_GMAX), "120");
        EXPECT_TRUE(Ctrl<QCheckBox>(&d, Props::IDC_OK_ALPHA_BETA)->isChecked());
        // The default channel is of kind 1, so the predefined alpha/beta pane shows first.
        EXPECT_TRUE(d.PreAlphaBeta()->isVisible());
        EXPECT_FALSE(d.PreVarTau()->isVisible());
        EXPECT_EQ(Text(d.PreAlphaBeta(), 1153), "3");
        EXPECT_EQ(Text(d.PreAlphaBeta(), 1047), "-0.1");
        // The hidden panes are filled too, so that switching kind shows the channel's values at
        // once.
        EXPECT_EQ(Text(d.PreVarTau(), 1010), "25");
        // The default text subtracts a negative number, so "x--40" has to be readable as x + 40.
        EXPECT_EQ(Text(d.UserAlphaBeta(), 1060), "0.2*(x--40)/(1-exp((-40-x)/1))");

        // The kind radios swap the panes: one is shown and the one before it hidden.
        Click(&d, Props::IDC_KIND_PRE_VAR_TAU);
        EXPECT_TRUE(d.PreVarTau()->isVisible());
        EXPECT_FALSE(d.PreAlphaBeta()->isVisible());
        Click(&d, Props::IDC_E_FIXED);
        EXPECT_TRUE(Ctrl(&d, Props::IDC_E)->isEnabled());
        Click(&d, Props::IDC_CA_INACTIVATED);
        EXPECT_TRUE(Ctrl(&d, Props::IDC_CA_SAT)->isEnabled());
        Click(&d, Props::IDC_OK_VAR_TAU);
        Click(&d, Props::IDC_CA_CHANNEL);
        Type(&d, Props::IDC_GMAX, "36");
        Type(&d, Props::IDC_P, "4");
        Type(&d, Props::IDC_DESCRIPTION, "Delayed K");
        Type(d.PreVarTau(), 1006, "12.5");
        // An edit in a pane that is not showing; it must still be in the values after OK.
        Type(d.UserVarTau(), 1067, "2*X");
        Click(&d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(messages.empty());
    const ChannelEdit out = dlg.Values();
    EXPECT_EQ(out.nEquationKind, 0);
    EXPECT_EQ(out.nVariableE, 0);
    EXPECT_EQ(out.nCaDependence, 2);
    EXPECT_TRUE(out.bVarTauOK);
    EXPECT_TRUE(out.bAlphaBetaOK);
    EXPECT_TRUE(out.bCarriesCalcium);
    EXPECT_EQ(out.dGMax, 36.0);
    EXPECT_EQ(out.nP, 4);
    EXPECT_EQ(out.strName, "Delayed K");
    EXPECT_EQ(out.dActSlope, 12.5);
    // The correction made for display is kept: the 7 passed in comes back as 3.
    EXPECT_EQ(out.rates[3].nType, 3);
    // A rate that was not touched must survive the trip through the text of its edits unchanged.
    EXPECT_EQ(out.rates[0], v.rates[0]);
    // The dialog returns the text as typed; it is folded to lower case only when the channel
    // compiles it.
    EXPECT_EQ(out.formulas[FORMULA_TAU_H], "2*X");

    // Stored into the channel: the formulas of the new kind are in use.
    ch.m_bTablesBuilt = TRUE;
    ch.StoreEdit(out, TRUE);
    EXPECT_EQ(ch.m_strName, "Delayed K");
    EXPECT_FALSE(ch.m_bTablesBuilt);
}

TEST_F(ChannelDialogs, PropertiesRefuseBadFieldsInAnyPane) {
    struct Case {
        int pane; // -1 the main dialog
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {1, 1150, "4", "Please enter an integer between 1 and 3."}, // in the hidden alpha/beta pane
        {1, 1055, "0", "Please enter a number other than 0."},
        {0, 1009, "0", "Please enter a number other than 0."},
        {-1, Props::IDC_P, "11", "Please enter an integer between 0 and 10."},
        {-1, Props::IDC_GMAX, "abc", "Please enter a number."},
    };
    // Kind 0 shows pane 0, so the cases for pane 1 prove that OK checks hidden panes too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        messages.clear();
        CChannel ch;
        ChannelEdit v = ch.GetEdit();
        v.nEquationKind = 0;
        Props dlg;
        // Starts as true, so the test also fails if `play` never runs.
        bool ended = true;
        RunProps(dlg, v, [&](Props& d) {
            QWidget* root = c.pane < 0 ? static_cast<QWidget*>(&d) : d.Pane(c.pane);
            Type(root, c.id, c.text);
            Click(&d, IDOK);
            ended = d.IsEnded();
        });
        EXPECT_FALSE(ended);
        // One bad field gives just one message, and the dialog stays open.
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
}

TEST_F(ChannelDialogs, FormulaCheckPutsTheFocusOnTheFailingEdit) {
    CChannel ch;
    ChannelEdit v = ch.GetEdit();
    // Kind 2 uses the user var/tau formulas, so the empty tau h text is one that has to compile.
    v.nEquationKind = 2;
    v.formulas[FORMULA_TAU_H] = "";
    Props dlg;
    RunProps(dlg, v, [&](Props& d) {
        // Qt gives the keyboard focus only to a widget in a visible, active window, so the dialog
        // is really shown here.
        d.show();
        d.activateWindow();
        Click(&d, IDOK);
        EXPECT_FALSE(d.IsEnded());
        // Lets the activation and focus events arrive before the focus is read.
        QApplication::processEvents();
        // Edit 3 is the fourth formula of the pane, tau h, the one left empty.
        EXPECT_EQ(QApplication::focusWidget(), d.UserVarTau()->Edit(3));
        // Graph and Test Eq stop there too.
        Click(&d, Props::IDC_GRAPH);
        Click(&d, Props::IDC_TEST_EQ);
    });
    // One message each for OK, Graph and Test Eq.
    EXPECT_EQ(messages, std::vector<std::string>(3, "Unfinished expression: ''"));
}

TEST_F(ChannelDialogs, ColourChoice) {
    colourAnswer = RGB(1, 2, 3);
    CChannel ch;
    Props dlg;
    RunProps(dlg, ch.GetEdit(), [&](Props& d) {
        Click(&d, Props::IDC_COLOUR);
        // Renders the swatch into an image; the centre pixel keeps clear of any border.
        const QImage img = Ctrl(&d, Props::IDC_SWATCH)->grab().toImage();
        EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(1, 2, 3));
    });
    // OK was never pressed: the choice goes into the values as soon as the colour dialog is
    // answered.
    EXPECT_EQ(dlg.Values().colour, RGB(1, 2, 3));
}

TEST_F(ChannelDialogs, TestEqOpensTheSolverOfTheKindWithTheEditedExponents) {
    for (int kind : {0, 1, 2, 3}) {
        SCOPED_TRACE(kind);
        CChannel ch;
        ChannelEdit v = ch.GetEdit();
        v.nEquationKind = kind;
        Props dlg;
        const char* opened = nullptr;
        QString inactivation;
        RunProps(
            dlg, v,
            [&](Props& d) {
                // Typed but not confirmed with OK, so the solver can see the 0 only through the
                // temporary channel.
                Type(&d, Props::IDC_Q, "0");
                Click(&d, Props::IDC_TEST_EQ);
                EXPECT_EQ(d.m_pTempChannel, nullptr); // deleted after
            },
            [&](CDialog& solver) {
                // The solver works on a temporary channel made from the current edits, which
                // exists while the solver is open.
                EXPECT_EQ(dlg.m_pTempChannel->m_nQ, 0);
                if (dynamic_cast<CAlphaBetaSolverDlg*>(&solver)) {
                    opened = "alpha/beta";
                    inactivation = Text(&solver, 1077);
                } else if (dynamic_cast<CVarTauSolverDlg*>(&solver)) {
                    opened = "var/tau";
                    inactivation = Text(&solver, 1073);
                }
            });
        // Predefined and user equations share a solver: kinds 1 and 3 the alpha/beta one, kinds 0
        // and 2 the var/tau one. If no solver opened, `opened` is still null and this fails.
        EXPECT_STREQ(opened, kind == 1 || kind == 3 ? "alpha/beta" : "var/tau");
        // Without an inactivation gate: no alpha h in kind 1, h = 1 in the var/tau kinds.
        if (kind == 1) {
            EXPECT_EQ(inactivation, "0");
        } else if (kind == 0 || kind == 2) {
            EXPECT_EQ(inactivation, "1");
        }
    }
}

TEST_F(ChannelDialogs, GraphRemembersItsMaximaWithinOneOpening) {
    CChannel ch;
    Props dlg;
    int graphs = 0;
    RunProps(
        dlg, ch.GetEdit(),
        [&](Props& d) {
            // Both graphs are opened within one run of the properties dialog, which holds the
            // maxima between them.
            Click(&d, Props::IDC_GRAPH);
            Click(&d, Props::IDC_GRAPH);
        },
        [&](CDialog& d) {
            auto* g = dynamic_cast<CEquationVarsDlg*>(&d);
            // A failure here returns from the lambda before the count goes up, so the check on
            // `graphs` at the end fails as well.
            ASSERT_NE(g, nullptr);
            ++graphs;
            EXPECT_EQ(g->Graph()->m_nQ, 1);
            if (graphs == 1) {
                // The default time constant maxima are 0.3 for activation and 25 for inactivation.
                EXPECT_EQ(g->m_dTauMax, 25.0); // the larger tau max
                EXPECT_EQ(g->m_dActABMax, 100.0);
                Click(g, CEquationVarsDlg::IDC_TIME_CONST);
                EXPECT_EQ(g->Graph()->m_dYMax, 25.0);
                EXPECT_EQ(g->windowTitle(), "Activation/Inactivation Time Constants");
                // The y maximum typed and left.
                g->show();
                g->activateWindow();
                QLineEdit* ymax = g->Graph()->m_pYMaxEdit;
                ymax->setFocus();
                // The edit must really have the focus before typing, or the later loss of focus
                // would not happen.
                QApplication::processEvents();
                ymax->selectAll();
                QTest::keyClicks(ymax, "10");
                // Moving the focus away is what commits the typed maximum; Redraw is not clicked.
                Ctrl<QPushButton>(g, CEquationVarsDlg::IDC_REDRAW)->setFocus();
                QApplication::processEvents();
                EXPECT_EQ(g->m_dTauMax, 10.0);
                Click(g, IDOK);
            } else {
                EXPECT_EQ(g->m_dTauMax, 10.0);
                // Only the maximum of the display that was showing changes; the one for the
                // activation rates stays.
                EXPECT_EQ(g->m_dActABMax, 100.0);
            }
        });
    EXPECT_EQ(graphs, 2);
    // The properties dialog itself has the value, which is how the second graph could start from
    // 10.
    EXPECT_EQ(dlg.m_dGraphTauMax, 10.0);
}

// The equation graph on its own.
class EquationGraph : public ChannelDialogs {
protected:
    // Opens the graph dialog directly, without Channel Properties. The maxima and q are set before
    // DoModal, because the first display is calculated from them when the dialog opens.
    void Open(CChannel* ch, std::function<void(CEquationVarsDlg&)> play, int q = 1) {
        CEquationVarsDlg dlg(ch);
        dlg.m_dTauMax = 5.0;
        dlg.m_dActABMax = 20.0;
        dlg.m_dInactABMax = 2.0;
        dlg.Graph()->m_nQ = q;
        ScopedModalHook hook([&](CDialog&) {
            // Handles pending layout and paint events first, so `play` sees the graph at its final
            // size.
            QApplication::processEvents();
            play(dlg);
            return IDOK;
        });
        static_cast<void>(dlg.DoModal());
    }
    // The plot leaves 70 pixels on the left and 10 on the right, so a contents width of 380 gives
    // 300 columns.
    static int Columns(CEquationVarsDlg& d) { return d.Graph()->contentsRect().width() - 80; }
};

TEST_F(EquationGraph, FourDisplaysOfTheDefaultChannel) {
    auto ch = std::make_unique<CChannel>(CChannel().GetEdit());
    Open(ch.get(), [&](CEquationVarsDlg& d) {
        CChannelEquationGraph* g = d.Graph();
        const int n = Columns(d);
        // Guards the divisions by n below and makes sure there are enough columns to sample.
        ASSERT_GT(n, 100);
        EXPECT_EQ(d.windowTitle(), "Equation variables");
        EXPECT_EQ(g->m_pXMinEdit->text(), "-100.000");
        // Display 0: m and h at each column's potential.
        ASSERT_EQ(g->PointCount(0), n + 1);
        ASSERT_EQ(g->PointCount(1), n + 1);
        CChannel direct;
        // The x axis runs from -100 to 50 mV, a span of 150 shared among the columns.
        const double dV = 150.0 / n;
        for (int i : {0, n / 2, n - 1}) {
            ASSERT_TRUE(direct.SetSteadyState(i * dV - 100.0));
            // There is one point more than there are columns: column i is held in point i + 1.
            EXPECT_DOUBLE_EQ(g->Value(0, i + 1), direct.m_dMInf);
            EXPECT_DOUBLE_EQ(g->Value(1, i + 1), direct.m_dHInf);
        }
        // 0 mV lies 100/150 of the way along: with 300 columns that is 70 + 200 = 270.
        EXPECT_EQ(g->ZeroColumn(), 70 + int((g->contentsRect().width() - 80) * 100.0 / 150.0));

        const struct {
            int radio;
            double yMax;
            // Picks the value that the second curve of the display must show. Lambdas without
            // captures convert to plain function pointers.
            double (*value)(const CChannel&);
        } displays[] = {
            {CEquationVarsDlg::IDC_TIME_CONST, 5.0, [](const CChannel& c) { return c.m_dTauH; }},
            {CEquationVarsDlg::IDC_ACTIV_AB, 20.0, [](const CChannel& c) { return c.m_dBetaM; }},
            {CEquationVarsDlg::IDC_INACTIV_AB, 2.0, [](const CChannel& c) { return c.m_dBetaH; }},
        };
        for (const auto& disp : displays) {
            Click(&d, disp.radio);
            EXPECT_EQ(g->m_dYMax, disp.yMax);
            EXPECT_EQ(g->m_dYMaxBound, 100000.0);
            ASSERT_EQ(g->PointCount(1), n + 1);
            // A third of the way along is close to -50 mV; the integer division names a real
            // column.
            ASSERT_TRUE(direct.SetSteadyState((n / 3) * dV - 100.0));
            EXPECT_DOUBLE_EQ(g->Value(1, n / 3 + 1), disp.value(direct));
        }
        Click(&d, CEquationVarsDlg::IDC_ACT_INACT);
        // The variables cannot exceed 1, so this display has a fixed maximum and bound instead of
        // a remembered one.
        EXPECT_EQ(g->m_dYMax, 1.0);
        EXPECT_EQ(g->m_dYMaxBound, 1.0);
        // The graph as drawn: green and red curves.
        const QImage img = g->grab().toImage();
        int green = 0, red = 0;
        // Counts exact colour matches inside the plot only, leaving out the margins of 70 and 10
        // pixels.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 70; x < img.width() - 10; ++x) {
                const QColor c = img.pixelColor(x, y);
                green += c == QColor(0, 128, 0);
                red += c == QColor(128, 0, 0);
            }
        // A curve crossing the plot colours about one pixel or more in each column. Half of that
        // is enough to show it was drawn and leaves room where the curves overlap.
        EXPECT_GT(green, n / 2);
        EXPECT_GT(red, n / 2);
    });
    EXPECT_TRUE(messages.empty());
}

TEST_F(EquationGraph, CurvesLeftOutAndTheZeroLine) {
    ChannelEdit v = CChannel().GetEdit();
    v.nEquationKind = 0;
    // A predefined activation time constant of 0 everywhere, so there is no curve worth drawing
    // for it.
    v.dActTauMax = 0.0;
    auto ch = std::make_unique<CChannel>(v);
    Open(
        ch.get(),
        [&](CEquationVarsDlg& d) {
            CChannelEquationGraph* g = d.Graph();
            EXPECT_GT(g->PointCount(0), 0);
            EXPECT_EQ(g->PointCount(1), 0); // q = 0
            Click(&d, CEquationVarsDlg::IDC_TIME_CONST);
            EXPECT_EQ(g->PointCount(0), 0); // activation tau max 0
            EXPECT_GT(g->PointCount(1), 0);
            Click(&d, CEquationVarsDlg::IDC_ACTIV_AB);
            // Kind 0 is not defined by alpha and beta, so both curves are empty; counts cannot be
            // negative, so a sum of 0 proves it.
            EXPECT_EQ(g->PointCount(0) + g->PointCount(1), 0);
            // Moving x minimum to 0 removes the zero line.
            EXPECT_GE(g->ZeroColumn(), 0);
            // The column is worked out from the current minimum when asked for, so no redraw is
            // needed in between.
            g->m_dXMin = 0.0;
            EXPECT_EQ(g->ZeroColumn(), -1);
        },
        0);
}

TEST_F(EquationGraph, YMaximumEditedInVariablesDisplayIsNotRemembered) {
    auto ch = std::make_unique<CChannel>(CChannel().GetEdit());
    Open(ch.get(), [&](CEquationVarsDlg& d) {
        double half = 0.5;
        // The message that reports a new y maximum, with the address of a double in LPARAM.
        // SendMessage returns only after it is handled, so the address of a local is good enough.
        d.SendMessage(WM_USER + 10, 0, LPARAM(&half));
        EXPECT_EQ(d.m_dTauMax, 5.0);
        Click(&d, CEquationVarsDlg::IDC_TIME_CONST);
        double ten = 10.0;
        d.SendMessage(WM_USER + 10, 0, LPARAM(&ten));
        // Leaving the display and coming back shows that 10 was remembered and not merely still on
        // screen.
        Click(&d, CEquationVarsDlg::IDC_ACT_INACT);
        Click(&d, CEquationVarsDlg::IDC_TIME_CONST);
        EXPECT_EQ(d.Graph()->m_dYMax, 10.0);
        EXPECT_EQ(d.m_dActABMax, 20.0);
    });
}

TEST_F(EquationGraph, ResizeKeepsTheGraphBesideTheButtons) {
    auto ch = std::make_unique<CChannel>(CChannel().GetEdit());
    Open(ch.get(), [&](CEquationVarsDlg& d) {
        d.resize(700, 500);
        QApplication::processEvents();
        const QRect r = d.Graph()->geometry();
        // QRect::right() is left + width - 1, so a margin of 10 in a width of 700 puts it at 689;
        // bottom() works the same way.
        EXPECT_EQ(r.right(), 700 - 10 - 1);
        EXPECT_EQ(r.bottom(), 500 - 10 - 1);
        EXPECT_EQ(r.top(), 10);
        const QWidget* redraw = Ctrl(&d, CEquationVarsDlg::IDC_REDRAW);
        // The left edge keeps a gap of at least 10 from the right edge of Redraw, measured in
        // dialog coordinates.
        EXPECT_GE(r.left(), redraw->mapTo(&d, QPoint(redraw->width(), 0)).x() + 10);
        // The points are calculated again for the new width, not stretched.
        EXPECT_EQ(d.Graph()->PointCount(0), Columns(d) + 1);
    });
}

TEST_F(EquationGraph, FailingEquationWarnsOnceAndEndsTheCurves) {
    ChannelEdit v = CChannel().GetEdit();
    v.nEquationKind = 2;
    // At -10 mV this is 0.99 and accepted; at 10 mV it is 1.01 and refused.
    v.formulas[FORMULA_M_INF] = "1+(x-0)/1000"; // above 1 from 0 mV
    auto ch = std::make_unique<CChannel>(v);
    Open(ch.get(), [&](CEquationVarsDlg& d) {
        CChannelEquationGraph* g = d.Graph();
        // Every column right of 0 mV would fail too, so the calculation must stop at the first
        // failure to give a single message.
        EXPECT_EQ(messages.size(), 1u);
        // The curve stops at the column before 0 mV; the second never starts.
        EXPECT_NEAR(g->PointCount(0), g->ZeroColumn() - 70 + 1, 2);
        EXPECT_EQ(g->PointCount(1), 0);
        // A new width calculates the curves again and meets the same failure; it must stay silent
        // this time.
        d.resize(d.width() + 40, d.height());
        QApplication::processEvents();
        g->update();
        QApplication::processEvents();
        EXPECT_EQ(messages.size(), 1u); // not again on resize or repaint
    });
    // Stops before messages[0] is read from an empty vector.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "WARNING: The user defined equation gives an activation or inactivation "
                           "variable < 0 or > 1");
}

TEST_F(ChannelDialogs, AlphaBetaSolverOnTheDefaultChannel) {
    CChannel ch;
    CAlphaBetaSolverDlg dlg(&ch);
    ScopedModalHook hook([&](CDialog&) {
        // The four rates at 0 mV.
        EXPECT_EQ(Text(&dlg, 1075), FormatDouble15(-0.1 * 45 / (std::exp(45 / -10.0) - 1)));
        EXPECT_EQ(Text(&dlg, 1076), FormatDouble15(4.0 * std::exp(70 / -18.0)));
        EXPECT_EQ(Text(&dlg, 1077), FormatDouble15(0.07 * std::exp(70 / -20.0)));
        EXPECT_EQ(Text(&dlg, 1078), FormatDouble15(1.0 / (std::exp(40 / -10.0) + 1)));
        QPushButton* calc = dlg.CalculateButton();
        // Nothing to calculate while the results belong to the potential shown.
        EXPECT_FALSE(calc->isEnabled());
        auto* pot = Ctrl<QLineEdit>(&dlg, CEquationSolverDlg::IDC_POTENTIAL);
        pot->selectAll();
        // Typing clears the four results and enables Calculate, so results never stand beside a
        // potential they were not made for.
        QTest::keyClicks(pot, "250");
        for (int id : {1075, 1076, 1077, 1078})
            EXPECT_EQ(Text(&dlg, id), "0");
        EXPECT_TRUE(calc->isEnabled());
        calc->click();
        EXPECT_EQ(messages,
                  std::vector<std::string>{"Please enter a number between -200 and 200."});
        // A refused potential leaves the results cleared.
        EXPECT_EQ(Text(&dlg, 1075), "0");
        pot->selectAll();
        QTest::keyClicks(pot, "-45");
        calc->click();
        // -45 is where alpha m would be 0/0, so the substitute 1e-7 shows up here too.
        EXPECT_EQ(Text(&dlg, 1075), "1e-07");
        EXPECT_FALSE(calc->isEnabled());
        return IDOK;
    });
    static_cast<void>(dlg.DoModal());
}

TEST_F(ChannelDialogs, VarTauSolverWithTauMaxZero) {
    CChannel ch;
    ch.m_nEquationKind = 0;
    ch.m_dActTauMax = 0.0;
    CVarTauSolverDlg dlg(&ch);
    ScopedModalHook hook([&](CDialog&) {
        // A maximum of 0 gives a time constant of plain 0, while m inf is still calculated.
        EXPECT_EQ(Text(&dlg, 1072), "0");
        EXPECT_EQ(Text(&dlg, 1071), FormatDouble15(1.0 / (1.0 + std::exp(-44.0 / 10.0))));
        // The exponent is (0 + 68) / (2 x -6.5), about -5.23, so tau h is about 0.134.
        EXPECT_EQ(Text(&dlg, 1074),
                  FormatDouble15(25.0 / (std::exp(68.0 / -13.0) + std::exp(-68.0 / -13.0))));
        return IDOK;
    });
    static_cast<void>(dlg.DoModal());
}

TEST_F(ChannelDialogs, LookupTableWindowShowsProgressAndCancels) {
    MdiFrameWindow main;
    // The window is disabled beforehand to check that the build restores the earlier state instead
    // of just enabling it.
    main.setEnabled(false); // as under a modal dialog
    g_bUseLookupTables = TRUE;
    CChannel ch;
    QString seenName, seenPercent;
    // Starts as true, so the check below also fails if the timer never finds the window.
    bool mainEnabledDuring = true;
    // Queued before the build because SetSteadyState does not return until the build ends; the
    // timer fires when the progress window first lets events through.
    QTimer::singleShot(0, [&] {
        // The build owns its window and gives out no pointer, so it has to be looked up among the
        // top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<CLookupTableDlg*>(w); dlg && dlg->isVisible()) {
                seenName = Ctrl<QLabel>(dlg, CLookupTableDlg::IDC_LT_NAME)->text();
                seenPercent = dlg->PercentText();
                mainEnabledDuring = main.isEnabled();
                Click(dlg, IDCANCEL);
            }
    });
    // Cancelling is not a failure: the steady state is still calculated, directly from the
    // equations.
    EXPECT_TRUE(ch.SetSteadyState(-65.0));
    EXPECT_EQ(seenName, "Fast Na channel");
    // The Cancel came at the first chance, before any progress was shown.
    EXPECT_EQ(seenPercent, "0%");
    EXPECT_FALSE(mainEnabledDuring);
    // Cancel switches lookup tables off for all channels, not only for this one.
    EXPECT_FALSE(g_bUseLookupTables);
    EXPECT_FALSE(ch.m_bTablesBuilt);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(main.isEnabled()); // left as it was
    // The progress window must be gone once the call has returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<CLookupTableDlg*>(w), nullptr);
}

} // namespace
