/*
 * Turns pictures into .bmp blocks in memory and such blocks back into pictures. The object keeps
 * the complete file contents, headers included, and derives everything else from them. Capture,
 * Serialize and Read all pass their block to SetFileBytes, where ParseBmp checks its offsets,
 * sizes and run-length codes. Decode and the monochrome methods rely on that and index the block
 * without checks of their own. The decoded image is made on first use and cached, so whatever
 * changes the block must also drop the cache.
 */
#include "framework/Dib.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/ui/DC.h"
#include "platform/ui/Dialogs.h"

const ClassInfo CDib::classInfo = {"CDib", 0, nullptr, &Serializable::classInfo};

namespace {

// The .bmp layout: a 14-byte file header ("BM", file size, two reserved
// words, bits offset), then the information header whose first DWORD is its
// own size: 12 for the old core header (16-bit width and height), 40 or one
// of its longer successors otherwise.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
// The header's size decides where the masks and the colour table begin, so any size not listed
// here is refused.
constexpr uint32_t kKnownHeaderSizes[] = {kCoreHeaderSize, kInfoHeaderSize, 52, 56, 108, 124};

// Values of the header's compression field. Capture writes the first three; colour masks are only
// read.
enum : uint32_t { kCompressNone = 0, kCompressRle8 = 1, kCompressRle4 = 2, kCompressBitFields = 3 };

// Reads little-endian values byte by byte, so neither the host's byte order nor the alignment
// matters: 34 12 (hex) gives 0x1234.
uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p) {
    // The bytes are widened to unsigned before shifting, because a top byte of 0x80 or more
    // shifted by 24 would not fit an int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Overwrites bytes in place and does not grow the vector, so the caller sizes it first.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Always returns false, so that a check can give its reason and leave in one statement. The reason
// is dropped if pWhy is null.
bool Fail(std::string* pWhy, const std::string& why) {
    if (pWhy) *pWhy = why;
    return false;
}

// A colour mask must be one run of bits inside the pixel.
bool MaskIsSound(uint32_t mask, int bitCount) {
    // An absent channel is allowed; Channel then yields 0 for it.
    if (mask == 0) return true;
    // The depth is tested first because shifting a 32-bit value by 32 is undefined.
    if (bitCount < 32 && (mask >> bitCount) != 0) return false;
    // With its trailing zeros gone, a single run is one less than a power of two. 0x07E0 becomes
    // 0x3F, and 0x3F & 0x40 is 0; a mask of 5 gives 5 & 6 = 4 and is refused.
    const uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

// Walks a run-length stream (8 or 4 bits a pixel, rows from the bottom),
// calling put(x, row, index) for every pixel it sets. Every code must lie
// inside the stream and every pixel inside the picture; a stream that ends
// between two codes leaves the rest of the picture at index 0.
template <class Put>
bool WalkRle(const uint8_t* s, size_t len, int width, int height, bool four, Put put,
             std::string* pWhy) {
    // i is the next unread byte; x and y are where the next pixel goes, y counting stored rows.
    size_t i = 0;
    int x = 0, y = 0;
    while (i < len) {
        if (len - i < 2) return Fail(pWhy, "a run-length code is cut short");
        const int a = s[i], c = s[i + 1];
        i += 2;
        if (a > 0) {
            // y can equal height here, after the last row's end of line, so the row needs testing
            // as well as the run's end.
            if (y >= height || x + a > width)
                return Fail(pWhy, "a run-length run lies outside the picture");
            // A 4-bit run alternates the two halves of its byte, high half first: count 3 with
            // 0x12 sets 1, 2, 1.
            for (int k = 0; k < a; ++k)
                put(x + k, y, four ? ((k & 1) ? c & 0x0F : c >> 4) : c);
            x += a;
        } else if (c == 0) { // end of line
            x = 0;
            // y may reach height itself, because the last row can have its own end of line before
            // the end of the bitmap.
            if (++y > height) return Fail(pWhy, "run-length lines go past the picture");
        } else if (c == 1) { // end of bitmap
            return true;
        } else if (c == 2) { // move right and up
            if (len - i < 2) return Fail(pWhy, "a run-length code is cut short");
            x += s[i];
            y += s[i + 1];
            i += 2;
            // Standing exactly on the far edge is allowed, as a move sets no pixel; a run started
            // there fails its own test.
            if (x > width || y > height) return Fail(pWhy, "a run-length move leaves the picture");
        } else { // c pixels given one by one, padded to a 16-bit boundary
            // c is at least 3 here. Five 4-bit pixels take (5 + 1) / 2 = 3 bytes, and the padding
            // below makes it 4.
            const size_t bytes = four ? size_t(c + 1) / 2 : size_t(c);
            if (len - i < bytes) return Fail(pWhy, "a run-length code is cut short");
            if (y >= height || x + c > width)
                return Fail(pWhy, "a run-length run lies outside the picture");
            for (int k = 0; k < c; ++k) {
                const uint8_t b = s[i + size_t(four ? k / 2 : k)];
                put(x + k, y, four ? ((k & 1) ? b & 0x0F : b >> 4) : b);
            }
            x += c;
            // The padding byte itself is not demanded. If the stream ends without it, i passes len
            // by one and the loop stops before len - i could wrap around.
            i += bytes + (bytes & 1);
        }
    }
    return true;
}

// Fills *out only when the whole block passes. The checks are ordered so that each read touches
// bytes whose presence is already established, and sums of stored 32-bit fields are formed in 64
// bits so they cannot wrap.
bool ParseBmp(const std::vector<uint8_t>& b, CDib::Layout* out, std::string* pWhy) {
    const uint64_t n = b.size();
    if (n > CDib::kMaxFileBytes) return Fail(pWhy, "the file is too large");
    // The extra four bytes are the information header's size field, which has to be read before
    // the full header length is known.
    if (n < kFileHeaderSize + 4) return Fail(pWhy, "the file is too short");
    if (b[0] != 'B' || b[1] != 'M') return Fail(pWhy, "the file does not begin with \"BM\"");
    const uint64_t bitsOffset = Get32(&b[10]);
    const uint32_t headerSize = Get32(&b[14]);
    if (std::find(std::begin(kKnownHeaderSizes), std::end(kKnownHeaderSizes), headerSize) ==
        std::end(kKnownHeaderSizes))
        return Fail(pWhy, "the information header's size " + std::to_string(headerSize) +
                              " is not a known one");
    if (kFileHeaderSize + headerSize > n) return Fail(pWhy, "the information header is cut short");

    const uint8_t* h = &b[kFileHeaderSize];
    CDib::Layout L;
    int64_t width, height;
    unsigned planes;
    uint32_t colours = 0, imageSize = 0;
    if (headerSize == kCoreHeaderSize) {
        // This header's sizes are unsigned, so such a picture cannot be top-down. It has no colour
        // count either; colours stays 0, which means a full table further down.
        width = Get16(h + 4);
        height = Get16(h + 6);
        planes = Get16(h + 8);
        L.bitCount = Get16(h + 10);
        L.paletteEntrySize = 3;
        if (L.bitCount != 1 && L.bitCount != 4 && L.bitCount != 8 && L.bitCount != 24)
            return Fail(pWhy,
                        "the bits per pixel " + std::to_string(L.bitCount) + " are not supported");
    } else {
        width = int32_t(Get32(h + 4));
        height = int32_t(Get32(h + 8));
        planes = Get16(h + 12);
        L.bitCount = Get16(h + 14);
        L.compression = Get32(h + 16);
        imageSize = Get32(h + 20);
        colours = Get32(h + 32);
        switch (L.bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return Fail(pWhy,
                        "the bits per pixel " + std::to_string(L.bitCount) + " are not supported");
        }
    }
    if (planes != 1) return Fail(pWhy, "the picture has " + std::to_string(planes) + " planes");
    L.topDown = height < 0;
    // A negative height marks rows stored from the top. The variable has 64 bits, so even
    // -2147483648 can be negated.
    if (height < 0) height = -height;
    if (width <= 0 || height == 0) return Fail(pWhy, "the picture is empty");
    if (width > CDib::kMaxSide || height > CDib::kMaxSide)
        return Fail(pWhy, "the picture is larger than " + std::to_string(CDib::kMaxSide) +
                              " pixels a side");
    L.width = int(width);
    L.height = int(height);

    const bool rle = L.compression == kCompressRle8 || L.compression == kCompressRle4;
    switch (L.compression) {
    case kCompressNone:
        break;
    case kCompressRle8:
        if (L.bitCount != 8) return Fail(pWhy, "8-bit run-length coding on another depth");
        break;
    case kCompressRle4:
        if (L.bitCount != 4) return Fail(pWhy, "4-bit run-length coding on another depth");
        break;
    case kCompressBitFields:
        if (L.bitCount != 16 && L.bitCount != 32)
            return Fail(pWhy, "colour masks on a paletted depth");
        break;
    default:
        return Fail(pWhy, "the compression " + std::to_string(L.compression) + " is not supported");
    }
    if (rle && L.topDown) return Fail(pWhy, "a run-length picture cannot be stored top-down");

    uint64_t paletteOffset = kFileHeaderSize + headerSize;
    if (L.compression == kCompressBitFields) {
        // The plain 40-byte header keeps its three masks after it; the
        // longer headers hold them.
        if (headerSize == kInfoHeaderSize) paletteOffset += 12;
        if (paletteOffset > n) return Fail(pWhy, "the colour masks are cut short");
        // The masks begin at byte 14 + 40 = 54 in both cases: right after a 40-byte header, or at
        // that same place inside a longer one.
        for (int i = 0; i < 3; ++i)
            L.masks[i] = Get32(&b[kFileHeaderSize + kInfoHeaderSize + 4 * size_t(i)]);
        for (uint32_t m : L.masks)
            if (!MaskIsSound(m, L.bitCount))
                return Fail(pWhy, "a colour mask is not one run of bits");
    } else if (L.bitCount == 16) {
        // Without stored masks, 16-bit pixels have five bits per channel, with red highest and the
        // top bit unused.
        L.masks[0] = 0x7C00, L.masks[1] = 0x03E0, L.masks[2] = 0x001F;
    } else if (L.bitCount == 32) {
        L.masks[0] = 0xFF0000, L.masks[1] = 0x00FF00, L.masks[2] = 0x0000FF;
    }

    uint64_t entries = colours;
    if (L.bitCount <= 8) {
        const uint32_t full = 1u << L.bitCount;
        // A stored count of 0 stands for the full table, for example 16 entries at 4 bits.
        if (entries == 0) entries = full;
        if (entries > full) return Fail(pWhy, "the colour table is longer than the depth allows");
    }
    // Deeper pictures may also carry a table. Decode ignores its colours, but its length still
    // counts towards where the bits may begin.
    const uint64_t paletteEnd = paletteOffset + entries * uint64_t(L.paletteEntrySize);
    if (paletteEnd > n) return Fail(pWhy, "the colour table is cut short");
    if (bitsOffset < paletteEnd) return Fail(pWhy, "the bits offset lies inside the headers");
    if (bitsOffset > n) return Fail(pWhy, "the bits offset lies past the end of the file");
    L.paletteOffset = size_t(paletteOffset);
    L.paletteEntries = uint32_t(entries);
    L.bitsOffset = size_t(bitsOffset);

    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, hence 16 bytes.
    const uint64_t stride = (uint64_t(L.bitCount) * uint64_t(L.width) + 31) / 32 * 4;
    L.stride = size_t(stride);
    // The limit applies to the decoded size, four bytes a pixel, since a short run-length stream
    // can declare a huge picture.
    if (4 * uint64_t(L.width) * uint64_t(L.height) > CDib::kMaxPixelBytes)
        return Fail(pWhy, "the picture is too large");
    if (rle) {
        // Some writers leave the image size 0: the stream then runs to the end.
        const uint64_t available = n - bitsOffset;
        if (imageSize > available) return Fail(pWhy, "the run-length data are cut short");
        L.bitsSize = size_t(imageSize ? imageSize : available);
        // A trial walk that stores nothing. It refuses a bad stream now, so Decode can repeat the
        // walk without handling errors.
        if (!WalkRle(
                b.data() + L.bitsOffset, L.bitsSize, L.width, L.height,
                L.compression == kCompressRle4, [](int, int, int) {}, pWhy))
            return false;
    } else {
        L.bitsSize = size_t(stride * uint64_t(L.height));
        // bitsOffset is already known not to exceed n, so the subtraction cannot wrap.
        if (L.bitsSize > n - bitsOffset) return Fail(pWhy, "the pixel data are cut short");
    }
    *out = L;
    return true;
}

// Takes one channel out of a pixel and scales it to 0..255 with rounding. For mask 0x001F, a value
// of 16 gives (16 * 255 + 15) / 31 = 132, and 31 gives 255.
int Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const uint32_t v = (pixel & mask) >> shift;
    // Wide channels keep their top eight bits. Leaving here also keeps the shift and the
    // multiplication below within 32 bits.
    if (bits >= 8) return int(v >> (bits - 8));
    const uint32_t max = (1u << bits) - 1;
    return int((v * 255 + max / 2) / max);
}

QImage Decode(const std::vector<uint8_t>& b, const CDib::Layout& L) {
    QImage img(L.width, L.height, QImage::Format_RGB32);
    // Qt returns a null image when it cannot allocate the pixels; Draw and Stretch treat that as
    // failure.
    if (img.isNull()) return img;
    img.fill(qRgb(0, 0, 0));

    // Indices past a short colour table show black.
    QRgb palette[256];
    for (QRgb& c : palette)
        c = qRgb(0, 0, 0);
    // The depth test in the loop keeps the table of a deeper picture from being read as a palette.
    const uint32_t shown = std::min<uint32_t>(L.paletteEntries, 256);
    for (uint32_t i = 0; i < shown && L.bitCount <= 8; ++i) {
        // Entries are stored blue, green, red. The entry size covers both the three-byte and the
        // longer form, whose last byte is not used.
        const uint8_t* e = &b[L.paletteOffset + i * uint32_t(L.paletteEntrySize)];
        palette[i] = qRgb(e[2], e[1], e[0]);
    }
    auto row = [&](int storedRow) {
        return reinterpret_cast<QRgb*>(
            img.scanLine(L.topDown ? storedRow : L.height - 1 - storedRow));
    };
    const uint8_t* bits = b.data() + L.bitsOffset;

    if (L.compression == kCompressRle8 || L.compression == kCompressRle4) {
        // Pixels the stream skips keep the first colour.
        img.fill(palette[0]);
        // The result is ignored because ParseBmp has already walked this stream with the same
        // arguments.
        WalkRle(
            bits, L.bitsSize, L.width, L.height, L.compression == kCompressRle4,
            [&](int x, int y, int index) { row(y)[x] = palette[index]; }, nullptr);
        return img;
    }
    for (int y = 0; y < L.height; ++y) {
        const uint8_t* src = bits + size_t(y) * L.stride;
        QRgb* dst = row(y);
        for (int x = 0; x < L.width; ++x) {
            switch (L.bitCount) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts it by 7 -
                // 2 = 5.
                dst[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                dst[x] = palette[(x & 1) ? src[x / 2] & 0x0F : src[x / 2] >> 4];
                break;
            case 8:
                dst[x] = palette[src[x]];
                break;
            case 16: {
                const uint32_t p = Get16(src + 2 * x);
                dst[x] =
                    qRgb(Channel(p, L.masks[0]), Channel(p, L.masks[1]), Channel(p, L.masks[2]));
                break;
            }
            case 24:
                dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            // Only 32 bits can arrive here, as ParseBmp refuses every depth that has no case.
            default: {
                const uint32_t p = Get32(src + 4 * size_t(x));
                dst[x] =
                    qRgb(Channel(p, L.masks[0]), Channel(p, L.masks[1]), Channel(p, L.masks[2]));
                break;
            }
            }
        }
    }
    return img;
}

// The sixteen colours of the standard 4-bit palette.
QList<QRgb> StandardPalette16() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// The source's own depth, for a capture that asks for none of 1, 4, 8, 24.
int DeviceBitCount(const QImage& img) {
    switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return 8;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return 24;
    // Formats not listed, 16-bit ones included, are captured at 32 bits.
    default:
        return 32;
    }
}

