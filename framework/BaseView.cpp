/*
 * Gives form views their shared behaviour: menu commands, storing of edited fields, annotations,
 * copying and printing. The command handlers look up the document and its model data each time
 * they run, so a view without a document can still receive commands. A field being left reaches
 * StoreField through the event filter or the editingFinished connection; a derived view can then
 * use ReadFieldValue, which remembers a refused control in m_pRefused. m_bExchanging is set during
 * an exchange so that focus changes it causes do not start another store. For a picture print,
 * m_capture holds the image from before the print dialog until the job ends or is cancelled.
 */
#include "framework/BaseView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

#include "app/Annotation.h"
#include "app/AnnotationDlg.h"
#include "app/CommandIds.h"
#include "app/RunState.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisData.h"
#include "app/VoltarisDoc.h"
#include "framework/PrintOptionsDlg.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ClipboardPaste.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/Printer.h"
#include "platform/ui/Resources.h"

namespace {
QRect ToQ(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Why a field last lost the focus, until it has it again.
class FocusOutWatch : public QObject {
public:
    using QObject::QObject;
    // False while the field has the focus, whatever reason is still held from an earlier loss, so
    // finishing with Enter is not mistaken for leaving the window.
    bool OutFor(std::initializer_list<Qt::FocusReason> reasons) const {
        return m_out && std::find(reasons.begin(), reasons.end(), m_reason) != reasons.end();
    }

protected:
    // Only records the focus change and passes on the base's result, so the field still handles
    // the event itself.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) {
            m_out = true;
            m_reason = static_cast<QFocusEvent*>(e)->reason();
        } else if (e->type() == QEvent::FocusIn) {
            m_out = false;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    bool m_out = false;
    Qt::FocusReason m_reason = Qt::OtherFocusReason;
};

// Takes the string by value and shortens that copy; a string of nothing but blanks and line ends
// comes back empty.
std::string TrimRight(std::string s) {
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}
} // namespace

CVoltarisBaseView::CVoltarisBaseView(QWidget* parent) : CView(parent) {
    setAutoFillBackground(true);
    RegisterCommands();
}

CVoltarisBaseView::~CVoltarisBaseView() {
    // A view that registered with the application is forgotten as it goes.
    if (CVoltarisApp* app = VoltarisApp()) app->UnregisterView(this);
}

// The cast is unchecked: a view of this class must be attached to a CVoltarisDoc. With no document
// the result is null, which callers test for.
CVoltarisDoc* CVoltarisBaseView::Doc() const {
    return static_cast<CVoltarisDoc*>(GetDocument());
}

CVoltarisData* CVoltarisBaseView::Data() const {
    CVoltarisDoc* d = Doc();
    return d ? d->m_pData : nullptr;
}

void CVoltarisBaseView::RegisterCommands() {
    // Evaluated each time a command's state is asked for, so a changed configuration or a replaced
    // document shows at once in the menus.
    auto allowed = [this] { return Data() && Data()->m_bAnnotationsAllowed; };
    auto listNotEmpty = [this, allowed] {
        return allowed() && Data()->m_pAnnotations->GetSize() > 0;
    };

    // The handler tests only for model data; the annotation helper it calls tests the permission
    // again, because a command can arrive without its menu state having been asked for.
    OnCommand(ID_ANNOTATION_ADD, [this] {
        if (Data()) AddAnnotation(Data()->m_pAnnotations.get(), ClientRect());
    });
    OnUpdateCommand(ID_ANNOTATION_ADD, [allowed](CmdUI& ui) { ui.Enable(allowed()); });
    OnCommand(ID_ANNOTATION_DEL, [this] {
        if (Data()) DeleteAnnotation(Data()->m_pAnnotations.get(), ClientRect());
    });
    OnUpdateCommand(ID_ANNOTATION_DEL, [listNotEmpty](CmdUI& ui) { ui.Enable(listNotEmpty()); });
    OnCommand(ID_ANNOTATION_DELALL, [this] {
        if (Data()) DeleteAllAnnotations(Data()->m_pAnnotations.get());
    });
    OnUpdateCommand(ID_ANNOTATION_DELALL, [listNotEmpty](CmdUI& ui) { ui.Enable(listNotEmpty()); });
    OnCommand(ID_ANNOTATION_EDIT, [this] {
        if (Data()) EditAnnotation(Data()->m_pAnnotations.get(), ClientRect());
    });
    OnUpdateCommand(ID_ANNOTATION_EDIT, [listNotEmpty](CmdUI& ui) { ui.Enable(listNotEmpty()); });

    OnCommand(ID_VIEW_HIDESHOW, [this] {
        if (Data()) Data()->HideShowParameters();
    });
    OnCommand(ID_VIEW_CONFIGURE, [this] {
        if (!Data()) return;
        // The configuration changes first and is then applied to the controls. Only after that is
        // the focus moved to the start button, if this view has one.
        Data()->ConfigureView();
        ApplyViewConfiguration();
        if (Wnd* start = GetDlgItem(IDC_START)) FocusInPane(start->Widget());
        update();
    });

    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnCommand(ID_EDIT_CUT, [this] {
        // The cast leaves out edit controls that are not line edits. Without a selection nothing
        // is cut and the document is not marked modified.
        if (auto* e = qobject_cast<QLineEdit*>(FocusedEdit()); e && e->hasSelectedText()) {
            e->cut();
            if (Doc()) Doc()->SetModifiedFlag();
        }
    });
    OnUpdateCommand(ID_EDIT_CUT, [this](CmdUI& ui) {
        auto* e = qobject_cast<QLineEdit*>(FocusedEdit());
        ui.Enable(e && e->hasSelectedText());
    });
    OnCommand(ID_EDIT_PASTE, [this] {
        // Another program's clipboard is offered unseen and may hold no
        // text, which leaves the selection be; its text may come later.
        if (auto* e = qobject_cast<QLineEdit*>(FocusedEdit()))
            ClipboardPaste::Into(e, [this] { MarkModified(); });
    });
    OnUpdateCommand(ID_EDIT_PASTE, [this](CmdUI& ui) {
        auto* e = qobject_cast<QLineEdit*>(FocusedEdit());
        ui.Enable(e && ClipboardPaste::MayPaste(e));
    });
    OnCommand(ID_EDIT_UNDO, [this] {
        if (auto* e = qobject_cast<QLineEdit*>(FocusedEdit())) e->undo();
    });
    OnUpdateCommand(ID_EDIT_UNDO, [this](CmdUI& ui) {
        auto* e = qobject_cast<QLineEdit*>(FocusedEdit());
        ui.Enable(e && e->isUndoAvailable());
    });

    OnCommand(ID_OPTIONS_SPEED, [this] { OnSpeedOptions(); });
    // Speed can be changed only before a run or after one has ended, not in any other run state.
    OnUpdateCommand(ID_OPTIONS_SPEED, [](CmdUI& ui) {
        ui.Enable(g_nRunState == RUN_IDLE || g_nRunState == RUN_ENDED);
    });
    OnCommand(ID_PRINT_OPTIONS, [this] { OnPrintOptions(); });
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });

    // The Print options dialog's Print button.
    OnMessage(WM_USER + 10, [this](WPARAM, LPARAM l) -> LRESULT {
        // The message carries the dialog's address, so the dialog must still exist while this
        // handler runs; its values are passed on as plain numbers.
        auto* dlg = reinterpret_cast<CPrintOptionsDlg*>(l);
        if (dlg)
            OnPrintFromOptions(dlg->m_nPictureHeight, dlg->m_nTopMargin, dlg->m_nLeftMargin,
                               dlg->m_nPrintAsText, dlg->m_nColour);
        return 0;
    });
}

