#pragma once
// The notes pane: a rich-text editor over the document's notes, its frame
// with the format bar, and the two font dialogs of its Format menu.

#include <QComboBox>
#include <QString>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QToolBar>
#include <vector>

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocView.h"

class CVoltarisDoc;
class CVoltarisView;
class QPrinter;

// Command ids of the notes pane.
constexpr UINT ID_CHAR_BOLD = 32784;
constexpr UINT ID_CHAR_ITALIC = 32785;
constexpr UINT ID_CHAR_UNDERLINE = 32783;
constexpr UINT ID_CHAR_SUPERSCRIPT = 32799;
constexpr UINT ID_CHAR_SUBSCRIPT = 32801;
constexpr UINT ID_CHAR_COLOUR = 32786;
constexpr UINT ID_PARA_LEFT = 32787;
constexpr UINT ID_PARA_CENTER = 32788;
constexpr UINT ID_PARA_RIGHT = 32789;
constexpr UINT ID_INSERT_BULLET = 32790;
constexpr UINT ID_FORMAT_FONT = 32794;
constexpr UINT ID_FORMAT_SIZE = 32806;
constexpr UINT ID_FONT_NAME_PLACE = 32797;
constexpr UINT ID_FONT_SIZE_PLACE = 32798;
constexpr UINT ID_VIEW_READ_ONLY = 32881;
constexpr UINT ID_VIEW_FORMAT_BAR = 32793;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT IDR_FORMATBAR = 151;
constexpr int IDC_FONTNAME = 1010;
constexpr int IDC_FONTSIZE = 111;

// The editor itself: pasting and dropping take rich text through the
// notes' own reader (or plain text), never a foreign document's images.
class CNotesEdit : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

protected:
    // A dragged file is a document to open, as on the main window; the
    // editor takes every other drop.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
};

class CFormatBar : public QToolBar {
    Q_OBJECT
public:
    explicit CFormatBar(QWidget* parent = nullptr);
    // Loads toolbar 151 and puts the name and size boxes in their places.
    bool Create();
    // The idle update: buttons' states, the boxes' texts (unless one of them
    // has the focus).
    void OnIdleUpdate();
    QAction* FindAction(UINT id) const;

    CVoltarisView* m_pView = nullptr;
    QComboBox* m_wndFontNameBox = nullptr;
    QComboBox* m_wndFontSizeBox = nullptr;

private:
    void OnNameChosen(int index);
    void OnSizeChosen(int index);
};

class CVoltascopeFrame : public CChildFrame {
    Q_OBJECT
public:
    explicit CVoltascopeFrame(QWidget* parent = nullptr);
    CFormatBar* FormatBar() const { return m_wndFormatBar; }
    void OnViewFormatBar();

    CFormatBar* m_wndFormatBar = nullptr;
    int m_bFormatBarShown = 1;

protected:
    QWidget* WrapView(QWidget* viewArea) override;
    // The editor: the format bar's boxes come first in the frame, and a
    // key typed into the name box would pick a font.
    QWidget* FocusOnActivate() const override;
};

class CVoltarisView : public CView {
    Q_OBJECT
public:
    CVoltarisView();
    ~CVoltarisView() override;
    void OnInitialUpdate() override;
    void OnActivateView(bool active) override;
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override;

    CNotesEdit* Edit() const { return m_edit; }
    CVoltarisDoc* Doc() const;

    // The document's notes shown afresh (after a load or a new document).
    void LoadNotes();
    // Edited notes written back to the document's rich text before a save;
    // unedited ones stay the bytes they were read from.
    void CommitNotes();
    bool IsEdited() const { return m_bEdited; }

    // Prints the notes on `printer`, a page at a time into the text
    // rectangle one inch inside the page's whole inches. False, after a
    // message and without a job, when that rectangle is empty.
    bool PrintNotes(QPrinter* printer, int marginTwips = 1440);

    void SetFontName(const QString& face);
    void SetFontSize(int points);
    QString GetSelFontName(int* pUniform) const;
    int GetSelFontSize(int* pUniform) const;
    static void EnumFontNames(std::vector<QString>* pNames);

    // The selection's character format as the commands see it: the first
    // character's values, and which of them hold over the whole selection.
    struct SelFormat {
        QTextCharFormat first;
        int sizeTwips = 200, offsetTwips = 0;
        QString face;
        bool bold = false, italic = false, underline = false;
        bool uniformBold = true, uniformItalic = true, uniformUnderline = true;
        bool uniformFace = true, uniformSize = true;
    };
    SelFormat GetSelFormat() const;

    std::vector<QString> m_strFontNames;
    int m_bInitialised = 0;

private:
    void OnCharEffect(UINT id);
    void OnSuperscript();
    void OnSubscript();
    void OnColour();
    void OnParaAlign(Qt::Alignment align);
    void OnBullet();
    void OnFormatFont();
    void OnFormatSize();
    void OnReadOnly();
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    bool CanFormat() const;
    void MergeFormat(const QTextCharFormat& f);
    void WriteHeightAndOffset(int heightTwips, int offsetTwips);
    void SetDocument(QTextDocument* doc);

    CNotesEdit* m_edit;
    bool m_bLoading = false;
    bool m_bEdited = false;
    int m_nNotesGeneration = -1;
};

class CSelectFontDlg : public CDialog {
    Q_OBJECT
public:
    explicit CSelectFontDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    QString m_strCurrentFont;
    const std::vector<QString>* m_pFontNames = nullptr;
    QString m_strFontName;
};

class CFontSizeDlg : public CDialog {
    Q_OBJECT
public:
    explicit CFontSizeDlg(QWidget* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nFontSize = 12;
};

// Registers the dialog templates of NotesView.cpp (FormTemplates.h).
void RegisterNotesViewForms();
