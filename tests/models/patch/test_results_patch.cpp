// The patch Results view in a whole application: runs at each speed driven
// by the Start button and idle passes, the count display, End and Clear,
// the Data menu's state, the Speed Options, the layout, and the refresh
// after the Setup view or a loaded document changed the data.
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <cmath>
#include <numeric>

#include "framework/SmallControls.h"
#include "models/patch/PatchCartoons.h"
#include "models/patch/PatchDialogs.h"
#include "tests/models/patch/PatchAppFixture.h"

namespace apptest {
namespace {

class PatchResultsTest : public PatchAppTest {};

int Sum(const CRuntimeHistogram* h) {
    return std::accumulate(h->m_nBins, h->m_nBins + 41, 0);
}

TEST_F(PatchResultsTest, FastestRunEndsBy2500OpeningsWithBarsAndMeans) {
    const UINT dataCommands[] = {ID_DATA_SAVE_TIMES,
                                 ID_DATA_VIEW,
                                 ID_DATA_SUMMARY,
                                 ID_DATA_OPEN_TIME_ANALYSIS,
                                 ID_DATA_CLOSED_TIME_ANALYSIS,
                                 ID_DATA_BURST_ANALYSIS};
    for (UINT id : dataCommands)
        EXPECT_FALSE(MenuEnabled(id)) << id;
    Click(IDC_PATCH_FASTEST);
    Click(IDC_PATCH_START);
    EXPECT_EQ(Button(IDC_PATCH_START)->text(), "&Pause");
    EXPECT_TRUE(Button(IDC_PATCH_END)->isEnabled());
    EXPECT_FALSE(Button(IDC_PATCH_CLEAR)->isEnabled());
    EXPECT_FALSE(View()->OpenHistogram()->isEnabled());
    EXPECT_TRUE(View()->OpenHistogram()->Field()->isReadOnly());
    EXPECT_FALSE(MenuEnabled(ID_OPTIONS_SPEED));
    // The bars count but are not drawn while the run goes on.
    Step(2000);
    EXPECT_GT(Sum(View()->ClosedHistogram()), 0);
    EXPECT_FALSE(View()->ClosedHistogram()->m_bDrawBars);
    Step();
    ASSERT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_EQ(Count(), "2500");
    EXPECT_EQ(View()->Engine().Count(), 2500);
    EXPECT_EQ(Sum(View()->OpenHistogram()), 2500);
    EXPECT_EQ(Sum(View()->ClosedHistogram()), 2500);
    EXPECT_TRUE(View()->OpenHistogram()->m_bDrawBars);
    EXPECT_NEAR(View()->OpenHistogram()->m_dMean, 1.0, 0.1);
    EXPECT_NEAR(View()->ClosedHistogram()->m_dMean, 4.0, 0.4);
    EXPECT_EQ(Button(IDC_PATCH_START)->text(), "&Start");
    EXPECT_FALSE(Button(IDC_PATCH_END)->isEnabled());
    EXPECT_TRUE(Button(IDC_PATCH_CLEAR)->isEnabled());
    EXPECT_TRUE(View()->OpenHistogram()->isEnabled());
    EXPECT_TRUE(View()->OpenHistogram()->Field()->isReadOnly());
    for (UINT id : dataCommands)
        EXPECT_TRUE(MenuEnabled(id)) << id;
    EXPECT_TRUE(MenuEnabled(ID_OPTIONS_SPEED));

    Click(IDC_PATCH_CLEAR);
    EXPECT_EQ(g_nRunState, RUN_IDLE);
    EXPECT_EQ(Count(), "0");
    EXPECT_EQ(Sum(View()->OpenHistogram()), 0);
    EXPECT_FALSE(View()->OpenHistogram()->Field()->isReadOnly());
    EXPECT_FALSE(Button(IDC_PATCH_CLEAR)->isEnabled());
    for (UINT id : dataCommands)
        EXPECT_FALSE(MenuEnabled(id)) << id;
}

TEST_F(PatchResultsTest, FastCountShowsHundredsAndEndShowsTheCount) {
    Click(IDC_PATCH_FAST);
    Click(IDC_PATCH_START);
    while (g_nRunState == RUN_RUNNING && View()->Engine().Count() < 250)
        View()->IdleStep();
    EXPECT_EQ(Count(), "200");
    Click(IDC_PATCH_START);
    EXPECT_EQ(g_nRunState, RUN_PAUSED);
    EXPECT_EQ(Button(IDC_PATCH_START)->text(), "Continue");
    Click(IDC_PATCH_START);
    EXPECT_EQ(Button(IDC_PATCH_START)->text(), "&Pause");
    Click(IDC_PATCH_START);
    // End while paused ends the run with the means of the pairs so far.
    Click(IDC_PATCH_END);
    EXPECT_EQ(g_nRunState, RUN_ENDED);
    EXPECT_EQ(Count(), "250");
    const float* open = View()->Engine().OpenSojourns();
    EXPECT_NEAR(View()->Engine().MeanOpenTime(), std::accumulate(open, open + 250, 0.0) / 250,
                1e-12);
}

TEST_F(PatchResultsTest, NormalSpeedMovesTheCartoonAndTheStateDisplay) {
    Click(IDC_PATCH_START);
    EXPECT_EQ(View()->Speed(), PATCH_NORMAL);
    CChannelCartoon* cartoon = View()->Cartoon(PATCH_SIMPLE);
    EXPECT_TRUE(cartoon->isVisible());
    int changes = 0, last = cartoon->State();
    for (int i = 0; i < 3000; ++i) {
        View()->IdleStep();
        if (cartoon->State() != last) ++changes, last = cartoon->State();
        // The cartoon follows every event: open exactly while the channel is.
        ASSERT_EQ(cartoon->State(), View()->Engine().CurrentState());
    }
    EXPECT_GT(changes, 10);
    // One column per pass, 300 columns a screen.
    EXPECT_EQ(View()->StateDisplay()->Position(), 300);
    Click(IDC_PATCH_END);
}

TEST_F(PatchResultsTest, StateWithNoWayOutWaitsAndEndSaysTheChannelNeverOpened) {
    Data()->m_nScheme = PATCH_AGONIST;
    Data()->m_dAgonistConc = 0;
    Click(IDC_PATCH_FAST);
    Click(IDC_PATCH_START);
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(View()->IdleStep());
    EXPECT_EQ(View()->Engine().EventCount(), 0);
    Click(IDC_PATCH_START);
    EXPECT_EQ(g_nRunState, RUN_PAUSED);
    Click(IDC_PATCH_START);
    dialogs.Clear();
    Click(IDC_PATCH_END);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "The channel never opened.");
    EXPECT_EQ(g_nRunState, RUN_IDLE);
    EXPECT_FALSE(MenuEnabled(ID_DATA_SUMMARY));
}

TEST_F(PatchResultsTest, HistogramBinsAndScale) {
    CRuntimeHistogram* h = View()->OpenHistogram();
    h->Reset(TRUE);
    for (double t : {0.09, 3.95, 100.0})
        h->AddDuration(t);
    EXPECT_EQ(h->Bin(0), 1);
    EXPECT_EQ(h->Bin(39), 2);
    for (int i = 0; i < 149; ++i)
        h->AddDuration(0.0);
    EXPECT_EQ(h->m_nDivisor, 1);
    h->AddDuration(0.0); // the 151st entry of bin 0
    EXPECT_EQ(h->m_nDivisor, 2);
    EXPECT_EQ(h->Bin(0), 151);
    EXPECT_EQ(h->Bin(40), 0);
}

TEST_F(PatchResultsTest, TimebaseFieldIsCheckedAndStored) {
    CRuntimeHistogram* h = View()->ClosedHistogram();
    QLineEdit* field = h->Field();
    field->setText("0.5");
    emit field->editingFinished();
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back(), "Please enter a number between 1 and 9999.");
    EXPECT_EQ(Data()->m_dClosedTimebase, 4.0);
    field->setText("20");
    emit field->editingFinished();
    EXPECT_EQ(Data()->m_dClosedTimebase, 20.0);
    EXPECT_EQ(h->m_dTimebase, 20.0);
}

