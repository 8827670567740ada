/*
 * Draws a cell with a drop button at its right edge and opens a list box of choices below the
 * cell. The choices come from the cell's label text, and the owner sees them through
 * UG_CT_EVENT_LISTSTART before the list is filled. m_listColumn and m_listRow name the cell whose
 * list is open, with -1 for none, and the list box reads them through pointers. m_pressed gives
 * the button its sunken look. A left press on the button records the cell and calls ShowList,
 * mouse moves keep the look in step, and the release clears it. Enter or Ctrl+Down open the list
 * from the keyboard.
 */
#include "UGDropListType.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Collections.h"
#include "Dc.h"
#include "Font.h"
#include "SysColors.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "VirtualKeys.h"

IMPLEMENT_DYNAMIC(CUGDropListType, CUGCellType)

CUGDropListType::CUGDropListType()
    : m_buttonWidth(GetSystemMetrics(SM_CXVSCROLL)),
      m_facePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE)),
      m_faceBrush(GetSysColor(COLOR_BTNFACE)) {
    m_overflowAllowed = FALSE;
    // The list box holds pointers into this type, so both always see the same open cell.
    m_listBox.m_column = &m_listColumn;
    m_listBox.m_row = &m_listRow;
}

CUGDropListType::~CUGDropListType() = default;

int CUGDropListType::AdjustEditRect(RECT* rect) {
    // The editor stops one pixel short of the button, so it does not cover the button.
    rect->right -= m_buttonWidth + 1;
    return 1;
}

void CUGDropListType::Draw(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) {
    RECT inner;
    DrawBorder(dc, rect, &inner, cell);
    // The button is the rightmost m_buttonWidth pixels, clamped to the cell's left edge when the
    // cell is narrower.
    const CRect button(std::max(inner.right - m_buttonWidth, inner.left), inner.top, inner.right, inner.bottom);
    // The button's frame: sunken while pressed on the current cell, raised otherwise.
    CUGCell look(*cell);
    look.SetBorder((m_pressed && current) ? UG_BORDER_RECESSED : UG_BORDER_RAISED);
    RECT face;
    DrawBorder(dc, &button, &face, &look);
    dc->FillRect(&face, &m_faceBrush);
    CPen* old = dc->SelectObject(&m_facePen);
    // A face-coloured line one pixel left of the button.
    dc->MoveTo(button.left - 1, button.top);
    dc->LineTo(button.left - 1, button.bottom);
    if (old) dc->SelectObject(old);
    // The downward triangle of 5, 3 and 1 pixels.
    const int x = button.left + (button.Width() - 5) / 2;
    const int y = button.top + (button.Height() - 3) / 2;
    for (int i = 0; i < 3; ++i) dc->FillSolidRect(x + i, y + i, 5 - 2 * i, 1, RGB(0, 0, 0));
    RECT text = inner;
    // Text stops a pixel before the button.
    text.right = std::max(inner.left, inner.right - m_buttonWidth - 1);
    DrawCellText(dc, &text, 0, column, row, cell, selected, current);
}

int CUGDropListType::OnLeftButton(int column, int row, BOOL down, const RECT* rect, const POINT* point) {
    if (!m_ctrl || !rect || !point) return 0;
    if (!down) {
        // A release repaints and answers 1 only after a press on the button.
        if (!m_pressed) return 0;
        m_pressed = FALSE;
        m_ctrl->RepaintCell(column, row);
        return 1;
    }
    if (point->x > rect->right - m_buttonWidth) {
        // A press on a cell whose list is not yet open opens the list, except while m_listColumn
        // is -2.
        if (!(m_listColumn == column && m_listRow == row) && m_listColumn != -2) {
            m_buttonRect = CRect(rect->right - m_buttonWidth, rect->top, rect->right, rect->bottom);
            m_listColumn = column;
            m_listRow = row;
            m_pressed = TRUE;
            m_ctrl->RepaintCell(column, row);
            ShowList();
            return 1;
        }
        // A second press on the button closes the list.
        m_listColumn = m_listRow = -1;
        if (m_listBox.m_hWnd) m_listBox.DestroyWindow();
        return 0;
    }
    // A press outside the button turns a -2 marker back into -1.
    if (m_listColumn == -2) m_listColumn = m_listRow = -1;
    return 0;
}

int CUGDropListType::OnDoubleClick(int column, int row, const RECT* rect, const POINT* point) {
    // A double click on the button acts as a press, so it opens or closes the list just as a press
    // does.
    if (rect && point && point->x > rect->right - m_buttonWidth) return OnLeftButton(column, row, TRUE, rect, point);
    return 0;
}

int CUGDropListType::OnMouseMove(int, int, const POINT* point, UINT keys) {
    // Moves without the left button answer 1 at once.
    if (!(keys & MK_LBUTTON)) return 1;
    if (!m_ctrl || !point) return 0;
    // Tracks whether the pointer is still on the button recorded at the press, and repaints only
    // when that changes.
    const BOOL inside = m_buttonRect.PtInRect(*point);
    if (inside != m_pressed) {
        m_pressed = inside;
        m_ctrl->RepaintCell(m_listColumn, m_listRow);
    }
    return 0;
}

int CUGDropListType::OnKeyDown(int, int, UINT* key) {
    if (!key) return 0;
    // GetKeyState is negative while Control is held. The key is zeroed so the grid does not act on
    // it too.
    if (*key == VK_RETURN || (*key == VK_DOWN && GetKeyState(VK_CONTROL) < 0)) {
        ShowList();
        *key = 0;
        return 1;
    }
    return 0;
}

