#include "platform/ui/MdiFrame.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "platform/core/ReentryGuard.h"
#include "platform/ui/ClipboardPaste.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/OutsideChanges.h"

namespace {
MdiFrameWindow* g_instance = nullptr;

// Applies an update handler's answer to a menu or toolbar action.
class ActionCmdUI : public CmdUI {
public:
    ActionCmdUI(UINT id, QAction* a) : CmdUI(id), m_action(a) {}
    void Apply() {
        m_action->setEnabled(m_enabled);
        if (m_checked) m_action->setCheckable(true);
        if (m_action->isCheckable()) m_action->setChecked(m_checked != 0);
        if (m_textSet) m_action->setText(QString::fromStdString(m_text));
    }

private:
    QAction* m_action;
};

// "&Open...\tCtrl+O" -> text "&Open...", shortcut Ctrl+O.
void SplitMenuText(const std::string& s, QString* text, QKeySequence* keys) {
    const QString all = QString::fromStdString(s);
    const int tab = all.indexOf('\t');
    *text = tab < 0 ? all : all.left(tab);
    *keys = tab < 0 ? QKeySequence() : QKeySequence(all.mid(tab + 1));
}
// How long the status bar says why a paste did nothing.
constexpr int kPasteMessageMs = 5000;
} // namespace

MdiFrameWindow::MdiFrameWindow() : Wnd(this) {
    g_instance = this;
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName("mdiArea");
    setCentralWidget(m_mdi);
    m_toolBar = addToolBar("Standard");
    m_toolBar->setObjectName("mainToolBar");
    m_toolBar->setIconSize(QSize(16, 15));
    m_message = new QLabel("Ready", this);
    m_message->setObjectName("statusMessage");
    statusBar()->addWidget(m_message, 1);
    const char* names[3] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        m_indicators[i] = new QLabel(names[i], this);
        m_indicators[i]->setEnabled(false);
        statusBar()->addPermanentWidget(m_indicators[i]);
    }
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MdiFrameWindow::SubWindowActivated);
    qApp->installEventFilter(this);
    OutsideChanges::SetBeforeChange([this] { LeaveMenuBarKeys(); });
    OutsideChanges::SetWaitingNotice(
        [this](const QString& text) { ShowWaiting(kOutsideChange, text); });
    ClipboardPaste::SetStatusHooks(
        [this](const QString& text) { ShowWaiting(kPaste, text); },
        [this](const QString& text) { statusBar()->showMessage(text, kPasteMessageMs); });
}

MdiFrameWindow::~MdiFrameWindow() {
    qApp->removeEventFilter(this);
    OutsideChanges::SetBeforeChange(nullptr);
    OutsideChanges::SetWaitingNotice(nullptr);
    ClipboardPaste::SetStatusHooks(nullptr, nullptr);
    m_pendingCommands.clear();
    // The area outlives this part of the object: its last signals must not reach it.
    disconnect(m_mdi, nullptr, this, nullptr);
    if (g_instance == this) g_instance = nullptr;
}

MdiFrameWindow* MdiFrameWindow::Instance() {
    return g_instance;
}

void MdiFrameWindow::AddFrame(FrameWnd* frame) {
    // Pass the frame's own flags: the area would otherwise give it the default buttons.
    m_mdi->addSubWindow(frame, frame->windowFlags());
    // Qt announces an activation before the pane left loses the focus.
    connect(frame, &QMdiSubWindow::aboutToActivate, this, [this, frame] {
        if (frame != m_lastActive) NoteAreaLeaving(m_lastActive, QApplication::focusWidget());
    });
}

void MdiFrameWindow::NoteAreaLeaving(FrameWnd* from, QWidget* focus) {
    if (m_bActivating || !from) return;
    m_areaLeaving = from;
    if (focus && from->isAncestorOf(focus)) from->NoteFocusLeft(focus);
    QMetaObject::invokeMethod(
        this, [this] { m_areaLeaving = nullptr; }, Qt::QueuedConnection);
}

FrameWnd* MdiFrameWindow::ActiveFrame() const {
    return qobject_cast<FrameWnd*>(m_mdi->currentSubWindow());
}

void MdiFrameWindow::ActivateFrame(FrameWnd* frame) {
    if (!frame) return;
    const ReentryGuard programs(m_bActivating);
    m_mdi->setActiveSubWindow(frame);
    if (frame->isMinimized()) frame->showNormal();
    // Offscreen or while the program is inactive Qt may not signal the change.
    if (m_lastActive != frame) SubWindowActivated(frame);
}

