/*
 * Edits the notes as rich text, with a format bar above the editor, printing and two font dialogs.
 * LoadNotes reads the document's RTF into a new QTextDocument and CommitNotes writes it back if it
 * was edited. Rtf properties carry exact faces, sizes and offsets beside the values Qt displays.
 * Format commands read the selection through GetSelFormat and write a partial format through
 * MergeFormat, while the bar polls the view in OnIdleUpdate. SetDocument is the one way a document
 * gets into the editor, as it also sets up change tracking and retires the old one.
 */
#include "app/NotesView.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Password.h"
#include "app/Rtf.h"
#include "app/VoltarisApp.h"
#include "app/VoltarisCntrItem.h"
#include "app/VoltarisDoc.h"
#include "platform/core/ReentryGuard.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ClipboardPaste.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/FormTemplates.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kInchTwips = 1440;
constexpr int kDefaultTwips = 200; // Arial, 10 points
const char* const kRtfMime = "text/rtf";
const char* const kRtfMimeAlt = "application/rtf";
const int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The stored face wins over Qt's families, because those may name a mapped substitute: SetFontName
// stores the chosen name but gives Qt what MappedFamily returns.
QString FaceOf(const QTextCharFormat& f) {
    QString face = f.property(Rtf::kFace).toString();
    if (face.isEmpty()) {
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty()) face = families.first();
    }
    return face.isEmpty() ? QStringLiteral("Arial") : face;
}

// Stored twips win, then Qt's point size, rounded: 10.5 points give 210. A format with neither
// counts as 200.
int TwipsOf(const QTextCharFormat& f) {
    if (f.hasProperty(Rtf::kSizeTwips)) return f.intProperty(Rtf::kSizeTwips);
    if (f.fontPointSize() > 0) return int(f.fontPointSize() * 20 + 0.5);
    return kDefaultTwips;
}

// Face and size are each set twice, once as the Rtf property that FaceOf and TwipsOf read and once
// as the Qt value that is displayed. The two must change together.
QTextCharFormat DefaultCharFormat() {
    QTextCharFormat f;
    f.setProperty(Rtf::kFace, QStringLiteral("Arial"));
    f.setProperty(Rtf::kCharset, 0);
    f.setProperty(Rtf::kFamilyKind, QStringLiteral("fswiss"));
    f.setFontFamilies({MappedFamily("Arial")});
    f.setProperty(Rtf::kSizeTwips, kDefaultTwips);
    f.setFontPointSize(kDefaultTwips / 20.0);
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    return f;
}

// The blocks that the cursor's selection touches.
std::vector<QTextBlock> SelectedBlocks(const QTextCursor& c) {
    std::vector<QTextBlock> blocks;
    const QTextDocument* doc = c.document();
    QTextBlock b = doc->findBlock(c.selectionStart());
    // A selection that ends at the very start of a block still counts that block. Without a
    // selection both ends are the cursor, which gives its one block.
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    for (; b.isValid(); b = b.next()) {
        blocks.push_back(b);
        if (b == last) break;
    }
    return blocks;
}

void ShowIndents(QTextBlockFormat* bf) {
    // Outside a list the stored indents show as margins; in one the list indents.
    const int start = bf->intProperty(Rtf::kStartIndent);
    const int offset = bf->intProperty(Rtf::kOffset);
    // 1440 twips to the inch at 96 pixels make 15 twips a pixel. Start 360 with offset 180 gives a
    // left margin of 36 and a first line pulled back by 12.
    bf->setLeftMargin((start + offset) / 15.0);
    bf->setTextIndent(-offset / 15.0);
}

} // namespace

// ---- the editor ----

void CNotesEdit::dragEnterEvent(QDragEnterEvent* e) {
    // A dragged local file is to open as a document, so it is claimed here before QTextEdit can
    // treat it as note content.
    if (CMainFrame::HoldsDocument(e->mimeData()))
        e->acceptProposedAction();
    else
        QTextEdit::dragEnterEvent(e);
}

// The same answer is needed on each move, or QTextEdit would judge the drag by its own rules
// between entering and dropping.
void CNotesEdit::dragMoveEvent(QDragMoveEvent* e) {
    if (CMainFrame::HoldsDocument(e->mimeData()))
        e->acceptProposedAction();
    else
        QTextEdit::dragMoveEvent(e);
}

void CNotesEdit::dropEvent(QDropEvent* e) {
    if (!CMainFrame::HoldsDocument(e->mimeData())) {
        QTextEdit::dropEvent(e);
        return;
    }
    // The frame opens the file later, from the event loop, so the notes are not replaced while
    // their own drop handler is still running.
    if (CVoltarisApp* app = VoltarisApp(); app && app->MainFrame())
        app->MainFrame()->DropDocument(e->mimeData());
    e->acceptProposedAction();
}

bool CNotesEdit::canInsertFromMimeData(const QMimeData* source) const {
    // Plain text is enough when there is no RTF; a picture on its own is refused.
    return source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt) || source->hasText();
}

void CNotesEdit::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly()) return;
    // RTF is preferred to plain text, so formatting survives when the source offers both.
    const char* format = source->hasFormat(kRtfMime)      ? kRtfMime
                         : source->hasFormat(kRtfMimeAlt) ? kRtfMimeAlt
                                                          : nullptr;
    if (format) {
        const QByteArray rtf = source->data(format);
        QTextDocument pasted;
        Rtf::ReadRtf(reinterpret_cast<const uint8_t*>(rtf.constData()), size_t(rtf.size()),
                     &pasted);
        // The stream's closing paragraph mark ends its last paragraph (the
        // reader makes no paragraph of it): a lone paragraph comes in as text.
        QTextCursor all(&pasted);
        all.select(QTextCursor::Document);
        // The fragment takes the place of any selected text, and the two changes undo as one step.
        textCursor().insertFragment(QTextDocumentFragment(all));
        ensureCursorVisible();
        return;
    }
    if (source->hasText()) insertPlainText(source->text());
}

