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
};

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
    virtual void OnActivateFrame(bool active);
    // The pane's title; while the frame is maximised its window title is
    // empty, so that it is not added to the main window's.
    QString Title() const { return m_strTitle.isNull() ? windowTitle() : m_strTitle; }

protected:
    void closeEvent(QCloseEvent* e) override;
    // What the frame shows around its view's scroll area; the scroll area
    // itself unless a frame adds bars of its own.
    virtual QWidget* WrapView(QWidget* scrollArea) { return scrollArea; }
    void changeEvent(QEvent* e) override;

private:
    UINT m_nIDResource = 0;
    QString m_strTitle; // kept while maximised
    bool m_destroying = false;
    QPointer<CView> m_view;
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
