#pragma once
// CItemListView: the item list pane beside the card form. At its top a drop-down list of the item
// names (CItemComboBox), below it one row per displayed card showing that card's value of the
// chosen item (CItemListBox). Choosing a row makes that card the current card; the chosen item
// is kept in the file's settings (ItemList). Menu commands reach the pane while it has the
// focus; it passes almost all of them on to the card form of its document.
//
// Sources: ItemListView.cpp (building, filling, colours, updates, the selection),
// ItemListViewCommands.cpp (its own commands, the commands passed on, keys, the context menu).
#include "Brush.h"
#include "Collections.h"
#include "Font.h"
#include "ItemComboBox.h"
#include "ItemListBox.h"
#include "QueltDocView.h"
#include "View.h"

class CQueltDoc;
class CCmdUI;

class CItemListView : public CView, public IQueltDocView {
    DECLARE_DYNCREATE(CItemListView)
public:
    static constexpr UINT kListId = 601;
    static constexpr UINT kComboId = 602;

    CItemListView() = default;
    ~CItemListView() override;

    CQueltDoc* GetDocument() const;

    // ---- What the document asks ----
    int GetDocViewKind() const override { return kItemList; }
    // The chosen item.
    int GetActiveItem() override { return m_nItem; }
    int GetSelectedCards(CUIntArray& cards) override { return GetSelectedRows(cards); }
    void TakeFocus() override;
    // The command line's print goes to the card form, as the print commands do.
    BOOL PrintDirect(LPCTSTR lpszPrinterName) override;

    // Builds the combo box and the list and fills them.
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // Sets the list's caret row to the current card.
    void OnDraw(CDC* pDC) override;
    // A key bound in the key table posts its command to the main window and goes no further.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The pane's own handlers first, then the commands passed on to the card form (their
    // states asked of it), then the document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // Appends the selected rows in ascending order, or the caret row when none is selected;
    // their number.
    int GetSelectedRows(CUIntArray& rows);
    // Typing in the list searches (System\IncreSearch; the options sheet sets it).
    void SetIncreSearch(BOOL bOn) { m_list.SetIncreSearch(bOn); }
    BOOL GetIncreSearch() const { return m_list.GetIncreSearch(); }
    int GetChosenItem() const { return m_nItem; }
    // Shows an item's values (the card form's "this item" command) in the item's colours.
    void ShowItem(int item);
    // 1 when the chosen item has its own settings and a formula.
    int GetFormulaFlag() const { return m_nFormula; }
    CItemListBox& GetList() { return m_list; }
    CItemComboBox& GetCombo() { return m_combo; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetBackColor() const { return m_backColor; }

    // The card form writes back a pending edit.
    void SaveCardViewEdit();
    // The popup menu of the pane at a point of the screen.
    void ShowContextMenu(CPoint screen);

    // ---- Message and command handlers ----
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnListSelChange();
    void OnComboSelChange();
    void OnNextItem();
    void OnPreviousItem();
    void OnChangeListItem();
    void OnSwitchToList();
    void OnActivateCardForm();
    void OnFocusCombo();
    void OnFocusList();
    void OnFont();
    void OnUndo();
    void OnSelectAll();
    void OnRedrawCurrentRow();
    void OnCardAppended();
    void OnReportActiveItem();
    void OnUpdateItemLength(CCmdUI* pCmdUI);
    void OnUpdateHorizontalScroll(CCmdUI* pCmdUI);

private:
    // The chosen item in 0 to item count - 1, -1 without items.
    int ClampedItem(int item) const;
    // Takes the chosen item's colours (its own, or the window's).
    void SetItemColors();
    void FillItemCombo();
    void FillValueList(int row);
    // Whether the user works in this pane: it is the active view of the active window, and no
    // other control of the window holds the keys. A refill gives the list the focus only then.
    bool UserIsHere() const;
    // The list below the combo box's window, over the rest of the client area.
    void PlaceControls();
    // Makes the chosen item the one given and keeps it in the file's settings (the document is
    // not modified by it).
    void StoreChosenItem(int item);
    void ComputeFormulaFlag();
    // A key with its modifiers looked up in the key table: the command sent to the main window.
    BOOL SendBoundCommand(UINT nChar, UINT nFlags);

    CItemComboBox m_combo;
    CItemListBox m_list;
    int m_nItem = -1;
    int m_nFormula = 0;
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0xFFFFFF;
    CBrush m_backBrush;
    CFont m_comboFont;
    CFont m_listFont;

    DECLARE_MESSAGE_MAP()
};
