#pragma once
// The Goldman Results view: the membrane potential against one ion
// concentration from 0.1 to 1000 mM on a log axis, the choice of ion and
// side, the readout of a right-clicked point, the mark, autoscaling of the
// potential axis and a copy of the graph. There is no run.

#include "framework/BaseView.h"
#include "models/goldman/GoldmanData.h"

class CDataExchange;
class CSeriesGraphWnd;

// Controls of the Goldman Results form.
enum ResultsGoldmanControl {
    IDC_GR_GRAPH_FRAME = 1297,
    IDC_GR_ION_GROUP = 1307,
    IDC_GR_HINT = 1308,
    IDC_GR_X_READOUT = 1309,
    IDC_GR_Y_READOUT = 1310,
    IDC_GR_X_LABEL = 1311,
    IDC_GR_Y_LABEL = 1312,
    IDC_GR_SHOW_MARK = 1313,
    IDC_GR_MEASURE_GROUP = 1314,
    IDC_GR_AUTOSCALE = 1399,
    IDC_GR_K_OUT = 1462, // radio 0, then K in, Na out, Na in, Cl out, Cl in
    IDC_GR_CL_IN = 1467,
    IDC_GR_COPY = 1468,
    IDC_GR_X_UNIT = 1469,
    IDC_GR_Y_UNIT = 1470,
    IDC_GR_GRAPH = 300,
};

class CResultsGoldman : public CVoltarisBaseView {
    Q_OBJECT
public:
    CResultsGoldman();
    ~CResultsGoldman() override;

    CGoldmanData* GoldmanData() const;
    CSeriesGraphWnd* Graph() const { return m_pGraph; }

    void OnInitialUpdate() override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;
    void OnActivateView(bool active) override;
    void OnDraw(CDC* pDC) override;
    bool IsEditControl(int nID) const override;

    void ComputeCurve();
    void DoDataExchange(CDataExchange* pDX) override;

    void OnIonRadio();
    void OnShowMark();
    void OnAutoscale();
    void OnCopy();
    // Empties the readouts and takes the graph's mark away.
    void ClearMeasure();

    int m_nGraphedIon = 0;
    QString m_strX, m_strY;
    int m_bShowMark = 1;
    int m_bAutoscaleV = 0;
    double m_dY[kGoldmanCurveCapacity] = {};
    double m_dX[kGoldmanCurveCapacity] = {};
    QPoint m_ptGraphOrigin;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void CreateForm();
    void PlaceGraph();

    CSeriesGraphWnd* m_pGraph = nullptr;
    bool m_bInitialised = false;
    // The data object the readouts were taken on: another one came with a load.
    const CGoldmanData* m_pMeasuredData = nullptr;
    CRect m_rcIonGroup, m_rcMeasureGroup;
};