QMimeData* CNotesEdit::createMimeDataFromSelection() const {
    auto* mime = new QMimeData;
    const QTextCursor c = textCursor();
    mime->setText(c.selection().toPlainText());
    QTextDocument part;
    // WriteRtf takes a whole document, so the selection is first put into a temporary one. The
    // plain text set above serves programs that read no RTF.
    QTextCursor(&part).insertFragment(c.selection());
    const std::vector<uint8_t> rtf = Rtf::WriteRtf(part);
    mime->setData(kRtfMime,
                  QByteArray(reinterpret_cast<const char*>(rtf.data()), qsizetype(rtf.size())));
    return mime;
}

// ---- the format bar ----

CFormatBar::CFormatBar(QWidget* parent) : QToolBar(parent) {
    setObjectName("formatBar");
    setWindowTitle("Format");
}

// Builds the bar from the toolbar resource: id 0 makes a separator, the two placeholder ids make
// combo boxes, and other ids make actions tagged with their command id. It returns false when the
// resource is missing or lacks either box. The boxes stay empty until the view's OnInitialUpdate
// fills them.
bool CFormatBar::Create() {
    const ToolbarResource* bar = Resources::FindToolbar(IDR_FORMATBAR);
    if (!bar) return false;
    setIconSize(QSize(16, 15));
    QFont font = QApplication::font();
    if (CVoltarisApp* app = VoltarisApp()) font = app->m_fontNormal;
    for (UINT id : bar->buttons) {
        if (id == 0) {
            addSeparator();
        } else if (id == ID_FONT_NAME_PLACE || id == ID_FONT_SIZE_PLACE) {
            const bool name = id == ID_FONT_NAME_PLACE;
            auto* box = SetControlID(new QComboBox(this), name ? IDC_FONTNAME : IDC_FONTSIZE);
            box->setFont(font);
            // A face that is not installed shows as the placeholder: in the
            // text's colour, as any other face, while the box is enabled.
            QPalette pal = box->palette();
            for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
                pal.setColor(g, QPalette::PlaceholderText, pal.color(g, QPalette::Text));
            box->setPalette(pal);
            box->setFixedWidth(name ? 140 : 40);
            box->setMaxVisibleItems(name ? 16 : 12);
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // The open list is wider than its 140-pixel box, so long names can be read.
            if (name) box->view()->setMinimumWidth(200);
            addWidget(box);
            (name ? m_wndFontNameBox : m_wndFontSizeBox) = box;
            // The activated signal comes from the user's choice and not from setCurrentIndex. With
            // currentIndexChanged, the refresh in OnIdleUpdate would itself reformat the text.
            connect(box, &QComboBox::activated, this,
                    [this, name](int i) { name ? OnNameChosen(i) : OnSizeChosen(i); });
        } else {
            // The string holds the status text, a line break, then the tooltip: "Makes text
            // bold\nBold" gives the tooltip "Bold". Without a line break the whole string serves
            // as both.
            const std::string tip = Resources::LoadString(id);
            const QString text = QString::fromStdString(
                tip.substr(tip.find('\n') == std::string::npos ? 0 : tip.find('\n') + 1));
            QAction* a = addAction(Resources::ButtonIcon(id), text);
            a->setProperty("commandId", id);
            // Choosing a colour has no on or off state to show.
            a->setCheckable(id != ID_CHAR_COLOUR);
            a->setStatusTip(QString::fromStdString(tip.substr(0, tip.find('\n'))));
            // Qt has already flipped the button's check mark by now; the refresh sets it back to
            // what the text really has, for example when the notes are read-only.
            connect(a, &QAction::triggered, this, [this, id] {
                if (m_pView) m_pView->OnCmdMsg(id);
                OnIdleUpdate();
            });
        }
    }
    return m_wndFontNameBox && m_wndFontSizeBox;
}

// Separators and combo boxes carry no commandId and read as 0, so 0 is not a usable id here.
QAction* CFormatBar::FindAction(UINT id) const {
    for (QAction* a : actions())
        if (a->property("commandId").toUInt() == id) return a;
    return nullptr;
}

// Refreshes the buttons first and then the two boxes, so the early return below skips the boxes
// alone. Until the view sets m_pView nothing happens.
void CFormatBar::OnIdleUpdate() {
    if (!m_pView) return;
    for (QAction* a : actions()) {
        const UINT id = a->property("commandId").toUInt();
        if (!id) continue;
        CmdUI ui(id);
        m_pView->OnUpdateCmdUI(ui);
        a->setEnabled(ui.m_enabled);
        a->setChecked(ui.m_checked == 1);
    }
    const QWidget* focus = QApplication::focusWidget();
    // While the user is in a box or its open list, both boxes are left alone, or the refresh would
    // change the entry being chosen.
    for (QComboBox* box : {m_wndFontNameBox, m_wndFontSizeBox})
        if (focus && (focus == box || box->isAncestorOf(focus) || box->view()->isAncestorOf(focus)))
            return;
    int uniform = 0;
    const QString face = m_pView->GetSelFontName(&uniform);
    // A selection of mixed faces shows the blank entry, which OnNameChosen ignores when picked.
    const QString name = uniform ? face : QStringLiteral(" ");
    const int at = m_wndFontNameBox->findText(name);
    // A face that is not installed shows without joining the list.
    m_wndFontNameBox->setPlaceholderText(at < 0 ? name : QString());
    // With no match the index is -1, which leaves no entry current and lets the placeholder show.
    m_wndFontNameBox->setCurrentIndex(at);
    const int size = m_pView->GetSelFontSize(&uniform);
    const QString sizeText = uniform ? QString::number(size) : QStringLiteral(" ");
    // Unlike a face, a missing size joins the list: 13-point text adds "13" after the blank entry.
    if (m_wndFontSizeBox->findText(sizeText) < 0) m_wndFontSizeBox->addItem(sizeText);
    m_wndFontSizeBox->setCurrentIndex(m_wndFontSizeBox->findText(sizeText));
}

