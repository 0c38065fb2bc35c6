#pragma once
// The oscilloscope-like Results view base of the sweep models: a stack of
// vertical-axis windows, a plot area with a time axis, an off-screen trace
// image the plot is repainted from, one plotter per trace, the run buttons,
// the Results annotations, datum lines and trace labels, the Measure tool
// and the results-file options. Each model's view supplies the axes and
// traces, the run preparation, the step and the end of a run.

#include <QElapsedTimer>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "app/AddIn.h"
#include "app/RunView.h"
#include "framework/BaseView.h"

class CAxisScaleCtrl;
class CMeasureDlg;
class CMeasureKeyboardTrap;
class CResultsFile;
class CScopeData;
class CTracePlotter;
class QLineEdit;
class QPushButton;
struct AxisDescriptor;

// Control ids of the Results forms used by the base.
constexpr int IDC_RUN_START = 1098;
constexpr int IDC_RUN_END = 310;
constexpr int IDC_RUN_CLEAR = 311;
constexpr int IDC_MEASURE = 312;
constexpr int IDC_TRACES = 314;
constexpr int IDC_DURATION = 1002;
constexpr int IDC_TIME_LEFT = 1080;
constexpr int IDC_TIME_MID = 1073;
constexpr int IDC_AXIS_TOP = 1021;
constexpr int IDC_AXIS_BOTTOM = 1022;
constexpr int IDC_AXIS_BASE = 600;

// Commands of the base.
constexpr UINT ID_RESULTS_ANNOTATION_ADD = 32812;
constexpr UINT ID_RESULTS_ANNOTATION_DEL = 32813;
constexpr UINT ID_RESULTS_ANNOTATION_DELALL = 32814;
constexpr UINT ID_RESULTS_ANNOTATION_EDIT = 32815;
constexpr UINT ID_DATUM_ADD_VERT = 32817;
constexpr UINT ID_DATUM_DEL_VERT = 32818;
constexpr UINT ID_DATUM_ADD_HORZ = 32819;
constexpr UINT ID_DATUM_DEL_HORZ = 32820;
constexpr UINT ID_DATUM_DEL_ALL = 32821;
constexpr UINT ID_TRACEID_SHOW = 32824;
constexpr UINT ID_TRACEID_ALIGN = 32825;
constexpr UINT ID_TRACEID_RESET = 32826;
constexpr UINT ID_SAVE_TEXT = 32831;
constexpr UINT ID_SAVE_BINARY = 32832;
// View > Trace display: what the Traces button opens.
constexpr UINT ID_VIEW_TRACE_DISPLAY = 32913;

// Per axis: the Measure tool lists the names and formats integer axes so.
struct AxisRecord {
    const char* name;
    const char* units;
    BOOL integer;
};

// Where the model data keeps an axis window's range; null when it keeps none.
struct AxisRangeStore {
    double* top = nullptr;
    double* bottom = nullptr;

    // Entry `axis` of a model's per-axis tops and bottoms; none past their end.
    template <size_t N>
    static AxisRangeStore In(double (&tops)[N], double (&bottoms)[N], int axis) {
        if (axis < 0 || axis >= int(N)) return {};
        return {&tops[axis], &bottoms[axis]};
    }
};

// The run-button column at the form's left edge, in dialog units: Start,
// End, Clear and Measure in rows 0 to 3, Traces in its row, `pitch` apart
// from `top`; a view's own buttons take the rows left free.
struct RunButtonColumn {
    int top = 4;
    int pitch = 14;
    int tracesRow = 4;
    const char* measure = "&Measure";
    // Traces comes after buttons of the view's own (CreateTracesButton), for the tab order.
    bool tracesAfterOwn = false;
};

class CScopeView : public CVoltarisBaseView, public CRunView {
    Q_OBJECT
public:
    explicit CScopeView(UINT nIDTemplate = 0, QWidget* parent = nullptr);
    ~CScopeView() override;

    CScopeData* ScopeData() const;

    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnDataReleased() override;
    void OnDraw(CDC* pDC) override;
    void CaptureViewBitmap() override;

    virtual void UpdateRunButtons();
    virtual void LayoutDisplay();

