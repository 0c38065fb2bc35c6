#pragma once
// The tutorial navigator: a modeless dialog that steps through the pages of
// a tutorial file, each page a document loaded as opening it would.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class CVoltarisDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CTutorialDlg : public CDialog {
    Q_OBJECT
public:
    CTutorialDlg();
    ~CTutorialDlg() override;

    // Asks for a tutorial file and reads it; on success goes to its first page.
    BOOL LoadTutorial();
    // Reads the tutorial at `path` (what LoadTutorial does once it has a file).
    BOOL LoadTutorialFile(const std::string& path);
    // Loads the current page's document and shows where the navigator stands.
    void GoToPage();
    // A tutorial is loaded while its chapter-start table exists.
    bool IsLoaded() const { return m_pChapterStarts != nullptr; }

    void OnFirst();
    void OnPrev();
    void OnNext();
    void OnChapter(int index);
    void OnPageEdited();
    // Hides the navigator and forgets the tutorial.
    void OnClose();

    void OnOK() override { OnPageEdited(); }
    void OnCancel() override { OnClose(); }
    void DoDataExchange(CDataExchange* pDX) override;

    CVoltarisDoc* m_pDoc = nullptr;
    int m_nPageNumber = 1;
    int m_nPageCount = 0;
    int m_nCurrentPage = 0;
    std::vector<std::string> m_pages;
    std::unique_ptr<std::vector<int>> m_pChapterStarts;
    int m_nChapterCount = 0;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Offers to save a modified document, then goes to `page`; nothing when
    // the user cancels.
    void ChangePage(int page);

    QPushButton* m_pFirst;
    QPushButton* m_pPrev;
    QPushButton* m_pNext;
    QLineEdit* m_pPageEdit;
    QLabel* m_pCount;
    QComboBox* m_pChapters;
    bool m_bValidating = false;
};

// Registers the dialog templates of TutorialDlg.cpp (FormTemplates.h).
void RegisterTutorialDlgForms();