std::vector<FrameWnd*> MdiFrameWindow::Frames() const {
    std::vector<FrameWnd*> out;
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        if (auto* f = qobject_cast<FrameWnd*>(w)) out.push_back(f);
    return out;
}

void MdiFrameWindow::TileFrames() {
    // Not the area's own tiling: it widens the main window until every
    // column holds the largest pane's minimum size.
    std::vector<QMdiSubWindow*> panes;
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (!w->isHidden() && !w->isMinimized()) panes.push_back(w);
    m_bTiled = true;
    if (panes.empty()) return;
    const ReentryGuard tiling(m_bTiling);
    const int n = int(panes.size());
    const int columns = std::max(1, int(std::ceil(std::sqrt(double(n)))));
    const int rows = (n + columns - 1) / columns;
    // The last row's empty cells go to the panes above them, from the left.
    const int tall = rows * columns - n;
    const QRect area = m_mdi->viewport()->rect();
    const auto edgeX = [&](int c) { return area.left() + area.width() * c / columns; };
    const auto edgeY = [&](int r) { return area.top() + area.height() * r / rows; };
    int i = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns && i < n; ++c) {
            if (r == rows - 1 && rows > 1 && c < tall) continue;
            const int bottom = r == rows - 2 && c < tall ? rows : r + 1;
            QMdiSubWindow* w = panes[size_t(i++)];
            if (w->isMaximized()) w->showNormal();
            w->setGeometry(
                QRect(QPoint(edgeX(c), edgeY(r)), QPoint(edgeX(c + 1) - 1, edgeY(bottom) - 1)));
        }
}

QAction* MdiFrameWindow::MenuWithMnemonic(const QKeyEvent* e) const {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::AltModifier || !menuBar() || !menuBar()->isVisible()) return nullptr;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(e->key())));
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->isVisible() && a->isEnabled() &&
            QKeySequence::mnemonic(a->text()) == pressed)
            return a;
    return nullptr;
}

// Alt and a letter of the menu bar opens that menu, whatever control of the
// pane shares the letter: Qt would find the two ambiguous and open neither.
bool MdiFrameWindow::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    // The area's own switches take the focus from the pane left before Qt
    // announces them: a click on another pane gives that pane the focus
    // first, and Ctrl+Tab, done as Ctrl is released, clears the focus first.
    // The widget left hears of it after this filter.
    if (type == QEvent::FocusOut) {
        FrameWnd* from = PaneOf(qobject_cast<QWidget*>(watched));
        FrameWnd* to = PaneOf(QApplication::focusWidget());
        if (from && to && from != to && from->mdiArea() == m_mdi && to->mdiArea() == m_mdi)
            NoteAreaLeaving(from, qobject_cast<QWidget*>(watched));
    } else if (type == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Control) {
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == this)
            NoteAreaLeaving(ActiveFrame(), QApplication::focusWidget());
    }
    if (m_bTiled && !m_bTiling && (type == QEvent::Resize || type == QEvent::Move)) {
        if (watched == m_mdi->viewport() && type == QEvent::Resize)
            QTimer::singleShot(0, this, [this] {
                if (m_bTiled) TileFrames();
            });
        else if (auto* w = qobject_cast<QMdiSubWindow*>(watched); w && w->mdiArea() == m_mdi)
            m_bTiled = false;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, e);
    auto* w = qobject_cast<QWidget*>(watched);
    // Dialogs and tool windows keep their own mnemonics; an open menu or
    // modal loop takes the keys itself.
    if (!w || w->window() != this || QApplication::activePopupWidget() ||
        QApplication::activeModalWidget())
        return QMainWindow::eventFilter(watched, e);
    QAction* menu = MenuWithMnemonic(static_cast<QKeyEvent*>(e));
    if (!menu) return QMainWindow::eventFilter(watched, e);
    if (type == QEvent::ShortcutOverride) {
        // Taken as a key: no shortcut of a control gets it.
        e->accept();
        return true;
    }
    menuBar()->setActiveAction(menu);
    // Opened by its letter, the menu has its first enabled entry selected,
    // so that Enter runs it.
    if (QMenu* popup = menu->menu(); popup && popup->isVisible())
        for (QAction* a : popup->actions())
            if (!a->isSeparator() && a->isVisible() && a->isEnabled()) {
                popup->setActiveAction(a);
                break;
            }
    return true;
}

bool MdiFrameWindow::AreaSwitchingFrom(const FrameWnd* frame) const {
    return frame && m_areaLeaving == frame;
}

