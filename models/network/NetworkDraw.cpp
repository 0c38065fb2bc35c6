// Drawing of neurons and connexions and the retarget drag: the parts of the
// network objects that need the window system (NetworkHooks.cpp connects
// them).

#include <QCursor>
#include <QGuiApplication>
#include <QString>
#include <cmath>
#include <string>
#include <unordered_set>

#include "app/RunState.h"
#include "models/network/NetworkData.h"
#include "models/network/NetworkLegacy.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MouseLoop.h"
#include "platform/ui/Wnd.h"

// m_x and m_y are the top-left corner of the circle's bounding square, so the centre is at m_x +
// r, m_y + r. The brush, text alignment and background mode are put back before returning, because
// the caller goes on using the same DC.
void CNetworkNeuron::Paint(CDC* pDC, int nIndex) {
    const CNetworkData* net = CNetworkData::Current();
    const NetworkSharedValues& shared = NetworkShared();
    LogBrush brush;
    if (net && !net->m_bNeuronColourFromID) {
        // A zapped neuron is coloured as 0 and a spiking one as the shared spike peak, the same
        // choice EffectivePotential makes.
        brush.colour = net->PotentialColour(m_bZapped ? 0.0 : m_bSpike ? shared.dSpikePeak : m_dV);
    } else {
        brush.colour = m_crID;
        brush.crossHatch = m_bZapped != 0;
    }
    const LogBrush oldBrush = pDC->SelectBrush(brush);
    const int r = GetRadius();
    pDC->Ellipse(m_x, m_y, m_x + 2 * r, m_y + 2 * r);
    pDC->SelectBrush(oldBrush);
    // LayOut raises this count for each self-connexion it places. Starting again at 0 gives the
    // loops the same angles on the next repaint instead of letting them wander round the neuron.
    m_nSelfLoops = 0;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const UINT oldAlign = pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
    // The number shown counts from 1 while the index counts from 0. TA_BASELINE puts the baseline
    // r / 4 below the centre, 5 pixels for r = 20, so that the digits look centred.
    pDC->TextOut(m_x + r, m_y + r + r / 4, std::to_string(nIndex + 1));
    if (shared.bShowDescriptions) {
        // Measured first, since the height just found places the baseline of the description below
        // the circle.
        MeasureDescription(pDC);
        pDC->TextOut(m_x + r, m_y + 2 * r + m_sizeDescription.cy, m_strDescription);
    }
    pDC->SetTextAlign(oldAlign);
    pDC->SetBkMode(oldMode);
}

// GetRect and SetPosition have no DC to measure with, so they rely on the size kept here.
void CNetworkNeuron::MeasureDescription(CDC* pDC) {
    const QSize ext = pDC->GetTextExtent(m_strDescription);
    m_sizeDescription = CSize(ext.width(), ext.height());
}

// Only connexions with a lower index are asked for their places, so painting has to go in index
// order for each symbol to avoid the ones before it.
void CNetworkConnexion::Paint(CDC* pDC, int nIndex) {
    CNetworkData* net = CNetworkData::Current();
    if (!net) return;
    const auto taken = [net, nIndex](int x, int y) {
        for (int j = 0; j < nIndex; ++j) {
            const CNetworkConnexion* o = net->Connexion(j);
            if (o && o->m_x == x && o->m_y == y) return true;
        }
        return false;
    };
    if (LayOut(*net, taken)) DrawLaidOut(pDC, true, true);
}

