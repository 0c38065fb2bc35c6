/*
 * Turns values into bytes and back through one in-memory buffer, and moves whole files between
 * disk and memory. Writes append to the buffer; reads check the bytes left, then advance a
 * position through it, and the two directions must mirror each other call for call because most
 * values carry no type mark. Object records also depend on a running index: writer and reader
 * number each class and object at the same moments, so a later object can name its class by
 * number. The file functions at the end stand apart from the archive state and report failures
 * through the same exception type.
 */
#include "platform/archive/Archive.h"

#include <bit>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Never a valid index: numbering starts at 1, so zero is free to mean a null pointer.
constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
// Marks a 16-bit tag as naming a class already seen: class index 5 is stored as 0x8005.
constexpr uint16_t kClassTagBit = 0x8000;
// Tags of 0x7FFF and above cannot carry the index in 15 bits; 0x7FFF then
// escapes to a 32-bit tag.
constexpr uint16_t kBigTag = 0x7FFF;
constexpr uint32_t kBigClassTagBit = 0x80000000u;
// Bit 31 of a 32-bit tag is the class flag, which leaves 31 bits for the index.
constexpr uint32_t kMaxIndex = 0x7FFFFFFFu;
// Stored class names are short identifiers; a long one means a corrupt tag.
constexpr size_t kMaxClassNameLength = 64;

} // namespace

CArchive::CArchive(Mode mode, std::vector<uint8_t> bytes, std::string filePath)
    : m_mode(mode), m_bytes(std::move(bytes)), m_filePath(std::move(filePath)) {
    // A storing archive starts empty whatever it was handed.
    if (mode == store) m_bytes.clear();
}

// Splits at either kind of slash, so a path written on Windows works too: "C:\data\run.dat" gives
// "run.dat". A path that ends in a slash gives an empty name.
std::string CArchive::GetFileName() const {
    const size_t slash = m_filePath.find_last_of("/\\");
    return slash == std::string::npos ? m_filePath : m_filePath.substr(slash + 1);
}

// Only checks; the caller advances m_pos afterwards. A read that fails here therefore leaves the
// position where it was. Comparing with the remainder, rather than adding n to the position, keeps
// a huge n from wrapping.
void CArchive::Need(size_t n) const {
    if (n > Remaining())
        throw CArchiveException(CArchiveException::endOfFile, "Unexpected end of file");
}

void CArchive::ThrowFormat(const std::string& what) const {
    throw CArchiveException(CArchiveException::genericFormat, what);
}

// ---- Scalars ---------------------------------------------------------------

void CArchive::WriteByte(uint8_t v) {
    assert(IsStoring());
    m_bytes.push_back(v);
}

void CArchive::WriteWord(uint16_t v) {
    assert(IsStoring());
    // The low byte goes first, so 0x1234 is stored as 34 12.
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
}

void CArchive::WriteDWord(uint32_t v) {
    assert(IsStoring());
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<uint8_t>(v >> shift));
}

void CArchive::WriteLong(int32_t v) {
    WriteDWord(static_cast<uint32_t>(v));
}

void CArchive::WriteFloat(float v) {
    WriteDWord(std::bit_cast<uint32_t>(v));
}

void CArchive::WriteDouble(double v) {
    // The bit pattern is stored, not a rounded value, so every double comes back exactly. The low
    // half goes first, as ReadDouble expects.
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    WriteDWord(static_cast<uint32_t>(bits));
    WriteDWord(static_cast<uint32_t>(bits >> 32));
}

uint8_t CArchive::ReadByte() {
    assert(IsLoading());
    Need(1);
    return m_bytes[m_pos++];
}

