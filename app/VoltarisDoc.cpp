/*
 * Keeps the one document: the current model's data, the frames that show it, the notes, the linked
 * page, and their file. Loading runs in two steps: ReadFrame fills a Loaded without replacing
 * anything in the open document, and ApplyLoaded puts it in place once the read has succeeded.
 * Where a model's data is replaced, the views first drop their pointers through
 * ReleaseDataPointers, then the old data is retired and the new put in. A switch from the Model
 * menu goes through SaveModified first, which stores what the edit fields hold and may call the
 * switch off.
 */
#include "app/VoltarisDoc.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/AppServices.h"
#include "app/CommandIds.h"
#include "app/LinkHtmlDlg.h"
#include "app/ModelRegistry.h"
#include "app/NotesView.h"
#include "app/NumericalHelpers.h"
#include "app/Password.h"
#include "app/Rtf.h"
#include "app/RunState.h"
#include "app/RunView.h"
#include "app/SerializeHelpers.h"
#include "app/TutorialDlg.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisData.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/ToolPlacement.h"

namespace {
const char* const kDocumentFilter = "Voltaris Files (*.vtx)|*.vtx||";

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

// Everything a file says, held apart until it has been read whole. It owns the new data, so a read
// that breaks off frees it with the rest. linkKind is 0 for no page, 1 for a page in a file and 2
// for any other address, and linkText is set for 1 and 2.
struct CVoltarisDoc::Loaded {
    uint32_t format = 2;
    int model = 0;
    uint32_t pane = 0;
    int readOnly = 0;
    uint32_t linkKind = 0;
    std::string linkText;
    std::unique_ptr<CVoltarisData> data;
    std::vector<uint8_t> notes;
};

// Writes over bytes at an earlier offset and goes back to the position it started from, even when
// the write fails. False covers a closed file, a failed seek and a short write.
bool COutputFile::WriteAt(long offset, const void* p, size_t n) {
    if (!m_file) return false;
    const long end = std::ftell(m_file);
    bool ok = std::fseek(m_file, offset, SEEK_SET) == 0 && std::fwrite(p, 1, n, m_file) == n;
    ok = std::fseek(m_file, end, SEEK_SET) == 0 && ok;
    return ok;
}

void COutputFile::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

CVoltarisDoc::CVoltarisDoc() : m_notesRtf(EmptyNotesRtf()) {
    // Each model's entry in the Model menu.
    for (int model = 0; model < kModelCount; ++model)
        if (const UINT id = GetModelClasses(model).shell.menuCommand)
            OnCommand(id, [this, model] { OnModelCommand(model); });
    OnCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    OnCommand(ID_FILE_LINK_HTML, [this] { OnLinkHtml(); });
    OnCommand(ID_RUN_TUTORIAL, [this] { OnRunTutorial(); });
    OnCommand(ID_FILE_OPEN_LEGACY, [this] { OnOpenLegacyFile(); });
    OnCommand(ID_VIEW_SET_PASSWORD, [this] { SetOrChangePassword(*this); });
    OnCommand(ID_FILE_CHECK_BEFORE_CLOSE, [this] { m_bCheckBeforeClose = !m_bCheckBeforeClose; });
    OnUpdateCommand(ID_FILE_CHECK_BEFORE_CLOSE,
                    [this](CmdUI& ui) { ui.SetCheck(m_bCheckBeforeClose ? 1 : 0); });
}

CVoltarisDoc::~CVoltarisDoc() {
    // The views may still point into the data, so they let go before it is deleted.
    ReleaseDataPointers();
    delete m_pData;
    m_pData = nullptr;
    delete m_pTutorialDlg;
    m_pTutorialDlg = nullptr;
    if (!m_strTempFile.empty()) std::remove(m_strTempFile.c_str());
}

std::vector<uint8_t> CVoltarisDoc::EmptyNotesRtf() {
    return Rtf::FromPlainText({});
}

void CVoltarisDoc::SetTitle(const std::string& title) {
    CDocument::SetTitle(title);
}

// The last separator is kept, so a page name can be appended as it is: /lab/a.vtx gives /lab/.
// Empty for a document without a path.
std::string CVoltarisDoc::GetDocumentFolder() const {
    const size_t slash = m_strDocPath.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : m_strDocPath.substr(0, slash + 1);
}

FrameWnd* CVoltarisDoc::ResultsFrame() const {
    return m_nModel >= 0 && m_nModel < kModelCount ? m_pResultsFrame[m_nModel] : nullptr;
}

FrameWnd* CVoltarisDoc::SetupFrame() const {
    return m_nModel >= 0 && m_nModel < kModelCount ? m_pSetupFrame[m_nModel] : nullptr;
}

// ---- model switching ----

void CVoltarisDoc::ReleaseDataPointers() {
    for (ViewBase* v : Views())
        v->OnDataReleased();
}

// Afterwards m_pData is null, so the caller has to put new data in at once. The old object may
// outlive this call, as DeleteNowOrWhenSafe decides when it goes.
void CVoltarisDoc::RetireModelData() {
    // A dialog open over the data it retires writes nothing back.
    Lifetime::DataReplaced();
    ReleaseDataPointers();
    Lifetime::DeleteNowOrWhenSafe(std::unique_ptr<CVoltarisData>(m_pData));
    m_pData = nullptr;
}

void CVoltarisDoc::CreateModelData() {
    std::unique_ptr<CVoltarisData> data = MakeModelData(m_nModel);
    if (!data) return;
    RetireModelData();
    m_pData = data.release();
    m_pData->m_pDoc = this;
}

void CVoltarisDoc::CreateModelViews(int nModel) {
    CVoltarisApp* app = VoltarisApp();
    if (!app || nModel < 0 || nModel >= kModelCount) return;
    auto open = [&](UINT id, const QRect& rect) -> FrameWnd* {
        const DocTemplate* t = app->Template(id);
        if (!t) return nullptr;
        FrameWnd* frame = t->CreateNewFrame(this);
        DocTemplate::InitialUpdateFrame(frame);
        frame->MoveWindow(rect);
        if (MdiFrameWindow* main = MdiFrameWindow::Instance()) main->ActivateFrame(frame);
        return frame;
    };
    ShowTipsOf(nModel);
    const ModelShell& shell = GetModelClasses(nModel).shell;
    m_pResultsFrame[nModel] = open(shell.resultsTemplate, app->m_rcResults);
    if (shell.synapseTemplate) m_pSynapseFrame = open(shell.synapseTemplate, app->m_rcSynapse);
    m_pSetupFrame[nModel] = open(shell.setupTemplate, app->m_rcSetup);
    if (MdiFrameWindow* main = MdiFrameWindow::Instance()) main->LoadToolBar(shell.toolBar);
}

void CVoltarisDoc::DestroyModelViews(int nModel) {
    if (nModel < 0 || nModel >= kModelCount) return;
    // By reference, so the document's own pointer is cleared and the frame cannot be destroyed
    // twice.
    auto destroy = [](FrameWnd*& frame) {
        if (frame) frame->Destroy();
        frame = nullptr;
    };
    destroy(m_pResultsFrame[nModel]);
    destroy(m_pSetupFrame[nModel]);
    if (GetModelClasses(nModel).shell.synapseTemplate) destroy(m_pSynapseFrame);
}

// Starts the model afresh with new data and asks no question; a caller that must not lose changes
// calls SaveModified first. m_nModel still names the old model while its views are destroyed, and
// has to name the new one before CreateModelData reads it.
void CVoltarisDoc::SetModel(int nModel) {
    if (nModel < 0 || nModel >= kModelCount) return;
    // Before the views leave the document, which is how they are reached.
    ReleaseDataPointers();
    DestroyModelViews(m_nModel);
    g_nRunState = RUN_IDLE;
    m_nModel = nModel;
    CreateModelData();
    CreateModelViews(nModel);
    if (CVoltarisApp* app = VoltarisApp()) app->HtmlStartPage();
    SetTitle("default");
    SetModifiedFlag(false);
    AppUpdateMainTitle();
}

// Empties the notes and forgets both paths: the path name, which Save offers, and m_strDocPath,
// whose folder resolves page names. The model's data stays, so OnModelCommand follows with
// SetModel.
void CVoltarisDoc::NewDocument() {
    m_notesRtf = EmptyNotesRtf();
    ++m_nNotesGeneration;
    if (CVoltarisApp* app = VoltarisApp(); app && app->m_pNotesView) app->m_pNotesView->LoadNotes();
    SetPathName(std::string());
    m_strDocPath.clear();
}

void CVoltarisDoc::OnModelCommand(int nModel) {
    if (!SaveModified()) return;
    NewDocument();
    SetModel(nModel);
}

void CVoltarisDoc::OnLinkHtml() {
    CVoltarisApp* app = VoltarisApp();
    std::string current = app ? app->HtmlAddress() : m_strHtmlLink;
    if (StartsWith(current, "res://")) current.clear();
    m_strHtmlLink = current;
    CLinkHtmlDlg dlg;
    dlg.m_strLink = Q(m_strHtmlLink);
    if (dlg.DoModal() != DialogResult::OK) return;
    const QString text = dlg.m_strLink.trimmed();
    if (text.isEmpty()) {
        m_strHtmlLink.clear();
        if (app) app->HtmlStartPage();
        return;
    }
    // Any scheme followed by "://" is an address; anything else a file name.
    static const QRegularExpression kAddress("^[A-Za-z][A-Za-z0-9+.-]*://");
    // C:/page.htm has a single slash after the colon, so it does not match and is looked up as a
    // file.
    if (kAddress.match(text).hasMatch()) {
        m_strHtmlLink = text.toStdString();
    } else {
        const QFileInfo file(text);
        if (!file.isFile()) {
            Dialogs::MessageBox("Unable to find specified file", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        m_strHtmlLink = QUrl::fromLocalFile(file.absoluteFilePath()).toString().toStdString();
    }
    if (app) app->HtmlNavigate(m_strHtmlLink);
}

// Made on first use and owned by the document, whose destructor deletes it; later calls return the
// same dialog.
CTutorialDlg* CVoltarisDoc::TutorialDlg() {
    if (!m_pTutorialDlg) {
        m_pTutorialDlg = new CTutorialDlg;
        m_pTutorialDlg->m_pDoc = this;
    }
    return m_pTutorialDlg;
}

void CVoltarisDoc::OnRunTutorial() {
    CTutorialDlg* dlg = TutorialDlg();
    if (dlg->IsLoaded() || dlg->LoadTutorial()) {
        // The first time clear of the pane the page brought to the front
        // (Setup's fields) where that is not the Results view, then of what
        // the Results view's tools keep clear; Goldman's view, which has
        // none, is kept clear of whole.
        KeepLevels keep;
        size_t beforeOtherTools = 0;
        MdiFrameWindow* main = MdiFrameWindow::Instance();
        FrameWnd* front = main ? main->ActiveFrame() : nullptr;
        if (front && front != ResultsFrame())
            if (CView* view = front->GetActiveView()) keep = view->KeepInView();
        CView* results = ResultsFrame() ? ResultsFrame()->GetActiveView() : nullptr;
        if (dynamic_cast<CRunView*>(results)) {
            if (keep.empty()) beforeOtherTools = results->KeptBeforeOtherTools();
            const KeepLevels own = results->KeepInView();
            keep.insert(keep.end(), own.begin(), own.end());
        } else if (results) {
            keep.push_back({GlobalRect(results)});
        }
        if (results) PlaceToolOffTheBars(dlg, results->window(), keep, beforeOtherTools);
        dlg->show();
        dlg->raise();
    }
}

bool CVoltarisDoc::StoreEditedFields() {
    // A copy: a field's message runs a modal loop.
    const std::vector<ViewBase*> views = Views();
    for (ViewBase* v : views) {
        // An earlier field's message may have let a view close, so its pointer is looked up before
        // it is used.
        if (std::find(Views().begin(), Views().end(), v) == Views().end()) continue;
        if (auto* view = dynamic_cast<CView*>(v); view && !view->StoreEditedField()) return false;
    }
    return true;
}

// True means the caller may go on and discard the document. False means it must stop: a field
// refused its text, the user cancelled, or Yes was followed by a save that was cancelled or
// failed.
bool CVoltarisDoc::SaveModified() {
    // What the fields show is what is saved or given up.
    if (!StoreEditedFields()) return false;
    // With the check switched off, changes are given up without a question.
    if (!m_bCheckBeforeClose || !IsModified()) return true;
    const QString text = QString("Save changes to %1?").arg(Q(GetTitle()));
    switch (Dialogs::MessageBox(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return true;
    default:
        return false;
    }
}

// Asks for a path each time, also for a document that has one, which is then the suggestion. A
// document without one is offered its title, so default becomes default.vtx.
bool CVoltarisDoc::DoFileSave() {
    FileDialogRequest req;
    req.save = true;
    req.title = "Save As";
    req.filter = kDocumentFilter;
    req.defaultExt = "vtx";
    std::string initial = GetPathName();
    if (initial.empty()) initial = GetTitle() + ".vtx";
    req.initialPath = Q(initial);
    const std::optional<QString> path = Dialogs::FileDialog(req);
    if (!path) return false;
    return OnSaveDocument(path->toStdString());
}

// ---- the file ----

void CVoltarisDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }
    Loaded loaded;
    if (ReadFrame(ar, loaded)) ApplyLoaded(loaded);
}

// ReadFrame reads these fields back in this order: version, format, model, pane, read-only flag,
// link and model block, with the reserved parts between, then the notes. A change here needs the
// same change there.
void CVoltarisDoc::Store(CArchive& ar) {
    CVoltarisApp* app = VoltarisApp();
    // The notes view may hold text not yet in m_notesRtf, which is what gets written.
    if (app && app->m_pNotesView) app->m_pNotesView->CommitNotes();
    ar.WriteString(m_strVersion);
    ar.WriteDWord(2);
    ar.WriteDWord(uint32_t(m_nModel));
    ar.WriteDWord(uint32_t(app ? app->m_nActivePane : 0));
    ar.WriteDWord(uint32_t(m_bNotesReadOnly));
    SerializeReserved(ar, 1234);

    // OnSaveDocument has already set the new path, so this is the folder being saved to, not the
    // one loaded from.
    const std::string folder = GetDocumentFolder();
    m_strHtmlLink = app ? app->HtmlAddress() : std::string();
    if (m_strHtmlLink.empty() || StartsWith(m_strHtmlLink, "res://")) {
        ar.WriteDWord(0);
    } else if (StartsWith(Lower(m_strHtmlLink), "file://") || StartsWith(m_strHtmlLink, "/")) {
        ar.WriteDWord(1);
        // A page beside the document is stored by name, so both can move together.
        const std::string local = StartsWith(m_strHtmlLink, "/")
                                      ? m_strHtmlLink
                                      : QUrl(Q(m_strHtmlLink)).toLocalFile().toStdString();
        const size_t slash = local.find_last_of('/');
        const std::string pageFolder = slash == std::string::npos ? "" : local.substr(0, slash + 1);
        // Saving /lab/a.vtx with a file address for /lab/page.html stores page.html; a page in
        // /www keeps its whole address.
        if (!folder.empty() && pageFolder == folder)
            ar.WriteString(local.substr(slash + 1));
        else
            ar.WriteString(m_strHtmlLink);
    } else {
        ar.WriteDWord(2);
        ar.WriteString(m_strHtmlLink);
    }
    SerializeReserved(ar, 1234);
    m_pData->Serialize(ar);
    SerializeTagString(ar, "endCheck");
    // No length is written: the notes run to the end of the file, so nothing may follow them.
    ar.WriteBytes(m_notesRtf.data(), m_notesRtf.size());
}

// False means the version was not recognised and the user has been told. A damaged file is
// reported by an exception instead, which the caller has to catch.
bool CVoltarisDoc::ReadFrame(CArchive& ar, Loaded& out) {
    const std::string version = ar.ReadString();
    if (Lower(version) != Lower(m_strVersion) && Lower(version) != Lower(m_strAcceptedVersion)) {
        const std::string shown = ReadableVersion(version);
        Dialogs::MessageBox(QString("Parameter file not recognized - version reports: %1.")
                                .arg(QString::fromLatin1(shown.data(), int(shown.size()))),
                            MB_OK | MB_ICONEXCLAMATION);
        if (version.compare(0, 5, "HTML>") == 0)
            Dialogs::MessageBox("This may be an HTML file. Try File: Open HTML menu.",
                                MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    out.format = ar.ReadDWord();
    const uint32_t model = ar.ReadDWord();
    // Checked before the number picks a model class. Compared unsigned, so 0xFFFFFFFF is refused
    // too, and the message shows it as -1.
    if (model >= uint32_t(kModelCount))
        ar.ThrowFormat("the model number " + std::to_string(int32_t(model)) +
                       " is not one of 0 to 5");
    out.model = int(model);
    out.pane = ar.ReadDWord();
    out.readOnly = ar.ReadDWord() ? 1 : 0;
    SerializeReserved(ar, 1234);
    out.linkKind = ar.ReadDWord();
    if (out.linkKind != 0) out.linkText = ar.ReadString();
    SerializeReserved(ar, 1234);

    out.data = MakeModelData(out.model);
    out.data->m_pDoc = this;
    // The model block reads the format number from the application.
    const int oldFormat = AppDocumentFormat();
    // The old number comes back below whether the read succeeds or throws, as the open document
    // still goes by it; ApplyLoaded sets the new one for good. The limit keeps a large value from
    // turning negative as an int.
    AppSetDocumentFormat(int(std::min<uint32_t>(out.format, 0x7FFFFFFF)));
    try {
        out.data->Serialize(ar);
        SerializeTagString(ar, "endCheck");
    } catch (...) {
        AppSetDocumentFormat(oldFormat);
        throw;
    }
    AppSetDocumentFormat(oldFormat);
    out.notes = ar.ReadToEnd();
    return true;
}

// For another model the frames are rebuilt, so the old ones go before the data they show and the
// new ones come after the new data is in place. For the same model the frames stay and the data
// alone is exchanged.
void CVoltarisDoc::ReplaceModel(int nModel, std::unique_ptr<CVoltarisData> data) {
    if (nModel != m_nModel) {
        ReleaseDataPointers();
        DestroyModelViews(m_nModel);
        g_nRunState = RUN_IDLE;
        m_nModel = nModel;
        RetireModelData();
        m_pData = data.release();
        CreateModelViews(nModel);
    } else {
        // The views stay: their pointers are renewed by the load's update.
        RetireModelData();
        m_pData = data.release();
    }
}

// Runs once the whole file has been read, as there is no way back from here. The order matters: a
// run is ended while its data still exists, the model is replaced, then page, notes and pane
// follow.
void CVoltarisDoc::ApplyLoaded(Loaded& in) {
    CVoltarisApp* app = VoltarisApp();
    if (!m_strTempFile.empty()) {
        std::remove(m_strTempFile.c_str());
        m_strTempFile.clear();
    }
    AppSetDocumentFormat(int(std::min<uint32_t>(in.format, 0x7FFFFFFF)));
    m_bNotesReadOnly = in.readOnly;
    // A run must not go on over data that is being replaced.
    if (app && (g_nRunState == RUN_RUNNING || g_nRunState == RUN_PAUSED))
        if (CRunView* view = app->ResultsView(m_nModel)) view->OnEnd();
    ReplaceModel(in.model, std::move(in.data));
    // A sweep document without a picture of its own shows none: the traces
    // of an earlier run would otherwise stay on screen, and be saved with it.
    if (!m_pData->OnLoadedIntoDocument() && GetModelClasses(m_nModel).shell.sweep && app)
        if (CRunView* view = app->ResultsView(m_nModel)) view->ClearDisplay();

    if (m_bLoadFromHtmlPane) {
        // Loaded from a link of the page shown: the lesson page stays.
        if (app) m_strHtmlLink = app->HtmlAddress();
    } else if (in.linkKind == 0) {
        m_strHtmlLink.clear();
        if (app) app->HtmlStartPage();
    } else {
        // A page stored by name lies beside the document; it stays a file
        // address so the next save stores it by name again.
        if (in.linkKind == 1 && !StartsWith(Lower(in.linkText), "file://"))
            m_strHtmlLink =
                QUrl::fromLocalFile(Q(GetDocumentFolder() + in.linkText)).toString().toStdString();
        else
            m_strHtmlLink = in.linkText;
        if (app) app->HtmlNavigateForLoad(m_strHtmlLink);
    }
    m_notesRtf = std::move(in.notes);
    ++m_nNotesGeneration;
    // A code naming no pane of this model activates nothing: the pane that
    // is active stays, and is what the next save stores.
    const int pane = in.pane <= 4 ? int(in.pane) : -1;
    if (app && app->ActivatePane(pane)) app->m_nActivePane = pane;
    // Last, because after a load for the same model the views have dropped their pointers and take
    // up the new data here.
    UpdateAllViews(nullptr, HINT_REFRESH);
}

bool CVoltarisDoc::OnOpenDocument(const std::string& path) {
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const CArchiveException& e) {
        Dialogs::MessageBox(
            QString("Failed to open document.\n%1").arg(QString::fromLocal8Bit(e.what())),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return LoadFromBytes(std::move(bytes), path);
}

// Both failures put the old path back and leave the open data and notes in place; a success ends
// with ApplyLoaded and a cleared modified flag. Title and path name are not set here.
bool CVoltarisDoc::LoadFromBytes(std::vector<uint8_t> bytes, const std::string& path) {
    const QString qpath = Q(path);
    // The folder of the file being read resolves a stored page name; it
    // becomes the document's only when the read succeeds.
    const std::string oldDocPath = m_strDocPath;
    m_strDocPath = path;
    CArchive ar(CArchive::load, std::move(bytes), path);
    Loaded loaded;
    try {
        if (!ReadFrame(ar, loaded)) {
            m_strDocPath = oldDocPath;
            return false;
        }
    } catch (const CArchiveException& e) {
        m_strDocPath = oldDocPath;
        g_nLegacyModule = 0;
        Dialogs::MessageBox(
            QString("Failed to open document \"%1\":\n%2.\nThe open document was left as it was.")
                .arg(qpath, QString::fromLocal8Bit(e.what())),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    ApplyLoaded(loaded);
    SetModifiedFlag(false);
    return true;
}

bool CVoltarisDoc::OnSaveDocument(const std::string& path) {
    const std::string oldDocPath = m_strDocPath;
    // Set before Store runs, because Store compares the page's folder with this one; put back if
    // saving fails.
    m_strDocPath = path;
    try {
        CArchive ar(CArchive::store, {}, path);
        Store(ar);
        // The content is complete in memory by now, so an exception from Store means this write
        // never starts.
        WriteWholeFile(path, ar.Buffer());
    } catch (const CArchiveException& e) {
        m_strDocPath = oldDocPath;
        Dialogs::MessageBox(QString("Failed to save document \"%1\":\n%2.")
                                .arg(Q(path), QString::fromLocal8Bit(e.what())),
                            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    SetPathName(path);
    SetTitle(FileNameOf(path));
    SetModifiedFlag(false);
    if (CVoltarisApp* app = VoltarisApp()) app->AddToRecentFileList(path);
    AppUpdateMainTitle();
    UpdateAllViews(nullptr, HINT_REFRESH);
    return true;
}

// ---- shared services ----

void CVoltarisDoc::SlowDown(int nFactor) {
    // The sink keeps the loop from being optimised away.
    volatile double sink = 0.0;
    // 100 evaluations per unit of nFactor, so 5 gives 500; zero or less gives no delay.
    for (int i = 0; i < nFactor; ++i)
        for (int j = 0; j < 100; ++j)
            sink = Erf(1.0);
    (void)sink;
}

// Null means the dialog was cancelled or the file could not be created; the second has already
// been reported, so a caller need not say more. An existing file is emptied on opening. The
// returned object takes over the open file.
std::unique_ptr<COutputFile> CVoltarisDoc::OpenOutputFile(const std::string& filter,
                                                          const std::string& ext, bool binary) {
    FileDialogRequest req;
    req.save = true;
    req.title = "Save As";
    req.filter = Q(filter);
    req.defaultExt = Q(ext);
    req.overwritePrompt = true;
    const std::optional<QString> chosen = Dialogs::FileDialog(req);
    if (!chosen) return nullptr;
    const std::string path = chosen->toStdString();
    std::FILE* f = std::fopen(path.c_str(), binary ? "wb" : "w");
    if (!f) {
        Dialogs::MessageBox(QString("Cannot create the file \"%1\":\n%2.")
                                .arg(*chosen, QString::fromLocal8Bit(std::strerror(errno))),
                            MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    return std::make_unique<COutputFile>(f, path);
}

// Appends to pLines without clearing it: first the model's heading, then the data's own lines. A
// model number out of range adds nothing.
void CVoltarisDoc::GetSummary(std::vector<std::string>* pLines) const {
    if (m_nModel < 0 || m_nModel >= kModelCount) return;
    pLines->push_back(std::string(GetModelClasses(m_nModel).shell.summaryHeading) + "\n");
    if (m_pData) m_pData->GetParameterSummary(pLines);
}