void MdiFrameWindow::SubWindowActivated(QMdiSubWindow* w) {
    m_areaLeaving = nullptr;
    auto* frame = qobject_cast<FrameWnd*>(w);
    // Null when the program loses the focus: the pane stays the active one.
    if (!frame || frame == m_lastActive) return;
    FrameWnd* old = m_lastActive;
    m_lastActive = frame;
    if (old && !m_bActivating) AskLeftPane(old);
    if (old) old->OnActivateFrame(false);
    if (Resources::FindMenu(frame->ResourceID())) SetMenuResource(frame->ResourceID());
    frame->OnActivateFrame(true);
    OnFrameActivated(frame);
    // The buttons follow the pane at once, not at the next idle time.
    UpdateToolBarState();
    emit activePaneChanged(frame);
}

void MdiFrameWindow::AskLeftPane(FrameWnd* left) {
    // One question for the pane the user left first: a quick second switch
    // (Ctrl+Tab twice) leaves a pane that had the focus for no key.
    if (m_leftPane || m_bCheckingLeave) return;
    m_leftPane = left;
    // Not inside Qt's activation: the question may show a modal box.
    QMetaObject::invokeMethod(
        this, [this] { CheckLeftPane(); }, Qt::QueuedConnection);
}

void MdiFrameWindow::CheckLeftPane() {
    QPointer<FrameWnd> left = m_leftPane;
    if (!left || left->isHidden() || m_bCheckingLeave) {
        m_leftPane = nullptr;
        return;
    }
    if (ModalState::InModalState()) {
        // Asked once nothing is open any more.
        ModalState::WakeWhenModalChanges(this, [this] { CheckLeftPane(); });
        return;
    }
    m_leftPane = nullptr;
    const ReentryGuard checking(m_bCheckingLeave);
    if (left->MayLeave()) return;
    // Refused, its box shown: the pane comes back, unless it went while
    // the box was open.
    if (left && !left->isHidden() && left->mdiArea() == m_mdi && ActiveFrame() != left)
        ActivateFrame(left);
}

bool MdiFrameWindow::RouteCommand(UINT id) {
    FrameWnd* frame = ActiveFrame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    CDocument* doc = view ? view->GetDocument() : m_fallbackDoc;
    if (view && view->OnCmdMsg(id)) return true;
    if (doc && doc->OnCmdMsg(id)) return true;
    if (frame && frame->OnCmdMsg(id)) return true;
    if (OnCmdMsg(id)) return true;
    return m_appTarget && m_appTarget->OnCmdMsg(id);
}

void MdiFrameWindow::RouteUpdate(CmdUI& ui) {
    FrameWnd* frame = ActiveFrame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    CDocument* doc = view ? view->GetDocument() : m_fallbackDoc;
    if (view && view->OnUpdateCmdUI(ui)) return;
    if (doc && doc->OnUpdateCmdUI(ui)) return;
    if (frame && frame->OnUpdateCmdUI(ui)) return;
    if (OnUpdateCmdUI(ui)) return;
    if (m_appTarget && m_appTarget->OnUpdateCmdUI(ui)) return;
    ui.Enable(false);
}

QAction* MdiFrameWindow::MakeCommandAction(const QString& text, UINT id, QObject* parent) {
    auto* a = new QAction(text, parent);
    a->setData(id);
    const std::string prompt = Resources::LoadString(id);
    if (!prompt.empty()) {
        const QString p = QString::fromStdString(prompt);
        const int nl = p.indexOf('\n');
        a->setStatusTip(nl < 0 ? p : p.left(nl));
        if (nl >= 0) a->setToolTip(p.mid(nl + 1));
    }
    connect(a, &QAction::triggered, this, [this, id]() { PostCommand(id); });
    return a;
}

void MdiFrameWindow::PostCommand(UINT id) {
    // The menu, button or shortcut that sent the command finishes first: a
    // command that switches the pane replaces the menu bar it came from.
    // A change from outside waits for the user's commands queued before
    // it: a command picked from a menu runs in the pane it was picked in.
    m_pendingCommands.push_back(
        {id, ModalState::ModalMark(), QApplication::activeModalWidget(),
         QApplication::activePopupWidget(),
         std::make_unique<OutsideChanges::Hold>(QStringLiteral("the command picked to run"))});
    QMetaObject::invokeMethod(
        this, [this] { RunNextCommand(); }, Qt::QueuedConnection);
}

bool MdiFrameWindow::MayRun(const PendingCommand& c) const {
    // A modal loop, dialog or popup opened after the command was queued
    // (the dialog of the command before it) is still open: the command
    // waits, and does not run inside it.
    if (ModalState::OpenedAfter(c.mark)) return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != c.modal) return false;
    QWidget* popup = QApplication::activePopupWidget();
    return !popup || popup == c.popup;
}

