#pragma once
// CBackPreview: the page-background preview on a static control: the background colour in a
// black frame, and "テキスト" and three underlined link texts in their colours, in the font of
// the profile's Font section.
#include "Static.h"

class CBackPreview : public CStatic {
    DECLARE_DYNAMIC(CBackPreview)
public:
    COLORREF m_background = RGB(192, 192, 192);
    COLORREF m_text = RGB(0, 0, 0);
    COLORREF m_link = RGB(0, 0, 255);
    COLORREF m_visited = RGB(128, 0, 128);
    COLORREF m_active = RGB(0, 0, 255);

    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
