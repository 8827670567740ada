// CUGCtrl: reading and writing cells through the data sources, and the cell-type registry.
#include "UGCellFormat.h"
#include "UGCtrl.h"
#include "UGDataSource.h"

CUGDataSource* CUGCtrl::DataSourceFor(int column, int* dataSourceColumn) const {
    if (column >= 0 && column < m_GI->m_columnCount) {
        const CUGColumnInfo& info = m_GI->m_columns[static_cast<size_t>(column)];
        *dataSourceColumn = info.dataSourceColumn;
        return info.dataSource ? info.dataSource : m_GI->m_dataSource;
    }
    *dataSourceColumn = column;
    return m_GI->m_dataSource;
}

void CUGCtrl::ShiftDataSourceColumns(CUGDataSource* source, int from, int delta) {
    for (auto& sheet : m_sheets)
        for (CUGColumnInfo& info : sheet->m_columns)
            if (info.dataSource == source && info.dataSourceColumn >= from) info.dataSourceColumn += delta;
}

int CUGCtrl::ReadCell(int column, int row, CUGCell* cell) {
    if (!cell || column >= m_GI->m_columnCount) return 1;
    cell->ClearAll();
    int dsColumn = 0;
    CUGDataSource* ds = DataSourceFor(column, &dsColumn);
    return ds ? ds->GetCell(dsColumn, row, cell) : 1;
}

int CUGCtrl::ReadCellWithoutText(int column, int row, CUGCell* cell) {
    if (!cell || column >= m_GI->m_columnCount) return 1;
    cell->ClearAll();
    int dsColumn = 0;
    CUGDataSource* ds = DataSourceFor(column, &dsColumn);
    return ds ? ds->GetCellWithoutText(dsColumn, row, cell) : 1;
}

int CUGCtrl::GetCellMerged(int column, int row, CUGCell* cell) {
    if (!cell) return 0;
    CUGGridInfo* gi = m_GI;
    cell->ClearAll();
    const bool ofColumn = column >= 0 && column < gi->m_columnCount;
    if (!ofColumn || row < 0) {
        gi->m_headingDefaultCell.CopyInfoTo(cell);
    } else if (const CUGCell* defaults = gi->m_columns[static_cast<size_t>(column)].defaultCell.get()) {
        defaults->CopyInfoTo(cell);
    }
    if (row >= gi->m_rowCount) return 0;
    int dsColumn = 0;
    CUGDataSource* ds = DataSourceFor(column, &dsColumn);
    if (ds) ds->GetCell(dsColumn, row, cell);
    NotifyCellFetched(dsColumn, row, cell);
    if (CUGCellFormat* format = cell->GetFormatClass()) format->ApplyFormat(cell);
    if (const CUGCell* style = cell->GetCellStyle()) cell->AddInfoFrom(style);
    return 0;
}

int CUGCtrl::WriteCell(int column, int row, CUGCell* cell) {
    if (!cell) return 1;
    NotifyCellStoring(column, row, cell);
    if (column >= m_GI->m_columnCount) return 0;
    int dsColumn = 0;
    CUGDataSource* ds = DataSourceFor(column, &dsColumn);
    // A store that ran out of memory says so; other answers of the source are not looked at.
    if (ds && ds->SetCell(dsColumn, row, cell) == UG_ERR_MEMORY) return UG_ERR_MEMORY;
    return 0;
}

LPCTSTR CUGCtrl::FetchCellText(int column, int row) {
    m_accessCell.ClearAll();
    ReadCell(column, row, &m_accessCell);
    return m_accessCell.GetText();
}

int CUGCtrl::PutCellText(int column, int row, LPCTSTR text) {
    // The text may be the access cell's own (from FetchCellText): taken before the cell is read.
    return PutCellText(column, row, CString(text ? text : ""));
}

int CUGCtrl::PutCellText(int column, int row, const CString& text) {
    const CString value(text);  // shared: the access cell's own text goes as the cell is read
    m_accessCell.ClearAll();
    ReadCellWithoutText(column, row, &m_accessCell);
    m_accessCell.SetText(value);
    const int result = WriteCell(column, row, &m_accessCell);
    // The access cell keeps no text of megabytes until the next access.
    m_accessCell.ClearAll();
    return result;
}

int CUGCtrl::SetCellBackColor(int column, int row, COLORREF color) {
    m_accessCell.ClearAll();
    ReadCell(column, row, &m_accessCell);
    m_accessCell.SetBackColor(color);
    return WriteCell(column, row, &m_accessCell);
}

int CUGCtrl::SetCellTypeStyleAt(int column, int row, long style) {
    m_accessCell.ClearAll();
    ReadCell(column, row, &m_accessCell);
    m_accessCell.SetCellTypeStyle(style);
    return WriteCell(column, row, &m_accessCell);
}

// ---------------------------------------------------------------------------------------------
// Cell types.

int CUGCtrl::AddCellType(CUGCellType* type) {
    if (!type || !m_cellTypes) return -1;
    const int index = m_cellTypes->Add(type, 0, nullptr);
    if (index < 0) return -1;
    type->SetOwner(this, index);
    return index;
}

CUGCellType* CUGCtrl::CellTypeByIndex(int index) {
    if (index > 0 && m_cellTypes)
        if (auto* type = static_cast<CUGCellType*>(m_cellTypes->PointerAt(index))) return type;
    return &m_normalType;
}

CUGCellType* CUGCtrl::CellTypeAt(int column, int row) {
    GetCellMerged(column, row, &m_accessCell);
    const bool typed = m_accessCell.IsPropertySet(UGCELL_CELLTYPE) != FALSE;
    const int index = typed ? m_accessCell.GetCellType() : 0;
    // Only the type is asked for: the cell's text (megabytes, for a large value) is not kept.
    m_accessCell.ClearAll();
    return typed ? CellTypeByIndex(index) : &m_normalType;
}

int CUGCtrl::SetGridFont(CFont* font) {
    if (!font) return 1;
    m_GI->m_sheetFont = font;
    return 0;
}
