/*
 * Draws, measures and stores a text label. The extents cached by Measure feed GetRect, GetSize and
 * the placement margins, and through them hit testing and dragging, so every change of text or
 * font must be followed by Measure. Loading accepts two layouts, chosen by g_nLegacyModule, while
 * storing uses the current one only. Both measure again at the end instead of using a stored size.
 */
#include "app/Annotation.h"

#include <QFontMetrics>

#include "app/SerializeHelpers.h"
#include "platform/ui/DC.h"
#include "platform/ui/Fonts.h"

DEFINE_SERIAL(CAnnotation, CAddIn, 1)

LogFont DefaultAnnotationFont() {
    LogFont lf;
    // A negative height asks for the character height without internal leading, as in a Windows
    // LOGFONT.
    lf.height = -11;
    lf.weight = 400;
    lf.outPrecision = 2;      // string precision
    lf.clipPrecision = 2;     // stroke precision
    lf.quality = 1;           // draft
    lf.pitchAndFamily = 0x20; // Swiss family
    lf.SetFace("Ms Sans Serif");
    return lf;
}

CAnnotation::CAnnotation(CDC* pDC, const std::string& text, const LogFont& font, COLORREF colour)
    : m_font(font), m_colour(colour), m_strText(text) {
    Measure(pDC);
}

void CAnnotation::Set(const std::string& text, const LogFont& font, COLORREF colour, CDC* pDC) {
    m_strText = text;
    m_font = font;
    m_colour = colour;
    Measure(pDC);
}

void CAnnotation::Measure(CDC* pDC) {
    const QFont font = FontFromLogFont(m_font);
    // An empty text gets no height either, so its rectangle is empty.
    if (m_strText.empty()) {
        m_nTextWidth = 0;
        m_nTextHeight = 0;
        return;
    }
    if (pDC) {
        const QFont old = pDC->SelectFont(font);
        // The symbol setting must match the one in Draw, or the measured rectangle would not fit
        // the drawn text. Both it and the font are put back afterwards, as the caller goes on
        // using pDC.
        pDC->SetSymbolFont(m_font.charSet == SYMBOL_CHARSET);
        const QSize s = pDC->GetTextExtent(m_strText);
        pDC->SetSymbolFont(false);
        pDC->SelectFont(old);
        m_nTextWidth = s.width();
        m_nTextHeight = s.height();
    } else {
        // Without a device context, as on loading, the font's screen metrics stand in. The height
        // is that of one line.
        const QFontMetrics fm(font);
        m_nTextWidth = fm.horizontalAdvance(FromAnsi(m_strText));
        m_nTextHeight = fm.height();
    }
}

void CAnnotation::Draw(CDC* pDC, int nIndex) {
    (void)nIndex;
    DCSaver saved(pDC);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_colour);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->SelectFont(FontFromLogFont(m_font));
    pDC->SetSymbolFont(m_font.charSet == SYMBOL_CHARSET);
    pDC->TextOut(m_x, m_y, m_strText);
}

// The width starts at -1 until the text is measured; clamping it to 0 keeps the right edge from
// falling left of m_x.
CRect* CAnnotation::GetRect(CRect* pRect) const {
    *pRect = CRect(m_x, m_y, m_x + std::max(0, m_nTextWidth), m_y + m_nTextHeight);
    return pRect;
}

CSize* CAnnotation::GetSize(CSize* pSize) const {
    *pSize = CSize(std::max(0, m_nTextWidth), m_nTextHeight);
    return pSize;
}

// These margins put the pointer at the middle of the text's bottom edge while a new label is
// placed.
void CAnnotation::GetPlacementMargins(int* pTop, int* pBottom, int* pLeft, int* pRight) const {
    *pTop = m_nTextHeight;
    *pBottom = 0;
    *pLeft = *pRight = std::max(0, m_nTextWidth) / 2;
}

namespace {
void SerializeFontTail(CArchive& ar, LogFont& f) {
    // This order is the file layout, shared by both directions and both layouts; reordering the
    // table would make existing files load with mixed-up font fields.
    uint8_t* bytes[8] = {&f.italic,       &f.underline,     &f.strikeOut, &f.charSet,
                         &f.outPrecision, &f.clipPrecision, &f.quality,   &f.pitchAndFamily};
    if (ar.IsStoring()) {
        for (uint8_t* b : bytes)
            ar.WriteByte(*b);
        ar.WriteBytes(f.faceName, sizeof f.faceName);
    } else {
        for (uint8_t* b : bytes)
            *b = ar.ReadByte();
        ar.ReadBytes(f.faceName, sizeof f.faceName);
    }
}
} // namespace

void CAnnotation::Serialize(CArchive& ar) {
    // Only loading takes this branch, so a document read in the old layout is stored in the
    // current one. It returns before CAddIn::Serialize, because here the position is held in plain
    // words, not in dialog units.
    if (ar.IsLoading() && (g_nLegacyModule == 1 || g_nLegacyModule == 2 || g_nLegacyModule == 4 ||
                           g_nLegacyModule == 5)) {
        // The old layout: no tag, no marker, 16-bit fields.
        const int a = ar.ReadWord(), b = ar.ReadWord(), c = ar.ReadWord(), d = ar.ReadWord();
        // The position is the sum of two stored pairs: words 100, 40, 5, 2 give x = 105 and y =
        // 42.
        m_x = a + c;
        m_y = b + d;
        m_strText = ar.ReadString();
        m_colour = ar.ReadDWord();
        (void)ar.ReadWord(); // text width, measured again below
        (void)ar.ReadWord(); // text height
        (void)ar.ReadWord();
        m_font.width = ar.ReadWord();
        m_font.escapement = ar.ReadWord();
        m_font.orientation = ar.ReadWord();
        m_font.weight = ar.ReadWord();
        // This layout carries no height, so the one from DefaultAnnotationFont is used.
        m_font.height = -11;
        SerializeFontTail(ar, m_font);
        Measure(nullptr);
        return;
    }
    CAddIn::Serialize(ar);
    SerializeTagString(ar, "Annotation");
    if (ar.IsStoring()) {
        // The order must match the reads below field for field, since nothing in between marks
        // where a field begins.
        ar.WriteDWord(m_colour);
        ar.WriteString(m_strText);
        ar.WriteLong(m_font.height);
        ar.WriteLong(m_font.width);
        ar.WriteLong(m_font.escapement);
        ar.WriteLong(m_font.orientation);
        ar.WriteLong(m_font.weight);
    } else {
        m_colour = ar.ReadDWord();
        m_strText = ar.ReadString();
        m_font.height = ar.ReadLong();
        m_font.width = ar.ReadLong();
        m_font.escapement = ar.ReadLong();
        m_font.orientation = ar.ReadLong();
        m_font.weight = ar.ReadLong();
    }
    SerializeFontTail(ar, m_font);
    SerializeReserved(ar, 1234);
    // The stored extents are never trusted: measure in the loaded font.
    if (ar.IsLoading()) Measure(nullptr);
}