void CVoltarisBaseView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    // One tip for each direct child whose id has a string.
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        const int id = w ? ControlID(w) : 0;
        // Widgets without a positive control id, such as unnumbered labels, have no string to look
        // up.
        if (id <= 0) continue;
        const std::string tip = Resources::LoadString(UINT(id));
        if (!tip.empty()) w->setToolTip(FromAnsi(tip));
    }
}

// Records only activation: 3 for a Results view, 2 for any other. Losing activation leaves the
// number until another view sets it.
void CVoltarisBaseView::OnActivateView(bool active) {
    if (!active) return;
    if (CVoltarisApp* app = VoltarisApp()) app->m_nActivePane = m_bResultsView ? 3 : 2;
}

bool CVoltarisBaseView::MayLeave() {
    return StoreEditedField();
}

bool CVoltarisBaseView::StoreEditedField() {
    // An exchange in progress is already reading or filling the fields, so a second store must not
    // start inside it.
    if (m_bExchanging) return true;
    // The window's focus, which it keeps while another window (a box, the
    // tutorial, another program) is active.
    auto* edit = qobject_cast<QLineEdit*>(window()->focusWidget());
    // Left by the MDI area's own switch: the field that had the focus then.
    if (FrameWnd* f = GetParentFrame(); f && (!edit || !isAncestorOf(edit)))
        edit = qobject_cast<QLineEdit*>(f->FocusLeft());
    // Last choice, when neither focus lookup gave a line edit in this view: the field refused
    // earlier, so its bad value cannot be left behind unnoticed.
    if (!edit || !isAncestorOf(edit)) edit = qobject_cast<QLineEdit*>(m_pRefused);
    // Nothing to store counts as success: no field found, a read-only one or a hidden one never
    // keeps the user in the pane.
    if (!edit || !isAncestorOf(edit) || edit->isReadOnly() || !edit->isVisible()) return true;
    return StoreField(ControlID(edit));
}

