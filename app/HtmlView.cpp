/*
 * Shows web pages, local files, text and pictures in a text browser and opens documents that are
 * linked from them. Navigate turns an address into a URL, lets OnBeforeNavigate catch document
 * links, and hands the rest to Load. Load shows local content at once and leaves remote content to
 * the fetch, whose result comes back later through OnFetched. The m_pending fields tie that result
 * to its request, so they are set before the fetch starts. Commit keeps the current address and
 * the history, and PageShown ends the animation once a page is visible.
 */
#include "app/HtmlView.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "app/AnimateCtrl.h"
#include "app/CommandIds.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/OutsideChanges.h"

namespace {
const char* const kStartPageText =
    "<html><head><title>Voltaris</title></head><body>"
    "<h2>Voltaris</h2><p>Enter the address of a web site or of a parameter file into the "
    "address bar above, or the full path of a local HTML file; or use File: Link/clear HTML; "
    "or drag an HTML file here from a file-manager window.</p>"
    "<p>To paste into the address bar, press Control-Shift V.</p></body></html>";

// Text sizes of the five font commands, as factors of the normal size.
constexpr qreal kZoomFactor[5] = {0.75, 0.875, 1.0, 1.25, 1.5};

// Asked only when no content type is known, so the suffix never overrules what a server reports.
bool IsImageName(const QString& name) {
    static const char* const kSuffixes[] = {".gif", ".jpg", ".jpeg", ".png", ".bmp", ".xbm"};
    for (const char* s : kSuffixes)
        if (name.endsWith(QLatin1String(s), Qt::CaseInsensitive)) return true;
    return false;
}

// A document link: its path ends in ".vtx", letter case as written.
bool IsDocumentPath(const QString& path) {
    return path.endsWith(QLatin1String(".vtx"), Qt::CaseSensitive);
}

// Null when there is no application object or no document; each caller tests for it.
CVoltarisDoc* Doc() {
    CVoltarisApp* app = VoltarisApp();
    return app ? app->Document() : nullptr;
}

// While it is set, a document loads from a link of the pane's page, so the
// pane stays on that page (a scratch flag when there is no document).
bool& PaneLoadFlag() {
    // Static, so the returned reference stays valid after the call, as the guard that holds it
    // needs.
    static bool s_bNoDocument = false;
    CVoltarisDoc* doc = Doc();
    return doc ? doc->m_bLoadFromHtmlPane : s_bNoDocument;
}

// The document about to be replaced is offered for saving first.
bool MayReplaceDocument() {
    CVoltarisDoc* doc = Doc();
    return !doc || doc->SaveModified();
}
} // namespace

// ---- the frame ----

CWebFrame::CWebFrame(QWidget* parent) : CChildFrame(parent) {
    m_pAddress = SetControlID(new QComboBox, 59393);
    m_pAddress->setEditable(true);
    // Enter adds the typed text at the end of the list and navigates to it,
    // as choosing an entry from the list does.
    m_pAddress->setInsertPolicy(QComboBox::InsertAtBottom);
    // An address typed a second time is appended again instead of selecting its earlier entry.
    m_pAddress->setDuplicatesEnabled(true);
    m_pAddress->setMinimumWidth(200);
    m_pAddress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pAnimate = SetControlID(new CAnimateCtrl, 59394);
    m_pAnimate->Open(131);
    // activated comes only from the user's choice or Enter, so the setEditText calls made after a
    // navigation do not start another one.
    connect(m_pAddress, &QComboBox::activated, this, [this](int index) {
        const QString text = m_pAddress->itemText(index).trimmed();
        if (!text.isEmpty()) NavigateTo(text);
    });
}

