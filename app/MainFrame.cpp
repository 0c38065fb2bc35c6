/*
 * Runs the main window: its bar commands, the fonts and digit metrics that other code shares, the
 * save question on closing, and dropped files. OnCreate stores its results in the application
 * object, so that object has to exist first. Exit goes through close(), so closeEvent asks the
 * same question for it as for the window's own close button.
 */
#include "app/MainFrame.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <cmath>

#include "app/CommandIds.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisDoc.h"
#include "platform/ui/Fonts.h"

CMainFrame::CMainFrame() {
    setObjectName("mainFrame");
    setAcceptDrops(true);
    OnCommand(ID_VIEW_TOOLBAR, [this] { OnViewToolbar(); });
    OnUpdateCommand(ID_VIEW_TOOLBAR, [this](CmdUI& ui) { ui.SetCheck(m_bToolbarShown ? 1 : 0); });
    // The toolbar can also be hidden from its own context menu.
    connect(MainToolBar(), &QToolBar::visibilityChanged, this, [this](bool visible) {
        // Hiding the frame makes the toolbar invisible too; that must not be stored as the user's
        // choice.
        if (!isHidden()) m_bToolbarShown = visible;
    });
    OnCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    OnUpdateCommand(ID_VIEW_STATUS_BAR,
                    [this](CmdUI& ui) { ui.SetCheck(statusBar()->isVisible()); });
    OnCommand(ID_APP_EXIT, [this] { close(); });
}

bool CMainFrame::OnCreate() {
    CVoltarisApp* app = VoltarisApp();
    if (!app) return false;
    const int dpi = logicalDpiY();
    auto make = [dpi](const char* face, int points, int weight, bool italic, bool symbol) {
        FontSpec spec;
        spec.face = face;
        // Points become pixels at the screen's resolution, stored as a negative height: 8 points
        // at 96 dpi give -11.
        spec.height = -int(std::lround(double(points) * dpi / 72.0));
        spec.weight = weight;
        spec.italic = italic;
        spec.symbolCharset = symbol;
        return MakeFont(spec);
    };
    app->m_fontNormal = make("Ms Sans Serif", 8, 400, false, false);
    app->m_fontBold = make("Ms Sans Serif", 8, 700, false, false);
    app->m_fontHeading = make("Ms Sans Serif", 10, 700, true, false);
    app->m_fontTitle = make("Ms Sans Serif", 14, 700, true, false);
    app->m_fontSymbol = make("Symbol", 10, 400, false, true);
    app->m_fontLargeSymbol = make("Symbol", 24, 400, false, true);

    const QFontMetrics fm(font());
    app->m_nDigitsWidth = fm.horizontalAdvance("000000");
    app->m_nDigitsHeight = fm.height();
    app->m_nDigitsHeight2 = fm.height();
    // The average of the six digits measured, cut to whole pixels: 45 gives 7.
    app->m_nDigitWidth = app->m_nDigitsWidth / 6;
    return true;
}

void CMainFrame::OnViewToolbar() {
    m_bToolbarShown = !m_bToolbarShown;
    // This also fires visibilityChanged, whose handler stores the same value again.
    MainToolBar()->setVisible(m_bToolbarShown);
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    CVoltarisApp* app = VoltarisApp();
    // SaveModified returning false keeps the window open.
    if (app && app->Document() && !app->Document()->SaveModified()) {
        e->ignore();
        return;
    }
    e->accept();
}

bool CMainFrame::HoldsDocument(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return false;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) return true;
    return false;
}

bool CMainFrame::DropDocument(const QMimeData* mime) {
    if (!HoldsDocument(mime)) return false;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        // Loaded after the drop has ended: the question whether to save
        // must not hold up the program the file came from.
        const std::string path = url.toLocalFile().toStdString();
        // The path is captured by value because the drop's data is gone by then. With this as
        // context, the call is dropped if the frame is destroyed first.
        QTimer::singleShot(0, this, [path] {
            if (CVoltarisApp* a = VoltarisApp()) a->OpenDocumentFile(path);
        });
        break; // one document at a time, as the one document holds one file
    }
    return true;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e) {
    if (!VoltarisApp()) return;
    DropDocument(e->mimeData());
    e->acceptProposedAction();
}
