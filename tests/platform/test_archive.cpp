/*
 * Checks the binary archive against exact bytes: a storing CArchive writes values, the result is
 * compared with a hand-written byte list, and a loading CArchive reads the same bytes back.
 * Malformed streams are assembled by hand and must end in a CArchiveException with a given cause.
 * Object records depend on order, because classes and objects draw their indices from one shared
 * numbering that starts at 1, so the meaning of a tag follows from the records before it. The last
 * group writes real files in temporary folders and checks contents, permissions, errors and
 * leftovers.
 */
#include "platform/archive/Archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {

// Two concrete classes of one schema, each storing a single DWORD.
class CA : public Serializable {
    DECLARE_SERIAL(CA)
    uint32_t value = 0;
    // One method serves both directions, so storing and loading must agree on width and order. The
    // value takes four bytes, which are the data at the end of each CA record below.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
};
// The 1 is the schema written into the class header; a stream that states another one for CA is
// refused with badSchema.
DEFINE_SERIAL(CA, Serializable, 1)

class CB : public Serializable {
    DECLARE_SERIAL(CB)
    uint32_t value = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
};
DEFINE_SERIAL(CB, Serializable, 1)

// A registered abstract base that neither CA nor CB derives from.
class CUnrelated : public Serializable {
public:
    static const ClassInfo classInfo;
};
// Filled in by hand, with Serializable as the base. A record naming this class is refused with
// badClass even where any Serializable would do.
const ClassInfo CUnrelated::classInfo = {"CUnrelated", 1, nullptr, &Serializable::classInfo};

