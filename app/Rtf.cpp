/*
 * Turns RTF bytes into a QTextDocument and back, and wraps plain text as RTF. ReadRtf drives a
 * Reader that walks the bytes once, keeps a stack of group states, gathers text of one look into a
 * run and inserts the run when the look, the paragraph or a table changes. WriteRtf drives a
 * Writer that first collects fonts and colours, because the tables stand ahead of the text, and
 * then writes the blocks. Both sides share custom text properties that hold the exact twips, font
 * data and raw object bytes beside Qt's display values, so what was read can be written again.
 * GroupEnd finds the end of a group without interpreting it, for groups that are kept as bytes or
 * dropped.
 */
#include "app/Rtf.h"

#include <QBrush>
#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/VoltarisCntrItem.h"
#include "platform/ui/DC.h"
#include "platform/ui/Fonts.h"

namespace Rtf {

// A point has 20 twips, so 165 twips give 8.25 points, a size that half-points cannot name.
double TwipsToPoints(int twips) {
    return twips / 20.0;
}

// Qt takes a baseline shift as a percentage of the font size: 60 twips up at a size of 240 twips
// give 25. A size of zero or less gives no shift instead of a division by zero.
double BaselinePercent(int offsetTwips, int sizeTwips) {
    return sizeTwips > 0 ? 100.0 * offsetTwips / sizeTwips : 0.0;
}

namespace {

// Our own control words carrying a size or an offset in twips where the
// standard half-point words cannot; each follows its standard word and
// counts only while it agrees with it.
constexpr const char* kTwipsSizeWord = "xvtwfs";
constexpr const char* kTwipsOffsetWord = "xvtwup";

// The half-point words are held to this on reading and writing, which makes 32760 twips the
// largest size \fs can set.
constexpr int kMaxHalfPoints = 3276;   // 1638 points
constexpr int kMaxIndentTwips = 31680; // 22 inches
// Counts the entries of Reader's group stack, the one outside every group included. A group opened
// beyond it is passed over whole, so nested input cannot grow the stack without end.
constexpr int kMaxDepth = 512;

int HalfPoints(long long twips) {
    return int((std::llabs(twips) + 5) / 10);
}

bool IsLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}
// Gives -1 for anything but a hex digit, which is how ControlAt tells a broken \' escape.
int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What each byte shows: as Windows-1252, and in the symbol set.
using ByteTable = std::array<char16_t, 256>;
// Built on the first call, so that later bytes cost one array index instead of a string
// conversion. FromAnsi has to yield at least one character for each of the 256 bytes, as at(0) is
// taken unchecked.
const ByteTable& AnsiTable() {
    static const ByteTable table = [] {
        ByteTable t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = FromAnsi(std::string(1, char(i))).at(0).unicode();
        return t;
    }();
    return table;
}
const ByteTable& SymbolTable() {
    static const ByteTable table = [] {
        ByteTable t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = SymbolChar(uint8_t(i)).unicode();
        return t;
    }();
    return table;
}
QChar AnsiChar(uint8_t c) {
    return QChar(AnsiTable()[c]);
}

// Whether any of the eight bytes of `v` is a brace or a backslash.
inline bool HasSpecialByte(uint64_t v) {
    // The XOR turns a matching byte into zero, and a zero byte is one whose top bit appears when 1
    // is subtracted: 0x7B ^ 0x7B = 0, and 0 - 1 = 0xFF leaves 0x80. A borrow may mark the byte
    // above as well, but only when a lower byte really was zero, so the yes or no stays exact.
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    auto zero = [&](uint64_t x) { return (x - ones) & ~x & highs; };
    return (zero(v ^ (ones * '{')) | zero(v ^ (ones * '}')) | zero(v ^ (ones * '\\'))) != 0;
}

// A control word and its parameter, read from data[pos] just past the
// backslash. Parameters beyond the 32-bit range are held at its ends.
struct Word {
    char name[33] = {};
    int length = 0;
    bool hasParam = false;
    long long param = 0;
};

// Returns the position of the first byte after the word: for "fs20 a" the name is "fs", the
// parameter 20 and the result points at the "a". `w` must be freshly made, since the name and the
// number are added to what it holds.
size_t ReadWord(const uint8_t* data, size_t size, size_t pos, Word* w) {
    while (pos < size && IsLetter(data[pos])) {
        // Letters past the 32nd are consumed but not stored, so an overlong word still ends where
        // it should and its tail does not turn into text.
        if (w->length < 32) w->name[w->length++] = char(data[pos]);
        ++pos;
    }
    w->name[w->length] = 0;
    bool negative = false;
    // A minus sign belongs to the word only with a digit after it; otherwise it stays behind as
    // text.
    if (pos + 1 < size && data[pos] == '-' && IsDigit(data[pos + 1])) {
        negative = true;
        ++pos;
    }
    while (pos < size && IsDigit(data[pos])) {
        w->hasParam = true;
        // Once the value reaches 2^40 further digits are passed over without being added, so the
        // multiplication cannot overflow before the clamp below.
        if (w->param < (1LL << 40)) w->param = w->param * 10 + (data[pos] - '0');
        ++pos;
    }
    if (negative) w->param = -w->param;
    w->param = std::clamp<long long>(w->param, INT32_MIN, INT32_MAX);
    // One space after a word is its delimiter and is swallowed; a second one is text.
    if (pos < size && data[pos] == ' ') ++pos;
    return pos;
}

// One font of the table being read. `kind` is the family word without its backslash, such as
// "froman", kept so that the Writer can put it back.
struct FontEntry {
    QString face;
    int charset = 0;
    QString kind;
};

// What the text of the current group is for. It lives in GroupState, so closing the group returns
// to the surrounding purpose by itself.
enum class Dest { Text, FontTable, ColourTable, Bullet };

// The character look at one point of the stream. Fonts and colours are table numbers here and are
// resolved only when a run goes out, so a run must leave before its tables change.
struct CharState {
    // A negative number means the default font, which Font() looks up at the time of use.
    int font = -1;
    int sizeTwips = kDefaultSizeTwips;
    // Positive raises the text, negative lowers it.
    int offsetTwips = 0;
    bool bold = false, italic = false, underline = false;
    // 0 is the automatic colour and sets no foreground.
    int colour = 0;

