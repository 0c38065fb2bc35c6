// The Data menu after a run, as a user drives it: the sojourn analysis with
// two components typed, its capped scale and an Ln Y curve with a zero
// prediction, the burst analysis, the summary, the saved list of sojourns
// and the chart of open and shut periods.
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <fstream>

#include "models/patch/PatchDataDialogs.h"
#include "models/patch/SojournAnalysisDlg.h"
#include "platform/ui/LayoutCheck.h"
#include "tests/models/patch/PatchAppFixture.h"

namespace apptest {
namespace {

class PatchDataMenuTest : public PatchAppTest {
protected:
    static void Type(CDialog& dlg, int id, const QString& text) {
        auto* e = qobject_cast<QLineEdit*>(dlg.GetControl(id));
        ASSERT_NE(e, nullptr) << id;
        e->setText(text);
        emit e->textEdited(text);
    }
    static QString Text(CDialog& dlg, int id) {
        auto* e = qobject_cast<QLineEdit*>(dlg.GetControl(id));
        return e ? e->text() : QString("<none>");
    }
    static int LineCount(const std::string& path) {
        std::ifstream in(path);
        std::string line;
        int n = 0;
        while (std::getline(in, line))
            ++n;
        return n;
    }
};

TEST_F(PatchDataMenuTest, ClosedTimeAnalysisOfTheAgonistSchemeWithTwoComponents) {
    Data()->m_nScheme = PATCH_AGONIST;
    RunToEnd();
    ASSERT_EQ(g_nRunState, RUN_ENDED);
    // The shut states 1 and 2 make two exponentials: the eigenvalues of
    // [[-0.1, 0.1], [0.5, -2.5]] /ms give means 12.604 and 0.397 ms, weighted
    // so that the mean is 3 ms.
    QString p, df, caption;
    bool saved = false;
    dialogs.files.push_back(QString::fromStdString(Path("closed.dat")));
    ScopedModalHook hook([&](CDialog& dlg) {
        caption = dlg.windowTitle();
        EXPECT_EQ(Text(dlg, CAnalysisHistogram::IDC_TIMEBASE), "4.00");
        EXPECT_EQ(Text(dlg, CAnalysisHistogram::IDC_Y_MAX).toInt() % 150, 0);
        Type(dlg, CSojournAnalysisDlg::IDC_PROP_FIRST, "0.787");
        Type(dlg, CSojournAnalysisDlg::IDC_MEAN_FIRST, "0.397");
        Type(dlg, CSojournAnalysisDlg::IDC_PROP_FIRST + 1, "0.213");
        Type(dlg, CSojournAnalysisDlg::IDC_MEAN_FIRST + 1, "12.604");
        EXPECT_EQ(Text(dlg, CSojournAnalysisDlg::IDC_CHI), "-1");
        EXPECT_FALSE(dlg.GetControl(CSojournAnalysisDlg::IDC_SAVE)->isEnabled());
        ClickButton(dlg.GetControl(CSojournAnalysisDlg::IDC_ANALYSE));
        p = Text(dlg, CSojournAnalysisDlg::IDC_P_TEXT);
        df = Text(dlg, CSojournAnalysisDlg::IDC_DF_TEXT);
        ClickButton(dlg.GetControl(CSojournAnalysisDlg::IDC_SAVE));
        saved = true;
        // Log X greys the start bin at 1.
        ClickButton(dlg.GetControl(CSojournAnalysisDlg::IDC_DISPLAY_FIRST + 2));
        EXPECT_EQ(Text(dlg, CSojournAnalysisDlg::IDC_START_BIN), "1");
        EXPECT_FALSE(dlg.GetControl(CSojournAnalysisDlg::IDC_START_BIN)->isEnabled())
            << static_cast<CSojournAnalysisDlg&>(dlg).m_nDisplay;
        dlg.OnOK();
        return IDOK;
    });
    Menu(ID_DATA_CLOSED_TIME_ANALYSIS);
    EXPECT_EQ(caption, "Closed-Time Sojurn Analysis");
    EXPECT_NE(p, "p<0.01") << df.toStdString();
    EXPECT_GE(df.mid(3).trimmed().toInt(), 15);
    ASSERT_TRUE(saved);
    std::ifstream in(Path("closed.dat"));
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "Closed-Time Sojurn Analysis");
}

TEST_F(PatchDataMenuTest, AnalysisScaleIsCappedAndAZeroPredictionEndsTheLnCurve) {
    const std::vector<float> v(50, 2.0f);
    CSojournAnalysisDlg capped("Open-Time Sojurn Analysis", v.data(), 50, 2.0, 4.0, 150 * 32);
    EXPECT_EQ(capped.Histogram()->m_nYMax, 2500);

    // A mean of 0.0001 ms over bins of 0.25 ms predicts 0 everywhere.
    CSojournAnalysisDlg dlg("Open-Time Sojurn Analysis", v.data(), 50, 0.0001, 10.0, 150);
    ScopedModalHook hook([](CDialog& d) {
        auto& a = static_cast<CSojournAnalysisDlg&>(d);
        a.OnDisplay(ANALYSIS_LN_Y);
        EXPECT_EQ(a.Histogram()->m_h.linearPred[0], 0.0);
        a.Histogram()->Redraw(); // no position is made from ln 0
        a.OnOK();
        return IDOK;
    });
    static_cast<void>(dlg.DoModal());
}

// A fitted mean of 1087.30782249584 ms and a long chi-square are wider than
// their fields: they read from their first digit, not "7.30782249584".
TEST_F(PatchDataMenuTest, LongFitValuesShowFromTheirFirstDigit) {
    const std::vector<float> v(50, 2.0f);
    CSojournAnalysisDlg dlg("Open-Time Sojurn Analysis", v.data(), 50, 2.0, 4.0, 150);
    ScopedModalHook hook([](CDialog& d) -> int {
        auto& a = static_cast<CSojournAnalysisDlg&>(d);
        a.m_dMeans[0] = 1087.30782249584;
        a.m_dChi = 12345.6789012345;
        a.UpdateData(false);
        for (const int id :
             {int(CSojournAnalysisDlg::IDC_MEAN_FIRST), int(CSojournAnalysisDlg::IDC_CHI)}) {
            auto* e = a.GetControlAs<QLineEdit>(id);
            EXPECT_TRUE(e && e->cursorPosition() == 0) << id;
        }
        EXPECT_EQ(a.GetControlAs<QLineEdit>(CSojournAnalysisDlg::IDC_MEAN_FIRST)->text(),
                  "1087.30782249584");
        std::string clipped;
        for (const ClippedText& c : FindClippedTexts(&a))
            clipped += c.Describe().toStdString() + "\n";
        EXPECT_TRUE(clipped.empty()) << clipped;
        a.OnOK();
        return IDOK;
    });
    static_cast<void>(dlg.DoModal());
}

TEST_F(PatchDataMenuTest, DoubleClickOnAHistogramOpensItsAnalysisOnlyAfterARun) {
    QString caption;
    ScopedModalHook hook([&](CDialog& d) {
        caption = d.windowTitle();
        d.OnOK();
        return IDOK;
    });
    QTest::mouseDClick(View()->OpenHistogram(), Qt::LeftButton);
    EXPECT_TRUE(caption.isEmpty());
    RunToEnd();
    QTest::mouseDClick(View()->OpenHistogram(), Qt::LeftButton);
    EXPECT_EQ(caption, "Open-Time Sojurn Analysis");
}

TEST_F(PatchDataMenuTest, BurstsSummaryAndTheSojournList) {
    RunToEnd();
    double openings = 0;
    ScopedModalHook burst([&](CDialog& d) {
        EXPECT_EQ(Text(d, CBurstAnalysisDlg::IDC_CRITERION), "2");
        EXPECT_EQ(Text(d, CBurstAnalysisDlg::IDC_OPENINGS), "-1");
        ClickButton(d.GetControl(CBurstAnalysisDlg::IDC_ANALYSE));
        openings = Text(d, CBurstAnalysisDlg::IDC_OPENINGS).toDouble();
        EXPECT_TRUE(d.GetControl(CBurstAnalysisDlg::IDC_SAVE)->isEnabled());
        Type(d, CBurstAnalysisDlg::IDC_CRITERION, "3");
        EXPECT_EQ(Text(d, CBurstAnalysisDlg::IDC_OPENINGS), "-1");
        EXPECT_FALSE(d.GetControl(CBurstAnalysisDlg::IDC_SAVE)->isEnabled());
        Type(d, CBurstAnalysisDlg::IDC_CRITERION, "1000000");
        dialogs.Clear();
        ClickButton(d.GetControl(CBurstAnalysisDlg::IDC_ANALYSE));
        EXPECT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(Text(d, CBurstAnalysisDlg::IDC_BURSTS), "-1");
        d.OnOK();
        return IDOK;
    });
    Menu(ID_DATA_BURST_ANALYSIS);
    // A shut sojourn (mean 4 ms) is longer than 2 ms with probability e^-0.5,
    // so a burst holds 1/e^-0.5 = 1.65 openings on average.
    EXPECT_NEAR(openings, 1.0 / std::exp(-0.5), 0.1);

    QString pairs, total;
    dialogs.files.push_back(QString::fromStdString(Path("summary.dat")));
    {
        ScopedModalHook summary([&](CDialog& d) {
            pairs = Text(d, 1023);
            total = Text(d, 1018);
            ClickButton(d.GetControl(CDataSummaryDlg::IDC_SAVE));
            d.OnOK();
            return IDOK;
        });
        Menu(ID_DATA_SUMMARY);
    }
    EXPECT_EQ(pairs, "2500");
    EXPECT_NEAR(total.toDouble(),
                View()->Engine().TotalOpenTime() + View()->Engine().TotalShutTime(), 1e-6);
    EXPECT_EQ(LineCount(Path("summary.dat")), 8);

    dialogs.files.push_back(QString::fromStdString(Path("times.dat")));
    Menu(ID_DATA_SAVE_TIMES);
    EXPECT_EQ(LineCount(Path("times.dat")), 2501);
}

// Red pixels of the chart's image at a logical point (inside its border).
bool RedAt(CViewArea* a, int x, int y) {
    const QImage& img = a->Image();
    const int px = 1 + LogicalDC::MapTo(x, a->ClientWidth(), CViewArea::kLogicalWidth);
    const int py = 1 + LogicalDC::MapTo(y, a->ClientHeight(), CViewArea::kLogicalHeight);
    return (img.pixel(px, py) & 0xFFFFFF) == 0xFF0000;
}

TEST_F(PatchDataMenuTest, ChartOfALateFirstOpeningAndOfAVeryLongSojourn) {
    // The first opening after 120 ms: two full lines and 20 ms of the third
    // at the shut level, then 1 ms open.
    const float shut[] = {120.0f, 0.0f};
    const float open[] = {1.0f};
    CViewDataDlg dlg(shut, open, 1);
    CViewArea* a = dlg.Area();
    a->Redraw();
    EXPECT_TRUE(RedAt(a, 550, 100));
    EXPECT_TRUE(RedAt(a, 550, 200));
    EXPECT_TRUE(RedAt(a, 250, 300));
    EXPECT_FALSE(RedAt(a, 350, 300));
    EXPECT_TRUE(RedAt(a, 305, 250)); // the opening
    EXPECT_EQ(a->m_second.carry, 700);
    // Next line starts at the remembered second line; Beginning goes back.
    ClickButton(dlg.GetControl(CViewDataDlg::IDC_NEXT_LINE));
    EXPECT_EQ(a->m_nFirstLine, 1);
    EXPECT_TRUE(RedAt(a, 550, 100));
    EXPECT_TRUE(RedAt(a, 250, 200));
    ClickButton(dlg.GetControl(CViewDataDlg::IDC_BEGINNING));
    EXPECT_EQ(a->m_nFirstLine, 0);
    EXPECT_EQ(a->m_page.carry, 0);

    // Data that end within the top line leave the second-line start as it
    // was: Next line shows the same picture with the labels 50 ms on.
    const float shortShut[] = {1.0f, 0.0f};
    CViewDataDlg brief(shortShut, open, 1);
    brief.Area()->Redraw();
    ClickButton(brief.GetControl(CViewDataDlg::IDC_NEXT_LINE));
    EXPECT_EQ(brief.Area()->m_nFirstLine, 1);
    EXPECT_EQ(brief.Area()->m_page.pair, 0);
    EXPECT_EQ(brief.Area()->m_page.level, 1);
    EXPECT_TRUE(RedAt(brief.Area(), 105, 100));

    // 3e8 ms spans 3e9 logical units, beyond 32 bits: every line is shut.
    const float longShut[] = {3.0e8f, 0.0f};
    CViewDataDlg big(longShut, open, 1);
    big.Area()->Redraw();
    for (int line = 0; line < 5; ++line)
        EXPECT_TRUE(RedAt(big.Area(), 550, 100 * line + 100)) << line;
    EXPECT_EQ(big.Area()->m_second.carry, int64_t(3.0e9) - 500);
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

TEST_F(PatchDataMenuTest, TabMovesThroughTheHistogramFields) {
    const std::vector<float> v(50, 2.0f);
    CSojournAnalysisDlg dlg("Open-Time Sojurn Analysis", v.data(), 50, 2.0, 4.0, 150);
    ScopedModalHook hook([](CDialog& d) {
        QWidget* timebase = d.GetControl(CAnalysisHistogram::IDC_TIMEBASE);
        QWidget* yMax = d.GetControl(CAnalysisHistogram::IDC_Y_MAX);
        // The window may not be active here: the dialog's own focus child counts.
        auto tab = [&d](QWidget* from, bool shift) {
            from->setFocus();
            QTest::keyClick(from, shift ? Qt::Key_Backtab : Qt::Key_Tab,
                            shift ? Qt::ShiftModifier : Qt::NoModifier);
            QCoreApplication::sendPostedEvents();
            return d.focusWidget();
        };
        EXPECT_EQ(tab(timebase, false), yMax);
        EXPECT_EQ(tab(yMax, false), d.GetControl(CSojournAnalysisDlg::IDC_ANALYSE));
        EXPECT_EQ(tab(yMax, true), timebase);
        EXPECT_EQ(tab(timebase, true), d.GetControl(IDOK));
        EXPECT_EQ(tab(d.GetControl(CSojournAnalysisDlg::IDC_START_BIN), false),
                  d.GetControl(CSojournAnalysisDlg::IDC_ANALYSE));
        static_cast<CSojournAnalysisDlg&>(d).OnOK();
        return IDOK;
    });
    static_cast<void>(dlg.DoModal());
}

} // namespace
} // namespace apptest
