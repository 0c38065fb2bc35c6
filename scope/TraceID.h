#pragma once
// Trace labels: a small coloured name per trace that the user can show,
// drag next to its trace, align or reset. They live in the sweep Results
// view and are not stored with the document.

#include <string>

#include "app/AddIn.h"
#include "platform/core/Types.h"

class QFont;

class CTraceID : public CAddIn {
    DECLARE_SERIAL(CTraceID)
public:
    CTraceID() = default;
    // The name (owned by the Results view) and the colour (in the model data)
    // are read at each drawing, so a changed colour shows at once. The text's
    // extent is measured here, on pDC when given.
    CTraceID(const std::string* pName, const COLORREF* pColour, CDC* pDC);

    // Nothing while the current sweep view's data reports trace nIndex not
    // shown; a label reaching outside the trace rectangle gets a white patch.
    void Draw(CDC* pDC, int nIndex) override;
    // (x, y, x + width, y + height) of the text.
    CRect* GetRect(CRect* pRect) const override;

    std::string Text() const { return m_strPrefix + (m_pName ? *m_pName : std::string()); }
    CSize Extent() const { return m_extent; }

    // The application's 8-point font the labels are written in.
    static QFont LabelFont();

    const std::string* m_pName = nullptr;
    std::string m_strPrefix; // the label reads prefix followed by name
    const COLORREF* m_pColour = nullptr;

private:
    CSize m_extent;
};
