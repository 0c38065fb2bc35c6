#pragma once
// "Equation variables": the equations being edited in the Channel
// Properties dialog plotted against membrane potential, in one of four
// displays (steady states, time constants, activation and inactivation
// rates). The curves are computed from the temporary channel when the
// display, the x limits, the size or the channel change, warning once
// about a failing equation, and painted from the stored points.

#include <QString>
#include <vector>

#include "framework/LineGraph.h"
#include "framework/LineGraphDlg.h"

class CChannel;

class CChannelEquationGraph : public CLineGraph {
    Q_OBJECT
public:
    explicit CChannelEquationGraph(QWidget* pParent = nullptr);

    void DrawGraph(CDC* pDC, int left, int top, int right, int bottom) override;
    // Evaluates the curves of the present display at every pixel column.
    void Recompute();

    // How many columns of each curve were computed (the first point
    // included); a curve not shown has none.
    int PointCount(int nCurve) const { return int(m_values[nCurve].size()); }
    double Value(int nCurve, int i) const { return m_values[nCurve][i]; }
    // The x of the dotted zero line, or -1 when 0 mV is not in the range.
    int ZeroColumn() const;

    int m_nQ = 0;
    int m_nDisplay = 0;
    CChannel* m_pChannel = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Key {
        int display;
        double xMin, xMax;
        int q;
        const CChannel* channel;
        bool operator==(const Key&) const = default;
    };
    std::vector<double> m_values[2];
    Key m_warned{-1, 0, 0, 0, nullptr};
};

class CEquationVarsDlg : public CLineGraphDlg {
    Q_OBJECT
public:
    enum { IDD = 230 };
    enum {
        IDC_ACT_INACT = 1004,
        IDC_TIME_CONST = 1005,
        IDC_ACTIV_AB = 1321,
        IDC_INACTIV_AB = 1322
    };

    explicit CEquationVarsDlg(CChannel* pChannel, QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A display radio, as its click runs it.
    void OnDisplay(int nDisplay);
    void OnCopy();

    CChannelEquationGraph* Graph() const { return m_pGraph; }

    int m_nDisplayRadio = 0;
    double m_dTauMax = 0.0;
    double m_dActABMax = 0.0;
    double m_dInactABMax = 0.0;
    static const char* const kTitles[4];

private:
    CEquationVarsDlg(CChannelEquationGraph* pGraph, CChannel* pChannel, QWidget* pParent);

    CChannelEquationGraph* m_pGraph;
};