    // Compares numbers, not resolved fonts: -1 and the default font's own number count as two
    // looks, which costs an extra run but changes no text.
    bool SameLook(const CharState& o) const {
        return font == o.font && sizeTwips == o.sizeTwips && offsetTwips == o.offsetTwips &&
               bold == o.bold && italic == o.italic && underline == o.underline &&
               colour == o.colour;
    }
};

// What a brace saves and restores. An opening brace copies the top entry, and dropping the copy at
// the closing one undoes the changes made inside.
struct GroupState {
    CharState chars;
    int uc = 1;
    Dest dest = Dest::Text;
};

// Paragraph settings are not part of GroupState: a closing brace leaves them as they are, and
// \pard resets them.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    bool bullet = false;
    // Twips; `fi` is the first line relative to `li`, so a hanging indent has a negative `fi`.
    int li = 0, fi = 0;
};

// Names of groups whose text is never notes text.
const char* const kSkippedDestinations[] = {"stylesheet",
                                            "info",
                                            "header",
                                            "headerl",
                                            "headerr",
                                            "headerf",
                                            "footer",
                                            "footerl",
                                            "footerr",
                                            "footerf",
                                            "footnote",
                                            "annotation",
                                            "pntxtb",
                                            "pntxta",
                                            "listtable",
                                            "listoverridetable",
                                            "revtbl",
                                            "rsidtbl",
                                            "generator",
                                            "xmlnstbl",
                                            "filetbl",
                                            "themedata",
                                            "colorschememapping",
                                            "latentstyles",
                                            "datastore",
                                            "fldinst",
                                            "txe",
                                            "xe",
                                            "tc",
                                            "bkmkstart",
                                            "bkmkend",
                                            "comment",
                                            "title",
                                            "author",
                                            "operator",
                                            "keywords",
                                            "subject",
                                            "doccomm"};

// What a control word means to the Reader. Several words may share a value, as the underline
// styles do, and Other covers each word without a table entry: ignored on its own, or a reason to
// drop its group when marked with \*.
enum class Kw {
    Other,
    Bin,
    Pict,
    Object,
    FontTbl,
    ColorTbl,
    Pn,
    PnText,
    Skipped,
    F,
    FCharset,
    FamilyKind,
    Red,
    Green,
    Blue,
    PnLvlBlt,
    PnLvlNumbered,
    U,
    Par,
    Pard,
    Plain,
    B,
    I,
    Ul,
    UlNone,
    Fs,
    TwipsSize,
    Up,
    Dn,
    TwipsOffset,
    Cf,
    Uc,
    Deff,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Fi,
    Char
};

// The characters that control words stand for.
const std::map<std::string, char16_t, std::less<>>& WordChars() {
    static const std::map<std::string, char16_t, std::less<>> chars = {
        {"tab", u'\t'},     {"line", 0x2028},      {"emdash", 0x2014},
        {"endash", 0x2013}, {"bullet", 0x2022},    {"lquote", 0x2018},
        {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}};
    return chars;
}

// Called for words that Keyword classed as Char, which come from the same map, so the "?" is a
// fallback for a name outside it.
char16_t KeywordChar(const Word& w) {
    const auto it = WordChars().find(std::string_view(w.name, size_t(w.length)));
    return it == WordChars().end() ? u'?' : it->second;
}

