/*
 * Runs the patch simulation from idle time and shows it as cartoons, a state display, an open
 * count and two dwell-time histograms. OnInitialUpdate creates those child windows, and methods
 * that can be called earlier test m_bChildrenCreated. OnStart switches g_nRunState between running
 * and paused; while it is running, IdleStep takes events from the engine and passes them to the
 * displays. EndRun publishes the means and leaves the state ended, which enables the Data menu,
 * and ClearDisplay returns it to idle. The histograms find their data through the global
 * g_pPatchData, so ShareData must follow a change of data object.
 */
#include "models/patch/ResultsPatch.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "models/patch/PatchCartoons.h"
#include "models/patch/PatchDialogs.h"
#include "models/patch/PatchHistogram.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IdleDriver.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ToolPlacement.h"

namespace {
// Dialog units to pixels: two pixels per unit both ways.
QRect Dlu(int x, int y, int w, int h) {
    return QRect(2 * x, 2 * y, 2 * w, 2 * h);
}

// Needed whenever a run starts or continues, because IdleStep returns FALSE while nothing is
// running. Without an application or an idle driver it does nothing.
void KickIdle() {
    if (CVoltarisApp* app = VoltarisApp(); app && app->Idle()) app->Idle()->Kick();
}

void BlackOnWhite(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
}
} // namespace

CResultsPatch::CResultsPatch() {
    setObjectName("resultsView");
    m_bResultsView = 1;
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    CreateForm();
    // One rule for all six analysis commands: they are enabled only in RUN_ENDED, so a run in
    // progress, a paused run and a cleared display all disable them.
    auto ended = [](CmdUI& ui) { ui.Enable(g_nRunState == RUN_ENDED); };
    OnCommand(ID_DATA_SAVE_TIMES, [this] { OnSaveTimes(); });
    OnCommand(ID_DATA_VIEW, [this] { OnViewData(); });
    OnCommand(ID_DATA_SUMMARY, [this] { OnSummary(); });
    OnCommand(ID_DATA_OPEN_TIME_ANALYSIS, [this] { OnSojournAnalysis(true); });
    OnCommand(ID_DATA_CLOSED_TIME_ANALYSIS, [this] { OnSojournAnalysis(false); });
    OnCommand(ID_DATA_BURST_ANALYSIS, [this] { OnBurstAnalysis(); });
    for (UINT id : {ID_DATA_SAVE_TIMES, ID_DATA_VIEW, ID_DATA_SUMMARY, ID_DATA_OPEN_TIME_ANALYSIS,
                    ID_DATA_CLOSED_TIME_ANALYSIS, ID_DATA_BURST_ANALYSIS})
        OnUpdateCommand(id, ended);
}

CResultsPatch::~CResultsPatch() {
    // Unregistered so that CSetupPatch::OnStart, which looks the view up through the application,
    // cannot reach a destroyed one.
    if (CVoltarisApp* app = VoltarisApp()) app->UnregisterResultsView(this);
    // Only its own: after a switch to the patch model the new view's is set
    // before the old view goes.
    if (g_pPatchData == m_pShared) g_pPatchData = nullptr;
}

// The global is replaced only if it still holds what this view last put there, so a pointer set by
// another view survives. A null `d` clears the pointers, which is how OnDataReleased uses it.
void CResultsPatch::ShareData(CPatchData* d) {
    if (g_pPatchData == m_pShared) g_pPatchData = d;
    m_pShared = d;
    m_pSimpCart->SetData(d);
    m_pGeneralCart->SetData(d);
    m_pStateDisplay->SetData(d);
}

void CResultsPatch::OnDataReleased() {
    // ShareData dereferences the cartoons, which are null until CreateChildren has run.
    if (m_bChildrenCreated) ShareData(nullptr);
}

// Gives null when there is no data or it belongs to another model. BeginRun does not test for that
// and relies on OnStart having done so.
CPatchData* CResultsPatch::PatchData() const {
    return dynamic_cast<CPatchData*>(Data());
}

