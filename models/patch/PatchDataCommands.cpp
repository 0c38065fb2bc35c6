// The Data menu of the patch Results view: the analyses of a finished run.
#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "models/patch/PatchAnalysis.h"
#include "models/patch/PatchDataDialogs.h"
#include "models/patch/PatchHistogram.h"
#include "models/patch/ResultsPatch.h"
#include "models/patch/SojournAnalysisDlg.h"

// Needs both an ended run and a document, because the document opens the output file. If no file
// comes back, nothing is written.
void CResultsPatch::OnSaveTimes() {
    if (g_nRunState != RUN_ENDED || !Doc()) return;
    std::unique_ptr<COutputFile> f =
        Doc()->OpenOutputFile("Data Files (*.dat)|*.dat|All Files (*.*)|*.*||", "dat", false);
    if (!f) return;
    f->WriteString(patch_analysis::SojournListText(m_engine.ShutSojourns(), m_engine.OpenSojourns(),
                                                   m_engine.Count()));
}

// The dialog's chart keeps pointers to the engine's sojourn arrays and does not copy them, so the
// arrays must stay unchanged while the modal dialog is open.
void CResultsPatch::OnViewData() {
    if (g_nRunState != RUN_ENDED) return;
    // The analyses show what the run gave: OK and Cancel alike close them.
    CViewDataDlg dlg(m_engine.ShutSojourns(), m_engine.OpenSojourns(), m_engine.Count(), this);
    static_cast<void>(dlg.DoModal());
}

void CResultsPatch::OnSummary() {
    if (g_nRunState != RUN_ENDED) return;
    CDataSummaryDlg dlg(this);
    // The record's duration is the sum of the two totals; it is not a separate count in the
    // engine.
    dlg.m_dTotal = m_engine.TotalOpenTime() + m_engine.TotalShutTime();
    dlg.m_dTotalOpen = m_engine.TotalOpenTime();
    dlg.m_dTotalShut = m_engine.TotalShutTime();
    dlg.m_dMeanOpen = m_engine.MeanOpenTime();
    dlg.m_dMeanShut = m_engine.MeanShutTime();
    dlg.m_nPairs = m_engine.Count();
    static_cast<void>(dlg.DoModal());
}

void CResultsPatch::OnSojournAnalysis(bool bOpen) {
    if (g_nRunState != RUN_ENDED) return;
    // The cast gives both branches of the conditional the one type CRuntimeHistogram*. The dialog
    // receives this live histogram's timebase and, as one product, its full scale times its
    // divisor.
    CRuntimeHistogram* live = bOpen ? static_cast<CRuntimeHistogram*>(m_pOpenHist) : m_pClosedHist;
    CSojournAnalysisDlg dlg(bOpen ? "Open-Time Sojurn Analysis" : "Closed-Time Sojurn Analysis",
                            bOpen ? m_engine.OpenSojourns() : m_engine.ShutSojourns(),
                            m_engine.Count(),
                            bOpen ? m_engine.MeanOpenTime() : m_engine.MeanShutTime(),
                            live->m_dTimebase, live->m_nFullScale * live->m_nDivisor, this);
    static_cast<void>(dlg.DoModal());
}

// Both sojourn arrays go in, as a burst is made of openings and the gaps between them, but the
// mean passed is that of the open times alone.
void CResultsPatch::OnBurstAnalysis() {
    if (g_nRunState != RUN_ENDED) return;
    CBurstAnalysisDlg dlg(m_engine.ShutSojourns(), m_engine.OpenSojourns(), m_engine.Count(),
                          m_engine.MeanOpenTime(), this);
    static_cast<void>(dlg.DoModal());
}