// The keys are views, so a lookup allocates nothing. That holds because the text behind them is
// string literals or the keys of WordChars' static map, which outlive the calls; do not add a name
// from a temporary string.
Kw Keyword(const Word& w) {
    static const std::unordered_map<std::string_view, Kw> table = [] {
        std::unordered_map<std::string_view, Kw> t = {{"bin", Kw::Bin},
                                                      {"pict", Kw::Pict},
                                                      {"object", Kw::Object},
                                                      {"fonttbl", Kw::FontTbl},
                                                      {"colortbl", Kw::ColorTbl},
                                                      {"pn", Kw::Pn},
                                                      {"f", Kw::F},
                                                      {"fcharset", Kw::FCharset},
                                                      {"red", Kw::Red},
                                                      {"green", Kw::Green},
                                                      {"blue", Kw::Blue},
                                                      {"pnlvlblt", Kw::PnLvlBlt},
                                                      {"pnlvlbody", Kw::PnLvlNumbered},
                                                      {"pnlvlcont", Kw::PnLvlNumbered},
                                                      {"u", Kw::U},
                                                      {"par", Kw::Par},
                                                      {"pard", Kw::Pard},
                                                      {"plain", Kw::Plain},
                                                      {"b", Kw::B},
                                                      {"i", Kw::I},
                                                      {"ul", Kw::Ul},
                                                      {"uld", Kw::Ul},
                                                      {"uldb", Kw::Ul},
                                                      {"ulw", Kw::Ul},
                                                      {"uldash", Kw::Ul},
                                                      {"ulth", Kw::Ul},
                                                      {"ulnone", Kw::UlNone},
                                                      {"fs", Kw::Fs},
                                                      {kTwipsSizeWord, Kw::TwipsSize},
                                                      {"up", Kw::Up},
                                                      {"dn", Kw::Dn},
                                                      {kTwipsOffsetWord, Kw::TwipsOffset},
                                                      {"cf", Kw::Cf},
                                                      {"uc", Kw::Uc},
                                                      {"deff", Kw::Deff},
                                                      {"ql", Kw::Ql},
                                                      {"qc", Kw::Qc},
                                                      {"qr", Kw::Qr},
                                                      {"qj", Kw::Qj},
                                                      {"li", Kw::Li},
                                                      {"fi", Kw::Fi}};
        for (const char* k :
             {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor", "ftech", "fbidi"})
            t.emplace(k, Kw::FamilyKind);
        t.emplace("pntext", Kw::PnText);
        // emplace leaves an existing key alone, so a name already given a meaning above keeps it.
        for (const char* k : kSkippedDestinations)
            t.emplace(k, Kw::Skipped);
        for (const auto& [name, ch] : WordChars())
            t.emplace(name, Kw::Char);
        return t;
    }();
    const auto it = table.find(std::string_view(w.name, size_t(w.length)));
    return it == table.end() ? Kw::Other : it->second;
}

// One pass over the bytes, into a document that the caller has emptied. An instance serves one
// Run, and it keeps only a pointer to the data, which must outlive it. The rule behind most of its
// steps is that text waits in m_run, so whatever changes the place or the tables it depends on
// calls Flush first.
class Reader {
public:
    Reader(const uint8_t* data, size_t size, QTextDocument* doc)
        : m_data(data), m_size(size), m_cursor(doc) {}

    bool Run() {
        // One edit block: the cursor then leaves the text unshaped until the end.
        m_cursor.beginEditBlock();
        const bool whole = Read();
        m_cursor.endEditBlock();
        return whole;
    }

private:
    // The stack holds one entry outside all groups and two inside the outer group, hence the test
    // for two at a closing brace. The result is true only when the outer group closed; data that
    // runs out, or a close with nothing open, still keeps the text read so far but gives false.
    // Bytes after the outer close are not looked at.
    bool Read() {
        size_t pos = 0;
        while (pos < m_size) {
            const uint8_t c = m_data[pos];
            // Anything but line ends and closing groups after a paragraph mark
            // belongs to a paragraph after it.
            if (m_markPending && c != '}' && c != '\r' && c != '\n') OpenMarkedParagraph();
            if (c == '{') {
                m_skip = 0;
                if (m_groups.size() >= kMaxDepth) {
                    // Too deep to mean anything: stepped over.
                    pos = GroupEnd(m_data, m_size, pos);
                    continue;
                }
                Push(pos);
                ++pos;
            } else if (c == '}') {
                ++pos;
                m_skip = 0;
                if (m_groups.size() <= 2) {
                    // The outer group closed (or a stray close came first): the notes end.
                    Finish();
                    return m_groups.size() == 2;
                }
                Pop();
            } else if (c == '\\') {
                pos = ControlAt(pos);
            } else if (c == '\r' || c == '\n') {
                // A bare line end in the stream is only layout; paragraphs come from \par or from
                // a backslash before the line end.
                ++pos;
            } else if (Top().dest == Dest::Text && m_skip == 0) {
                // Text first in a group makes it no picture or destination group.
                m_firstInGroup = false;
                pos = TextBytes(pos);
            } else {
                m_firstInGroup = false;
                // The slow path, byte by byte: table entries need their ";" seen, and fallback
                // characters have to be counted off one at a time.
                TextByte(c);
                ++pos;
            }
        }
        Finish();
        return false;
    }

    GroupState& Top() { return m_groups.back(); }

    // Remembers where the brace stands, so that TakeGroup can go back to it once the first word
    // shows what the group is.
    void Push(size_t pos) {
        GroupState g = Top();
        m_groups.push_back(g);
        m_groupStart = pos;
        m_firstInGroup = true;
    }

    // The entry outside every group is not removed, so Top() has something to return even after
    // unmatched closing braces.
    void Pop() {
        if (m_groups.size() > 1) m_groups.pop_back();
        m_firstInGroup = false;
        m_ignorable = false;
    }

    // Steps over the group opened at m_groupStart, keeping it when asked.
    size_t TakeGroup(bool keep) {
        // The scan restarts at the group's own brace and ends past its closing one, which Read
        // therefore does not see; the Pop below takes off the level that Push added for it. This
        // works only for the first word of a group, while m_groupStart still names the innermost
        // group.
        bool closed = false;
        const size_t end = GroupEnd(m_data, m_size, m_groupStart, &closed);
        // A group cut off by the end of the data is dropped. The Writer copies kept bytes out
        // unchanged, and without their closing brace they would swallow the text after them.
        if (keep && closed) {
            // Pending text stands before the object in the stream, so it has to be inserted first.
            Flush();
            const QByteArray bytes(reinterpret_cast<const char*>(m_data + m_groupStart),
                                   qsizetype(end - m_groupStart));
            QTextCharFormat f;
            f.setObjectType(kObjectType);
            f.setProperty(kGroupBytes, bytes);
            const QSize goal = CVoltarisCntrItem::GoalTwips(bytes);
            f.setProperty(kGoalWidth, goal.width());
            f.setProperty(kGoalHeight, goal.height());
            // One U+FFFC character stands for the whole group and carries its bytes as a property.
            // The object type tells it from a U+FFFC that was ordinary text.
            m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
        }
        Pop();
        return end;
    }

    // Handles a backslash at `pos` and returns the position after what it introduced. The
    // first-in-group mark is read and cleared here, because only the first item of a group can
    // make it a picture or a destination.
    size_t ControlAt(size_t pos) {
        const bool first = m_firstInGroup;
        m_firstInGroup = false;
        if (pos + 1 >= m_size) return m_size;
        const uint8_t n = m_data[pos + 1];
        if (IsLetter(n)) {
            Word w;
            const size_t next = ReadWord(m_data, m_size, pos + 1, &w);
            return ControlWord(w, next, first);
        }
        if (n == '\'') {
            const int hi = pos + 2 < m_size ? HexValue(m_data[pos + 2]) : -1;
            const int lo = pos + 3 < m_size ? HexValue(m_data[pos + 3]) : -1;
            // \'e9 gives 14 * 16 + 9 = 233. With a bad digit no character is added, but the four
            // bytes are passed all the same.
            if (hi >= 0 && lo >= 0) TextByte(uint8_t(hi * 16 + lo));
            return std::min(pos + 4, m_size);
        }
        if (n == '*') {
            // \* only marks the word after it, so that word must still count as the group's first:
            // in {\*\pn the \pn has to be recognised as opening its group.
            m_ignorable = true;
            m_firstInGroup = first;
            return pos + 2;
        }
        if (m_skip > 0) {
            --m_skip;
            return pos + 2;
        }
        switch (n) {
        case '\\':
        case '{':
        case '}':
            TextByte(n);
            break;
        case '~':
            TextChar(QChar(0x00A0));
            break;
        case '_':
            TextChar(QChar(0x2011));
            break;
        // A backslash before a line end acts as \par. With CR LF the LF is left behind, and Read
        // passes over it, so the pair makes one paragraph.
        case '\r':
        case '\n':
            Paragraph();
            break;
        default:
            break;
        }
        return pos + 2;
    }

    size_t ControlWord(const Word& w, size_t next, bool first) {
        // The \* mark holds for a single word, so it is taken and cleared before anything can
        // return.
        const bool ignorable = m_ignorable;
        m_ignorable = false;
        const Kw kw = Keyword(w);
        const int p = int(w.param);

        // The bytes after \bin are raw and may contain braces or backslashes, so they must not
        // reach the parser. The length is cut to what is left of the data.
        if (kw == Kw::Bin) {
            if (w.hasParam && w.param > 0)
                next += size_t(std::min<long long>(w.param, (long long)(m_size - next)));
            return next;
        }
        if (first) {
            switch (kw) {
            case Kw::Pict:
            case Kw::Object:
                // A picture or object inside a table, or marked with \*, is stepped over without
                // being kept.
                return TakeGroup(Top().dest == Dest::Text && !ignorable);
            // Text read so far takes the fonts and colours it was read with
            // (its symbol characters were mapped by them): out before a
            // table changes them.
            case Kw::FontTbl:
                Flush();
                Top().dest = Dest::FontTable;
                m_formats.clear();
                return next;
            case Kw::ColorTbl:
                Flush();
                Top().dest = Dest::ColourTable;
                // Cached formats were resolved through the old tables, so they go together with
                // them.
                m_formats.clear();
                m_colours.clear();
                m_colour = QColor(0, 0, 0);
                m_colourSet = false;
                return next;
            case Kw::Pn:
                Top().dest = Dest::Bullet;
                return next;
            // The bullet's text group: its dot is drawn in the paragraph's
            // own format, which is the state the group starts in (the state
            // at the last \par is the previous paragraph's). Before any
            // character word the stream has said nothing of it.
            case Kw::PnText:
                if (Top().dest == Dest::Text && !Top().chars.SameLook(CharState{})) {
                    Flush();
                    m_cursor.setBlockCharFormat(CachedFormat(Top().chars));
                }
                // The group's own text is a ready-made bullet for programs that do not know \pn.
                // The bullet here comes from the list that ApplyParagraph makes, so keeping this
                // text would show it twice.
                return TakeGroup(false);
            case Kw::Skipped:
                return TakeGroup(false);
            default:
                // A word marked with \* that has no case above takes its whole group with it,
                // which is what the mark asks of a reader that does not know the word.
                if (ignorable) return TakeGroup(false);
                break;
            }
        }

        switch (Top().dest) {
        case Dest::FontTable:
            if (kw == Kw::F) {
                m_font = p;
                // Starts a blank entry, so a number defined twice keeps its last definition. The
                // charset and family words below count only once this entry exists.
                m_fonts[p] = FontEntry{};
                m_fontName.clear();
            } else if (kw == Kw::FCharset) {
                if (m_fonts.count(m_font)) m_fonts[m_font].charset = p;
            } else if (kw == Kw::FamilyKind) {
                if (m_fonts.count(m_font)) m_fonts[m_font].kind = QString::fromLatin1(w.name);
            }
            return next;
        case Dest::ColourTable:
            if (kw == Kw::Red)
                m_colour.setRed(std::clamp(p, 0, 255));
            else if (kw == Kw::Green)
                m_colour.setGreen(std::clamp(p, 0, 255));
            else if (kw == Kw::Blue)
                m_colour.setBlue(std::clamp(p, 0, 255));
            else
                return next;
            // Tells an entry that names black from an empty one, since m_colour is black in both
            // cases.
            m_colourSet = true;
            return next;
        case Dest::Bullet:
            if (kw == Kw::PnLvlBlt)
                m_para.bullet = true;
            else if (kw == Kw::PnLvlNumbered)
                m_para.bullet = false;
            return next;
        case Dest::Text:
            break;
        }

        if (kw == Kw::U) {
            // The parameter is a signed 16-bit number in the standard: -3913 becomes 61623, which
            // is 0xF0B7 and in a symbol font means the byte 0xB7.
            const int u = p < 0 ? p + 65536 : p;
            if (w.hasParam && u >= 0x20 && u <= 0xFFFF) {
                const FontEntry* f = Font(Top().chars.font);
                if (f && f->charset == kSymbolCharset && u >= 0xF000 && u <= 0xF0FF) {
                    // The symbol byte, taken as that byte would be: a control
                    // character is no text (the writer has nothing for it).
                    const uint8_t c = uint8_t(u & 0xFF);
                    if (c >= 0x20 || c == '\t') TextChar(SymbolChar(c));
                } else
                    TextChar(QChar(char16_t(u)));
            }
            m_skip = Top().uc;
            return next;
        }
        // A whole control word counts as one fallback character and is not carried out.
        if (m_skip > 0) {
            --m_skip;
            return next;
        }
        CharState& cs = Top().chars;
        // A switch word without a parameter turns its attribute on, and 0 turns it off: \b and
        // \b0.
        const bool on = !w.hasParam || w.param != 0;
        switch (kw) {
        case Kw::Par:
            Paragraph();
            break;
        case Kw::Pard:
            // Clears the bullet along with the alignment and the indents, so a bulleted paragraph
            // has to name its \pn group after its \pard.
            m_para = ParaState{};
            break;
        case Kw::Plain:
            // Names the default font by its number and returns the other attributes to their
            // starting values.
            cs = CharState{m_defaultFont};
            break;
        case Kw::B:
            cs.bold = on;
            break;
        case Kw::I:
            cs.italic = on;
            break;
        case Kw::Ul:
            cs.underline = on;
            break;
        case Kw::UlNone:
            cs.underline = false;
            break;
        case Kw::F:
            cs.font = p;
            break;
        case Kw::Fs:
            // Half-points are 10 twips each. Without a parameter the size is 24 half-points, or
            // 240 twips, and \fs0 is raised to the smallest size, 10 twips.
            cs.sizeTwips = 10 * std::clamp(w.hasParam ? p : 24, 1, kMaxHalfPoints);
            break;
        case Kw::TwipsSize:
            // \fs17\xvtwfs165 first sets 170; HalfPoints(165) is 17 and agrees, so 165 is taken.
            // If another program changed the \fs but left our word behind, the two disagree and
            // the standard word wins.
            if (cs.sizeTwips % 10 == 0 && p > 0 && HalfPoints(p) == cs.sizeTwips / 10)
                cs.sizeTwips = p;
            break;
        case Kw::Up:
            cs.offsetTwips = 10 * std::clamp(w.hasParam ? p : 6, 0, kMaxHalfPoints);
            break;
        case Kw::Dn:
            cs.offsetTwips = -10 * std::clamp(w.hasParam ? p : 6, 0, kMaxHalfPoints);
            break;
        case Kw::TwipsOffset: {
            const int o = cs.offsetTwips;
            if (o % 10 == 0 && HalfPoints(p) == std::abs(o) / 10 && (o == 0 || (o > 0) == (p > 0)))
                cs.offsetTwips = p;
            break;
        }
        case Kw::Cf:
            cs.colour = p;
            break;
        case Kw::Uc:
            Top().uc = std::clamp(p, 0, 10);
            break;
        case Kw::Deff:
            // Text read so far keeps the default font it was read under.
            Flush();
            m_defaultFont = p;
            m_formats.clear();
            break;
        case Kw::Ql:
            m_para.align = Qt::AlignLeft;
            break;
        case Kw::Qc:
            m_para.align = Qt::AlignHCenter;
            break;
        case Kw::Qr:
            m_para.align = Qt::AlignRight;
            break;
        case Kw::Qj:
            m_para.align = Qt::AlignJustify;
            break;
        case Kw::Li:
            // Limits the indents, so the sum made in ApplyParagraph stays far inside an int.
            m_para.li = std::clamp(p, -kMaxIndentTwips, kMaxIndentTwips);
            break;
        case Kw::Fi:
            m_para.fi = std::clamp(p, -kMaxIndentTwips, kMaxIndentTwips);
            break;
        case Kw::Char:
            TextChar(QChar(KeywordChar(w)));
            break;
        default:
            break;
        }
        return next;
    }

    // Gives null when the table has no such font. The callers then read bytes as Windows-1252, and
    // Format sets no face.
    const FontEntry* Font(int n) const {
        auto it = m_fonts.find(n < 0 ? m_defaultFont : n);
        return it == m_fonts.end() ? nullptr : &it->second;
    }

    // Sends one byte where the current group wants it. The fallback count goes first, because a
    // skipped byte must not reach a font name or the text.
    void TextByte(uint8_t c) {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        switch (Top().dest) {
        case Dest::FontTable:
            // The semicolon ends a font's name, which is gathered in m_fontName because it may
            // come as plain bytes mixed with \' escapes.
            if (c == ';') {
                if (m_fonts.count(m_font)) m_fonts[m_font].face = m_fontName.trimmed();
                m_fontName.clear();
            } else if (m_fonts.count(m_font)) {
                m_fontName.append(AnsiChar(c));
            }
            return;
        case Dest::ColourTable:
            // The size limit keeps a damaged table from growing without end; entries beyond it are
            // dropped.
            if (c == ';' && m_colours.size() < 65536) {
                // An entry without colour words is the automatic colour.
                m_colours.push_back(m_colourSet ? m_colour : QColor());
                m_colour = QColor(0, 0, 0);
                m_colourSet = false;
            }
            return;
        case Dest::Bullet:
            return;
        case Dest::Text:
            break;
        }
        // Control characters are no text; a tab is the one kept.
        if (c < 0x20 && c != '\t') return;
        const FontEntry* f = Font(Top().chars.font);
        TextChar(f && f->charset == kSymbolCharset ? SymbolChar(c) : AnsiChar(c));
    }

    // Keeps m_run to a single look. The look is compared when text arrives, not when a format word
    // does, so a change that is undone before the next character splits nothing.
    void StartRun() {
        if (!m_run.empty() && !m_runState.SameLook(Top().chars)) Flush();
        if (m_run.empty()) m_runState = Top().chars;
    }

    // Characters named by words, such as \tab, are dropped here when they stand inside a table or
    // bullet group.
    void TextChar(QChar ch) {
        if (Top().dest != Dest::Text) return;
        StartRun();
        m_run.push_back(ch.unicode());
    }

    // The plain text bytes from `pos` on, taken at once.
    size_t TextBytes(size_t pos) {
        // These are the bytes Read handles itself. It calls this function on any other byte, so at
        // least one byte is consumed and the main loop moves on.
        static const std::array<bool, 256> stop = [] {
            std::array<bool, 256> t{};
            t['{'] = t['}'] = t['\\'] = t['\r'] = t['\n'] = true;
            return t;
        }();
        size_t end = pos;
        while (end < m_size && !stop[m_data[end]])
            ++end;
        StartRun();
        // The font is looked up once for the stretch, since no control word can lie within it.
        const FontEntry* f = Font(Top().chars.font);
        const bool symbol = f && f->charset == kSymbolCharset;
        const ByteTable& table = symbol ? SymbolTable() : AnsiTable();
        for (size_t i = pos; i < end; ++i)
            if (m_data[i] >= 0x20 || m_data[i] == '\t') m_run.push_back(table[m_data[i]]);
        return end;
    }

    // Stores the stream's own values as properties next to the ones Qt draws with. The Writer
    // prefers the properties, so a size of 165 twips or a face that MappedFamily replaced for
    // display goes back as it came.
    QTextCharFormat Format(const CharState& s) const {
        QTextCharFormat f;
        if (const FontEntry* font = Font(s.font)) {
            f.setProperty(kFace, font->face);
            f.setProperty(kCharset, font->charset);
            if (!font->kind.isEmpty()) f.setProperty(kFamilyKind, font->kind);
            f.setFontFamilies({MappedFamily(font->face.toStdString())});
        }
        f.setProperty(kSizeTwips, s.sizeTwips);
        f.setFontPointSize(TwipsToPoints(s.sizeTwips));
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        // Number 0, a number past the table and an automatic entry all leave the foreground unset,
        // which the Writer puts out as colour 0.
        if (s.colour > 0 && size_t(s.colour) < m_colours.size() &&
            m_colours[size_t(s.colour)].isValid())
            f.setForeground(m_colours[size_t(s.colour)]);
        if (s.offsetTwips != 0) {
            f.setProperty(kOffsetTwips, s.offsetTwips);
            f.setBaselineOffset(BaselinePercent(s.offsetTwips, s.sizeTwips));
        }
        return f;
    }

    // The reference points into m_formats and holds only until the next call or clear, so use it
    // at once.
    const QTextCharFormat& CachedFormat(const CharState& st) {
        for (const auto& [state, format] : m_formats)
            if (state.SameLook(st)) return format;
        // Sixteen looks are kept and the oldest makes room, which keeps the linear search short.
        if (m_formats.size() >= 16) m_formats.erase(m_formats.begin());
        m_formats.emplace_back(st, Format(st));
        return m_formats.back().second;
    }

    // Inserts the waiting run at the cursor. It has to come before a paragraph ends, an object
    // goes in, or the fonts, colours or default font change; with nothing waiting it does nothing.
    void Flush() {
        if (m_run.empty()) return;
        m_cursor.insertText(
            QString(reinterpret_cast<const QChar*>(m_run.data()), qsizetype(m_run.size())),
            CachedFormat(m_runState));
        m_run.clear();
    }

    // Formats the block at the cursor from m_para when its paragraph ends, because alignment and
    // indent words may stand anywhere before the \par.
    void ApplyParagraph() {
        QTextBlockFormat bf;
        bf.setAlignment(m_para.align);
        // The indents are kept in another form: \li360 with \fi-360 gives a start of 0 and an
        // offset of 360. Block turns them back with li = start + offset and fi = -offset.
        bf.setProperty(kStartIndent, m_para.li + m_para.fi);
        bf.setProperty(kOffset, -m_para.fi);
        if (!m_para.bullet) {
            // With 1440 twips and 96 pixels to the inch, 15 twips make a pixel, so 360 twips are a
            // margin of 24. A bulleted paragraph leaves its margins to the list and keeps the
            // indents as properties only.
            bf.setLeftMargin(m_para.li / 15.0);
            bf.setTextIndent(m_para.fi / 15.0);
        }
        // Replaces the whole block format, which is also where Qt records list membership, so the
        // block joins its list after this.
        m_cursor.setBlockFormat(bf);
        if (!m_para.bullet) {
            // An ordinary paragraph ends the list; the next bullet starts a new one, while bullets
            // in a row share theirs.
            m_list = nullptr;
        } else if (m_list) {
            m_list->add(m_cursor.block());
        } else {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::ListDisc);
            m_list = m_cursor.createList(lf);
        }
    }

    // A paragraph mark ends its paragraph; the next one opens only once
    // something follows the mark, so that the mark every stream ends with
    // ends the last paragraph and makes none of its own. The writer puts a
    // \pard at the start of every paragraph, an empty last one included.
    void Paragraph() {
        if (Top().dest != Dest::Text) return;
        OpenMarkedParagraph();
        Flush();
        ApplyParagraph();
        m_markPending = true;
        // The look in force at the mark is what the next paragraph starts in, even if it stays
        // empty.
        m_markFormat = Format(Top().chars);
    }

    // Opens the paragraph announced by the last mark. It gets a plain block format here, as its
    // own settings are applied when it ends.
    void OpenMarkedParagraph() {
        if (!m_markPending) return;
        m_markPending = false;
        m_cursor.insertBlock(QTextBlockFormat(), m_markFormat);
    }

    // Ends the last paragraph once, whether the stream closed it with a mark or stopped after bare
    // text.
    void Finish() {
        if (m_markPending) {
            // The last paragraph was ended and formatted at its mark. Empty,
            // it takes the mark's format, in which typing there goes on.
            m_markPending = false;
            // A block of length 1 holds nothing but its separator, so it is empty. A bullet is
            // left out because its character format is that of its dot, set at \pntext.
            if (m_cursor.block().length() == 1 && !m_cursor.block().textList())
                m_cursor.setBlockCharFormat(m_markFormat);
            return;
        }
        Flush();
        ApplyParagraph();
    }

    const uint8_t* m_data;
    size_t m_size;
    QTextCursor m_cursor;
    std::vector<GroupState> m_groups{GroupState{}}; // [0]: outside every group
    // Where the last opened group began; valid for TakeGroup only until something else is read, as
    // closing an inner group does not restore it.
    size_t m_groupStart = 0;
    bool m_firstInGroup = false;
    bool m_ignorable = false;
    int m_skip = 0;
    std::map<int, FontEntry> m_fonts;
    // The entry the font table is filling at the moment, not the font of the text.
    int m_font = 0;
    int m_defaultFont = 0;
    QString m_fontName;
    // Until a colour table is read, there is just the automatic colour at 0.
    std::vector<QColor> m_colours{QColor()};
    QColor m_colour{0, 0, 0};
    bool m_colourSet = false;
    ParaState m_para;
    // A paragraph mark read with nothing after it yet, and the format the
    // paragraph after it starts in.
    bool m_markPending = false;
    QTextCharFormat m_markFormat;
    // The list of the paragraph before, owned by the document; null after an ordinary paragraph.
    QTextList* m_list = nullptr;
    std::u16string m_run;
    CharState m_runState;
    // Formats of recent looks; they depend on the font and colour tables,
    // so those empty it.
    std::vector<std::pair<CharState, QTextCharFormat>> m_formats;
};

// ---- writing ----

struct WriteFont {
    QString face;
    int charset = 0;
    QString kind;
};

// Writes one document, once: Run hands its buffer away. The character members hold the state a
// reader is in after the words written so far, so Chars puts out only the differences. They must
// change together with the output.
class Writer {
public:
    explicit Writer(const QTextDocument& doc) : m_doc(doc) {}

    std::vector<uint8_t> Run() {
        CollectTables();
        Raw("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            const WriteFont& f = m_fonts[i];
            Raw("{\\f" + std::to_string(i) + "\\" +
                (f.kind.isEmpty() ? std::string("fnil") : f.kind.toStdString()) + "\\fcharset" +
                std::to_string(f.charset) + " ");
            // The name goes through the text escapes, so a brace or a character outside the byte
            // set cannot break the table.
            for (QChar ch : f.face)
                TextChar(ch, false);
            Raw(";}");
        }
        Raw("}\n");
        if (m_colours.size() > 1) {
            // The bare semicolon is entry 0, the automatic colour. A document whose first colour
            // is red gives {\colortbl ;\red255\green0\blue0;} and its text says \cf1.
            Raw("{\\colortbl ;");
            for (size_t i = 1; i < m_colours.size(); ++i)
                Raw("\\red" + std::to_string(m_colours[i].red()) + "\\green" +
                    std::to_string(m_colours[i].green()) + "\\blue" +
                    std::to_string(m_colours[i].blue()) + ";");
            Raw("}\n");
        }
        Raw("\\viewkind4\\uc1");
        m_delim = true;
        for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
            Block(b);
            // The mark stands between paragraphs and not after the last one, whose text the Reader
            // closes when the outer group ends.
            if (b.next().isValid()) {
                Raw("\\par\n");
                // The line end after \par already separates the word from the text, so no space is
                // needed.
                m_delim = false;
            }
        }
        Raw("}\n");
        return std::move(m_out);
    }

private:
    // Prefers the face that was read over the family shown on screen. Text that came in by other
    // ways has only a family, and Arial stands in when there is neither.
    static QString FaceOf(const QTextCharFormat& f) {
        QString face = f.property(kFace).toString();
        if (face.isEmpty() && !f.fontFamilies().toStringList().isEmpty())
            face = f.fontFamilies().toStringList().first();
        return face.isEmpty() ? QStringLiteral("Arial") : face;
    }

    // Face and charset identify a font; the family word of the first one met is kept. A font added
    // after the table is written would get a number that the table lacks, so CollectTables must
    // have seen each format that Block passes to Chars.
    int FontIndex(const QString& face, int charset, const QString& kind) {
        for (size_t i = 0; i < m_fonts.size(); ++i)
            if (m_fonts[i].face == face && m_fonts[i].charset == charset) return int(i);
        m_fonts.push_back({face, charset, kind});
        return int(m_fonts.size() - 1);
    }

    int FontOf(const QTextCharFormat& f) {
        return FontIndex(FaceOf(f), f.property(kCharset).toInt(),
                         f.property(kFamilyKind).toString());
    }

    static bool HasColour(const QTextCharFormat& f) {
        return f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush;
    }

    // Colours are matched by their red, green and blue alone. The search starts at 1, since 0 is
    // reserved for text without a colour of its own.
    int ColourOf(const QTextCharFormat& f) {
        if (!HasColour(f)) return 0;
        const QColor c = f.foreground().color();
        for (size_t i = 1; i < m_colours.size(); ++i)
            if (m_colours[i].rgb() == c.rgb()) return int(i);
        m_colours.push_back(c);
        return int(m_colours.size() - 1);
    }

    static bool IsBullet(const QTextBlock& b) { return b.textList() != nullptr; }
    // A bullet's dot is drawn in its paragraph's own character format; one
    // without a size is the document's default, which needs no words.
    static bool HasMarkerFormat(const QTextBlock& b) {
        const QTextCharFormat f = b.charFormat();
        return IsBullet(b) && !f.isImageFormat() && f.objectType() != kObjectType &&
               (f.hasProperty(kSizeTwips) || f.fontPointSize() > 0);
    }

    // Visits the formats in the order Block will, so fonts and colours are numbered by first use.
    // A new kind of run in Block needs its format gathered here too.
    void CollectTables() {
        bool bullets = false;
        for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
            bullets = bullets || IsBullet(b);
            if (HasMarkerFormat(b)) {
                FontOf(b.charFormat());
                ColourOf(b.charFormat());
            }
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                if (!frag.isValid()) continue;
                const QTextCharFormat f = frag.charFormat();
                if (f.objectType() == kObjectType) continue;
                FontOf(f);
                ColourOf(f);
            }
        }
        // The header names font 0 as the default, so the table needs at least one entry. This
        // comes before the bullet font, so that Symbol does not become the default in a document
        // without text.
        if (m_fonts.empty()) FontIndex(QStringLiteral("Arial"), 0, QStringLiteral("fswiss"));
        if (bullets)
            m_bulletFont =
                FontIndex(QStringLiteral("Symbol"), kSymbolCharset, QStringLiteral("ftech"));
    }

    // Leaves m_delim alone, so a caller that ends on a control word or on a brace has to set it.
    void Raw(const std::string& s) { m_out.insert(m_out.end(), s.begin(), s.end()); }
    void Word(const std::string& w) {
        Raw(w);
        m_delim = true;
    }
    // A control word runs on through letters and digits, so "x" after \b needs the space: without
    // it a reader would find the word \bx.
    void Literal(char c) {
        if (m_delim) m_out.push_back(' ');
        m_delim = false;
        m_out.push_back(uint8_t(c));
    }
    // The backslash ends the word before it and the two digits end the escape, so no space is
    // needed on either side.
    void Hex(int b) {
        static const char digits[] = "0123456789abcdef";
        Raw(std::string("\\'") + digits[(b >> 4) & 15] + digits[b & 15]);
        m_delim = false;
    }

    void TextChar(QChar ch, bool symbol) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            Raw(std::string("\\") + char(u));
            m_delim = false;
            return;
        }
        if (u == '\t') return Word("\\tab");
        if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator) return Word("\\line");
        if (u == 0x00A0) {
            Raw("\\~");
            m_delim = false;
            return;
        }
        if (u < 0x20) return;
        const int b = symbol ? SymbolByte(ch) : AnsiByte(ch);
        if (b >= 0x20 && b < 0x80) return Literal(char(b));
        if (b >= 0x80) return Hex(b);
        Raw("\\u" + std::to_string(int(int16_t(u))));
        m_delim = false;
        Literal('?');
    }

    // Each paragraph begins with \pard, so it names only what differs from the defaults and the
    // paragraph before leaves nothing behind. Left alignment is the default and is not written.
    void Block(const QTextBlock& b) {
        const QTextBlockFormat bf = b.blockFormat();
        Word("\\pard");
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            Word("\\qc");
        else if (a & Qt::AlignRight)
            Word("\\qr");
        else if (a & Qt::AlignJustify)
            Word("\\qj");
        const int start = bf.property(kStartIndent).toInt();
        const int offset = bf.property(kOffset).toInt();
        if (IsBullet(b)) {
            // The dot's format goes first: the reader takes it from the state
            // the bullet's text group starts in.
            if (HasMarkerFormat(b)) Chars(b.charFormat());
            const std::string f = std::to_string(m_bulletFont);
            // The first group shows a dot in programs that do not know \pn; the second is what the
            // Reader makes the bullet from. The \f stays inside its braces, so m_font remains
            // right.
            Raw("{\\pntext\\f" + f + "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + f +
                "\\pnindent0{\\pntxtb\\'b7}}");
            m_delim = false;
        }
        // The Reader's sums undone: a start of 0 and an offset of 360 give \fi-360 and \li360.
        if (offset != 0) Word("\\fi" + std::to_string(-offset));
        if (start + offset != 0) Word("\\li" + std::to_string(start + offset));
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const QTextCharFormat f = frag.charFormat();
            if (f.objectType() == kObjectType) {
                const QByteArray bytes = f.property(kGroupBytes).toByteArray();
                // Qt may join neighbours of equal format into one fragment, so the group is
                // written once for each character in it.
                for (int i = 0; i < frag.length(); ++i)
                    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
                m_delim = false;
                continue;
            }
            if (f.isImageFormat()) continue;
            Chars(f);
            // Objects and pictures have their own formats (above); a U+FFFC in
            // ordinary text is a character the stream held, and goes back as one.
            const bool symbol = f.property(kCharset).toInt() == kSymbolCharset;
            for (QChar ch : frag.text())
                TextChar(ch, symbol);
        }
    }

    void Chars(const QTextCharFormat& f) {
        const int font = FontOf(f);
        if (font != m_font) Word("\\f" + std::to_string(m_font = font));
        int size = f.property(kSizeTwips).toInt();
        // Text formatted in the editor may have only a point size: 8.25 points give 8.25 * 20 =
        // 165 twips.
        if (size <= 0)
            size = f.fontPointSize() > 0 ? int(f.fontPointSize() * 20 + 0.5) : kDefaultSizeTwips;
        if (size != m_size) {
            m_size = size;
            // The standard word carries the rounded size for other programs, and ours follows only
            // when rounding lost something: 165 gives \fs17\xvtwfs165, while 160 gives just \fs16.
            Word("\\fs" + std::to_string(std::clamp(HalfPoints(size), 1, kMaxHalfPoints)));
            if (size % 10 != 0) Word(std::string("\\") + kTwipsSizeWord + std::to_string(size));
        }
        // RTF has only bold or not, so weights from DemiBold up count as bold.
        const bool bold = f.fontWeight() >= QFont::DemiBold;
        if (bold != m_bold) Word((m_bold = bold) ? "\\b" : "\\b0");
        if (f.fontItalic() != m_italic) Word((m_italic = f.fontItalic()) ? "\\i" : "\\i0");
        if (f.fontUnderline() != m_underline)
            Word((m_underline = f.fontUnderline()) ? "\\ul" : "\\ulnone");
        const int colour = ColourOf(f);
        if (colour != m_colour) Word("\\cf" + std::to_string(m_colour = colour));
        const int offset = f.property(kOffsetTwips).toInt();
        if (offset != m_offset) {
            m_offset = offset;
            Word((offset < 0 ? "\\dn" : "\\up") + std::to_string(HalfPoints(offset)));
            if (offset % 10 != 0)
                Word(std::string("\\") + kTwipsOffsetWord + std::to_string(offset));
        }
    }

    const QTextDocument& m_doc;
    std::vector<uint8_t> m_out;
    std::vector<WriteFont> m_fonts;
    // Entry 0 is a placeholder for the automatic colour, which keeps the indexes equal to the \cf
    // numbers.
    std::vector<QColor> m_colours{QColor()};
    int m_bulletFont = 0;
    // Whether the output ends in a control word, so that a literal character after it needs a
    // space between.
    bool m_delim = false;
    // No font or size is -1, so the first run states both. The others start at the values a reader
    // assumes, and nothing is written until they differ.
    int m_font = -1, m_size = -1, m_colour = 0, m_offset = 0;
    bool m_bold = false, m_italic = false, m_underline = false;
};

} // namespace

