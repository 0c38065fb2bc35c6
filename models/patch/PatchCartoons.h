#pragma once
// The channel cartoons of the four schemes and the scrolling state display
// of the patch Results view. At the Normal speed the run shows each event
// on the cartoon of its scheme and one 0.1 ms column per idle pass on the
// state display (state band and conductance trace over the last 30 ms).

#include "models/patch/PatchData.h"
#include "models/patch/PatchDrawing.h"

class CChannelCartoon : public CImageWnd {
    Q_OBJECT
public:
    static constexpr int kLogicalWidth = 72;
    static constexpr int kLogicalHeight = 60;
    CChannelCartoon(QWidget* parent, int id, const char* name)
        : CImageWnd(parent, id, name, true) {}

    // The state after an event.
    virtual void Update(int nState) = 0;
    // The run's start: state 0 again, without drawing.
    virtual void ResetState() { m_nState = 0; }
    int State() const { return m_nState; }

protected:
    // The parts every cartoon shares, in logical units.
    static void Membranes(LogicalDC& g);
    static void Subunit(LogicalDC& g, bool left);
    static void Gate(LogicalDC& g, bool open);
    static void Arrow(LogicalDC& g);

    int m_nState = 0;
};

class CSimpCart : public CChannelCartoon {
    Q_OBJECT
public:
    explicit CSimpCart(QWidget* parent) : CChannelCartoon(parent, 601, "SimpCart") {}
    void SetData(CPatchData* pData) { m_pData = pData; }
    const CPatchData* Data() const { return m_pData; }
    void Update(int nState) override;

protected:
    void DrawAll(CDC& dc) override;

private:
    CPatchData* m_pData = nullptr;
};

class CAgonistCart : public CChannelCartoon {
    Q_OBJECT
public:
    explicit CAgonistCart(QWidget* parent) : CChannelCartoon(parent, 602, "AgonistCart") {}
    void Update(int nState) override;
    void ResetState() override {
        m_nState = 0;
        m_x = m_y = 2;
    }
    // The agonist bound in its pocket, or at a new random free place.
    void PlaceAgonist(BOOL bBound);
    QPoint Ligand() const { return QPoint(m_x, m_y); }

protected:
    void DrawAll(CDC& dc) override;

private:
    int m_x = 2, m_y = 2;
};

class CAntagonistCart : public CChannelCartoon {
    Q_OBJECT
public:
    explicit CAntagonistCart(QWidget* parent) : CChannelCartoon(parent, 603, "AntagonistCart") {}
    void Update(int nState) override;
    void ResetState() override {
        m_nState = 0;
        m_x = m_y = 2;
    }
    // The antagonist plugged into the pore, or at a new random free place.
    void PlaceAntagonist(BOOL bBound);
    QPoint Ligand() const { return QPoint(m_x, m_y); }

protected:
    void DrawAll(CDC& dc) override;

private:
    int m_x = 2, m_y = 2;
};

class CGeneralCart : public CChannelCartoon {
    Q_OBJECT
public:
    explicit CGeneralCart(QWidget* parent) : CChannelCartoon(parent, 604, "GeneralCart") {}
    void SetData(CPatchData* pData) { m_pData = pData; }
    const CPatchData* Data() const { return m_pData; }
    // Moves the ring to the state, while the Cartoon flag is set.
    void Update(int nState) override;

protected:
    void DrawAll(CDC& dc) override;

private:
    CPatchData* m_pData = nullptr;
};

class CStateDisplay : public CImageWnd {
    Q_OBJECT
public:
    static constexpr int kLogicalWidth = 392;
    static constexpr int kLogicalHeight = 119;
    static constexpr int kColumns = 300;

    explicit CStateDisplay(QWidget* parent) : CImageWnd(parent, 605, "StateDisplay", false) {}
    void SetData(CPatchData* pData) {
        m_pData = pData;
        m_bReady = 1;
    }
    const CPatchData* Data() const { return m_pData; }
    // One step: the column of the state and the conductance trace.
    void Update(int nState, BOOL bOpen);
    // The run's start: the left edge and a shut level again, without drawing.
    void ResetPosition() {
        m_x = 0;
        m_bPrevOpen = 0;
    }
    int Position() const { return m_x; }

    static int BandBottom(int nState) { return 100 - 15 * nState; }

protected:
    void DrawAll(CDC& dc) override;
    // The states and the conductance are drawn step by step.
    bool DrawsWhole() const override { return false; }

private:
    BOOL m_bReady = 0;
    CPatchData* m_pData = nullptr;
    int m_x = 0;
    BOOL m_bPrevOpen = 0;
};

// The eight state pictures of the scheme panels (72 x 60 pixels, drawn in
// the sixteen standard colours): 181 shut, 182 open; 183 agonist bound and
// open, 184 bound and shut, 185 free and shut; 186 antagonist plugged in
// the pore, 187 free and open, 188 free and shut. Null for any other id.
QImage PatchStatePicture(UINT nBitmapId);
