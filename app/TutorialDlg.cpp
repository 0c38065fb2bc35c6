/*
 * Steps through a tutorial file, one document per page. LoadTutorialFile reads and parses the
 * file, reports problems, and only then replaces the dialog's state and shows the first page. The
 * buttons, the chapter list and the page box all go through ChangePage, which offers the open
 * document for saving before GoToPage loads the next. Pages count from 0 in m_nCurrentPage but
 * from 1 in m_nPageNumber, the value in the edit box. The chapter-start table marks a tutorial as
 * loaded: it is created on load and dropped by OnClose.
 */
#include "app/TutorialDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/TutorialFile.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormTemplates.h"
#include "platform/ui/Resources.h"
#include "resources/Pictures.h"

namespace {
// A tutorial is a short list of file names; anything far larger is not one.
constexpr qint64 kMaxTutorialBytes = 16 << 20;

const char* const kNoData = "This tutorial file contains no data.  Aborting load.";

QString Q(const std::string& s) {
    return QString::fromLocal8Bit(s.data(), qsizetype(s.size()));
}
} // namespace

CTutorialDlg::CTutorialDlg() : CDialog(212) {
    setWindowTitle("Tutorial");
    setWindowIcon(QPixmap::fromImage(Pictures::Bitmap(213)));
    auto* grid = new QGridLayout(this);
    m_pFirst = SetControlID(new QPushButton("&First", this), 1004);
    m_pPrev = SetControlID(new QPushButton("&Prev", this), 1005);
    m_pNext = SetControlID(new QPushButton("&Next", this), 1006);
    // Push buttons in a dialog are auto-default and would take the Enter key, which here is meant
    // to apply the page box through OnOK.
    for (QPushButton* b : {m_pFirst, m_pPrev, m_pNext})
        b->setAutoDefault(false);
    grid->addWidget(m_pFirst, 0, 0);
    grid->addWidget(m_pPrev, 0, 1);
    grid->addWidget(m_pNext, 0, 2);
    grid->addWidget(new QLabel("P", this), 0, 3);
    m_pPageEdit = SetControlID(new QLineEdit(this), 1265);
    m_pPageEdit->setFixedWidth(m_pPageEdit->fontMetrics().horizontalAdvance("00000") + 12);
    // The filter lets eventFilter see the page box lose focus, which applies a typed number just
    // as OnOK does.
    m_pPageEdit->installEventFilter(this);
    grid->addWidget(m_pPageEdit, 0, 4);
    m_pCount = SetControlID(new QLabel("of max", this), 1266);
    grid->addWidget(m_pCount, 0, 5);
    grid->addWidget(new QLabel("Chapter contents", this), 1, 0, 1, 2);
    m_pChapters = SetControlID(new QComboBox(this), 1268);
    grid->addWidget(m_pChapters, 1, 2, 1, 4);
    auto* close = SetControlID(new QPushButton("&Close", this), 1003);
    close->setAutoDefault(false);
    grid->addWidget(close, 2, 5);

    connect(m_pFirst, &QPushButton::clicked, this, [this] { OnFirst(); });
    connect(m_pPrev, &QPushButton::clicked, this, [this] { OnPrev(); });
    connect(m_pNext, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(close, &QPushButton::clicked, this, [this] { OnClose(); });
    // The activated signal comes only from a choice by the user, so GoToPage can set the current
    // chapter without causing another page change.
    connect(m_pChapters, &QComboBox::activated, this, [this](int i) { OnChapter(i); });
}

CTutorialDlg::~CTutorialDlg() = default;

// The same exchange runs both ways: UpdateData(true) reads the box and UpdateData(false) fills it.
// With 12 pages, 1 to 12 pass the check and 0 or 13 fail.
void CTutorialDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, 1265, m_nPageNumber);
    DDV_MinMaxInt(pDX, m_nPageNumber, 1, m_nPageCount);
}

BOOL CTutorialDlg::LoadTutorial() {
    FileDialogRequest req;
    req.save = false;
    req.title = "Open";
    req.filter = "Tutorial Files (*.tut)|*.tut|All Files (*.*)|*.*||";
    req.defaultExt = "dat";
    const std::optional<QString> path = Dialogs::FileDialog(req);
    if (!path) return FALSE;
    return LoadTutorialFile(path->toStdString());
}