void CResultsPatch::CreateForm() {
    auto button = [this](const char* text, int id, int y) {
        auto* b = SetControlID(new QPushButton(text, this), id);
        // Dialog units are doubled, so a button is 88 by 28 pixels and starts 8 pixels from the
        // left.
        b->setGeometry(Dlu(4, y, 44, 14));
        return b;
    };
    m_pStart = button("&Start", IDC_PATCH_START, 4);
    m_pEnd = button("End", IDC_PATCH_END, 21);
    m_pClear = button("Clear", IDC_PATCH_CLEAR, 38);
    connect(m_pStart, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(m_pEnd, &QPushButton::clicked, this, [this] { OnEnd(); });
    connect(m_pClear, &QPushButton::clicked, this, [this] { ClearDisplay(); });
    m_pEnd->setEnabled(false);
    m_pClear->setEnabled(false);
    auto* label = SetControlID(new QLabel("Open count:", this), IDC_PATCH_COUNT_LABEL);
    label->setGeometry(Dlu(4, 57, 46, 10));
    BlackOnWhite(label);
    m_pCount = SetControlID(new QLabel("0", this), IDC_PATCH_COUNT);
    m_pCount->setGeometry(Dlu(4, 68, 46, 10));
    BlackOnWhite(m_pCount);
    m_pDisplayGroup = SetControlID(new QGroupBox("Display", this), IDC_PATCH_DISPLAY_GROUP);
    m_pDisplayGroup->setGeometry(Dlu(2, 82, 50, 52));
    const char* const names[3] = {"Normal", "Fast", "Fastest"};
    for (int i = 0; i < 3; ++i) {
        // The index serves as both the id offset and the speed passed to OnSpeed, so the three ids
        // must stay consecutive and in the order of PatchSpeed.
        m_pSpeedRadio[i] = SetControlID(new QRadioButton(names[i], this), IDC_PATCH_NORMAL + i);
        m_pSpeedRadio[i]->setGeometry(Dlu(6, 94 + 12 * i, 44, 10));
        connect(m_pSpeedRadio[i], &QRadioButton::clicked, this, [this, i] { OnSpeed(i); });
    }
}

// The sizes set here are provisional, as Layout replaces them. The visible set is the one for the
// simple scheme until OnUpdate picks the cartoon of the actual scheme.
void CResultsPatch::CreateChildren() {
    m_pSimpCart = new CSimpCart(this);
    m_pAgonistCart = new CAgonistCart(this);
    m_pAntagonistCart = new CAntagonistCart(this);
    m_pGeneralCart = new CGeneralCart(this);
    m_pStateDisplay = new CStateDisplay(this);
    m_pOpenHist = new COpenTimeHistogram(this);
    m_pClosedHist = new CClosedTimeHistogram(this);
    for (CImageWnd* w : std::initializer_list<CImageWnd*>{
             m_pSimpCart, m_pAgonistCart, m_pAntagonistCart, m_pGeneralCart, m_pStateDisplay})
        w->setGeometry(0, 240, 140, 120);
    m_pOpenHist->setGeometry(0, 0, 10, 10);
    m_pClosedHist->setGeometry(0, 0, 10, 10);
    m_pSimpCart->show();
    m_pAgonistCart->hide();
    m_pAntagonistCart->hide();
    m_pGeneralCart->hide();
    m_pStateDisplay->show();
    m_pOpenHist->show();
    m_pClosedHist->show();
}

void CResultsPatch::OnInitialUpdate() {
    if (CVoltarisApp* app = VoltarisApp()) app->RegisterResultsView(MODEL_PATCH, this);
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Results");
    if (!m_bChildrenCreated) {
        CreateChildren();
        // m_pShared is still null at this point, so clearing the global makes the comparison in
        // ShareData succeed. Without this line an older view's pointer would stay in place.
        g_pPatchData = nullptr; // the newest patch Results view holds it
        ShareData(PatchData());
        // Comes after ShareData, since the histograms reach the model through g_pPatchData.
        m_pOpenHist->LoadTimebase();
        m_pClosedHist->LoadTimebase();
        m_bChildrenCreated = 1;
        // The cartoons start at 8/11 of the height, below the button column:
        // a shorter pane scrolls rather than drawing them over the column.
        const int column = m_pDisplayGroup->geometry().bottom() + 1 + 2;
        // Inverts the 8/11 split of Layout, rounding up. The display group ends at pixel 268, so
        // column is 270 and the minimum height (2970 + 7) / 8 = 372; Layout then puts the split at
        // 270.
        setMinimumHeight((column * 11 + 7) / 8);
        // Beside the column the two histograms keep room for their axis
        // labels: a narrower pane scrolls.
        const int room = (CRuntimeHistogram::MinimumWidth() * 97 + 45) / 46;
        // Inverts the 46/97 share that Layout gives each histogram. If the minimum histogram width
        // were 92, room would be 194, and 194 * 46 / 97 is 92 again.
        setMinimumWidth(ColumnRight() + kColumnGap + room);
        Layout();
    }
    // Both the radio index and the working speed go back to Normal; the exchange below then shows
    // it on the buttons.
    m_nSpeedRadio = PATCH_NORMAL;
    m_nSpeed = PATCH_NORMAL;
    CVoltarisBaseView::OnInitialUpdate();
    CDataExchange dx(this, false);
    DoDataExchange(&dx);
    OnUpdate(nullptr, HINT_REFRESH, nullptr);
}

void CResultsPatch::OnActivateView(bool active) {
    if (active)
        if (CVoltarisApp* app = VoltarisApp()) app->m_nActivePane = 3;
}

void CResultsPatch::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_PATCH_NORMAL, m_nSpeedRadio);
}

