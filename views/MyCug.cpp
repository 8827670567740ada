// MyCug: the grid's contents from the card data, the headings, the current card, selection by
// headings, sorting by a heading and the popup menus.
#include "MyCug.h"

#include <algorithm>
#include <vector>

#include "Codec932.h"
#include "CommandIds.h"
#include "HostServices.h"
#include "IncreSearchDlg.h"
#include "InputMethod.h"
#include "ProfileStore.h"
#include "ItemCard.h"
#include "ListViewHost.h"
#include "Menu.h"
#include "QueltCalc.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QueltHints.h"
#include "SysColors.h"
#include "UGCellType.h"
#include "UGEdit.h"
#include "UGGridInfo.h"
#include "UGMem.h"
#include "UGSelectionList.h"
#include "View.h"
#include "VirtualKeys.h"
#include "WinApp.h"

IMPLEMENT_DYNAMIC(MyCug, CUGCtrl)

BEGIN_MESSAGE_MAP(MyCug, CUGCtrl)
ON_WM_SETFOCUS()
ON_WM_HSCROLL()
ON_MESSAGE(0x0194, OnSearchMessage)
ON_MESSAGE(WM_IME_NOTIFY, OnImeNotify)
ON_WM_DESTROY()
END_MESSAGE_MAP()

MyCug::MyCug() : m_rowHeadingColor(GetSysColor(COLOR_BTNFACE)), m_absoluteColor(RGB(0, 128, 255)) {
    m_absoluteNumbering =
        static_cast<int>(GetProfileStore().GetProfileInt("View", "LisrCardNoAbsolute", 0)) ? 1 : 0;
    // Enter in the editor proposes the edited cell itself; the list decides where to go on.
    CUGEdit::EnterKeepsRow = 1;
}

MyCug::~MyCug() {
    CloseSearchDialog();
    // The source goes before the sheets: none of them may read through it any more.
    for (auto& sheet : m_sheets) {
        if (sheet->m_dataSource == &m_source) sheet->m_dataSource = sheet->m_memStore.get();
        for (CUGColumnInfo& info : sheet->m_columns)
            if (info.dataSource == &m_source) info.dataSource = sheet->m_memStore.get();
    }
}

BOOL MyCug::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == ID_GRID_REFRESH_PENDING_CELL) {
        OnRefreshPendingCell();
        return TRUE;
    }
    if (LOWORD(wParam) == CIncreSearchDlg::kClosedCommand) {
        OnSearchClosed();
        return TRUE;
    }
    return CUGCtrl::OnCommand(wParam, lParam);
}

void MyCug::SetModified() {
    if (m_doc) m_doc->SetModifiedFlag(TRUE);
}

// ---------------------------------------------------------------------------------------------
// Configuration.

void MyCug::NotifyGridCreated() {
    // The cells are read from the cards, not kept in the grid's own store.
    m_source.SetControl(this);
    m_GI->m_dataSource = &m_source;
    m_editingCard = 0;
    m_sortColumn = -1;
    m_sortMode = 0;
    SetCurrentCellMarking(2);
    SetAllRowsSameHeight(1);
    SetSelectionMode(1);
    SetWholeRowSelection(0);
    SetHScrollTracking(1);
    SetVScrollTracking(1);
    EnablePopupMenus(1);
}

COLORREF MyCug::GetBackgroundColor(int) { return RGB(255, 255, 255); }

void MyCug::OnSetFocus(CWnd* oldWnd) {
    CUGCtrl::OnSetFocus(oldWnd);
    HIMC context = ImmGetContext(m_hWnd);
    ImmSetOpenStatus(context, FALSE);
    ImmReleaseContext(m_hWnd, context);
}

void MyCug::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    CUGCtrl::OnHScroll(code, pos, bar);
    RepaintAllParts();
}

// ---------------------------------------------------------------------------------------------
// Contents.