// Every call uses a fresh archive, so object and class indices start again at 1.
Bytes Stored(const std::function<void(CArchive&)>& write) {
    CArchive ar(CArchive::store);
    write(ar);
    return ar.TakeBuffer();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Turns a throwing call into a cause that can be compared. Exceptions of other types pass through
// to gtest. If nothing is thrown, ADD_FAILURE marks the test as failed without stopping it; the
// genericFormat returned then is only a filler, and a caller that expects genericFormat still
// fails through the recorded failure.
template <class F> CArchiveException::Cause CauseOf(F&& f) {
    try {
        f();
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    ADD_FAILURE() << "no CArchiveException thrown";
    return CArchiveException::genericFormat;
}

} // namespace

// ---- Scalars ---------------------------------------------------------------

TEST(Archive, ScalarsAreLittleEndianWithoutPadding) {
    const Bytes bytes = Stored([](CArchive& ar) {
        ar.WriteByte(0xAB);
        ar.WriteWord(0x1234);
        ar.WriteDWord(1234);
        ar.WriteLong(-1);
        ar.WriteLong(-2);
        ar.WriteFloat(1.5f);
        ar.WriteDouble(0.1);
    });
    // Low bytes come first: 1234 is 0x04D2 and starts with 0xD2, -2 is 0xFFFFFFFE in two's
    // complement, and 1.5f is 0x3FC00000. The sizes add up to 1 + 2 + 4 + 4 + 4 + 4 + 8 = 27
    // bytes, with nothing added for alignment.
    const Bytes expected = {0xAB,                                            // BYTE
                            0x34, 0x12,                                      // WORD
                            0xD2, 0x04, 0x00, 0x00,                          // DWORD 1234
                            0xFF, 0xFF, 0xFF, 0xFF,                          // LONG -1
                            0xFE, 0xFF, 0xFF, 0xFF,                          // LONG -2
                            0x00, 0x00, 0xC0, 0x3F,                          // float 1.5
                            0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}; // double 0.1
    EXPECT_EQ(bytes, expected);

    CArchive in(CArchive::load, bytes);
    EXPECT_EQ(in.ReadByte(), 0xAB);
    EXPECT_EQ(in.ReadWord(), 0x1234);
    EXPECT_EQ(in.ReadDWord(), 1234u);
    EXPECT_EQ(in.ReadLong(), -1);
    EXPECT_EQ(in.ReadLong(), -2);
    // Exact equality is right for the floating values, since the same bit pattern comes back.
    EXPECT_EQ(in.ReadFloat(), 1.5f);
    EXPECT_EQ(in.ReadDouble(), 0.1);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(in.Position(), bytes.size());
}

TEST(Archive, ReadsPastTheEndThrowWithoutConsuming) {
    // Each stream is one byte shorter than its read needs, for instance 3 bytes for a four-byte
    // value and 7 for a double.
    const std::vector<std::pair<size_t, std::function<void(CArchive&)>>> cases = {
        {0, [](CArchive& ar) { ar.ReadByte(); }},
        {1, [](CArchive& ar) { ar.ReadWord(); }},
        {3, [](CArchive& ar) { ar.ReadDWord(); }},
        {3, [](CArchive& ar) { ar.ReadLong(); }},
        {3, [](CArchive& ar) { ar.ReadFloat(); }},
        {7, [](CArchive& ar) { ar.ReadDouble(); }},
        {4,
         [](CArchive& ar) {
             uint8_t buf[5];
             ar.ReadBytes(buf, sizeof buf);
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        CArchive ar(CArchive::load, Bytes(cases[i].first, 0x11));
        try {
            cases[i].second(ar);
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
            EXPECT_NE(std::string(e.what()).find("end of file"), std::string::npos) << e.what();
        }
        // A failed read must not stop partway through a value: the position is still where the
        // read began.
        EXPECT_EQ(ar.Position(), 0u);
    }
}

TEST(Archive, RawBytesAndReadToEnd) {
    CArchive ar(CArchive::load, Bytes{1, 2, 3, 4, 5});
    uint8_t two[2];
    ar.ReadBytes(two, 2);
    EXPECT_EQ(two[0], 1);
    EXPECT_EQ(two[1], 2);
    // A read of no bytes accepts a null buffer and moves nothing, so the next read still starts at
    // the 3.
    ar.ReadBytes(nullptr, 0);
    EXPECT_EQ(ar.ReadToEnd(), (Bytes{3, 4, 5}));
    EXPECT_EQ(ar.Remaining(), 0u);
    // At the end of the data the result is empty; this is not an end-of-file error.
    EXPECT_TRUE(ar.ReadToEnd().empty());
}

TEST(Archive, FileNameIsTheLastPathComponent) {
    // Both slashes count as separators on every platform, and the last one of either kind decides.
    // A path that ends in a separator has an empty name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/u/cell.vtr", "cell.vtr"},
        {"C:\\data\\cell.vtr", "cell.vtr"},
        {"a/b\\c.vtr", "c.vtr"},
        {"cell.vtr", "cell.vtr"},
        {"dir/", ""},
        {"", ""},
    };
    for (const auto& [path, name] : cases) {
        CArchive ar(CArchive::load, {}, path);
        EXPECT_EQ(ar.GetFilePath(), path);
        EXPECT_EQ(ar.GetFileName(), name) << path;
    }
}

TEST(Archive, FormatErrorsAreGeneric) {
    CArchive ar(CArchive::load);
    EXPECT_EQ(CauseOf([&] { ar.ThrowFormat("bad"); }), CArchiveException::genericFormat);
}

// ---- Strings ---------------------------------------------------------------

TEST(ArchiveString, LengthPrefixFormsAndRoundTrip) {
    // Lengths up to 254 take one byte. 0xFF announces a 16-bit length, and 0xFF 0xFF 0xFF a 32-bit
    // one. The 16-bit form ends at 65533, because 0xFFFE is reserved and 0xFFFF leads to the
    // longer form, so 65534 already needs seven prefix bytes. 70000 is 0x00011170, stored as 70 11
    // 01 00.
    const std::vector<std::pair<size_t, Bytes>> cases = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& [length, prefix] : cases) {
        SCOPED_TRACE(length);
        std::string s(length, 'x');
        // front() and back() are undefined on an empty string. The marked ends reveal a text that
        // was shifted or cut by one character.
        if (length > 0) {
            s.front() = 'a';
            s.back() = '\xE9'; // 8-bit characters pass through unchanged
        }
        // The byte after the string shows that the reader stops exactly where the text ends.
        const Bytes bytes = Stored([&](CArchive& ar) { ar << s << uint8_t{0x5A}; });
        // Must stop the test on a mismatch, as the iterators below rely on the prefix being there.
        ASSERT_EQ(bytes.size(), prefix.size() + length + 1);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + prefix.size()), prefix);
        EXPECT_EQ(bytes.back(), 0x5A);

        CArchive in(CArchive::load, bytes);
        std::string back;
        uint8_t tail = 0;
        in >> back >> tail;
        EXPECT_EQ(back, s);
        EXPECT_EQ(tail, 0x5A);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(ArchiveString, MalformedLengthsThrow) {
    // The first three streams state 3, 256 and 4294967295 characters but hold only two, one and
    // one.
    const std::vector<std::pair<Bytes, CArchiveException::Cause>> cases = {
        // Stated length beyond the data, in each prefix form; the 4 GB case
        // would exhaust memory if the length were trusted before checking.
        {{0x03, 'a', 'b'}, CArchiveException::endOfFile},
        {{0xFF, 0x00, 0x01, 'a'}, CArchiveException::endOfFile},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, CArchiveException::endOfFile},
        // Prefix itself cut short.
        {{0xFF, 0x00}, CArchiveException::endOfFile},
        {{0xFF, 0xFF, 0xFF, 0x01}, CArchiveException::endOfFile},
        // The reserved 0xFFFE marker.
        {{0xFF, 0xFE, 0xFF, 'a', 'b'}, CArchiveException::genericFormat},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        CArchive ar(CArchive::load, cases[i].first);
        EXPECT_EQ(CauseOf([&] { ar.ReadString(); }), cases[i].second);
    }
}