    // Run operations the derived view implements; the base gives the frame.
    void OnStart() override;
    void OnEnd() override;
    virtual void BeginRun() = 0;
    virtual void EndRun() = 0;
    void ActivateAndRun() override;
    void ClearDisplay() override;
    // The Traces button and View > Trace display: the model's trace setup.
    virtual void OnTraces() {}

    // Services for the derived views.
    // The counts and tables the initial update builds the display from.
    void SetDisplayTables(int nAxes, int nTraces, const AxisDescriptor* pDescriptors,
                          double* pDuration);
    void OpenResultsFiles();
    // Closes the results file of a run; a file cut short is said so.
    void CloseResultsFiles();
    // The end of a run after the model's own clean-up: run state 3, the last
    // traces shown, the results file closed, the other views told, the buttons.
    void FinishRun();
    void UpdateAxisWindows();
    // An axis window's typed value (WM_AXIS_CHANGED: wParam 600 + axis,
    // lParam 0 top, 1 bottom) into the model data; returns 0.
    LRESULT OnAxisScaleChanged(WPARAM wParam, LPARAM lParam);
    // Every axis window takes the range the model data keeps for it.
    void RefreshAxisRanges();
    // The clamp mode changed (Hodgkin-Huxley and nerve-cell): the axes take
    // the new mode's ranges and shown axes, a finished run's traces stay with
    // the advice to clear them, and the Measure tool lists the new axes.
    void ClampModeChanged();
    void MoveMeasureCross(int x, int y);
    void SetMidTimeLabel(double dDuration);
    // The duration edit's number into *pValue when it lies in [lo, hi]; false
    // after the exchange's message.
    bool TypedDuration(double lo, double hi, double* pValue);
    // The duration edit as it loses the focus between runs: a valid number
    // becomes the view's and the model's duration (the document marked
    // modified when it changed) and the mid-time label follows. `exchanging`
    // is the view's guard, held meanwhile, that keeps the refusal's own focus
    // change from coming back here.
    void StoreDurationField(double lo, double hi, double& viewDuration, double& modelDuration,
                            bool& exchanging);
    // At Start from idle a duration typed but not yet confirmed counts for
    // the run (into the model's too when there is one); false when it is
    // refused, or an exchange is under way: the run must not start.
    bool TypedDurationCountsAtStart(double lo, double hi, double& viewDuration,
                                    double* pModelDuration, bool& exchanging);
    void LoadScreenImage(CArchive& ar);
    void SerializeLegacy(CArchive& ar);
    void ResetTraceIDPositions(int y0, int xEven, int xOdd);
    void InvalidateTraceIDs();
    void AlignTraceIDs();
    // Repaints what the steps drew since the last flush, at most at the
    // display's pace; `force` flushes at once.
    void FlushTraces(bool force = false);
    // What a step drew into the trace image other than through the plotters
    // (plot coordinates), repainted with the next flush.
    void MarkTraceDirty(const QRect& r) { m_pendingDirty |= r; }
    // The x pixel of a sweep time, held inside the plot.
    int TimeToPlotX(double tMs) const;
    // Remakes the plotters and the latest values for a new number of traces
    // (a model whose trace count follows its data), unbound to any axis.
    void SetTraceCount(int nTraces);

    void MeasureAtPoint(int x, int y);
    void EndMeasure();
    void OnEditCopy();

    // Geometry, for the plotters, the Measure tool and the tests.
    const CRect& TraceRect() const { return m_rcTrace; }
    const CRect& PlotRect() const { return m_rcPlot; }
    // The traces' rectangle in screen coordinates: modeless tools open clear of it.
    QRect TracesOnScreen() const;
    // The button column left of the traces, in global coordinates.
    QRect ButtonsOnScreen() const;
    // The shown axis windows and the duration box, in global coordinates.
    std::vector<QRect> BoxesOnScreen() const;
    // The buttons, then the boxes, then the middle of the traces, then the
    // traces; the other tool windows come before the traces themselves.
    KeepLevels KeepInView() const override;
    size_t KeptBeforeOtherTools() const override { return 3; }
    // Opens a modeless tool, the first time clear of the main window's bars,
    // the other tool windows, the buttons, the boxes and the traces, the
    // first of them most, inside the main window where it fits.
    void PlaceTool(QWidget* tool) const override;
    QImage& TraceImage() { return m_traceImage; }
    CAxisScaleCtrl* AxisWindow(int i) const;
    CTracePlotter* Plotter(int i) const;
    int AxisCount() const { return m_nAxes; }
    int TraceCount() const { return m_nTraces; }
    double PixelsPerMs() const { return m_dPixelsPerMs; }
    CAddInList* TraceIDs() { return &m_traceIDs; }
    CMeasureDlg* MeasureDialog() const { return m_pMeasure.get(); }
    bool LayoutPending() const { return m_bLayoutPending; }