void MyCug::ItemCellFormat(int item, CUGCell* cell, const CString* choices) {
    CItemProperty& prop = m_data->m_header.GetItemProperty(item);
    cell->SetAlignment(static_cast<short>(prop.m_align == 1 ? UG_ALIGN_CENTER : prop.m_align));
    if (prop.m_type == CItemProperty::kTypeChoice && GetListViewHost().GetGridCombobox()) {
        cell->SetCellType(UG_CT_DROPLIST);
        cell->SetLabel(choices ? *choices : prop.GetChoicesText());
    } else if (prop.m_type == CItemProperty::kTypeCheck) {
        cell->SetCellType(UG_CT_CHECKBOX);
        cell->SetLabel(prop.m_checkText);
    }
    if (prop.m_multiLine == 2) cell->SetCellTypeStyle(UG_STYLE_MULTILINE);
}

CString MyCug::DisplayedText(int item, int row) {
    if (m_data->m_header.GetItemProperty(item).IsComputed()) return m_data->GetItemValue(row, item, FALSE, TRUE);
    const Quelt* card = m_data->CardAt(row);
    return item < card->GetCount() ? CString(card->GetValue(item)) : CString();
}

void MyCug::SetData(CQueltData* data) {
    // An open edit belongs to a row, not to a card: it is stored before the rows change.
    FinishEdit();
    CWaitCursor wait;
    m_filling = 1;
    SetPaintEnabled(0);
    m_data = data;

    // One format per column, its choices built once; the cells come from the cards when they
    // are shown, and nothing written to a row before stays with it.
    const int items = data->GetItemCount();
    std::vector<CListDataSource::Column> columns(static_cast<std::size_t>(items));
    for (int c = 0; c < items; ++c) {
        CListDataSource::Column& column = columns[static_cast<std::size_t>(c)];
        ItemCellFormat(c, &column.format, nullptr);
        column.computed = m_data->m_header.GetItemProperty(c).IsComputed() != FALSE;
    }
    m_rowHeadingColor = (data->IsFiltered() && m_absoluteNumbering) ? m_absoluteColor : GetSysColor(COLOR_BTNFACE);
    m_source.Reset(data, std::move(columns));
    SetColumnTotal(items, TRUE);
    SetRowTotal(data->DisplayCardCount(), TRUE);
    RefreshColumnHeadings();
    FitRowHeadingWidth();
    SetPaintEnabled(1);
    m_filling = 0;
}

void MyCug::FitRowHeadingWidth() {
    if (!m_data || !m_hWnd) return;
    // The widest heading the file can show: the mark and as many digits as the largest number,
    // in the whole file or in the list.
    CString digits;
    digits.Format("%d", std::max({m_data->GetAllCardCount(), m_data->DisplayCardCount(), 1}));
    CUGCell widest;
    widest.SetText(SJ("●") + CString('8', digits.GetLength()));
    SIZE size{0, 0};
    CDC* dc = GetDC();
    CellTypeByIndex(UG_CT_NORMAL)->MeasureCell(dc, &size, &widest);
    ReleaseDC(dc);
    if (size.cx > SideHeadingWidth()) SetSideHeadingWidth(static_cast<int>(size.cx));
}

void MyCug::SetCellFromCard(int column, int row, const CString* value) {
    if (!m_data || column < 0 || column >= m_data->GetItemCount() || row < 0 ||
        row >= m_data->DisplayCardCount())
        return;
    CItemProperty& prop = m_data->m_header.GetItemProperty(column);
    CUGCell& cell = m_workCell;
    // A value of megabytes is not copied again to be put back: the caller's, or the one the
    // cell shows already, goes back as it is.
    const Quelt* card = m_data->CardAt(row);
    const bool plain = !prop.IsComputed() && column < card->GetCount();
    if (plain && value && value->View() == card->ValueView(column)) {
        ReadCellWithoutText(column, row, &cell);
        cell.SetText(*value);
    } else {
        ReadCell(column, row, &cell);
        if (!plain || cell.GetTextString().View() != card->ValueView(column))
            cell.SetText(m_data->GetItemValue(row, column, FALSE, TRUE));
    }
    cell.SetAlignment(static_cast<short>(prop.m_align == 1 ? UG_ALIGN_CENTER : prop.m_align));
    const int type = cell.IsPropertySet(UGCELL_CELLTYPE) ? cell.GetCellType() : UG_CT_NORMAL;
    if (prop.m_type != CItemProperty::kTypeCheck && type == UG_CT_CHECKBOX) cell.SetCellType(UG_CT_NORMAL);
    if (prop.m_type == CItemProperty::kTypeChoice && GetListViewHost().GetGridCombobox()) {
        cell.SetCellType(UG_CT_DROPLIST);
        cell.SetLabel(prop.GetChoicesText());
    } else if (type == UG_CT_DROPLIST) {
        cell.SetCellType(UG_CT_NORMAL);
    }
    if (prop.m_type == CItemProperty::kTypeCheck) {
        cell.SetCellType(UG_CT_CHECKBOX);
        cell.SetLabel(prop.m_checkText);
    }
    if (prop.m_multiLine == 2) cell.SetCellTypeStyle(UG_STYLE_MULTILINE);
    WriteCell(column, row, &cell);
    cell.ClearAll();  // no text of megabytes kept in the work cell
}

