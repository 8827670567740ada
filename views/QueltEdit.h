#pragma once
// CQueltEdit: the edit of a text or linked item on the card form, also attached to the edit
// child of each choice list. It keeps the keys an edit needs, lets arrow keys at its edges
// leave the item, turns other keys into commands through the key table (a key whose command no
// window runs stays with the edit), shows the card form's right-button menu and passes the
// wheel on to the form when it cannot scroll itself.
#include "Edit.h"

// The edit sends ID_ITEM_PREV, ID_ITEM_NEXT_BY_ARROW and ID_ITEM_NEXT (after Enter) to the main
// window, and ID_FORM_FOCUS_BY_KEYBOARD to its parent at every key-down.

class CQueltEdit : public CEdit {
    DECLARE_DYNCREATE(CQueltEdit)
public:
    CQueltEdit() = default;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A choice list's box holds the focus for its edit, so its keys reach the box: Enter, and a
    // key with a modifier that the key table binds, are taken here before the box acts on them
    // (TRUE), as the edit of a text value takes them.
    BOOL PreTranslateChoiceKey(const MSG* pMsg);

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    // A character the input method committed: text like a typed one, whatever key came before.
    LRESULT OnImeChar(WPARAM wParam, LPARAM lParam);
    void OnRButtonDown(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // The edit's own context menu is never shown: the right button shows the card form's.
    void OnContextMenu(CWnd*, CPoint) {}

    // 1 when the last key-down became a command, so that its character is dropped.
    int m_nKeyConsumed = 0;

private:
    bool IsComboEditChild() const;
    // Enter in a choice list's edit: the command the key table binds to it, else the next item.
    void ChoiceEnter(const MSG* pMsg);
    // Sends the command the key table binds to the key to the main window, when a window runs it.
    bool RunBoundCommand(UINT nChar, int alt, int shift, int ctrl);
    // Leaves the item with the command (previous item, next item, next item after Enter); while
    // no window runs it, the focus moves to the form's previous or next control instead.
    void LeaveItem(UINT id);
    void MoveFocusOn(bool previous);
    // The card form view this edit lies on (its parent, or the combo box's parent).
    CWnd* FormWindow() const;
    // The vertical room the edit has to scroll in the wheel's direction.
    bool CanScrollItself(short zDelta) const;

    DECLARE_MESSAGE_MAP()
};