// Finds the symbol's top-left corner and the line's start without drawing. If either neuron is
// missing it returns false and leaves the old place as it was.
bool CNetworkConnexion::LayOut(CNetworkData& net, const std::function<bool(int, int)>& taken) {
    CNetworkNeuron* S = net.Neuron(m_nFrom);
    CNetworkNeuron* T = net.Neuron(m_nTo);
    if (!S || !T) return false;
    CPoint pS, pT;
    S->GetCentre(&pS);
    T->GetCentre(&pT);
    double angle;
    const bool self = m_nFrom == m_nTo;
    // The step is close to pi / 4, so successive loops on one neuron lie 45 degrees apart. The
    // ninth comes back to the first direction and is moved outwards by the search below.
    if (self)
        angle = S->m_nSelfLoops++ * 0.7853975;
    else
        angle = std::atan2(double(pT.y - pS.y), double(pT.x - pS.x));
    const double c = std::cos(angle), s = std::sin(angle);
    // The symbol's centre starts two base radii from the target's centre and steps back towards
    // the source by one base radius while the place is taken. With the source to the left (angle
    // 0), k = 2 and k = 3 lie two and three base radii left of the target.
    for (int k = 2;; ++k) {
        const int x = int(pT.x - k * kNeuronBaseRadius * c - kSymbolHalfSize);
        const int y = int(pT.y - k * kNeuronBaseRadius * s - kSymbolHalfSize);
        // The limit ends the search at k = 1001 even if that place is taken, so the loop cannot
        // run forever.
        if (!taken(x, y) || k > 1000) {
            m_x = x, m_y = y;
            break;
        }
    }
    // The line starts on the source's edge. For a self-connexion the sign turns round, because its
    // symbol lies on the minus side of the angle.
    const double rS = std::sqrt(S->m_dSize) * kNeuronBaseRadius;
    m_lineStart = CPoint(int(self ? pS.x - rS * c : pS.x + rS * c),
                         int(self ? pS.y - rS * s : pS.y + rS * s));
    return true;
}

CPoint CNetworkConnexion::LineEnd() const {
    return CPoint(m_x + kSymbolHalfSize, m_y + kSymbolHalfSize);
}

// Uses the place and line start stored by LayOut, which must have run first. The two flags let a
// caller draw lines and symbols in separate passes.
void CNetworkConnexion::DrawLaidOut(CDC* pDC, bool bLine, bool bSymbol) {
    const CNetworkData* net = CNetworkData::Current();
    if (!net) return;
    const CPoint end = LineEnd();
    // The line ends under the symbol, which covers its last pixel: a plain
    // line serves, and it is much quicker than one walked pixel by pixel.
    if (bLine) {
        if (QPainter* p = pDC->Painter(); p && !pDC->IsPrinting()) {
            p->drawLine(m_lineStart.x, m_lineStart.y, end.x, end.y);
        } else {
            pDC->MoveTo(m_lineStart.x, m_lineStart.y);
            pDC->LineTo(end.x, end.y);
        }
    }
    if (!bSymbol) return;
    DrawSymbol(pDC, ShownColour());
}

COLORREF CNetworkConnexion::ShownColour() const {
    const CNetworkData* net = CNetworkData::Current();
    // During a run a symbol coloured by conductance keeps the colour the step gave it.
    const bool running = g_nRunState == RUN_RUNNING || g_nRunState == RUN_PAUSED;
    // A colour uses 24 bits, so a value above 0xFFFFFF in m_crShown means that no step has set
    // one, and the ID colour is used.
    return net && !net->m_bSynapseColourFromID && running && m_crShown <= 0xFFFFFF ? m_crShown
                                                                                   : GetIDColour();
}

// Gives the places that painting in index order would give, but looks them up in a hash set
// instead of scanning the earlier connexions for each one.
void CNetworkCxList::LayOutAll(CNetworkData& net, std::vector<int>* pLaidOut) {
    // Drawing a neuron starts its count of self-connexions again.
    for (int i = 0; i < net.NeuronCount(); ++i)
        net.Neuron(i)->m_nSelfLoops = 0;
    // Every earlier connexion's place counts, laid out now or not.
    std::unordered_set<uint64_t> places;
    places.reserve(size_t(GetSize()) * 2);
    // The casts to uint32_t keep a negative y from spreading its sign bits over x: x = 1, y = -1
    // gives 0x00000001FFFFFFFF.
    const auto key = [](int x, int y) { return uint64_t(uint32_t(x)) << 32 | uint32_t(y); };
    const auto taken = [&](int x, int y) { return places.count(key(x, y)) != 0; };
    if (pLaidOut) pLaidOut->clear();
    for (int i = 0; i < GetSize(); ++i) {
        CNetworkConnexion* c = Cx(i);
        if (!c) continue;
        if (c->LayOut(net, taken) && pLaidOut) pLaidOut->push_back(i);
        places.insert(key(c->X(), c->Y()));
    }
}