// Run-length codes of one row of indices; the caller ends the line.
void EncodeRleRow(const uint8_t* px, int width, bool four, std::vector<uint8_t>& out) {
    // Length of the run of equal pixels at i: at least 1, within the row, and capped at 255
    // because the count is stored in one byte.
    auto runAt = [&](int i) {
        int r = 1;
        while (i + r < width && r < 255 && px[i + r] == px[i])
            ++r;
        return r;
    };
    int i = 0;
    while (i < width) {
        const int r = runAt(i);
        // The last one or two pixels of a row are also written as runs, since absolute counts of 1
        // and 2 mean end of bitmap and move. 5 5 5 7 becomes the codes 3 5 and 1 7.
        if (r >= 3 || width - i < 3) {
            out.push_back(uint8_t(r));
            out.push_back(four ? uint8_t(px[i] << 4 | px[i]) : px[i]);
            i += r;
            continue;
        }
        // Pixels one by one until a run of three starts; at least three
        // remain here, as absolute mode needs.
        int n = 0;
        // The first three pixels are taken without looking for a run, as a lower count would be
        // read as a control code. 1 2 3 4 4 4 at 8 bits gives 0 3 1 2 3, a padding 0, then the run
        // 3 4.
        while (i + n < width && n < 255 && (n < 3 || runAt(i + n) < 3))
            ++n;
        out.push_back(0);
        out.push_back(uint8_t(n));
        size_t bytes = 0;
        if (four) {
            // Two pixels share a byte; after an odd count the last low half is 0.
            for (int k = 0; k < n; k += 2, ++bytes)
                out.push_back(uint8_t(px[i + k] << 4 | (k + 1 < n ? px[i + k + 1] : 0)));
        } else {
            out.insert(out.end(), px + i, px + i + n);
            bytes = size_t(n);
        }
        if (bytes & 1) out.push_back(0);
        i += n;
    }
}

} // namespace

