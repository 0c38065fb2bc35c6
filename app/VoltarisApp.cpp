#include "app/VoltarisApp.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPalette>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <utility>

#include "app/Automation.h"
#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/HtmlView.h"
#include "app/MainFrame.h"
#include "app/ModelRegistry.h"
#include "app/NotesView.h"
#include "app/RunState.h"
#include "app/RunView.h"
#include "app/ShellRegistration.h"
#include "app/StartupDialogs.h"
#include "app/VoltarisDoc.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ClipboardPaste.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DisabledLook.h"
#include "platform/ui/IdleDriver.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/Printer.h"
#include "platform/ui/ToolPlacement.h"

namespace {
CVoltarisApp* g_app = nullptr;

// The model's record, or none.
const ModelShell* ShellOf(int nModel) {
    return nModel >= 0 && nModel < kModelCount ? &GetModelClasses(nModel).shell : nullptr;
}

// The Results view of an open model that runs.
CRunView* RunningView(const CVoltarisDoc* doc, CRunView* const* views) {
    const ModelShell* shell = doc ? ShellOf(doc->m_nModel) : nullptr;
    return shell && shell->runs ? views[doc->m_nModel] : nullptr;
}
} // namespace

CVoltarisApp* VoltarisApp() {
    return g_app;
}

// ---- command line ----

void CVoltarisCommandLineInfo::ParseParam(const std::string& param, bool bFlag, bool bLast) {
    (void)bLast;
    m_bParamGiven = true;
    if (bFlag && !param.empty()) {
        // A switch that starts with a model's key names the start model.
        if (const int model = ModelOfKey(param[0]); model >= 0) m_nStartModel = model;
        const QString f = QString::fromStdString(param).toLower();
        if (f == "embedding") m_bRunEmbedded = true;
        if (f == "automation") m_bRunAutomated = true;
    } else if (!bFlag && m_strFileName.empty()) {
        m_strFileName = param; // the shell's open: loaded once the window shows
    }
}

void CVoltarisCommandLineInfo::Parse(const QStringList& args) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // "/4" and "-4" are switches; "/home/me/a.vtx" is a document (an
        // absolute path on this system), as is an existing file in the root.
        const bool slashSwitch =
            a.startsWith('/') && a.indexOf('/', 1) < 0 && !QFileInfo(a).isFile();
        const bool flag = slashSwitch || a.startsWith('-');
        ParseParam((flag ? a.mid(1) : a).toStdString(), flag, i == args.size() - 1);
    }
}

// ---- the application ----

CVoltarisApp::CVoltarisApp() {
    g_app = this;
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(ID_FILE_PRINT_SETUP, [] {
        QPageSetupDialog dlg(ApplicationPrinter(), QApplication::activeWindow());
        dlg.exec();
    });
    const std::pair<UINT, int> panes[] = {{ID_VIEW_HTML, 0},
                                          {ID_VIEW_NOTES, 1},
                                          {ID_VIEW_SETUP, 2},
                                          {ID_VIEW_RESULTS, 3},
                                          {ID_VIEW_SYNAPSE, 4}};
    for (auto [id, code] : panes) {
        OnCommand(id, [this, code = code] { SwitchPane(code); });
        OnUpdateCommand(id, [this, code = code](CmdUI& ui) { UpdatePaneCommand(ui, code); });
    }
    OnCommand(ID_WINDOW_RESTORE_LAYOUT, [this] { OnRestoreLayout(); });
    OnCommand(ID_WINDOW_CASCADE, [this] { OnCascade(); });
    OnCommand(ID_WINDOW_TILE_HORZ, [this] {
        if (m_pMainFrame) m_pMainFrame->TileFrames();
    });
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        OnCommand(ID_FILE_MRU_FILE1 + UINT(i), [this, i] {
            if (i >= int(m_recent.Files().size())) return;
            const std::string path = m_recent.Files()[size_t(i)];
            if (!QFileInfo::exists(QString::fromStdString(path))) {
                Dialogs::MessageBox(QString("Cannot open the file \"%1\": it no longer exists.")
                                        .arg(QString::fromStdString(path)),
                                    MB_OK | MB_ICONEXCLAMATION);
                m_recent.Remove(i);
                return;
            }
            OpenDocumentFile(path);
        });
    }
}

