/*
 * Puts a stored screen image and its trace labels into a model's Results view, after ending the
 * run and placing the frame. Without such a view only the run state changes.
 */
#include "scope/LegacyPicture.h"

#include <QMdiArea>

#include "app/RunState.h"
#include "app/SerializeHelpers.h"
#include "app/VoltarisApp.h"
#include "platform/archive/Archive.h"
#include "platform/ui/MdiFrame.h"
#include "scope/ScopeData.h"
#include "scope/ScopeView.h"

void ShowLegacyResultsPicture(int nModel, const CRect& frame, std::vector<uint8_t> dibRecord,
                              std::vector<uint8_t> traceLabels, int nLegacyModule) {
    CVoltarisApp* app = VoltarisApp();
    auto* view = app ? dynamic_cast<CScopeView*>(app->ResultsView(nModel)) : nullptr;
    // A run under way closes its results files before the picture replaces its traces.
    if (view && (g_nRunState == RUN_RUNNING || g_nRunState == RUN_PAUSED)) view->EndRun();
    g_nRunState = RUN_ENDED;
    if (!view) return;
    if (FrameWnd* f = view->GetParentFrame()) {
        if (QMdiArea* mdi = f->mdiArea()) {
            const QRect a = mdi->viewport()->rect();
            // QRect's right() and bottom() are the last pixels inside, while CRect's lie one past
            // them: a viewport 800 wide has right() 799, hence the added 1.
            const CRect r =
                ClampPlacement(frame, CRect(a.left(), a.top(), a.right() + 1, a.bottom() + 1));
            if (f->isMaximized() || f->isMinimized()) f->showNormal();
            f->MoveWindow(QRect(r.left, r.top, r.Width(), r.Height()));
        }
        f->setAttribute(Qt::WA_ShowWithoutActivating);
        f->show();
    }
    if (!traceLabels.empty()) {
        // The scope object has to live until SerializeLegacy returns, since the labels are read
        // under the old module number.
        LegacyModuleScope legacy(nLegacyModule);
        CArchive labels(CArchive::load, std::move(traceLabels));
        view->SerializeLegacy(labels);
    }
    view->LayoutDisplay();
    CArchive picture(CArchive::load, std::move(dibRecord));
    view->LoadScreenImage(picture);
    view->UpdateRunButtons();
    view->update();
}