QWidget* CVoltarisBaseView::FocusedEdit() const {
    QWidget* f = QApplication::focusWidget();
    if (!f || !isAncestorOf(f)) return nullptr;
    // Walks up from the focused widget, since the focus may sit in an inner child of the numbered
    // control. The search stops at the view itself, and the control returned need not be a line
    // edit.
    for (QWidget* w = f; w && w != this; w = w->parentWidget()) {
        const int id = ControlID(w);
        if (id > 0 && IsEditControl(id)) return w;
    }
    return nullptr;
}

void CVoltarisBaseView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    CDC dc(&p);
    OnDraw(&dc);
}

void CVoltarisBaseView::OnDraw(CDC* pDC) {
    if (CVoltarisData* d = Data()) d->m_pAnnotations->DrawAll(pDC);
}

void CVoltarisBaseView::mousePressEvent(QMouseEvent* e) {
    CVoltarisData* d = Data();
    if (e->button() == Qt::LeftButton && d && d->m_bAnnotationsAllowed) {
        const QPoint p = e->position().toPoint();
        // A press that moved an annotation ends here; any other press goes on to the base class.
        if (TrackAnnotation(d->m_pAnnotations.get(), CPoint(p.x(), p.y()), ClientRect())) return;
    }
    CView::mousePressEvent(e);
}

void CVoltarisBaseView::mouseDoubleClickEvent(QMouseEvent* e) {
    CVoltarisData* d = Data();
    // Only where annotations may be changed at all.
    if (e->button() == Qt::LeftButton && d && d->m_bAnnotationsAllowed) {
        const QPoint p = e->position().toPoint();
        if (EditAnnotationAt(d->m_pAnnotations.get(), CPoint(p.x(), p.y()))) return;
    }
    CView::mouseDoubleClickEvent(e);
}

// ---- annotations ----

bool CVoltarisBaseView::AnnotationsAllowed() const {
    const CVoltarisData* d = Data();
    return d && d->m_bAnnotationsAllowed;
}

