/*
 * Plots two curves of a channel against membrane potential, with radio buttons choosing among four
 * displays. The graph samples the channel into two value lists, one value per pixel column, and
 * painting only reads those lists. Whatever changes the display, the potential range or the width
 * must therefore be followed by Recompute. Sampling runs SetSteadyState on the caller's channel
 * and reads the results from its members, so the channel is left at the last potential evaluated.
 */
#include "channels/EquationVarsDlg.h"

#include <QRadioButton>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "channels/Channel.h"
#include "channels/ChannelMessages.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"

namespace {
// Used for both the curves and their legend texts, which is how a reader tells the curves apart.
constexpr COLORREF kFirst = RGB(0, 128, 0);
constexpr COLORREF kSecond = RGB(128, 0, 0);
// The plotting rectangle's side margins in the line graph's client area.
constexpr int kLeft = 70, kRightMargin = 10;

// The value a display shows of curve c, read after SetSteadyState.
double CurveValue(const CChannel& ch, int display, int c) {
    switch (display) {
    case 0:
        return c == 0 ? ch.m_dM : ch.m_dH;
    case 1:
        return c == 0 ? ch.m_dTauM : ch.m_dTauH;
    case 2:
        return c == 0 ? ch.m_dAlphaM : ch.m_dBetaM;
    default:
        return c == 0 ? ch.m_dAlphaH : ch.m_dBetaH;
    }
}

// Decides whether curve c is sampled at all. Inactivation is left out of display 0 when q is 0,
// and a time constant or a pair of rates is left out when its tau max is not positive. A curve
// left out has an empty list, which DrawGraph skips.
bool CurveShown(const CChannel& ch, int display, int q, int c) {
    switch (display) {
    case 0:
        return c == 0 || q != 0;
    case 1:
        return c == 0 ? ch.m_dActTauMax > 0 : ch.m_dInactTauMax > 0;
    case 2:
        return ch.m_dActTauMax > 0;
    default:
        return ch.m_dInactTauMax > 0;
    }
}
} // namespace

CChannelEquationGraph::CChannelEquationGraph(QWidget* pParent) : CLineGraph(pParent) {}

// The number of samples follows the width, so a new size needs new values rather than a stretch of
// the old ones.
void CChannelEquationGraph::resizeEvent(QResizeEvent* e) {
    CLineGraph::resizeEvent(e);
    Recompute();
}

void CChannelEquationGraph::Recompute() {
    m_values[0].clear();
    m_values[1].clear();
    const int columns = contentsRect().width() - kRightMargin - kLeft;
    // Both lists are already empty here, so no stale curve is painted. The width test also keeps
    // the division by columns below valid.
    if (!m_pChannel || columns <= 0) {
        update();
        return;
    }
    const Key key{m_nDisplay, m_dXMin, m_dXMax, m_nQ, m_pChannel};
    // A failing equation is reported once for these settings, not at every
    // resize.
    std::optional<QuietChannelMessages> quiet;
    // Must be in place before the first evaluation, since that is what may report; the silence
    // ends when this function returns.
    if (key == m_warned) quiet.emplace();
    // With a width of 380 there are 300 columns, so a range of -100 to 50 mV gives 0.5 mV per
    // column.
    const double dV = (m_dXMax - m_dXMin) / columns;
    bool failed = false;
    for (int c = 0; c < 2 && !failed; ++c) {
        if (!CurveShown(*m_pChannel, m_nDisplay, m_nQ, c)) continue;
        std::vector<double>& v = m_values[c];
        v.reserve(columns + 1);
        if (!m_pChannel->SetSteadyState(m_dXMin)) {
            failed = true;
            break;
        }
        // The value at the minimum is stored here and again for i = 0, making columns + 1 entries.
        // DrawGraph relies on this: entry 0 is the starting point and entry i belongs to column i
        // - 1.
        v.push_back(CurveValue(*m_pChannel, m_nDisplay, c));
        for (int i = 0; i < columns; ++i) {
            if (!m_pChannel->SetSteadyState(i * dV + m_dXMin)) {
                failed = true;
                break;
            }
            v.push_back(CurveValue(*m_pChannel, m_nDisplay, c));
        }
    }
    // After a failure the values gathered so far stay and are drawn as a partial curve; a curve
    // after the failing one is not sampled.
    if (failed) m_warned = key;
    update();
}

