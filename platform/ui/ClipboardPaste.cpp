#include "platform/ui/ClipboardPaste.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStyleHints>
#include <QTextEdit>
#include <QTimer>

#include <QTextCursor>

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <optional>

#include "platform/ui/Clipboard.h"
#include "platform/ui/Lifetime.h"

namespace {

const char* const kReaderFlag = "--read-clipboard";
// After the reader flag: the selection, not the clipboard.
const char* const kSelectionFlag = "--selection";
const char* const kFormatsProperty = "clipboardPasteFormats";
const QString kText = QStringLiteral("text/plain");
// A reader asks for the list of formats and then each one wanted, every
// request up to the window system's own five seconds; past this it is
// given up.
constexpr int kReaderMs = 30000;

bool g_outOfProcessForTest = false;

// insertFromMimeData is the edits' own paste (a subclass's included), but
// protected; a pointer to it taken through a subclass calls it virtually.
struct TextEditAccess : QTextEdit {
    using QTextEdit::insertFromMimeData;
};
struct PlainEditAccess : QPlainTextEdit {
    using QPlainTextEdit::insertFromMimeData;
};

bool Editable(QWidget* edit) {
    if (!edit || !edit->isEnabled()) return false;
    if (auto* e = qobject_cast<QLineEdit*>(edit)) return !e->isReadOnly();
    if (auto* e = qobject_cast<QTextEdit*>(edit)) return !e->isReadOnly();
    if (auto* e = qobject_cast<QPlainTextEdit*>(edit)) return !e->isReadOnly();
    return false;
}

QStringList Formats(QWidget* edit) {
    const QVariant set = edit->property(kFormatsProperty);
    if (set.isValid()) return set.toStringList();
    if (auto* e = qobject_cast<QTextEdit*>(edit); e && e->acceptRichText())
        return {QStringLiteral("text/html"), kText};
    return {kText};
}

// Inserts what `source` holds as the edit's own paste does; true when the
// edit took something.
bool Insert(QWidget* edit, const QMimeData* source) {
    if (!source || !Editable(edit)) return false;
    if (auto* e = qobject_cast<QLineEdit*>(edit)) {
        const QString text = source->text();
        if (text.isEmpty()) return false;
        e->insert(text);
        return true;
    }
    bool any = false;
    for (const QString& f : Formats(edit))
        any = any || (f == kText ? source->hasText() : source->hasFormat(f));
    if (!any) return false;
    if (auto* e = qobject_cast<QTextEdit*>(edit)) {
        void (QTextEdit::*insert)(const QMimeData*) = &TextEditAccess::insertFromMimeData;
        (e->*insert)(source);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(edit)) {
        void (QPlainTextEdit::*insert)(const QMimeData*) = &PlainEditAccess::insertFromMimeData;
        (p->*insert)(source);
    }
    return true;
}

QMimeData* ReadAnswer(QByteArray bytes) {
    auto* mime = new QMimeData;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 n = 0;
    in >> n;
    for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        QString format;
        QByteArray data;
        in >> format >> data;
        if (in.status() != QDataStream::Ok) break;
        if (format == kText)
            mime->setText(QString::fromUtf8(data));
        else
            mime->setData(format, data);
    }
    return mime;
}

// A middle click pastes the selection where it was made, as the edits' own
// middle-click paste does: a line edit's cursor position or a text edit's
// cursor, which moves with what is typed meanwhile.
struct Place {
    bool selection = false;
    int linePosition = -1;
    QTextCursor textCursor;
};

// A paste being read by a reader process. It belongs to the document it
// was asked in: once that is replaced (a load, a new document, a model
// switch) the field may still be there, but the text is not for it.
struct PendingRead {
    QProcess* reader = nullptr;
    QPointer<QWidget> target;
    Lifetime::DataGuard data;
    Place place;
    std::function<void()> pasted;

    // Still to land: its edit is there and its document too.
    bool Live() const { return target && data.Holds(); }
};

std::list<PendingRead>& Reads() {
    static std::list<PendingRead> reads;
    return reads;
}

std::function<void(const QString&)>& WaitingHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}
std::function<void(const QString&)>& MessageHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}
bool g_noticeShown = false;
// How long a paste waits before the status bar says so, as for the other waits.
constexpr int kNoticeAfterMs = 1000;

QString WaitingText() {
    for (const PendingRead& r : Reads())
        if (r.Live())
            return r.place.selection
                       ? QStringLiteral("A paste waits for the program that holds the selection")
                       : QStringLiteral("A paste waits for the program that holds the clipboard");
    return QString();
}

void RefreshNotice() {
    if (!g_noticeShown) return;
    const QString text = WaitingText();
    if (text.isEmpty()) g_noticeShown = false;
    if (WaitingHook()) WaitingHook()(text);
}