QWidget* CWebFrame::WrapView(QWidget* scrollArea) {
    // The address box and the animation were created without a parent; adding them to the row's
    // layout makes them children of the band.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* band = new QWidget(box);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(4, 5, 4, 5);
    row->addWidget(new QLabel("Address", band));
    row->addWidget(m_pAddress, 1);
    row->addWidget(m_pAnimate);
    // The 10 is the row's top and bottom margin, 5 each: a box with a hint of 24 gives a band at
    // least 34 high.
    band->setMinimumHeight(m_pAddress->sizeHint().height() + 10);
    column->addWidget(band);
    column->addWidget(scrollArea, 1);
    return box;
}

void CWebFrame::SetAddress(const QString& url) {
    m_pAddress->setEditText(url);
    m_pAnimate->Seek(0);
}

void CWebFrame::StartAnimation() {
    m_pAnimate->Play(0, -1, -1);
}

void CWebFrame::NavigateTo(const QString& text) {
    // Goes in with the default origin, User, so a typed document address meets the same rule as a
    // clicked link. Without an active HTML view nothing happens.
    if (auto* view = qobject_cast<CHTMLView*>(GetActiveView())) view->Navigate(text.toStdString());
}

// ---- the view ----

CHTMLView::CHTMLView() : m_pBrowser(new QTextBrowser(this)) {
    setObjectName("htmlView");
    // The browser must not follow links by itself: it only reports them, and OnAnchor sends them
    // through Navigate and its document rule.
    m_pBrowser->setOpenLinks(false);
    m_pBrowser->setOpenExternalLinks(false);
    // Kept before any zoom, since SetZoom scales from this font each time; scaling the current
    // font would add up from one command to the next.
    m_baseFont = m_pBrowser->font();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pBrowser);
    connect(m_pBrowser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { OnAnchor(link); });
    connect(&m_fetch, &UrlFetch::finished, this, [this](const FetchResult& r) {
        ShowProgress(QString());
        OnFetched(r);
    });
    connect(&m_fetch, &UrlFetch::progress, this, [this](qint64 received, qint64 total) {
        if (!m_fetch.Busy()) return; // a late report of a stopped transfer
        const QString got = QString::number(double(received) / 1024.0, 'f', 0);
        // A total of zero or less counts as unknown and only the received amount shows. With 10240
        // of 40960 bytes the text ends in "10 of 40 KiB".
        ShowProgress(total > 0 ? QString("Fetching %1: %2 of %3 KiB")
                                     .arg(m_pendingUrl.fileName(), got,
                                          QString::number(double(total) / 1024.0, 'f', 0))
                               : QString("Fetching %1: %2 KiB").arg(m_pendingUrl.fileName(), got));
    });
    if (CVoltarisApp* app = VoltarisApp()) app->m_pHtmlView = this;

    OnCommand(ID_GO_BACK, [this] { GoBack(); });
    // m_nHistory is the index of the current entry and -1 while the list is empty. With three
    // entries Back is on at 1 and 2, Forward at 0 and 1.
    OnUpdateCommand(ID_GO_BACK, [this](CmdUI& ui) { ui.Enable(m_nHistory > 0); });
    OnCommand(ID_GO_FORWARD, [this] { GoForward(); });
    OnUpdateCommand(ID_GO_FORWARD,
                    [this](CmdUI& ui) { ui.Enable(m_nHistory + 1 < int(m_history.size())); });
    OnCommand(ID_GO_START_PAGE, [this] { Navigate(kStartPage); });
    OnCommand(ID_VIEW_STOP, [this] { Stop(); });
    OnCommand(ID_VIEW_REFRESH, [this] { Refresh(); });
    // Ordered from smallest to largest, because the position in this array is also the index into
    // kZoomFactor.
    const UINT zoom[5] = {ID_VIEW_FONTS_SMALLEST, ID_VIEW_FONTS_SMALL, ID_VIEW_FONTS_MEDIUM,
                          ID_VIEW_FONTS_LARGE, ID_VIEW_FONTS_LARGEST};
    for (int level = 0; level < 5; ++level) {
        OnCommand(zoom[level], [this, level] { SetZoom(level); });
        OnUpdateCommand(zoom[level],
                        [this, level](CmdUI& ui) { ui.SetCheck(m_nZoom == level ? 1 : 0); });
    }
    OnCommand(ID_EDIT_COPY, [this] { m_pBrowser->copy(); });
    OnUpdateCommand(ID_EDIT_COPY,
                    [this](CmdUI& ui) { ui.Enable(m_pBrowser->textCursor().hasSelection()); });
}