void CFormatBar::OnNameChosen(int index) {
    const QString text = m_wndFontNameBox->itemText(index);
    if (m_pView && text != " ") m_pView->SetFontName(text);
    // Focus goes back to the editor even when nothing was applied, so the next key types into the
    // notes and OnIdleUpdate can refresh the boxes again.
    if (m_pView) m_pView->Edit()->setFocus();
}

void CFormatBar::OnSizeChosen(int index) {
    const QString text = m_wndFontSizeBox->itemText(index);
    bool ok = false;
    const int points = text.toInt(&ok);
    if (m_pView && text != " " && ok) m_pView->SetFontSize(points);
    if (m_pView) m_pView->Edit()->setFocus();
}

// ---- the frame ----

CVoltascopeFrame::CVoltascopeFrame(QWidget* parent) : CChildFrame(parent) {
    // The bar has no parent yet; putting it in WrapView's layout makes it a child of the box
    // there.
    m_wndFormatBar = new CFormatBar;
    m_wndFormatBar->setMovable(true);
    m_wndFormatBar->setFloatable(false);
    m_wndFormatBar->Create();
    OnCommand(ID_VIEW_FORMAT_BAR, [this] { OnViewFormatBar(); });
    OnUpdateCommand(ID_VIEW_FORMAT_BAR,
                    [this](CmdUI& ui) { ui.SetCheck(m_bFormatBarShown ? 1 : 0); });
}

QWidget* CVoltascopeFrame::WrapView(QWidget* viewArea) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_wndFormatBar);
    // Stretch 1 gives the spare height to the view, and the bar keeps its own.
    layout->addWidget(viewArea, 1);
    return box;
}

QWidget* CVoltascopeFrame::FocusOnActivate() const {
    auto* view = qobject_cast<CVoltarisView*>(GetActiveView());
    // The editor takes the keyboard, not the view around it; null when the active view is no notes
    // view.
    return view ? view->Edit() : nullptr;
}

void CVoltascopeFrame::OnViewFormatBar() {
    m_bFormatBarShown = !m_bFormatBarShown;
    m_wndFormatBar->setVisible(m_bFormatBarShown);
}

// ---- the view ----

