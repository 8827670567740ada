#pragma once
// CItemListView: for now it shows the file's name, its item names and its number of cards, and
// keeps the incremental-search switch that the options set. As the item list pane will, it looks
// every key up in the key table while it has the focus.
#include "QueltDocView.h"
#include "View.h"

class CQueltDoc;

class CItemListView : public CView, public IQueltDocView {
    DECLARE_DYNCREATE(CItemListView)
public:
    CQueltDoc* GetDocument() const;
    int GetDocViewKind() const override { return kItemList; }
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    // A key bound in the key table posts its command to the main window and goes no further.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Typing in the list searches its rows (System\IncreSearch).
    void SetIncreSearch(BOOL bOn) { m_bIncreSearch = bOn; }
    BOOL GetIncreSearch() const { return m_bIncreSearch; }

private:
    BOOL m_bIncreSearch = TRUE;
};