CHTMLView::~CHTMLView() {
    // Cleared only while it still points here, so a view that registered itself later keeps its
    // place.
    if (CVoltarisApp* app = VoltarisApp(); app && app->m_pHtmlView == this)
        app->m_pHtmlView = nullptr;
}

void CHTMLView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    LoadStartPage();
}

void CHTMLView::OnActivateView(bool active) {
    if (active)
        if (CVoltarisApp* app = VoltarisApp()) app->m_nActivePane = 0;
}

void CHTMLView::dragEnterEvent(QDragEnterEvent* e) {
    // Without this acceptance Qt would not deliver the drop to dropEvent.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CHTMLView::dropEvent(QDropEvent* e) {
    // Only the first of several dropped addresses is followed. Its text is copied into the delayed
    // call, because the mime data belongs to the event, and the QPointer covers a view destroyed
    // before the call runs.
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty()) return;
    e->acceptProposedAction();
    // Followed after the drop has ended, once no dialog or menu is open: a
    // dropped document replaces the document, as a bus call's does.
    OutsideChanges::RunWhenSafe(
        [view = QPointer<CHTMLView>(this), address = urls.front().toString().toStdString()] {
            if (view) view->Navigate(address);
        });
}

CWebFrame* CHTMLView::WebFrame() const {
    return qobject_cast<CWebFrame*>(GetParentFrame());
}

QUrl CHTMLView::ToUrl(const std::string& address) {
    const QString text = QString::fromStdString(address).trimmed();
    // fromLocalFile takes the whole text as a path, so a '#' or '%' in a file name stays part of
    // the name.
    if (text.startsWith('/')) return QUrl::fromLocalFile(text);
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) return url;
    return QUrl::fromUserInput(text);
}

void CHTMLView::Navigate(const std::string& address, Origin origin) {
    if (QString::fromStdString(address).trimmed().isEmpty()) return;
    const QUrl url = ToUrl(address);
    // True means the request was dealt with, so Load must not run: the page, the address and the
    // history stay as they are unless the rule changed them itself.
    if (OnBeforeNavigate(url, origin)) return;
    Load(url, origin);
}

bool CHTMLView::OnBeforeNavigate(const QUrl& url, Origin origin) {
    if (!url.isValid()) return false; // left to the pane, which says it cannot show it
    const QString scheme = url.scheme().toLower();
    const bool local = scheme == "file";
    const bool remote = scheme == "ftp" || scheme == "http" || scheme == "https";
    // Only the path is tested: "a.vtx?x=1" is a document link, "a.VTX" is an ordinary page.
    if (!(local || remote) || !IsDocumentPath(url.path())) return false;

    // A document's own link never opens a document (a document linking to
    // itself would load for ever): the start page shows instead.
    if (origin == Origin::Load) {
        // Load is called directly; the start page is no document link and needs no second pass
        // through the rule.
        Load(QUrl(kStartPage), origin);
        return true;
    }
    if (local) {
        // A refusal still returns true, otherwise Navigate would go on to show the document file
        // as a page.
        if (!MayReplaceDocument()) return true;
        if (CVoltarisApp* app = VoltarisApp()) {
            // The guard's block ends right after the load, so the flag covers this load and no
            // later one.
            const ReentryGuard fromPane(PaneLoadFlag());
            app->LoadDocumentFile(url.toLocalFile().toStdString());
        }
        return true;
    }
    // A remote document is copied first, off the interface thread; the page
    // stays. Whether to save the document it replaces is asked once the copy
    // is there: edits made meanwhile are offered too.
    m_pendingUrl = url;
    m_pendingOrigin = origin;
    m_bPendingDocument = true;
    if (CWebFrame* f = WebFrame()) f->StartAnimation();
    // The second argument tells the two uses of the fetch apart: true here, where the copy is
    // opened from result.file, false in Load, where result.body is shown.
    m_fetch.Start(url.toString().toStdString(), true, ".vtx");
    return true;
}

