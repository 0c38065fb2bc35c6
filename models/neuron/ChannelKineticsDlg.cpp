/*
 * Samples the steady-state kinetics of the channels across the width of the graph and paints the
 * stored samples as coloured curves. The dialog gives the graph its data pointer, limits and mode
 * and calls Recompute, which sets a channel to one potential after another, copies the wanted
 * result into m_curves and asks for a repaint; DrawGraph then takes the points from there. The
 * mode number, 0 to 5, ties the parts together: it picks the value, the title and the y scale.
 * Sampling writes into the shared channel objects, so it leaves them at the last potential tried.
 */
#include "models/neuron/ChannelKineticsDlg.h"

#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "channels/Channel.h"
#include "channels/ChannelMessages.h"
#include "models/neuron/NeuronData.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FormTemplates.h"

namespace {
// The plotting rectangle of the line graph in its client area.
constexpr int kLeft = 70, kRightMargin = 10;

// Reads what the last SetSteadyState call left in the channel, so that call has to come first. The
// pass matters from mode 4 on, where pass 0 is alpha and pass 1 is beta.
double CurveValue(const CChannel& ch, int mode, int pass) {
    switch (mode) {
    case 0:
        return ch.m_dMInf;
    case 1:
        return ch.m_dHInf;
    case 2:
        return ch.m_dTauM;
    case 3:
        return ch.m_dTauH;
    case 4:
        return pass == 0 ? ch.m_dAlphaM : ch.m_dBetaM;
    default:
        return pass == 0 ? ch.m_dAlphaH : ch.m_dBetaH;
    }
}

const std::vector<double> kNoCurve;
} // namespace

CNeuronChannelGraph::CNeuronChannelGraph(QWidget* pParent) : CLineGraph(pParent) {}
CNeuronChannelGraph::~CNeuronChannelGraph() = default;

// Modes 2 and 4 share the activation test, modes 3 and 5 the inactivation test. A channel whose
// m_nQ is 0, such as the one from MakeDelayedRectifierChannel, has no curve in modes 1, 3 and 5.
bool CNeuronChannelGraph::DrawnInMode(const CNeuronData& d, int c, int mode) {
    const CChannel& ch = *d.Channel(c);
    switch (mode) {
    case 0:
        return ch.m_nP != 0;
    case 1:
        return ch.m_nQ != 0;
    case 2:
    case 4:
        return ch.m_dActTauMax != 0 && ch.m_nP != 0;
    default:
        return ch.m_dInactTauMax != 0 && ch.m_nQ != 0;
    }
}

const std::vector<double>& CNeuronChannelGraph::Curve(int pass, int c) const {
    // The pass is tested first because the last test already indexes m_curves with it.
    if (pass < 0 || pass > 1 || c < 0 || c >= int(m_curves[pass].size())) return kNoCurve;
    return m_curves[pass][size_t(c)];
}

void CNeuronChannelGraph::resizeEvent(QResizeEvent* e) {
    CLineGraph::resizeEvent(e);
    Recompute();
}

void CNeuronChannelGraph::Recompute() {
    const int n = m_pData ? std::min(m_nChannels, m_pData->ChannelCount()) : 0;
    // Both passes are reset, so points of an earlier mode disappear and a channel without a curve
    // keeps an empty vector at its own index.
    for (auto& curves : m_curves)
        curves.assign(size_t(std::max(0, n)), {});
    m_bFailed = false;
    const int columns = contentsRect().width() - kRightMargin - kLeft;
    if (n <= 0 || columns <= 0 || !(m_dXMax > m_dXMin)) {
        update();
        return;
    }
    const Key key{m_nMode, m_dXMin, m_dXMax};
    // A failing equation is reported once for these settings, not at every
    // resize or repaint.
    std::optional<QuietChannelMessages> quiet;
    // m_warned starts with mode -1, which matches no real mode, so a first failure is reported.
    if (key == m_warned) quiet.emplace();
    // One sample for each pixel column: 300 columns over -100 to 50 give a step of 0.5, and the
    // last sample, k = 299, lies at 49.5, one step short of the maximum.
    const double step = (m_dXMax - m_dXMin) / columns;
    const int passes = m_nMode >= 4 ? 2 : 1;
    for (int pass = 0; pass < passes && !m_bFailed; ++pass)
        for (int c = 0; c < n && !m_bFailed; ++c) {
            CChannel& ch = *m_pData->Channel(c);
            // Before the drawn test: a failing hidden channel stops the drawing too.
            if (!ch.SetSteadyState(m_dXMin)) {
                m_bFailed = true;
                break;
            }
            if (!DrawnInMode(*m_pData, c, m_nMode)) continue;
            std::vector<double>& v = m_curves[pass][size_t(c)];
            v.reserve(size_t(columns) + 1);
            v.push_back(CurveValue(ch, m_nMode, pass));
            for (int k = 0; k < columns; ++k) {
                if (!ch.SetSteadyState(k * step + m_dXMin)) {
                    // The break ends just this loop; the flag in the two outer conditions stops
                    // the remaining channels and passes. Points stored before the failure stay in
                    // m_curves.
                    m_bFailed = true;
                    break;
                }
                v.push_back(CurveValue(ch, m_nMode, pass));
            }
        }
    if (m_bFailed) m_warned = key;
    update();
}