void CResultsPatch::OnUpdate(ViewBase*, long hint, void*) {
    if (!m_bChildrenCreated) return;
    CPatchData* d = PatchData();
    // A loaded document brings a fresh data object: every pointer into the
    // old one is renewed before anything is drawn.
    if (hint == HINT_REFRESH) ShareData(d);
    // Tested only after ShareData, so a refresh without data still drops the pointers to the old
    // object.
    if (!d) return;
    CChannelCartoon* shown = Cartoon(d->m_nScheme);
    // Leaves exactly one cartoon visible. The attribute keeps the shown one from taking the
    // activation away from the window in use.
    for (int s = 0; s < 4; ++s) {
        CChannelCartoon* c = Cartoon(s);
        if (c == shown) {
            c->setAttribute(Qt::WA_ShowWithoutActivating);
            c->show();
        } else {
            c->hide();
        }
    }
    if (d->m_nScheme == PATCH_GENERAL) m_pGeneralCart->Redraw();
    m_pStateDisplay->Redraw();
    m_pClosedHist->SetTimebase(d->m_dClosedTimebase);
    m_pOpenHist->SetTimebase(d->m_dOpenTimebase);
    m_pClosedHist->Redraw();
    m_pOpenHist->Redraw();
}

// Any number not listed falls to the general cartoon, so the result is non-null once
// CreateChildren has run.
CChannelCartoon* CResultsPatch::Cartoon(int nScheme) const {
    switch (nScheme) {
    case PATCH_SIMPLE:
        return m_pSimpCart;
    case PATCH_AGONIST:
        return m_pAgonistCart;
    case PATCH_ANTAGONIST:
        return m_pAntagonistCart;
    default:
        return m_pGeneralCart;
    }
}

void CResultsPatch::resizeEvent(QResizeEvent* e) {
    CVoltarisBaseView::resizeEvent(e);
    Layout();
}