CVoltarisView::CVoltarisView() {
    setObjectName("notesView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new CNotesEdit(this);
    // These are the formats canInsertFromMimeData accepts, so the two lists have to agree.
    ClipboardPaste::SetFormats(m_edit, {kRtfMime, kRtfMimeAlt, "text/plain"});
    m_edit->setObjectName("notesEdit");
    m_edit->setAcceptRichText(true);
    layout->addWidget(m_edit);
    // Even the first, empty document goes through SetDocument, so typing before any load is
    // tracked as an edit.
    SetDocument(new QTextDocument(m_edit));

    // The first view becomes the application's notes view and a further one leaves the pointer
    // alone. The destructor clears it on the matching condition, so closing another view does not
    // unregister this one.
    if (CVoltarisApp* app = VoltarisApp(); app && !app->m_pNotesView) {
        app->m_pNotesView = this;
        m_bInitialised = 0;
    }

    OnCommand(ID_CHAR_BOLD, [this] { OnCharEffect(ID_CHAR_BOLD); });
    OnCommand(ID_CHAR_ITALIC, [this] { OnCharEffect(ID_CHAR_ITALIC); });
    OnCommand(ID_CHAR_UNDERLINE, [this] { OnCharEffect(ID_CHAR_UNDERLINE); });
    OnCommand(ID_CHAR_SUPERSCRIPT, [this] { OnSuperscript(); });
    OnCommand(ID_CHAR_SUBSCRIPT, [this] { OnSubscript(); });
    OnCommand(ID_CHAR_COLOUR, [this] { OnColour(); });
    OnCommand(ID_PARA_LEFT, [this] { OnParaAlign(Qt::AlignLeft); });
    OnCommand(ID_PARA_CENTER, [this] { OnParaAlign(Qt::AlignHCenter); });
    OnCommand(ID_PARA_RIGHT, [this] { OnParaAlign(Qt::AlignRight); });
    OnCommand(ID_INSERT_BULLET, [this] { OnBullet(); });
    OnCommand(ID_FORMAT_FONT, [this] { OnFormatFont(); });
    OnCommand(ID_FORMAT_SIZE, [this] { OnFormatSize(); });
    OnCommand(ID_VIEW_READ_ONLY, [this] { OnReadOnly(); });
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    // Cut, paste and undo test CanFormat themselves, as the updaters below merely set how the
    // command is shown.
    OnCommand(ID_EDIT_CUT, [this] {
        if (CanFormat()) m_edit->cut();
    });
    // Copying changes nothing, so it stays possible in read-only notes.
    OnCommand(ID_EDIT_COPY, [this] { m_edit->copy(); });
    OnCommand(ID_EDIT_PASTE, [this] {
        if (CanFormat()) ClipboardPaste::Into(m_edit);
    });
    OnCommand(ID_EDIT_UNDO, [this] {
        if (CanFormat()) m_edit->undo();
    });

    // Pairs enabling with a check mark for one command. The predicate is captured by value because
    // it is called long after this constructor has returned.
    auto formatUpdate = [this](UINT id, std::function<bool()> checked) {
        OnUpdateCommand(id, [this, checked](CmdUI& ui) {
            ui.Enable(CanFormat());
            ui.SetCheck(checked() ? 1 : 0);
        });
    };
    formatUpdate(ID_CHAR_BOLD, [this] { return GetSelFormat().bold; });
    formatUpdate(ID_CHAR_ITALIC, [this] { return GetSelFormat().italic; });
    formatUpdate(ID_CHAR_UNDERLINE, [this] { return GetSelFormat().underline; });
    // GetSelFormat takes the offset from the first piece of the selection, so for mixed text that
    // piece decides both this mark and the subscript one.
    formatUpdate(ID_CHAR_SUPERSCRIPT, [this] { return GetSelFormat().offsetTwips > 0; });
    formatUpdate(ID_CHAR_SUBSCRIPT, [this] { return GetSelFormat().offsetTwips < 0; });
    formatUpdate(ID_CHAR_COLOUR, [] { return false; });
    auto aligned = [this](Qt::Alignment a) {
        const Qt::Alignment now = m_edit->alignment() & Qt::AlignHorizontal_Mask;
        // Left means that neither centre, right nor justify is set, so an alignment without a
        // horizontal flag ticks Left too. Justified text ticks none of the three.
        return a == Qt::AlignLeft ? !(now & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify))
                                  : bool(now & a);
    };
    formatUpdate(ID_PARA_LEFT, [aligned] { return aligned(Qt::AlignLeft); });
    formatUpdate(ID_PARA_CENTER, [aligned] { return aligned(Qt::AlignHCenter); });
    formatUpdate(ID_PARA_RIGHT, [aligned] { return aligned(Qt::AlignRight); });
    formatUpdate(ID_INSERT_BULLET,
                 [this] { return m_edit->textCursor().block().textList() != nullptr; });
    formatUpdate(ID_FORMAT_FONT, [] { return false; });
    formatUpdate(ID_FORMAT_SIZE, [] { return false; });
    OnUpdateCommand(ID_VIEW_READ_ONLY,
                    [this](CmdUI& ui) { ui.SetCheck(m_edit->isReadOnly() ? 1 : 0); });
    OnUpdateCommand(ID_EDIT_CUT, [this](CmdUI& ui) {
        ui.Enable(CanFormat() && m_edit->textCursor().hasSelection());
    });
    OnUpdateCommand(ID_EDIT_COPY,
                    [this](CmdUI& ui) { ui.Enable(m_edit->textCursor().hasSelection()); });
    OnUpdateCommand(ID_EDIT_PASTE, [this](CmdUI& ui) {
        ui.Enable(CanFormat() &&
                  (ClipboardState::HasFormat(kRtfMime) || ClipboardState::HasFormat(kRtfMimeAlt) ||
                   ClipboardState::HasText()));
    });
    OnUpdateCommand(ID_EDIT_UNDO, [this](CmdUI& ui) {
        ui.Enable(CanFormat() && m_edit->document()->isUndoAvailable());
    });
}

CVoltarisView::~CVoltarisView() {
    if (CVoltarisApp* app = VoltarisApp(); app && app->m_pNotesView == this)
        app->m_pNotesView = nullptr;
}

CVoltarisDoc* CVoltarisView::Doc() const {
    return dynamic_cast<CVoltarisDoc*>(GetDocument());
}

void CVoltarisView::SetDocument(QTextDocument* doc) {
    // While this guard holds, contentsChanged is ignored, so swapping documents does not mark the
    // notes as edited.
    ReentryGuard loading(m_bLoading);
    // The editor deletes a document it made itself; ours are the view's to delete.
    QTextDocument* old = m_edit->document();
    // Worked out before setDocument, after which a document of the editor's own may already be
    // deleted. The parent tells the two kinds apart: the view creates its documents with m_edit as
    // parent.
    const bool ours = old && old != doc && old->parent() == m_edit;
    doc->setDefaultFont(QFont(MappedFamily("Arial"), kDefaultTwips / 20));
    // Object handlers belong to one document's layout, so each new document needs its own;
    // PrintNotes does the same for its clone.
    CNotesObjectHandler::Install(doc);
    m_edit->setDocument(doc);
    // A load may come while a dialog or menu of the notes is open, whose
    // code can still reach the old document.
    if (ours) {
        // The old document may live on for a while. Still connected, a late change in it would
        // mark the new notes as edited.
        old->disconnect(this);
        Lifetime::DeleteWhenSafe(old);
    }
    connect(doc, &QTextDocument::contentsChanged, this, [this] {
        if (m_bLoading) return;
        m_bEdited = true;
        if (CVoltarisDoc* d = Doc()) d->SetModifiedFlag(true);
    });
    // Text typed where the notes give no format takes the default one.
    QTextCharFormat current = m_edit->currentCharFormat();
    if (!current.hasProperty(Rtf::kSizeTwips)) {
        QTextCharFormat f = DefaultCharFormat();
        // The default lies underneath: whatever the current format does set replaces it, and the
        // gaps keep Arial at 10 points.
        f.merge(current);
        if (!current.hasProperty(Rtf::kSizeTwips)) f.setProperty(Rtf::kSizeTwips, kDefaultTwips);
        m_edit->setCurrentCharFormat(f);
    }
    m_bEdited = false;
}