void CHTMLView::Load(const QUrl& url, Origin origin) {
    if (CWebFrame* f = WebFrame()) f->StartAnimation();
    const QString address = url.toString();
    if (address == kStartPage) {
        // A running transfer is dropped first, or its page would arrive later and replace this
        // one. The local file case does the same.
        m_fetch.Cancel();
        // An empty base tells OnAnchor to take links as written instead of resolving them against
        // the page shown before.
        m_pBrowser->document()->setBaseUrl(QUrl());
        m_pBrowser->setHtml(kStartPageText);
        Commit(address, origin);
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == "file") {
        m_fetch.Cancel();
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly)) {
            ShowMessagePage(address, "The page cannot be shown", file.errorString());
        } else if (file.size() > UrlFetch::kMaxBytes) {
            // The size is compared before readAll, so a file over the limit is not read into
            // memory; one of exactly kMaxBytes is still shown.
            ShowMessagePage(address, "The page cannot be shown", "It is larger than 64 MiB.");
        } else {
            ShowContent(url, file.readAll(), QString());
        }
        // Reached after a failure too: the address is kept, so Refresh can try the file again.
        Commit(address, origin);
        return;
    }
    if (UrlFetch::IsRemote(address.toStdString())) {
        m_pendingUrl = url;
        m_pendingOrigin = origin;
        // Makes OnFetched show the result as a page, even if a document was asked for before.
        m_bPendingDocument = false;
        m_fetch.Start(address.toStdString(), false);
        // The pane is at the new address at once (a save stores it); the
        // page shows when it arrives, until then the old one stays.
        Commit(address, origin, false);
        return;
    }
    ShowMessagePage(address, "The page cannot be shown",
                    "The HTML pane shows only file, ftp, http and https addresses.");
    Commit(address, origin);
}

void CHTMLView::Commit(const QString& address, Origin origin, bool shown) {
    m_address = address.toStdString();
    if (origin != Origin::History) {
        // A new address cuts off the entries ahead of the current one. With A, B, C and the index
        // at B, going to D resizes the list to A, B, appends D and sets the index to 2. Committing
        // the current address again adds nothing. Back and Forward have already moved the index
        // and skip this block.
        if (m_nHistory < 0 || m_history[size_t(m_nHistory)] != m_address) {
            m_history.resize(size_t(m_nHistory + 1));
            m_history.push_back(m_address);
            m_nHistory = int(m_history.size()) - 1;
        }
    }
    // Sets the text directly and not through SetAddress, which would also stop the animation while
    // a remote page is still on its way.
    if (CWebFrame* f = WebFrame()) f->AddressBox()->setEditText(address);
    if (shown) PageShown();
}

void CHTMLView::PageShown() {
    const QString address = QString::fromStdString(m_address);
    // The page's title becomes the document's; the start page leaves it be.
    const QString title = m_pBrowser->documentTitle().trimmed();
    // A page without a title leaves the document's title alone.
    if (!title.isEmpty() && address != kStartPage)
        if (CVoltarisDoc* doc = Doc()) doc->SetTitle(title.toStdString());
    if (CWebFrame* f = WebFrame()) f->SetAddress(address);
}

