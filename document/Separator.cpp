/*
 * OnPaint passes the client rectangle to Draw. Draw paints an etched line as a one-pixel shadow
 * line next to a one-pixel highlight line, then draws the caption over a horizontal line on an
 * opaque button-face background.
 */
#include "Separator.h"

#include "PaintDC.h"
#include "SysColors.h"

IMPLEMENT_DYNAMIC(CSeparator, CStatic)

BEGIN_MESSAGE_MAP(CSeparator, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CSeparator::OnPaint() {
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    Draw(dc, rect);
}

void CSeparator::Draw(CDC& dc, const CRect& rect) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // Example: a 4-wide, 20-tall rectangle gives x = left + 2 - 1, with the shadow at left+1 and
    // the highlight at left+2.
    if (rect.Width() < rect.Height()) {
        const int x = rect.left + rect.Width() / 2 - 1;
        dc.FillSolidRect(x, rect.top, 1, rect.Height(), shadow);
        dc.FillSolidRect(x + 1, rect.top, 1, rect.Height(), highlight);
        return;
    }
    // The shadow sits one pixel above the middle and the highlight on the middle.
    const int y = rect.top + rect.Height() / 2 - 1;
    dc.FillSolidRect(rect.left, y, rect.Width(), 1, shadow);
    dc.FillSolidRect(rect.left, y + 1, rect.Width(), 1, highlight);

    CString text;
    GetWindowText(text);
    if (text.IsEmpty()) return;
    const DWORD style = GetStyle();
    UINT format = DT_SINGLELINE | DT_VCENTER;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // Anything other than SS_CENTER or SS_RIGHT is drawn left-aligned.
    switch (style & 0x3) {
        case SS_CENTER:
            text = "  " + text + "  ";
            format |= DT_CENTER;
            break;
        case SS_RIGHT:
            text = "  " + text;
            format |= DT_RIGHT;
            break;
        default:
            text += "  ";
            format |= DT_LEFT;
            break;
    }
    CFont* old = dc.SelectObject(GetFont());
    // The opaque button-face background hides the line behind the text, and the two blanks widen
    // that gap.
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    CRect area = rect;
    dc.DrawText(text, &area, format);
    // The font selected before drawing is restored.
    dc.SelectObject(old);
}