void CVoltarisView::LoadNotes() {
    CVoltarisDoc* d = Doc();
    if (!d) return;
    // Noted so that OnUpdate does not load the same notes a second time.
    m_nNotesGeneration = d->NotesGeneration();
    // The parent has to be m_edit, as SetDocument relies on it to know that it must delete this
    // document later.
    auto* doc = new QTextDocument(m_edit);
    Rtf::ReadRtf(d->NotesRtf(), doc);
    SetDocument(doc);
    m_edit->setReadOnly(d->m_bNotesReadOnly != 0);
}

void CVoltarisView::CommitNotes() {
    CVoltarisDoc* d = Doc();
    // Unedited notes are not written back, so the document keeps its RTF as it was instead of a
    // rewritten form.
    if (!d || !m_bEdited) return;
    d->KeepEditedNotesRtf(Rtf::WriteRtf(*m_edit->document()));
    m_bEdited = false;
}

void CVoltarisView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (FrameWnd* f = GetParentFrame()) f->setWindowTitle("Notes");
    // The window title is set on each call, but the fonts and the bar are set up once for the
    // view.
    if (m_bInitialised) return;
    m_edit->setCurrentCharFormat(DefaultCharFormat());
    m_strFontNames.clear();
    EnumFontNames(&m_strFontNames);
    if (auto* frame = qobject_cast<CVoltascopeFrame*>(GetParentFrame())) {
        CFormatBar* bar = frame->FormatBar();
        // From here on the bar is live: OnIdleUpdate and the box handlers do nothing without this
        // pointer.
        bar->m_pView = this;
        bar->m_wndFontNameBox->clear();
        for (const QString& name : m_strFontNames)
            bar->m_wndFontNameBox->addItem(name);
        // The blank entry stands for a selection of mixed faces; the size box gets one too.
        bar->m_wndFontNameBox->addItem(" ");
        bar->m_wndFontSizeBox->clear();
        for (int size : kFontSizes)
            bar->m_wndFontSizeBox->addItem(QString::asprintf("%d", size));
        bar->m_wndFontSizeBox->addItem(" ");
    }
    m_bInitialised = 1;
}

void CVoltarisView::OnActivateView(bool active) {
    if (active)
        if (CVoltarisApp* app = VoltarisApp()) app->m_nActivePane = 1;
}

void CVoltarisView::OnUpdate(ViewBase*, long, void*) {
    CVoltarisDoc* d = Doc();
    if (!d) return;
    // Reloads when the document's notes were replaced. Reloading on every update would throw away
    // typing that CommitNotes has not yet stored.
    if (d->NotesGeneration() != m_nNotesGeneration) LoadNotes();
    m_edit->setReadOnly(d->m_bNotesReadOnly != 0);
}

void CVoltarisView::EnumFontNames(std::vector<QString>* pNames) {
    // Qt tells families of the same name from different foundries apart as
    // "C059 [urw]"; saved notes carry the family name alone, which every
    // reader knows.
    for (const QString& family : QFontDatabase::families()) {
        // Bitmap fonts exist in fixed sizes alone, and private families are the system's internal
        // ones; neither suits a list meant for any text size.
        if (!QFontDatabase::isScalable(family) || QFontDatabase::isPrivateFamily(family)) continue;
        QString name = family;
        // The test tag > 0 keeps a name that starts with the bracket from being cut to nothing.
        if (const qsizetype tag = name.indexOf(" ["); tag > 0 && name.endsWith(']'))
            name.truncate(tag);
        // Once the tag is cut, two foundries' families can have the same name; the first one
        // stays.
        if (std::find(pNames->begin(), pNames->end(), name) == pNames->end())
            pNames->push_back(name);
    }
}

// ---- selection helpers ----

CVoltarisView::SelFormat CVoltarisView::GetSelFormat() const {
    SelFormat s;
    bool first = true;
    // Called for each selected piece in text order. The first fills in the values, and later ones
    // can turn a uniform flag off but not on again. The offset has no such flag, so it speaks for
    // the first piece alone.
    auto take = [&](const QTextCharFormat& f) {
        const QString face = FaceOf(f);
        const int size = TwipsOf(f);
        // Semi-bold and heavier count as bold.
        const bool bold = f.fontWeight() >= QFont::DemiBold;
        if (first) {
            s.first = f;
            s.face = face;
            s.sizeTwips = size;
            s.offsetTwips = f.intProperty(Rtf::kOffsetTwips);
            s.bold = bold;
            s.italic = f.fontItalic();
            s.underline = f.fontUnderline();
            first = false;
            return;
        }
        s.uniformFace = s.uniformFace && face == s.face;
        s.uniformSize = s.uniformSize && size == s.sizeTwips;
        s.uniformBold = s.uniformBold && bold == s.bold;
        s.uniformItalic = s.uniformItalic && f.fontItalic() == s.italic;
        s.uniformUnderline = s.uniformUnderline && f.fontUnderline() == s.underline;
    };
    const QTextCursor c = m_edit->textCursor();
    if (!c.hasSelection()) {
        // Without a selection this is the format the next typed letter will take, which can differ
        // from the text around the cursor.
        take(m_edit->currentCharFormat());
        return s;
    }
    const int start = c.selectionStart(), end = c.selectionEnd();
    for (const QTextBlock& b : SelectedBlocks(c))
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // The selection runs up to but not including end. A piece at 5 of length 3 covers 5 to
            // 7, so it is skipped when start is 8, and one at 8 is skipped when end is 8.
            if (!frag.isValid() || frag.position() + frag.length() <= start ||
                frag.position() >= end)
                continue;
            take(frag.charFormat());
        }
    // A selection can hold no text piece, for instance just the break between two empty
    // paragraphs; the cursor's format then fills the result.
    if (first) take(c.charFormat());
    return s;
}

