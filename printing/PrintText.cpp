/*
 * Builds each text part's font from the profile's PrintCustFont values and draws the part's text
 * into the layout's device, either across with DrawText or down in columns. DrawText selects the
 * part's font and colour around the drawing and then puts back the device's previous ones.
 * DrawVertical derives its font from whatever font is selected at that moment, so it must run
 * inside that selection.
 */
#include "PrintText.h"

#include <cstring>

#include "Codec932.h"
#include "Dc.h"
#include "Mbcs.h"
#include "PrintCustom.h"
#include "ProfileStore.h"
#include "TextWidth.h"

void CPrintText::InitFont() {
    // A new part starts black and written across. The font values below come from the profile,
    // with the given defaults when a key is missing.
    m_color = 0;
    m_vertical = 0;
    CProfileStore& profile = GetProfileStore();
    LOGFONT lf{};
    // A negative LOGFONT height asks for a character height rather than a cell height, so the
    // default -14 means a character height of 14 logical units.
    lf.lfHeight = static_cast<LONG>(static_cast<int>(profile.GetProfileInt("PrintCustFont", "Size", -14)));
    lf.lfWeight = static_cast<LONG>(profile.GetProfileInt("PrintCustFont", "Weight", 400));
    lf.lfItalic = static_cast<BYTE>(profile.GetProfileInt("PrintCustFont", "Italic", 0));
    lf.lfUnderline = static_cast<BYTE>(profile.GetProfileInt("PrintCustFont", "Underline", 0));
    lf.lfCharSet = static_cast<BYTE>(profile.GetProfileInt("PrintCustFont", "CharSet", 128));
    lf.lfPitchAndFamily = 48;
    const CString face = profile.GetProfileString("PrintCustFont", "FaceName", SJ("ＭＳ Ｐゴシック"));
    // The LOGFONT was zeroed and only LF_FACESIZE - 1 bytes are copied, so a longer face name is
    // cut and still ends in a null.
    std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    m_font.CreateFontIndirect(&lf);
}

void CPrintText::Draw(CPrintCustom& layout) { DrawText(layout, m_text); }

void CPrintText::DrawText(CPrintCustom& layout, const CString& text) {
    CDC* dc = layout.GetDC();
    if (!dc) return;
    CRect rect = GetRect();
    CFont* oldFont = dc->SelectObject(&m_font);
    const COLORREF oldColor = dc->SetTextColor(m_color);
    if (m_vertical)
        DrawVertical(dc, rect, text);
    else
        dc->DrawText(text, &rect, DT_TABSTOP);
    // Colour and font are restored in the reverse order of their selection, so the device ends up
    // as it was before the call.
    dc->SetTextColor(oldColor);
    dc->SelectObject(oldFont);
}

CString CPrintText::VerticalFaceName(const CString& face) {
    // Example: "Face" becomes "@Face", while "@Face" comes back unchanged, so applying this twice
    // never gives "@@Face".
    return face.Left(1) == "@" ? face : "@" + face;
}

void CPrintText::DrawVertical(CDC* pDC, const CRect& rect, const CString& text) {
    LOGFONT lf{};
    // The vertical font copies the selected font, so it keeps that font's size, weight and
    // charset.
    if (CFont* current = pDC->GetCurrentFont()) current->GetLogFont(&lf);
    const CString face = VerticalFaceName(CString(lf.lfFaceName));
    // Clearing the whole name first removes any bytes of the old name that lie past the end of the
    // new one.
    std::memset(lf.lfFaceName, 0, LF_FACESIZE);
    std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    // Escapement and orientation are measured in tenths of a degree, so 2700 turns the glyphs and
    // the baseline by 270 degrees and makes TextOut run downward from its point.
    lf.lfEscapement = lf.lfOrientation = 2700;
    CFont vertical;
    vertical.CreateFontIndirect(&lf);
    CFont* old = pDC->SelectObject(&vertical);
    CString rest = ToFullWidthStr(text);
    rest.Replace(SJ("："), ":");
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int h = tm.tmHeight;
    const int w = tm.tmMaxCharWidth;
    // h is the step down a column and w the step left between columns. Example: a rectangle 100
    // high with tmHeight 16 gives 6 characters per column.
    const int perColumn = h > 0 ? rect.Height() / h : 0;
    // A column that holds nothing, or no width to step by, would never end.
    for (int x = rect.right; w > 0 && perColumn > 0 && x - w > rect.left && !rest.IsEmpty(); x -= w) {
        const char* p = rest.GetString();
        const int length = rest.GetLength();
        int taken = 0;
        // Characters are counted whole through CharLen932, so a double-byte character is never
        // split. A line feed ends the column early and is consumed with it.
        for (int count = 0; taken < length && count < perColumn; ++count) {
            const bool lineFeed = p[taken] == '\n';
            taken += CharLen932(p + taken, length - taken);
            if (lineFeed) break;
        }
        pDC->TextOut(x, rect.top, rest.Left(taken));
        // The remaining text starts the next column, w further left. The loop stops when the text
        // is used up or when the next column would reach the left edge.
        rest = rest.Mid(taken);
    }
    // The vertical font is deselected here, before the local CFont is destroyed on return.
    pDC->SelectObject(old);
}