BOOL MyCug::ColumnsShowItems(const CQueltData& data) const {
    const int items = data.GetItemCount();
    if (static_cast<int>(m_headedItems.size()) != items) return FALSE;
    for (int c = 0; c < items; ++c)
        if (data.m_header.ValueView(c) != m_headedItems[static_cast<std::size_t>(c)]) return FALSE;
    return TRUE;
}

int MyCug::RefreshColumnHeadings() {
    if (!m_data) return 0;
    const int items = m_data->GetItemCount();
    m_headedItems.clear();
    for (int c = 0; c < items; ++c) {
        PutCellText(c, -1, m_data->m_header.GetValue(c));
        m_headedItems.emplace_back(m_data->m_header.ValueView(c));
    }
    return items;
}

CString MyCug::RowHeadingText(int row) {
    const int number = (m_absoluteNumbering && m_data->IsFiltered()) ? m_data->GetAllCardIndex(row) + 1 : row + 1;
    CString text;
    if (m_data->CardAt(row)->IsMarked()) text.Format(SJ("●%d"), number);
    else text.Format("%d", number);
    return text;
}

void MyCug::SetRowHeading(int row) {
    if (!m_data || row < 0 || row >= m_data->DisplayCardCount()) return;
    PutCellText(-1, row, RowHeadingText(row));
}

void MyCug::SetRowHeadings(int first, int last) {
    // The headings show each card's number and mark as they are; only a heading of the range
    // written with something else is written again.
    if (!m_data) return;
    for (const int r : m_source.WrittenRows(-1)) {
        if (r >= first && r <= last) SetRowHeading(r);
    }
}

void MyCug::SetAllRowHeadings() {
    if (m_data) SetRowHeadings(0, m_data->DisplayCardCount() - 1);
}

void MyCug::UpdateRowHeadingColors() {
    if (!m_data) return;
    SetRowHeadingColor((m_data->IsFiltered() && m_absoluteNumbering) ? m_absoluteColor : GetSysColor(COLOR_BTNFACE));
}

void MyCug::SetRowHeadingColor(COLORREF color) {
    if (color == m_rowHeadingColor) return;
    m_rowHeadingColor = color;
    ResetRowHeadingColors();
}

void MyCug::ResetRowHeadingColors() {
    // Every heading shows the present colour; a heading written with another gets it too.
    for (const int r : m_source.WrittenRows(-1)) SetCellBackColor(-1, r, m_rowHeadingColor);
}

void MyCug::SetAbsoluteNumbering(int on) {
    m_absoluteNumbering = on ? 1 : 0;
    UpdateRowHeadingColors();
    FitRowHeadingWidth();
}

void MyCug::AppendCardRow(int repaint) {
    if (!m_data) return;
    AddRowAtEnd();
    const int row = RowCount() - 1;
    const int items = m_data->GetItemCount();
    for (int c = 0; c < items; ++c) SetCellFromCard(c, row);
    SetRowHeading(row);
    SetCellBackColor(-1, row, m_rowHeadingColor);
    // A card more may take a digit more.
    FitRowHeadingWidth();
    if (repaint) RepaintCellRange(-1, row, items - 1, row);
}

