#pragma once
// CItemListView: for now it shows the file's name, its item names and its number of cards.
#include "View.h"

class CQueltDoc;

class CItemListView : public CView {
    DECLARE_DYNCREATE(CItemListView)
public:
    CQueltDoc* GetDocument() const;
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
};
