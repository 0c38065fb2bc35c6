#pragma once
// The archive: the byte encodings every stored record of the system uses
// (little-endian, no padding, length-prefixed 8-bit strings, 16-bit counts
// with an escape, class-tagged objects with one index map per archive).
// Reads are bounded: running past the end or meeting a malformed record
// throws CArchiveException, the only exception in the system.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/archive/Serializable.h"

class CArchiveException : public std::runtime_error {
public:
    enum Cause { endOfFile, badIndex, badClass, badSchema, genericFormat, fileError };
    CArchiveException(Cause cause, const std::string& what)
        : std::runtime_error(what), m_cause(cause) {}
    Cause GetCause() const { return m_cause; }

private:
    Cause m_cause;
};

class CArchive {
public:
    enum Mode { store, load };

    // A storing archive collects bytes in memory; a loading archive reads the
    // whole of `bytes`. `filePath` is the file the archive stands for (may be empty).
    explicit CArchive(Mode mode, std::vector<uint8_t> bytes = {}, std::string filePath = {});

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }

    // The file's path as given, and its name without the folder.
    const std::string& GetFilePath() const { return m_filePath; }
    std::string GetFileName() const;

    // Storing: the bytes written so far. Loading: the whole input.
    const std::vector<uint8_t>& Buffer() const { return m_bytes; }
    std::vector<uint8_t> TakeBuffer() { return std::move(m_bytes); }

    // Loading: bytes not yet read, and the read position.
    size_t Remaining() const { return m_bytes.size() - m_pos; }
    size_t Position() const { return m_pos; }
    void Flush() {}

    // Scalars.
    void WriteByte(uint8_t v);
    void WriteWord(uint16_t v);
    void WriteDWord(uint32_t v);
    void WriteLong(int32_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDWord();
    int32_t ReadLong();
    float ReadFloat();
    double ReadDouble();

    // Raw bytes, no prefix.
    void WriteBytes(const void* p, size_t n);
    void ReadBytes(void* p, size_t n);
    // Loading: everything from the read position to the end.
    std::vector<uint8_t> ReadToEnd();

    // Length-prefixed 8-bit string (Windows-1252 bytes).
    void WriteString(const std::string& s);
    std::string ReadString();

    // Element count with the 65535 escape. ReadCount checks that at least
    // count * minElementBytes bytes remain.
    void WriteCount(uint32_t n);
    uint32_t ReadCount(size_t minElementBytes = 1);

    // Class-tagged objects. A null pointer is stored as tag 0.
    void WriteObject(const Serializable* obj);
    // Reads one tagged object; it must be of class `base` or derived from it.
    // Returns null for tag 0. Unknown class names, schema mismatches and bad
    // indices throw.
    std::unique_ptr<Serializable> ReadObject(const ClassInfo* base);

    // Reads an object's class tag as ReadObject does and enters the class and
    // the object in the index map, without making the object: for records an
    // old file wrote under class names of its own, which the caller reads
    // itself. False for a null tag.
    bool ReadObjectTag();
    template <class T> std::unique_ptr<T> ReadObjectAs() {
        auto p = ReadObject(&T::classInfo);
        return std::unique_ptr<T>(static_cast<T*>(p.release()));
    }

    // Convenience operators in the style of the stored records.
    CArchive& operator<<(uint8_t v) {
        WriteByte(v);
        return *this;
    }
    CArchive& operator<<(uint16_t v) {
        WriteWord(v);
        return *this;
    }
    CArchive& operator<<(uint32_t v) {
        WriteDWord(v);
        return *this;
    }
    CArchive& operator<<(int32_t v) {
        WriteLong(v);
        return *this;
    }
    CArchive& operator<<(float v) {
        WriteFloat(v);
        return *this;
    }
    CArchive& operator<<(double v) {
        WriteDouble(v);
        return *this;
    }
    CArchive& operator<<(const std::string& v) {
        WriteString(v);
        return *this;
    }
    CArchive& operator>>(uint8_t& v) {
        v = ReadByte();
        return *this;
    }
    CArchive& operator>>(uint16_t& v) {
        v = ReadWord();
        return *this;
    }
    CArchive& operator>>(uint32_t& v) {
        v = ReadDWord();
        return *this;
    }
    CArchive& operator>>(int32_t& v) {
        v = ReadLong();
        return *this;
    }
    CArchive& operator>>(float& v) {
        v = ReadFloat();
        return *this;
    }
    CArchive& operator>>(double& v) {
        v = ReadDouble();
        return *this;
    }
    CArchive& operator>>(std::string& v) {
        v = ReadString();
        return *this;
    }

    [[noreturn]] void ThrowFormat(const std::string& what) const;

private:
    void Need(size_t n) const;

    Mode m_mode;
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
    std::string m_filePath;

    // Storing: index of each class written. Loading: the index map, one entry
    // per class or object in order of first appearance (index 0 unused).
    uint32_t m_nextIndex = 1;
    std::unordered_map<const ClassInfo*, uint32_t> m_storedClasses;
    std::vector<const ClassInfo*> m_loadedMap{nullptr};
};

// Reads a whole file into memory; throws CArchiveException(fileError) with
// the reason when it cannot be opened or read.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
// Writes bytes to path atomically (temporary file, then rename); throws
// CArchiveException(fileError) on failure.
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