// ---- Counts ----------------------------------------------------------------

TEST(ArchiveCount, EscapeFormsAndRoundTrip) {
    // 0xFFFF is the escape that announces a 32-bit count, so the two-byte form ends at 65534 and
    // 65535 itself needs six bytes.
    const std::vector<std::pair<uint32_t, Bytes>> cases = {
        {0, {0x00, 0x00}},
        {65534, {0xFE, 0xFF}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& [count, expected] : cases) {
        SCOPED_TRACE(count);
        // Before C++20 a lambda cannot capture a structured binding, so count goes in as a copy of
        // its own.
        const Bytes bytes = Stored([&, count = count](CArchive& ar) { ar.WriteCount(count); });
        EXPECT_EQ(bytes, expected);
        CArchive in(CArchive::load, bytes);
        // With an element size of 0 no element data is required, so the count alone is a complete
        // stream.
        EXPECT_EQ(in.ReadCount(0), count);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(ArchiveCount, CountMustFitInTheRemainingBytes) {
    // Count 3 followed by 12 bytes: exactly enough for 4-byte elements.
    Bytes bytes = {0x03, 0x00};
    // Two bytes of count and 12 of element data make 14.
    bytes.resize(14, 0);
    {
        CArchive ar(CArchive::load, bytes);
        EXPECT_EQ(ar.ReadCount(4), 3u);
    }
    {
        CArchive ar(CArchive::load, bytes);
        // 3 * 5 = 15 bytes are more than the 12 left, so the count is refused before any element
        // is read.
        EXPECT_EQ(CauseOf([&] { ar.ReadCount(5); }), CArchiveException::endOfFile);
    }
    // 65536 elements of 2^48 bytes: the product wraps to 0 in 64 bits and
    // must still be refused.
    {
        // The escaped count 0x00010000 is 65536, and only two bytes follow it. 2^16 * 2^48 is
        // 2^64, which a plain 64-bit product would show as 0.
        CArchive ar(CArchive::load, Bytes{0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 0, 0});
        EXPECT_EQ(CauseOf([&] { ar.ReadCount(size_t{1} << 48); }), CArchiveException::endOfFile);
    }
    {
        // The escape calls for four more bytes and one is there.
        CArchive ar(CArchive::load, Bytes{0xFF, 0xFF, 0x01});
        EXPECT_EQ(CauseOf([&] { ar.ReadCount(); }), CArchiveException::endOfFile);
    }
}

// ---- Class-tagged objects --------------------------------------------------

namespace {

template <class T> std::unique_ptr<T> Make(uint32_t value) {
    auto p = std::make_unique<T>();
    p->value = value;
    return p;
}

// New-class record header for a class name, schema 1.
Bytes NewClass(const std::string& name, uint16_t schema = 1) {
    // The layout is the tag 0xFFFF, the schema, the name length and the name without a terminator,
    // both numbers being 16 bits wide with the low byte first. "CA" gives FF FF 01 00 02 00 'C'
    // 'A'. The object's data has to be appended by the caller.
    Bytes b = {0xFF,
               0xFF,
               static_cast<uint8_t>(schema),
               static_cast<uint8_t>(schema >> 8),
               static_cast<uint8_t>(name.size()),
               static_cast<uint8_t>(name.size() >> 8)};
    b.insert(b.end(), name.begin(), name.end());
    return b;
}

// Low byte first, as the archive stores it: 0x80007FFF becomes FF 7F 00 80.
Bytes DWord(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

} // namespace

TEST(ArchiveObject, ClassIndexFormsAndRoundTrip) {
    const Bytes bytes = Stored([](CArchive& ar) {
        // Each temporary dies at the end of its statement, so the next object may get the same
        // address. The expected bytes still hold a full record for every object.
        ar.WriteObject(Make<CA>(1).get());
        ar.WriteObject(Make<CA>(2).get());
        ar.WriteObject(Make<CB>(3).get());
        ar.WriteObject(Make<CB>(4).get());
        ar.WriteObject(nullptr);
    });
    // A class met before is written as its index with the bit 0x8000 set: class 1 gives 0x8001,
    // stored as 01 80, and class 4 gives 04 80. Null is the tag 0 with no data.
    const Bytes expected = {
        0xFF, 0xFF, 0x01, 0x00, 0x02, 0x00, 'C', 'A', 0x01, 0x00, 0x00, 0x00, // CA is 1, object 2
        0x01, 0x80, 0x02, 0x00, 0x00, 0x00,                                   // object 3
        0xFF, 0xFF, 0x01, 0x00, 0x02, 0x00, 'C', 'B', 0x03, 0x00, 0x00, 0x00, // CB is 4, object 5
        0x04, 0x80, 0x04, 0x00, 0x00, 0x00,                                   // object 6
        0x00, 0x00,                                                           // null
    };
    EXPECT_EQ(bytes, expected);

    CArchive in(CArchive::load, bytes);
    auto a1 = in.ReadObjectAs<CA>();
    auto a2 = in.ReadObjectAs<CA>();
    auto b1 = in.ReadObject(&Serializable::classInfo);
    auto b2 = in.ReadObjectAs<CB>();
    auto none = in.ReadObject(&Serializable::classInfo);
    ASSERT_TRUE(a1 && a2 && b1 && b2);
    EXPECT_EQ(a1->value, 1u);
    EXPECT_EQ(a2->value, 2u);
    // Has to stop the test on a mismatch, because the static_cast below is valid only for a real
    // CB.
    ASSERT_EQ(b1->GetClassInfo(), &CB::classInfo);
    EXPECT_EQ(static_cast<CB*>(b1.get())->value, 3u);
    EXPECT_EQ(b2->value, 4u);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ArchiveObject, LargeClassIndexUsesTheEscapeForm) {
    // 32765 CA objects take indices 1..32766, so CB's class lands on 0x7FFF
    // and a second CB must use the 32-bit tag.
    constexpr int kManyA = 32765;
    CA a;
    CB b;
    b.value = 7;
    // The same two objects are written over and over, yet every write makes a full record and
    // takes a new index. That is how the numbering gets this far with so few objects.
    const Bytes bytes = Stored([&](CArchive& ar) {
        for (int i = 0; i < kManyA; ++i)
            ar.WriteObject(&a);
        ar.WriteObject(&b);
        ar.WriteObject(&b);
        ar.WriteObject(&a);
    });
    // With the class bit set, index 0x7FFF would read 0xFFFF, which already means a new class. The
    // tag 0x7FFF therefore announces a 32-bit tag, in which the top bit marks a class: 0x80000000
    // | 0x7FFF.
    const Bytes tail = Concat({NewClass("CB"),
                               DWord(7), // CB is 0x7FFF
                               {0xFF, 0x7F},
                               DWord(0x80007FFF),
                               DWord(7), // escaped class tag
                               {0x01, 0x80},
                               DWord(0)}); // CA keeps its short tag
    // Keeps the iterator arithmetic below inside the buffer.
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<ptrdiff_t>(tail.size()), bytes.end()), tail);

    CArchive in(CArchive::load, bytes);
    // The reader counts indices as it goes, so it has to pass through all these records before
    // 0x7FFF can mean CB.
    for (int i = 0; i < kManyA; ++i)
        ASSERT_TRUE(in.ReadObjectAs<CA>());
    EXPECT_EQ(in.ReadObjectAs<CB>()->value, 7u);
    EXPECT_EQ(in.ReadObjectAs<CB>()->value, 7u);
    EXPECT_TRUE(in.ReadObjectAs<CA>());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ArchiveObject, EscapedClassTagIsAcceptedForSmallIndices) {
    // Class 1 would normally be tagged 0x8001. The reader must take the long form 0x80000001 for
    // the same class.
    const Bytes bytes =
        Concat({NewClass("CA"), DWord(1), {0xFF, 0x7F}, DWord(0x80000001), DWord(2)});
    CArchive in(CArchive::load, bytes);
    EXPECT_EQ(in.ReadObjectAs<CA>()->value, 1u);
    EXPECT_EQ(in.ReadObjectAs<CA>()->value, 2u);
}

TEST(ArchiveObject, BaseIsCheckedForReusedClassesToo) {
    const Bytes bytes = Concat({NewClass("CB"), DWord(1), {0x01, 0x80}, DWord(2)});
    CArchive in(CArchive::load, bytes);
    // This read accepts any class and makes CB known as class 1. The next record names it only by
    // index and must still be compared with the base asked for.
    ASSERT_TRUE(in.ReadObject(&Serializable::classInfo));
    EXPECT_EQ(CauseOf([&] { in.ReadObjectAs<CA>(); }), CArchiveException::badClass);
}

TEST(ArchiveObject, MalformedRecordsThrowAndLeakNothing) {
    struct Case {
        const char* name;
        Bytes bytes;
        const ClassInfo* base;
        CArchiveException::Cause cause;
    };
    // An abstract class the archive knows by name.
    ClassRegistry::Register(&CUnrelated::classInfo);
    // As the root of the hierarchy it lets every class through, so a failure with this base comes
    // from the record itself.
    const ClassInfo* any = &Serializable::classInfo;
    const Bytes firstA = Concat({NewClass("CA"), DWord(1)}); // class 1, object 2
    // After firstA, index 1 is a class, 2 an object and 3 still free, which is what the index
    // cases play on. The abstract class case needs the registration above, since an unregistered
    // name would give the same badClass. It has no data after its header, so badClass instead of
    // endOfFile shows that the refusal comes first.
    const std::vector<Case> cases = {
        {"unknown class", Concat({NewClass("CZ"), DWord(1)}), any, CArchiveException::badClass},
        {"wrong schema", Concat({NewClass("CA", 2), DWord(1)}), any, CArchiveException::badSchema},
        {"not derived from base", firstA, &CUnrelated::classInfo, CArchiveException::badClass},
        {"abstract class", NewClass("CUnrelated"), any, CArchiveException::badClass},
        {"name length 64", Concat({NewClass(std::string(64, 'A')), DWord(1)}), any,
         CArchiveException::badClass},
        {"name beyond the data",
         {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'C', 'A'},
         any,
         CArchiveException::endOfFile},
        {"class index at an object", Concat({firstA, {0x02, 0x80}, DWord(2)}), any,
         CArchiveException::badIndex},
        {"class index out of range", Concat({firstA, {0x03, 0x80}, DWord(2)}), any,
         CArchiveException::badIndex},
        {"class index zero",
         {0x00, 0x80, 0x01, 0x00, 0x00, 0x00},
         any,
         CArchiveException::badIndex},
        {"escaped class index out of range",
         Concat({firstA, {0xFF, 0x7F}, DWord(0x80000005), DWord(2)}), any,
         CArchiveException::badIndex},
        {"back-reference", Concat({firstA, {0x02, 0x00}}), any, CArchiveException::badIndex},
        {"escaped back-reference", Concat({firstA, {0xFF, 0x7F}, DWord(2)}), any,
         CArchiveException::badIndex},
        {"truncated record", Concat({NewClass("CA"), {0x01, 0x00}}), any,
         CArchiveException::endOfFile},
        {"truncated tag", {0xFF}, any, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchive in(CArchive::load, c.bytes);
        // Holds the objects read before the faulty record and frees them at the end of each case.
        std::vector<std::unique_ptr<Serializable>> read;
        EXPECT_EQ(CauseOf([&] {
                      // Only an exception ends this loop. A faulty record that was accepted would
                      // let it run on to the end of the data, and the endOfFile thrown there would
                      // not match a case that expects another cause.
                      while (true)
                          read.push_back(in.ReadObject(c.base));
                  }),
                  c.cause);
    }
}

// ---- Files -----------------------------------------------------------------

TEST(ArchiveFile, WriteThenReadRoundTrips) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("cell.vtr").toStdString();

    Bytes big(200000);
    // As 7 is odd, i * 7 passes through all 256 byte values before it repeats, so lost or swapped
    // blocks are likely to show.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7);
    WriteWholeFile(path, big);
    EXPECT_EQ(ReadWholeFile(path), big);

    // Saving over the file replaces it and leaves no temporary behind.
    WriteWholeFile(path, Bytes{1, 2, 3});
    // Nothing of the 200000 earlier bytes may remain behind the three new ones.
    EXPECT_EQ(ReadWholeFile(path), (Bytes{1, 2, 3}));
    WriteWholeFile(path, {});
    // Writing no bytes leaves an empty file, which reads back without an error.
    EXPECT_TRUE(ReadWholeFile(path).empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"cell.vtr"});
}

TEST(ArchiveFile, SavingKeepsThePermissionsOfTheFileReplaced) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("cell.vtr");
    WriteWholeFile(path.toStdString(), Bytes{1});
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, perms));
    WriteWholeFile(path.toStdString(), Bytes{2});
    // Qt reports the owner's rights a second time as those of the current user, in the bits
    // 0x0700. The mask drops these and keeps owner, group and others, leaving 0x6040 for the
    // rights set above.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, perms);
}