// For mixed text the face returned is that of the first piece, so callers that care must look at
// *pUniform. A null pointer means the caller does not.
QString CVoltarisView::GetSelFontName(int* pUniform) const {
    const SelFormat s = GetSelFormat();
    if (pUniform) *pUniform = s.uniformFace ? 1 : 0;
    return s.face;
}

int CVoltarisView::GetSelFontSize(int* pUniform) const {
    const SelFormat s = GetSelFormat();
    if (pUniform) *pUniform = s.uniformSize ? 1 : 0;
    // Whole points, cut and not rounded: 210 twips give 10.
    return s.sizeTwips / 20;
}

bool CVoltarisView::CanFormat() const {
    return !m_edit->isReadOnly();
}

// Properties that f does not set stay as they are, so making text bold keeps its face and size.
// Without a selection the change applies to what is typed next. The test here also covers the
// bar's boxes, which call SetFontName and SetFontSize directly.
void CVoltarisView::MergeFormat(const QTextCharFormat& f) {
    if (!CanFormat()) return;
    m_edit->mergeCurrentCharFormat(f);
}

void CVoltarisView::SetFontName(const QString& face) {
    QTextCharFormat f;
    f.setProperty(Rtf::kFace, face);
    const bool symbol = face.compare("Symbol", Qt::CaseInsensitive) == 0;
    // Charset and family kind are written for ordinary faces too, or text that leaves Symbol would
    // keep its symbol charset.
    f.setProperty(Rtf::kCharset, symbol ? Rtf::kSymbolCharset : 0);
    f.setProperty(Rtf::kFamilyKind, symbol ? QStringLiteral("ftech") : QStringLiteral("fnil"));
    f.setFontFamilies({MappedFamily(face.toStdString())});
    MergeFormat(f);
}

void CVoltarisView::SetFontSize(int points) {
    // A point is 20 twips, so 12 points are stored as 240.
    const int twips = points * 20;
    QTextCharFormat f;
    f.setProperty(Rtf::kSizeTwips, twips);
    f.setFontPointSize(Rtf::TwipsToPoints(twips));
    MergeFormat(f);
}

// ---- commands ----

void CVoltarisView::OnCharEffect(UINT id) {
    if (!CanFormat()) return;
    const SelFormat s = GetSelFormat();
    QTextCharFormat f;
    switch (id) {
    case ID_CHAR_BOLD:
        // A partly bold selection becomes bold throughout, and the next press clears it. Italic
        // and underline follow the same rule.
        f.setFontWeight(!s.uniformBold || !s.bold ? QFont::Bold : QFont::Normal);
        break;
    case ID_CHAR_ITALIC:
        f.setFontItalic(!s.uniformItalic || !s.italic);
        break;
    // Underline is the fallback, so a new effect needs a case of its own.
    default:
        f.setFontUnderline(!s.uniformUnderline || !s.underline);
        break;
    }
    MergeFormat(f);
}

// Keeps the stored twips and the values Qt displays in step: the size also becomes points, and the
// offset becomes a baseline percentage of the height.
void CVoltarisView::WriteHeightAndOffset(int heightTwips, int offsetTwips) {
    QTextCharFormat f;
    f.setProperty(Rtf::kSizeTwips, heightTwips);
    // The displayed size stays above zero even when the stored height is 0.
    f.setFontPointSize(Rtf::TwipsToPoints(std::max(1, heightTwips)));
    f.setProperty(Rtf::kOffsetTwips, offsetTwips);
    f.setBaselineOffset(Rtf::BaselinePercent(offsetTwips, heightTwips));
    MergeFormat(f);
}

void CVoltarisView::OnSuperscript() {
    if (!CanFormat()) return;
    const SelFormat s = GetSelFormat();
    // The full height h is shrunk to two thirds and raised by half: 240 twips become 160 with
    // offset 120. Text that is a subscript now has already been shrunk, so h is rebuilt from its
    // offset, a fifth of the full height: -48 gives 240.
    if (s.offsetTwips <= 0) {
        const int h = s.offsetTwips < 0 ? -5 * s.offsetTwips : s.sizeTwips;
        WriteHeightAndOffset((2 * h) / 3, h / 2);
    } else {
        // The second press undoes the first: offset 120 gives back 240 twips on the baseline.
        WriteHeightAndOffset(2 * s.offsetTwips, 0);
    }
}

void CVoltarisView::OnSubscript() {
    if (!CanFormat()) return;
    const SelFormat s = GetSelFormat();
    if (s.offsetTwips < 0) {
        // No earlier size is stored; it is worked out from the offset, where -48 gives 240.
        // Whole-point sizes are multiples of 20 twips, so halves and fifths lose nothing.
        WriteHeightAndOffset(-5 * s.offsetTwips, 0);
    } else {
        // A superscript's offset is half its full height, so 120 gives h = 240, which becomes 160
        // with offset -48. Taking sizeTwips here would shrink the text twice.
        const int h = s.offsetTwips > 0 ? 2 * s.offsetTwips : s.sizeTwips;
        WriteHeightAndOffset((2 * h) / 3, -(h / 5));
    }
}

