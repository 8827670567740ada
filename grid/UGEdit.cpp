#include "UGEdit.h"

#include <algorithm>
#include <utility>

#include "Dc.h"
#include "InputMethod.h"
#include "LargeTextWidget.h"
#include "UGCellType.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "VirtualKeys.h"

IMPLEMENT_DYNAMIC(CUGEdit, CEdit)

BEGIN_MESSAGE_MAP(CUGEdit, CEdit)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_MOUSEACTIVATE()
ON_WM_SETCURSOR()
ON_WM_GETDLGCODE()
ON_EN_UPDATE_REFLECT(OnUpdate)
END_MESSAGE_MAP()

BYTE CUGEdit::EnterKeepsRow = 0;

CUGEdit::~CUGEdit() = default;

void CUGEdit::OnSetFocus(CWnd* oldWnd) {
    CRect window;
    GetWindowRect(&window);
    m_startHeight = m_currentHeight = window.Height();
    GrowToFit();
    m_cancel = FALSE;
    m_continue = FALSE;
    // The text is selected whole, so that a key typed replaces it; but not a text of megabytes,
    // which one key would throw away: there the caret goes to its end, as in a card's value.
    const int length = GetWindowTextLength();
    if (length > kLargeTextLength)
        SetSel(length, length);
    else
        SetSel(0, -1);
    CEdit::OnSetFocus(oldWnd);
}

void CUGEdit::OnKillFocus(CWnd* newWnd) {
    CEdit::OnKillFocus(newWnd);
    // The edit is ending already (the editor hidden while it had the focus).
    if (!m_ctrl || m_ctrl->m_endingEdit) return;
    // The focus left the grid (another window, a dialog, another program): the edit ends with
    // its text stored, as Enter ends it, but goes on nowhere. Only Esc discards the text.
    const bool inside = newWnd && (newWnd == m_ctrl || newWnd->GetParent() == m_ctrl);
    if (!inside) m_continue = FALSE;
    // A composition still open is part of the text stored.
    const bool editing = m_ctrl->m_editing != 0;
    CompleteComposition();
    // A question the completed text asked may have ended the edit meanwhile.
    if ((editing && !m_ctrl->m_editing) || m_ctrl->m_endingEdit) return;
    CString text;
    GetWindowText(text);
    // The text goes on as it is (a value of megabytes is not copied on its way to the card).
    if (m_ctrl->EndEdit(std::move(text), m_cancel, m_continue, m_nextColumn, m_nextRow) == 0) {
        // The owner keeps the edit open: back to the cell, the same text.
        m_ctrl->MoveToCell(m_ctrl->m_editColumn, m_ctrl->m_editRow);
        SetCapture();
        ReleaseCapture();
        SetFocus();
    }
}

void CUGEdit::CompleteComposition() {
    if (!m_hWnd) return;
    if (HIMC context = ImmGetContext(m_hWnd)) {
        ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
        ImmReleaseContext(m_hWnd, context);
    }
}

void CUGEdit::Leave(BOOL continueEditing, int nextColumn, int nextRow) {
    m_continue = continueEditing;
    m_nextColumn = nextColumn;
    m_nextRow = nextRow;
    m_ctrl->SetFocus();
}

void CUGEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!m_ctrl) {
        CEdit::OnKeyDown(key, repeat, flags);
        return;
    }
    const int column = m_ctrl->m_editColumn, row = m_ctrl->m_editRow;
    switch (key) {
    case VK_TAB:
        Leave(TRUE, GetKeyState(VK_SHIFT) < 0 ? column - 1 : column + 1, row);
        return;
    case VK_RETURN:
        if (GetAsyncKeyState(VK_CONTROL) < 0) break;
        if (GetAsyncKeyState(VK_SHIFT) < 0) {
            ReplaceSel("\r\n");
            break;
        }
        Leave(TRUE, column, EnterKeepsRow ? row : row + 1);
        return;
    case VK_ESCAPE:
        m_cancel = TRUE;
        Leave(FALSE, m_nextColumn, m_nextRow);
        return;
    case VK_UP:
    case VK_DOWN:
        // On one line of the starting height the arrows step to the neighbour cell.
        if (GetLineCount() == 1 && m_currentHeight == m_startHeight) {
            Leave(TRUE, column, key == VK_UP ? row - 1 : row + 1);
            return;
        }
        break;
    default:
        break;
    }
    CEdit::OnKeyDown(key, repeat, flags);
}

void CUGEdit::OnChar(UINT character, UINT, UINT) {
    if (m_ctrl && !m_ctrl->QueryEditChar(m_ctrl->CurrentColumn(), m_ctrl->CurrentRow(), this, &character)) return;
    // Tab, Enter and Esc end the edit by their keys; they never reach the text.
    if (character == 9 || character == 13 || character == 27) return;
    const MSG* msg = GetCurrentMessage();
    DefWindowProc(WM_CHAR, character, msg ? msg->lParam : 1);
}

int CUGEdit::OnMouseActivate(CWnd*, UINT, UINT) { return MA_ACTIVATE; }

BOOL CUGEdit::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(LoadStandardCursor(IDC_IBEAM));
    return TRUE;
}

UINT CUGEdit::OnGetDlgCode() {
    if (GetKeyState(VK_TAB) < 0) return DLGC_WANTTAB;
    if (GetKeyState(VK_RETURN) < 0 || GetKeyState(VK_ESCAPE) < 0) return DLGC_WANTALLKEYS;
    return CEdit::OnGetDlgCode();
}

void CUGEdit::OnUpdate() { GrowToFit(); }

void CUGEdit::GrowToFit() {
    if (!m_autoSize || !m_hWnd || !IsWindowVisible()) return;
    CWnd* parent = GetParent();
    if (!parent) return;
    CRect r;
    GetWindowRect(&r);
    parent->ScreenToClient(&r);
    CRect c;
    parent->GetClientRect(&c);

    // The editor grows no further than the parent: of a long text, what that much room can show
    // is all that is measured.
    CDC* dc = GetDC();
    const int limit = CUGCellType::ShownBytes(c.Width(), c.Height(), dc->GetTextExtent("X", 1).cy, true);
    CString text;
    text.ReleaseBuffer(GetWindowText(text.GetBuffer(limit + 1), limit + 1));
    text += " X X";
    CRect need(r.left + 2, r.top, c.right, r.top);
    dc->DrawText(text, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ReleaseDC(dc);
    if (need.bottom >= c.bottom) need.bottom = c.bottom - 1;

    // Cells are looked up only where the editor lies over the cell area.
    const bool overCells = m_ctrl && parent == m_ctrl->m_cellArea;
    auto cellUnder = [&](int x, int y, CRect* cell) {
        int column, row;
        return overCells && m_ctrl->CellAndRectFromPoint(x, y, &column, &row, cell) == 0;
    };
    LONG right = r.right, bottom = r.bottom;
    CRect cell;
    if (need.right > r.right)
        right = cellUnder(need.right + 1, r.top + 1, &cell) ? std::min(cell.right - 1, c.right - 1) : c.right - 1;
    if (need.bottom > r.bottom) {
        right = c.right;
        bottom = cellUnder(r.left + 1, need.bottom + 1, &cell) ? cell.bottom - 1 : c.bottom - 1;
    }
    bottom = std::max(r.bottom, std::min(bottom, c.bottom - 1));
    right = std::max(right, r.right);
    if (right == r.right && bottom == r.bottom) return;
    const CRect grown(r.left, r.top, right, bottom);
    MoveWindow(&grown, TRUE);
    parent->ValidateRect(&grown);
    m_currentHeight = grown.Height();
}