// Resize events can arrive before the children exist, hence the test.
void CResultsPatch::Layout() {
    if (!m_bChildrenCreated) return;
    const int cx = width(), cy = height();
    // The bottom 3/11 of the pane holds the cartoon and, to its right, the state display. In a
    // pane of 1000 by 400, h is 290 and w is 248, so the state display starts at x 253 and is 747
    // wide.
    const int h = int(float(cy) * (8.0f / 11.0f));
    const int w = int(float(cx) * (36.0f / 145.0f));
    for (int s = 0; s < 4; ++s)
        Cartoon(s)->setGeometry(1, h - 1, w, cy - h);
    m_pStateDisplay->setGeometry(w + 5, h, cx - w - 5, cy - h);
    // The histograms take 19/116 to 114/116 of the width; where that would
    // start over the button column, the same proportions fill the room right
    // of it.
    const int hy = cy / 44, hh = cy * 57 / 88;
    // ColumnRight() is 104 with the form as built, so the histograms start at 108 or further
    // right. At a width of 1000 the proportion gives 163 and is used.
    const int left = std::max(cx * 19 / 116, ColumnRight() + kColumnGap);
    if (left == cx * 19 / 116) {
        const int hw = cx * 23 / 58;
        m_pClosedHist->setGeometry(left, hy, hw, hh);
        m_pOpenHist->setGeometry(cx * 17 / 29, hy, hw, hh);
    } else {
        // At a width of 600 the proportion gives only 98, so left is 108 and room 492. Each
        // histogram is then 233 wide, and the open one starts at 108 + 248 = 356. Clamping at zero
        // avoids negative widths in a very narrow pane.
        const int room = std::max(0, cx - left);
        const int hw = room * 46 / 97;
        m_pClosedHist->setGeometry(left, hy, hw, hh);
        m_pOpenHist->setGeometry(left + room * 49 / 97, hy, hw, hh);
    }
}

// QRect::right() is the last pixel inside the rectangle, so 1 is added to get the first free one.
// The label has no member pointer and is found by its id.
int CResultsPatch::ColumnRight() const {
    int right = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_pStart, m_pEnd, m_pClear, m_pDisplayGroup, m_pCount})
        if (w) right = std::max(right, w->geometry().right() + 1);
    if (QWidget* label = FindControl(this, IDC_PATCH_COUNT_LABEL))
        right = std::max(right, label->geometry().right() + 1);
    return right;
}

void CResultsPatch::OnDraw(CDC* pDC) {
    CVoltarisApp* app = VoltarisApp();
    if (app && pDC->Painter()) {
        // Grows the group box rectangle a little on each side. The fill comes before the base
        // class draws, so it stays behind whatever that adds.
        const QRect g = m_pDisplayGroup->geometry().adjusted(-1, -1, 2, 2);
        pDC->Painter()->fillRect(g, app->m_formBrush);
    }
    CVoltarisBaseView::OnDraw(pDC);
}

// `nSpeed` indexes the radio array, so it must be 0 to 2. It can change in the middle of a run,
// because IdleStep reads m_nSpeed afresh on each call.
void CResultsPatch::OnSpeed(int nSpeed) {
    const int was = m_nSpeed;
    m_nSpeed = m_nSpeedRadio = nSpeed;
    // Needed when the call does not come from a click. setChecked does not emit clicked, so
    // OnSpeed is not entered again.
    if (m_pSpeedRadio[nSpeed] && !m_pSpeedRadio[nSpeed]->isChecked())
        m_pSpeedRadio[nSpeed]->setChecked(true);
    if (nSpeed == PATCH_FASTEST) {
        m_pOpenHist->m_bDrawBars = 0;
        m_pClosedHist->m_bDrawBars = 0;
    } else if (was == PATCH_FASTEST) {
        // Durations are still added while the bars are off, so leaving Fastest redraws both
        // histograms to show what was collected meanwhile.
        m_pOpenHist->m_bDrawBars = 1;
        m_pClosedHist->m_bDrawBars = 1;
        m_pOpenHist->Redraw();
        m_pClosedHist->Redraw();
    }
}

void CResultsPatch::OnSpeedOptions() {
    CPatchData* d = PatchData();
    if (!d) return;
    CPatchSpeedDlg dlg(this);
    dlg.m_nSlowDown = d->m_nSlowDown;
    if (dlg.DoModal() != DialogResult::OK) return;
    // IdleStep reads this value on each step at Normal speed, so a change made during a run
    // applies from the next step.
    d->m_nSlowDown = dlg.m_nSlowDown;
}

// ---- the run ----

void CResultsPatch::SetHistogramsEnabled(bool bEnabled) {
    m_pOpenHist->setEnabled(bEnabled);
    m_pClosedHist->setEnabled(bEnabled);
}

void CResultsPatch::SetFieldsReadOnly(bool bReadOnly) {
    m_pOpenHist->SetFieldReadOnly(bReadOnly);
    m_pClosedHist->SetFieldReadOnly(bReadOnly);
}