void CVoltarisView::OnColour() {
    if (!CanFormat()) return;
    const SelFormat s = GetSelFormat();
    // Text without a colour of its own starts the dialog at black. The first selected piece speaks
    // for a mixed selection.
    const bool hasColour = s.first.hasProperty(QTextFormat::ForegroundBrush) &&
                           s.first.foreground().style() != Qt::NoBrush;
    COLORREF colour = hasColour ? FromQColor(s.first.foreground().color()) : RGB(0, 0, 0);
    // Cancel too leaves the current colour set, no longer automatic; notes
    // replaced while the dialog was open take nothing.
    if (Dialogs::ColourDialog(&colour) == DialogResult::DataReplaced) return;
    QTextCharFormat f;
    f.setForeground(ToQColor(colour));
    MergeFormat(f);
}

void CVoltarisView::OnParaAlign(Qt::Alignment align) {
    if (!CanFormat()) return;
    m_edit->setAlignment(align);
}

void CVoltarisView::OnBullet() {
    if (!CanFormat()) return;
    QTextCursor c = m_edit->textCursor();
    const std::vector<QTextBlock> blocks = SelectedBlocks(c);
    if (blocks.empty()) return;
    // Bullets come off when every block has one; if any block lacks one, the whole selection gets
    // them.
    const bool bullets =
        std::all_of(blocks.begin(), blocks.end(), [](const QTextBlock& b) { return b.textList(); });
    // Groups the changes to the blocks into one undo step.
    c.beginEditBlock();
    if (!bullets) {
        const QTextBlockFormat first = blocks.front().blockFormat();
        // If the first block already has an offset, the blocks keep their own indents; otherwise
        // they all take the first one's start indent.
        const bool writeIndents = first.intProperty(Rtf::kOffset) == 0;
        QTextList* list = nullptr;
        // The first list found in the selection is reused, so new and old bullets end up in one
        // list.
        for (const QTextBlock& b : blocks)
            if (b.textList()) list = list ? list : b.textList();
        for (const QTextBlock& b : blocks) {
            QTextCursor bc(b);
            QTextBlockFormat bf = b.blockFormat();
            if (writeIndents) {
                bf.setProperty(Rtf::kOffset, 4);
                bf.setProperty(Rtf::kStartIndent, first.intProperty(Rtf::kStartIndent));
            }
            // The margins are cleared because the list does the indenting; left in place, they
            // would add to it.
            bf.setLeftMargin(0);
            bf.setTextIndent(0);
            bc.setBlockFormat(bf);
            if (!list) {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                list = bc.createList(lf);
            } else if (b.textList() != list) {
                if (b.textList()) b.textList()->remove(b);
                list->add(b);
            }
        }
    } else {
        for (const QTextBlock& b : blocks) {
            // The block leaves the list before its format is read below. A format read earlier
            // would still name the list, and writing it back would put the block in again.
            if (QTextList* list = b.textList()) list->remove(b);
            QTextCursor bc(b);
            QTextBlockFormat bf = b.blockFormat();
            bf.setProperty(Rtf::kOffset, 0);
            bf.setProperty(Rtf::kStartIndent, 0);
            // Qt adds the list's indent to a block that it takes out of a list, so this is reset
            // to bring the text back to the margin.
            bf.setIndent(0);
            ShowIndents(&bf);
            bc.setBlockFormat(bf);
        }
    }
    c.endEditBlock();
}

void CVoltarisView::OnFormatFont() {
    if (!CanFormat()) return;
    CSelectFontDlg dlg(this);
    int uniform = 0;
    dlg.m_strCurrentFont = GetSelFontName(&uniform);
    // The dialog borrows the view's list, which outlives it because the dialog is local to this
    // call.
    dlg.m_pFontNames = &m_strFontNames;
    // The name is empty when the current face is not in the list and nothing was picked; the text
    // then keeps its face.
    if (dlg.DoModal() == DialogResult::OK && !dlg.m_strFontName.isEmpty() &&
        dlg.m_strFontName != " ")
        SetFontName(dlg.m_strFontName);
}

void CVoltarisView::OnFormatSize() {
    if (!CanFormat()) return;
    CFontSizeDlg dlg(this);
    int uniform = 0;
    dlg.m_nFontSize = GetSelFontSize(&uniform);
    // OK gives the whole selection the size shown, so mixed sizes become one even if the number
    // was not changed.
    if (dlg.DoModal() == DialogResult::OK) SetFontSize(dlg.m_nFontSize);
}

void CVoltarisView::OnReadOnly() {
    CVoltarisDoc* d = Doc();
    if (!d || !CheckConfigurationPassword(*d)) return;
    // The flag lives in the document, and the editor just follows it. LoadNotes and OnUpdate apply
    // it again, so changing the editor alone would not last.
    d->m_bNotesReadOnly = d->m_bNotesReadOnly ? 0 : 1;
    m_edit->setReadOnly(d->m_bNotesReadOnly != 0);
    d->SetModifiedFlag(true);
}

// ---- printing ----

