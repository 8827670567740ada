/*
 * Paints the static control as a swatch: the client area is filled with m_color, then a black
 * one-pixel frame is drawn over its edge.
 */
#include "ColorTile.h"

#include "Brush.h"
#include "PaintDC.h"

IMPLEMENT_DYNAMIC(CColorTile, CStatic)

BEGIN_MESSAGE_MAP(CColorTile, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CColorTile::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBrush fill(m_color);
    dc.FillRect(&client, &fill);
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&client, &black);
}
