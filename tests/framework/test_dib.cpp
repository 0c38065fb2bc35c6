// The device-independent bitmap: .bmp files written here byte by byte are
// read, drawn and stored back unchanged; captures produce the layout a
// reader expects; damaged files are refused and leave the picture alone.
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/Dib.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/DialogRecorder.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    for (int s = 0; s < 32; s += 8)
        b.push_back(uint8_t(v >> s));
}
void Set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// File header and 40-byte information header; the caller appends the colour
// table and the bits.
Bytes Headers(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
              uint32_t imageSize, uint32_t coloursUsed, uint32_t bitsOffset, uint32_t fileSize) {
    Bytes b = {'B', 'M'};
    Put32(b, fileSize);
    Put32(b, 0); // two reserved words
    Put32(b, bitsOffset);
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1); // planes
    Put16(b, bits);
    Put32(b, compression);
    Put32(b, imageSize);
    Put32(b, 0); // pixels per metre, x and y
    Put32(b, 0);
    Put32(b, coloursUsed);
    Put32(b, 0); // important colours
    return b;
}

void Append(Bytes& b, std::initializer_list<uint8_t> more) {
    b.insert(b.end(), more);
}

// 3 x 2 at 24 bits: rows of 9 bytes padded to 12, the bottom row first.
// Top row: red, green, blue; bottom row: white, black, grey (128).
Bytes Bmp24() {
    Bytes b = Headers(3, 2, 24, 0, 24, 0, 54, 78);
    Append(b, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0, 0, 0});
    Append(b, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0});
    return b;
}

// 2 x 2 at 8 bits with three colours (so the bits start at 54 + 12 = 66):
// 0 red, 1 green, 2 blue. Top row 2, 5 (past the table); bottom row 0, 1.
Bytes Bmp8() {
    Bytes b = Headers(2, 2, 8, 0, 8, 3, 66, 74);
    Append(b, {0x00, 0x00, 0xFF, 0, 0x00, 0xFF, 0x00, 0, 0xFF, 0x00, 0x00, 0});
    Append(b, {0, 1, 0, 0});
    Append(b, {2, 5, 0, 0});
    return b;
}

// 4 x 2 at 8 bits, run-length coded, palette 0 black, 1 white, 2 red.
// Bottom row: a run of four 1s, end of line. Top row: three pixels given one
// by one (2, 0, 1, padded), a run of one 2, end of bitmap.
Bytes Rle8Stream() {
    return {4, 1, 0, 0, 0, 3, 2, 0, 1, 0, 1, 2, 0, 1};
}
Bytes Rle8(const Bytes& stream, int32_t width = 4, int32_t height = 2) {
    Bytes b =
        Headers(width, height, 8, 1, uint32_t(stream.size()), 3, 66, uint32_t(66 + stream.size()));
    Append(b, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0x00, 0x00, 0xFF, 0});
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

// 5 x 1 at 4 bits, run-length coded: five pixels alternating 1 and 2.
Bytes Rle4() {
    Bytes b = Headers(5, 1, 4, 2, 4, 3, 66, 70);
    Append(b, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0x00, 0x00, 0xFF, 0});
    Append(b, {5, 0x12, 0, 1});
    return b;
}

// 3 x 1 at 1 bit: 1, 0, 1 in the high bits of one byte, padded to four;
// colour 0 black, colour 1 white.
Bytes Bmp1() {
    Bytes b = Headers(3, 1, 1, 0, 4, 0, 62, 66);
    Append(b, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
    Append(b, {0xA0, 0, 0, 0});
    return b;
}

CDib Loaded(const Bytes& file) {
    CDib dib;
    std::string why;
    EXPECT_TRUE(dib.SetFileBytes(file, &why)) << why;
    return dib;
}

QImage Pixels(const CDib& dib) {
    CSize size;
    return dib.MakeDeviceBitmap(&size);
}

Bytes Record(const CDib& dib) {
    CArchive ar(CArchive::store);
    const_cast<CDib&>(dib).Serialize(ar);
    return ar.Buffer();
}

// The record layout: "B", "A", the 32-bit count, the file.
Bytes RecordOf(const Bytes& file) {
    Bytes r = {0x42, 0x41};
    Put32(r, uint32_t(file.size()));
    r.insert(r.end(), file.begin(), file.end());
    return r;
}

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0), kGrey = qRgb(128, 128, 128);

