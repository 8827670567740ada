/*
 * The CListBox calls forward to the ListBoxWidget behind the window and return LB_ERR, an empty
 * string or 0 when the window has no such widget. Selection calls check the list's kind first:
 * GetSelItems and SelItemRange need a multiple-selection list. Results are passed on mostly
 * unchanged. The exceptions are coordinates, which are converted between the widget and its
 * viewport, and a few range checks made here.
 */
#include "ListBox.h"

#include <cstring>

#include "ListBoxWidget.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {
// qobject_cast gives null when the window's widget is absent or of another class, and every caller
// below turns that null into LB_ERR or an empty result.
ListBoxWidget* Box(const CWnd* w) { return qobject_cast<ListBoxWidget*>(w->GetWidget()); }
}  // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const {
    ListBoxWidget* b = Box(this);
    return b ? b->Count() : LB_ERR;
}
int CListBox::SetCount(int n) {
    ListBoxWidget* b = Box(this);
    return b ? b->SetCount(n) : LB_ERR;
}
// The -1 index lands past the end in Insert, which also puts it in sorted place for an LBS_SORT
// list.
int CListBox::AddString(LPCTSTR s) { return InsertString(-1, s); }
int CListBox::InsertString(int nIndex, LPCTSTR s) {
    ListBoxWidget* b = Box(this);
    // A null string is inserted as an empty one.
    return b ? b->Insert(nIndex, CString(s ? s : "")) : LB_ERR;
}
int CListBox::AddStrings(const CString* lines, int count) {
    ListBoxWidget* b = Box(this);
    return b ? b->Append(lines, count) : LB_ERR;
}
int CListBox::DeleteString(UINT nIndex) {
    ListBoxWidget* b = Box(this);
    return b ? b->Delete(static_cast<int>(nIndex)) : LB_ERR;
}
void CListBox::ResetContent() {
    if (ListBoxWidget* b = Box(this)) b->Reset();
}
void CListBox::GetText(int nIndex, CString& rString) const {
    ListBoxWidget* b = Box(this);
    rString = b ? b->Text(nIndex) : CString();
}
// Copies the text and its terminator, so buf must hold GetLength()+1 units. A bad index copies an
// empty string and returns 0 rather than LB_ERR.
int CListBox::GetText(int nIndex, LPTSTR buf) const {
    CString s;
    GetText(nIndex, s);
    if (buf) std::memcpy(buf, s.GetString(), static_cast<size_t>(s.GetLength()) + 1);
    return s.GetLength();
}
int CListBox::GetTextLen(int nIndex) const {
    ListBoxWidget* b = Box(this);
    // The range is checked here because Text gives an empty string for a bad index, which would
    // otherwise read as length 0.
    if (!b || nIndex < 0 || nIndex >= b->Count()) return LB_ERR;
    return b->Text(nIndex).GetLength();
}
DWORD_PTR CListBox::GetItemData(int nIndex) const {
    ListBoxWidget* b = Box(this);
    // Without a widget this returns the same LB_ERR value that Data gives for a bad index.
    return b ? b->Data(nIndex) : static_cast<DWORD_PTR>(LB_ERR);
}
int CListBox::SetItemData(int nIndex, DWORD_PTR d) {
    ListBoxWidget* b = Box(this);
    return b ? b->SetData(nIndex, d) : LB_ERR;
}
int CListBox::GetCurSel() const {
    ListBoxWidget* b = Box(this);
    return b ? b->CurSel() : LB_ERR;
}
int CListBox::SetCurSel(int nSelect) {
    ListBoxWidget* b = Box(this);
    return b ? b->SetCurSel(nSelect) : LB_ERR;
}
int CListBox::GetSel(int nIndex) const {
    ListBoxWidget* b = Box(this);
    if (!b || nIndex < 0 || nIndex >= b->Count()) return LB_ERR;
    return b->IsSelected(nIndex) ? 1 : 0;
}
int CListBox::SetSel(int nIndex, BOOL bSelect) {
    ListBoxWidget* b = Box(this);
    return b ? b->SetSel(nIndex, bSelect != FALSE) : LB_ERR;
}
int CListBox::GetSelCount() const {
    ListBoxWidget* b = Box(this);
    return b ? b->SelCount() : LB_ERR;
}
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
    ListBoxWidget* b = Box(this);
    // Only multiple-selection lists report their selected rows. A single-selection list gets
    // LB_ERR even when a row is selected.
    return b && b->multi() ? b->SelItems(nMaxItems, rgIndex) : LB_ERR;
}
int CListBox::SelItemRange(BOOL bSelect, int nFirst, int nLast) {
    ListBoxWidget* b = Box(this);
    return b && b->multi() ? b->SelectRange(nFirst, nLast, bSelect != FALSE) : LB_ERR;
}
int CListBox::GetCaretIndex() const {
    ListBoxWidget* b = Box(this);
    return b ? b->Caret() : LB_ERR;
}
// The scroll flag is ignored: SetCaret always brings the row into view through EnsureVisible.
int CListBox::SetCaretIndex(int nIndex, BOOL) {
    ListBoxWidget* b = Box(this);
    return b ? b->SetCaret(nIndex) : LB_ERR;
}
int CListBox::GetAnchorIndex() const {
    ListBoxWidget* b = Box(this);
    return b ? b->Anchor() : LB_ERR;
}
int CListBox::GetTopIndex() const {
    ListBoxWidget* b = Box(this);
    return b ? b->Top() : LB_ERR;
}
int CListBox::SetTopIndex(int nIndex) {
    ListBoxWidget* b = Box(this);
    // An empty list accepts any non-negative index, which SetTop then clamps to 0.
    if (!b || nIndex < 0 || (nIndex >= b->Count() && b->Count() > 0)) return LB_ERR;
    return b->SetTop(nIndex);
}
// The index is ignored because all rows share one height.
int CListBox::GetItemHeight(int) const {
    ListBoxWidget* b = Box(this);
    return b ? b->ItemHeight() : LB_ERR;
}
int CListBox::SetItemHeight(int, UINT cy) {
    ListBoxWidget* b = Box(this);
    // Heights above 255 are refused. Success returns 0, not the height.
    if (!b || cy > 255) return LB_ERR;
    b->SetItemHeight(static_cast<int>(cy));
    return 0;
}
int CListBox::GetItemRect(int nIndex, LPRECT r) const {
    ListBoxWidget* b = Box(this);
    // Index 0 is allowed on an empty list and gives the slot where a first row would be drawn.
    if (!b || !r || nIndex < 0 || (nIndex >= b->Count() && !(nIndex == 0 && b->Count() == 0)))
        return LB_ERR;
    QRect q = b->ItemRect(nIndex);
    // ItemRect is in viewport coordinates. Shifting by the viewport's origin in the widget makes
    // it relative to the whole window, including the frame: with a 1-pixel frame, row 0 at y 0
    // becomes y 1.
    const QPoint off = b->viewport()->mapTo(b, QPoint(0, 0));
    q.translate(off);
    *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
    return 0;
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    ListBoxWidget* b = Box(this);
    if (!b) {
        bOutside = TRUE;
        return 0;
    }
    bool outside = false;
    // The reverse mapping: the window point is moved into viewport coordinates before the hit
    // test.
    const QPoint vp = b->viewport()->mapFrom(b, QPoint(pt.x, pt.y));
    const int i = b->ItemAt(vp, &outside);
    bOutside = outside;
    // The index is clamped to a real row (0 on an empty list), so bOutside is what tells a hit
    // from a miss.
    return static_cast<UINT>(i);
}
int CListBox::FindString(int nStartAfter, LPCTSTR s) const {
    ListBoxWidget* b = Box(this);
    // A prefix search that starts after nStartAfter and wraps around. With 5 rows and nStartAfter
    // 3 it checks rows 4, 0, 1, 2, 3, and with -1 it starts at row 0.
    return b ? b->FindPrefix(nStartAfter, CString(s ? s : "")) : LB_ERR;
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR s) const {
    ListBoxWidget* b = Box(this);
    // The same wrapping walk, but the whole text must match, ignoring case.
    return b ? b->FindExact(nIndexStart, CString(s ? s : "")) : LB_ERR;
}
int CListBox::SelectString(int nStartAfter, LPCTSTR s) {
    // A non-negative result means a widget exists, so b needs no null check below.
    const int i = FindString(nStartAfter, s);
    if (i >= 0) {
        ListBoxWidget* b = Box(this);
        // A multiple-selection list adds the found row to its selection and moves the caret there.
        // A single-selection list replaces its selection.
        if (b->multi()) {
            b->SetSel(i, true);
            b->SetCaret(i);
        } else {
            b->SetCurSel(i);
        }
    }
    return i;
}
// The extent is the pixel width the rows span. A horizontal scroll bar appears once it is wider
// than the viewport.
void CListBox::SetHorizontalExtent(int cx) {
    if (ListBoxWidget* b = Box(this)) b->SetHorizontalExtent(cx);
}
int CListBox::GetHorizontalExtent() const {
    ListBoxWidget* b = Box(this);
    return b ? b->HorizontalExtent() : 0;
}
// These base handlers do nothing. Owner-drawn rows reach the parent as WM_DRAWITEM from
// ListBoxWidget::DrawRow, and CompareItem reports every pair as equal.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
