/*
 * Sets up one sheet's defaults. The scroll bar sizes come from system metrics. It owns a memory
 * store, which starts as the data source, and a selection list. It loads the standard cursors and
 * a light grid line pen, and gives heading cells a raised, centred button look. Column widths and
 * row heights read as 0 for any index outside the sheet.
 */
#include "UGGridInfo.h"

#include "SysColors.h"
#include "UGMem.h"
#include "UGSelectionList.h"

IMPLEMENT_DYNAMIC(CUGGridInfo, CObject)

CUGGridInfo::CUGGridInfo()
    : m_vScrollWidth(GetSystemMetrics(SM_CXVSCROLL)),
      m_hScrollHeight(GetSystemMetrics(SM_CYHSCROLL)),
      m_memStore(std::make_unique<CUGMem>()),
      m_selection(std::make_unique<CUGSelectionList>()),
      m_arrowCursor(LoadStandardCursor(IDC_ARROW)),
      m_sizeWECursor(LoadStandardCursor(IDC_SIZEWE)),
      m_sizeNSCursor(LoadStandardCursor(IDC_SIZENS)),
      m_gridLinePen(PS_SOLID, 1, RGB(220, 220, 220)) {
    // The starting data source points into m_memStore, which this object owns, so the pointer is
    // valid only while m_memStore holds the store.
    m_dataSource = m_memStore.get();
    m_headingDefaultCell.SetBackColor(GetSysColor(COLOR_BTNFACE));
    m_headingDefaultCell.SetBorder(UG_BORDER_RAISED);
    m_headingDefaultCell.SetAlignment(UG_ALIGN_CENTER | UG_ALIGN_VCENTER);
}

CUGGridInfo::~CUGGridInfo() = default;

int CUGGridInfo::ColumnWidth(int column) const {
    // The bound is m_columnCount, not m_columns.size(), so m_columns must hold at least
    // m_columnCount entries.
    if (column < 0 || column >= m_columnCount) return 0;
    return m_columns[static_cast<size_t>(column)].width;
}

int CUGGridInfo::RowHeight(int row) const {
    if (row < 0 || row >= m_rowCount) return 0;
    // With uniform heights on, or for a row past the stored heights, the standard height is used;
    // e.g. with 3 stored heights and 10 rows, row 5 gets m_standardRowHeight (20 by default).
    if (m_uniformRowHeight || static_cast<size_t>(row) >= m_rowHeights.size()) return m_standardRowHeight;
    return m_rowHeights[static_cast<size_t>(row)];
}
