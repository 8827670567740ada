#pragma once
// A report list with grid lines and whole-row selection, filled row by row.
#include "ListCtrl.h"

class CListCtrlBox : public CListCtrl {
    DECLARE_DYNAMIC(CListCtrlBox)
public:
    CListCtrlBox() = default;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Gives a list bound from a dialog layout the same look.
    void SetUpLook();

    int AddColumn(LPCTSTR heading, int width);
    // Sub-item 0 appends a row; another sets that column of the last row.
    int AddRowText(int nSubItem, LPCTSTR text, int nImage = -1);
    // Sub-item 0 at or past the end inserts a row there; otherwise sets the cell (FALSE when
    // the row does not exist).
    BOOL SetCellText(int nSubItem, int nRow, LPCTSTR text);
    void AutoSizeColumns(int bUseHeader);
    int GetSelectedIndex() const;
    void SelectItem(int nRow);
    BOOL DeleteRow(int nRow) { return DeleteItem(nRow); }
    BOOL DeleteAllRows() { return DeleteAllItems(); }
    void SetColumnRightAligned(int nCol);
    // After the default handling, the parent gets the same message (for its context menu).
    void OnRButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};