    // Set by the derived view before the base's initial update.
    const AxisRecord* m_pAxisRecords = nullptr;
    BOOL m_bSaveBinary = FALSE;
    BOOL m_bSaveText = FALSE;
    std::unique_ptr<CResultsFile> m_pResults;
    BOOL m_bShowTraceIDs = FALSE;
    double* m_pDuration = nullptr;
    int* m_pAxisShown = nullptr;
    int* m_pTraceShown = nullptr;
    int* m_pAxisHeightUnits = nullptr;
    int m_nAxes = 0;
    int m_nTraces = 0;
    const AxisDescriptor* m_pAxisDescriptors = nullptr;
    std::vector<double> m_dLatest;
    int m_nTotalUnits = 1;
    double m_dTime = 0.0;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool IsEditControl(int nID) const override;

    // The axis window with this index, the model's own ones past the stacked
    // axes included; null past the last.
    virtual CAxisScaleCtrl* RangeWindow(int axis) const { return AxisWindow(axis); }
    virtual AxisRangeStore StoredAxisRange(int axis);
    // After an edited range is stored: a model that keeps ranges per clamp
    // mode saves them there.
    virtual void AxisRangeStored() {}

    // View > Trace display is enabled only while the Traces button is (by
    // default it always is).
    void TraceDisplayFollowsButton();

    // The run-button column: Start, End, Clear, Measure and Traces, which
    // opens the view's trace setup.
    void CreateRunButtons(const RunButtonColumn& column);
    void CreateTracesButton();
    // The time axis's labels and the duration edit at its right end, which
    // calls `onLeft` when the user leaves it.
    QLineEdit* CreateTimeAxisControls(const char* leftText, const char* duration, const char* tip,
                                      std::function<void()> onLeft);
    // One of the view's own buttons in the column's `row`.
    QPushButton* CreateColumnButton(const char* text, int id, int row, const char* tip);

    // The display's layout metrics.
    int m_nDisplayLeft = 0, m_nDisplayTop = 0, m_nAxisWidth = 0, m_nUnitHeight = 0;
    int m_nLineHeight = 0, m_nDigitWidth = 0;

private:
    void RegisterScopeCommands();
    void AddDatumLine(bool vertical);
    void DeleteDatumLine(bool vertical);
    bool DatumLinesAllowed() const;
    bool TraceIDsAllowed() const;
    void OnAxisTab(WPARAM shift, LPARAM axisId);
    QWidget* Control(int id) const;
    // Gives up the size a pending layout kept: the view takes its pane's.
    void ReleaseKeptSize();

    std::vector<std::unique_ptr<CAxisScaleCtrl>> m_axes;
    std::vector<std::unique_ptr<CTracePlotter>> m_plotters;
    QImage m_traceImage;
    CRect m_rcTrace;
    CRect m_rcPlot;
    int m_nTimeAxisY = 0;
    double m_dPixelsPerMs = 1.0;
    bool m_bLayoutPending = false;
    // The least size the pane's own controls need, and the size the display
    // was last laid out at: the view's minimum while a layout is pending.
    QSize m_baseMinimum;
    QSize m_laidOutSize;
    bool m_bReleasingSize = false;
    std::unique_ptr<CMeasureDlg> m_pMeasure;
    CMeasureKeyboardTrap* m_pKeyboardTrap = nullptr;
    int m_nCrossX = -1, m_nCrossY = -1;
    CAddInList m_traceIDs;
    QElapsedTimer m_flushClock;
    QRect m_pendingDirty; // plot coordinates
    RunButtonColumn m_runColumn;
};

// The sweep Results view initialised last; trace labels ask it whether
// their trace is shown.
extern CScopeView* g_pScopeView;