// ---- capture ----

CDib::CDib(const QImage& source, int nBitCount, BOOL bCompress) {
    Capture(source, nBitCount, bCompress != FALSE);
}

CDib::CDib(CDC* pDC, int nBitCount, BOOL bCompress) {
    QPaintDevice* device = pDC && pDC->Painter() ? pDC->Painter()->device() : nullptr;
    if (!device) return;
    // A deep copy: the painter may go on drawing into the shared pixels.
    if (device->devType() == QInternal::Image)
        Capture(static_cast<const QImage*>(device)->copy(), nBitCount, bCompress != FALSE);
    else if (device->devType() == QInternal::Pixmap)
        Capture(static_cast<const QPixmap*>(device)->toImage(), nBitCount, bCompress != FALSE);
}

CDib::CDib(QWidget* widget, int nBitCount, BOOL bCompress) {
    if (widget) Capture(widget->grab().toImage(), nBitCount, bCompress != FALSE);
}

// Builds a complete .bmp block from the source. A source it refuses leaves the object as it was,
// which for the constructors means empty, and no reason is reported.
void CDib::Capture(const QImage& source, int nBitCount, bool bCompress) {
    if (source.isNull() || source.width() > kMaxSide || source.height() > kMaxSide) return;
    const int w = source.width(), h = source.height();
    if (4 * uint64_t(w) * uint64_t(h) > kMaxPixelBytes) return;

    const int bits = (nBitCount == 1 || nBitCount == 4 || nBitCount == 8 || nBitCount == 24)
                         ? nBitCount
                         : DeviceBitCount(source);
    const uint32_t entries = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    // Compression applies to 4 and 8 bits only; at other depths the request is ignored.
    const uint32_t compression = bCompress && bits == 4   ? kCompressRle4
                                 : bCompress && bits == 8 ? kCompressRle8
                                                          : kCompressNone;
    const size_t stride = (size_t(bits) * size_t(w) + 31) / 32 * 4;

    // Paletted depths go through one index a byte, rows from the bottom.
    QList<QRgb> table;
    std::vector<uint8_t> indices;
    if (entries) {
        QImage indexed;
        if (bits == 8 && source.format() == QImage::Format_Indexed8) {
            // The source already has indices and a table, so both are kept without matching
            // colours again.
            indexed = source;
        } else if (bits == 8 && source.format() == QImage::Format_Grayscale8) {
            // A grey ramp as the table makes each index equal to its grey level.
            for (int i = 0; i < 256; ++i)
                table.push_back(qRgb(i, i, i));
            indexed = source.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
        } else if (bits == 8) {
            // No table is given here, so Qt chooses one for the picture.
            indexed = source.convertToFormat(QImage::Format_RGB32)
                          .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        } else {
            table =
                bits == 1 ? QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)} : StandardPalette16();
            // A monochrome source keeps its own two colours instead of being forced to black and
            // white.
            if ((source.format() == QImage::Format_Mono ||
                 source.format() == QImage::Format_MonoLSB) &&
                bits == 1)
                table = source.colorTable();
            indexed = source.convertToFormat(QImage::Format_RGB32)
                          .convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
        }
        if (indexed.isNull()) return;
        // Read back from the converted image, since its table is the one the indices refer to. A
        // longer table than the depth allows would not fit the space reserved in the header block.
        table = indexed.colorTable();
        if (table.size() > qsizetype(entries)) return;
        indices.resize(size_t(w) * size_t(h));
        // Copied row by row because QImage may pad its scan lines while indices has no gaps. The
        // order is reversed on the way, so index row 0 is the bottom row.
        for (int y = 0; y < h; ++y)
            std::memcpy(&indices[size_t(h - 1 - y) * size_t(w)], indexed.constScanLine(y),
                        size_t(w));
    }

    std::vector<uint8_t> pixels;
    if (compression != kCompressNone) {
        for (int y = 0; y < h; ++y) {
            EncodeRleRow(&indices[size_t(y) * size_t(w)], w, bits == 4, pixels);
            pixels.push_back(0);
            pixels.push_back(y + 1 < h ? 0 : 1); // end of line, or of the bitmap
        }
    } else {
        // Must start as zeros: the 1-bit and 4-bit cases below OR their pixels in, and the row
        // padding is never written.
        pixels.assign(stride * size_t(h), 0);
        const QImage rgb = entries ? QImage() : source.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            uint8_t* dst = &pixels[size_t(y) * stride];
            if (entries) {
                const uint8_t* idx = &indices[size_t(y) * size_t(w)];
                for (int x = 0; x < w; ++x) {
                    if (bits == 8)
                        dst[x] = idx[x];
                    else if (bits == 4)
                        dst[x / 2] |= uint8_t((x & 1) ? idx[x] : idx[x] << 4);
                    else
                        dst[x / 8] |= uint8_t((idx[x] & 1) << (7 - x % 8));
                }
                continue;
            }
            // Here the rows are reversed while reading; the index rows above were already reversed
            // when copied.
            const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(h - 1 - y));
            for (int x = 0; x < w; ++x) {
                // Three or four bytes a pixel; at 32 bits the fourth stays 0.
                uint8_t* p = dst + size_t(x) * size_t(bits / 8);
                p[0] = uint8_t(qBlue(src[x]));
                p[1] = uint8_t(qGreen(src[x]));
                p[2] = uint8_t(qRed(src[x]));
            }
        }
    }

    // Room is reserved for the full table even if fewer colours exist. The colour count in the
    // header stays 0, meaning full, so unused entries simply read as black.
    const size_t bitsOffset = kFileHeaderSize + kInfoHeaderSize + 4 * size_t(entries);
    std::vector<uint8_t> block(bitsOffset, 0);
    block[0] = 'B';
    block[1] = 'M';
    Put32(block, 2, uint32_t(bitsOffset + pixels.size()));
    Put32(block, 10, uint32_t(bitsOffset));
    Put32(block, 14, kInfoHeaderSize);
    Put32(block, 18, uint32_t(w));
    // The height is stored positive, which declares the bottom-up order used for the pixels above.
    Put32(block, 22, uint32_t(h));
    Put16(block, 26, 1);
    Put16(block, 28, uint16_t(bits));
    Put32(block, 30, compression);
    Put32(block, 34, uint32_t(pixels.size()));
    for (qsizetype i = 0; i < table.size(); ++i) {
        const size_t at = kFileHeaderSize + kInfoHeaderSize + 4 * size_t(i);
        block[at] = uint8_t(qBlue(table[i]));
        block[at + 1] = uint8_t(qGreen(table[i]));
        block[at + 2] = uint8_t(qRed(table[i]));
    }
    block.insert(block.end(), pixels.begin(), pixels.end());
    // The new block takes the same path as one read from a file, which also fills in the layout
    // and the depth.
    SetFileBytes(std::move(block));
}

