#pragma once
// Documents, their views, the child frames that hold the views, and the
// templates that make a frame with its view for a document.

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Document.h"
#include "platform/ui/ToolPlacement.h"
#include "platform/ui/Wnd.h"

class FrameWnd;

class CView : public QWidget, public Wnd, public ViewBase {
    Q_OBJECT
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    FrameWnd* GetParentFrame() const;

    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    void OnUpdate(ViewBase* sender, long hint, void* pHint) override {
        (void)sender, (void)hint, (void)pHint;
    }
    // The frame holding this view became (or stopped being) the active pane.
    virtual void OnActivateView(bool active) { (void)active; }
    // Asked before the user's switch to another pane: false keeps this one
    // (a field being left was refused, its message shown).
    virtual bool MayLeave() { return true; }
    // Asked before the document is closed or replaced: the field being
    // edited is checked and stored as when it loses the focus; false keeps
    // the document (the field was refused, its message shown).
    virtual bool StoreEditedField() { return true; }
    // What a tool window opening over this view must leave in view, the
    // most important first, in global coordinates; nothing by default.
    virtual KeepLevels KeepInView() const { return {}; }
    // How many of those come before the other open tool windows: a tool
    // partly over another hides less than one over what the view is for.
    virtual size_t KeptBeforeOtherTools() const { return 0; }
};

// Puts the focus on `w`, the one way the program's own code does: at once
// when `w` lies in the active pane (or in no pane), else as its pane is
// next activated. A control of a pane behind the active one given the
// focus would take the keys there, and bring its pane forward the next time
// the main window gets the focus back.
void FocusInPane(QWidget* w, Qt::FocusReason reason = Qt::OtherFocusReason);
// Whether `w` lies in the active pane, or in no pane at all.
bool InActivePane(const QWidget* w);
// The pane `w` lies in; a dialog's control lies in none.
FrameWnd* PaneOf(const QWidget* w);
// Whether the focus, leaving `w` now, leaves its pane by the MDI area's own
// switch (a click into another pane, Ctrl+Tab) rather than by the program's.
// The area then asks the pane left (MayLeave) once its switch is over: a
// field does not check itself inside Qt's activation.
bool LeavesPaneByArea(const QWidget* w);

// The size a form needs to show its controls whole: the extent of its
// shown controls and a margin. A form that takes it as its minimum size
// scrolls in a pane smaller than that.
QSize FormExtent(const QWidget* form, int margin = 4);

// A child frame of the main window's MDI area. The user cannot close it;
// only Destroy() takes it down (with its view).
class FrameWnd : public QMdiSubWindow, public Wnd {
    Q_OBJECT
public:
    explicit FrameWnd(QWidget* parent = nullptr);
    ~FrameWnd() override;

    UINT ResourceID() const { return m_nIDResource; }
    void SetResourceID(UINT id) { m_nIDResource = id; }
    CView* GetActiveView() const;
    void SetView(CView* view);

    // Moves and sizes the frame to `r` (pixels in the MDI area).
    void MoveWindow(const QRect& r);
    // Detaches the view from its document, then deletes the frame.
    void Destroy();
    // Called when the frame becomes the active MDI child or stops being it.
    // Once active, the control kept by FocusInPane, else the frame's own
    // choice (FocusOnActivate), takes the focus, unless the user clicked a
    // control of the frame to activate it.
    virtual void OnActivateFrame(bool active);
    // Whether the user may switch from this pane to another now.
    bool MayLeave();
    // The control that had the focus as the MDI area's own switch took the
    // activation from this pane, until the pane is next asked (MayLeave).
    QWidget* FocusLeft() const { return m_focusLeft; }
    void NoteFocusLeft(QWidget* w) { m_focusLeft = w; }
    // The control to take the focus when the frame is next activated.
    void KeepFocusForActivation(QWidget* w) { m_focusOnActivate = w; }
    // The pane's title; while the frame is maximised its window title is
    // empty, so that it is not added to the main window's.
    QString Title() const { return m_strTitle.isNull() ? windowTitle() : m_strTitle; }

protected:
    void closeEvent(QCloseEvent* e) override;
    // What the frame shows around its view's scroll area; the scroll area
    // itself unless a frame adds bars of its own.
    virtual QWidget* WrapView(QWidget* scrollArea) { return scrollArea; }
    // The control that takes the focus as the frame is activated when none
    // was kept for it; null leaves the focus where the MDI area puts it.
    virtual QWidget* FocusOnActivate() const { return nullptr; }
    void changeEvent(QEvent* e) override;

private:
    UINT m_nIDResource = 0;
    QString m_strTitle; // kept while maximised
    bool m_destroying = false;
    QPointer<CView> m_view;
    QPointer<QWidget> m_focusOnActivate;
    QPointer<QWidget> m_focusLeft;
};

class MdiFrameWindow;

// Makes a frame and its view for a document.
struct DocTemplate {
    UINT id = 0;
    std::function<FrameWnd*()> createFrame;
    std::function<CView*()> createView;

    // Creates the frame in the main window's MDI area with its view attached
    // to `doc`; the frame is not shown until InitialUpdateFrame.
    FrameWnd* CreateNewFrame(CDocument* doc) const;
    // Runs the view's initial update and shows the frame.
    static void InitialUpdateFrame(FrameWnd* frame, bool makeVisible = true);
};
