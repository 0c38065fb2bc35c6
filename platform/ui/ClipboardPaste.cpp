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
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStyleHints>
#include <QTextEdit>
#include <QTimer>

#include <cstring>
#include <memory>

#include "platform/ui/Clipboard.h"

namespace {

const char* const kReaderFlag = "--read-clipboard";
const char* const kPendingProperty = "clipboardReadPending";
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

void ReadInReader(QWidget* edit, std::function<void()> pasted) {
    // One read at a time for an edit. The reader belongs to the application,
    // so that an edit that goes first need not wait for it to end.
    if (edit->property(kPendingProperty).toBool()) return;
    edit->setProperty(kPendingProperty, true);
    auto* reader = new QProcess(QCoreApplication::instance());
    reader->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QPointer<QWidget> target(edit);
    auto finish = [reader, target] {
        reader->deleteLater();
        if (target) target->setProperty(kPendingProperty, QVariant());
    };
    QObject::connect(reader, &QProcess::finished, reader,
                     [reader, target, finish,
                      pasted = std::move(pasted)](int code, QProcess::ExitStatus status) {
                         finish();
                         if (status != QProcess::NormalExit || code != 0 || !target) return;
                         const std::unique_ptr<QMimeData> mime(
                             ReadAnswer(reader->readAllStandardOutput()));
                         if (Insert(target, mime.get()) && pasted) pasted();
                     });
    QObject::connect(reader, &QProcess::errorOccurred, reader, [finish](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) finish();
    });
    QTimer::singleShot(kReaderMs, reader, &QProcess::kill);
    QStringList args{QString::fromLatin1(kReaderFlag), QStringLiteral("-platform"),
                     QGuiApplication::platformName()};
    args += Formats(edit);
    reader->start(QCoreApplication::applicationFilePath(), args);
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
        if (ev->type() != QEvent::ContextMenu && ev->type() != QEvent::KeyPress) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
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
    if (!Editable(edit)) return;
    if (g_outOfProcessForTest || !ClipboardState::InProcess()) {
        ReadInReader(edit, std::move(pasted));
        return;
    }
    if (Insert(edit, QGuiApplication::clipboard()->mimeData()) && pasted) pasted();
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
    QList<QPair<QString, QByteArray>> found;
    if (const QMimeData* m = QGuiApplication::clipboard()->mimeData()) {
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

void ReadOutOfProcessForTest(bool outOfProcess) {
    g_outOfProcessForTest = outOfProcess;
}

} // namespace ClipboardPaste