bool CVoltarisView::PrintNotes(QPrinter* printer, int marginTwips) {
    // Puts the painter's origin at the paper's corner, so the margins are measured from the
    // paper's edge and not from the printable area.
    printer->setFullPage(true);
    printer->setDocName("(Untitled)");
    const int dpi = printer->resolution();
    // The resolution is a divisor below.
    if (dpi <= 0) return false;
    // The page in whole inches, the text rectangle the margin inside it.
    const QRect full = printer->pageLayout().fullRectPixels(dpi);
    // The division comes first and drops part inches: a page 4960 pixels wide at 600 dpi counts as
    // 8 inches, or 11520 twips.
    const int pageW = full.width() / dpi * kInchTwips, pageH = full.height() / dpi * kInchTwips;
    const QRect text =
        QRect(0, 0, pageW, pageH).adjusted(marginTwips, marginTwips, -marginTwips, -marginTwips);
    if (text.width() <= 0 || text.height() <= 0) {
        Dialogs::MessageBox(
            "The page is too small for the notes and their margins: nothing was printed.",
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Converts twips to printer pixels: at 600 dpi a margin of 720 twips is 300 pixels.
    const double scale = double(dpi) / kInchTwips;
    const QRectF area(text.left() * scale, text.top() * scale, text.width() * scale,
                      text.height() * scale);

    // A clone is laid out for the printer, so the text on screen is not wrapped again to the
    // paper's width.
    std::unique_ptr<QTextDocument> doc(m_edit->document()->clone());
    CNotesObjectHandler::Install(doc.get());
    // Set before the lines are measured, so that fonts are sized at the printer's resolution.
    doc->documentLayout()->setPaintDevice(printer);
    // The margin is already in area; the document's own would add to it.
    doc->setDocumentMargin(0);
    doc->setTextWidth(area.width());

    // Every line's top and bottom, in order.
    std::vector<std::pair<qreal, qreal>> lines;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // Asking for the rectangle lays the document out as far as this block, so it comes before
        // the lines are counted. Line positions are relative to the block, hence box.top() below.
        const QRectF box = layout->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        for (int i = 0; tl && i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const qreal top = box.top() + line.y();
            lines.emplace_back(top, top + line.height());
        }
    }

    QPainter p;
    if (!p.begin(printer)) {
        Dialogs::MessageBox("The notes could not be printed: the printer did not start.",
                            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const qreal pageHeight = area.height();
    size_t i = 0;
    bool firstPage = true;
    while (i < lines.size()) {
        // A page takes the lines that fit, and at least one, clipped.
        const qreal top = lines[i].first;
        qreal bottom = lines[i].second;
        size_t j = i + 1;
        while (j < lines.size() && lines[j].second - top <= pageHeight)
            bottom = lines[j++].second;
        // Starting the painter has already opened the first page, so asking for one here would
        // print a blank sheet first.
        if (!firstPage) printer->newPage();
        firstPage = false;
        // The layout can draw beyond the page's share of lines; the clip cuts off those of the
        // next page, which would otherwise show in part at the bottom.
        const QRectF clip(0, top, area.width(), std::min(bottom - top, pageHeight));
        p.save();
        // Moves the page's first line to the top of the text area. The clip is set after this, so
        // it too is in document coordinates.
        p.translate(area.left(), area.top() - top);
        p.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        // Text without its own colour would otherwise take the screen palette's, which is light
        // under a dark theme.
        ctx.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&p, ctx);
        p.restore();
        i = j;
    }
    p.end();
    return true;
}

void CVoltarisView::OnFilePrint() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("(Untitled)");
    if (!Dialogs::PrintDialog(&printer)) return;
    PrintNotes(&printer);
}

void CVoltarisView::OnFilePrintDirect() {
    QPrinter printer(QPrinter::HighResolution);
    // No dialog is shown, so this goes to the default printer, with margins of half an inch.
    PrintNotes(&printer, kInchTwips / 2);
}

void CVoltarisView::OnFilePrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview can ask again when the page setup changes. PrintNotes then starts afresh from a
    // new clone, laid out for the printer it is given.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintNotes(target, kInchTwips / 2); });
    preview.exec();
}

// ---- the font dialogs ----

CSelectFontDlg::CSelectFontDlg(QWidget* parent) : CDialog(243, parent) {
    setWindowTitle("Select a font");
    auto* layout = new QVBoxLayout(this);
    auto* list = SetControlID(new QComboBox(this), 1006);
    list->setMinimumWidth(220);
    list->setMaxVisibleItems(16);
    layout->addWidget(list);
    layout->addWidget(CreateOkCancel());
}

bool CSelectFontDlg::OnInitDialog() {
    if (auto* list = GetControlAs<QComboBox>(1006)) {
        list->clear();
        if (m_pFontNames)
            for (const QString& name : *m_pFontNames)
                list->addItem(name);
    }
    // The list is filled and the name set before the base call, so that a transfer to the controls
    // from there on finds the current face.
    m_strFontName = m_strCurrentFont;
    return CDialog::OnInitDialog();
}

// A face that is not in the list selects nothing, and reading the box back then gives an empty
// name, which OnFormatFont ignores.
void CSelectFontDlg::DoDataExchange(CDataExchange* pDX) {
    auto* list = qobject_cast<QComboBox*>(pDX->PrepareCtrl(1006));
    if (!list) return;
    if (pDX->m_bSaveAndValidate)
        m_strFontName = list->currentText();
    else
        list->setCurrentIndex(list->findText(m_strFontName));
}

CFontSizeDlg::CFontSizeDlg(QWidget* parent) : CDialog(130, parent) {
    setWindowTitle("Font size");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Font size in points:", this));
    auto* edit = SetControlID(new QLineEdit(this), 1002);
    edit->setMaximumWidth(60);
    row->addWidget(edit);
    layout->addLayout(row);
    layout->addWidget(CreateOkCancel());
}

void CFontSizeDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, 1002, m_nFontSize);
    // The check follows the transfer, so it tests the number just read. The limits match the
    // smallest and largest entries of kFontSizes.
    DDV_MinMaxInt(pDX, m_nFontSize, 8, 72);
}

void RegisterNotesViewForms() {
    // A dialog is built when the registered function is called, without a parent or a font list;
    // OnInitDialog allows for the missing list.
    FormTemplates::Register("CSelectFontDlg",
                            [] { return FormInstance::Of(std::make_unique<CSelectFontDlg>()); });
    FormTemplates::Register("CFontSizeDlg",
                            [] { return FormInstance::Of(std::make_unique<CFontSizeDlg>()); });
}