CVoltarisApp::~CVoltarisApp() {
    m_pIdle.reset();
    m_pAutomation.reset();
    // What came from outside and still waits has nothing left to change;
    // a paste still being read has nowhere left to land.
    OutsideChanges::Discard();
    ClipboardPaste::EndReads();
    // What waited for a dialog to close goes now.
    Lifetime::DeleteAllNow();
    // The document goes first: its destructor touches no window.
    delete m_pDoc;
    m_pDoc = nullptr;
    delete m_pMainFrame;
    m_pMainFrame = nullptr;
    if (g_app == this) g_app = nullptr;
}

void CVoltarisApp::DialogUnitsToPixels(QRect* r) const {
    const int left = r->left() * kDialogBaseUnitX / 8;
    const int right = (r->right() + 1) * kDialogBaseUnitX / 8;
    const int top = r->top() * kDialogBaseUnitY / 16;
    const int bottom = (r->bottom() + 1) * kDialogBaseUnitY / 16;
    r->setCoords(left, top, right - 1, bottom - 1);
}

void CVoltarisApp::RegisterTemplates() {
    m_templates.clear();
    auto add = [this](UINT id, std::function<FrameWnd*()> frame, std::function<CView*()> view) {
        DocTemplate t;
        t.id = id;
        t.createFrame = std::move(frame);
        t.createView = view ? std::move(view) : [] { return new CView; };
        m_templates.push_back(std::move(t));
    };
    add(
        IDR_NOTES, [] { return new CVoltascopeFrame; }, [] { return new CVoltarisView; });
    add(
        IDR_HTML, [] { return new CWebFrame; }, [] { return new CHTMLView; });
    // Each model's panes, in the order of the model numbers: Results, Setup, a third.
    auto child = [] { return new CChildFrame; };
    for (int model = 0; model < kModelCount; ++model) {
        const ModelClasses& m = GetModelClasses(model);
        if (m.shell.resultsTemplate) add(m.shell.resultsTemplate, child, m.createResults);
        if (m.shell.setupTemplate) add(m.shell.setupTemplate, child, m.createSetup);
        if (m.shell.synapseTemplate) add(m.shell.synapseTemplate, child, m.createSynapse);
    }
}

const DocTemplate* CVoltarisApp::Template(UINT id) const {
    for (const DocTemplate& t : m_templates)
        if (t.id == id) return &t;
    return nullptr;
}

bool CVoltarisApp::StartAutomation(const CVoltarisCommandLineInfo& cmd) {
    auto automation = std::make_unique<DocumentAutomation>();
    if (RegisterAutomation(automation.get())) {
        m_pAutomation = std::move(automation);
        return true;
    }
    // Another instance owns the name: one server serves every client, so an
    // instance started for automation hands over to it and ends; one started
    // on a document (a file manager's open) hands the document over.
    QDBusConnection bus = QDBusConnection::sessionBus();
    const bool served = bus.isConnected() && bus.interface() &&
                        bus.interface()->isServiceRegistered(kAutomationService);
    if (served && (cmd.m_bRunEmbedded || cmd.m_bRunAutomated)) return false;
    if (served && !cmd.m_strFileName.empty()) {
        QDBusInterface first(kAutomationService, kAutomationPath, kAutomationInterface, bus);
        const QString path =
            QFileInfo(QString::fromStdString(cmd.m_strFileName)).absoluteFilePath();
        const QDBusMessage reply = first.call("FileLoad", path);
        if (reply.type() == QDBusMessage::ReplyMessage) return false;
    }
    return true; // a plain second start runs on its own, without the bus name
}

