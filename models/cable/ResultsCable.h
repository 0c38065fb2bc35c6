#pragma once
// The passive cable Results view: the sweep display with a voltage and a
// stimulus axis and six traces, shown against time like an oscilloscope or,
// in the distance display, as one bar per electrode at its place along the
// axon, with the peaks marked at the end of a run. It runs the experiment
// through CCableEngine; the Pulse buttons add pulses during a run.

#include <QPoint>
#include <memory>

#include "models/cable/CableData.h"
#include "models/cable/CableEngine.h"
#include "scope/ScopeView.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Controls of the cable Results form beside the sweep view's.
constexpr int IDC_CABLE_PULSE1 = 1035, IDC_CABLE_PULSE2 = 1036, IDC_CABLE_ELAPSED = 473,
              IDC_CABLE_MAX_TIME = 474, IDC_CABLE_ELAPSED_LABEL = 1161,
              IDC_CABLE_MAX_TIME_LABEL = 1162, IDC_CABLE_MODE_GROUP = 1163,
              IDC_CABLE_MODE_TIME = 1275, IDC_CABLE_MODE_DIST = 1276, IDC_CABLE_MARK_PEAK = 1444,
              IDC_CABLE_AXIS_LENGTH = 1445;

// The display length changed: the Setup view takes it and redraws its electrodes.
constexpr long HINT_CABLE_DISPLAY_LENGTH = 8;
// The Setup view redraws its electrodes.
constexpr long HINT_CABLE_ELECTRODES = 9;

class CResultsCable : public CScopeView {
    Q_OBJECT
public:
    static const AxisDescriptor kAxisLimits[kCableAxisCount];
    static const AxisRecord kAxisRecords[kCableAxisCount];

    CResultsCable();
    ~CResultsCable() override;

    CCableData* CableData() const;

    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDraw(CDC* pDC) override;
    void ClearDisplay() override;
    void OnSpeedOptions() override;
    void UpdateRunButtons() override;
    void LayoutDisplay() override;

    void OnStart() override;
    void OnEnd() override;
    void BeginRun() override;
    BOOL IdleStep() override;
    void EndRun() override;
    void OnPulse1();
    void OnPulse2();

    void ApplyDisplayMode();
    void SetDisplayMode(int nMode);
    void OnModeRadio(int nMode);
    void OnTraces() override;
    void OnResetTraceIDs();
    void OnDurationKillFocus();
    void OnMaxTimeKillFocus();
    void OnAxisLengthKillFocus();
    void OnMarkPeak();

    // The form's fields: stored only when every one of them is taken.
    void DoDataExchange(CDataExchange* pDX) override;

    const CCableEngine& Engine() const { return m_engine; }
    bool IsDistanceDisplay() const;
    QPoint BarPosition(int e) const { return m_bar[e]; }
    QPoint PeakPosition(int e) const { return m_peak[e]; }
    QPoint StimulusBar() const { return m_stimBar; }
    const CRect& ModeGroupRect() const { return m_rcModeGroup; }

    // Members exchanged with the form.
    double m_dMaxTime = 10.0;
    int m_bMarkPeak = 1;
    double m_dDuration = 10.0;
    double m_dElapsed = 0.0;
    int m_nDisplayMode = CABLE_MODE_TIME;
    double m_dAxisLength = 10.0;

protected:
    bool IsEditControl(int nID) const override;
    AxisRangeStore StoredAxisRange(int axis) override;

private:
    void CreateForm();
    void ApplyColours();
    // Validates one edit into *pValue; false after the message.
    bool ExchangeDouble(int nID, double* pValue, CableRange range);
    void DrawBar(QPoint* pBar, int newY, int zeroY, COLORREF colour);
    void DrawPeakCrosses();
    // After a stored picture of the distance display was shown: finds the
    // peak crosses the run drew into it, so that they show whole again.
    void FindPeakCrosses();
    void ShowElapsed(double t);
    void PointIntoData();

    CCableEngine m_engine;
    double m_dPixelsPerUnitRun = 1.0;
    QPoint m_bar[kCableElectrodeCount];
    QPoint m_peak[kCableElectrodeCount];
    // The peaks' crosses are drawn into the traces; one at the plot's edge
    // (electrode 1 at 0 mm) reaches past it, and that part is drawn on the
    // view until the traces are cleared or laid out again.
    bool m_bPeakCrossesShown = false;
    QPoint m_stimBar;
    CRect m_rcModeGroup;
    long long m_nElapsedShown = -1; // the whole ms the elapsed field shows
    double m_row[kCableTraceCount] = {};
    bool m_bInitialised = false;
    bool m_bExchanging = false;
    QGroupBox* m_pModeGroup = nullptr;
    QRadioButton* m_pModeTime = nullptr;
    QRadioButton* m_pModeDist = nullptr;
    QLineEdit* m_pDurationEdit = nullptr;
    QLineEdit* m_pAxisLengthEdit = nullptr;
    QLineEdit* m_pMaxTimeEdit = nullptr;
    QLineEdit* m_pElapsedEdit = nullptr;
    QCheckBox* m_pMarkPeak = nullptr;
};