// Expects the opening brace at `start` and returns the position after its match: 7 for "{a{b}c}"
// from 0. Without a match it returns `size` and leaves *closed false.
size_t GroupEnd(const uint8_t* data, size_t size, size_t start, bool* closed) {
    if (closed) *closed = false;
    static const std::array<bool, 256> special = [] {
        std::array<bool, 256> t{};
        t['{'] = t['}'] = t['\\'] = true;
        return t;
    }();
    size_t depth = 0;
    size_t i = start;
    while (i < size) {
        // Long stretches of picture data hold none of the three: eight bytes at a time.
        while (i + 8 <= size) {
            // memcpy lets the eight bytes start at any address, where a cast pointer would need
            // alignment.
            uint64_t v;
            std::memcpy(&v, data + i, 8);
            if (HasSpecialByte(v)) break;
            i += 8;
        }
        if (i >= size) break;
        const uint8_t c = data[i];
        if (!special[c]) {
            ++i;
            continue;
        }
        if (c == '{') {
            ++depth;
            ++i;
        } else if (c == '}') {
            ++i;
            if (--depth == 0) {
                if (closed) *closed = true;
                return i;
            }
        } else if (i + 1 < size && IsLetter(data[i + 1])) {
            Word w;
            i = ReadWord(data, size, i + 1, &w);
            // Raw \bin data may hold unbalanced braces, so it is jumped by its count, cut to the
            // bytes that remain.
            if (w.hasParam && w.param > 0 && std::strcmp(w.name, "bin") == 0)
                i += size_t(std::min<long long>(w.param, (long long)(size - i)));
        } else {
            // Passes the backslash with the byte after it, so \{ and \} do not change the depth.
            // At the very end this steps beyond `size`, which only ends the loop.
            i += 2;
        }
    }
    return size;
}