void MyCug::ResyncMovedColumn(int a, int b) {
    if (!m_data) return;
    CWaitCursor wait;
    const int high = a > b ? a : b, low = a > b ? b : a;
    SetPaintEnabled(0);
    const int width = ColumnWidthOf(high);
    RemoveColumnAt(high);
    InsertColumnAt(low);
    // The column opened shows its item's cards as they are now.
    PutCellText(low, -1, m_data->m_header.GetValue(low));
    SetColumnWidthAt(low, width);
    SetPaintEnabled(1);
}

int MyCug::RefreshComputedCells(int row) {
    if (!m_data) return 0;
    int any = 0;
    const int items = m_data->GetItemCount();
    for (int c = 0; c < items; ++c) {
        if (!m_data->m_header.GetItemProperty(c).IsComputed()) continue;
        SetCellFromCard(c, row);
        RepaintCell(c, row);
        any = 1;
    }
    return any;
}

void MyCug::RefreshLinkedItems(int column, int row) {
    if (!m_data || column < 0 || column >= m_data->GetItemCount()) return;
    if (!m_data->m_header.GetItemProperty(column).IsFileReferenceChoice()) return;
    CUIntArray linked;
    m_data->m_header.GetLinkedItems(column, linked);
    for (INT_PTR i = 0; i < linked.GetSize(); ++i) {
        SetCellFromCard(static_cast<int>(linked[i]), row);
        RepaintCell(static_cast<int>(linked[i]), row);
    }
}

// ---------------------------------------------------------------------------------------------
// Sizes kept in the file's settings.

void MyCug::NotifyColumnResized(int column, int* width) {
    if (!m_data || column < 0 || column >= m_data->GetItemCount()) return;
    CItemProperty& prop = m_data->m_header.GetItemProperty(column);
    prop.m_isListWidth = 1;
    prop.m_listWidth = *width;
    // The width is the item's own setting, which puts it into the settings file: the file has
    // changed.
    prop.m_isProperty = 1;
    SetModified();
}

void MyCug::WidenColumnsToHeadings(int first, int last) {
    if (first < 0 || last >= ColumnCount() || last < first) return;
    std::vector<int> before;
    for (int c = first; c <= last; ++c) before.push_back(ColumnWidthOf(c));
    // The heading rows are the first rows the fit visits.
    FitColumnsToText(first, last, static_cast<int>(m_GI->m_topHeadingRowHeights.size()), 1);
    for (int c = first; c <= last; ++c) {
        const int was = before[static_cast<size_t>(c - first)];
        if (ColumnWidthOf(c) < was) SetColumnWidthAt(c, was);
    }
    AdjustLayout();
}

void MyCug::NotifyRowResized(int, int* height) {
    if (!m_data) return;
    m_data->m_property.m_rowHeight = *height;
    SetModified();
}

// ---------------------------------------------------------------------------------------------
// The current card.

void MyCug::OnCellChange(int oldColumn, int newColumn, int oldRow, int newRow) {
    if (m_filling) return;
    // A hidden item cannot stay current: on in the direction of travel, else back.
    if (newColumn >= 0 && newColumn < ColumnCount() && ColumnWidthOf(newColumn) == 0) {
        if (newColumn > oldColumn) {
            MoveToColumn(newColumn + 1 < ColumnCount() ? newColumn + 1 : oldColumn);
        } else if (newColumn < oldColumn) {
            MoveToColumn(newColumn > 0 ? newColumn - 1 : oldColumn);
        }
    }
    if (!m_doc) return;
    m_doc->MoveToCard(newRow);
    m_doc->ShowCardCounter();
    if (newRow != oldRow && !m_following) {
        ShowCardInOtherViews();
        if (m_doc->FindItemListView()) m_doc->UpdateAllViews(m_view, kHintListCurrentRow);
    }
}

// ---------------------------------------------------------------------------------------------
// Mouse on headings and cells.

void MyCug::NotifyCellDoubleClick(int column, int row, const RECT*, const POINT*, BOOL) {
    BeginEditAt(column, row, 0);
}