// ---- reading and storing ----

bool CDib::SetFileBytes(std::vector<uint8_t> bytes, std::string* pWhy) {
    Layout layout;
    if (!ParseBmp(bytes, &layout, pWhy)) return false;
    m_data = std::move(bytes);
    m_layout = layout;
    m_nBitCount = layout.bitCount;
    m_image = QImage();
    return true;
}

void CDib::Serialize(CArchive& ar) {
    // Stored as marker, byte count and the block. An empty picture is written with count 0 and
    // comes back as an empty one.
    if (ar.IsStoring()) {
        ar.WriteWord(kMagic);
        ar.WriteDWord(uint32_t(m_data.size()));
        ar.WriteBytes(m_data.data(), m_data.size());
        return;
    }
    // Worded as the document's other refusals; the caller may name the picture.
    if (ar.ReadWord() != kMagic)
        ar.ThrowFormat("the stored picture does not begin with its marker");
    const uint32_t count = ar.ReadDWord();
    if (count == 0) {
        *this = CDib();
        return;
    }
    // Checked before the block is allocated, so a corrupt count costs nothing.
    if (count > ar.Remaining())
        throw CArchiveException(CArchiveException::endOfFile, "the stored picture is cut short");
    std::vector<uint8_t> bytes(count);
    ar.ReadBytes(bytes.data(), count);
    std::string why;
    // Read into a separate object, so the present picture is replaced only once the new block has
    // been accepted.
    CDib fresh;
    if (!fresh.SetFileBytes(std::move(bytes), &why))
        ar.ThrowFormat("the stored picture is no bitmap that can be read: " + why);
    *this = std::move(fresh);
}