QTimer* NoticeTimer() {
    static QPointer<QTimer> timer;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    if (!timer || timer->parent() != app) {
        delete timer.data();
        timer = new QTimer(app);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] {
            const QString text = WaitingText();
            g_noticeShown = !text.isEmpty();
            if (g_noticeShown && WaitingHook()) WaitingHook()(text);
        });
        // Reads of a document that is replaced end with it.
        Lifetime::WhenDataReplaced(timer, [] {
            for (PendingRead& r : Reads())
                if (!r.data.Holds()) r.reader->kill();
            RefreshNotice();
        });
    }
    return timer;
}

std::list<PendingRead>::iterator ReadOf(const QProcess* reader) {
    return std::find_if(Reads().begin(), Reads().end(),
                        [reader](const PendingRead& r) { return r.reader == reader; });
}

// The read of `reader` is over: it leaves the list, the reader goes.
std::optional<PendingRead> TakeRead(QProcess* reader) {
    const auto it = ReadOf(reader);
    if (it == Reads().end()) return std::nullopt;
    PendingRead read = std::move(*it);
    Reads().erase(it);
    reader->deleteLater();
    RefreshNotice();
    return read;
}

bool InsertAt(PendingRead& read, const QMimeData* mime) {
    QWidget* edit = read.target;
    if (read.place.selection) {
        if (auto* e = qobject_cast<QLineEdit*>(edit)) {
            e->deselect();
            e->setCursorPosition(std::min<int>(read.place.linePosition, int(e->text().size())));
        } else {
            QTextCursor at = read.place.textCursor;
            auto* t = qobject_cast<QTextEdit*>(edit);
            auto* p = qobject_cast<QPlainTextEdit*>(edit);
            QTextDocument* doc = t ? t->document() : p ? p->document() : nullptr;
            // The edit shows another text now: the place is gone.
            if (!doc || at.document() != doc) return false;
            at.clearSelection();
            if (t) t->setTextCursor(at);
            if (p) p->setTextCursor(at);
        }
    }
    return Insert(edit, mime);
}

void ReadInReader(QWidget* edit, Place place, std::function<void()> pasted) {
    // The reader belongs to the application, so that an edit that goes
    // first need not wait for it to end; it is ended then.
    auto* reader = new QProcess(QCoreApplication::instance());
    reader->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    PendingRead read;
    read.reader = reader;
    read.target = edit;
    read.place = std::move(place);
    read.pasted = std::move(pasted);
    const bool selection = read.place.selection;
    Reads().push_back(std::move(read));
    QObject::connect(
        reader, &QProcess::finished, reader, [reader](int code, QProcess::ExitStatus status) {
            std::optional<PendingRead> r = TakeRead(reader);
            if (!r || status != QProcess::NormalExit || code != 0 || !r->Live()) return;
            const std::unique_ptr<QMimeData> mime(ReadAnswer(reader->readAllStandardOutput()));
            if (InsertAt(*r, mime.get()) && r->pasted) r->pasted();
        });
    QObject::connect(reader, &QProcess::errorOccurred, reader, [reader](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) TakeRead(reader);
    });
    QObject::connect(edit, &QObject::destroyed, reader, &QProcess::kill);
    QTimer::singleShot(kReaderMs, reader, &QProcess::kill);
    if (QTimer* t = NoticeTimer(); t && !t->isActive() && !g_noticeShown) t->start(kNoticeAfterMs);
    QStringList args{QString::fromLatin1(kReaderFlag), QStringLiteral("-platform"),
                     QGuiApplication::platformName()};
    if (selection) args += QString::fromLatin1(kSelectionFlag);
    args += Formats(edit);
    reader->start(QCoreApplication::applicationFilePath(), args);
}

// Reads `place`'s clipboard or selection at once where it lives in this
// process, else in a reader.
void Read(QWidget* edit, Place place, std::function<void()> pasted) {
    if (!Editable(edit)) return;
    // One paste at a time for an edit: a second one would land twice, or
    // before the first.
    for (const PendingRead& r : Reads())
        if (r.target == edit && r.Live()) {
            if (MessageHook())
                MessageHook()(r.place.selection
                                  ? QStringLiteral("Not pasted: a paste here still waits for the "
                                                   "program that holds the selection")
                                  : QStringLiteral("Not pasted: a paste here still waits for the "
                                                   "program that holds the clipboard"));
            return;
        }
    QClipboard* clipboard = QGuiApplication::clipboard();
    const bool here = place.selection ? clipboard->ownsSelection() : ClipboardState::InProcess();
    if (g_outOfProcessForTest || !here) {
        ReadInReader(edit, std::move(place), std::move(pasted));
        return;
    }
    PendingRead now;
    now.target = edit;
    now.place = std::move(place);
    if (InsertAt(now, clipboard->mimeData(now.place.selection ? QClipboard::Selection
                                                              : QClipboard::Clipboard)) &&
        pasted)
        pasted();
}