void CNeuronChannelGraph::DrawGraph(CDC* pDC, int left, int top, int right, int bottom) {
    pDC->Painter()->save();
    // The corners of a QRect are inclusive, so the row at bottom, where a value equal to m_dYMin
    // lands, stays visible.
    pDC->IntersectClipRect(QRect(QPoint(left, top), QPoint(right - 1, bottom)));
    const int w = right - left;
    if (m_dXMin < 0 && m_dXMax > 0 && w > 0) {
        const int x0 = left + int(w * (-m_dXMin) / (m_dXMax - m_dXMin));
        pDC->SelectPen(LogPen{PS_DOT, 1, RGB(128, 128, 128)});
        pDC->MoveTo(x0, bottom);
        pDC->LineTo(x0, top);
    }
    const double span = m_dYMax - m_dYMin;
    // Nothing is plotted against an empty or reversed span, and a value that
    // is not a number lifts the pen.
    if (span > 0 && std::isfinite(span) && m_pData) {
        // Finds the pixel row of a value: 0.25 on a scale of 0 to 1 that is 200 pixels high gives
        // r = 50, so bottom - 50. The clamp comes before the conversion because a double too large
        // for int has no defined result.
        auto row = [&](double v, int* pRow) {
            const double r = (bottom - top) * (v - m_dYMin) / span;
            if (!std::isfinite(r)) return false;
            *pRow = bottom - int(std::clamp(r, -1e6, 1e6));
            return true;
        };
        for (int pass = 0; pass < 2; ++pass)
            for (size_t c = 0; c < m_curves[pass].size(); ++c) {
                const std::vector<double>& v = m_curves[pass][c];
                if (v.empty()) continue;
                pDC->SelectPen(LogPen{PS_SOLID, 1, m_pData->Channel(int(c))->m_colour});
                bool penDown = false;
                for (size_t i = 0; i < v.size(); ++i) {
                    int y = 0;
                    if (!row(v[i], &y)) {
                        penDown = false;
                        continue;
                    }
                    // Recompute stores the left edge twice, as entries 0 and 1, so both map to
                    // left and entry 5 to left + 4.
                    const int x = left + (i == 0 ? 0 : int(i) - 1);
                    if (penDown)
                        pDC->LineTo(x, y);
                    else
                        pDC->MoveTo(x, y);
                    penDown = true;
                }
            }
    }
    // Ends the clipping before the captions and the legend, which is drawn 50 pixels below the
    // plot.
    pDC->Painter()->restore();

    pDC->SelectFont(m_font);
    pDC->SetTextAlign(TA_CENTER | TA_TOP);
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(m_ptXCaption.x(), m_ptXCaption.y(), "Mem Pot (mV)");
    const char* yCaption = m_nMode <= 1 ? "Prob" : m_nMode <= 3 ? "tau" : "rate";
    pDC->TextOut(m_ptYCaption.x(), m_ptYCaption.y(), yCaption);
    // The legend: the channel numbers in their colours.
    pDC->SetTextAlign(TA_LEFT | TA_BOTTOM);
    int x = left + 40;
    const QFontMetrics fm(m_font);
    const int n = m_pData ? std::min(m_nChannels, m_pData->ChannelCount()) : 0;
    for (int c = 0; c < n; ++c) {
        // Modes 4 and 5 skip the drawn test, so every channel is numbered there.
        if (m_nMode <= 3 && !DrawnInMode(*m_pData, c, m_nMode)) continue;
        const QString text = QString::asprintf("%d ", c + 1);
        pDC->SetTextColor(m_pData->Channel(c)->m_colour);
        pDC->TextOut(x, bottom + 50, text.toStdString());
        x += fm.horizontalAdvance(text);
    }
}