void CHTMLView::ShowContent(const QUrl& url, const QByteArray& bytes, const QString& contentType) {
    QTextDocument* d = m_pBrowser->document();
    // Set before the content, so that relative pictures and links in it resolve against the page's
    // own address.
    d->setBaseUrl(url);
    // Parameters are cut off: "text/html; charset=utf-8" becomes "text/html". Local files come
    // with an empty type and are judged by their suffix.
    const QString type = contentType.section(';', 0, 0).trimmed().toLower();
    if (type.startsWith("image/") || (type.isEmpty() && IsImageName(url.path()))) {
        const QImage image = QImage::fromData(bytes);
        if (image.isNull()) {
            ShowMessagePage(url.toString(), "The picture cannot be shown",
                            "Its format is not one Voltaris reads.");
            return;
        }
        // The picture is registered under its own address before the page that names it is set, so
        // the browser finds it there and need not load it.
        d->addResource(QTextDocument::ImageResource, url, image);
        m_pBrowser->setHtml(QString("<img src=\"%1\">").arg(url.toString().toHtmlEscaped()));
        return;
    }
    if (type == "text/plain" ||
        (type.isEmpty() && url.path().endsWith(".txt", Qt::CaseInsensitive))) {
        m_pBrowser->setPlainText(QString::fromUtf8(bytes));
        return;
    }
    // An empty type passes as HTML, and so does any other text type.
    if (!type.isEmpty() && type != "text/html" && !type.startsWith("text/") &&
        type != "application/xhtml+xml") {
        ShowMessagePage(
            url.toString(), "The page cannot be shown",
            QString("Voltaris shows pages, text and pictures, not %1.").arg(type.toHtmlEscaped()));
        return;
    }
    // The encoding is looked for in the bytes themselves, with UTF-8 when none is found.
    QStringDecoder decoder(
        QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
    m_pBrowser->setHtml(decoder.decode(bytes));
}

void CHTMLView::ShowMessagePage(const QString& address, const QString& heading,
                                const QString& text) {
    m_pBrowser->document()->setBaseUrl(QUrl());
    // The three texts go into one arg call: with separate calls, a "%20" in the address could be
    // taken for a placeholder. Escaping keeps markup characters in them visible as text.
    m_pBrowser->setHtml(
        QString("<html><body><h3>%1</h3><p>%2</p><p><i>%3</i></p></body></html>")
            .arg(heading.toHtmlEscaped(), text.toHtmlEscaped(), address.toHtmlEscaped()));
}

void CHTMLView::OnFetched(const FetchResult& result) {
    const QString address = m_pendingUrl.toString();
    if (m_bPendingDocument) {
        m_bPendingDocument = false;
        if (!result.ok) {
            ShowMessagePage(address, "The document could not be fetched",
                            "Voltaris could not copy it: " + result.error + ".");
            // The failed address becomes the current one, so Refresh starts the copy again.
            Commit(address, Origin::User);
            return;
        }
        // The copy arrives whenever the transfer ends: it replaces the
        // document only once no dialog, modal loop or menu is open.
        m_bCopyWaiting = true;
        OutsideChanges::RunWhenSafe([view = QPointer<CHTMLView>(this), result] {
            if (!view) {
                // With the view gone nobody will open the copy, so it is deleted here. The lambda
                // holds its own copy of the result, which outlives this call.
                std::remove(result.file.c_str());
                return;
            }
            view->m_bCopyWaiting = false;
            view->OpenFetchedCopy(result);
        });
        return;
    }
    if (!result.ok) {
        ShowMessagePage(address, "The page cannot be shown",
                        "It could not be fetched: " + result.error + ".");
    } else {
        // After a redirect the final address becomes the base for relative links, while the
        // address box and the history keep the one asked for.
        const QUrl finalUrl =
            result.finalUrl.empty() ? m_pendingUrl : QUrl(QString::fromStdString(result.finalUrl));
        ShowContent(finalUrl, result.body, QString::fromStdString(result.contentType));
    }
    // Load has already committed the address with shown false, so only the second half of the work
    // is left.
    PageShown();
}

void CHTMLView::OpenFetchedCopy(const FetchResult& result) {
    CVoltarisApp* app = VoltarisApp();
    CVoltarisDoc* doc = Doc();
    const QString address = m_pendingUrl.toString();
    bool loaded = false;
    if (!MayReplaceDocument()) {
        // Cancel: the document stays as edited, and the copy goes.
        std::remove(result.file.c_str());
        // Fetching a document never changed m_address, so the box returns to the page still on
        // screen and the animation stops.
        if (CWebFrame* f = WebFrame()) f->SetAddress(QString::fromStdString(m_address));
        return;
    }
    // Without a document, loaded stays false and the copy is removed just like an unreadable one.
    if (doc) {
        const ReentryGuard fromPane(doc->m_bLoadFromHtmlPane);
        loaded = doc->OnOpenDocument(result.file);
    }
    if (!loaded) {
        std::remove(result.file.c_str());
        ShowMessagePage(address, "The document could not be loaded",
                        "Voltaris fetched it, but it is not a document it can read.");
        Commit(address, Origin::User);
        return;
    }
    // The copy is no file of the user's: the document is untitled, so Save
    // asks where to put it; the copy goes at the next load and at exit.
    doc->m_strTempFile = result.file;
    // These names are reset after the load, so that neither the copy's path nor its folder remains
    // as the document's own.
    doc->SetPathName(std::string());
    doc->m_strDocPath.clear();
    doc->SetTitle("Untitled");
    if (app) app->UpdateMainTitle();
    if (CWebFrame* f = WebFrame()) f->SetAddress(QString::fromStdString(m_address));
}

void CHTMLView::OnAnchor(const QUrl& link) {
    const QUrl base = m_pBrowser->document()->baseUrl();
    // A bare "#part" only scrolls: no load and no history entry.
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        m_pBrowser->scrollToAnchor(link.fragment());
        return;
    }
    // From a base path "/docs/a/index.html" the link "../b.html" leads to "/docs/b.html". The
    // start page and message pages have no base.
    const QUrl target = base.isEmpty() ? link : base.resolved(link);
    Navigate(target.toString().toStdString(), Origin::User);
}

