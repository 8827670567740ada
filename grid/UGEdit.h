#pragma once
// CUGEdit: the in-place editor the grid shows over a cell while its text is typed (id 123). Tab,
// Enter, Esc and, on a single line, Up and Down leave it (the focus goes to the control), which
// ends the edit; it grows cell by cell while the text needs more room.
#include "Edit.h"

class CUGCtrl;

class CUGEdit : public CEdit {
    DECLARE_DYNAMIC(CUGEdit)
public:
    CUGEdit() = default;
    ~CUGEdit() override;

    // Whether Enter proposes the edited cell itself, not the one below, as the next cell.
    static BYTE EnterKeepsRow;

    // Widens and heightens the editor to fit its text, never shrinking it.
    void GrowToFit();
    // A composition the input method still holds in the editor becomes its text, as the user
    // sees it typed: an edit that ends by anything but the editor's own keys (a command, a
    // save, the focus going elsewhere) keeps it.
    void CompleteComposition();

    CUGCtrl* m_ctrl = nullptr;
    BOOL m_cancel = FALSE;
    BOOL m_continue = FALSE;
    int m_nextColumn = 0;
    int m_nextRow = 0;
    BOOL m_autoSize = TRUE;
    int m_startHeight = 0;
    int m_currentHeight = 0;

protected:
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT character, UINT repeat, UINT flags);
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    UINT OnGetDlgCode();
    void OnUpdate();
    DECLARE_MESSAGE_MAP()

private:
    // Sets where editing goes on and gives the focus to the control, which ends the edit.
    void Leave(BOOL continueEditing, int nextColumn, int nextRow);
};
