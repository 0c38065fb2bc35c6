/*
 * Turns a kept RTF picture or object group into a size in twips and a QImage, and plugs both into
 * Qt's text layout. ReadHead scans a group's control words into a PictHead, which GoalTwips
 * measures and DecodePicture uses to pick a decoder and find the data. During layout,
 * intrinsicSize takes the stated size from the text format without decoding anything, while
 * drawObject goes through PictureOf, whose cache saves decoding at each repaint. Install has to
 * run for a layout before these two are called.
 */
#include "app/VoltarisCntrItem.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFormat>
#include <algorithm>
#include <cstring>

#include "app/Rtf.h"

namespace {

constexpr int kInchTwips = 1440;
constexpr size_t kCacheSize = 32;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class Kind { None, Png, Jpeg, Dib, Metafile, Other };

// What a \pict group's control words say, and where its data begins.
struct PictHead {
    Kind kind = Kind::None;
    // The scales are percentages and start at 100, so a group that states none keeps its size.
    long long picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    long long objw = 0, objh = 0;
    size_t data = 0;    // the first byte of the data
    long long bin = -1; // the length of raw data after \bin, -1 for hex
};

// Reads the control words of the group at `group` (its own level only; inner
// groups are stepped over) up to its first data byte.
PictHead ReadHead(const QByteArray& group) {
    PictHead h;
    const auto* d = reinterpret_cast<const uint8_t*>(group.constData());
    const size_t n = size_t(group.size());
    // Index 0 is the group's own opening brace; starting there would step over the whole group.
    size_t i = 1;
    while (i < n) {
        const char c = char(d[i]);
        if (c == '{') {
            i = Rtf::GroupEnd(d, n, i);
            continue;
        }
        if (c == '}') break;
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            ++i;
            continue;
        }
        if (c != '\\') {
            h.data = i;
            return h;
        }
        // A control symbol such as \* is a backslash and one character, with no number to read.
        if (i + 1 >= n || !IsLetter(char(d[i + 1]))) {
            i += 2;
            continue;
        }
        size_t j = i + 1;
        std::string word;
        while (j < n && IsLetter(char(d[j])))
            word.push_back(char(d[j++]));
        bool neg = false;
        if (j < n && d[j] == '-') neg = true, ++j;
        long long v = 0;
        bool has = false;
        while (j < n && d[j] >= '0' && d[j] <= '9') {
            // Digits past this limit are read but dropped, so v stays below about 2.2e10 and
            // cannot overflow.
            if (v < (1LL << 31)) v = v * 10 + (d[j] - '0');
            has = true;
            ++j;
        }
        if (neg) v = -v;
        // One space ends a control word and belongs to it; after \bin a second one is already
        // data.
        if (j < n && d[j] == ' ') ++j;
        if (word == "pngblip")
            h.kind = Kind::Png;
        else if (word == "jpegblip")
            h.kind = Kind::Jpeg;
        else if (word == "dibitmap")
            h.kind = Kind::Dib;
        else if (word == "wmetafile" || word == "emfblip")
            h.kind = Kind::Metafile;
        else if (word == "macpict" || word == "wbitmap" || word == "pmmetafile")
            h.kind = Kind::Other;
        else if (has && word == "picw")
            h.picw = v;
        else if (has && word == "pich")
            h.pich = v;
        else if (has && word == "picwgoal")
            h.goalw = v;
        else if (has && word == "pichgoal")
            h.goalh = v;
        else if (has && word == "picscalex")
            h.scalex = v;
        else if (has && word == "picscaley")
            h.scaley = v;
        else if (has && word == "objw")
            h.objw = v;
        else if (has && word == "objh")
            h.objh = v;
        else if (has && word == "objscalex")
            h.scalex = v;
        else if (has && word == "objscaley")
            h.scaley = v;
        else if (word == "bin" && has && v > 0) {
            // Raw bytes may hold braces and backslashes, so the scan must stop here and go by the
            // length.
            h.data = j;
            h.bin = v;
            return h;
        }
        i = j;
    }
    h.data = i;
    return h;
}

