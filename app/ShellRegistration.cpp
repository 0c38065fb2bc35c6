/*
 * Registers the program with a freedesktop.org desktop by means of three files under one data
 * folder. RegisterShellFileTypes builds the desktop entry, the MIME package and the icon in
 * memory, and WriteIfDifferent puts on disk those whose bytes differ. The list of paths it wrote
 * then decides which database tools RunTool starts, so files that are already up to date cost a
 * read and nothing more.
 */
#include "app/ShellRegistration.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include "resources/Pictures.h"

namespace {
QByteArray DesktopEntry(const QString& program) {
    return QByteArray("[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=Voltaris\n"
                      "Comment=A simulator of nerve-cell physiology\n"
                      "Exec=") +
           DesktopExecLine(program).toUtf8() +
           "\n"
           "Icon=voltaris\n"
           "Terminal=false\n"
           "MimeType=" +
           kDocumentMimeType +
           ";\n"
           "Categories=Education;Science;Biology;\n";
}

// The glob ties *.vtx to kDocumentMimeType and the desktop entry ties that type to the program, so
// both must name the same constant.
QByteArray MimePackage() {
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           kDocumentMimeType +
           "\">\n"
           "    <comment>Voltaris Document</comment>\n"
           "    <icon name=\"voltaris\"/>\n"
           "    <glob pattern=\"*.vtx\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

QByteArray IconPng() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Pictures::Bitmap(110).save(&buffer, "PNG");
    return bytes;
}

// Writes `bytes` to `path` unless the file already holds exactly them.
bool WriteIfDifferent(const QString& path, const QByteArray& bytes) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return false;
    existing.close();
    // False covers a failed write as well as an unchanged file, so the caller lists a path only
    // when its content was really replaced.
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    // QSaveFile writes to a temporary file and renames it in commit(), which also fails if a write
    // failed, so an old file survives an error whole.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(bytes);
    return out.commit();
}

void RunTool(const char* tool, const QString& folder) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(exe, {folder});
    // The call blocks the caller, so a tool that hangs is killed after ten seconds and given one
    // more to end.
    if (!p.waitForFinished(10000)) p.kill(), p.waitForFinished(1000);
}
} // namespace

QString XdgDataHome() {
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(env)) return env;
    return QDir::homePath() + "/.local/share";
}

QString DesktopExecLine(const QString& program) {
    // Quoted as the desktop entry format asks: inside the quotes ", `, $ and
    // \ are escaped, % is doubled; then the value's own escaping doubles \.
    QString quoted;
    for (QChar c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    // This must follow the loop, so that the backslashes added there are doubled too: a $ becomes
    // \$ and then \\$, and a single backslash ends as four. The %f stays outside the quotes, where
    // it is still expanded to the file.
    quoted.replace("\\", "\\\\");
    return "\"" + quoted + "\" %f";
}

QStringList RegisterShellFileTypes(const QString& dataHome, const QString& program) {
    QStringList written;
    const QString desktop = dataHome + "/applications/voltaris.desktop";
    const QString mime = dataHome + "/mime/packages/voltaris.xml";
    const QString icon = dataHome + "/icons/hicolor/48x48/apps/voltaris.png";
    if (WriteIfDifferent(desktop, DesktopEntry(program))) written << desktop;
    if (WriteIfDifferent(mime, MimePackage())) written << mime;
    if (WriteIfDifferent(icon, IconPng())) written << icon;
    if (written.contains(mime)) RunTool("update-mime-database", dataHome + "/mime");
    if (written.contains(desktop)) RunTool("update-desktop-database", dataHome + "/applications");
    return written;
}