bool CVoltarisApp::InitInstance(const QStringList& args) {
    // 1. Self-drawn child windows need no class registration here; the
    //    coloured forms keep the disabled look of their controls.
    UseDisabledLook();
    // The Paste states follow the clipboard's changes from here on.
    ClipboardState::Watch();
    // The edits' context menus and paste keys never wait on another program.
    ClipboardPaste::HandleEdits();
    // 2. The form brush: the active-border colour.
    m_formBrush = QBrush(QApplication::palette().color(QPalette::Window).darker(105));

    // 3. Parse the command line early: an automation start that finds the
    //    server running hands over before any window is made. What the bus
    //    asks from here on waits for the start model.
    m_pStartHold = std::make_unique<OutsideChanges::Hold>(QStringLiteral("the start-up to finish"));
    CVoltarisCommandLineInfo cmd;
    cmd.Parse(args);
    if (!StartAutomation(cmd)) return false;

    // 4. The profile.
    Profile::SetRegistryKey("Voltaris 32");
    m_recent.Load();

    // 5. The templates: the notes and HTML panes' and each model's panes'.
    RegisterTemplates();

    // 6. The main frame.
    m_pMainFrame = new CMainFrame;
    if (!m_pMainFrame->OnCreate()) return false;
    m_pMainFrame->SetAppTarget(this);
    m_pMainFrame->SetRecentFilesProvider([this] { return m_recent.Files(); });
    // The shell's file type: a desktop entry and a MIME type for documents.
    RegisterShellFileTypes(XdgDataHome(), QCoreApplication::applicationFilePath());

    // 7. The one document, through the notes template.
    m_pNotesView = nullptr;
    m_pDoc = new CVoltarisDoc;
    m_pDoc->SetTitle("default");
    m_pMainFrame->SetFallbackDocument(m_pDoc);
    m_pMainFrame->SetMenuResource(IDR_NOTES);
    m_pNotesFrame = Template(IDR_NOTES)->CreateNewFrame(m_pDoc);
    m_pNotesView = qobject_cast<CVoltarisView*>(m_pNotesFrame->GetActiveView());
    DocTemplate::InitialUpdateFrame(m_pNotesFrame);

    // 8. The pane rectangles.
    m_rcNotes = QRect(QPoint(1, 1), QPoint(700 - 1, 470 - 1));
    m_rcHtml = QRect(QPoint(1, 1), QPoint(650 - 1, 470 - 1));
    m_rcResults = QRect(QPoint(30, 1), QPoint(700 - 1, 450 - 1));
    m_rcSetup = QRect(QPoint(1, 1), QPoint(620 - 1, 450 - 1));
    m_rcSynapse = QRect(QPoint(15, 1), QPoint(660 - 1, 450 - 1));
    for (QRect* r : {&m_rcNotes, &m_rcHtml, &m_rcResults, &m_rcSetup, &m_rcSynapse})
        DialogUnitsToPixels(r);
    m_pNotesFrame->MoveWindow(m_rcNotes);

    // 9. The main window: 710 x 555 half dialog units, centred.
    const int width = 710 * kDialogBaseUnitX / 8;
    const int height = 555 * kDialogBaseUnitY / 16;
    m_pMainFrame->resize(width, height);
    CentreMainWindow();

    // 10. The HTML frame.
    m_pHtmlFrame = Template(IDR_HTML)->CreateNewFrame(m_pDoc);
    m_pHtmlView = qobject_cast<CHTMLView*>(m_pHtmlFrame->GetActiveView());
    DocTemplate::InitialUpdateFrame(m_pHtmlFrame);
    m_pHtmlFrame->setWindowTitle("HTML View");
    m_pHtmlFrame->MoveWindow(m_rcHtml);

    // 11. The start model.
    m_bParamGiven = cmd.m_bParamGiven ? 1 : 0;
    m_nStartModel = cmd.m_nStartModel >= 0 ? cmd.m_nStartModel : DefaultModel();
    if (m_bParamGiven)
        OnAppAbout();
    else
        ChooseStartModel();
    m_pDoc->SetModel(m_nStartModel);
    m_pStartHold.reset();

    m_pIdle = std::make_unique<IdleDriver>([this](long n) { return OnIdle(n) != FALSE; });

    // 12. Started for embedding or automation: the window stays hidden.
    // What came from outside during the start-up dialog follows now, as
    // after any dialog (a newer load having replaced an older one).
    if (cmd.m_bRunEmbedded || cmd.m_bRunAutomated) {
        OutsideChanges::RunWaiting();
        return true;
    }
    // 13. Show the main window; a document named on the command line (the
    //     shell's open) is loaded into it.
    FitMainWindowToPanes();
    m_pMainFrame->show();
    if (!cmd.m_strFileName.empty()) OpenDocumentFile(cmd.m_strFileName);
    OutsideChanges::RunWaiting();
    return true;
}