// The x position of 0 mV, or -1 when zero is not strictly inside the range. For a width of 380 and
// -100 to 50 mV it is 70 + 300 * 100 / 150 = 270.
int CChannelEquationGraph::ZeroColumn() const {
    if (!(m_dXMin < 0 && 0 < m_dXMax)) return -1;
    const int right = contentsRect().width() - kRightMargin;
    return kLeft + int((right - kLeft) * (-m_dXMin) / (m_dXMax - m_dXMin));
}

void CChannelEquationGraph::DrawGraph(CDC* pDC, int left, int top, int right, int bottom) {
    pDC->Painter()->save();
    pDC->IntersectClipRect(QRect(QPoint(left, top), QPoint(right - 1, bottom)));

    if (m_dXMin < 0 && 0 < m_dXMax) {
        const int x = left + int((right - left) * (-m_dXMin) / (m_dXMax - m_dXMin));
        pDC->SelectPen(LogPen{PS_DOT, 1, RGB(128, 128, 128)});
        pDC->MoveTo(x, bottom);
        pDC->LineTo(x, top);
    }
    const double span = m_dYMax - m_dYMin;
    // Maps a value to a pixel row, growing upwards from bottom: with a range of 0 to 1 over 200
    // pixels, 0.25 lies 50 rows above it. The limits are applied before the conversion to int,
    // which is undefined for NaN or values out of int's range.
    auto row = [&](double y) {
        double r = (bottom - top) * (y - m_dYMin) / (span > 0 ? span : 1.0);
        if (!(r > -1e6)) r = -1e6; // far off the graph, NaN included
        if (r > 1e6) r = 1e6;
        return bottom - int(r);
    };
    for (int c = 0; c < 2; ++c) {
        const std::vector<double>& v = m_values[c];
        if (v.empty()) continue;
        pDC->SelectPen(LogPen{PS_SOLID, 1, c == 0 ? kFirst : kSecond});
        pDC->MoveTo(left, row(v[0]));
        for (size_t i = 1; i < v.size(); ++i)
            pDC->LineTo(left + int(i) - 1, row(v[i]));
    }
    // Drops the clip rectangle, which would otherwise cut off the legend 50 pixels below the plot.
    pDC->Painter()->restore();

    pDC->SelectFont(m_font);
    pDC->SetTextAlign(TA_CENTER | TA_TOP);
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(m_ptXCaption.x(), m_ptXCaption.y(), "Mem Pot (mV)");
    const char* yCaption = m_nDisplay == 0 ? "Prob" : m_nDisplay == 1 ? "tau" : "rate";
    pDC->TextOut(m_ptYCaption.x(), m_ptYCaption.y(), yCaption);
    const char* legends[4][2] = {{"Activation ", " Inactivation"},
                                 {"Activation ", " Inactivation"},
                                 {"Activation Alpha ", " Activation Beta"},
                                 {"Inactivation Alpha ", " Inactivation Beta"}};
    const int d = std::clamp(m_nDisplay, 0, 3);
    // The two legend texts meet at the plot's centre, the first right-aligned to it and the second
    // left-aligned.
    const int cx = (left + right) / 2, by = bottom + 50;
    pDC->SetTextColor(kFirst);
    pDC->SetTextAlign(TA_RIGHT | TA_BOTTOM);
    pDC->TextOut(cx, by, legends[d][0]);
    pDC->SetTextColor(kSecond);
    pDC->SetTextAlign(TA_LEFT | TA_BOTTOM);
    pDC->TextOut(cx, by, legends[d][1]);
}

// ---- The dialog ----

const char* const CEquationVarsDlg::kTitles[4] = {
    "Activation/Inactivation Variables", "Activation/Inactivation Time Constants",
    "Activation Alpha & Beta", "Inactivation Alpha & Beta"};

namespace {
const int kDisplayIds[4] = {CEquationVarsDlg::IDC_ACT_INACT, CEquationVarsDlg::IDC_TIME_CONST,
                            CEquationVarsDlg::IDC_ACTIV_AB, CEquationVarsDlg::IDC_INACTIV_AB};
} // namespace

