#pragma once
// The shell registration, the XDG way: a desktop entry, a MIME type for
// "*.vtx" and an icon in the user's data folder, so that a file manager
// opens documents with Voltaris.

#include <QString>
#include <QStringList>

constexpr const char* kDocumentMimeType = "application/x-voltaris-document";

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString XdgDataHome();

// Writes each file that is missing or differs under `dataHome`, with
// `program` as the command that opens a document, then refreshes the
// databases whose files changed where their tools are installed. Returns
// the files written.
QStringList RegisterShellFileTypes(const QString& dataHome, const QString& program);

// The desktop entry's Exec value that runs `program` on one file.
QString DesktopExecLine(const QString& program);
