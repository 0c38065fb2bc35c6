#include "models/ModelRegistration.h"

#include "app/ModelRegistry.h"
#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisData.h"
#include "app/VoltarisDoc.h"
#include "channels/LookupTableDlg.h"
#include "framework/Dib.h"
#include "models/cable/CableData.h"
#include "models/cable/ResultsCable.h"
#include "models/cable/SetupCable.h"
#include "models/goldman/GoldmanData.h"
#include "models/goldman/ResultsGoldman.h"
#include "models/goldman/SetupGoldman.h"
#include "models/hh/HHData.h"
#include "models/hh/ResultsHH.h"
#include "models/hh/SetupHH.h"
#include "models/network/NetworkData.h"
#include "models/network/NetworkResources.h"
#include "models/network/ResultsNetwork.h"
#include "models/network/SetupNetwork.h"
#include "models/neuron/NeuronData.h"
#include "models/neuron/ResultsNeuron.h"
#include "models/neuron/SetupNeuron.h"
#include "models/neuron/SynapseView.h"
#include "models/patch/PatchData.h"
#include "models/patch/ResultsPatch.h"
#include "models/patch/SetupPatch.h"
#include "platform/ui/MdiFrame.h"

namespace {
void SetActivePane(int code) {
    if (CVoltarisApp* app = VoltarisApp()) app->m_nActivePane = code;
}
} // namespace

CEmptySetupView::CEmptySetupView(int nModel) : m_nModel(nModel) {
    setObjectName("setupView");
}

CEmptySetupView::~CEmptySetupView() = default;

void CEmptySetupView::OnInitialUpdate() {
    if (CVoltarisApp* app = VoltarisApp()) app->RegisterSetupView(m_nModel, this);
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Setup");
    CVoltarisBaseView::OnInitialUpdate();
}

void CEmptySetupView::OnActivateView(bool active) {
    if (active) SetActivePane(2);
}

CEmptyResultsView::CEmptyResultsView(int nModel) : m_nModel(nModel) {
    setObjectName("resultsView");
    m_bResultsView = 1;
    g_nRunState = RUN_IDLE;
}

void CEmptyResultsView::OnInitialUpdate() {
    if (CVoltarisApp* app = VoltarisApp()) app->RegisterResultsView(m_nModel, this);
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Results");
    CVoltarisBaseView::OnInitialUpdate();
}

void CEmptyResultsView::OnActivateView(bool active) {
    if (active) SetActivePane(3);
}

void CEmptyResultsView::OnStart() {
    switch (g_nRunState) {
    case RUN_RUNNING:
        g_nRunState = RUN_PAUSED;
        break;
    case RUN_PAUSED:
        g_nRunState = RUN_RUNNING;
        break;
    default:
        if (CDocument* d = GetDocument()) d->UpdateAllViews(this, HINT_RUN_STARTS);
        g_nRunState = RUN_RUNNING;
        break;
    }
}

void CEmptyResultsView::EndRun() {
    g_nRunState = RUN_ENDED;
    if (CDocument* d = GetDocument()) d->UpdateAllViews(this, HINT_RUN_ENDED);
}

void CEmptyResultsView::OnEnd() {
    if (g_nRunState == RUN_RUNNING || g_nRunState == RUN_PAUSED) EndRun();
}

BOOL CEmptyResultsView::IdleStep() {
    // Nothing to integrate yet: the run ends in its first step.
    EndRun();
    return FALSE;
}

void CEmptyResultsView::ActivateAndRun() {
    if (MdiFrameWindow* main = MdiFrameWindow::Instance()) main->ActivateFrame(GetParentFrame());
    OnStart();
}

void CEmptyResultsView::ClearDisplay() {
    g_nRunState = RUN_IDLE;
}

namespace {
// The sweep models' data keep the Results picture of an ended run as a CDib.
const bool kPictureClassSet =
    (CScopeData::SetPictureClass({[]() -> CDib* { return new CDib; },
                                  [](CDib* pPicture) { delete pPicture; },
                                  [](CDib& picture, CArchive& ar) { picture.Serialize(ar); }}),
     true);
} // namespace

void RegisterModels() {
    RegisterPatchResources();
    RegisterNeuronResources();
    ConnectChannelUi();
    for (int m = 0; m < kModelCount; ++m) {
        ModelClasses c;
        c.createData = [] { return std::make_unique<CVoltarisData>(); };
        if (m == MODEL_HH) c.createData = [] { return std::make_unique<CHHData>(); };
        if (m == MODEL_PATCH) c.createData = [] { return std::make_unique<CPatchData>(); };
        if (m == MODEL_CABLE) c.createData = [] { return std::make_unique<CCableData>(); };
        if (m == MODEL_GOLDMAN) c.createData = [] { return std::make_unique<CGoldmanData>(); };
        if (m == MODEL_NETWORK) c.createData = [] { return std::make_unique<CNetworkData>(); };
        if (m == MODEL_NEURON) c.createData = [] { return std::make_unique<CNeuronData>(); };
        c.createResults = [m]() -> CView* {
            if (m == MODEL_HH) return new CResultsHH;
            if (m == MODEL_GOLDMAN) return new CResultsGoldman;
            if (m == MODEL_PATCH) return new CResultsPatch;
            if (m == MODEL_CABLE) return new CResultsCable;
            if (m == MODEL_NETWORK) return new CResultsNetwork;
            if (m == MODEL_NEURON) return new CResultsNeuron;
            return new CEmptyResultsView(m);
        };
        c.createSetup = [m]() -> CView* {
            if (m == MODEL_HH) return new CSetupHH;
            if (m == MODEL_PATCH) return new CSetupPatch;
            if (m == MODEL_GOLDMAN) return new CSetupGoldman;
            if (m == MODEL_CABLE) return new CSetupCable;
            if (m == MODEL_NETWORK) return new CSetupNetwork;
            if (m == MODEL_NEURON) return new CSetupNeuron;
            return new CEmptySetupView(m);
        };
        if (m == MODEL_NEURON) c.createSynapse = [] { return new CNeuronSynapseView; };
        RegisterModelClasses(m, std::move(c));
    }
    RegisterNetworkResources();
}
