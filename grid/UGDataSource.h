#pragma once
// CUGDataSource: where the grid reads and writes its cells. The control passes each column's
// data-source column, never the grid column. The base answers -1 (not supported) to every data
// operation and 1 (yes) to every question; a source overrides what it supports.
//
// A source that inserts a column at data-source column c adds 1 to the data-source column of
// every grid column mapped to c or more; deleting c subtracts 1 from every one mapped to c or more.
#include "CString.h"
#include "WinTypes.h"

class CUGCtrl;
class CUGCell;
class CWnd;

class CUGDataSource {
public:
    CUGDataSource() = default;
    virtual ~CUGDataSource();
    CUGDataSource(const CUGDataSource&) = delete;
    CUGDataSource& operator=(const CUGDataSource&) = delete;

    virtual int Reserved1(int, int);
    virtual int Reserved2(int, int);
    virtual int Reserved3();
    virtual int Reserved4();
    virtual int Reserved5(int, int);
    virtual int RowTotal();
    virtual int ColumnTotal();
    virtual int Reserved6(int, int);
    virtual int Reserved7(int, int);
    virtual int Reserved8(int, int);
    virtual int Reserved9(int, int);
    virtual int AppendRow();
    virtual int InsertRow(int row);
    virtual int AppendColumn();
    virtual int InsertColumn(int column);
    virtual int DeleteRow(int row);
    virtual int DeleteColumn(int column);
    virtual int ClearCell(int column, int row);
    virtual int ClearAll();
    // 0 when the cell was filled; non-zero when nothing is stored there.
    virtual int GetCell(int column, int row, CUGCell* cell);
    // The cell as GetCell gives it, for a write that replaces its text: a source whose texts may
    // be large may leave the text out (an empty one then). GetCell unless a source says more.
    virtual int GetCellWithoutText(int column, int row, CUGCell* cell);
    virtual int SetCell(int column, int row, CUGCell* cell);
    virtual int FindFirst(CString* text, int* column, int* row, long flags);
    virtual int FindNext(CString* text, int* column, int* row, long flags);
    virtual int SortByColumns(int* columns, int count, int flags);
    virtual int SortByColumn(int column, int flags);
    virtual int Reserved10(int, int, int);
    virtual int Reserved11(int, int, int);
    virtual int Reserved12(int, int, int);
    // A row move asked for a row at or past the end; the source may add rows.
    virtual int NotifyPastLastRow(int rowCount, int rowsPast, int* answer);
    virtual void NotifyRowChanged(int oldRow, int newRow);
    virtual void NotifyColumnChanged(int oldColumn, int newColumn);
    // 1 allows the move; any other answer refuses it.
    virtual int QueryCellMove(int oldColumn, int oldRow, int newColumn, int newRow);
    virtual int Reserved13();
    virtual int Reserved14();
    virtual int Reserved15();
    // Grid columns and rows: 1 allows editing; the editor may be replaced.
    virtual int QueryEditStart(int column, int row, CWnd** editor);
    virtual int Reserved16(int, int, int, int);
    virtual int QueryEditEnd(int column, int row, CWnd* editor, LPCTSTR text, BOOL cancelled);
    virtual int QueryEditNextCell(int column, int row, int* nextColumn, int* nextRow);
    // 0 and the column replaced by the nearest one to its left whose text may run into it.
    virtual int FindOverflowSource(int* column, int row);

    void SetControl(CUGCtrl* ctrl) { m_ctrl = ctrl; }
    CUGCtrl* GetControl() const { return m_ctrl; }

    CUGCtrl* m_ctrl = nullptr;
    int m_index = -1;
};
