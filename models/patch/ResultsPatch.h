#pragma once
// The patch Results view: the run buttons, the opening count and the speed
// choice, the cartoon of the current scheme with the scrolling state
// display along the bottom and the two live dwell-time histograms at the
// top; it runs the event-by-event simulation (CPatchEngine) from the idle
// driver and offers the Data menu of analyses of a finished run.

#include <optional>

#include "app/RunView.h"
#include "framework/BaseView.h"
#include "models/patch/PatchEngine.h"

class CAgonistCart;
class CAntagonistCart;
class CChannelCartoon;
class CClosedTimeHistogram;
class CDataExchange;
class CGeneralCart;
class COpenTimeHistogram;
class CRuntimeHistogram;
class CSimpCart;
class CStateDisplay;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// Controls of form 118.
constexpr int IDC_PATCH_START = 1098;
constexpr int IDC_PATCH_END = 310;
constexpr int IDC_PATCH_CLEAR = 311;
constexpr int IDC_PATCH_COUNT_LABEL = 1173;
constexpr int IDC_PATCH_COUNT = 1014;
constexpr int IDC_PATCH_DISPLAY_GROUP = 1172;
constexpr int IDC_PATCH_NORMAL = 1440;
constexpr int IDC_PATCH_FAST = 1441;
constexpr int IDC_PATCH_FASTEST = 1442;

enum PatchSpeed { PATCH_NORMAL = 0, PATCH_FAST = 1, PATCH_FASTEST = 2 };

class CResultsPatch : public CVoltarisBaseView, public CRunView {
    Q_OBJECT
public:
    CResultsPatch();
    ~CResultsPatch() override;

    CPatchData* PatchData() const;

    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDataReleased() override;
    void OnDraw(CDC* pDC) override;
    void OnActivateView(bool active) override;
    void OnSpeedOptions() override;
    bool IsEditControl(int nID) const override { return nID == 1443; }

    // Run operations.
    void OnStart() override;
    void OnEnd() override;
    KeepLevels KeepInView() const override;
    void PlaceTool(QWidget* tool) const override;
    void ClearDisplay() override;
    void ActivateAndRun() override;
    BOOL IdleStep() override;
    void BeginRun();
    void EndRun();

    void DoDataExchange(CDataExchange* pDX) override;
    void OnSpeed(int nSpeed);

    // The Data menu.
    void OnSaveTimes();
    void OnViewData();
    void OnSummary();
    void OnSojournAnalysis(bool bOpen);
    void OnBurstAnalysis();

    const CPatchEngine& Engine() const { return m_engine; }
    int Speed() const { return m_nSpeed; }
    COpenTimeHistogram* OpenHistogram() const { return m_pOpenHist; }
    CClosedTimeHistogram* ClosedHistogram() const { return m_pClosedHist; }
    CChannelCartoon* Cartoon(int nScheme) const;
    CStateDisplay* StateDisplay() const { return m_pStateDisplay; }
    QLabel* CountLabel() const { return m_pCount; }

    // Seeds the next runs' generator with this value instead of the time.
    std::optional<unsigned> m_seed;
    int m_nSpeedRadio = 0;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void CreateForm();
    void CreateChildren();
    void Layout();
    // Where the button column (buttons, open count, display group) ends.
    int ColumnRight() const;
    static constexpr int kColumnGap = 4;
    void ShowCount();
    void SetHistogramsEnabled(bool bEnabled);
    void SetFieldsReadOnly(bool bReadOnly);
    // Points the histograms (through g_pPatchData) and the cartoons at `d`.
    void ShareData(CPatchData* d);

    CPatchEngine m_engine;
    CPatchData* m_pShared = nullptr; // what this view last put into g_pPatchData
    int m_nSpeed = PATCH_NORMAL;
    int m_nRunScheme = 0;
    CSimpCart* m_pSimpCart = nullptr;
    CAgonistCart* m_pAgonistCart = nullptr;
    CAntagonistCart* m_pAntagonistCart = nullptr;
    CGeneralCart* m_pGeneralCart = nullptr;
    CStateDisplay* m_pStateDisplay = nullptr;
    COpenTimeHistogram* m_pOpenHist = nullptr;
    CClosedTimeHistogram* m_pClosedHist = nullptr;
    BOOL m_bChildrenCreated = 0;
    QPushButton* m_pStart = nullptr;
    QPushButton* m_pEnd = nullptr;
    QPushButton* m_pClear = nullptr;
    QLabel* m_pCount = nullptr;
    QGroupBox* m_pDisplayGroup = nullptr;
    QRadioButton* m_pSpeedRadio[3] = {};
};
