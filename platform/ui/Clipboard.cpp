#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QStringList>

namespace {
QPointer<QClipboard> g_watched;
QStringList g_formats;
bool g_hasText = false;

void Read() {
    const QMimeData* m = g_watched ? g_watched->mimeData() : nullptr;
    g_formats = m ? m->formats() : QStringList();
    g_hasText = m && m->hasText();
}
} // namespace

namespace ClipboardState {

void Watch() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard != g_watched) {
        g_watched = clipboard;
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, &Read);
    }
    Read();
}

bool HasText() {
    return g_hasText;
}

bool HasFormat(const QString& mimeType) {
    return g_formats.contains(mimeType);
}

} // namespace ClipboardState