CEquationVarsDlg::CEquationVarsDlg(CChannel* pChannel, QWidget* pParent)
    : CEquationVarsDlg(new CChannelEquationGraph, pChannel, pParent) {}

// The base class receives the lambda before m_pGraph is initialised, so it captures the parameter
// instead of the member.
CEquationVarsDlg::CEquationVarsDlg(CChannelEquationGraph* pGraph, CChannel* pChannel,
                                   QWidget* pParent)
    : CLineGraphDlg(
          IDD, pGraph, [pGraph] { pGraph->Recompute(); }, pParent),
      m_pGraph(pGraph) {
    setWindowTitle("Equation variables");
    m_pGraph->m_pChannel = pChannel;
    m_pGraph->m_dXMin = -100.0;
    m_pGraph->m_dXMax = 50.0;
    m_pGraph->m_dYMin = 0.0;
    m_pGraph->m_dYMax = 1.0;
    m_pGraph->m_dXMinBound = -200.0;
    m_pGraph->m_dXMaxBound = 200.0;
    m_pGraph->m_dYMinBound = 0.0;
    m_pGraph->m_dYMaxBound = 1.0;

    MakeColumn({{kDisplayIds[0], "Act/Inactiv"},
                {kDisplayIds[1], "Time const"},
                {kDisplayIds[2], "Activ A/B"},
                {kDisplayIds[3], "Inactiv A/B"}},
               [this](int i) { OnDisplay(i); });

    // The graph's limit messages: a new y maximum is remembered for the
    // display; new x limits ask for new curves.
    OnMessage(WM_USER + 10, [this](WPARAM, LPARAM l) -> LRESULT {
        // The LPARAM carries the address of a double. Display 0 stores nothing, because OnDisplay
        // always gives it a maximum of 1.
        const double v = *reinterpret_cast<const double*>(l);
        if (m_pGraph->m_nDisplay == 1)
            m_dTauMax = v;
        else if (m_pGraph->m_nDisplay == 2)
            m_dActABMax = v;
        else if (m_pGraph->m_nDisplay == 3)
            m_dInactABMax = v;
        return 0;
    });
    resize(560, 400);
}

void CEquationVarsDlg::DoDataExchange(CDataExchange* pDX) {
    if (pDX->m_bSaveAndValidate) {
        // If no button is checked, the previous choice is kept.
        for (int i = 0; i < 4; ++i)
            if (auto* r = qobject_cast<QRadioButton*>(GetControl(kDisplayIds[i]));
                r && r->isChecked())
                m_nDisplayRadio = i;
    } else {
        for (int i = 0; i < 4; ++i)
            if (auto* r = qobject_cast<QRadioButton*>(GetControl(kDisplayIds[i])))
                r->setChecked(i == m_nDisplayRadio);
    }
}

bool CEquationVarsDlg::OnInitDialog() {
    // Set before the base call, so that an exchange made there checks the first button.
    m_nDisplayRadio = 0;
    CDialog::OnInitDialog();
    return CreateGraph();
}

// Takes 0 to 3, used unchecked as an index. The title is set before the early return, so choosing
// the display already shown still replaces the initial title.
void CEquationVarsDlg::OnDisplay(int nDisplay) {
    setWindowTitle(kTitles[nDisplay]);
    if (m_pGraph->m_nDisplay == nDisplay) return;
    m_pGraph->m_nDisplay = nDisplay;
    const double maxima[4] = {1.0, m_dTauMax, m_dActABMax, m_dInactABMax};
    m_pGraph->m_dYMaxBound = nDisplay == 0 ? 1.0 : 100000.0;
    double yMax = maxima[nDisplay];
    // A maximum no greater than the minimum (both tau max 0) would leave no range.
    if (!(yMax > m_pGraph->m_dYMin + 0.001)) yMax = 1.0;
    // A remembered rate maximum of 250000 is cut to 100000 here, so the bound must be set first.
    m_pGraph->m_dYMax = std::min(yMax, m_pGraph->m_dYMaxBound);
    m_pGraph->UpdateData(false);
    m_pGraph->Recompute();
}

void CEquationVarsDlg::OnCopy() {
    m_pGraph->CopyToClipboard();
}