void CResultsPatch::ShowCount() {
    m_pCount->setText(QString::number(m_engine.Count()));
}

// One button with three meanings, chosen by the run state: pause, continue or start. Pausing only
// changes the state, which IdleStep sees on its next call; continuing skips BeginRun, so the
// engine goes on from where it stopped.
void CResultsPatch::OnStart() {
    switch (g_nRunState) {
    case RUN_RUNNING:
        m_pStart->setText("Continue");
        g_nRunState = RUN_PAUSED;
        return;
    case RUN_PAUSED:
        g_nRunState = RUN_RUNNING;
        m_pStart->setText("&Pause");
        KickIdle();
        return;
    default:
        // BeginRun uses the data and the child windows without testing them, so this check has to
        // stay ahead of it.
        if (!PatchData() || !m_bChildrenCreated) return;
        m_pStart->setText("&Pause");
        g_nRunState = RUN_RUNNING;
        m_pEnd->setEnabled(true);
        SetFieldsReadOnly(true);
        m_pClear->setEnabled(false);
        BeginRun();
        KickIdle();
        return;
    }
}

void CResultsPatch::OnEnd() {
    // Without a run in progress EndRun must not be entered: it would set RUN_ENDED and, with a
    // count of 0, report a channel that never opened.
    if (g_nRunState == RUN_RUNNING || g_nRunState == RUN_PAUSED) EndRun();
}

KeepLevels CResultsPatch::KeepInView() const {
    // The state display first: it is what the run draws.
    return {{GlobalRect(m_pStateDisplay)}, {GlobalRect(this)}};
}

void CResultsPatch::PlaceTool(QWidget* tool) const {
    PlaceToolOffTheBars(tool, window(), KeepInView());
}

void CResultsPatch::ActivateAndRun() {
    if (MdiFrameWindow* main = MdiFrameWindow::Instance()) {
        FrameWnd* f = GetParentFrame();
        if (f && f->isMinimized()) f->showNormal();
        main->ActivateFrame(f);
    }
    // OnStart is a toggle, so calling this while a run is going pauses it.
    OnStart();
}

void CResultsPatch::BeginRun() {
    CPatchData* d = PatchData();
    if (CDocument* doc = GetDocument()) doc->UpdateAllViews(this, HINT_RUN_STARTS);
    SetHistogramsEnabled(false);
    // The scheme is fixed for the whole run, so IdleStep keeps addressing the cartoon that matches
    // the engine even if the data's scheme changes.
    m_nRunScheme = d->m_nScheme;
    // With m_seed set, every run starts from the same seed, which makes runs repeatable.
    if (m_seed)
        m_engine.Begin(*d, *m_seed);
    else
        m_engine.Begin(*d);
    for (int s = 0; s < 4; ++s)
        Cartoon(s)->ResetState();
    ShowCount();
    m_pStateDisplay->ResetPosition();
    m_pStateDisplay->Redraw();
    // Bars are drawn from the start except at Fastest, where EndRun turns them on.
    m_pOpenHist->Reset(m_nSpeed != PATCH_FASTEST);
    m_pClosedHist->Reset(m_nSpeed != PATCH_FASTEST);
}

