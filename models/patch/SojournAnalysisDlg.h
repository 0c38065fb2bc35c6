#pragma once
// The sojourn analysis of a finished run: the open or shut sojourns as a
// 40-bin histogram shown three ways (linear counts, ln of the counts, or
// logarithmic time bins on a square-root scale), the prediction of up to
// four exponential components typed by the user, and the chi-square test.

#include <QPointer>
#include <string>

#include "models/patch/PatchAnalysis.h"
#include "models/patch/PatchDrawing.h"
#include "platform/ui/Dialog.h"

class CSojournAnalysisDlg;
class CTabEdit;
class QLineEdit;
class QPushButton;

enum AnalysisDisplay { ANALYSIS_NORMAL = 0, ANALYSIS_LN_Y = 1, ANALYSIS_LOG_X = 2 };

class CAnalysisHistogram : public CImageWnd {
    Q_OBJECT
public:
    static constexpr int kLogical = 420;
    enum { IDC_TIMEBASE = 134, IDC_Y_MAX = 135, IDC_LN_MAX = 136 };

    CAnalysisHistogram(CSojournAnalysisDlg* pDlg, QWidget* parent);

    // Fields <-> members; false when a field was refused.
    bool UpdateData(bool bSave);
    void ShowFields();
    // Clears the counts: the frame only until the next recompute.
    void SetBlank() {
        if (!m_bBlank) {
            m_bBlank = TRUE;
            Redraw();
        }
    }

    patch_analysis::SojournHistogram m_h;
    int m_nYMax = 150;
    int m_nDisplay = ANALYSIS_NORMAL;
    BOOL m_bBlank = FALSE;
    bool m_bRecomputing = false;

protected:
    void DrawAll(CDC& dc) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    CSojournAnalysisDlg* m_pDlg;
    CTabEdit* m_pTimebase;
    CTabEdit* m_pYMax;
    CTabEdit* m_pLnMax;
};

class CSojournAnalysisDlg : public CDialog {
    Q_OBJECT
public:
    enum {
        IDC_ANALYSE = 1020,
        IDC_DISPLAY_FIRST = 1004,
        IDC_PROP_FIRST = 1026,
        IDC_MEAN_FIRST = 1030,
        IDC_START_BIN = 1034,
        IDC_CHI = 1035,
        IDC_P_TEXT = 1036,
        IDC_DF_TEXT = 1037,
        IDC_COPY = 1045,
        IDC_SAVE = 1046,
        IDC_HISTOGRAM = 133
    };

    // The live histogram's timebase and full-scale count (150 x its divisor).
    CSojournAnalysisDlg(const char* title, const float* data, int count, double mean,
                        double timebase, int fullScale, QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnAnalyse();
    void OnDisplay(int nDisplay);
    void OnSave();
    void OnCopy();
    // Everything again from the fields as they stand.
    void Recompute();
    // The test of the current display into the chi-square, p and df fields.
    void ShowTest();

    CAnalysisHistogram* Histogram() const { return m_pHistogram; }
    // Where Tab and Shift+Tab lead out of the tab-aware fields.
    void FocusFirstTabStop();
    void FocusBeforeHistogram();
    QWidget* LastFocus() const { return m_pLastFocus; }
    std::string Report() const;

    std::string m_strTitle;
    double m_dBinWidth = 0.1;
    double m_dMean;
    int m_nCount;
    double m_dMeans[4] = {1, 0, 0, 0};
    double m_dProps[4] = {1, 0, 0, 0};
    QString m_strP, m_strDf;
    int m_nStartBin = 1;
    double m_dChi = 0;
    int m_nDisplay = ANALYSIS_NORMAL;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void OnFitEdited();
    CAnalysisHistogram* m_pHistogram = nullptr;
    QPushButton* m_pSave = nullptr;
    bool m_bLaidOut = false;
    bool m_bMinimumSet = false;
    QPointer<QWidget> m_pLastFocus;
};

// Registers the dialog templates of SojournAnalysisDlg.cpp (FormTemplates.h).
void RegisterSojournAnalysisDlgForms();
