#pragma once
// The report list (a list view in report mode): columns, rows of texts, selection. In owner-data
// mode (LVS_OWNERDATA, or a tree view in a dialog layout) the list keeps no texts: it shows a
// number of rows and asks the owner's callback for a cell's text when it paints or measures it.
#include <functional>

#include "Wnd.h"

constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr UINT LVNI_ALL = 0;
constexpr UINT LVNI_FOCUSED = 1;
constexpr UINT LVNI_SELECTED = 2;
constexpr UINT LVIS_FOCUSED = 1;
constexpr UINT LVIS_SELECTED = 2;
constexpr UINT LVCF_FMT = 1;
constexpr UINT LVCF_WIDTH = 2;
constexpr UINT LVCF_TEXT = 4;
struct LVCOLUMN {
    UINT mask;
    int fmt;
    int cx;
    LPTSTR pszText;
    int cchTextMax;
    int iSubItem;
};

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    DWORD GetExtendedStyle() const;
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    int GetColumnCount() const;
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    int GetItemCount() const;
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetNextItem(int nItem, int nFlags) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    int GetSelectedCount() const;

    // Owner data: count rows whose texts the callback gives (row, column); FALSE for a list
    // that keeps its own rows. Rows cannot be inserted or given texts in this mode.
    using TextCallback = std::function<CString(int row, int column)>;
    BOOL SetOwnerData(int count, TextCallback text);
};