bool CDib::Read(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // Tested before loading, so an oversized file is not read into memory. If the size cannot be
    // found, the read below is left to report the error.
    if (!ec && size > kMaxFileBytes) {
        Dialogs::MessageBox("Invalid bitmap file");
        return false;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const CArchiveException&) {
        Dialogs::MessageBox("Read error");
        return false;
    }
    // No reason is requested, so the user gets the same message for every kind of refusal.
    if (!SetFileBytes(std::move(bytes))) {
        Dialogs::MessageBox("Invalid bitmap file");
        return false;
    }
    return true;
}

// ---- drawing ----

const QImage& CDib::Image() const {
    // Decodes on the first call. A failed decode leaves the image null, so the next call tries
    // again.
    if (m_image.isNull() && !m_data.empty()) m_image = Decode(m_data, m_layout);
    return m_image;
}

bool CDib::Draw(CDC* pDC, int x, int y) const {
    if (!pDC || IsEmpty()) return false;
    const QImage& img = Image();
    if (img.isNull()) return false;
    // The bits replace what is there, whatever raster operation is selected.
    QPainter* p = pDC->Painter();
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    pDC->DrawImage(x, y, img);
    p->restore();
    return true;
}

bool CDib::Stretch(CDC* pDC, int x, int y, int cx, int cy) const {
    if (!pDC || IsEmpty()) return false;
    // A picture without rows has no scale to stretch by.
    if (m_layout.width <= 0 || m_layout.height <= 0) return false;
    const QImage& src = Image();
    if (src.isNull()) return false;
    // An empty target counts as drawn, not as an error.
    if (cx == 0 || cy == 0) return true;
    // A negative extent means a mirrored picture. The image is flipped and the rectangle made
    // positive: x = 100 with cx = -40 covers 40 pixels starting at 60.
    const QImage img = (cx < 0 || cy < 0) ? src.mirrored(cx < 0, cy < 0) : src;
    const QRect dst(cx < 0 ? x + cx : x, cy < 0 ? y + cy : y, cx < 0 ? -cx : cx, cy < 0 ? -cy : cy);
    QPainter* p = pDC->Painter();
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    pDC->StretchImage(dst, img, img.rect());
    p->restore();
    return true;
}