// Answers 1 for carriage return, the same key that OnKeyDown opens the list on.
int CUGDropListType::OnCharacter(int, int, UINT* character) { return character && *character == 13 ? 1 : 0; }

void CUGDropListType::OnLostCurrent(int, int, CUGCell*) { m_listColumn = m_listRow = -1; }

void CUGDropListType::MeasureCell(CDC* dc, SIZE* size, CUGCell* cell) {
    CUGCellType::MeasureCell(dc, size, cell);
    // Leaves room for the button beside the measured text.
    size->cx += GetSystemMetrics(SM_CXHSCROLL);
}

int CUGDropListType::ShowList() {
    // Answers 1 when a list is already open or there is no control or cell-area window.
    if (m_listBox.m_open || !m_ctrl) return 1;
    CUGGrid* area = m_ctrl->m_cellArea;
    if (!area || !area->m_hWnd) return 1;
    // The column comes from a button press when one was recorded, and otherwise from the current
    // cell. The row is always the current row.
    const int column = m_listColumn >= 0 ? m_listColumn : m_ctrl->CurrentColumn();
    const int row = m_ctrl->CurrentRow();
    m_listColumn = column;
    m_listRow = row;

    CUGCell cell;
    m_ctrl->GetCellMerged(column, row, &cell);
    // The choices: each one ended by "\n"; what follows the last one is not a choice.
    CStringList choices;
    if (const char* label = cell.GetLabelText()) {
        const char* p = label;
        // Example: "a\nb\nc" gives the choices a and b, and the trailing c is dropped.
        while (const char* end = std::strchr(p, '\n')) {
            choices.AddTail(CString(p, static_cast<int>(end - p)));
            p = end + 1;
        }
    }
    // The owner receives a pointer to the list and may change the choices before the list box is
    // filled.
    m_ctrl->NotifyCellTypeEvent(m_typeIndex, column, row, UG_CT_EVENT_LISTSTART, reinterpret_cast<intptr_t>(&choices));

    CFont* font = m_ctrl->m_GI->m_sheetFont;
    int itemHeight = 12;
    if (font && font->m_hObject) {
        LOGFONT lf{};
        font->GetLogFont(&lf);
        // With no sheet font, each item is 12 pixels high.
        itemHeight = std::abs(static_cast<int>(lf.lfHeight));
    }
    const int count = static_cast<int>(choices.GetCount());
    int c = column, r = row;
    CRect rect;
    m_ctrl->JoinedRect(&c, &r, &rect);
    // The list begins at the bottom edge of the joined cell.
    rect.top = rect.bottom;
    // Below the cell and as wide as it, wider only where a choice needs more room beside the
    // scroll bar.
    int widest = 0;
    {
        CDC* dc = area->GetDC();
        CFont* old = font ? dc->SelectObject(font) : nullptr;
        for (POSITION pos = choices.GetHeadPosition(); pos;)
            widest = std::max(widest, static_cast<int>(dc->GetTextExtent(choices.GetNext(pos)).cx));
        if (old) dc->SelectObject(old);
        area->ReleaseDC(dc);
    }
    // Example: widest text 60 with a 17-pixel button gives 85.
    if (widest > 0) widest += m_buttonWidth + 8;
    rect.right = rect.left + std::max(static_cast<int>(rect.Width()), widest);
    // At most 15 items are shown, plus one item's height and 2 pixels. Example: 20 choices at 16
    // pixels give 258.
    rect.bottom = rect.top + itemHeight * std::min(count, 15) + itemHeight + 2;
    CRect client;
    area->GetClientRect(&client);
    // A list reaching past the bottom moves up by the excess. Its top stops at 0, where the list
    // shrinks instead.
    if (rect.bottom > client.bottom) {
        const int excess = rect.bottom - client.bottom;
        rect.top = std::max<LONG>(rect.top - excess, 0);
        rect.bottom = client.bottom;
    }
    if (rect.right > client.right) {
        const int excess = rect.right - client.right;
        rect.left = std::max<LONG>(rect.left - excess, 0);
        rect.right = client.right;
    }

    m_listBox.m_ctrl = m_ctrl;
    m_listBox.m_typeIndex = m_typeIndex;
    if (m_listBox.m_hWnd) m_listBox.DestroyWindow();
    if (!m_listBox.Create(WS_CHILD | WS_BORDER | WS_VSCROLL, rect, area, UG_ID_LISTBOX)) return 1;
    if (font) m_listBox.SetFont(font);
    // The item height is at least 1 pixel.
    m_listBox.SetItemHeight(0, static_cast<UINT>(std::max(itemHeight, 1)));
    m_listBox.MoveWindow(&rect);
    for (POSITION pos = choices.GetHeadPosition(); pos;) m_listBox.AddString(choices.GetNext(pos));
    // The list opens on the cell's present choice.
    if (const char* text = cell.GetText()) {
        const int current = m_listBox.FindStringExact(-1, text);
        // The list opens with the cell's current text selected when that text is one of the
        // choices.
        if (current >= 0) m_listBox.SetCurSel(current);
    }
    m_listBox.ShowWindow(SW_SHOW);
    m_listBox.SetFocus();
    // The button's pressed look ends once the list is shown.
    m_pressed = FALSE;
    m_ctrl->RepaintCell(column, row);
    return 0;
}
