/*
 * Builds a list-view control as a report list. Creation forces report mode and an always-visible
 * selection, and adds single selection unless style bit 0x800 is already set. Creation then turns
 * on grid lines and full-row selection. Rows are filled one cell at a time, and a right button
 * press is passed on to the parent.
 */
#include "ListCtrlBox.h"

IMPLEMENT_DYNAMIC(CListCtrlBox, CListCtrl)

BEGIN_MESSAGE_MAP(CListCtrlBox, CListCtrl)
ON_WM_CREATE()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CListCtrlBox::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= static_cast<LONG>(LVS_REPORT | LVS_SHOWSELALWAYS);
    if (!(cs.style & 0x800)) cs.style |= static_cast<LONG>(LVS_SINGLESEL);
    return CListCtrl::PreCreateWindow(cs);
}

int CListCtrlBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // A failure in the base creation returns -1, which stops window creation.
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    SetUpLook();
    return 0;
}

void CListCtrlBox::SetUpLook() { SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT); }

int CListCtrlBox::AddColumn(LPCTSTR heading, int width) {
    // A new column goes after the existing ones: with two columns it gets index 2.
    return InsertColumn(GetColumnCount(), heading, LVCFMT_LEFT, width);
}

int CListCtrlBox::AddRowText(int nSubItem, LPCTSTR text, int nImage) {
    // An image index of -1 means no image, so the plain insert is used.
    if (nSubItem == 0)
        return nImage != -1 ? InsertItem(GetItemCount(), text, nImage)
                            : InsertItem(GetItemCount(), text);
    // With no rows, last is -1, SetItemText fails and -1 comes back.
    const int last = GetItemCount() - 1;
    return SetItemText(last, nSubItem, text) ? last : -1;
}

BOOL CListCtrlBox::SetCellText(int nSubItem, int nRow, LPCTSTR text) {
    if (nSubItem == 0 && nRow >= GetItemCount()) return InsertItem(nRow, text) >= 0;
    return SetItemText(nRow, nSubItem, text);
}

void CListCtrlBox::AutoSizeColumns(int bUseHeader) {
    const int n = GetColumnCount();
    for (int c = 0; c < n; ++c)
        SetColumnWidth(c, bUseHeader ? LVSCW_AUTOSIZE_USEHEADER : LVSCW_AUTOSIZE);
}

// Searching from -1 finds the first selected row, or gives -1 when none is selected.
int CListCtrlBox::GetSelectedIndex() const { return GetNextItem(-1, LVNI_SELECTED); }

void CListCtrlBox::SelectItem(int nRow) {
    // Focus goes with the selection so the keyboard carries on from this row; other selected rows
    // stay selected.
    SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CListCtrlBox::SetColumnRightAligned(int nCol) {
    LVCOLUMN col{};
    col.mask = LVCF_FMT;
    col.fmt = LVCFMT_RIGHT;
    // Only the format flag is changed, so the heading and width stay as they are.
    SetColumn(nCol, &col);
}

void CListCtrlBox::OnRButtonDown(UINT nFlags, CPoint point) {
    // The point is sent in the list's own client coordinates.
    CListCtrl::OnRButtonDown(nFlags, point);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_RBUTTONDOWN, nFlags,
                            MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}