QImage CDib::MakeDeviceBitmap(CSize* pSize) const {
    // QImage shares its pixels until one side writes, so a caller that draws into the result does
    // not alter the cached picture.
    QImage img = IsEmpty() ? QImage() : Image();
    if (pSize) *pSize = img.isNull() ? CSize() : CSize(img.width(), img.height());
    return img;
}

// ---- monochrome colours ----

bool CDib::GetMonoColours(COLORREF* pColour0, COLORREF* pColour1) const {
    // Both table entries must exist, because a monochrome file may store a count of 1.
    if (IsEmpty() || m_nBitCount != 1 || m_layout.paletteEntries < 2) return false;
    COLORREF* out[2] = {pColour0, pColour1};
    for (size_t i = 0; i < 2; ++i) {
        const uint8_t* e = &m_data[m_layout.paletteOffset + i * size_t(m_layout.paletteEntrySize)];
        // Either pointer may be null if the caller wants only one colour.
        if (out[i]) *out[i] = RGB(e[2], e[1], e[0]);
    }
    return true;
}

bool CDib::SetMonoColours(COLORREF colour0, COLORREF colour1) {
    if (IsEmpty() || m_nBitCount != 1 || m_layout.paletteEntries < 2) return false;
    const COLORREF in[2] = {colour0, colour1};
    for (size_t i = 0; i < 2; ++i) {
        uint8_t* e = &m_data[m_layout.paletteOffset + i * size_t(m_layout.paletteEntrySize)];
        // Changes the table inside the stored block, blue first, so the new colours are also what
        // Serialize writes. The pixel bits stay as they are.
        e[0] = uint8_t(GetBValue(in[i]));
        e[1] = uint8_t(GetGValue(in[i]));
        e[2] = uint8_t(GetRValue(in[i]));
    }
    // The cached image was decoded with the old colours and has to be made again.
    m_image = QImage();
    return true;
}
