// The notes' RTF reader and writer against snippets: the runs they make,
// the bytes written back, kept groups, twips, and damaged streams.
#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Rtf.h"
#include "app/VoltarisCntrItem.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}
std::string Str(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fmodern\\fcharset0 Courier New;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\\viewkind4\\uc1\\pard ";

struct TextRun {
    QString text;
    QTextCharFormat format;
};

std::vector<TextRun> Runs(const QTextDocument& doc) {
    std::vector<TextRun> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                runs.push_back({it.fragment().text(), it.fragment().charFormat()});
    return runs;
}

// The run holding `text`.
QTextCharFormat FormatOf(const QTextDocument& doc, const QString& text) {
    for (const TextRun& r : Runs(doc))
        if (r.text.contains(text)) return r.format;
    ADD_FAILURE() << "no run holds " << text.toStdString();
    return QTextCharFormat();
}

std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& rtf) {
    QTextDocument doc;
    Rtf::ReadRtf(rtf, &doc);
    return Rtf::WriteRtf(doc);
}

std::string Hex(const QByteArray& b) {
    return b.toHex().toStdString();
}

QByteArray PngBytes(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// An old file's plain-text notes as rich text: the bytes, and the text the
// notes pane then shows.
TEST(Rtf, PlainTextBecomesOneParagraphALine) {
    const std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss "
                             "Arial;}}\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    struct Case {
        std::string text, body;
        QString shown;
    };
    const Case cases[] = {
        {"", "", ""},
        {"one\r\ntwo\nthree\rfour", "one\\par\ntwo\\par\nthree\\par\nfour",
         "one\ntwo\nthree\nfour"},
        {"a\\b{c}", "a\\\\b\\{c\\}", "a\\b{c}"},
        {"caf\xe9 \x80", "caf\\'e9 \\'80", QString::fromUtf8("caf\u00e9 \u20ac")},
        {"t\tab\x01\x1f!", "t\tab!", "t\tab!"},
        {"\r\n\r\n", "\\par\n\\par\n", "\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<uint8_t> rtf = Rtf::FromPlainText(c.text);
        EXPECT_EQ(Str(rtf), head + c.body + "\\par\n}\n");
        QTextDocument doc;
        EXPECT_TRUE(Rtf::ReadRtf(rtf, &doc));
        EXPECT_EQ(doc.toPlainText(), c.shown);
    }
}

// The paragraphs as a reader of the notes sees them, a list's marked "* ".
std::vector<std::string> Paragraphs(const QTextDocument& doc) {
    std::vector<std::string> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out.push_back((b.textList() ? "* " : "") + b.text().toStdString());
    return out;
}

const std::string kBullet =
    "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-200\\li200 ";

// Every stored stream ends its last paragraph with a mark; only a paragraph
// after a mark, however empty, is one more.
TEST(Rtf, TheClosingParagraphMarkEndsTheLastParagraph) {
    struct Case {
        std::string rtf;
        bool complete;
        std::vector<std::string> paragraphs;
    };
    const Case cases[] = {
        {Str(Rtf::FromPlainText("")), true, {""}},
        {Str(Rtf::FromPlainText("a\r\n")), true, {"a", ""}},
        {kHead + "a\\par}", true, {"a"}},
        {kHead + "a\\par\r\n}\n", true, {"a"}},
        {kHead + "{\\b a\\par}}", true, {"a"}},
        {kHead + "a\\par\\par}", true, {"a", ""}},
        {kHead + "a\\par b}", true, {"a", "b"}},
        // How the notes write an empty last paragraph.
        {kHead + "a\\par\n\\pard}\n", true, {"a", ""}},
        {kHead + kBullet + "one\\par " + kBullet + "two\\par}", true, {"* one", "* two"}},
        {kHead + kBullet + "one\\par\\pard after\\par}", true, {"* one", "after"}},
        {kHead + "a\\par", false, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        EXPECT_EQ(Rtf::ReadRtf(Bytes(c.rtf), &doc), c.complete);
        EXPECT_EQ(Paragraphs(doc), c.paragraphs);
        QTextDocument back;
        EXPECT_TRUE(Rtf::ReadRtf(Rtf::WriteRtf(doc), &back));
        EXPECT_EQ(Paragraphs(back), c.paragraphs);
    }
    // Empty notes are one empty line, in which typing goes on in the mark's
    // format: 10-point Arial.
    QTextDocument empty;
    Rtf::ReadRtf(Rtf::FromPlainText(""), &empty);
    ASSERT_EQ(empty.blockCount(), 1);
    const QTextCharFormat mark = QTextCursor(&empty).charFormat();
    EXPECT_EQ(mark.intProperty(Rtf::kSizeTwips), 200);
    EXPECT_EQ(mark.property(Rtf::kFace).toString(), "Arial");
}

// Paragraphs as typed: written as before, one mark between two paragraphs,
// and read back as many, an empty last one (Enter at the end) included.
TEST(Rtf, TypedParagraphsAreWrittenAsBeforeAndReadBackAsMany) {
    QTextCharFormat plain;
    plain.setProperty(Rtf::kFace, QStringLiteral("Arial"));
    plain.setProperty(Rtf::kSizeTwips, 200);
    const struct {
        std::vector<std::string> paragraphs;
        const char* body; // what follows \viewkind4\uc1
    } cases[] = {
        {{""}, "\\pard}\n"},
        {{"a"}, "\\pard\\f0\\fs20 a}\n"},
        {{"a", "b"}, "\\pard\\f0\\fs20 a\\par\n\\pard b}\n"},
        {{"a", ""}, "\\pard\\f0\\fs20 a\\par\n\\pard}\n"},
        {{"", ""}, "\\pard\\par\n\\pard}\n"},
        {{"a", "", "b", ""}, "\\pard\\f0\\fs20 a\\par\n\\pard\\par\n\\pard b\\par\n\\pard}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        QTextDocument doc;
        QTextCursor typing(&doc);
        for (size_t i = 0; i < c.paragraphs.size(); ++i) {
            if (i > 0) typing.insertBlock();
            typing.insertText(QString::fromStdString(c.paragraphs[i]), plain);
        }
        const std::string out = Str(Rtf::WriteRtf(doc));
        const size_t body = out.find("\\viewkind4\\uc1");
        ASSERT_NE(body, std::string::npos) << out;
        EXPECT_EQ(out.substr(body + 14), c.body);
        QTextDocument back;
        ASSERT_TRUE(Rtf::ReadRtf(Bytes(out), &back));
        EXPECT_EQ(Paragraphs(back), c.paragraphs);
        EXPECT_EQ(Str(Rtf::WriteRtf(back)), out);
    }
}

} // namespace

TEST(Rtf, RunsCarryTheirCharacterFormats) {
    QTextDocument doc;
    ASSERT_TRUE(Rtf::ReadRtf(
        Bytes(kHead + "\\f0\\fs20 plain \\b bold\\b0  \\i it\\i0  \\ul under\\ulnone  "
                      "\\cf1 red\\cf0  \\fs36 big\\fs20  \\f2 mono\\f0  \\plain reset\\par\n}"),
        &doc));
    EXPECT_EQ(doc.toPlainText(), "plain bold it under red big mono reset");

    const QTextCharFormat plain = FormatOf(doc, "plain");
    EXPECT_EQ(plain.property(Rtf::kFace).toString(), "Arial");
    EXPECT_EQ(plain.intProperty(Rtf::kSizeTwips), 200);
    EXPECT_DOUBLE_EQ(plain.fontPointSize(), 10.0);
    EXPECT_FALSE(plain.fontWeight() > QFont::Normal);
    EXPECT_FALSE(plain.hasProperty(QTextFormat::ForegroundBrush));

    EXPECT_EQ(FormatOf(doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatOf(doc, "it").fontItalic());
    EXPECT_TRUE(FormatOf(doc, "under").fontUnderline());
    EXPECT_EQ(FormatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatOf(doc, "big").intProperty(Rtf::kSizeTwips), 360);
    EXPECT_EQ(FormatOf(doc, "mono").property(Rtf::kFace).toString(), "Courier New");
    // \plain: the default font at RTF's 12 points.
    EXPECT_EQ(FormatOf(doc, "reset").intProperty(Rtf::kSizeTwips), 240);
    EXPECT_EQ(FormatOf(doc, "reset").property(Rtf::kFace).toString(), "Arial");
}

TEST(Rtf, CharactersFromEscapesAndTheSymbolSet) {
    struct Case {
        const char* body;
        QString text;
    } cases[] = {
        {"caf\\'e9 \\'80", QString::fromUtf8("café €")},
        {"\\u945?\\u-3999?x", QString::fromUtf8("α\xef\x81\xa1x")}, // \u-3999 is U+F061
        {"\\uc2\\u946\\'3f\\'3fy", QString::fromUtf8("βy")},        // two fallback bytes skipped
        {"\\uc0\\u947 z", QString::fromUtf8("γz")},
        {"a\\{b\\}c\\\\d\\tab e\\_f", QString::fromUtf8("a{b}c\\d\te\u2011f")},
        {"\\f1 abgD\\f0  m", QString::fromUtf8("αβγΔ m")},
        {"\\f1\\u-3999?", QString::fromUtf8("α")}, // a private-use symbol code is the symbol byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        QTextDocument doc;
        Rtf::ReadRtf(Bytes(kHead + c.body + "}"), &doc);
        EXPECT_EQ(doc.toPlainText(), c.text);
    }
    QTextDocument nbsp;
    Rtf::ReadRtf(Bytes(kHead + "a\\~b}"), &nbsp);
    EXPECT_EQ(nbsp.characterAt(1), QChar(0x00A0));
}

TEST(Rtf, WrittenTextReadsBackTheSame) {
    // The symbol run goes back as its bytes; other characters as cp1252 or \u.
    QTextDocument doc;
    Rtf::ReadRtf(Bytes(kHead + "\\f0\\fs20 caf\\'e9 \\u8364? \\u20013? {\\f1 abg\\'b0}\\par\n}"),
                 &doc);
    const std::string out = Str(Rtf::WriteRtf(doc));
    EXPECT_NE(out.find("caf\\'e9 \\'80 \\u20013?"), std::string::npos) << out;
    EXPECT_NE(out.find(" abg\\'b0"), std::string::npos) << out;
    EXPECT_NE(out.find("\\fcharset2 Symbol;"), std::string::npos) << out;

    QTextDocument again;
    Rtf::ReadRtf(Rtf::WriteRtf(doc), &again);
    EXPECT_EQ(again.toPlainText(), doc.toPlainText());
    EXPECT_EQ(FormatOf(again, QString::fromUtf8("αβγ")).intProperty(Rtf::kCharset), 2);
    EXPECT_EQ(Rtf::WriteRtf(again), Rtf::WriteRtf(doc));
}

TEST(Rtf, FormatsSurviveAWriteAndARead) {
    const std::string src =
        kHead + "\\qc\\f0\\fs20 centre\\par\\pard\\qr right\\par\\pard "
                "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
                "\\fi-200\\li200 one\\par{\\pntext\\f1\\'b7\\tab}"
                "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-200\\li200 two\\par"
                "\\pard\\b\\i\\ul\\cf2 all\\par\n}";
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        QTextDocument doc;
        Rtf::ReadRtf(pass == 0 ? Bytes(src) : RoundTrip(Bytes(src)), &doc);
        EXPECT_EQ(doc.toPlainText(), "centre\nright\none\ntwo\nall");
        QTextBlock b = doc.begin();
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        b = b.next();
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        b = b.next();
        ASSERT_NE(b.textList(), nullptr);
        EXPECT_EQ(b.blockFormat().intProperty(Rtf::kOffset), 200);
        EXPECT_EQ(b.blockFormat().intProperty(Rtf::kStartIndent), 0);
        EXPECT_EQ(b.next().textList(), b.textList()); // one list for both lines
        b = b.next().next();
        EXPECT_EQ(b.textList(), nullptr);
        const QTextCharFormat all = FormatOf(doc, "all");
        EXPECT_TRUE(all.fontWeight() == QFont::Bold && all.fontItalic() && all.fontUnderline());
        EXPECT_EQ(all.foreground().color(), QColor(0, 0, 128));
    }
    // Writing is stable: what was written reads back to the same bytes.
    EXPECT_EQ(RoundTrip(RoundTrip(Bytes(src))), RoundTrip(Bytes(src)));
}

TEST(Rtf, EveryBulletKeepsItsMarkersFormat) {
    // A list's dot is drawn in its paragraph's own character format, not in
    // its text's: after a line of another look, that look must not pass to it.
    auto plain = [] {
        QTextCharFormat f;
        f.setProperty(Rtf::kFace, QStringLiteral("Arial"));
        f.setProperty(Rtf::kSizeTwips, 200);
        return f;
    };
    auto with = [&](int sizeTwips, int offsetTwips, QColor colour) {
        QTextCharFormat f = plain();
        f.setProperty(Rtf::kSizeTwips, sizeTwips);
        if (offsetTwips != 0) f.setProperty(Rtf::kOffsetTwips, offsetTwips);
        if (colour.isValid()) f.setForeground(colour);
        return f;
    };
    auto look = [](const QTextCharFormat& f) {
        const QString colour = f.hasProperty(QTextFormat::ForegroundBrush)
                                   ? f.foreground().color().name()
                                   : QStringLiteral("none");
        return QString("%1 %2 %3 %4")
            .arg(f.property(Rtf::kFace).toString())
            .arg(f.intProperty(Rtf::kSizeTwips))
            .arg(f.intProperty(Rtf::kOffsetTwips))
            .arg(colour)
            .toStdString();
    };
    const struct {
        const char* name;
        QTextCharFormat format;
    } before[] = {{"subscript", with(133, -40, QColor())},
                  {"superscript", with(133, 100, QColor())},
                  {"18 pt", with(360, 0, QColor())},
                  {"colour", with(200, 0, QColor(255, 0, 0))}};
    for (const auto& line : before) {
        // The first bullet's dot plain, or in the look of the line before.
        for (const bool dotLikeTheLine : {false, true}) {
            SCOPED_TRACE(std::string(line.name) + (dotLikeTheLine ? ", dot so too" : ""));
            QTextDocument doc;
            QTextCursor c(&doc);
            c.insertText("before", line.format);
            c.insertBlock(QTextBlockFormat(), dotLikeTheLine ? line.format : plain());
            c.createList(QTextListFormat::ListDisc);
            c.insertText("one", plain());
            c.insertBlock(QTextBlockFormat(), plain());
            c.insertText("two", plain());
            c.insertBlock(QTextBlockFormat(), plain());
            c.insertText("after", line.format);
            QTextDocument back;
            Rtf::ReadRtf(Rtf::WriteRtf(doc), &back);
            ASSERT_EQ(back.blockCount(), doc.blockCount());
            for (QTextBlock a = doc.begin(), b = back.begin(); a.isValid();
                 a = a.next(), b = b.next()) {
                SCOPED_TRACE(a.text().toStdString());
                EXPECT_EQ(b.textList() != nullptr, a.textList() != nullptr);
                if (a.textList()) {
                    EXPECT_EQ(look(b.charFormat()), look(a.charFormat()));
                }
                EXPECT_EQ(look(b.begin().fragment().charFormat()),
                          look(a.begin().fragment().charFormat()));
            }
        }
    }
    // Notes that say nothing before their first bullet's group leave its dot
    // in the document's default font.
    QTextDocument first;
    Rtf::ReadRtf(Bytes(kHead + "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0"
                               "{\\pntxtb\\'b7}}\\fi-200\\li200\\f0\\fs20 one\\par}"),
                 &first);
    ASSERT_NE(first.begin().textList(), nullptr);
    EXPECT_FALSE(first.begin().charFormat().hasProperty(Rtf::kSizeTwips));
}

TEST(Rtf, SizesAndOffsetsKeepTheirTwips) {
    // 7.3 points (146 twips) and a 2.4-point drop (48 twips) are no whole
    // half points: they survive a write and a read exactly.
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setProperty(Rtf::kFace, QStringLiteral("Arial"));
    f.setProperty(Rtf::kSizeTwips, 146);
    c.insertText("small", f);
    f.setProperty(Rtf::kSizeTwips, 160);
    f.setProperty(Rtf::kOffsetTwips, -48);
    c.insertText("low", f);
    f.setProperty(Rtf::kSizeTwips, 240);
    f.setProperty(Rtf::kOffsetTwips, 120);
    c.insertText("high", f);
    const std::string out = Str(Rtf::WriteRtf(doc));
    EXPECT_NE(out.find("\\fs15"), std::string::npos) << out;
    EXPECT_NE(out.find("\\dn5"), std::string::npos) << out;

    QTextDocument back;
    Rtf::ReadRtf(Bytes(out), &back);
    EXPECT_EQ(FormatOf(back, "small").intProperty(Rtf::kSizeTwips), 146);
    EXPECT_EQ(FormatOf(back, "low").intProperty(Rtf::kSizeTwips), 160);
    EXPECT_EQ(FormatOf(back, "low").intProperty(Rtf::kOffsetTwips), -48);
    EXPECT_EQ(FormatOf(back, "high").intProperty(Rtf::kOffsetTwips), 120);
    EXPECT_GT(FormatOf(back, "high").baselineOffset(), 0);

    // A reader that changed the standard word leaves ours without effect.
    QTextDocument edited;
    Rtf::ReadRtf(Bytes(kHead + "\\fs30\\xvtwfs146 a\\dn2\\xvtwup-48 b}"), &edited);
    EXPECT_EQ(FormatOf(edited, "a").intProperty(Rtf::kSizeTwips), 300);
    EXPECT_EQ(FormatOf(edited, "b").intProperty(Rtf::kOffsetTwips), -20);
}

TEST(Rtf, PicturesAndObjectsAreKeptByteForByte) {
    const QByteArray png = PngBytes(4, 3);
    const std::string pict =
        "{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450\n" + Hex(png) + "\n}";
    const std::string wmf = "{\\pict\\wmetafile8\\picw2540\\pich1270 0100090000}";
    const std::string object =
        "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw900\\objh300"
        "{\\*\\objdata 01050000020000000b000000}{\\result{\\pict\\pngblip\\picw4\\pich3 " +
        Hex(png) + "}}}";
    const std::string src = kHead + "\\f0\\fs20 a" + pict + "b" + wmf + "c" + object + "d\\par\n}";

    QTextDocument doc;
    ASSERT_TRUE(Rtf::ReadRtf(Bytes(src), &doc));
    EXPECT_EQ(doc.toPlainText(),
              QString("a%1b%1c%1d").arg(QChar(QChar::ObjectReplacementCharacter)));
    std::vector<QTextCharFormat> objects;
    for (const TextRun& r : Runs(doc))
        if (r.format.objectType() == Rtf::kObjectType) objects.push_back(r.format);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].property(Rtf::kGroupBytes).toByteArray().toStdString(), pict);
    EXPECT_EQ(objects[1].property(Rtf::kGroupBytes).toByteArray().toStdString(), wmf);
    EXPECT_EQ(objects[2].property(Rtf::kGroupBytes).toByteArray().toStdString(), object);

    // Shown sizes: the goal, a metafile's hundredths of a millimetre, the object's own.
    EXPECT_EQ(
        QSize(objects[0].intProperty(Rtf::kGoalWidth), objects[0].intProperty(Rtf::kGoalHeight)),
        QSize(600, 450));
    EXPECT_EQ(
        QSize(objects[1].intProperty(Rtf::kGoalWidth), objects[1].intProperty(Rtf::kGoalHeight)),
        QSize(1440, 720));
    EXPECT_EQ(
        QSize(objects[2].intProperty(Rtf::kGoalWidth), objects[2].intProperty(Rtf::kGoalHeight)),
        QSize(900, 300));

    // The PNG and the object's result decode; the metafile is shown as a box.
    EXPECT_EQ(CVoltarisCntrItem(QByteArray::fromStdString(pict)).Picture().size(), QSize(4, 3));
    EXPECT_TRUE(CVoltarisCntrItem(QByteArray::fromStdString(wmf)).Picture().isNull());
    EXPECT_EQ(CVoltarisCntrItem(QByteArray::fromStdString(object)).Picture().size(), QSize(4, 3));

    const std::string out = Str(Rtf::WriteRtf(doc));
    EXPECT_NE(out.find("a" + pict + "b" + wmf + "c" + object + "d"), std::string::npos) << out;
}