void CNetworkConnexion::DrawSymbol(CDC* pDC, COLORREF colour) {
    LogBrush brush;
    brush.colour = colour;
    const LogBrush oldBrush = pDC->SelectBrush(brush);
    const int x = m_x, y = m_y, w = 2 * kSymbolHalfSize;
    switch (m_nKind) {
    case NET_SPIKING:
        pDC->Polygon({QPoint(x + w / 2, y), QPoint(x + w, y + w / 2), QPoint(x + w / 2, y + w),
                      QPoint(x, y + w / 2)});
        break;
    case NET_NONSPIKING:
        if (QPainter* p = pDC->Painter())
            p->drawRoundedRect(QRectF(x + 2, y + 1, w - 3, w - 3), 4.5, 4.5);
        break;
    default:
        pDC->Rectangle(x + 2, y + 1, x + w - 1, y + w - 2);
        break;
    }
    pDC->SelectBrush(oldBrush);
    const CNetworkData* net = CNetworkData::Current();
    if (net && net->m_bAllowSynTypes) {
        const int oldMode = pDC->SetBkMode(TRANSPARENT);
        const UINT oldAlign = pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
        pDC->TextOut(x + kSymbolHalfSize, y + 13, std::string(1, Letter()));
        pDC->SetTextAlign(oldAlign);
        pDC->SetBkMode(oldMode);
    }
}

// Returns the index of the connexion whose target was changed, or -1 when no symbol lies under the
// point or the button is released away from a neuron.
int CNetworkCxList::TrackRetarget(Wnd* pWnd, int x, int y, CRect rcClip) {
    CNetworkData* net = CNetworkData::Current();
    if (!pWnd || !net) return -1;
    int index = -1;
    // Where symbols overlap, the lowest index is taken.
    for (int i = 0; i < GetSize(); ++i)
        if (Cx(i)->Rect().PtInRect(CPoint(x, y))) {
            index = i;
            break;
        }
    if (index < 0) return -1;
    if (MouseLoop::Active() || QWidget::mouseGrabber()) return 0;
    CNetworkConnexion* c = Cx(index);
    CNetworkNeuron* S = net->Neuron(c->m_nFrom);
    if (!S) return -1;
    CPoint start;
    S->GetCentre(&start);
    QWidget* w = pWnd->Widget();
    QGuiApplication::setOverrideCursor(Qt::UpArrowCursor);
    int result = -1;
    // The target is written only on a release over a neuron, so a drag that ends otherwise leaves
    // the connexion as it was.
    MouseLoop::Run(w, rcClip, [&](const MouseLoopEvent& e) {
        switch (e.kind) {
        case MouseLoopEvent::MouseMove:
            FeedbackOverlay::For(w)->SetLines({QLine(start.x, start.y, e.pt.x, e.pt.y)});
            return true;
        case MouseLoopEvent::LButtonUp: {
            // Dropping on the source neuron is accepted and makes a self-connexion.
            for (int i = 0; i < net->NeuronCount(); ++i)
                if (net->Neuron(i)->Rect().PtInRect(e.pt)) {
                    c->m_nTo = i;
                    result = index;
                    break;
                }
            return false;
        }
        default:
            return MouseLoop::Continues(e);
        }
    });
    // Qt stacks override cursors, so the one set before the loop needs exactly one restore,
    // however the drag ended.
    FeedbackOverlay::Remove(w);
    QGuiApplication::restoreOverrideCursor();
    return result;
}