TEST(Dib, Reads24BitFileWithRowPaddingAndStoresItUnchanged) {
    const Bytes file = Bmp24();
    const CDib dib = Loaded(file);
    EXPECT_EQ(dib.GetDimensions(), CSize(3, 2));
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.GetBitsOffset(), 54u);

    const QImage img = Pixels(dib);
    ASSERT_EQ(img.size(), QSize(3, 2));
    EXPECT_EQ(img.pixel(0, 0), kRed);
    EXPECT_EQ(img.pixel(1, 0), kGreen);
    EXPECT_EQ(img.pixel(2, 0), kBlue);
    EXPECT_EQ(img.pixel(0, 1), kWhite);
    EXPECT_EQ(img.pixel(1, 1), kBlack);
    EXPECT_EQ(img.pixel(2, 1), kGrey);

    const Bytes record = Record(dib);
    EXPECT_EQ(record, RecordOf(file));

    CArchive in(CArchive::load, record);
    CDib back;
    back.Serialize(in);
    EXPECT_EQ(back.GetData(), file);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Dib, DecodesPalettedAndRunLengthPictures) {
    {
        const QImage img = Pixels(Loaded(Bmp8()));
        EXPECT_EQ(img.pixel(0, 1), kRed);
        EXPECT_EQ(img.pixel(1, 1), kGreen);
        EXPECT_EQ(img.pixel(0, 0), kBlue);
        EXPECT_EQ(img.pixel(1, 0), kBlack) << "an index past the colour table shows black";
    }
    {
        const CDib dib = Loaded(Rle8(Rle8Stream()));
        const QImage img = Pixels(dib);
        const QRgb top[4] = {kRed, kBlack, kWhite, kRed};
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(img.pixel(x, 0), top[x]) << x;
            EXPECT_EQ(img.pixel(x, 1), kWhite) << x;
        }
        EXPECT_EQ(Record(dib), RecordOf(Rle8(Rle8Stream())));
    }
    {
        const QImage img = Pixels(Loaded(Rle4()));
        const QRgb row[5] = {kWhite, kRed, kWhite, kRed, kWhite};
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(img.pixel(x, 0), row[x]) << x;
    }
    {
        // A move right by 2 and up by 1, then one pixel: the rest keeps colour 0.
        const QImage img = Pixels(Loaded(Rle8({0, 2, 2, 1, 1, 2, 0, 1})));
        EXPECT_EQ(img.pixel(2, 0), kRed);
        EXPECT_EQ(img.pixel(0, 1), kBlack);
        EXPECT_EQ(img.pixel(3, 0), kBlack);
    }
}

TEST(Dib, MonochromeColoursCanBeReadAndReplaced) {
    CDib dib = Loaded(Bmp1());
    COLORREF c0 = 1, c1 = 1;
    ASSERT_TRUE(dib.GetMonoColours(&c0, &c1));
    EXPECT_EQ(c0, RGB(0, 0, 0));
    EXPECT_EQ(c1, RGB(255, 255, 255));
    EXPECT_EQ(Pixels(dib).pixel(0, 0), kWhite);
    EXPECT_EQ(Pixels(dib).pixel(1, 0), kBlack);

    ASSERT_TRUE(dib.SetMonoColours(RGB(255, 0, 0), RGB(0, 0, 255)));
    EXPECT_EQ(Pixels(dib).pixel(0, 0), kBlue);
    EXPECT_EQ(Pixels(dib).pixel(1, 0), kRed);
    // Stored as blue, green, red, reserved.
    EXPECT_EQ(Bytes(dib.GetData().begin() + 54, dib.GetData().begin() + 62),
              (Bytes{0, 0, 0xFF, 0, 0xFF, 0, 0, 0}));

    EXPECT_FALSE(Loaded(Bmp24()).GetMonoColours(&c0, &c1));
}

TEST(Dib, EmptyPictureStoresCountZeroAndDrawsNothing) {
    const CDib empty;
    EXPECT_EQ(Record(empty), (Bytes{0x42, 0x41, 0, 0, 0, 0}));

    // Reading an empty record over a picture empties it.
    CDib dib = Loaded(Bmp24());
    CArchive in(CArchive::load, Record(empty));
    dib.Serialize(in);
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(dib.GetByteCount(), 0u);
    EXPECT_EQ(dib.GetBitCount(), 0);

    QImage canvas(4, 4, QImage::Format_RGB32);
    canvas.fill(kGrey);
    {
        CDC dc(&canvas);
        EXPECT_FALSE(empty.Draw(&dc, 0, 0));
        EXPECT_FALSE(empty.Stretch(&dc, 0, 0, 4, 4));
    }
    EXPECT_EQ(canvas.pixel(0, 0), kGrey);
    CSize size(7, 7);
    EXPECT_TRUE(empty.MakeDeviceBitmap(&size).isNull());
    EXPECT_EQ(size, CSize(0, 0));
}

