#pragma once
// The one application object: start-up, the templates, the shared fonts and
// brush, the pane rectangles, the active-pane code, the view registers and
// the idle handler that drives runs.

#include <QBrush>
#include <QFont>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DocView.h"
#include "platform/ui/OutsideChanges.h"
#include "platform/ui/Profile.h"

class CMainFrame;
class CRunView;
class CVoltarisDoc;
class CVoltarisView;
class CHTMLView;
class FrameWnd;
class IdleDriver;
class QObject;

// The command line: any parameter sets the flag; a switch whose first
// character is a model's key (ModelShell::key) names the start model.
class CVoltarisCommandLineInfo {
public:
    void ParseParam(const std::string& param, bool bFlag, bool bLast);
    void Parse(const QStringList& args); // args without the program name

    bool m_bParamGiven = false;
    int m_nStartModel = -1;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    std::string m_strFileName;
};

class CVoltarisApp : public CommandTarget {
public:
    CVoltarisApp();
    ~CVoltarisApp() override;

    // The start-up sequence; false ends the program.
    bool InitInstance(const QStringList& args);
    BOOL OnIdle(long lCount);

    void DialogUnitsToPixels(QRect* r) const;
    void UpdateMainTitle();
    // Loads a document file into the one document, after offering a
    // modified document for saving (false when that is cancelled or the
    // load fails).
    bool OpenDocumentFile(const std::string& path);
    // The load alone, for callers that have already offered to save.
    bool LoadDocumentFile(const std::string& path);
    // A document handed over from outside (FileLoad, a second start):
    // opened as OpenFromOutside does, also during the start-up dialog.
    void HandOverDocument(const std::string& path);
    // A document that does not come from the user's own command (handed
    // over, dropped): opened from the event loop once no dialog, modal loop
    // or menu is open, asking to save first; a newer one replaces one still
    // waiting.
    void OpenFromOutside(const std::string& path);
    void RunResults();
    void ClearResults();

    // The start-up chooser, its choice kept as the start model; the About box.
    void ChooseStartModel();
    void OnAppAbout();
    void OnFileOpen();
    void OnViewNotes();
    void OnViewResults();
    void OnViewSetup();
    void OnViewHtml();
    void OnViewSynapse();
    void OnRestoreLayout();
    void OnCascade();
    // Activates the pane of an active-pane code; nothing, and false, when it
    // has no frame.
    bool ActivatePane(int code);
    // The user's switch to pane `code` (ActivatePane's codes): refused
    // while the active pane refuses to be left.
    bool SwitchPane(int code);

    const DocTemplate* Template(UINT id) const;
    void RegisterResultsView(int nModel, CRunView* view);
    void UnregisterResultsView(CRunView* view);
    CRunView* ResultsView(int nModel) const;
    void RegisterSetupView(int nModel, CView* view);
    void UnregisterView(CView* view);
    CView* SetupView(int nModel) const;
    void AddToRecentFileList(const std::string& path);
    const RecentFileList& RecentFiles() const { return m_recent; }

    // The HTML pane, as far as the document needs it.
    void HtmlStartPage();
    void HtmlNavigate(const std::string& address);
    // A loaded document's link: it may show a page but never opens a document.
    void HtmlNavigateForLoad(const std::string& address);
    std::string HtmlAddress() const;

    CMainFrame* MainFrame() const { return m_pMainFrame; }
    CVoltarisDoc* Document() const { return m_pDoc; }
    IdleDriver* Idle() const { return m_pIdle.get(); }

    int m_nActivePane = 0;
    int m_bParamGiven = 0;
    int m_nDocFormat = 2;
    QBrush m_formBrush;
    int m_nStartModel = 0;
    QFont m_fontTitle, m_fontHeading, m_fontBold, m_fontNormal, m_fontSymbol, m_fontLargeSymbol;
    QRect m_rcNotes, m_rcHtml, m_rcResults, m_rcSetup, m_rcSynapse;
    int m_nDigitsWidth = 0, m_nDigitsHeight = 0, m_nDigitsHeight2 = 0, m_nDigitWidth = 0;
    CVoltarisView* m_pNotesView = nullptr;
    CHTMLView* m_pHtmlView = nullptr;
    FrameWnd* m_pHtmlFrame = nullptr;
    FrameWnd* m_pNotesFrame = nullptr;

private:
    void RegisterTemplates();
    void FitMainWindowToPanes();
    void CentreMainWindow();
    bool StartAutomation(const CVoltarisCommandLineInfo& cmd);
    FrameWnd* PaneFrame(int code) const;
    void ActivateFrame(FrameWnd* frame);
    void UpdatePaneCommand(CmdUI& ui, int code) const;

    std::vector<DocTemplate> m_templates;
    CRunView* m_pResultsViews[6] = {};
    CView* m_pSetupViews[6] = {};
    CVoltarisDoc* m_pDoc = nullptr;
    CMainFrame* m_pMainFrame = nullptr;
    std::unique_ptr<IdleDriver> m_pIdle;
    std::unique_ptr<QObject> m_pAutomation;
    RecentFileList m_recent{4};
    // Until the start-up model is set, changes from outside wait: the switch
    // to that model would throw away a document loaded before it.
    std::unique_ptr<OutsideChanges::Hold> m_pStartHold;
};

// The application object, or null before it is made.
CVoltarisApp* VoltarisApp();
