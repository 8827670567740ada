/*
 * Paints the background preview. It fills and frames the client area, then draws one plain sample
 * line and three underlined link lines. The fonts are built from the profile's Font settings.
 */
#include "BackPreview.h"

#include "Brush.h"
#include "Codec932.h"
#include "Font.h"
#include "PaintDC.h"
#include "ProfileStore.h"
#include "WinGdi.h"

IMPLEMENT_DYNAMIC(CBackPreview, CStatic)

BEGIN_MESSAGE_MAP(CBackPreview, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CBackPreview::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBrush fill(m_background);
    dc.FillRect(&client, &fill);
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&client, &black);

    CProfileStore& profile = GetProfileStore();
    // Missing keys fall back to the SYSTEM face at size 16, weight 400 and not italic.
    const CString face = profile.GetProfileString("Font", "FaceName", "SYSTEM");
    const int size = static_cast<int>(profile.GetProfileInt("Font", "Size", 16));
    const int weight = static_cast<int>(profile.GetProfileInt("Font", "Weight", 400));
    const BYTE italic = profile.GetProfileInt("Font", "Italic", 0) ? 1 : 0;
    CFont plain;
    CFont underlined;
    plain.CreateFont(size, 0, 0, 0, weight, italic, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, face);
    underlined.CreateFont(size, 0, 0, 0, weight, italic, 1, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, face);
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.SelectObject(&plain);
    const CString text = SJ("テキスト");
    // Lines are spaced one and a half text heights apart; a height of 16 gives a step of 24.
    const int step = dc.GetTextExtent(text).cy * 3 / 2;
    int y = 3;
    dc.SetTextColor(m_text);
    dc.TextOut(3, y, text);
    dc.SelectObject(&underlined);
    const struct {
        const char* utf8;
        COLORREF color;
    } lines[] = {{"リンク", m_link}, {"読込済リンク", m_visited}, {"読込中リンク", m_active}};
    for (const auto& line : lines) {
        y += step;
        dc.SetTextColor(line.color);
        dc.TextOut(3, y, CStringFromUtf8(line.utf8));
    }
    // Restores the DC's original font before the CFont objects are destroyed at the end of the
    // scope.
    dc.SelectObject(old);
}
