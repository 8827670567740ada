/*
 * On each paint message, draws its layout through that message's paint device context.
 */
#include "PrintCustomWnd.h"

#include "PaintDC.h"

IMPLEMENT_DYNAMIC(CPrintCustomWnd, CWnd)

BEGIN_MESSAGE_MAP(CPrintCustomWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CPrintCustomWnd::OnPaint() {
    CPaintDC dc(this);
    m_layout.Paint(&dc);
}