TEST(Rtf, ABitmapPictureDecodes) {
    // A 2 x 1 24-bit DIB: header, then one row padded to 8 bytes.
    QByteArray dib(40, 0);
    auto put = [&](int at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            dib[at + k] = char((v >> (8 * k)) & 0xFF);
    };
    put(0, 40);
    put(4, 2);
    put(8, 1);
    put(12, 1 | (24u << 16));
    dib.append(QByteArray::fromHex("0000ff00ff000000"));
    const QImage img =
        CVoltarisCntrItem(QByteArray("{\\pict\\dibitmap0\\picw2\\pich1 ") + dib.toHex() + "}")
            .Picture();
    ASSERT_EQ(img.size(), QSize(2, 1));
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(1, 0)), QColor(0, 255, 0));
}

TEST(Rtf, UnknownGroupsAndDestinationsAreSkipped) {
    QTextDocument doc;
    Rtf::ReadRtf(Bytes(kHead +
                       "{\\*\\generator Writer;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}"
                       "{\\*\\unknown hidden}{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt shown}} "
                       "\\bin2 {}\\par}"),
                 &doc);
    EXPECT_EQ(doc.toPlainText(), "shown ");
}

TEST(Rtf, DamagedStreamsAreReadAsFarAsTheyGo) {
    struct Case {
        std::string rtf;
        bool complete;
        QString text;
    } cases[] = {
        {kHead + "whole\\par}", true, "whole"},
        {kHead + "cut off", false, "cut off"},
        {kHead + "cut {\\b inside", false, "cut inside"},
        {kHead + "a{\\pict\\pngblip 89504e47", false, "a"}, // an unclosed picture is dropped
        {kHead + "b\\bin99999999", false, "b"},             // binary past the end
        {kHead + "a{\\object{\\result x}", false,
         "a"}, // unclosed, its last byte closing another group
        {kHead + "b\x01\x1f c\\'12d}", true, "b cd"},        // control bytes are no text
        {kHead + "{V\\pict\\pngblip 00} e}", true, "V00 e"}, // text first: no picture group
        {kHead + "c\\u", false, "c"},
        {kHead + "d\\'4", false, "d"},
        {kHead + "e\\fs99999999999999999 f}", true, "ef"},
        {kHead + "g\\xvtwfs2147483647 h\\up1\\xvtwup-2147483648 i}", true, "ghi"},
        {"}stray", false, ""},
        {"", false, ""},
        {"plain text", false, "plain text"},
        {kHead + std::string(100000, '{') + "deep" + std::string(100000, '}') + "}", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf.substr(0, 200));
        QTextDocument doc;
        EXPECT_EQ(Rtf::ReadRtf(Bytes(c.rtf), &doc), c.complete);
        EXPECT_EQ(doc.toPlainText(), c.text);
        // Whatever was read writes out and reads back to the same text.
        QTextDocument back;
        EXPECT_TRUE(Rtf::ReadRtf(Rtf::WriteRtf(doc), &back));
        EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    }
}