TEST(ArchiveFile, FailuresThrowFileError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string missing = dir.filePath("missing.vtr").toStdString();
    try {
        ReadWholeFile(missing);
        ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::fileError);
        // The message must carry the system's own text for the error, so that the reason can be
        // seen.
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOENT)), std::string::npos) << e.what();
    }
    // A folder exists but cannot be read as a file.
    EXPECT_EQ(CauseOf([&] { ReadWholeFile(dir.path().toStdString()); }),
              CArchiveException::fileError);
    // Missing parent folders are not created on the way; the write fails.
    EXPECT_EQ(
        CauseOf([&] { WriteWholeFile(dir.filePath("no/such/folder.vtr").toStdString(), {1}); }),
        CArchiveException::fileError);

    // The final rename fails when the target is a non-empty folder: what is
    // there stays, and the temporary is cleaned up.
    QDir(dir.path()).mkdir("busy");
    QFile inner(dir.filePath("busy/inner"));
    // Opening for writing creates the file, which is all it takes to make the folder non-empty.
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.close();
    EXPECT_EQ(CauseOf([&] {
                  WriteWholeFile(dir.filePath("busy").toStdString(), {1, 2});
              }),
              CArchiveException::fileError);
    EXPECT_TRUE(QFile::exists(dir.filePath("busy/inner")));
    // A single entry also shows that the failed calls before this one left nothing behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"busy"});
}
