#pragma once
// CUGCnrBtn: the corner button where the two headings meet (child id 4). It draws cell (-1, -1),
// passes its clicks to the control and sizes both headings by its right and bottom edges.
#include "Wnd.h"

class CUGCtrl;
class CUGGridInfo;

class CUGCnrBtn : public CWnd {
    DECLARE_DYNAMIC(CUGCnrBtn)
public:
    CUGCnrBtn() = default;
    ~CUGCnrBtn() override;

    // Repaints the button.
    void Update();

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    int m_sizingArmed = 0;
    int m_sizingActive = 0;
    int m_widthZone = 0;
    int m_heightZone = 0;

protected:
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void FindSizingZone(CPoint point);
};