bool MdiFrameWindow::RunNextCommand() {
    if (m_pendingCommands.empty()) return false; // already run by RunPendingCommands
    if (!MayRun(m_pendingCommands.front())) {
        // Something opened after the command is open: looked at again once
        // something closes.
        if (!m_bCommandRecheck) {
            m_bCommandRecheck = true;
            ModalState::WakeWhenModalChanges(this, [this] {
                m_bCommandRecheck = false;
                RunNextCommand();
            });
        }
        return false;
    }
    // Its hold ends once it has run (or been refused), which wakes the changes.
    const PendingCommand command = std::move(m_pendingCommands.front());
    m_pendingCommands.pop_front();
    // What was enabled at the click may not be any more (the pane changed,
    // a run started): the update handler is asked again.
    CmdUI ui(command.id);
    RouteUpdate(ui);
    if (ui.m_enabled) RouteCommand(command.id);
    if (!m_pendingCommands.empty())
        QMetaObject::invokeMethod(
            this, [this] { RunNextCommand(); }, Qt::QueuedConnection);
    return true;
}

void MdiFrameWindow::RunPendingCommands() {
    while (RunNextCommand()) {
    }
}

void MdiFrameWindow::BuildMenu(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            QMenu* sub = menu->addMenu(QString::fromStdString(item.text));
            BuildMenu(sub, item.items);
        } else if (item.id == ID_FILE_MRU_FILE1) {
            // Expanded from the recent-file list each time the menu opens.
            auto* a = MakeCommandAction(QString::fromStdString(item.text), item.id, menu);
            a->setObjectName("recentFilePlaceholder");
            menu->addAction(a);
        } else {
            QString text;
            QKeySequence keys;
            SplitMenuText(item.text, &text, &keys);
            QAction* a = MakeCommandAction(text, item.id, menu);
            if (!keys.isEmpty()) a->setShortcut(keys);
            menu->addAction(a);
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu]() { UpdateMenu(menu); });
}

void MdiFrameWindow::UpdateMenu(QMenu* menu) {
    // Recent files: replace the entries after the placeholder.
    QAction* placeholder = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == "recentFilePlaceholder") placeholder = a;
    if (placeholder) {
        for (QAction* a : menu->actions())
            if (a->objectName() == "recentFile") {
                menu->removeAction(a);
                a->deleteLater();
            }
        std::vector<std::string> files =
            m_recentFiles ? m_recentFiles() : std::vector<std::string>();
        placeholder->setVisible(files.empty());
        placeholder->setEnabled(false);
        QAction* before = nullptr;
        const auto acts = menu->actions();
        for (int i = 0; i + 1 < acts.size(); ++i)
            if (acts[i] == placeholder) before = acts[i + 1];
        for (size_t i = 0; i < files.size() && i < size_t(kMaxRecentFiles); ++i) {
            const UINT id = ID_FILE_MRU_FILE1 + UINT(i);
            QString label = QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i]));
            QAction* a = MakeCommandAction(label, id, menu);
            a->setObjectName("recentFile");
            menu->insertAction(before, a);
        }
    }
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || a->menu() || a == placeholder) continue;
        ActionCmdUI ui(a->data().toUInt(), a);
        RouteUpdate(ui);
        ui.Apply();
    }
}

QAction* MdiFrameWindow::FindMenuAction(UINT id) const {
    for (QAction* a : menuBar()->findChildren<QAction*>())
        if (!a->isSeparator() && !a->menu() && a->data().toUInt() == id) return a;
    return nullptr;
}

QAction* MdiFrameWindow::FindToolBarAction(UINT id) const {
    for (QAction* a : m_toolBar->actions())
        if (!a->isSeparator() && a->data().toUInt() == id) return a;
    return nullptr;
}

bool MdiFrameWindow::MenuBarPopupOpen() const {
    QWidget* bar = menuWidget();
    for (QWidget* w = QApplication::activePopupWidget(); w && bar; w = w->parentWidget())
        if (w == bar) return true;
    return false;
}