// A middle click's release on an editable edit (or its viewport), where the
// selection is the platform's: what the edits' own middle-click paste would
// read, read as a paste.
bool MiddleClickPaste(QWidget* w, QMouseEvent* ev) {
    if (ev->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
        return false;
    QWidget* edit = ClipboardPaste::EditFor(w);
    if (!edit || qobject_cast<QComboBox*>(w) || !Editable(edit)) return false;
    Place place;
    place.selection = true;
    const QPoint at = ev->position().toPoint();
    if (auto* e = qobject_cast<QLineEdit*>(edit))
        place.linePosition = e->cursorPositionAt(at);
    else if (auto* t = qobject_cast<QTextEdit*>(edit))
        place.textCursor = t->cursorForPosition(at);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(edit))
        place.textCursor = p->cursorForPosition(at);
    Read(edit, std::move(place), {});
    return true;
}

// ---- the standard menus, Paste from what is known ----

QString Entry(const char* context, const char* text, QKeySequence::StandardKey key) {
    QString s = QCoreApplication::translate(context, text);
    if (key != QKeySequence::UnknownKey &&
        QGuiApplication::styleHints()->showShortcutsInContextMenus())
        s += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    return s;
}

template <class F> void Add(QMenu* menu, QWidget* edit, const QString& text, bool enabled, F&& f) {
    QAction* a = menu->addAction(text);
    a->setEnabled(enabled);
    QObject::connect(a, &QAction::triggered, edit, std::forward<F>(f));
}

void FillLineMenu(QMenu* menu, QLineEdit* e) {
    const char* c = "QLineEdit";
    const bool normal = e->echoMode() == QLineEdit::Normal;
    Add(menu, e, Entry(c, "&Undo", QKeySequence::Undo), e->isUndoAvailable(), [e] { e->undo(); });
    Add(menu, e, Entry(c, "&Redo", QKeySequence::Redo), e->isRedoAvailable(), [e] { e->redo(); });
    menu->addSeparator();
    Add(menu, e, Entry(c, "Cu&t", QKeySequence::Cut), e->hasSelectedText() && normal,
        [e] { e->cut(); });
    Add(menu, e, Entry(c, "&Copy", QKeySequence::Copy), e->hasSelectedText() && normal,
        [e] { e->copy(); });
    Add(menu, e, Entry(c, "&Paste", QKeySequence::Paste), ClipboardPaste::MayPaste(e),
        [e] { ClipboardPaste::Into(e); });
    Add(menu, e, Entry(c, "Delete", QKeySequence::UnknownKey), e->hasSelectedText(), [e] {
        if (e->hasSelectedText()) e->del();
    });
    menu->addSeparator();
    Add(menu, e, Entry(c, "Select All", QKeySequence::SelectAll),
        !e->text().isEmpty() && e->selectedText() != e->text(), [e] { e->selectAll(); });
}

template <class Edit> void FillTextMenu(QMenu* menu, Edit* e) {
    const char* c = "QWidgetTextControl";
    const bool selection = e->textCursor().hasSelection();
    QTextDocument* doc = e->document();
    Add(menu, e, Entry(c, "&Undo", QKeySequence::Undo), doc->isUndoAvailable(), [e] { e->undo(); });
    Add(menu, e, Entry(c, "&Redo", QKeySequence::Redo), doc->isRedoAvailable(), [e] { e->redo(); });
    menu->addSeparator();
    Add(menu, e, Entry(c, "Cu&t", QKeySequence::Cut), selection, [e] { e->cut(); });
    Add(menu, e, Entry(c, "&Copy", QKeySequence::Copy), selection, [e] { e->copy(); });
    Add(menu, e, Entry(c, "&Paste", QKeySequence::Paste), ClipboardPaste::MayPaste(e),
        [e] { ClipboardPaste::Into(e); });
    Add(menu, e, Entry(c, "Delete", QKeySequence::UnknownKey), selection, [e] {
        QTextCursor cursor = e->textCursor();
        cursor.removeSelectedText();
        e->setTextCursor(cursor);
    });
    menu->addSeparator();
    Add(menu, e, Entry(c, "Select All", QKeySequence::SelectAll), !doc->isEmpty(),
        [e] { e->selectAll(); });
}

