#pragma once
// CItemComboBox: the drop-down list of item names at the top of the item list pane. Bound keys
// and right-button presses go to the pane; a typed character, or a composition starting here,
// moves the focus to the pane's list and goes on there as a search.
#include "ComboBox.h"

class CItemComboBox : public CComboBox {
    DECLARE_DYNAMIC(CItemComboBox)
public:
    // A drop-down list without editing, with both scroll bars, over the given rectangle (its
    // height is the dropped-down list's).
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The pane's list, which typing goes on to.
    void SetList(CWnd* list) { m_pList = list; }

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    LRESULT OnImeNotify(WPARAM code, LPARAM lParam);
    void OnRButtonDown(UINT nFlags, CPoint point);

private:
    // The message being handled goes to the list, which takes the focus.
    void PassToList(UINT message);

    CWnd* m_pList = nullptr;

    DECLARE_MESSAGE_MAP()
};