void MdiFrameWindow::SetMenuResource(UINT id) {
    const MenuResource* res = Resources::FindMenu(id);
    if (!res) return;
    m_menuId = id;
    // A popup of the bar in use hands its keys to the bar: the bar stays in
    // the window until the popup has closed, then the latest menu follows.
    if (MenuBarPopupOpen()) {
        if (!m_bMenuWaiting) {
            m_bMenuWaiting = true;
            WaitToReplaceMenu();
        }
        return;
    }
    m_bMenuWaiting = false;
    // A bar walked with the keys, its popup closed, leaves its key mode
    // without handing the focus back to where it came from (the pane being
    // left, maybe) or to whatever control follows it once it is disabled:
    // the active pane takes the focus.
    if (QWidget* old = menuWidget(); old && old->hasFocus()) {
        old->clearFocus();
        if (FrameWnd* frame = ActiveFrame())
            (frame->widget() ? frame->widget() : frame)->setFocus();
    }
    auto* bar = new QMenuBar(this);
    for (const MenuItem& popup : *res) {
        QMenu* m = bar->addMenu(QString::fromStdString(popup.text));
        BuildMenu(m, popup.items);
    }
    // The bar in use may have a popup open, or have sent the command whose
    // dialog is running now: it leaves the window at once and is deleted
    // once no menu or dialog is open.
    if (QWidget* old = menuWidget()) {
        layout()->setMenuBar(nullptr);
        // Retired: its mnemonics and keys reach it no more.
        old->setEnabled(false);
        old->hide();
        old->setParent(nullptr);
        Lifetime::DeleteWhenSafe(old);
    }
    setMenuBar(bar);
}

void MdiFrameWindow::WaitToReplaceMenu() {
    // A popup is open: woken once something closes.
    ModalState::WakeWhenModalChanges(this, [this] {
        if (!m_bMenuWaiting) return;
        if (MenuBarPopupOpen()) {
            WaitToReplaceMenu();
            return;
        }
        SetMenuResource(m_menuId);
    });
}

bool MdiFrameWindow::LoadToolBar(UINT id) {
    const ToolbarResource* res = Resources::FindToolbar(id);
    if (!res) return false;
    m_toolBarId = id;
    // clear() only takes the actions off the bar; they are the bar's to
    // delete, and go once no button of theirs can still be handling a click.
    const QList<QAction*> old = m_toolBar->actions();
    m_toolBar->clear();
    for (QAction* a : old)
        if (a->parent() == m_toolBar) Lifetime::DeleteWhenSafe(a);
    for (UINT cmd : res->buttons) {
        if (cmd == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* a = MakeCommandAction(QString(), cmd, m_toolBar);
        a->setIcon(Resources::ButtonIcon(cmd));
        if (a->toolTip().isEmpty()) a->setToolTip(a->statusTip());
        m_toolBar->addAction(a);
    }
    UpdateToolBarState();
    return true;
}

void MdiFrameWindow::UpdateToolBarState() {
    if (!m_toolBar->isVisible() && !m_toolBar->isVisibleTo(this)) return;
    for (QAction* a : m_toolBar->actions()) {
        if (a->isSeparator()) continue;
        ActionCmdUI ui(a->data().toUInt(), a);
        RouteUpdate(ui);
        ui.Apply();
    }
}

void MdiFrameWindow::SetMessageText(const QString& text) {
    m_message->setText(text);
}

void MdiFrameWindow::LeaveMenuBarKeys() {
    // A bar walked with the keys (its popup closed, the bar holding the
    // focus) is left as Escape leaves it: the focus goes back where it came
    // from before the change moves it, not afterwards over the change.
    QWidget* bar = menuWidget();
    if (!bar || QApplication::focusWidget() != bar) return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &escape);
}

void MdiFrameWindow::ShowWaiting(int kind, const QString& text) {
    // What a change from outside or a paste waits for stands in the message
    // until it is over (the one that began last, while both wait); then the
    // message it stood in for comes back.
    if (kind < 0 || kind >= kWaitKinds) return;
    if (!text.isEmpty() && m_waits[kind].isEmpty()) m_lastWait = kind;
    m_waits[kind] = text;
    if (m_waits[m_lastWait].isEmpty()) m_lastWait = kind == kPaste ? kOutsideChange : kPaste;
    const QString shown = m_waits[m_lastWait];
    if (!shown.isEmpty()) {
        if (m_waitShown.isEmpty()) m_messageBeforeWait = m_message->text();
        m_waitShown = shown;
        m_message->setText(shown);
        return;
    }
    if (m_waitShown.isEmpty()) return;
    if (m_message->text() == m_waitShown) m_message->setText(m_messageBeforeWait);
    m_waitShown.clear();
}

void MdiFrameWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowTitleChange || m_bRestoringTitle) return;
    const QString t = windowTitle();
    // The MDI area appends " - [child]" for a maximised child: not ours.
    if (!m_title.isNull() && t.startsWith(m_title + " - [") && t.endsWith(']'))
        RestoreTitle();
    else
        m_title = t;
}

void MdiFrameWindow::RestoreTitle() {
    if (m_title.isNull() || windowTitle() == m_title) return;
    m_bRestoringTitle = true;
    setWindowTitle(m_title);
    m_bRestoringTitle = false;
}