void CVoltarisApp::FitMainWindowToPanes() {
    // The 555 half dialog units counted the caption and borders of the
    // window as well; our frame's inside alone is that tall, which would
    // leave a blank strip below the panes. The window ends where the
    // tallest pane does, still centred. Measured from the bars' sizes, as
    // the window is not laid out before it is first shown.
    if (!m_pMainFrame) return;
    const int height = m_pMainFrame->height();
    int inside = height - m_pMainFrame->menuBar()->sizeHint().height();
    if (!m_pMainFrame->MainToolBar()->isHidden())
        inside -= m_pMainFrame->MainToolBar()->sizeHint().height();
    if (!m_pMainFrame->statusBar()->isHidden())
        inside -= m_pMainFrame->statusBar()->sizeHint().height();
    inside -= 2 * m_pMainFrame->MdiArea()->frameWidth();
    int bottom = 0;
    for (const QRect& r : {m_rcNotes, m_rcHtml, m_rcResults, m_rcSetup, m_rcSynapse})
        bottom = std::max(bottom, r.bottom() + 1);
    const int spare = inside - bottom;
    if (spare <= 0 || spare >= height / 4) return;
    m_pMainFrame->resize(m_pMainFrame->width(), height - spare);
    CentreMainWindow();
}

void CVoltarisApp::CentreMainWindow() {
    // Centred on the screen, but never with the title or the menu bar off
    // it: a screen smaller than the window (a high scale on a small
    // display) cuts off its bottom instead. The move places the frame, so
    // the frame's size is what is centred where the window system has
    // given one already.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!m_pMainFrame || !screen) return;
    const QSize frame = m_pMainFrame->frameGeometry().size().expandedTo(m_pMainFrame->size());
    m_pMainFrame->move(MainWindowStart(frame, screen->geometry(), screen->availableGeometry()));
}

BOOL CVoltarisApp::OnIdle(long lCount) {
    // The framework's own idle work first: the toolbar's button states.
    if (lCount <= 0) {
        if (m_pMainFrame) m_pMainFrame->UpdateToolBarState();
        if (auto* notes = qobject_cast<CVoltascopeFrame*>(m_pNotesFrame))
            notes->FormatBar()->OnIdleUpdate();
        return TRUE;
    }
    if (g_nRunState != RUN_RUNNING) return FALSE;
    CRunView* view = RunningView(m_pDoc, m_pResultsViews);
    return view ? view->IdleStep() : FALSE;
}

void CVoltarisApp::UpdateMainTitle() {
    if (!m_pMainFrame || !m_pDoc) return;
    std::string title = "Voltaris";
    if (const ModelShell* shell = ShellOf(m_pDoc->m_nModel)) title += shell->titlePhrase;
    title += m_pDoc->GetTitle();
    m_pMainFrame->setWindowTitle(QString::fromLatin1(title.data(), int(title.size())));
}

bool CVoltarisApp::OpenDocumentFile(const std::string& path) {
    if (!m_pDoc || !m_pDoc->SaveModified()) return false;
    return LoadDocumentFile(path);
}

void CVoltarisApp::HandOverDocument(const std::string& path) {
    OpenFromOutside(path);
}

