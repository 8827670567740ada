#pragma once
// CUGLstBox: the list a drop-list cell opens below itself. It holds the mouse while open; a
// release on an item or Enter chooses, Esc closes, and losing the focus closes it.
#include "ListBox.h"

class CUGCtrl;

class CUGLstBox : public CListBox {
    DECLARE_DYNAMIC(CUGLstBox)
public:
    CUGLstBox() = default;
    ~CUGLstBox() override;

    // Takes the selected item: the owner hears event 101 with its text and, when it answers
    // non-zero, the cell's text becomes the item's. The list then closes.
    int Choose();

    CUGCtrl* m_ctrl = nullptr;
    BOOL m_open = FALSE;
    int* m_column = nullptr;  // the drop-list type's list cell
    int* m_row = nullptr;
    BOOL m_chosen = FALSE;
    int m_typeIndex = -1;

protected:
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

private:
    // Gives the focus back to the cell area, which closes the list.
    void Close();
};
