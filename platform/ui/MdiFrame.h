#pragma once
// The main window: an MDI area of child frames, the menu bar of the active
// pane, one main toolbar, a status bar, and command routing
// view -> document -> child frame -> main frame -> application.

#include <QMainWindow>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DocView.h"
#include "platform/ui/Resources.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
namespace OutsideChanges {
class Hold;
}

class MdiFrameWindow : public QMainWindow, public Wnd {
    Q_OBJECT
public:
    MdiFrameWindow();
    ~MdiFrameWindow() override;

    static MdiFrameWindow* Instance();

    QMdiArea* MdiArea() const { return m_mdi; }
    QToolBar* MainToolBar() const { return m_toolBar; }
    void AddFrame(FrameWnd* frame);
    // The active MDI child (the current one, also while the program is inactive).
    FrameWnd* ActiveFrame() const;
    // Activates `frame`, restoring it when minimised: the program's own
    // switch, which asks no pane (the user's asks first, in the shell).
    void ActivateFrame(FrameWnd* frame);
    // Whether the MDI area itself (a click into another pane, Ctrl+Tab) is
    // now taking the activation away from `frame`, its switch not yet over:
    // from the focus leaving for another pane, or Qt's announcement of the
    // activation, to the switch's end, and never beyond the event.
    bool AreaSwitchingFrom(const FrameWnd* frame) const;
    // Whether the program's own ActivateFrame is under way.
    bool ProgramSwitching() const { return m_bActivating; }
    std::vector<FrameWnd*> Frames() const;
    // Window > Tile: the shown panes share the area in a grid, the main
    // window keeping its size (a pane smaller than its form scrolls); they
    // share it again as the area is resized, until a pane is moved or sized.
    void TileFrames();

    // The target after the main frame (the application), and the document
    // used when no pane is active.
    void SetAppTarget(CommandTarget* app) { m_appTarget = app; }
    void SetFallbackDocument(CDocument* doc) { m_fallbackDoc = doc; }
    bool RouteCommand(UINT id);
    // Routes `id` once the event that sent it has been handled: how menus,
    // toolbar buttons, shortcuts and context menus run their commands. It
    // runs once no modal loop opened after it is still open, and only if
    // its update handler still enables it. Changes from outside wait while
    // any posted command does (each holds them, OutsideChanges::Hold).
    void PostCommand(UINT id);
    // Runs the posted commands that may run now (tests, which do not turn
    // the event loop).
    void RunPendingCommands();
    bool HasPendingCommands() const { return !m_pendingCommands.empty(); }
    // Fills `ui` from the first target that handles the id; a command that no
    // target handles is disabled.
    void RouteUpdate(CmdUI& ui);

    // Replaces the menu bar with menu resource `id` (kept when there is
    // none); while a popup of the bar in use is open, once it has closed.
    void SetMenuResource(UINT id);
    UINT MenuResourceID() const { return m_menuId; }
    // Replaces the toolbar's buttons with toolbar resource `id`.
    bool LoadToolBar(UINT id);
    UINT ToolBarID() const { return m_toolBarId; }
    // Runs the update handlers of the toolbar buttons (idle-time work).
    void UpdateToolBarState();
    // The action of a menu command in the current menu bar, or null.
    QAction* FindMenuAction(UINT id) const;
    QAction* FindToolBarAction(UINT id) const;

    // The recent-file entries shown in place of the File menu's placeholder.
    void SetRecentFilesProvider(std::function<std::vector<std::string>()> p) {
        m_recentFiles = std::move(p);
    }
    void SetMessageText(const QString& text);
    // Puts back the title the program gave the window, should a maximised
    // child have added its own to it.
    void RestoreTitle();

signals:
    void activePaneChanged(FrameWnd* frame);

protected:
    virtual void OnFrameActivated(FrameWnd* frame) { (void)frame; }
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    QLabel* StatusIndicator(int i) const { return m_indicators[i]; }

private:
    void BuildMenu(QMenu* menu, const std::vector<MenuItem>& items);
    void UpdateMenu(QMenu* menu);
    QAction* MakeCommandAction(const QString& text, UINT id, QObject* parent);
    void SubWindowActivated(QMdiSubWindow* w);
    // The area's own switch asks the pane it left (FrameWnd::MayLeave) once
    // Qt has finished the activation, and a refusing pane comes back.
    void AskLeftPane(FrameWnd* left);
    void CheckLeftPane();
    // The area's own switch is taking the activation from `from` within
    // the event now handled; `focus` had the focus there.
    void NoteAreaLeaving(FrameWnd* from, QWidget* focus);
    struct PendingCommand {
        UINT id;
        unsigned mark; // the modal scopes opened before it
        QPointer<QWidget> modal;
        QPointer<QWidget> popup;
        std::unique_ptr<OutsideChanges::Hold> hold; // changes from outside wait for it
    };
    bool MayRun(const PendingCommand& c) const;
    // Runs the first queued command if it may run now; false if none ran.
    bool RunNextCommand();
    bool MenuBarPopupOpen() const;
    // Installed in the queue of changes from outside: run before each
    // change, and told what a change that has waited a second waits for.
    void LeaveMenuBarKeys();
    // What a wait (`kind`, one of WaitKind) waits for, or empty once it is over.
    enum WaitKind { kOutsideChange, kPaste, kWaitKinds };
    void ShowWaiting(int kind, const QString& text);
    void WaitToReplaceMenu();
    // The top-level menu whose mnemonic is the key pressed with Alt, or null.
    QAction* MenuWithMnemonic(const QKeyEvent* e) const;

    QMdiArea* m_mdi;
    QToolBar* m_toolBar;
    QLabel* m_message;
    QLabel* m_indicators[3];
    UINT m_menuId = 0;
    UINT m_toolBarId = 0;
    CommandTarget* m_appTarget = nullptr;
    CDocument* m_fallbackDoc = nullptr;
    QPointer<FrameWnd> m_lastActive;
    QPointer<FrameWnd> m_areaLeaving; // left by the area's switch under way
    QPointer<FrameWnd> m_leftPane;    // left by the area's switch, to be asked
    bool m_bActivating = false;
    bool m_bCheckingLeave = false;
    QString m_title; // as the program set it
    bool m_bRestoringTitle = false;
    std::function<std::vector<std::string>()> m_recentFiles;
    std::deque<PendingCommand> m_pendingCommands;
    QString m_waits[kWaitKinds];     // what each kind of wait waits for, empty when none
    int m_lastWait = kOutsideChange; // the one that began last, shown when both wait
    QString m_waitShown;             // the wait on the status bar, empty when none is
    QString m_messageBeforeWait;
    bool m_bCommandRecheck = false;
    bool m_bMenuWaiting = false;
    bool m_bTiled = false;
    bool m_bTiling = false;
};
