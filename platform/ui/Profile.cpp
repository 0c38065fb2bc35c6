/*
 * Reads and writes string and integer settings in a per-user INI file and keeps a recent-file list
 * in the same store. Each call builds its own QSettings from the current key, so a new key counts
 * from the next call on, and values written before stay under the old one. Both kinds of write go
 * through one helper that also looks after the file's permissions. The list reads its entries back
 * with Load, while Add and Remove save it at once.
 */
#include "platform/ui/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace {
QString g_key = "Voltaris 32";
QSettings Settings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, g_key, "Voltaris");
}
QString Key(const QString& section, const QString& entry) {
    return section + "/" + entry;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes one value. A new file is made owner-only before anything is in
// it (a rewrite keeps the file's permissions); an older, wider one is
// narrowed once the value is written.
void Write(const QString& section, const QString& entry, const QVariant& value) {
    QSettings s = Settings();
    const QString name = s.fileName();
    if (!QFileInfo::exists(name)) {
        QDir().mkpath(QFileInfo(name).absolutePath());
        // NewOnly makes the open fail, leaving the contents alone, if the file has appeared since
        // the test above.
        QFile f(name);
        (void)f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
    }
    s.setValue(Key(section, entry), value);
    // Brings the value to disk now, so that the permissions read below are those of the written
    // file.
    s.sync();
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (QFile::permissions(name) & others) QFile::setPermissions(name, kOwnerOnly);
}
} // namespace

namespace Profile {
void SetRegistryKey(const QString& key) {
    g_key = key;
}
QString GetString(const QString& section, const QString& entry, const QString& def) {
    return Settings().value(Key(section, entry), def).toString();
}
void WriteString(const QString& section, const QString& entry, const QString& value) {
    Write(section, entry, value);
}
int GetInt(const QString& section, const QString& entry, int def) {
    bool ok = false;
    const int v = Settings().value(Key(section, entry), def).toInt(&ok);
    // A stored text that is no number, such as "abc", gives the default and not 0.
    return ok ? v : def;
}
void WriteInt(const QString& section, const QString& entry, int value) {
    Write(section, entry, value);
}
QString FileName() {
    return Settings().fileName();
}
} // namespace Profile

void RecentFileList::Load() {
    m_files.clear();
    for (int i = 0; i < m_size; ++i) {
        // Entries count from 1, so i = 0 reads File1; empty ones are skipped and the list closes
        // up.
        const QString f = Profile::GetString("Recent File List", QString("File%1").arg(i + 1));
        if (!f.isEmpty()) m_files.push_back(f.toStdString());
    }
}

void RecentFileList::Save() const {
    // Writes every slot: with two files and a size of 4, File3 and File4 become empty, so that a
    // removed path does not come back at the next Load.
    for (int i = 0; i < m_size; ++i) {
        const QString v = i < int(m_files.size()) ? QString::fromStdString(m_files[i]) : QString();
        Profile::WriteString("Recent File List", QString("File%1").arg(i + 1), v);
    }
}

void RecentFileList::Add(const std::string& path) {
    // Taken out first, so that a path already listed moves up instead of standing twice; the
    // comparison is exact, case included.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    m_files.insert(m_files.begin(), path);
    if (int(m_files.size()) > m_size) m_files.resize(m_size);
    Save();
}

void RecentFileList::Remove(int index) {
    if (index < 0 || index >= int(m_files.size())) return;
    m_files.erase(m_files.begin() + index);
    Save();
}
