#pragma once
// CUGGridInfo: everything that belongs to one sheet of the grid, with its defaults. The control
// and its child windows read and write these fields directly.
#include <memory>
#include <vector>

#include "Object.h"
#include "Pen.h"
#include "UGCell.h"
#include "Wnd.h"

class CFont;
class CUGDataSource;
class CUGMem;
class CUGSelectionList;

// One column of a sheet.
struct CUGColumnInfo {
    int width = 0;
    CUGDataSource* dataSource = nullptr;  // where the column's cells live
    std::unique_ptr<CUGCell> defaultCell;  // the start of every cell read in the column
    int dataSourceColumn = 0;              // the column number the data source knows
};

class CUGGridInfo : public CObject {
    DECLARE_DYNAMIC(CUGGridInfo)
public:
    CUGGridInfo();
    ~CUGGridInfo() override;
    CUGGridInfo(const CUGGridInfo&) = delete;
    CUGGridInfo& operator=(const CUGGridInfo&) = delete;

    // Width of a column of the sheet, 0 outside the columns.
    int ColumnWidth(int column) const;
    // Height of a row of the sheet, 0 outside the rows.
    int RowHeight(int row) const;

    int m_columnCount = 0;
    int m_currentColumn = -1;
    int m_prevCurrentColumn = -1;
    int m_leftColumn = 0;
    int m_prevLeftColumn = 0;
    int m_maxLeftColumn = 0;
    int m_standardColumnWidth = 75;
    int m_rightColumn = 0;
    int m_targetColumn = -1;
    std::vector<CUGColumnInfo> m_columns;
    int m_rowCount = 0;
    int m_currentRow = -1;
    int m_prevCurrentRow = -1;
    int m_topRow = 0;
    int m_prevTopRow = 0;
    int m_maxTopRow = 0;
    std::vector<int> m_rowHeights;
    int m_standardRowHeight = 20;
    int m_uniformRowHeight = 0;
    int m_bottomRow = 0;
    int m_targetRow = -1;
    int m_topHeadingRows = 1;
    std::vector<int> m_topHeadingRowHeights{20};
    int m_sideHeadingColumns = 1;
    std::vector<int> m_sideHeadingColumnWidths{25};
    CUGCell m_gridDefaultCell;
    CUGCell m_headingDefaultCell;
    int m_topHeadingHeight = 20;
    int m_sideHeadingWidth = 40;
    int m_vScrollWidth;
    int m_hScrollHeight;
    int m_tabWidth = 0;
    int m_cellAreaWidth = 0;
    int m_cellAreaHeight = 0;
    CRect m_cellAreaRect;
    CRect m_topHeadingRect;
    CRect m_sideHeadingRect;
    CRect m_cornerRect;
    CRect m_tabRect;
    CRect m_vScrollRect;
    CRect m_hScrollRect;
    int m_wholeRowSelection = 0;
    int m_multiSelection = 0;
    int m_currentCellMarking = 1;
    int m_borderThickness = 1;
    int m_paintEnabled = 1;
    int m_popupMenusEnabled = 0;
    int m_cellHints = 0;
    int m_vScrollHints = 0;
    int m_hScrollHints = 0;
    int m_headingSizingMode = 1;
    int m_headingDoubleClickSizing = 1;
    int m_joinsHonoured = 1;
    int m_columnMoving = 0;
    int m_textOverflow = 1;
    int m_gridLines = 1;
    int m_vThumbTracking = 0;
    int m_hThumbTracking = 0;
    int m_dragScrollAcceleration = 0;
    int m_dragScrollPause = 200;
    int m_keyRepeatAcceleration = 0;
    int m_keyRepeatPause = 0;
    int m_frozenColumns = 0;
    int m_frozenRows = 0;
    int m_frozenWidth = 0;
    int m_frozenHeight = 0;
    CFont* m_sheetFont = nullptr;  // not owned
    CUGDataSource* m_dataSource;   // the current data source: the memory store at first
    std::unique_ptr<CUGMem> m_memStore;
    // How the next commit was started: 0 keyboard, 1 left button, 2 right button, 3 drag,
    // 4 scrolling; with the mouse message's key flags.
    int m_nextMoveMode = 0;
    UINT m_nextMoveKeys = 0;
    std::unique_ptr<CUGSelectionList> m_selection;
    HCURSOR m_arrowCursor;
    HCURSOR m_sizeWECursor;
    HCURSOR m_sizeNSCursor;
    CWnd* m_editor = nullptr;  // the window edits use on this sheet
    int m_textMargin = 4;
    CPen m_gridLinePen;
};
