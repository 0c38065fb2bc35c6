#pragma once
// A user's text label on a Setup or Results view, with its own font and colour.

#include <string>

#include "app/AddIn.h"
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

class CAnnotation : public CAddIn {
    DECLARE_SERIAL(CAnnotation)
public:
    CAnnotation() = default;
    CAnnotation(CDC* pDC, const std::string& text, const LogFont& font, COLORREF colour);
    void Set(const std::string& text, const LogFont& font, COLORREF colour, CDC* pDC);

    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC, int nIndex) override;
    CRect* GetRect(CRect* pRect) const override;
    CSize* GetSize(CSize* pSize) const override;
    void GetPlacementMargins(int* pTop, int* pBottom, int* pLeft, int* pRight) const override;

    const std::string& Text() const { return m_strText; }
    const LogFont& Font() const { return m_font; }
    COLORREF Colour() const { return m_colour; }

private:
    // Measures the text in its font: on pDC, or at the screen's resolution.
    void Measure(CDC* pDC);

    LogFont m_font;
    COLORREF m_colour = 0;
    std::string m_strText;
    int m_nTextWidth = -1;
    int m_nTextHeight = 0;
};

// The font of new annotations: the application's normal font.
LogFont DefaultAnnotationFont();
