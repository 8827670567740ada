#pragma once
// CPrintText: a fixed text of a custom print layout, in the font of the profile's PrintCustFont
// section, written across (with "&" as the mnemonic prefix) or down in columns from the right.
#include "CString.h"
#include "Font.h"
#include "PrintParts.h"

class CDC;

class CPrintText : public CPrintParts {
public:
    CPrintText() { InitFont(); }
    explicit CPrintText(const CString& text) : m_text(text) { InitFont(); }

    void Draw(CPrintCustom& layout) override;
    // Writes the text down in columns from the rectangle's right edge, in the vertical ("@")
    // variant of the selected font, digits and letters made full-width but the colon half-width.
    static void DrawVertical(CDC* pDC, const CRect& rect, const CString& text);
    // The vertical variant of a face: "@" in front, unless it has one.
    static CString VerticalFaceName(const CString& face);

    CFont m_font;
    CString m_text;
    int m_vertical = 0;

protected:
    // Draws a text as this part would.
    void DrawText(CPrintCustom& layout, const CString& text);

private:
    void InitFont();
};