TEST_F(PatchResultsTest, LayoutFollowsTheViewSize) {
    // The form's scroll area would fit the view to the frame again.
    auto* scroll = qobject_cast<QScrollArea*>(View()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    scroll->setWidgetResizable(false);
    struct Case {
        QWidget* w;
        QRect r;
    };
    // Wide: the histograms at 19/116 and 17/29 of the width, 23/58 wide.
    View()->resize(1000, 440);
    EXPECT_EQ(View()->ClosedHistogram()->geometry(), QRect(163, 10, 396, 285));
    EXPECT_EQ(View()->OpenHistogram()->geometry(), QRect(586, 10, 396, 285));
    // At 600 the first would start at 98, over the button column (its
    // display group ends at 104): the same proportions fill the 492 pixels
    // from 108, 4 right of the column.
    View()->resize(600, 440);
    const Case cases[] = {{View()->Cartoon(PATCH_SIMPLE), QRect(1, 319, 148, 120)},
                          {View()->StateDisplay(), QRect(153, 320, 447, 120)},
                          {View()->ClosedHistogram(), QRect(108, 10, 492 * 46 / 97, 285)},
                          {View()->OpenHistogram(), QRect(108 + 492 * 49 / 97, 10, 233, 285)}};
    for (const Case& c : cases)
        EXPECT_EQ(c.w->geometry(), c.r) << c.w->objectName().toStdString();
    EXPECT_GT(View()->ClosedHistogram()->x(),
              FindControl(View(), IDC_PATCH_DISPLAY_GROUP)->geometry().right());
}

// However tall the histograms grow, their timebase fields keep the height
// of one line of their font.
TEST_F(PatchResultsTest, TimebaseFieldsKeepTheirHeight) {
    auto* scroll = qobject_cast<QScrollArea*>(View()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    scroll->setWidgetResizable(false);
    int first = 0;
    for (const QSize size : {QSize(600, 440), QSize(1200, 900), QSize(1900, 1400)}) {
        View()->resize(size);
        for (CRuntimeHistogram* h : {static_cast<CRuntimeHistogram*>(View()->ClosedHistogram()),
                                     static_cast<CRuntimeHistogram*>(View()->OpenHistogram())}) {
            const QLineEdit* f = h->Field();
            if (!first) first = f->height();
            EXPECT_EQ(f->height(), first) << size.width() << " x " << size.height();
            EXPECT_LE(f->height(), f->fontMetrics().height() + 12);
            EXPECT_GE(f->height(), f->fontMetrics().height());
            EXPECT_TRUE(h->rect().contains(f->geometry()));
        }
    }
}

TEST_F(PatchResultsTest, SpeedOptionsStoreTheSlowDownFactor) {
    ScopedModalHook hook([](CDialog& dlg) {
        auto* e = qobject_cast<QLineEdit*>(dlg.GetControl(CPatchSpeedDlg::IDC_SLOW_DOWN));
        EXPECT_EQ(e->text(), "0");
        e->setText("250");
        dlg.OnOK();
        return IDOK;
    });
    Menu(ID_OPTIONS_SPEED);
    EXPECT_EQ(Data()->m_nSlowDown, 250);
}

TEST_F(PatchResultsTest, RefreshShowsTheSchemeCartoonAndRenewsDataPointers) {
    Data()->m_nScheme = PATCH_ANTAGONIST;
    Doc()->UpdateAllViews(nullptr, HINT_REFRESH);
    EXPECT_TRUE(View()->Cartoon(PATCH_ANTAGONIST)->isVisible());
    EXPECT_FALSE(View()->Cartoon(PATCH_SIMPLE)->isVisible());

    // A saved document with other timebases, loaded over this one.
    Data()->m_dOpenTimebase = 16;
    Data()->m_dClosedTimebase = 32;
    SaveAs(Path("patch.vtx"));
    Data()->m_dOpenTimebase = 4;
    const CPatchData* before = Data();
    ASSERT_TRUE(App()->OpenDocumentFile(Path("patch.vtx")));
    ASSERT_NE(Data(), before);
    EXPECT_EQ(g_pPatchData, Data());
    EXPECT_EQ(View()->OpenHistogram()->Field()->text(), "16");
    EXPECT_EQ(View()->ClosedHistogram()->Field()->text(), "32");
    // The histograms and the cartoons work on the new object.
    View()->OpenHistogram()->Field()->setText("8");
    emit View()->OpenHistogram()->Field()->editingFinished();
    EXPECT_EQ(Data()->m_dOpenTimebase, 8.0);
    RunToEnd(PATCH_FAST);
    EXPECT_EQ(g_nRunState, RUN_ENDED);
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

TEST_F(PatchResultsTest, SwitchingModelsLeavesNoPointerIntoTheOldData) {
    ASSERT_EQ(g_pPatchData, Data());
    Doc()->SetModel(MODEL_HH);
    FlushDeferredDeletes(); // the frames go at the next turn of the event loop
    EXPECT_EQ(g_pPatchData, nullptr);
    Doc()->SetModel(MODEL_PATCH);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(g_pPatchData, Data());
}

// A histogram field with an edit in it stores on focus-out, through
// g_pPatchData: once the data it points into is replaced, neither that
// pointer nor the cartoons' may still point into it.
class PatchDataPointerTest : public PatchResultsTest {
protected:
    QLineEdit* FocusedField(const char* text) {
        Main()->show();
        Main()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Main()));
        QLineEdit* field = View()->OpenHistogram()->Field();
        field->setFocus();
        EXPECT_TRUE(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, text);
        return field;
    }
};

TEST_F(PatchDataPointerTest, ASwitchAwayLeavesNoPointerIntoTheOldData) {
    QPointer<CResultsPatch> old = View();
    FocusedField("30");
    Menu(ID_MODEL_HH);
    ASSERT_EQ(Doc()->m_nModel, MODEL_HH);
    // Before the old view itself goes.
    ASSERT_FALSE(old.isNull());
    EXPECT_EQ(g_pPatchData, nullptr);
    EXPECT_EQ(static_cast<CSimpCart*>(old->Cartoon(PATCH_SIMPLE))->Data(), nullptr);
    EXPECT_EQ(static_cast<CGeneralCart*>(old->Cartoon(PATCH_GENERAL))->Data(), nullptr);
    EXPECT_EQ(old->StateDisplay()->Data(), nullptr);
    FlushDeferredDeletes();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(g_pPatchData, nullptr);
}

TEST_F(PatchDataPointerTest, ChoosingThePatchModelAgainKeepsTheNewViewsPointer) {
    FocusedField("30");
    Menu(ID_MODEL_PATCH);
    // The old view goes after the new one has taken the pointer.
    FlushDeferredDeletes();
    EXPECT_EQ(g_pPatchData, Data());
    QLineEdit* field = View()->OpenHistogram()->Field();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "25");
    Main()->ActivateFrame(Doc()->SetupFrame());
    EXPECT_EQ(Data()->m_dOpenTimebase, 25.0);
}

