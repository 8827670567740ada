/*
 * Draws each row of an owner-drawn list box in the colour held in its item data, and passes mouse
 * presses on to the parent. DrawItem fills the row with the system highlight or window colour and
 * writes the row text over it. MeasureItem sizes rows from the list's font. TellParent moves a
 * click into the parent's client coordinates before sending it.
 */
#include "HaskoColorListBox.h"

#include "Dc.h"
#include "Font.h"
#include "SysColors.h"

IMPLEMENT_DYNAMIC(CHaskoColorListBox, CListBox)

BEGIN_MESSAGE_MAP(CHaskoColorListBox, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CHaskoColorListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect row(lpDrawItemStruct->rcItem);
    const UINT action = lpDrawItemStruct->itemAction;
    // A full draw or a selection change repaints the whole row; a focus-only change just toggles
    // the focus rectangle.
    if (action & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
        dc->FillSolidRect(&row, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        dc->SetBkMode(TRANSPARENT);
        COLORREF colour = static_cast<COLORREF>(lpDrawItemStruct->itemData);
        // Item data 0 is black, which is swapped for white on the highlight fill.
        if (selected && colour == 0) colour = RGB(255, 255, 255);  // black cannot be read there
        dc->SetTextColor(colour);
        const int index = static_cast<int>(lpDrawItemStruct->itemID);
        // A row index outside the list, such as -1 for an empty list, draws no text.
        if (index >= 0 && index < GetCount()) {
            CString text;
            GetText(index, text);
            dc->TextOut(row.left + 1, row.top, text);
        }
        // The focus rectangle goes on last so the row fill does not cover it.
        if (lpDrawItemStruct->itemState & ODS_FOCUS) dc->DrawFocusRect(&row);
    } else if (action & ODA_FOCUS) {
        dc->DrawFocusRect(&row);  // drawn twice, it is gone
    }
}

void CHaskoColorListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    CDC* dc = GetDC();
    // When no DC is available the item height is left as the system set it.
    if (!dc) return;
    CFont* old = nullptr;
    // The list's own font is measured if it has one; otherwise the DC's default font is measured.
    if (CFont* font = GetFont()) old = dc->SelectObject(font);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    if (old) dc->SelectObject(old);
    ReleaseDC(dc);
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(tm.tmHeight);
    // An average character width of 7 gives a row 560 pixels wide.
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(tm.tmAveCharWidth * 80);
}

void CHaskoColorListBox::TellParent(UINT message, UINT nFlags, CPoint point) {
    CWnd* parent = GetParent();
    if (!parent) return;
    CRect window;
    GetWindowRect(&window);
    // The point is shifted by the window's screen origin and then converted into the parent's
    // client space.
    CPoint at(point.x + window.left, point.y + window.top);
    parent->ScreenToClient(&at);
    // Each coordinate is cut to 16 bits, and a negative value keeps its two's complement low word.
    parent->SendMessage(message, nFlags,
                        MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
}

void CHaskoColorListBox::OnLButtonDown(UINT nFlags, CPoint point) {
    // A press reaches the parent before the list acts on it, while a release reaches the list
    // first.
    TellParent(WM_LBUTTONDOWN, nFlags, point);
    CListBox::OnLButtonDown(nFlags, point);
}

void CHaskoColorListBox::OnLButtonUp(UINT nFlags, CPoint point) {
    CListBox::OnLButtonUp(nFlags, point);
    TellParent(WM_LBUTTONUP, nFlags, point);
}

void CHaskoColorListBox::OnRButtonDown(UINT nFlags, CPoint point) {
    TellParent(WM_RBUTTONDOWN, nFlags, point);
    CListBox::OnRButtonDown(nFlags, point);
}