TEST(Dib, DrawsAtNaturalSizeAndStretchesWhateverTheRasterOperation) {
    const CDib dib = Loaded(Bmp24());
    const QRgb back = qRgb(10, 20, 30);
    QImage canvas(8, 6, QImage::Format_RGB32);
    canvas.fill(back);
    {
        CDC dc(&canvas);
        dc.SetROP2(R2_XORPEN); // the bits are copied all the same
        EXPECT_TRUE(dib.Draw(&dc, 5, 4));
        EXPECT_TRUE(dib.Stretch(&dc, 0, 0, 6, 4));
        EXPECT_TRUE(dib.Stretch(&dc, 0, 0, 0, 4)) << "nothing to fill";
    }
    EXPECT_EQ(canvas.pixel(5, 4), kRed);
    EXPECT_EQ(canvas.pixel(7, 5), kGrey);
    EXPECT_EQ(canvas.pixel(6, 5), kBlack);
    EXPECT_EQ(canvas.pixel(4, 4), back);
    // Twice the size: each source pixel covers 2 x 2.
    EXPECT_EQ(canvas.pixel(1, 1), kRed);
    EXPECT_EQ(canvas.pixel(2, 0), kGreen);
    EXPECT_EQ(canvas.pixel(5, 1), kBlue);
    EXPECT_EQ(canvas.pixel(0, 3), kWhite);
    EXPECT_EQ(canvas.pixel(4, 2), kGrey);
    EXPECT_EQ(canvas.pixel(6, 0), back) << "outside the rectangle";
}

TEST(Dib, CapturesInTheLayoutAReaderExpects) {
    QImage src(3, 2, QImage::Format_RGB32);
    const QRgb colours[2][3] = {{kRed, kGreen, kBlue}, {kWhite, kBlack, kGrey}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.setPixel(x, y, colours[y][x]);

    // 24 bits: no colour table, bits at 54, the very file written by hand.
    const CDib at24(src, 24, TRUE);
    EXPECT_EQ(at24.GetData(), Bmp24());

    // The source's own depth, through the context that paints on it.
    {
        QImage canvas = src;
        CDC dc(&canvas);
        const CDib own(&dc, 0, TRUE);
        EXPECT_EQ(own.GetBitCount(), 32);
        EXPECT_EQ(own.GetBitsOffset(), 54u);
        EXPECT_EQ(own.GetByteCount(), 54u + 3 * 2 * 4);
        EXPECT_EQ(Pixels(own), src);
    }

    // Paletted and run-length coded: colours of the standard palette come back exact.
    QImage wide(9, 3, QImage::Format_RGB32);
    const QRgb row[9] = {kRed, kRed, kRed, kRed, kBlue, kGreen, kWhite, kBlack, kBlack};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            wide.setPixel(x, y, row[(x + y) % 9]);
    for (int bits : {1, 4, 8}) {
        for (BOOL compress : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, compress " << compress);
            const CDib dib(wide, bits, compress);
            ASSERT_FALSE(dib.IsEmpty());
            EXPECT_EQ(dib.GetBitCount(), bits);
            const uint32_t entries = 1u << bits;
            EXPECT_EQ(dib.GetBitsOffset(), 54u + 4 * entries);
            const uint32_t compression = dib.GetData()[30];
            EXPECT_EQ(compression, compress && bits == 8 ? 1u : compress && bits == 4 ? 2u : 0u);
            if (bits > 1) {
                EXPECT_EQ(Pixels(dib), wide);
            }

            // What was captured reads back as the same picture.
            CDib back;
            std::string why;
            EXPECT_TRUE(back.SetFileBytes(dib.GetData(), &why)) << why;
        }
    }
    EXPECT_TRUE(CDib(QImage(), 24, FALSE).IsEmpty());
}

TEST(Dib, ReadsAFileAndReportsFailures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char* name, const Bytes& b) {
        const std::string path = dir.filePath(name).toStdString();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return path;
    };
    apptest::DialogRecorder dialogs;
    CDib dib;
    EXPECT_TRUE(dib.Read(write("good.bmp", Bmp8())));
    EXPECT_EQ(dib.GetData(), Bmp8());
    EXPECT_TRUE(dialogs.messages.empty());

    Bytes html = {'<', 'h', 't', 'm', 'l', '>'};
    html.resize(80, ' ');
    EXPECT_FALSE(dib.Read(write("bad.bmp", html)));
    EXPECT_FALSE(dib.Read(dir.filePath("missing.bmp").toStdString()));
    // Refused by its length before anything is read (a sparse file).
    const std::string huge = write("huge.bmp", Bmp24());
    std::filesystem::resize_file(huge, CDib::kMaxFileBytes + 1);
    EXPECT_FALSE(dib.Read(huge));
    EXPECT_EQ(dialogs.messages,
              (std::vector<QString>{"Invalid bitmap file", "Read error", "Invalid bitmap file"}));
    EXPECT_EQ(dib.GetData(), Bmp8()) << "a failed read keeps the picture";
}

struct Damage {
    const char* what;
    Bytes file;
};

Bytes With32(Bytes b, size_t at, uint32_t v) {
    Set32(b, at, v);
    return b;
}
Bytes With16(Bytes b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
    return b;
}