void CVoltarisApp::OpenFromOutside(const std::string& path) {
    // Loaded once no dialog, modal loop or menu is open, after the changes
    // that came before it; a newer load replaces one still waiting, so that
    // a script retrying a file while a box is open piles nothing up.
    const bool replaced = OutsideChanges::RunWhenSafe(
        [path] {
            if (CVoltarisApp* app = VoltarisApp()) app->OpenDocumentFile(path);
        },
        "load");
    if (replaced)
        qInfo("Voltaris: the waiting load was replaced by \"%s\".",
              QFile::encodeName(QString::fromStdString(path)).constData());
}

bool CVoltarisApp::LoadDocumentFile(const std::string& path) {
    // The load itself sends the views their refresh hint (ApplyLoaded); the
    // title and path change no view.
    if (!m_pDoc || !m_pDoc->OnOpenDocument(path)) return false;
    m_pDoc->SetPathName(path);
    m_pDoc->SetTitle(QFileInfo(QString::fromStdString(path)).fileName().toStdString());
    AddToRecentFileList(path);
    UpdateMainTitle();
    return true;
}

void CVoltarisApp::AddToRecentFileList(const std::string& path) {
    const QString abs = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    m_recent.Add(abs.toStdString());
}

void CVoltarisApp::RunResults() {
    const ModelShell* shell = m_pDoc ? ShellOf(m_pDoc->m_nModel) : nullptr;
    if (!shell || !shell->runs) return;
    if (CRunView* view = m_pResultsViews[m_pDoc->m_nModel]) view->ActivateAndRun();
    if (m_pIdle) m_pIdle->Kick();
}

void CVoltarisApp::ClearResults() {
    if (CRunView* view = RunningView(m_pDoc, m_pResultsViews)) view->ClearDisplay();
}

// ---- registers ----

void CVoltarisApp::RegisterResultsView(int nModel, CRunView* view) {
    if (nModel >= 0 && nModel < kModelCount) m_pResultsViews[nModel] = view;
}

void CVoltarisApp::UnregisterResultsView(CRunView* view) {
    for (CRunView*& v : m_pResultsViews)
        if (v == view) v = nullptr;
}

CRunView* CVoltarisApp::ResultsView(int nModel) const {
    return nModel >= 0 && nModel < kModelCount ? m_pResultsViews[nModel] : nullptr;
}

void CVoltarisApp::RegisterSetupView(int nModel, CView* view) {
    if (nModel >= 0 && nModel < kModelCount) m_pSetupViews[nModel] = view;
}

void CVoltarisApp::UnregisterView(CView* view) {
    for (CView*& v : m_pSetupViews)
        if (v == view) v = nullptr;
}

CView* CVoltarisApp::SetupView(int nModel) const {
    return nModel >= 0 && nModel < kModelCount ? m_pSetupViews[nModel] : nullptr;
}

// ---- panes ----

FrameWnd* CVoltarisApp::PaneFrame(int code) const {
    if (!m_pDoc) return nullptr;
    switch (code) {
    case 0:
        return m_pHtmlFrame;
    case 1:
        return m_pNotesFrame;
    case 2:
        return m_pDoc->SetupFrame();
    case 3:
        return m_pDoc->ResultsFrame();
    case 4:
        return m_pDoc->SynapseFrame();
    default:
        return nullptr;
    }
}

void CVoltarisApp::ActivateFrame(FrameWnd* frame) {
    if (frame && m_pMainFrame) m_pMainFrame->ActivateFrame(frame);
}

bool CVoltarisApp::ActivatePane(int code) {
    FrameWnd* frame = PaneFrame(code);
    ActivateFrame(frame);
    return frame != nullptr;
}

bool CVoltarisApp::SwitchPane(int code) {
    FrameWnd* frame = PaneFrame(code);
    FrameWnd* current = m_pMainFrame ? m_pMainFrame->ActiveFrame() : nullptr;
    // What a field shows is what the model holds: a field refused as its
    // pane is left keeps the pane.
    if (frame && current && current != frame && !current->MayLeave()) return false;
    return ActivatePane(code);
}