class EditHandler : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::ContextMenu && ev->type() != QEvent::KeyPress &&
            ev->type() != QEvent::MouseButtonRelease)
            return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
        if (ev->type() == QEvent::MouseButtonRelease)
            return MiddleClickPaste(w, static_cast<QMouseEvent*>(ev));
        if (ev->type() == QEvent::KeyPress) {
            if (!static_cast<QKeyEvent*>(ev)->matches(QKeySequence::Paste)) return false;
            // Keys come to the edit itself (or to the combo box around one).
            QWidget* edit = ClipboardPaste::EditFor(w);
            if (!edit || (edit != w && !qobject_cast<QComboBox*>(w)) || !Editable(edit))
                return false;
            ClipboardPaste::Into(edit);
            return true;
        }
        QWidget* edit = ClipboardPaste::EditFor(w);
        // A read-only edit's own menu offers no Paste and reads nothing.
        if (!edit || !Editable(edit)) return false;
        QWidget* owner = edit == w || qobject_cast<QComboBox*>(w) ? w : edit;
        if (owner->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
        auto* menu = new QMenu(edit);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (auto* e = qobject_cast<QLineEdit*>(edit))
            FillLineMenu(menu, e);
        else if (auto* t = qobject_cast<QTextEdit*>(edit))
            FillTextMenu(menu, t);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(edit))
            FillTextMenu(menu, p);
        menu->popup(static_cast<QContextMenuEvent*>(ev)->globalPos());
        return true;
    }
};

} // namespace

namespace ClipboardPaste {

QWidget* EditFor(QWidget* w) {
    if (!w) return nullptr;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QPlainTextEdit*>(w))
        return w;
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->isEditable() ? c->lineEdit() : nullptr;
    QWidget* parent = w->parentWidget();
    if (qobject_cast<QTextEdit*>(parent) && static_cast<QTextEdit*>(parent)->viewport() == w)
        return parent;
    if (qobject_cast<QPlainTextEdit*>(parent) &&
        static_cast<QPlainTextEdit*>(parent)->viewport() == w)
        return parent;
    return nullptr;
}

void Into(QWidget* edit, std::function<void()> pasted) {
    Read(edit, Place(), std::move(pasted));
}

bool MayPaste(QWidget* edit) {
    if (!Editable(edit)) return false;
    for (const QString& f : Formats(edit))
        if (f == kText ? ClipboardState::HasText() : ClipboardState::HasFormat(f)) return true;
    return false;
}

void SetFormats(QWidget* edit, const QStringList& formats) {
    edit->setProperty(kFormatsProperty, formats);
}

void HandleEdits() {
    static QPointer<EditHandler> handler;
    if (handler || !QCoreApplication::instance()) return;
    handler = new EditHandler(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(handler);
}

bool IsReaderCall(int argc, char** argv) {
    return argc > 1 && std::strcmp(argv[1], kReaderFlag) == 0;
}

int ReadForCaller() {
    QStringList wanted = QCoreApplication::arguments();
    const qsizetype at = wanted.indexOf(QString::fromLatin1(kReaderFlag));
    wanted = at < 0 ? QStringList() : wanted.mid(at + 1);
    const bool selection = !wanted.isEmpty() && wanted.front() == QLatin1String(kSelectionFlag);
    if (selection) wanted.removeFirst();
    QList<QPair<QString, QByteArray>> found;
    if (const QMimeData* m = QGuiApplication::clipboard()->mimeData(
            selection ? QClipboard::Selection : QClipboard::Clipboard)) {
        const QStringList offered = m->formats();
        for (const QString& f : wanted) {
            if (f == kText) {
                if (m->hasText()) found.append({f, m->text().toUtf8()});
            } else if (offered.contains(f)) {
                found.append({f, m->data(f)});
            }
        }
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) return 1;
    QDataStream s(&out);
    s.setVersion(QDataStream::Qt_6_0);
    s << qint32(found.size());
    for (const auto& [format, data] : found)
        s << format << data;
    return s.status() == QDataStream::Ok ? 0 : 1;
}

void SetStatusHooks(std::function<void(const QString&)> waiting,
                    std::function<void(const QString&)> message) {
    WaitingHook() = std::move(waiting);
    MessageHook() = std::move(message);
}

void EndReads() {
    // Each reader ends before the program does: none is left behind, and
    // none is destroyed still running.
    std::list<PendingRead> reads;
    reads.swap(Reads());
    for (PendingRead& r : reads) {
        QObject::disconnect(r.reader, nullptr, nullptr, nullptr);
        r.reader->kill();
        r.reader->waitForFinished(5000);
        delete r.reader;
    }
    if (g_noticeShown) {
        g_noticeShown = false;
        if (WaitingHook()) WaitingHook()(QString());
    }
}

void ReadOutOfProcessForTest(bool outOfProcess) {
    g_outOfProcessForTest = outOfProcess;
}

} // namespace ClipboardPaste
