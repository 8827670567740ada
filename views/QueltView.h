#pragma once
// CQueltView: for now it shows the file's name, its item names and its number of cards.
#include "View.h"

class CQueltDoc;

class CQueltView : public CView {
    DECLARE_DYNCREATE(CQueltView)
public:
    CQueltDoc* GetDocument() const;
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    // Writes a value being edited back into the card (nothing can be edited yet).
    void SaveEditControl() {}
};