void MyCug::NotifyTopHeadingButton(int column, int, BOOL down, const RECT*, const POINT*, BOOL) {
    if (!down || column < 0) return;
    MoveToCell(column, 0);
    const int last = RowCount() - 1;
    if (GetKeyState(VK_CONTROL) < 0) {
        SelectBlock(column, 0, column, last);
    } else if (GetKeyState(VK_SHIFT) < 0) {
        m_GI->m_selection->ExtendBlock(column, last);
    } else {
        DropSelection();
        SelectBlock(column, 0, column, last);
    }
    RepaintAllParts();
}

void MyCug::NotifySideHeadingButton(int, int row, BOOL down, const RECT*, const POINT*, BOOL) {
    if (!down || row < 0) return;
    MoveToCell(0, row);
    const int last = ColumnCount() - 1;
    if (GetKeyState(VK_CONTROL) < 0) {
        SelectBlock(0, row, last, row);
    } else if (GetKeyState(VK_SHIFT) < 0) {
        m_GI->m_selection->ExtendBlock(last, row);
    } else {
        DropSelection();
        SelectBlock(0, row, last, row);
    }
    RepaintAllParts();
}

void MyCug::NotifyTopHeadingDoubleClick(int column, int, const RECT*, const POINT*, BOOL) {
    if (!m_data || column < 0 || column >= m_data->GetItemCount()) return;
    if (column == m_sortColumn) {
        static const int next[4] = {2, 3, 1, 0};  // 0 -> 2 -> 1 -> 3 -> 0
        m_sortMode = next[m_sortMode & 3];
    } else {
        m_sortColumn = column;
        m_sortMode = 0;
    }
    // An open edit is stored first, as its own change: undo then takes back the sort alone.
    FinishEdit();
    {
        CWaitCursor wait;
        if (m_doc && m_data == &m_doc->m_data)
            m_doc->SortByHeading(column, m_sortMode);
        else
            m_data->SortByItem(column, m_sortMode);
    }
    SetData(m_data);
    if (m_doc) m_doc->UpdateAllViews(m_view, kHintCardsChanged);
    MoveToColumn(column);
}

void MyCug::NotifySideHeadingDoubleClick(int, int, const RECT*, const POINT*, BOOL) {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_VIEW_CARD, 0);
}

// ---------------------------------------------------------------------------------------------
// Selection.

BOOL MyCug::IsRowFullySelected(int row) {
    const int columns = ColumnCount();
    if (columns <= 0) return FALSE;
    for (int c = 0; c < columns; ++c)
        if (!m_GI->m_selection->IsSelected(c, row)) return FALSE;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Popup menus: submenus 4, 5 and 6 of menu 153 for cells, column headings and row headings.

void MyCug::CopyMenu(CMenu* from, CMenu* to) {
    const int count = static_cast<int>(from->GetMenuItemCount());
    for (int i = 0; i < count; ++i) {
        CString caption;
        from->GetMenuString(static_cast<UINT>(i), caption, MF_BYPOSITION);
        const UINT id = from->GetMenuItemID(i);
        if (id == static_cast<UINT>(-1)) {
            CMenu sub;
            sub.CreatePopupMenu();
            CopyMenu(from->GetSubMenu(i), &sub);
            to->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), caption);
        } else if (id == 0) {
            to->AppendMenu(MF_SEPARATOR);
        } else {
            to->AppendMenu(MF_STRING, id, caption);
        }
    }
}

int MyCug::QueryPopupMenu(int, int, int section) {
    const int index = section == UG_SECTION_CELLS ? 4 : section == UG_SECTION_TOPHEADING ? 5
                                                    : section == UG_SECTION_SIDEHEADING  ? 6
                                                                                         : -1;
    if (index < 0) return 0;
    ClearPopupMenuItems();
    CMenu menu;
    if (!menu.LoadMenu(153)) return 0;
    CMenu* sub = menu.GetSubMenu(index);
    if (!sub) return 0;
    CopyMenu(sub, PopupMenuObject());
    return 1;
}

void MyCug::NotifyPopupCommand(int, int, int, UINT id) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, id, 0);
}