std::vector<Damage> DamagedFiles() {
    const Bytes good = Bmp24();
    Bytes truncated = good;
    truncated.pop_back();
    Bytes wrongMagic = good;
    wrongMagic[1] = 'N';
    Bytes topDownRle = Rle8(Rle8Stream());
    Set32(topDownRle, 22, uint32_t(-2));
    Bytes masks = Headers(1, 1, 16, 3, 4, 0, 66, 70);
    Append(masks, {0x00, 0x7C, 0, 0, 0xE0, 0x03, 0, 0, 0x05, 0x00, 0, 0}); // blue mask 101b
    Append(masks, {0, 0, 0, 0});
    return {
        {"ten bytes", Bytes(good.begin(), good.begin() + 10)},
        {"headers only", Bytes(good.begin(), good.begin() + 40)},
        {"a byte short", truncated},
        {"not BM", wrongMagic},
        {"header size 41", With32(good, 14, 41)},
        {"header size past the end", With32(good, 14, 124)},
        {"bits offset past the end", With32(good, 10, 79)},
        {"bits offset inside the headers", With32(good, 10, 20)},
        {"bits offset leaves too few bits", With32(good, 10, 56)},
        {"width 0", With32(good, 18, 0)},
        {"negative width", With32(good, 18, uint32_t(-3))},
        {"height 0", With32(good, 22, 0)},
        {"width past the side limit", With32(good, 18, 16385)},
        {"height past the side limit", With32(good, 22, 0x80000000u)},
        {"7 bits per pixel", With16(good, 28, 7)},
        {"2 planes", With16(good, 26, 2)},
        {"JPEG compression", With32(good, 30, 4)},
        {"colour table longer than the depth", With32(Bmp8(), 46, 257)},
        {"colour table past the end", With32(good, 46, 0xFFFFFFFFu)},
        {"colour table over the bits offset", With32(Bmp8(), 46, 4)},
        {"RLE run past the row", Rle8({5, 1, 0, 1})},
        {"RLE given pixels past the row", Rle8({0, 3, 1, 2, 3, 0, 0, 3, 1, 2, 3, 0})},
        {"RLE past the last row", Rle8({0, 0, 0, 0, 1, 1})},
        {"RLE lines past the picture", Rle8({0, 0, 0, 0, 0, 0})},
        {"RLE move out of the picture", Rle8({0, 2, 5, 0})},
        {"RLE given pixels cut short", Rle8({0, 5, 1, 2})},
        {"RLE code cut short", Rle8({4})},
        {"RLE image size past the end", With32(Rle8(Rle8Stream()), 34, 15)},
        {"RLE top-down", topDownRle},
        {"RLE8 on 4 bits", With16(Rle8(Rle8Stream()), 28, 4)},
        {"over 256 MiB of pixels", Rle8({0, 1}, 16384, 16384)},
        {"mask not one run of bits", masks},
    };
}

TEST(Dib, RefusesDamagedFilesAndKeepsThePicture) {
    for (const Damage& d : DamagedFiles()) {
        SCOPED_TRACE(d.what);
        CDib dib = Loaded(Bmp8());
        std::string why;
        EXPECT_FALSE(dib.SetFileBytes(d.file, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(dib.GetData(), Bmp8());

        // Inside a document: the load fails instead of reading on.
        CArchive in(CArchive::load, RecordOf(d.file));
        EXPECT_THROW(dib.Serialize(in), CArchiveException);
        EXPECT_EQ(dib.GetData(), Bmp8());
    }
}

TEST(Dib, DamagedRecordsFailTheLoad) {
    const Bytes file = Bmp24();
    struct Case {
        const char* what;
        Bytes record;
    };
    Bytes wrongMagic = RecordOf(file);
    wrongMagic[0] = 0x41; // "AA"
    Bytes longCount = RecordOf(file);
    Set32(longCount, 2, uint32_t(file.size() + 1));
    Bytes hugeCount = RecordOf(file);
    Set32(hugeCount, 2, 0xFFFFFFFFu);
    const Case cases[] = {
        {"wrong magic", wrongMagic},
        {"count past the end", longCount},
        {"count of 4 GiB", hugeCount},
        {"count cut short", {0x42, 0x41, 0x4E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDib dib = Loaded(Bmp8());
        CArchive in(CArchive::load, c.record);
        EXPECT_THROW(dib.Serialize(in), CArchiveException);
        EXPECT_EQ(dib.GetData(), Bmp8());
    }

    // A sound record leaves the archive at what follows it.
    Bytes two = RecordOf(file);
    Put32(two, 1234);
    CArchive in(CArchive::load, two);
    CDib dib;
    dib.Serialize(in);
    EXPECT_EQ(in.ReadDWord(), 1234u);
}

} // namespace
