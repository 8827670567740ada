#pragma once
// CQueltGridView: for now it shows the file's name, its item names and its number of cards.
#include "View.h"

class CQueltDoc;

class CQueltGridView : public CView {
    DECLARE_DYNCREATE(CQueltGridView)
public:
    CQueltDoc* GetDocument() const;
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
};