// Each helper refuses when the view's configuration forbids annotations,
// whichever menu, key or button sent the command.
void CVoltarisBaseView::AddAnnotation(CAddInList* list, const CRect& clip) {
    if (!list || !AnnotationsAllowed()) return;
    std::string text;
    LogFont font = DefaultAnnotationFont();
    COLORREF colour = RGB(0, 0, 0);
    // A new annotation starts with the text, font and colour of the last one in the list. The cast
    // keeps the defaults when that last item is some other kind of add-in.
    if (list->GetSize() > 0) {
        if (auto* last = dynamic_cast<CAnnotation*>(list->GetAt(list->GetSize() - 1))) {
            text = last->Text();
            font = last->Font();
            colour = last->Colour();
        }
    }
    // Cancelling or leaving the text empty adds nothing, so the document stays unmodified.
    if (!RunAnnotationDialog(this, &text, &font, &colour) || text.empty()) return;
    auto* a = new CAnnotation(nullptr, text, font, colour);
    // On success the list keeps the object; on failure it is still owned here and is deleted
    // below.
    if (list->PlaceNew(a, this, clip)) {
        if (Doc()) Doc()->SetModifiedFlag();
    } else {
        delete a;
    }
}

void CVoltarisBaseView::DeleteAnnotation(CAddInList* list, const CRect& clip) {
    if (!list || !AnnotationsAllowed()) return;
    const int i = list->PickIndex(this, clip);
    if (i < 0) return;
    // The rectangle is copied before the deletion, as it is needed afterwards to repaint the place
    // where the annotation stood.
    const CRect r = list->GetAt(i)->Rect();
    list->DeleteAt(i);
    update(ToQ(r));
    if (Doc()) Doc()->SetModifiedFlag();
}

void CVoltarisBaseView::DeleteAllAnnotations(CAddInList* list) {
    if (!list || !AnnotationsAllowed()) return;
    list->RemoveAll();
    update();
}

// True means the annotation was moved and the document marked modified; the mouse handler then
// treats the press as used up.
bool CVoltarisBaseView::TrackAnnotation(CAddInList* list, CPoint pt, const CRect& clip) {
    if (!list || !AnnotationsAllowed() || !list->DragMove(this, pt.x, pt.y, clip)) return false;
    if (Doc()) Doc()->SetModifiedFlag();
    return true;
}

// Returns 1 when the annotation under the point was changed or deleted, and 0 when nothing was
// hit, the dialog was cancelled or annotations are forbidden.
int CVoltarisBaseView::EditAnnotationAt(CAddInList* list, CPoint pt) {
    if (!list || !AnnotationsAllowed()) return 0;
    int index = -1;
    auto* a = dynamic_cast<CAnnotation*>(list->HitTest(pt.x, pt.y, &index));
    if (!a) return 0;
    std::string text = a->Text();
    LogFont font = a->Font();
    COLORREF colour = a->Colour();
    if (!RunAnnotationDialog(this, &text, &font, &colour)) return 0;
    const CRect old = a->Rect();
    // Confirming the dialog with an empty text deletes the annotation instead of keeping an
    // invisible one.
    if (text.empty()) {
        list->DeleteAt(index);
        update(ToQ(old));
    } else {
        a->Set(text, font, colour, nullptr);
        // The new text or font can change the size, so the old and new rectangles are repainted
        // together; the new one alone could leave remains of the old text.
        update(ToQ(old.Union(a->Rect())));
    }
    if (Doc()) Doc()->SetModifiedFlag();
    return 1;
}

void CVoltarisBaseView::EditAnnotation(CAddInList* list, const CRect& clip) {
    if (!list || !AnnotationsAllowed()) return;
    const int i = list->PickIndex(this, clip);
    if (i < 0) return;
    const CRect r = list->GetAt(i)->Rect();
    // Goes through the point-based edit with the picked annotation's top left corner, so the hit
    // test has to count that corner as inside.
    EditAnnotationAt(list, CPoint(r.left, r.top));
}

