/*
 * Joins documents' views to the MDI frames that hold them and steers the keyboard focus between
 * those frames. FocusInPane sets the focus at once in the active pane; for another pane it leaves
 * the widget with the frame, and OnActivateFrame hands the focus over later. A DocTemplate builds
 * the frame and view and links them to the document, after which InitialUpdateFrame fills and
 * shows them. Destroy undoes the link first and leaves the deletion for later.
 */
#include "platform/ui/DocView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QMdiArea>
#include <QScrollArea>

#include "platform/ui/Lifetime.h"
#include "platform/ui/MdiFrame.h"

namespace {
// Why the focus last moved: a pane activated by a click keeps the focus
// where the click put it.
class FocusReasonWatch : public QObject {
public:
    static Qt::FocusReason Last() { return Instance()->m_last; }
    static void Install() { (void)Instance(); }

protected:
    // Installed on the application, so it sees a focus change before the widget does; it notes the
    // reason and lets the event through.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) m_last = static_cast<QFocusEvent*>(e)->reason();
        return QObject::eventFilter(watched, e);
    }

private:
    static FocusReasonWatch* Instance() {
        static FocusReasonWatch* watch = [] {
            auto* w = new FocusReasonWatch;
            w->setParent(qApp);
            qApp->installEventFilter(w);
            return w;
        }();
        return watch;
    }
    Qt::FocusReason m_last = Qt::OtherFocusReason;
};

// A widget in no pane, a missing main window and a frame outside an MDI area leave no activation
// to wait for, so they count as active. False therefore implies a frame, which FocusInPane relies
// on.
bool IsActivePane(FrameWnd* frame) {
    MdiFrameWindow* main = MdiFrameWindow::Instance();
    return !frame || !main || !frame->mdiArea() || main->ActiveFrame() == frame;
}
} // namespace

// Stops at the first window, so a widget in a dialog opened from a pane belongs to no pane.
FrameWnd* PaneOf(const QWidget* w) {
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (auto* f = qobject_cast<FrameWnd*>(const_cast<QWidget*>(p))) return f;
    return nullptr;
}

void FocusInPane(QWidget* w, Qt::FocusReason reason) {
    if (!w) return;
    FrameWnd* frame = PaneOf(w);
    if (IsActivePane(frame))
        w->setFocus(reason);
    else
        frame->KeepFocusForActivation(w);
}

bool InActivePane(const QWidget* w) {
    return w && IsActivePane(PaneOf(w));
}

bool LeavesPaneByArea(const QWidget* w) {
    MdiFrameWindow* main = MdiFrameWindow::Instance();
    FrameWnd* frame = PaneOf(w);
    return main && frame && !main->ProgramSwitching() && main->AreaSwitchingFrom(frame);
}

CView::CView(QWidget* parent) : QWidget(parent), Wnd(this) {}

CView::~CView() {
    if (CDocument* d = GetDocument()) d->RemoveView(this);
}

FrameWnd* CView::GetParentFrame() const {
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* f = qobject_cast<FrameWnd*>(p)) return f;
    return nullptr;
}

QSize FormExtent(const QWidget* form, int margin) {
    QRect extent;
    // isHidden, unlike isVisible, does not count a child as hidden merely because its form is not
    // shown yet, so a form can be measured beforehand.
    for (QObject* child : form->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && !w->isHidden())
            extent |= w->geometry();
    if (extent.isEmpty()) return QSize();
    // right() is the last pixel inside: a child at x 10, 100 wide, ends at 109, so a margin of 8
    // gives a width of 109 + 1 + 8 = 118.
    return QSize(extent.right() + 1 + margin, extent.bottom() + 1 + margin);
}

FrameWnd::FrameWnd(QWidget* parent) : QMdiSubWindow(parent), Wnd(this) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    FocusReasonWatch::Install();
}

FrameWnd::~FrameWnd() = default;