BOOL CTutorialDlg::LoadTutorialFile(const std::string& path) {
    const QString qpath = Q(path);
    QFile file(qpath);
    // The size is tested before readAll, so a huge file is never read into memory. In that case
    // the file is open, which is how the message below tells the two failures apart.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTutorialBytes) {
        const QString why =
            file.isOpen() ? QString("it is not a tutorial file") : file.errorString();
        Dialogs::MessageBox(QString("Cannot open the file \"%1\":\n%2.").arg(qpath, why),
                            MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const QByteArray bytes = file.readAll();
    const std::string folder = QFileInfo(qpath).absolutePath().toStdString();
    const std::string program =
        Resources::LoadString(110).empty() ? "Voltaris" : Resources::LoadString(110);
    // The parser asks about page files through this function, which accepts regular files and not
    // folders.
    const TutorialContents t =
        ParseTutorial(std::string_view(bytes.constData(), size_t(bytes.size())), program, folder,
                      [](const std::string& p) { return QFileInfo(Q(p)).isFile(); });

    switch (t.outcome) {
    case TutorialContents::Empty:
        Dialogs::MessageBox(kNoData, MB_OK | MB_ICONSTOP);
        return FALSE;
    case TutorialContents::WrongProgram:
        Dialogs::MessageBox(
            QString("You are running the program %1. The first line of the tutorial file states "
                    "that it is for program %2.Check the file format. Load aborted. ")
                .arg(Q(program), Q(t.firstLine)),
            MB_OK | MB_ICONSTOP);
        return FALSE;
    default:
        break;
    }
    // Bad lines don't stop the load. They are reported before the test for pages, so a file with
    // nothing but bad lines names each of them and then says it has no data.
    for (const std::string& line : t.badLines)
        Dialogs::MessageBox(
            QString("Parameter file %1 listed in tutorial file not found or not appropriate.")
                .arg(Q(line)),
            MB_OK | MB_ICONEXCLAMATION);
    if (t.outcome == TutorialContents::NoPages) {
        Dialogs::MessageBox(kNoData, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The first page replaces the document: offered for saving first.
    if (m_pDoc && !m_pDoc->SaveModified()) return FALSE;

    // No navigator state has changed up to here, so a failed or cancelled load leaves an earlier
    // tutorial in place.
    if (!t.title.empty()) setWindowTitle(Q(t.title));
    m_pages = t.pages;
    m_nPageCount = int(m_pages.size());
    m_pChapterStarts = std::make_unique<std::vector<int>>();
    m_pChapters->clear();
    for (const TutorialChapter& c : t.chapters) {
        m_pChapters->addItem(Q(c.name));
        m_pChapterStarts->push_back(c.start);
    }
    m_nChapterCount = int(t.chapters.size());
    m_pCount->setText(QString::number(m_nPageCount));
    // GoToPage is called directly because the document has already been offered for saving;
    // ChangePage would ask a second time.
    m_nCurrentPage = 0;
    GoToPage();
    return TRUE;
}

void CTutorialDlg::GoToPage() {
    if (m_nCurrentPage < 0 || m_nCurrentPage >= m_nPageCount) return;
    // The open operation sets the path, the title and the recent entry only
    // when the page loaded; the navigator moves on either way.
    const std::string& path = m_pages[size_t(m_nCurrentPage)];
    // The page change has already offered the document for saving.
    if (CVoltarisApp* app = VoltarisApp())
        app->LoadDocumentFile(path);
    else if (m_pDoc)
        m_pDoc->OnOpenDocument(path);
    // The box, the chapter and the buttons are updated even if the document failed to load, so the
    // user can still move past a bad page.
    m_nPageNumber = m_nCurrentPage + 1;
    UpdateData(false);
    if (m_pChapterStarts) {
        // Starts never decrease, so the last one not beyond the current page wins. With starts 0,
        // 3, 3 and page index 4 the result is chapter 2; the empty chapter 1 is passed over.
        int chapter = -1;
        for (int i = 0; i < int(m_pChapterStarts->size()); ++i)
            if ((*m_pChapterStarts)[size_t(i)] <= m_nCurrentPage) chapter = i;
        m_pChapters->setCurrentIndex(chapter);
    }
    // With a single page all three buttons end up disabled.
    const bool first = m_nCurrentPage == 0;
    m_pFirst->setEnabled(!first);
    m_pPrev->setEnabled(!first);
    m_pNext->setEnabled(m_nCurrentPage < m_nPageCount - 1);
}

void CTutorialDlg::ChangePage(int page) {
    // OnPrev and OnNext pass their neighbour unchecked and rely on this test: from page 0, OnPrev
    // asks for -1 and nothing happens.
    if (page < 0 || page >= m_nPageCount) return;
    // When the user cancels, the box may hold the number just typed, so it is set back to the page
    // still shown.
    if (m_pDoc && !m_pDoc->SaveModified()) {
        m_nPageNumber = m_nCurrentPage + 1;
        UpdateData(false);
        return;
    }
    m_nCurrentPage = page;
    GoToPage();
}

void CTutorialDlg::OnFirst() {
    ChangePage(0);
}
void CTutorialDlg::OnPrev() {
    ChangePage(m_nCurrentPage - 1);
}
void CTutorialDlg::OnNext() {
    ChangePage(m_nCurrentPage + 1);
}

void CTutorialDlg::OnChapter(int index) {
    if (m_pChapterStarts && index >= 0 && index < int(m_pChapterStarts->size()))
        ChangePage((*m_pChapterStarts)[size_t(index)]);
}

void CTutorialDlg::OnPageEdited() {
    // The flag stops a second entry while UpdateData is at work, for instance when a validation
    // message takes the focus from the page box and so raises another FocusOut.
    if (!IsLoaded() || m_bValidating) return;
    ReentryGuard validating(m_bValidating);
    const bool ok = UpdateData(true);
    validating.End();
    // Leaving the box without a change must not reload the page. At page index 2 the box shows 3,
    // which equals 2 + 1, so nothing happens; typing 5 goes to index 4.
    if (ok && m_nPageNumber != m_nCurrentPage + 1) ChangePage(m_nPageNumber - 1);
}

// The dialog object lives on and can load another tutorial. m_nCurrentPage keeps its old value,
// but with a page count of 0 both GoToPage and ChangePage return at once.
void CTutorialDlg::OnClose() {
    hide();
    m_pages.clear();
    m_nPageCount = 0;
    m_pChapters->clear();
    m_nChapterCount = 0;
    m_pChapterStarts.reset();
}

void CTutorialDlg::closeEvent(QCloseEvent* e) {
    OnClose();
    e->accept();
}

// The event is still passed to the base class, so the edit box's own focus handling goes on.
bool CTutorialDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_pPageEdit && e->type() == QEvent::FocusOut) OnPageEdited();
    return CDialog::eventFilter(watched, e);
}

void RegisterTutorialDlgForms() {
    FormTemplates::Register("CTutorialDlg",
                            [] { return FormInstance::Of(std::make_unique<CTutorialDlg>()); });
}