// Replaces the content of `doc`. False means that the outer group did not close, and what was read
// up to there stays in the document; empty input leaves it empty and also gives false.
bool ReadRtf(const uint8_t* data, size_t size, QTextDocument* doc) {
    const bool undo = doc->isUndoRedoEnabled();
    // Loading is not an edit: undo is off meanwhile and then returns to the caller's setting, and
    // the modified flag is cleared last because the inserts set it.
    doc->setUndoRedoEnabled(false);
    doc->clear();
    Reader reader(data, size, doc);
    const bool complete = size > 0 && reader.Run();
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    return complete;
}

std::vector<uint8_t> WriteRtf(const QTextDocument& doc) {
    return Writer(doc).Run();
}

// Wraps text of one byte per character, where the bytes from 0x80 up are read as Windows-1252.
// Control characters other than tabs and line ends are dropped.
std::vector<uint8_t> FromPlainText(const std::string& text) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss "
                      "Arial;}}\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The CR of a CR LF pair is passed over and the LF makes the paragraph; a lone CR or LF
        // makes one as well.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r') {
            rtf += "\\par\n";
        } else if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += char(c);
        } else if (c >= 0x80) {
            char buf[8];
            // 0xE9 becomes \'e9: four characters and the terminator, well within the buffer.
            std::snprintf(buf, sizeof buf, "\\'%02x", c);
            rtf += buf;
        } else if (c >= 0x20 || c == '\t') {
            rtf += char(c);
        }
    }
    // Ends the last line, so "a" gives one paragraph, while "a" followed by a line end gives a
    // second, empty one.
    rtf += "\\par\n}\n";
    return std::vector<uint8_t>(rtf.begin(), rtf.end());
}

} // namespace Rtf
