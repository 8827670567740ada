#pragma once
// CQueltStatic: an item's label on the card form. A left click is the label's click
// notification to the form; right clicks and double clicks go on to the form view, as clicks on
// the form at that point.
#include "Static.h"

class CQueltStatic : public CStatic {
    DECLARE_DYNCREATE(CQueltStatic)
public:
    CQueltStatic() = default;
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);

private:
    void ForwardToParent(UINT message, UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};
