/*
 * Caches the clipboard's formats and whether it has text, so that HasText and HasFormat answer
 * without touching the clipboard. Watch connects Learn to the change signal and runs it once;
 * Learn refills the cached values. InProcess bypasses them and checks the clipboard's ownership at
 * the time of the call.
 */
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
bool g_foreign = false;
bool g_foreignForTest = false;

// Whether the contents can be read without a request to another program.
// QClipboard::ownsClipboard asks nobody: the platform keeps its own state.
bool OwnedOrLocal(const QClipboard& clipboard) {
    if (clipboard.ownsClipboard()) return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

bool ReadableHere(const QClipboard& clipboard) {
    return !g_foreignForTest && OwnedOrLocal(clipboard);
}

void Learn() {
    // Cleared first, so that the early return below leaves nothing from the previous contents.
    g_formats.clear();
    g_hasText = false;
    g_foreign = g_watched && !ReadableHere(*g_watched);
    if (!g_watched || g_foreign) return;
    if (const QMimeData* m = g_watched->mimeData()) {
        g_formats = m->formats();
        g_hasText = m->hasText();
    }
}
} // namespace

namespace ClipboardState {

void Watch() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Connecting only for a new clipboard object keeps repeated calls from running Learn twice per
    // change; the QPointer turns null when the old object is destroyed.
    if (clipboard != g_watched) {
        g_watched = clipboard;
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, &Learn);
    }
    Learn();
}

bool HasText() {
    return g_foreign || g_hasText;
}

bool HasFormat(const QString& mimeType) {
    return g_formats.contains(mimeType);
}

bool InProcess() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return OwnedOrLocal(*QGuiApplication::clipboard());
}

void TreatAsForeignForTest(bool foreign) {
    g_foreignForTest = foreign;
}

} // namespace ClipboardState
