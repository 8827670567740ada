#pragma once
// CPrintView: for now it shows the file's name, its item names and its number of cards.
#include "View.h"

class CQueltDoc;

class CPrintView : public CView {
    DECLARE_DYNCREATE(CPrintView)
public:
    CQueltDoc* GetDocument() const;
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
};
