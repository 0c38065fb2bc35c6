#pragma once
// The two live dwell-time histograms of the patch Results view: 40 equal
// bins over an editable timebase (the last bin also takes everything
// longer), a vertical scale that doubles when a bar would leave the plot,
// and once the run has ended the mean sojourn. The run adds each completed
// sojourn and the one bar that grew is drawn at once.

#include "app/CommandIds.h"
#include "models/patch/PatchData.h"
#include "models/patch/PatchDrawing.h"

class CTabEdit;

// The document's patch model data, set by the patch Results view when it
// makes its child windows; the histograms keep their timebases in it.
extern CPatchData* g_pPatchData;

constexpr int IDC_HIST_TIMEBASE = 1443;

class CRuntimeHistogram : public CImageWnd {
    Q_OBJECT
public:
    static constexpr int kBins = 40;
    static constexpr int kLogicalWidth = 210;
    static constexpr int kLogicalHeight = 220;

    CRuntimeHistogram(QWidget* parent, int id, const char* name);
    ~CRuntimeHistogram() override;

    // All counts 0, scale divisor 1, mean 0; bars drawn or not; repainted now.
    void Reset(BOOL bDrawBars);
    // Counts one sojourn (ms) and draws the bar that grew.
    void AddDuration(double dMs) {
        const double x = dMs * kBins / m_dTimebase;
        const int bin = x <= kBins - 1 ? int(x) : kBins - 1;
        const int h = ++m_nBins[bin] / m_nDivisor;
        if (180 - h < 30) {
            m_nDivisor *= 2;
            Redraw();
        } else if (m_bDrawBars) {
            FillClientRect(BarRect(bin, h), kBarColour);
            Touch();
        }
    }
    // The timebase (ms), shown in the field.
    void SetTimebase(double dTimebase);
    // Loads the timebase from the model data's field of this histogram.
    void LoadTimebase();
    // The field read-only (black text) during and after a run, else editable (red).
    void SetFieldReadOnly(bool bReadOnly);
    // Field -> timebase with validation (1 to 9999); false when refused.
    bool UpdateData(bool bSaveAndValidate);

    int Bin(int i) const { return m_nBins[i]; }
    CTabEdit* Field() const { return m_pField; }

    double m_dTimebase = 4.0;
    int m_nFullScale = 150;
    int m_nBins[kBins + 1] = {};
    int m_nDivisor = 1;
    double m_dMean = 0.0;
    BOOL m_bDrawBars = 1;

protected:
    virtual const char* Title() const = 0;
    virtual double* DataTimebase(CPatchData& d) const = 0;
    virtual UINT DoubleClickCommand() const = 0;

    void DrawAll(CDC& dc) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    static constexpr COLORREF kBarColour = RGB(0, 128, 128);
    QRect BarRect(int bin, int h) const;
    void OnFieldKillFocus();

    CTabEdit* m_pField = nullptr;
    bool m_bReadOnly = false;
    bool m_bValidating = false;
};

class COpenTimeHistogram : public CRuntimeHistogram {
    Q_OBJECT
public:
    explicit COpenTimeHistogram(QWidget* parent) : CRuntimeHistogram(parent, 606, "OpenHist") {}

protected:
    const char* Title() const override { return "Open-Time Duration"; }
    double* DataTimebase(CPatchData& d) const override { return &d.m_dOpenTimebase; }
    UINT DoubleClickCommand() const override { return ID_DATA_OPEN_TIME_ANALYSIS; }
};

class CClosedTimeHistogram : public CRuntimeHistogram {
    Q_OBJECT
public:
    explicit CClosedTimeHistogram(QWidget* parent) : CRuntimeHistogram(parent, 607, "ClosedHist") {}

protected:
    const char* Title() const override { return "Closed-Time Duration"; }
    double* DataTimebase(CPatchData& d) const override { return &d.m_dClosedTimebase; }
    UINT DoubleClickCommand() const override { return ID_DATA_CLOSED_TIME_ANALYSIS; }
};
