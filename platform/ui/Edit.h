#pragma once
// An edit control. Text goes in and out with CR LF line breaks; positions count UTF-16 units,
// a line break counting two. Typing and ReplaceSel set the modified flag; SetWindowText clears
// it. Text that code page 932 cannot hold is refused with a beep. The undo is an edit
// control's one level (EditUndoTracker): the last edit, whole; SetWindowText leaves nothing to
// undo, and every ReplaceSel is an edit of its own.
#include "Wnd.h"

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void GetSel(int& nStartChar, int& nEndChar) const;
    DWORD GetSel() const;
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    BOOL CanUndo() const;
    BOOL Undo();
    void EmptyUndoBuffer();
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetLimitText(UINT nMax);
    void LimitText(int nChars = 0) { SetLimitText(static_cast<UINT>(nChars)); }
    UINT GetLimitText() const;
    int GetLineCount() const;
    // The line that holds a character position (-1: the caret's).
    int LineFromChar(int nIndex = -1) const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    int GetFirstVisibleLine() const;
    void LineScroll(int nLines, int nChars = 0);
    void SetPasswordChar(TCHAR ch);
    // The edit's own context menu is not shown (the program shows its own).
    void SuppressContextMenu(BOOL bSuppress = TRUE);
    void SetMargins(UINT nLeft, UINT nRight);
};