void CVoltarisBaseView::PositionAtControl(int nID, QWidget* pWnd) {
    Wnd* c = GetDlgItem(nID);
    if (!c || !pWnd) return;
    // The position is worked out in this view's coordinates while move() uses the parent's, so
    // pWnd is expected to be a direct child of this view.
    pWnd->move(c->Widget()->mapTo(this, QPoint(0, 0)));
}

// ---- the form: controls, fields, pop-up menu ----

QWidget* CVoltarisBaseView::Ctrl(int nID) const {
    return FindControl(this, nID);
}

void CVoltarisBaseView::ShowCtrl(int nID, bool bShow) {
    if (QWidget* w = Ctrl(nID)) w->setVisible(bShow);
}

QLineEdit* CVoltarisBaseView::AddEdit(int id, const QRect& r, QWidget* parent) {
    auto* e = SetControlID(new QLineEdit(parent ? parent : this), id);
    e->setGeometry(r);
    // The view watches the field itself: its eventFilter is what stores the value on focus loss.
    e->installEventFilter(this);
    return e;
}

void CVoltarisBaseView::StoreWhenLeft(QLineEdit* e) {
    // The watcher is a child of the field and goes with it. As an event filter it sees the focus
    // loss before the field does, so the reason is up to date when editingFinished arrives.
    auto* why = new FocusOutWatch(e);
    e->installEventFilter(why);
    connect(e, &QLineEdit::editingFinished, this, [this, e, why] {
        // Leaving the window (or opening a menu) is not leaving the field.
        if (QApplication::activePopupWidget() ||
            why->OutFor({Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}))
            return;
        if (!LeavesPaneByArea(e)) StoreField(ControlID(e));
    });
}

QLabel* CVoltarisBaseView::AddLabel(int id, const QString& text, const QRect& r, QWidget* parent) {
    auto* l = new QLabel(text, parent ? parent : this);
    // An id of 0 leaves the label unnumbered.
    if (id) SetControlID(l, id);
    l->setGeometry(r);
    return l;
}

QGroupBox* CVoltarisBaseView::AddGroup(int id, const QString& title, const QRect& r) {
    auto* g = SetControlID(new QGroupBox(title, this), id);
    g->setGeometry(r);
    return g;
}

QPushButton* CVoltarisBaseView::AddButton(int id, const QString& text, const QRect& r) {
    auto* b = SetControlID(new QPushButton(text, this), id);
    b->setGeometry(r);
    return b;
}

void CVoltarisBaseView::SetControlColours(QWidget* w, COLORREF text, COLORREF back) {
    if (!w) return;
    QPalette pal = w->palette();
    const QColor t = ToQColor(text), b = ToQColor(back);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(role, t);
    // Line edits paint their background with Base, plain widgets with Window, so both roles get
    // the colour.
    pal.setColor(QPalette::Base, b);
    pal.setColor(QPalette::Window, b);
    w->setPalette(pal);
    // Widgets such as labels do not fill their background by default, and the colour would not
    // show.
    if (!qobject_cast<QLineEdit*>(w)) w->setAutoFillBackground(true);
}

COLORREF CVoltarisBaseView::SharedColour() {
    if (CVoltarisApp* app = VoltarisApp()) return FromQColor(app->m_formBrush.color());
    return RGB(230, 230, 230);
}

bool CVoltarisBaseView::UpdateData(bool bSaveAndValidate) {
    // Set for the whole exchange: a refusal's message box takes the focus from a field, which
    // would otherwise store that field and could bring up a second message.
    ReentryGuard exchanging(m_bExchanging);
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    exchanging.End();
    return !dx.Failed();
}

bool CVoltarisBaseView::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut && !m_bExchanging) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // Leaving the window (or opening a menu) is not leaving the field.
        // Leaving the pane by the MDI area's own switch, the field is asked
        // once the switch is over, by the pane's leave check (MayLeave).
        if (edit && !edit->isReadOnly() && edit->isVisible() &&
            why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
            // The result is not used here because the event cannot be stopped; a refusal is kept
            // by the store itself. The filter passes the event on either way.
            if (!LeavesPaneByArea(edit)) StoreField(ControlID(edit));
        }
    }
    return CView::eventFilter(watched, e);
}

