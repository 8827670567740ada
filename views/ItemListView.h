#pragma once
// CItemListView: for now it shows the file's name, its item names and its number of cards.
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
};
