#pragma once
// A connexion (synapse) of the circuit: source and target neuron, kind,
// type letter and delay, with the run state of its synapse: spikes in
// transit, facilitation and the learned (Hebbian) conductance. It is an
// add-in drawn as a line to a symbol near its target. The list of
// connexions adds the drag that moves a connexion's target.

#include <functional>
#include <vector>

#include "app/AddIn.h"
#include "models/network/NetworkSynapse.h"
#include "platform/core/Types.h"

class CNetworkData;

// A queue of doubles kept in one growing ring: once grown to the longest
// queue a run needs, pushing and popping allocate nothing.
class CNetworkQueue {
public:
    bool IsEmpty() const { return m_n == 0; }
    int GetCount() const { return m_n; }
    double Head() const { return m_buf[m_head]; }
    double At(int i) const { return m_buf[(m_head + size_t(i)) & m_mask]; }
    void AddTail(double v);
    void RemoveHead() {
        if (m_n) m_head = (m_head + 1) & m_mask, --m_n;
    }
    void RemoveAll() { m_n = 0, m_head = 0; }
    // Every entry less d; true when any entry is now <= 0.
    bool SubtractAll(double d);

private:
    std::vector<double> m_buf;
    size_t m_head = 0, m_mask = 0;
    int m_n = 0;
};

class CNetworkConnexion : public CAddIn {
    DECLARE_SERIAL(CNetworkConnexion)
public:
    CNetworkConnexion();
    CNetworkConnexion(int nFrom, int nTo, int nKind, int nType, double dDelay);
    void Serialize(CArchive& ar) override;
    // Through the window system (NetworkHooksOf): the drawing is Paint, in NetworkDraw.cpp.
    void Draw(CDC* pDC, int nIndex) override;
    void Paint(CDC* pDC, int nIndex);
    CRect* GetRect(CRect* pRect) const override;

    COLORREF GetIDColour() const;
    void DrawSymbol(CDC* pDC, COLORREF colour);
    // Places the symbol and the line start as Draw does, `taken` telling
    // whether a connexion before this one holds a symbol place; false (and
    // nothing changed) when an end neuron is missing.
    bool LayOut(CNetworkData& net, const std::function<bool(int x, int y)>& taken);
    // Draws the line, the symbol or both where LayOut put them (a partial
    // repaint leaves out what lies outside it).
    void DrawLaidOut(CDC* pDC, bool bLine, bool bSymbol);
    // The symbol's fill as drawn now.
    COLORREF ShownColour() const;
    // The line's start as last laid out, and its end, the symbol's centre.
    CPoint LineStart() const { return m_lineStart; }
    CPoint LineEnd() const;
    char Letter() const { return char('a' + m_nType); }

    // The run (NetworkStep.cpp).
    void AdvanceQueues(double dt, BOOL bLearningOff);
    double Release(BOOL bLearningOff);
    void Potentiate();
    double GetDisplayCond(BOOL bLearningOff) const;
    // Whether forgetting acts in Release, and the conductance it leaves.
    bool Forgets(BOOL bLearningOff) const { return m_bHebbian && m_bForgetting && !bLearningOff; }
    double ForgottenCond() const;

    int m_nFrom = 0, m_nTo = 0, m_nKind = 0, m_nType = 0;
    double m_dDelay = 0.0;
    CNetworkQueue m_SpikeQueue;
    double m_dCond = 0.0;
    double m_dCondMaxAug = 0.0;
    double m_dMaxRelCond = 1.0;
    double m_dFacil = 1.0;
    double m_dFacilDecay = 1.0;
    double m_dFacilCond = 0.0;
    double m_dCond0 = 0.0;
    BOOL m_bHebbian = 0;
    BOOL m_bVoltageDep = 0;
    double m_dLearnWindow = 0.0;
    double m_dLearnIncrement = 0.0;
    CNetworkQueue m_LearnQueue;
    double m_dSinceLearn = 0.0;
    BOOL m_bForgetting = 0;
    double m_dForgetWindow = 0.0;
    double m_dConsolidation = 1.0;
    // The symbol colour last drawn while coloured by conductance.
    COLORREF m_crShown = 0xFFFFFFFF;

private:
    CPoint m_lineStart;
};

class Wnd;

class CNetworkCxList : public CAddInList {
    DECLARE_SERIAL(CNetworkCxList)
public:
    CNetworkCxList() : CAddInList(&CNetworkConnexion::classInfo) {}
    CNetworkConnexion* Cx(int i) const { return static_cast<CNetworkConnexion*>(GetAt(i)); }
    // Drags the target of the connexion whose symbol holds (x, y) to another
    // neuron: the connexion's index when retargeted, -1 when nothing was
    // changed, 0 when another window holds the mouse.
    int TrackRetarget(Wnd* pWnd, int x, int y, CRect rcClip);
    // Lays every connexion out in list order, as drawing them all in order
    // does, in time proportional to their number; the indices of those laid
    // out go to `pLaidOut` when given.
    void LayOutAll(CNetworkData& net, std::vector<int>* pLaidOut = nullptr);
};
