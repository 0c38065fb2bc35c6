#pragma once
// The one document: which model is active, its data object, its frames, the
// notes, the HTML link and the print settings. The header needs no window
// system, so model data can reach the document's services.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive/Archive.h"
#include "platform/core/Document.h"

class CTutorialDlg;
class CVoltarisData;
class FrameWnd;

constexpr int kModelCount = 6;
enum ModelNumber {
    MODEL_HH = 0,
    MODEL_PATCH = 1,
    MODEL_CABLE = 2,
    MODEL_NETWORK = 3,
    MODEL_GOLDMAN = 4,
    MODEL_NEURON = 5
};

// Update hints sent to the views. The models' own hints, from 4 on, are
// their folders' (e.g. HINT_HH_DRUGS, models/hh/ResultsHH.h).
enum UpdateHint { HINT_REFRESH = 0, HINT_HIDESHOW = 1, HINT_RUN_STARTS = 2, HINT_RUN_ENDED = 3 };

// An output file made through OpenOutputFile; closed when destroyed.
class COutputFile {
public:
    COutputFile(std::FILE* f, std::string path) : m_file(f), m_path(std::move(path)) {}
    ~COutputFile() { Close(); }
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;
    std::FILE* Handle() const { return m_file; }
    const std::string& Path() const { return m_path; }
    bool Write(const void* p, size_t n) { return m_file && std::fwrite(p, 1, n, m_file) == n; }
    bool WriteString(const std::string& s) { return Write(s.data(), s.size()); }
    // Rewrites bytes at an offset, then returns to the end.
    bool WriteAt(long offset, const void* p, size_t n);
    void Close();

private:
    std::FILE* m_file;
    std::string m_path;
};

class CVoltarisDoc : public CDocument {
public:
    CVoltarisDoc();
    ~CVoltarisDoc() override;

    // Writes the document frame (storing), or reads it (loading): a failed
    // read throws and leaves the document as it was.
    void Serialize(CArchive& ar);
    bool OnOpenDocument(const std::string& path);
    // The read of OnOpenDocument once the file's bytes are in memory; `path`
    // names the file (its folder resolves a stored page name).
    bool LoadFromBytes(std::vector<uint8_t> bytes, const std::string& path);
    bool OnSaveDocument(const std::string& path);
    // The fields being edited are stored first (false, the document kept,
    // when one is refused), then the question whether to save.
    bool SaveModified();
    // Each view's field being edited, checked and stored as when it loses
    // the focus; false at the first one refused, after its message.
    bool StoreEditedFields();
    // Whether SaveModified would ask (check before close on, changes made).
    bool NeedsSaveQuestion() const { return m_bCheckBeforeClose && IsModified(); }

    void CreateModelData();
    void CreateModelViews(int nModel);
    void DestroyModelViews(int nModel);
    void SetModel(int nModel);
    // The Model menu: offer to save when asked for, start a new document, switch.
    void OnModelCommand(int nModel);
    // File > Save: a save dialog, then the document is written there.
    bool DoFileSave();
    // A new, empty document: notes emptied, paths cleared.
    void NewDocument();
    // File > Link/clear HTML.
    void OnLinkHtml();
    // File > Run tutorial: the navigator of the tutorial loaded, else a new one read.
    void OnRunTutorial();
    // The tutorial navigator, made hidden on first use and owned by the document.
    CTutorialDlg* TutorialDlg();

    // The document path's folder with its final separator (empty if none).
    std::string GetDocumentFolder() const;
    void SetTitle(const std::string& title) override;

    // Old 16-bit parameter files of the current model.
    void OnOpenLegacyFile();
    void OpenLegacyFile(const std::string& filter, const std::string& ext);
    // The first step of every old-file reader.
    void ShowLegacyWarning();

    // Shared services.
    static void SlowDown(int nFactor);
    std::unique_ptr<COutputFile> OpenOutputFile(const std::string& filter, const std::string& ext,
                                                bool binary);
    void GetSummary(std::vector<std::string>* pLines) const;
    int VerifyPassword();

    FrameWnd* ResultsFrame() const;
    FrameWnd* SetupFrame() const;
    FrameWnd* SynapseFrame() const { return m_pSynapseFrame; }

    // The notes' rich text as last read or written.
    const std::vector<uint8_t>& NotesRtf() const { return m_notesRtf; }
    void SetNotesRtf(std::vector<uint8_t> rtf) {
        m_notesRtf = std::move(rtf);
        ++m_nNotesGeneration;
    }
    // The notes pane's edited text as rich text: kept, not shown afresh.
    void KeepEditedNotesRtf(std::vector<uint8_t> rtf) { m_notesRtf = std::move(rtf); }
    // Counts the times the notes were replaced (loads, new documents).
    int NotesGeneration() const { return m_nNotesGeneration; }
    static std::vector<uint8_t> EmptyNotesRtf();

    std::string m_strTempFile;
    std::string m_strHtmlLink;
    // Set while the HTML pane loads a document from one of its own links:
    // the pane stays on the page with the link.
    bool m_bLoadFromHtmlPane = false;
    int m_nColourCapture = 1;
    int m_nPictureHeight = 40;
    int m_nTopMargin = 10;
    int m_nLeftMargin = 10;
    int m_nSetupAsText = 0;
    int m_bNotesReadOnly = 0;
    std::string m_strDocPath;
    int m_bCheckBeforeClose = 0;
    FrameWnd* m_pResultsFrame[kModelCount] = {};
    FrameWnd* m_pSetupFrame[kModelCount] = {};
    FrameWnd* m_pSynapseFrame = nullptr;
    int m_nModel = 0;
    CVoltarisData* m_pData = nullptr;
    int m_bLegacyWarningOff = 0;
    std::string m_strAcceptedVersion = "Voltaris v 4.0";
    std::string m_strVersion = "Voltaris v 4.2";

private:
    struct Loaded;
    void Store(CArchive& ar);
    // Parses the whole frame into `out`; throws on any fault. Returns false
    // (after its messages) for an unrecognised version.
    bool ReadFrame(CArchive& ar, Loaded& out);
    void ApplyLoaded(Loaded& in);
    void ReplaceModel(int nModel, std::unique_ptr<CVoltarisData> data);
    // The views let go of their pointers into the model data.
    void ReleaseDataPointers();
    // Takes the model data out of the document and deletes it, or, while a
    // dialog that may still write into it is open, once that has closed.
    void RetireModelData();

    std::vector<uint8_t> m_notesRtf;
    CTutorialDlg* m_pTutorialDlg = nullptr;
    int m_nNotesGeneration = 0;
};

// The model data of `nModel`, made fresh with its defaults (null outside 0 to 5).
std::unique_ptr<CVoltarisData> MakeModelData(int nModel);
