#pragma once
// A device-independent bitmap: a whole .bmp file (file header, information
// header, colour table, pixel bits) held in one block. The block is kept
// exactly as read or captured, so a record or a file round-trips byte for
// byte; drawing goes through an image decoded from it on first use.
//
// Every block is checked against its own length before it is kept: the
// headers, the colour table, the bits offset, the image size and every
// run-length code must lie inside it, and the picture must stay below
// kMaxSide pixels a side and kMaxPixelBytes of decoded pixels.

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive/Archive.h"
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

class CDC;
class QWidget;

class CDib : public Serializable {
public:
    // The record's magic: the bytes "B", "A".
    static constexpr uint16_t kMagic = 0x4142;
    static constexpr int kMaxSide = 16384;
    // Decoded at 32 bits a pixel; also bounds the stored bits.
    static constexpr uint64_t kMaxPixelBytes = uint64_t(256) << 20;
    // Headers, colour table and whatever a writer put after the bits.
    static constexpr uint64_t kMaxFileBytes = kMaxPixelBytes + (uint64_t(1) << 20);

    CDib() = default;
    // Captures the image the context paints on (an image or a pixmap), at
    // nBitCount 1, 4, 8 or 24, or otherwise at the source's own depth;
    // bCompress asks for run-length coding at 4 and 8 bits. A source that
    // cannot be captured gives an empty picture.
    CDib(CDC* pDC, int nBitCount, BOOL bCompress);
    CDib(const QImage& source, int nBitCount, BOOL bCompress);
    CDib(QWidget* widget, int nBitCount, BOOL bCompress);

    // Stored without a class name, schema 0.
    static const ClassInfo classInfo;
    const ClassInfo* GetClassInfo() const override { return &classInfo; }

    // The record: magic, 32-bit byte count, the file's bytes. A wrong magic
    // or a damaged bitmap throws CArchiveException and leaves this as it was.
    void Serialize(CArchive& ar) override;

    // Reads a .bmp file the user chose. On failure shows "Read error" or
    // "Invalid bitmap file", returns false and leaves this as it was.
    bool Read(const std::string& path);
    // Takes a whole .bmp file from memory without any message; on failure
    // puts the reason in *pWhy and leaves this as it was.
    bool SetFileBytes(std::vector<uint8_t> bytes, std::string* pWhy = nullptr);

    // Natural size at (x, y); false when empty.
    bool Draw(CDC* pDC, int x, int y) const;
    // The whole picture into the rectangle (source copy); a negative cx or
    // cy mirrors it. False when empty.
    bool Stretch(CDC* pDC, int x, int y, int cx, int cy) const;
    // The picture as an image in the display's format, and its size; a null
    // image and a zero size when empty.
    QImage MakeDeviceBitmap(CSize* pSize) const;

    CSize GetDimensions() const { return {m_layout.width, m_layout.height}; }
    bool IsEmpty() const { return m_data.empty(); }
    uint32_t GetByteCount() const { return uint32_t(m_data.size()); }
    int GetBitCount() const { return m_nBitCount; }
    // The whole .bmp file.
    const std::vector<uint8_t>& GetData() const { return m_data; }
    size_t GetBitsOffset() const { return m_layout.bitsOffset; }

    // The two colour-table entries of a 1-bit picture; false for any other.
    bool GetMonoColours(COLORREF* pColour0, COLORREF* pColour1) const;
    bool SetMonoColours(COLORREF colour0, COLORREF colour1);

    // Where the parts of a checked block lie.
    struct Layout {
        int width = 0;
        int height = 0; // always positive
        bool topDown = false;
        int bitCount = 0;
        uint32_t compression = 0;
        size_t paletteOffset = 0;
        uint32_t paletteEntries = 0;
        int paletteEntrySize = 4; // 3 for the old core header
        size_t bitsOffset = 0;
        size_t bitsSize = 0; // the run-length stream's length when compressed
        size_t stride = 0;
        uint32_t masks[3] = {0, 0, 0}; // red, green, blue for 16 and 32 bits
    };

private:
    void Capture(const QImage& source, int nBitCount, bool bCompress);
    const QImage& Image() const;

    std::vector<uint8_t> m_data;
    int m_nBitCount = 0;
    Layout m_layout;
    mutable QImage m_image; // decoded on first use
};