uint16_t CArchive::ReadWord() {
    assert(IsLoading());
    Need(2);
    const uint16_t v = static_cast<uint16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

uint32_t CArchive::ReadDWord() {
    assert(IsLoading());
    Need(4);
    // Built from the last byte down, so the bytes 78 56 34 12 give 0x12345678.
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | m_bytes[m_pos + i];
    m_pos += 4;
    return v;
}

int32_t CArchive::ReadLong() {
    return static_cast<int32_t>(ReadDWord());
}

float CArchive::ReadFloat() {
    return std::bit_cast<float>(ReadDWord());
}

double CArchive::ReadDouble() {
    // Asks for both halves at once, so a truncated double throws before its first half is
    // consumed.
    Need(8);
    const uint64_t lo = ReadDWord();
    const uint64_t hi = ReadDWord();
    return std::bit_cast<double>(lo | (hi << 32));
}

// ---- Raw bytes -------------------------------------------------------------

void CArchive::WriteBytes(const void* p, size_t n) {
    assert(IsStoring());
    if (n == 0) return;
    const auto* b = static_cast<const uint8_t*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
}

void CArchive::ReadBytes(void* p, size_t n) {
    assert(IsLoading());
    Need(n);
    // An empty destination may be a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (n == 0) return;
    std::memcpy(p, m_bytes.data() + m_pos, n);
    m_pos += n;
}

std::vector<uint8_t> CArchive::ReadToEnd() {
    assert(IsLoading());
    // At the end of the data this is an empty vector, not an error.
    std::vector<uint8_t> rest(m_bytes.begin() + static_cast<ptrdiff_t>(m_pos), m_bytes.end());
    m_pos = m_bytes.size();
    return rest;
}

// ---- Strings and counts ----------------------------------------------------

void CArchive::WriteString(const std::string& s) {
    const size_t n = s.size();
    if (n > std::numeric_limits<uint32_t>::max()) ThrowFormat("String too long to store");
    // The shortest prefix that fits is used. A length of 254 takes the single byte FE; 255 takes
    // FF and then the word FF 00; 65534 takes FF, FF FF and then the four bytes FE FF 00 00.
    if (n < 0xFF) {
        WriteByte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(static_cast<uint32_t>(n));
    }
    WriteBytes(s.data(), n);
}

std::string CArchive::ReadString() {
    size_t n = ReadByte();
    if (n == 0xFF) {
        const uint16_t w = ReadWord();
        // WriteString never produces this marker, since a length of 0xFFFE already goes to the
        // 32-bit form.
        if (w == 0xFFFE) ThrowFormat("Unsupported string length marker");
        n = w == 0xFFFF ? ReadDWord() : w;
    }
    // Checked before allocating, so a corrupt length cannot ask for gigabytes.
    Need(n);
    std::string s(reinterpret_cast<const char*>(m_bytes.data() + m_pos), n);
    m_pos += n;
    return s;
}

void CArchive::WriteCount(uint32_t n) {
    // 65534 fits in the word; 65535 is the escape value itself, so it is stored as FF FF followed
    // by FF FF 00 00.
    if (n < 0xFFFF) {
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteWord(0xFFFF);
        WriteDWord(n);
    }
}

uint32_t CArchive::ReadCount(size_t minElementBytes) {
    const uint16_t w = ReadWord();
    // The check below bounds what a caller may allocate. With 10 bytes left and elements of at
    // least 4 bytes, 10 / 4 allows 2, so a count of 3 is refused. A minimum of 0 turns the check
    // off.
    const uint32_t n = w == 0xFFFF ? ReadDWord() : w;
    // Divide rather than multiply so a huge count cannot wrap past the check.
    if (minElementBytes != 0 && n > Remaining() / minElementBytes)
        throw CArchiveException(CArchiveException::endOfFile,
                                "Unexpected end of file: element count exceeds the data");
    return n;
}

// ---- Class-tagged objects --------------------------------------------------

void CArchive::WriteObject(const Serializable* obj) {
    assert(IsStoring());
    if (!obj) {
        WriteWord(kNullTag);
        return;
    }
    // Two new entries at most (class and object); refuse before the index
    // could no longer be encoded.
    if (m_nextIndex >= kMaxIndex - 1) ThrowFormat("Too many objects in one archive");

    // Classes are told apart by the address of their ClassInfo, so each class must have exactly
    // one.
    const ClassInfo* info = obj->GetClassInfo();
    auto it = m_storedClasses.find(info);
    if (it != m_storedClasses.end()) {
        const uint32_t index = it->second;
        // Index 0x7FFF must take the long form: with the class bit set it would become 0xFFFF, the
        // new-class tag.
        if (index < kBigTag) {
            WriteWord(static_cast<uint16_t>(kClassTagBit | index));
        } else {
            WriteWord(kBigTag);
            WriteDWord(kBigClassTagBit | index);
        }
    } else {
        const size_t nameLength = std::strlen(info->name);
        assert(nameLength < kMaxClassNameLength);
        WriteWord(kNewClassTag);
        WriteWord(info->schema);
        WriteWord(static_cast<uint16_t>(nameLength));
        WriteBytes(info->name, nameLength);
        // The class takes its index before the object does. The first object of a class in a fresh
        // archive uses 1 for the class and 2 for itself; the next object of that class writes
        // 0x8001 and takes 3.
        m_storedClasses.emplace(info, m_nextIndex++);
    }
    // The object's own index is taken before its record so that objects it
    // writes in turn number after it, as the reader will count them.
    ++m_nextIndex;
    // Serialize is the one entry point for both directions; storing does not
    // modify the object.
    const_cast<Serializable*>(obj)->Serialize(*this);
}

bool CArchive::ReadObjectTag() {
    // Stands in the index map for a class known only by the old file's name.
    static const ClassInfo kForeignClass = {"", 0, nullptr, nullptr};
    const uint16_t tag = ReadWord();
    if (tag == kNullTag) return false;
    if (tag == kNewClassTag) {
        (void)ReadWord(); // schema
        const uint16_t nameLength = ReadWord();
        if (nameLength >= kMaxClassNameLength)
            throw CArchiveException(CArchiveException::badClass, "Class name too long");
        Need(nameLength);
        m_pos += nameLength;
        // The entry must not be null, because null marks an object and a later tag naming this
        // class would then be rejected.
        m_loadedMap.push_back(&kForeignClass);
    } else {
        uint32_t index;
        if (tag == kBigTag) {
            const uint32_t big = ReadDWord();
            if (!(big & kBigClassTagBit))
                throw CArchiveException(CArchiveException::badIndex,
                                        "Object reference not allowed");
            index = big & ~kBigClassTagBit;
        } else if (tag & kClassTagBit) {
            index = tag & ~kClassTagBit;
        } else {
            throw CArchiveException(CArchiveException::badIndex, "Object reference not allowed");
        }
        if (index >= m_loadedMap.size() || !m_loadedMap[index])
            throw CArchiveException(CArchiveException::badIndex,
                                    "Invalid class index " + std::to_string(index));
    }
    // The object takes its slot now, before the caller reads its fields, so that nested objects
    // number after it as they did when written.
    m_loadedMap.push_back(nullptr);
    return true;
}

std::unique_ptr<Serializable> CArchive::ReadObject(const ClassInfo* base) {
    assert(IsLoading());
    const uint16_t tag = ReadWord();
    if (tag == kNullTag) return nullptr;

    const ClassInfo* info = nullptr;
    if (tag == kNewClassTag) {
        const uint16_t schema = ReadWord();
        const uint16_t nameLength = ReadWord();
        if (nameLength >= kMaxClassNameLength)
            throw CArchiveException(CArchiveException::badClass, "Class name too long");
        Need(nameLength);
        std::string name(reinterpret_cast<const char*>(m_bytes.data() + m_pos), nameLength);
        m_pos += nameLength;

        // The stored name must belong to a registered class, and its schema must match exactly;
        // there is no conversion from another schema here.
        info = ClassRegistry::Find(name);
        if (!info) throw CArchiveException(CArchiveException::badClass, "Unknown class " + name);
        if (info->schema != schema)
            throw CArchiveException(CArchiveException::badSchema, "Unsupported version " +
                                                                      std::to_string(schema) +
                                                                      " of class " + name);
        if (!info->create)
            throw CArchiveException(CArchiveException::badClass,
                                    "Class " + name + " cannot be created");
    } else {
        uint32_t index;
        if (tag == kBigTag) {
            const uint32_t big = ReadDWord();
            if (!(big & kBigClassTagBit))
                throw CArchiveException(CArchiveException::badIndex,
                                        "Object reference not allowed");
            index = big & ~kBigClassTagBit;
        } else if (tag & kClassTagBit) {
            index = tag & ~kClassTagBit;
        } else {
            throw CArchiveException(CArchiveException::badIndex, "Object reference not allowed");
        }
        // Object entries are null in the map, as is the unused entry 0.
        if (index >= m_loadedMap.size() || !m_loadedMap[index])
            throw CArchiveException(CArchiveException::badIndex,
                                    "Invalid class index " + std::to_string(index));
        info = m_loadedMap[index];
    }

    // Checked before anything is created. A null base accepts any class.
    if (base && !info->IsDerivedFrom(base))
        throw CArchiveException(CArchiveException::badClass,
                                std::string("the file is damaged: it holds a ") + info->name +
                                    " where a " + base->name + " belongs");

    // Same order as in WriteObject: a new class adds two entries, a known one adds only the
    // object. Both go in before Serialize, since nested reads extend the map in turn.
    if (tag == kNewClassTag) m_loadedMap.push_back(info);
    m_loadedMap.push_back(nullptr);
    // Owned from the start, so the object is freed if its Serialize throws on damaged data.
    std::unique_ptr<Serializable> obj(info->create());
    obj->Serialize(*this);
    return obj;
}

// ---- Files -----------------------------------------------------------------

namespace {

// The error code is passed in because cleanup between the failure and this call can overwrite
// errno.
[[noreturn]] void ThrowFileError(const std::string& action, const std::string& path, int err) {
    throw CArchiveException(CArchiveException::fileError,
                            action + " " + path + ": " + std::strerror(err));
}

// Closes the descriptor on every path out, keeping errno from the failure.
struct Fd {
    // Negative means nothing to close; WriteWholeFile sets it back to -1 when it closes the
    // descriptor itself.
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
        }
    }
};

} // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    Fd f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) ThrowFileError("Cannot open", path, errno);

    struct stat st {};
    if (::fstat(f.fd, &st) != 0) ThrowFileError("Cannot read", path, errno);
    // Opening a directory for reading can succeed, so it is turned away here with a clear reason.
    if (S_ISDIR(st.st_mode)) ThrowFileError("Cannot read", path, EISDIR);

    std::vector<uint8_t> bytes;
    // Only a hint that saves regrowth; the loop decides the real length.
    if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    // Read to end of file rather than trusting the size, which may change or
    // be zero for special files.
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(f.fd, chunk, sizeof chunk);
        if (got < 0) {
            // A signal interrupted the call before any data arrived, so the read is simply
            // repeated.
            if (errno == EINTR) continue;
            ThrowFileError("Cannot read", path, errno);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The temporary lives beside the target so the final rename stays on one
    // file system and is atomic.
    std::string tmp;
    Fd f;
    // O_EXCL refuses a name that already exists, so another file is never overwritten. Only that
    // case moves on to the next number, up to attempt 100; any other error ends the save at once.
    for (unsigned attempt = 0; f.fd < 0; ++attempt) {
        tmp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        // 0666 lets the umask decide, as for any newly created file.
        f.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (f.fd < 0 && (errno != EEXIST || attempt >= 100))
            ThrowFileError("Cannot save", path, errno);
    }

    auto fail = [&](const char* action) {
        // Saved first, as unlink may change errno.
        const int err = errno;
        ::unlink(tmp.c_str());
        ThrowFileError(action, path, err);
    };

    // Saving over a file keeps its permissions.
    struct stat st {};
    // When the target does not exist yet, stat fails and the mode given by the umask stands.
    if (::stat(path.c_str(), &st) == 0) ::fchmod(f.fd, st.st_mode & 07777);

    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t put = ::write(f.fd, p, left);
        if (put < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write");
        }
        // A write may accept only part of the data, so the loop continues from where it stopped.
        p += put;
        left -= static_cast<size_t>(put);
    }
    // Without this a crash after the rename could leave an empty file in
    // place of the old one.
    if (::fsync(f.fd) != 0) fail("Cannot write");
    // Closed by hand because close can report a late write error, which the destructor would
    // ignore. The member is cleared first so that the destructor does not close the same number
    // again.
    const int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0) fail("Cannot write");
    // Until this succeeds the old file is untouched, and a failure removes only the temporary.
    if (::rename(tmp.c_str(), path.c_str()) != 0) fail("Cannot replace");
}