TEST_F(PatchDataPointerTest, AFocusOutDuringALoadStoresNothingIntoTheReplacedData) {
    // A patch document that activates the Setup pane, so the load moves the
    // focus out of the field after the data has been replaced.
    Main()->ActivateFrame(Doc()->SetupFrame());
    Data()->m_dOpenTimebase = 40.0;
    const std::string path = Path("setup.vtx");
    ASSERT_TRUE(Doc()->OnSaveDocument(path));
    Main()->ActivateFrame(Doc()->ResultsFrame());
    QLineEdit* field = FocusedField("30");
    ASSERT_TRUE(App()->OpenDocumentFile(path));
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(Main()->ActiveFrame(), Doc()->SetupFrame());
    // The load stands, and every pointer follows the new data.
    EXPECT_EQ(Data()->m_dOpenTimebase, 40.0);
    EXPECT_EQ(g_pPatchData, Data());
    EXPECT_EQ(static_cast<CSimpCart*>(View()->Cartoon(PATCH_SIMPLE))->Data(), Data());
    EXPECT_EQ(View()->StateDisplay()->Data(), Data());
}

// At a constant conductance the state display's trace is one straight
// line on the screen's device pixels: every column of it holds the same
// rows, whatever the step of the display's mapping to the window.
TEST_F(PatchResultsTest, ConductanceTraceAtAConstantLevelIsStraight) {
    CStateDisplay* display = View()->StateDisplay();
    QWidget* pane = Doc()->ResultsFrame();
    const QSize base = pane->size();
    for (const QSize grow : {QSize(0, 0), QSize(37, 0), QSize(113, 11)}) {
        pane->resize(base + grow);
        QCoreApplication::processEvents();
        for (const BOOL open : {FALSE, TRUE}) {
            SCOPED_TRACE(std::string(open ? "open" : "shut") + ", display width " +
                         std::to_string(display->width()));
            display->ResetPosition();
            display->Redraw();
            // The first step leaves the shut level; the rest stay at one.
            for (int i = 0; i < CStateDisplay::kColumns; ++i)
                display->Update(0, open);
            const QImage& img = display->Image();
            const qreal ratio = img.devicePixelRatio();
            std::vector<int> first;
            int columns = 0;
            const int from = int(std::ceil((display->ClientWidth() * 75 / 392 + 1) * ratio));
            const int to = int(display->ClientWidth() * 360 / 392 * ratio);
            for (int x = from; x < to; ++x) {
                std::vector<int> rows;
                for (int y = 0; y < img.height(); ++y)
                    if ((img.pixel(x, y) & 0xFFFFFF) == 0xFF0000) rows.push_back(y);
                if (columns++ == 0) first = rows;
                ASSERT_FALSE(rows.empty()) << "device column " << x;
                ASSERT_EQ(rows, first) << "device column " << x << " at scale " << ratio;
            }
            EXPECT_GT(columns, 100);
        }
    }
}

} // namespace
} // namespace apptest
