/*
 * Drop-down list of a cell's choices. It holds the mouse while it has the focus. Closing gives the
 * focus back to the cell area, and the kill-focus handler then destroys the window. m_column and
 * m_row point at the caller's cell: they become -1 after a choice and -2 when the list closes
 * without one.
 */
#include "UGLstBox.h"

#include "UGCtrl.h"
#include "UGGrid.h"
#include "VirtualKeys.h"

IMPLEMENT_DYNAMIC(CUGLstBox, CListBox)

BEGIN_MESSAGE_MAP(CUGLstBox, CListBox)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_MOUSEACTIVATE()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CUGLstBox::~CUGLstBox() = default;

void CUGLstBox::OnSetFocus(CWnd* oldWnd) {
    CListBox::OnSetFocus(oldWnd);
    // Capturing the mouse while open sends clicks outside the list to it as well; only a release
    // inside chooses.
    SetCapture();
    m_open = TRUE;
    // Each opening starts with no choice made.
    m_chosen = FALSE;
}

void CUGLstBox::OnKillFocus(CWnd* newWnd) {
    CListBox::OnKillFocus(newWnd);
    if (GetCapture() == this) ReleaseCapture();
    // The window goes when this handler has returned.
    DestroyWindow();
    m_open = FALSE;
    // Closing without a choice marks the caller's cell as -2.
    if (!m_chosen && m_column && m_row) *m_column = *m_row = -2;
    m_chosen = FALSE;
    // The whole cell area repaints so nothing of the list stays drawn over the cells.
    if (m_ctrl && m_ctrl->m_cellArea) m_ctrl->m_cellArea->RedrawAll();
}

// A click on the list activates it, so it can take the focus.
int CUGLstBox::OnMouseActivate(CWnd*, UINT, UINT) { return MA_ACTIVATE; }

void CUGLstBox::OnLButtonUp(UINT flags, CPoint point) {
    CListBox::OnLButtonUp(flags, point);
    if (GetCapture() == this) ReleaseCapture();
    // Only a release on the list chooses: the list opens on the cell's choice, and the release
    // of the press that opened it, over the cell's button, must not take that choice.
    CRect client;
    GetClientRect(&client);
    // Requiring a current selection keeps an empty list from choosing.
    if (client.PtInRect(point) && GetCurSel() != LB_ERR) Choose();
}

void CUGLstBox::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_ESCAPE) {
        Close();
    } else if (key == VK_RETURN) {
        if (GetCurSel() == LB_ERR) Close();
        else Choose();
    }
    CListBox::OnKeyDown(key, repeat, flags);
}

void CUGLstBox::Close() {
    // When the list has the focus, handing it to the cell area is enough: the kill-focus handler
    // then releases capture and destroys the window.
    if (GetFocus() == this && m_ctrl && m_ctrl->m_cellArea && m_ctrl->m_cellArea->m_hWnd) {
        m_ctrl->m_cellArea->SetFocus();
        return;
    }
    if (GetCapture() == this) ReleaseCapture();
    m_open = FALSE;
    DestroyWindow();
}

int CUGLstBox::Choose() {
    m_chosen = TRUE;
    CString text;
    GetText(GetCurSel(), text);
    const int column = m_column ? *m_column : -1;
    const int row = m_row ? *m_row : -1;
    // The cell's text is replaced only when the control's list-chosen notification returns
    // nonzero; otherwise the choice just closes the list.
    if (m_ctrl && m_ctrl->NotifyCellTypeEvent(m_typeIndex, column, row, UG_CT_EVENT_LISTCHOSEN,
                                              reinterpret_cast<intptr_t>(&text))) {
        CUGCell cell;
        m_ctrl->ReadCell(column, row, &cell);
        cell.SetText(text);
        m_ctrl->WriteCell(column, row, &cell);
        m_ctrl->RepaintCell(column, row);
    }
    m_open = FALSE;
    // m_chosen is already TRUE, so the kill-focus that Close can trigger leaves these -1 instead
    // of -2.
    if (m_column && m_row) *m_column = *m_row = -1;
    Close();
    return 0;
}