// The character after the word must not be a letter, so pict matches {\pict\pngblip but not
// {\picture.
bool StartsWithWord(const QByteArray& group, const char* word) {
    const size_t len = std::strlen(word);
    if (group.size() < qsizetype(len) + 2 || group[0] != '{' || group[1] != '\\') return false;
    if (std::memcmp(group.constData() + 2, word, len) != 0) return false;
    return group.size() == qsizetype(len) + 2 || !IsLetter(group[qsizetype(len) + 2]);
}

// The \pict group inside an object (its result), or an empty array.
QByteArray InnerPicture(const QByteArray& group) {
    // From 1, since a match at 0 would be the group itself.
    qsizetype from = 1;
    while ((from = group.indexOf("{\\pict", from)) >= 0) {
        if (from + 6 >= group.size() || !IsLetter(group[from + 6])) {
            const auto* d = reinterpret_cast<const uint8_t*>(group.constData());
            const size_t end = Rtf::GroupEnd(d, size_t(group.size()), size_t(from));
            return group.mid(from, qsizetype(end) - from);
        }
        from += 6;
    }
    return QByteArray();
}

// Raw data is cut to the bytes the group really has. Hex digits are joined in pairs, so 4 and 2
// give 4 * 16 + 2 = 66; line breaks and other characters between them are skipped, and a last
// digit without a partner is dropped.
QByteArray PictData(const QByteArray& group, const PictHead& h) {
    if (h.bin >= 0) {
        const qsizetype len =
            qsizetype(std::min<long long>(h.bin, group.size() - qsizetype(h.data)));
        return group.mid(qsizetype(h.data), len);
    }
    QByteArray out;
    out.reserve((group.size() - qsizetype(h.data)) / 2);
    int hi = -1;
    for (qsizetype i = qsizetype(h.data); i < group.size(); ++i) {
        const char c = group[i];
        if (c == '}' || c == '{' || c == '\\') break;
        const int v = HexValue(c);
        if (v < 0) continue;
        if (hi < 0) {
            hi = v;
        } else {
            out.append(char(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}

// Little-endian, whatever the host's byte order; 0 when fewer than four bytes are left.
uint32_t Le32(const QByteArray& b, qsizetype at) {
    if (at + 4 > b.size()) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A device-independent bitmap (header, colours, bits) made into a .bmp file.
QImage DibImage(const QByteArray& dib) {
    const uint32_t header = Le32(dib, 0);
    if (header < 12 || header > uint32_t(dib.size())) return QImage();
    uint32_t colours = 0;
    if (header >= 40) {
        const uint32_t bits = (Le32(dib, 12) >> 16) & 0xFFFF;
        const uint32_t used = Le32(dib, 32);
        // A count of 0 means the full table for the depth: 8 bits give 256 entries, 24 bits none.
        colours = used ? used : (bits <= 8 ? 1u << bits : 0u);
        if (Le32(dib, 16) == 3 && header == 40) colours += 3;
    }
    if (colours > 256 + 3) return QImage();
    // 14 is the size of the file header built below. An 8-bit picture with a 40-byte header and
    // 256 colours has its bits at 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + header + colours * 4;
    QByteArray file("BM");
    const uint32_t fileSize = 14 + uint32_t(dib.size());
    for (uint32_t v : {fileSize, 0u, offset})
        for (int k = 0; k < 4; ++k)
            file.append(char((v >> (8 * k)) & 0xFF));
    file.append(dib);
    return QImage::fromData(file, "BMP");
}

QImage DecodePicture(const QByteArray& pict) {
    const PictHead h = ReadHead(pict);
    switch (h.kind) {
    case Kind::Png:
        return QImage::fromData(PictData(pict, h), "PNG");
    case Kind::Jpeg:
        return QImage::fromData(PictData(pict, h), "JPEG");
    case Kind::Dib:
        return DibImage(PictData(pict, h));
    default:
        return QImage();
    }
}

// A scale of zero or less counts as 100 and one above 10000 as 10000: 1440 at 50 gives 720.
long long Scaled(long long v, long long scale) {
    if (scale <= 0) scale = 100;
    return v * std::min<long long>(scale, 10000) / 100;
}

// If either goal is missing, both come from the picture's own size. Pixels are taken at 96 to the
// inch, 1440 / 96 = 15 twips each, so 100 pixels become 1500 twips. The result lies between 0 and
// 22 inches; a 0 is left for GoalTwips to replace.
QSize PictGoal(const QByteArray& pict) {
    const PictHead h = ReadHead(pict);
    long long w = h.goalw, hh = h.goalh;
    if (w <= 0 || hh <= 0) {
        if (h.kind == Kind::Metafile) {
            // \picw and \pich of a metafile are hundredths of a millimetre.
            w = h.picw * kInchTwips / 2540;
            hh = h.pich * kInchTwips / 2540;
        } else {
            w = h.picw * 15;
            hh = h.pich * 15;
        }
    }
    return QSize(int(std::clamp<long long>(Scaled(w, h.scalex), 0, 22 * kInchTwips)),
                 int(std::clamp<long long>(Scaled(hh, h.scaley), 0, 22 * kInchTwips)));
}

} // namespace

// An object's own size comes first; if either side is missing, the picture in its result decides,
// with that picture's own scales.
QSize CVoltarisCntrItem::GoalTwips(const QByteArray& group) {
    QSize s;
    if (StartsWithWord(group, "object")) {
        const PictHead h = ReadHead(group);
        s = QSize(int(std::clamp<long long>(Scaled(h.objw, h.scalex), 0, 22 * kInchTwips)),
                  int(std::clamp<long long>(Scaled(h.objh, h.scaley), 0, 22 * kInchTwips)));
        if (s.width() <= 0 || s.height() <= 0) {
            const QByteArray inner = InnerPicture(group);
            if (!inner.isEmpty()) s = PictGoal(inner);
        }
    } else {
        s = PictGoal(group);
    }
    if (s.width() <= 0 || s.height() <= 0) s = QSize(kInchTwips, kInchTwips);
    return s;
}

QImage CVoltarisCntrItem::Picture() const {
    if (StartsWithWord(m_group, "pict")) return DecodePicture(m_group);
    const QByteArray inner = InnerPicture(m_group);
    return inner.isEmpty() ? QImage() : DecodePicture(inner);
}

void CNotesObjectHandler::Install(QTextDocument* doc) {
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    if (layout->handlerForObject(Rtf::kObjectType)) return;
    // The layout is the handler's parent and deletes it, so nothing else may.
    layout->registerHandler(Rtf::kObjectType, new CNotesObjectHandler(layout));
}

// Groups are compared by address and length, not by content, which is cheap and works because
// copies of a QByteArray share their bytes. A picture that failed to decode is cached as well. The
// reference holds only until the next call, which may erase or move entries.
const QImage& CNotesObjectHandler::PictureOf(const QByteArray& group) {
    for (Cached& c : m_cache)
        if (c.group.constData() == group.constData() && c.group.size() == group.size()) {
            if (!c.decoded) c.picture = CVoltarisCntrItem(group).Picture(), c.decoded = true;
            return c.picture;
        }
    if (m_cache.size() >= kCacheSize) m_cache.erase(m_cache.begin());
    m_cache.push_back({group, CVoltarisCntrItem(group).Picture(), true});
    return m_cache.back().picture;
}

QSizeF CNotesObjectHandler::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
    const QPaintDevice* device = doc ? doc->documentLayout()->paintDevice() : nullptr;
    const double dpiX = device ? device->logicalDpiX() : 96.0;
    const double dpiY = device ? device->logicalDpiY() : 96.0;
    const int w = format.intProperty(Rtf::kGoalWidth);
    const int h = format.intProperty(Rtf::kGoalHeight);
    // Twips to device units: 2880 at 96 dpi give 2880 * 96 / 1440 = 192. A missing property reads
    // as 0 and counts as 1 twip, so the size is never zero.
    return QSizeF(std::max(1, w) * dpiX / kInchTwips, std::max(1, h) * dpiY / kInchTwips);
}

void CNotesObjectHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                     const QTextFormat& format) {
    const QImage& picture = PictureOf(format.property(Rtf::kGroupBytes).toByteArray());
    if (!picture.isNull()) {
        painter->drawImage(rect, picture);
        return;
    }
    // Nothing to show: a framed box holds the object's place.
    painter->save();
    painter->setPen(QPen(Qt::darkGray, 0));
    painter->setBrush(QColor(235, 235, 235));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->drawLine(rect.topLeft(), rect.bottomRight() - QPointF(1, 1));
    painter->drawLine(rect.bottomLeft() - QPointF(0, 1), rect.topRight() - QPointF(1, 0));
    painter->restore();
}