TEST(Rtf, TheFuzzCorpusReadsAndWritesBack) {
    // ok_* seeds are whole streams; bad_* are damaged and read as far as they go.
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(VOLTARIS_SOURCE_DIR) / "fuzz" / "corpus" / "rtf";
    int seeds = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        QTextDocument doc;
        const bool whole = Rtf::ReadRtf(bytes, &doc);
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(whole);
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(whole);
        }
        QTextDocument back;
        EXPECT_TRUE(Rtf::ReadRtf(Rtf::WriteRtf(doc), &back));
        EXPECT_EQ(back.toPlainText(), doc.toPlainText());
        ++seeds;
    }
    EXPECT_GE(seeds, 5);
}

TEST(Rtf, EveryCharacterReadIsWrittenBack) {
    // Each \u code in an ordinary and in the symbol font: what the reader put
    // into the notes must come back whole from what the writer makes of it.
    for (const char* font : {"\\f0 ", "\\f1 "}) {
        SCOPED_TRACE(font);
        std::string body = font;
        for (int u = 0x20; u <= 0xFFFF; ++u)
            body += "\\u" + std::to_string(int(int16_t(uint16_t(u)))) + "?";
        QTextDocument doc;
        ASSERT_TRUE(Rtf::ReadRtf(Bytes(kHead + body + "}"), &doc));
        QTextDocument back;
        ASSERT_TRUE(Rtf::ReadRtf(Rtf::WriteRtf(doc), &back));
        const QString read = doc.toRawText(), again = back.toRawText();
        EXPECT_TRUE(read.contains(QChar::ObjectReplacementCharacter));
        ASSERT_EQ(again.size(), read.size());
        for (qsizetype i = 0; i < read.size(); ++i)
            if (again[i] != read[i])
                ADD_FAILURE() << "U+" << std::hex << int(read[i].unicode()) << " came back as U+"
                              << int(again[i].unicode());
    }
    // Text read before a font table that makes its font the symbol set was
    // read as ordinary text, and stays so; after it, the font is the symbol
    // set (c is chi, the control code no text).
    QTextDocument early;
    Rtf::ReadRtf(Bytes("{\\rtf1\\f0 a\\u-4095?b{\\fonttbl{\\f0\\fcharset2 Symbol;}}c\\u-4095?}"),
                 &early);
    EXPECT_EQ(early.toRawText(), QString::fromUtf8("a\uF001b\u03c7"));
    QTextDocument back;
    Rtf::ReadRtf(Rtf::WriteRtf(early), &back);
    EXPECT_EQ(back.toRawText(), early.toRawText());
}
