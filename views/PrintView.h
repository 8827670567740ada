#pragma once
// CPrintView: the custom print layout of a card file: its A4 page in a window of its own on a
// grey hatched ground; "項目追加(&A)" (ID_PRINT_CUSTOM_ADD_ITEM) adds a label and a field for the first item. The
// layout is neither stored nor printed.
#include "PrintCustomWnd.h"
#include "ScrollView.h"

class CQueltDoc;

class CPrintView : public CScrollView {
    DECLARE_DYNCREATE(CPrintView)
public:
    CQueltDoc* GetDocument() const;
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnAddItem();

    CPrintCustomWnd m_wnd;

    DECLARE_MESSAGE_MAP()
};