// ---- the dialog ----

const char* const CChannelKineticsDlg::kTitles[6] = {
    "Activation Variables",        "Inactivation Variables",  "Activation Time Constants",
    "Inactivation Time Constants", "Activation Alpha & Beta", "Inactivation Alpha & Beta"};

CChannelKineticsDlg::CChannelKineticsDlg(CNeuronData* pData, int nChannels, QWidget* pParent)
    : CChannelKineticsDlg(new CNeuronChannelGraph, pData, nChannels, pParent) {}

// The public constructor creates the graph first, so that the callback for the base class can
// capture its pointer; m_pGraph is not yet set at that point.
CChannelKineticsDlg::CChannelKineticsDlg(CNeuronChannelGraph* pGraph, CNeuronData* pData,
                                         int nChannels, QWidget* pParent)
    : CLineGraphDlg(
          IDD, pGraph, [pGraph] { pGraph->Recompute(); }, pParent),
      m_pGraph(pGraph) {
    m_pGraph->m_pData = pData;
    m_pGraph->m_nChannels = nChannels;
    m_pGraph->m_dXMin = -100.0;
    m_pGraph->m_dXMax = 50.0;
    m_pGraph->m_dXMinBound = -500.0;
    m_pGraph->m_dXMaxBound = 500.0;
    m_pGraph->m_dYMin = 0.0;
    m_pGraph->m_dYMinBound = 0.0;
    m_pGraph->m_dYMax = 1.0;
    m_pGraph->m_dYMaxBound = 10.0;
    // Without data both maxima stay 0, and DrawGraph plots nothing against such an empty span.
    double act = 0.0, inact = 0.0;
    for (int c = 0; pData && c < std::min(nChannels, pData->ChannelCount()); ++c) {
        if (pData->Channel(c)->m_dActTauMax > act) act = pData->Channel(c)->m_dActTauMax;
        if (pData->Channel(c)->m_dInactTauMax > inact) inact = pData->Channel(c)->m_dInactTauMax;
    }
    // The index is the mode minus 2: modes 2 and 4 use the activation maximum, modes 3 and 5 the
    // inactivation maximum.
    m_dYMax[0] = m_dYMax[2] = act;
    m_dYMax[1] = m_dYMax[3] = inact;

    // The order must match kTitles and the cases of CurveValue, since the callback hands its
    // number on as the mode.
    MakeColumn({{IDC_FIRST_MODE, "Activ var"},
                {IDC_FIRST_MODE + 1, "Inactiv var"},
                {IDC_FIRST_MODE + 2, "Activ tau"},
                {IDC_FIRST_MODE + 3, "Inactiv tau"},
                {IDC_FIRST_MODE + 4, "A/B activ"},
                {IDC_FIRST_MODE + 5, "A/B inactiv"}},
               [this](int i) { OnMode(i); });
    connect(m_pRedraw, &QPushButton::clicked, this, [this] { m_pGraph->Recompute(); });
    resize(452, 386);
}

void CChannelKineticsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_FIRST_MODE, m_nMode);
}

bool CChannelKineticsDlg::OnInitDialog() {
    m_nMode = 0;
    CDialog::OnInitDialog();
    // The graph already has mode 0, so this sets the title and returns early; the limits from the
    // constructor stand until another mode is chosen.
    OnMode(0);
    return CreateGraph();
}

// Needs a mode from 0 to 5, because it indexes kTitles and m_dYMax unchecked.
void CChannelKineticsDlg::OnMode(int nMode) {
    setWindowTitle(kTitles[nMode]);
    if (m_pGraph->m_nMode == nMode) return;
    m_pGraph->m_nMode = nMode;
    if (nMode <= 1) {
        m_pGraph->m_dYMax = 1.0;
        m_pGraph->m_dYMaxBound = 1.0;
    } else {
        m_pGraph->m_dYMax = m_dYMax[nMode - 2];
        m_pGraph->m_dYMaxBound = 1e7;
    }
    m_pGraph->UpdateData(false);
    m_pGraph->Recompute();
}

void RegisterChannelKineticsDlgForms() {
    FormTemplates::Register("CChannelKineticsDlg", [] {
        auto data = std::make_shared<CNeuronData>();
        return FormInstance::Of(
            std::make_unique<CChannelKineticsDlg>(data.get(), data->ChannelCount()), data);
    });
}
