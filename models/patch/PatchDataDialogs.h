#pragma once
// The Data menu's other dialogs: the burst analysis, the data summary and
// the chart-recorder view of the open and shut periods.

#include <cstdint>

#include "models/patch/PatchAnalysis.h"
#include "models/patch/PatchDrawing.h"
#include "platform/ui/Dialog.h"

class QLineEdit;
class QPushButton;

// "Analysis of Bursts of Channel Openings" (template 189).
class CBurstAnalysisDlg : public CDialog {
    Q_OBJECT
public:
    enum {
        IDC_CRITERION = 1019,
        IDC_ANALYSE = 1020,
        IDC_OPENINGS = 1021,
        IDC_BURST_LENGTH = 1022,
        IDC_GAP_LENGTH = 1023,
        IDC_OPEN_PER_BURST = 1024,
        IDC_BURSTS = 1025,
        IDC_INTERBURST = 1026,
        IDC_SAVE = 1004
    };
    CBurstAnalysisDlg(const float* shut, const float* open, int count, double meanOpen,
                      QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;

    void OnAnalyse();
    void OnCriterionEdited();
    void OnSave();
    std::string Report() const;

    double m_dCriterion = 2.0;
    patch_analysis::BurstResult m_result;
    bool m_bAnalysed = false;

private:
    void ShowResults();
    const float* m_pShut;
    const float* m_pOpen;
    int m_nCount;
    double m_dMeanOpen;
    QPushButton* m_pSave = nullptr;
};

// "Data Summary" (template 190).
class CDataSummaryDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDC_SAVE = 1004 };
    explicit CDataSummaryDlg(QWidget* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSave();
    std::string Report() const;

    double m_dTotal = 0, m_dTotalOpen = 0, m_dTotalShut = 0, m_dMeanOpen = 0, m_dMeanShut = 0;
    int m_nPairs = 0;
};

class CViewDataDlg;

// The chart window of the View Data dialog: five lines of 50 ms a page,
// the shut level below the open level on each.
class CViewArea : public CImageWnd {
    Q_OBJECT
public:
    static constexpr int kLogicalWidth = 700;
    static constexpr int kLogicalHeight = 600;
    struct Start {
        int level = 1; // 1 shut, 0 open
        int pair = 0;
        int64_t carry = 0; // logical units left over from the line above
    };
    CViewArea(CViewDataDlg* pDlg, const float* shut, const float* open, int count, QWidget* parent);

    void Beginning();
    void NextLine();

    int m_nFirstLine = 0;
    Start m_page, m_second;

protected:
    void DrawAll(CDC& dc) override;

private:
    CViewDataDlg* m_pDlg;
    const float* m_pShut;
    const float* m_pOpen;
    int m_nCount;
};

// "View Data" (template 193).
class CViewDataDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDC_NEXT_LINE = 1174, IDC_BEGINNING = 1175, IDC_COPY = 1005, IDC_VIEW_AREA = 137 };
    CViewDataDlg(const float* shut, const float* open, int count, QWidget* pParent = nullptr);
    CViewArea* Area() const { return m_pArea; }
    void OnCopy();

    int m_nMsPerLine = 50;

private:
    CViewArea* m_pArea;
};

// Registers the dialog templates of PatchDataDialogs.cpp (FormTemplates.h).
void RegisterPatchDataDialogsForms();