// Does one small piece of the run per call. TRUE asks for another call; FALSE means that nothing
// is running or that the run has just ended.
BOOL CResultsPatch::IdleStep() {
    if (g_nRunState != RUN_RUNNING || !m_bChildrenCreated) return FALSE;
    if (m_engine.Done()) {
        EndRun();
        return FALSE;
    }
    // At Normal speed the clock advances by a step per call, and most of the work below waits
    // until an event is due. At the other speeds each call goes straight to the next event, with
    // no delay and no state display.
    const bool normal = m_nSpeed == PATCH_NORMAL;
    if (normal) {
        if (CPatchData* d = PatchData()) CVoltarisDoc::SlowDown(d->m_nSlowDown);
        const int s = m_engine.CurrentState();
        m_pStateDisplay->Update(s, m_engine.OpenFlag(s));
        const bool due = m_engine.AdvanceClock();
        // True while the whole part of the clock is a multiple of 5: 10.7 counts, 11.2 does not.
        // The agonist or antagonist is then placed again, provided the channel is in a state that
        // allows it.
        if (std::fmod(std::trunc(m_engine.Clock()), 5.0) == 0.0) {
            if (m_nRunScheme == PATCH_AGONIST && s == 0) m_pAgonistCart->PlaceAgonist(FALSE);
            if (m_nRunScheme == PATCH_ANTAGONIST && s != 2)
                m_pAntagonistCart->PlaceAntagonist(FALSE);
        }
        if (!due) return TRUE;
    }
    const int r = m_engine.Event();
    // An opening completes a shut sojourn, so its length goes to the closed histogram; a closing
    // likewise feeds the open one.
    if (r & CPatchEngine::EVENT_OPENED) m_pClosedHist->AddDuration(m_engine.LastShutSojourn());
    if (r & CPatchEngine::EVENT_CLOSED) {
        m_pOpenHist->AddDuration(m_engine.LastOpenSojourn());
        // At the fast speeds the label changes only at multiples of 100: a count of 200 is shown,
        // 250 is not.
        if (normal || m_engine.Count() % 100 == 0) ShowCount();
    }
    if (normal && (r & CPatchEngine::EVENT_TRANSITION))
        Cartoon(m_nRunScheme)->Update(m_engine.CurrentState());
    return TRUE;
}

void CResultsPatch::EndRun() {
    // Set before the other views are told, so that they already find the run ended.
    g_nRunState = RUN_ENDED;
    if (CDocument* doc = GetDocument()) doc->UpdateAllViews(this, HINT_RUN_ENDED);
    SetHistogramsEnabled(true);
    m_pStart->setText("&Start");
    m_pEnd->setEnabled(false);
    m_pClear->setEnabled(true);
    // The count as it stands: at the fast speeds it was shown only by hundreds.
    ShowCount();
    // With no openings the means are not computed. ClearDisplay also moves the state from ended to
    // idle, so the Data menu stays disabled.
    if (m_engine.Count() == 0) {
        Dialogs::MessageBox("The channel never opened.", MB_OK | MB_ICONEXCLAMATION);
        ClearDisplay();
        return;
    }
    m_engine.End();
    m_pOpenHist->m_dMean = m_engine.MeanOpenTime();
    m_pClosedHist->m_dMean = m_engine.MeanShutTime();
    // Turned on whatever the speed, since a run at Fastest has drawn no bars so far.
    m_pOpenHist->m_bDrawBars = 1;
    m_pClosedHist->m_bDrawBars = 1;
    m_pOpenHist->Redraw();
    m_pClosedHist->Redraw();
}

void CResultsPatch::ClearDisplay() {
    if (!m_bChildrenCreated) {
        g_nRunState = RUN_IDLE;
        return;
    }
    // Cleared in the middle of a run (the application's Clear command): the
    // other views get their end-of-run hint, or the Setup view stays disabled.
    const bool running = g_nRunState == RUN_RUNNING || g_nRunState == RUN_PAUSED;
    // `running` has to be taken before this line overwrites the state it depends on.
    g_nRunState = RUN_IDLE;
    if (running) {
        if (CDocument* doc = GetDocument()) doc->UpdateAllViews(this, HINT_RUN_ENDED);
        SetHistogramsEnabled(true);
        m_pStart->setText("&Start");
        m_pEnd->setEnabled(false);
    }
    m_pOpenHist->Reset(m_nSpeed != PATCH_FASTEST);
    m_pClosedHist->Reset(m_nSpeed != PATCH_FASTEST);
    m_pStateDisplay->Redraw();
    // repaint() draws at once instead of waiting for the event loop.
    m_pStateDisplay->repaint();
    // A fresh engine has no results, so the count shown next starts over. The seed belongs to the
    // view and survives.
    m_engine = CPatchEngine();
    ShowCount();
    m_pClear->setEnabled(false);
    // EndRun does not unlock these fields, so after a finished run they stay read-only until the
    // display is cleared.
    SetFieldsReadOnly(false);
}

// The Data menu's commands are in PatchDataCommands.cpp.
