#pragma once
// CItemListBox: the list of the item list pane. One row per displayed card, holding nothing per
// row: each row is drawn from the card at that display position, its value of the pane's chosen
// item after a dot for a marked card. The selection is kept as ranges. Typing in the list opens
// the incremental search bar and moves the current card to the first card below whose value
// begins with the typed text.
#include <string_view>

#include "CString.h"
#include "ListBox.h"

class CQueltDoc;
class CIncreSearchDlg;
class CFont;

class CItemListBox : public CListBox {
    DECLARE_DYNAMIC(CItemListBox)
public:
    static constexpr UINT kSearchMessage = 0x194;
    static constexpr UINT kSearchClosedCommand = 123;
    // At most this many bytes of a value are drawn.
    static constexpr int kMaxDrawnBytes = 1000;

    // Reads System\IncreSearch, View\BackColor2 and View\StrColor2.
    CItemListBox();
    ~CItemListBox() override;

    // A child with both scroll bars, fixed owner-drawn rows without data, extended selection.
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetDocument(CQueltDoc* doc) { m_pDoc = doc; }
    void SetItem(int item) { m_nItem = item; }
    int GetItem() const { return m_nItem; }
    // The normal rows' colours.
    void SetColors(COLORREF text, COLORREF back);
    COLORREF GetSelectedBackColor() const { return m_selectedBack; }
    COLORREF GetSelectedTextColor() const { return m_selectedText; }
    // The list's font; the rows become as tall as its text.
    void SetListFont(CFont* font);
    int GetRowHeight() const { return m_nRowHeight; }

    // Typing searches (System\IncreSearch).
    void SetIncreSearch(BOOL on) { m_bIncreSearch = on; }
    BOOL GetIncreSearch() const { return m_bIncreSearch; }
    CIncreSearchDlg* GetSearchDialog() const { return m_pSearchDialog; }

    // The first row after start whose value of the chosen item begins with the text under every
    // folding; -1 when none (no wrap-around).
    int FindNextMatch(int start, LPCTSTR text) const;
    // The text a row shows: the value cut to at most kMaxDrawnBytes on a character boundary,
    // on one line (control characters shown as blanks).
    static CString DrawnText(std::string_view value);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT) override { return 0; }

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSetFocus(CWnd* pOldWnd);
    void OnRButtonDown(UINT nFlags, CPoint point);
    // Message 0x194 of the search bar: wParam 0 the text changed, 1 the next candidate.
    LRESULT OnSearchRequest(WPARAM code, LPARAM text);
    // Command 123: the search bar closed itself.
    void OnSearchClosed();
    void OnDestroy();

private:
    // A typed byte: a whole character starts the search bar or extends its text.
    void SearchTyped(UINT byte);
    void CloseSearchDialog();
    // The value of the chosen item on the card of a row (empty when the card has none).
    std::string_view ValueOfRow(int row) const;

    CQueltDoc* m_pDoc = nullptr;
    int m_nItem = -1;
    COLORREF m_normalText;
    COLORREF m_normalBack;
    COLORREF m_selectedBack;
    COLORREF m_selectedText;
    int m_nRowHeight = 16;
    int m_nCharWidth = 8;
    BOOL m_bIncreSearch = TRUE;
    // The last key-down was a bound command: its character is no search text.
    BOOL m_bCommandKey = FALSE;
    int m_nSearchStart = -1;
    // A lead byte waiting for its trail byte.
    int m_nPendingLead = -1;
    CIncreSearchDlg* m_pSearchDialog = nullptr;

    DECLARE_MESSAGE_MAP()
};
