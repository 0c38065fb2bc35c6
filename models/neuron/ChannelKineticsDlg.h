#pragma once
// The channel kinetics graph: for every channel of the cell at once, one of
// six kinetic quantities against membrane potential (steady-state
// activation or inactivation, their time constants, or their alpha and beta
// rates), each channel in its own colour and numbered in a legend. The
// curves are computed when the mode, the x limits, the size or Redraw ask
// for them, warning once about a failing equation, and painted from the
// stored points.

#include <vector>

#include "framework/LineGraph.h"
#include "framework/LineGraphDlg.h"

class CNeuronData;

class CNeuronChannelGraph : public CLineGraph {
    Q_OBJECT
public:
    explicit CNeuronChannelGraph(QWidget* pParent = nullptr);
    ~CNeuronChannelGraph() override;

    void DrawGraph(CDC* pDC, int left, int top, int right, int bottom) override;
    // Evaluates every channel drawn in the mode at each pixel column; stops
    // at the first failing steady state (reported once for these settings).
    void Recompute();

    // Whether channel c has a curve, and its legend number, in the mode.
    static bool DrawnInMode(const CNeuronData& d, int c, int mode);
    // The points of channel c's first (pass 0) or second curve.
    const std::vector<double>& Curve(int pass, int c) const;
    bool Failed() const { return m_bFailed; }

    int m_nChannels = 0;
    int m_nMode = 0;
    CNeuronData* m_pData = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Key {
        int mode;
        double xMin, xMax;
        bool operator==(const Key&) const = default;
    };
    std::vector<std::vector<double>> m_curves[2];
    bool m_bFailed = false;
    Key m_warned{-1, 0, 0};
};

class CChannelKineticsDlg : public CLineGraphDlg {
    Q_OBJECT
public:
    enum { IDD = 184, IDC_FIRST_MODE = 1004 };
    static const char* const kTitles[6];

    // The graph of the first nChannels channels of the data; the y maxima of
    // the time-constant and rate modes from their largest tau max.
    CChannelKineticsDlg(CNeuronData* pData, int nChannels, QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnMode(int nMode);

    CNeuronChannelGraph* Graph() const { return m_pGraph; }

    int m_nMode = 0;
    double m_dYMax[4] = {}; // modes 2 to 5

private:
    CChannelKineticsDlg(CNeuronChannelGraph* pGraph, CNeuronData* pData, int nChannels,
                        QWidget* pParent);

    CNeuronChannelGraph* m_pGraph;
};

// Registers the dialog templates of ChannelKineticsDlg.cpp (FormTemplates.h).
void RegisterChannelKineticsDlgForms();