void CHTMLView::GoBack() {
    if (m_nHistory <= 0) return;
    // The index moves first, and the History origin then keeps Commit from changing the list, so
    // Forward can still return.
    --m_nHistory;
    Navigate(m_history[size_t(m_nHistory)], Origin::History);
}

void CHTMLView::GoForward() {
    if (m_nHistory + 1 >= int(m_history.size())) return;
    ++m_nHistory;
    Navigate(m_history[size_t(m_nHistory)], Origin::History);
}

void CHTMLView::ShowProgress(const QString& text) {
    if (MdiFrameWindow* main = MdiFrameWindow::Instance())
        main->SetMessageText(text.isEmpty() ? "Ready" : text);
}

void CHTMLView::Stop() {
    m_fetch.Cancel();
    ShowProgress(QString());
    // With the flag down, no later result is taken for the document that was stopped.
    m_bPendingDocument = false;
    if (CWebFrame* f = WebFrame()) f->SetAddress(QString::fromStdString(m_address));
}

void CHTMLView::Refresh() {
    // The History origin reloads the address without cutting off the entries ahead of it.
    if (!m_address.empty()) Navigate(m_address, Origin::History);
}

void CHTMLView::SetZoom(int level) {
    // The level indexes kZoomFactor, so anything outside 0 to 4 is ignored and the current size
    // stays.
    if (level < 0 || level > 4) return;
    m_nZoom = level;
    // The program's fonts are sized in pixels or in points: scale whichever.
    QFont f = m_baseFont;
    // pixelSize is -1 for a font sized in points. At level 1 a 12 pixel font gives 10.5, rounded
    // to 11, and never less than 1, since Qt refuses a pixel size of zero. Point sizes keep their
    // fraction: 10 at level 3 becomes 12.5.
    if (m_baseFont.pixelSize() > 0)
        f.setPixelSize(std::max(1, qRound(m_baseFont.pixelSize() * kZoomFactor[level])));
    else
        f.setPointSizeF(m_baseFont.pointSizeF() * kZoomFactor[level]);
    m_pBrowser->setFont(f);
    m_pBrowser->document()->setDefaultFont(f);
}