CView* FrameWnd::GetActiveView() const {
    return m_view;
}

void FrameWnd::SetView(CView* view) {
    // A form larger than its frame scrolls, as form views do.
    m_view = view;
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(view);
    setWidget(WrapView(scroll));
}

void FrameWnd::MoveWindow(const QRect& r) {
    if (isMinimized() || isMaximized()) showNormal();
    setGeometry(r);
}

void FrameWnd::Destroy() {
    if (m_destroying) return;
    // Set before the rest: it stops a second call and lets closeEvent accept a close.
    m_destroying = true;
    if (CView* v = GetActiveView()) {
        if (CDocument* d = v->GetDocument()) d->RemoveView(v);
    }
    if (QMdiArea* area = mdiArea()) area->removeSubWindow(this);
    hide();
    // Deferred: the command that destroys the frame may be running inside it,
    // or a dialog opened from its view.
    Lifetime::DeleteWhenSafe(this);
}

void FrameWnd::OnActivateFrame(bool active) {
    if (CView* v = GetActiveView()) v->OnActivateView(active);
    if (!active) return;
    // Taken and cleared together, so a kept widget serves one activation, even when a click wins
    // below.
    QWidget* kept = m_focusOnActivate;
    m_focusOnActivate = nullptr;
    QWidget* now = QApplication::focusWidget();
    if (now && isAncestorOf(now) && FocusReasonWatch::Last() == Qt::MouseFocusReason) return;
    QWidget* target = kept ? kept : FocusOnActivate();
    // The target may have been hidden or disabled since it was kept, so it is checked again here.
    if (target && isAncestorOf(target) && target->isVisible() && target->isEnabled() &&
        target->focusPolicy() != Qt::NoFocus && !target->hasFocus())
        target->setFocus(Qt::OtherFocusReason);
}

bool FrameWnd::MayLeave() {
    CView* v = GetActiveView();
    const bool may = !v || v->MayLeave();
    m_focusLeft = nullptr;
    return may;
}

void FrameWnd::changeEvent(QEvent* e) {
    QMdiSubWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    // A maximised child puts " - [its title]" after the main window's title;
    // without a title of its own it leaves the main title as it is.
    if (isMaximized() && m_strTitle.isNull()) {
        // A non-null m_strTitle marks a title put aside, so a further state change while maximised
        // does not overwrite it with the emptied one.
        m_strTitle = windowTitle();
        setWindowTitle(QString());
        if (auto* main = qobject_cast<MdiFrameWindow*>(window())) main->RestoreTitle();
    } else if (!isMaximized() && !m_strTitle.isNull()) {
        const QString title = m_strTitle;
        m_strTitle = QString();
        setWindowTitle(title);
        if (auto* main = qobject_cast<MdiFrameWindow*>(window())) main->RestoreTitle();
    }
}

void FrameWnd::closeEvent(QCloseEvent* e) {
    // Panes are opened and closed by the document, never by the user.
    if (!m_destroying) e->ignore();
}

// Without factories a plain FrameWnd and CView are made. The view joins its document before the
// main window gets the frame; its first update is left to InitialUpdateFrame.
FrameWnd* DocTemplate::CreateNewFrame(CDocument* doc) const {
    MdiFrameWindow* main = MdiFrameWindow::Instance();
    FrameWnd* frame = createFrame ? createFrame() : new FrameWnd;
    frame->SetResourceID(id);
    CView* view = createView ? createView() : new CView;
    frame->SetView(view);
    if (doc) doc->AddView(view);
    if (main) main->AddFrame(frame);
    return frame;
}

void DocTemplate::InitialUpdateFrame(FrameWnd* frame, bool makeVisible) {
    if (!frame) return;
    // Comes before show, so that the frame does not appear with a view still waiting for its first
    // update.
    if (CView* v = frame->GetActiveView()) v->OnInitialUpdate();
    if (makeVisible) frame->show();
}
