#pragma once
// The per-user profile (in place of the registry) under one key, and the
// recent-file list kept in it.

#include <QString>
#include <string>
#include <vector>

namespace Profile {
// Sets the key the settings live under ("Voltaris 32").
void SetRegistryKey(const QString& key);
QString GetString(const QString& section, const QString& entry, const QString& def = QString());
void WriteString(const QString& section, const QString& entry, const QString& value);
int GetInt(const QString& section, const QString& entry, int def);
void WriteInt(const QString& section, const QString& entry, int value);
// The file the settings are kept in. It holds the configuration password's
// record, so every write leaves it readable and writable by its owner only.
QString FileName();
} // namespace Profile

class RecentFileList {
public:
    explicit RecentFileList(int size = 4) : m_size(size) {}
    void Load();
    void Save() const;
    // Moves (or puts) the path at the top.
    void Add(const std::string& path);
    void Remove(int index);
    const std::vector<std::string>& Files() const { return m_files; }

private:
    int m_size;
    std::vector<std::string> m_files;
};