bool CVoltarisBaseView::ReadFieldValue(const FieldSpec& f, double* pValue,
                                       const FieldCheck& check) {
    // A field still showing the stored value is not read back, so the digits its display leaves
    // out are not lost; an earlier refusal is cleared as well.
    if (ShowsStoredValue(f, *pValue, this)) {
        m_pRefused = nullptr;
        return true;
    }
    CDataExchange dx(this, true);
    ReentryGuard exchanging(m_bExchanging);
    // The value is read into a local, so a refusal leaves *pValue as it was.
    double v = *pValue;
    ExchangeField(&dx, f, v);
    if (check) check(&dx, v);
    exchanging.End();
    if (dx.Failed()) {
        // Remembered so that StoreEditedField can ask this field again even after the focus has
        // moved on.
        m_pRefused = dx.LastControl();
        return false;
    }
    m_pRefused = nullptr;
    // A whole field typed as the number it showed keeps the exact value.
    if (!f.whole || ShownValue(f, v) != ShownValue(f, *pValue)) *pValue = v;
    return true;
}

void CVoltarisBaseView::RegisterAsSetupView(int nModel) {
    if (CVoltarisApp* app = VoltarisApp()) app->RegisterSetupView(nModel, this);
}

void CVoltarisBaseView::MarkModified() {
    if (CVoltarisDoc* d = Doc()) d->SetModifiedFlag();
}

void CVoltarisBaseView::ShowPopupMenu(QContextMenuEvent* e, const std::vector<MenuEntry>& entries) {
    QMenu menu(this);
    for (auto [text, id] : entries) {
        if (!text) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(text);
        CmdUI ui(id);
        // The state comes from the same update handlers as the main menu, so an entry greyed there
        // is greyed here too.
        if (MdiFrameWindow* main = MdiFrameWindow::Instance()) main->RouteUpdate(ui);
        a->setEnabled(ui.m_enabled);
        connect(a, &QAction::triggered, this, [id = id] {
            if (MdiFrameWindow* main = MdiFrameWindow::Instance()) main->PostCommand(id);
        });
    }
    const ModalState::ModalScope modal; // the menu is this view's child
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(e->globalPos());
}

bool CVoltarisBaseView::FollowRun(long hint) {
    // Other hints return false and are left to the caller.
    if (hint != HINT_RUN_STARTS && hint != HINT_RUN_ENDED) return false;
    // Disabling the view disables its child controls with it, so no field can be edited during a
    // run.
    setEnabled(hint == HINT_RUN_ENDED);
    return true;
}

std::vector<CVoltarisBaseView::MenuEntry> CVoltarisBaseView::SetupMenuEntries() {
    return {{"&Configure view...", ID_VIEW_CONFIGURE},
            {"&Add annotation", ID_ANNOTATION_ADD},
            {"&Del annotation", ID_ANNOTATION_DEL},
            {"De&l all annotations", ID_ANNOTATION_DELALL}};
}

void CVoltarisBaseView::ShowSetupMenu(QContextMenuEvent* e) {
    ShowPopupMenu(e, SetupMenuEntries());
}

// ---- copy and print ----