void CVoltarisApp::OnViewNotes() {
    SwitchPane(1);
}
void CVoltarisApp::OnViewResults() {
    SwitchPane(3);
}
void CVoltarisApp::OnViewSetup() {
    SwitchPane(2);
}
void CVoltarisApp::OnViewHtml() {
    SwitchPane(0);
}
void CVoltarisApp::OnViewSynapse() {
    SwitchPane(4);
}

void CVoltarisApp::UpdatePaneCommand(CmdUI& ui, int code) const {
    FrameWnd* frame = PaneFrame(code);
    if (!m_pDoc || !frame) return; // state left as it is
    ui.Enable(frame->isMinimized() || (m_pMainFrame && m_pMainFrame->ActiveFrame() != frame));
}

void CVoltarisApp::OnCascade() {
    if (!m_pMainFrame) return;
    QMdiArea* area = m_pMainFrame->MdiArea();
    area->cascadeSubWindows();
    // The area staggers the panes at the sizes their contents hint, far too
    // small for a form: each keeps the size of its place in the layout, as
    // far as the area reaches from where it now starts.
    const QRect room = area->viewport()->rect();
    for (FrameWnd* f : m_pMainFrame->Frames()) {
        if (f->isMinimized() || f->isMaximized() || f->isHidden()) continue;
        const QRect* place = f == m_pNotesFrame            ? &m_rcNotes
                             : f == m_pHtmlFrame           ? &m_rcHtml
                             : !m_pDoc                     ? nullptr
                             : f == m_pDoc->SetupFrame()   ? &m_rcSetup
                             : f == m_pDoc->ResultsFrame() ? &m_rcResults
                             : f == m_pDoc->SynapseFrame() ? &m_rcSynapse
                                                           : nullptr;
        if (!place) continue;
        const QPoint at = f->geometry().topLeft();
        const QSize fits(std::max(1, room.right() + 1 - at.x()),
                         std::max(1, room.bottom() + 1 - at.y()));
        f->resize(place->size().boundedTo(fits));
    }
}

void CVoltarisApp::OnRestoreLayout() {
    if (!m_pDoc) return;
    if (m_pNotesFrame) m_pNotesFrame->MoveWindow(m_rcNotes);
    if (m_pHtmlFrame) m_pHtmlFrame->MoveWindow(m_rcHtml);
    if (FrameWnd* f = m_pDoc->ResultsFrame()) f->MoveWindow(m_rcResults);
    if (const ModelShell* shell = ShellOf(m_pDoc->m_nModel); shell && shell->synapseTemplate)
        if (FrameWnd* f = m_pDoc->SynapseFrame()) f->MoveWindow(m_rcSynapse);
    if (FrameWnd* f = m_pDoc->SetupFrame()) f->MoveWindow(m_rcSetup);
}

void CVoltarisApp::ChooseStartModel() {
    CModelChooserDlg dlg;
    // Whatever ended the dialog, the choice stands (the default model unless
    // one was picked).
    static_cast<void>(dlg.DoModal());
    m_nStartModel = dlg.m_nModel;
}

void CVoltarisApp::OnAppAbout() {
    CAboutDlg dlg;
    static_cast<void>(dlg.DoModal()); // OK and Cancel alike only close it
}

void CVoltarisApp::OnFileOpen() {
    FileDialogRequest req;
    req.save = false;
    req.title = "Open";
    req.filter = "Voltaris Files (*.vtx)|*.vtx||";
    req.defaultExt = "vtx";
    const std::optional<QString> path = Dialogs::FileDialog(req);
    if (path) OpenDocumentFile(path->toStdString());
}

void CVoltarisApp::HtmlStartPage() {
    if (m_pHtmlView) m_pHtmlView->LoadStartPage();
}

void CVoltarisApp::HtmlNavigate(const std::string& address) {
    if (m_pHtmlView) m_pHtmlView->Navigate(address);
}

void CVoltarisApp::HtmlNavigateForLoad(const std::string& address) {
    if (m_pHtmlView) m_pHtmlView->Navigate(address, CHTMLView::Origin::Load);
}

std::string CVoltarisApp::HtmlAddress() const {
    return m_pHtmlView ? m_pHtmlView->GetLocationURL() : std::string();
}
