#pragma once
// The notes' rich text: RTF bytes to a QTextDocument and back, covering what
// the format bar makes (fonts, symbol-set runs, bold, italic, underline,
// colour, size, raised and lowered text, alignment, bullets). Embedded
// objects and pictures ride along as their groups' bytes, unchanged.
//
// Sizes and offsets are kept in twips in the character formats, so a value
// that is no whole half point survives a save; the file carries it in a
// control word of our own beside the standard one, which other readers skip.

#include <QTextFormat>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QTextDocument;

namespace Rtf {
// Character-format properties.
constexpr int kFace = QTextFormat::UserProperty + 1;        // QString, the face name as written
constexpr int kCharset = QTextFormat::UserProperty + 2;     // int, the font's \fcharset
constexpr int kSizeTwips = QTextFormat::UserProperty + 3;   // int
constexpr int kOffsetTwips = QTextFormat::UserProperty + 4; // int, positive raises
constexpr int kFamilyKind = QTextFormat::UserProperty + 5;  // QString, "fswiss", "froman", ...
constexpr int kGroupBytes = QTextFormat::UserProperty + 6;  // QByteArray, a kept group
constexpr int kGoalWidth = QTextFormat::UserProperty + 7;   // int twips, a kept group's shown size
constexpr int kGoalHeight = QTextFormat::UserProperty + 8;
// Block-format properties.
constexpr int kStartIndent = QTextFormat::UserProperty + 9; // int twips
constexpr int kOffset = QTextFormat::UserProperty + 10;     // int twips, the hanging offset
// The object type of a kept \object or \pict group.
constexpr int kObjectType = QTextFormat::UserObject + 1;

constexpr int kSymbolCharset = 2;
constexpr int kDefaultSizeTwips = 240; // RTF's size when a stream gives none

// Replaces the contents of `doc` with the notes read from `data`. The
// paragraph mark a stream ends with ends its last paragraph, so empty notes
// are one empty paragraph; WriteRtf puts a mark between paragraphs only. A
// damaged stream is read as far as it goes; false when it ended before its
// outer group closed (or had none).
bool ReadRtf(const uint8_t* data, size_t size, QTextDocument* doc);
inline bool ReadRtf(const std::vector<uint8_t>& bytes, QTextDocument* doc) {
    return ReadRtf(bytes.data(), bytes.size(), doc);
}
std::vector<uint8_t> WriteRtf(const QTextDocument& doc);

// Plain text (Windows-1252, lines ended by CR, LF or CR LF) as the notes'
// rich text: one paragraph a line in 10-point Arial, the RTF specials and
// bytes above 127 escaped, other control characters but the tab dropped.
std::vector<uint8_t> FromPlainText(const std::string& text);

// The offset just past the group that opens at data[start] ('{'), or size
// when the stream ends first (then `closed`, when given, is false); binary
// data after \bin is stepped over whole.
size_t GroupEnd(const uint8_t* data, size_t size, size_t start, bool* closed = nullptr);

// The display of twips: points, and the baseline shift Qt takes in percent.
double TwipsToPoints(int twips);
double BaselinePercent(int offsetTwips, int sizeTwips);
} // namespace Rtf