void CVoltarisBaseView::OnEditCopy() {
    // Selected text in a focused line edit has priority; otherwise the whole view, child controls
    // included, is copied as a picture.
    if (auto* e = qobject_cast<QLineEdit*>(FocusedEdit()); e && e->hasSelectedText()) {
        e->copy();
        return;
    }
    QImage img(size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    render(&img);
    QApplication::clipboard()->setImage(img);
}

void CVoltarisBaseView::CaptureViewBitmap() {
    m_capture = QImage(size(), QImage::Format_RGB32);
    m_capture.fill(Qt::white);
    render(&m_capture);
}

bool CVoltarisBaseView::PrintsPicture() const {
    // Only a Setup view with a document can print as text; Results views always print their
    // picture.
    return m_bResultsView || !Doc() || Doc()->m_nSetupAsText == 0;
}

int CVoltarisBaseView::LinesPerPage(int pageHeightTwips, int lineHeightTwips) {
    if (lineHeightTwips <= 0) return 1;
    // Two inches of the page (2880 twips) are kept for margins. A page of 15840 twips with lines
    // of 240 gives (15840 - 2880) / 240 = 54 lines. At least 1 is returned, as PrintText divides
    // by the result.
    return std::max(1, (pageHeightTwips - 2880) / lineHeightTwips);
}

void CVoltarisBaseView::OnFilePrint() {
    // The picture is taken before the dialog opens, so it shows the view as it was when printing
    // was asked for.
    if (PrintsPicture() && m_capture.isNull()) CaptureViewBitmap();
    QPrinter* printer = ApplicationPrinter();
    if (!Dialogs::PrintDialog(printer)) {
        // Dropped on cancel; otherwise the next print would reuse this old picture, since a new
        // one is taken only when none is held.
        m_capture = QImage();
        return;
    }
    PrintTo(printer);
}

bool CVoltarisBaseView::PrintTo(QPrinter* printer) {
    const bool picture = PrintsPicture();
    if (picture && m_capture.isNull()) CaptureViewBitmap();
    if (picture)
        PrintPicture(printer);
    else
        PrintText(printer);
    // Released after each job so the next one captures the view afresh.
    m_capture = QImage();
    return true;
}

QRect CVoltarisBaseView::PictureRect(const QRect& page, QSize picture, int height, int left,
                                     int top) {
    // Guards the division by the picture's height below; the empty rectangle means there is
    // nothing to place.
    if (picture.width() <= 0 || picture.height() <= 0 || page.isEmpty()) return QRect();
    const int horzRes = page.width(), vertRes = page.height();
    // The picture keeps its aspect ratio at the chosen height.
    const int x = std::clamp(left, 0, 100) * horzRes / 100;
    const int y = std::clamp(top, 0, 100) * vertRes / 100;
    // Example: page 1000 x 1000, picture 900 x 300, height 60, left and top 10. The corner is
    // (100, 100), h is 600 and w is 1800; only 900 remain to the right, so the scale is 0.5 and
    // the result 900 x 300. A height of 0 makes w and h 0, and the tests below then skip the
    // divisions.
    double h = double(vertRes) * std::clamp(height, 0, 100) / 100;
    double w = h * picture.width() / picture.height();
    // A picture that would run off the page shrinks until it fits, its
    // corner kept: nothing is cut off, whatever the view's shape.
    const double scale =
        std::min({1.0, w > 0 ? (horzRes - x) / w : 1.0, h > 0 ? (vertRes - y) / h : 1.0});
    w *= scale;
    h *= scale;
    return QRect(page.left() + x, page.top() + y, int(w), int(h));
}

void CVoltarisBaseView::PrintPicture(QPrinter* printer) {
    QPainter p(printer);
    // The painter is inactive when the printer could not start a job.
    if (!p.isActive() || m_capture.isNull() || m_capture.height() <= 0) return;
    // Thin traces stay sharp: no lossy compression of the picture.
    p.setRenderHint(QPainter::LosslessImageRendering);
    CVoltarisDoc* d = Doc();
    // The painter's origin is the printable area's corner.
    const QRect paint = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect page(0, 0, paint.width(), paint.height());
    const QRect target = PictureRect(page, m_capture.size(), d ? d->m_nPictureHeight : 40,
                                     d ? d->m_nLeftMargin : 10, d ? d->m_nTopMargin : 10);
    QImage img = m_capture;
    // With colour off, a Results picture is reduced to one bit per pixel; Setup pictures keep
    // their colours whatever the option says.
    if (d && !d->m_nColourCapture && m_bResultsView) img = img.convertToFormat(QImage::Format_Mono);
    p.drawImage(target, img);
}

void CVoltarisBaseView::PrintText(QPrinter* printer) {
    std::vector<std::string> lines;
    if (Doc()) Doc()->GetSummary(&lines);
    QPainter p(printer);
    if (!p.isActive()) return;
    const int dpiY = printer->resolution();
    const int dpiX = printer->resolution();
    QFont font(MappedFamily("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    // The height is 14 points in printer pixels: at 600 dpi, 14 * 600 / 72 = 116. The lower limit
    // of 1 is there because Qt does not accept a pixel size of 0.
    font.setPixelSize(std::max(1, 14 * dpiY / 72));
    p.setFont(font);
    // Measured for the printer, not the screen, so the line height is in the same pixels as the
    // page.
    const QFontMetrics fm(font, printer);
    const int lineHeightPx = fm.height() + std::max(0, fm.leading());
    const QRect page = printer->pageLayout().paintRectPixels(dpiY);
    // Page and line heights are converted to twips, 1440 to the inch, the unit LinesPerPage works
    // in.
    const int pageTwips = page.height() * 1440 / dpiY;
    const int lineTwips = std::max(1, lineHeightPx * 1440 / dpiY);
    const int perPage = LinesPerPage(pageTwips, lineTwips);
    const int count = int(lines.size());
    // Rounds up: 120 lines at 54 a page give (120 + 53) / 54 = 3 pages. An empty summary still
    // makes one page.
    const int pages = std::max(1, (count + perPage - 1) / perPage);
    for (int n = 0; n < pages; ++n) {
        // The printer already starts on its first page, so a new one is asked for only from the
        // second on.
        if (n > 0) printer->newPage();
        int y = 1440 * dpiY / 1440; // one inch below the top
        for (int i = n * perPage; i < std::min(count, (n + 1) * perPage); ++i) {
            // Advanced before drawing because drawText takes the baseline: the first line's
            // baseline lies one line height below the top inch.
            y += lineHeightPx;
            // Starts half an inch (720 twips) from the left. Trailing line ends are cut so they
            // are not drawn as characters.
            p.drawText(720 * dpiX / 1440, y, FromAnsi(TrimRight(lines[size_t(i)])));
        }
    }
}

void CVoltarisBaseView::OnPrintOptions() {
    CVoltarisDoc* d = Doc();
    if (!d) return;
    // The dialog works on copies of the document's options; they are written back only when it
    // closes with OK.
    CPrintOptionsDlg dlg(this);
    dlg.m_pView = this;
    dlg.m_rcView = ClientRect();
    dlg.m_bResultsView = m_bResultsView;
    dlg.m_nPictureHeight = d->m_nPictureHeight;
    dlg.m_nTopMargin = d->m_nTopMargin;
    dlg.m_nLeftMargin = d->m_nLeftMargin;
    dlg.m_nPrintAsText = d->m_nSetupAsText;
    dlg.m_nColour = d->m_nColourCapture;
    if (dlg.DoModal() != DialogResult::OK) return;
    d->m_nPictureHeight = dlg.m_nPictureHeight;
    d->m_nTopMargin = dlg.m_nTopMargin;
    d->m_nLeftMargin = dlg.m_nLeftMargin;
    d->m_nSetupAsText = dlg.m_nPrintAsText;
    d->m_nColourCapture = dlg.m_nColour;
}

void CVoltarisBaseView::OnPrintFromOptions(int picHeight, int top, int left, int setupAsText,
                                           int colour) {
    if (CVoltarisDoc* d = Doc()) {
        d->m_nPictureHeight = picHeight;
        d->m_nTopMargin = top;
        d->m_nLeftMargin = left;
        d->m_nSetupAsText = setupAsText;
        d->m_nColourCapture = colour;
    }
    // Sent after the options are stored, so OnFilePrint, reached through the command handler,
    // already uses them. Without a document the print still runs, with PrintPicture's defaults.
    OnCmdMsg(ID_FILE_PRINT);
}
