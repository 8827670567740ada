/*
 * Loads the four table colours from the profile's Table section when the dialog opens, lets a
 * double click on a swatch change that swatch with the colour chooser, and writes all four back on
 * OK. kTileSettings ties each slot of m_tiles to a control id and a profile value name, so index i
 * means the same swatch in the hit test, in OnInitDialog, in Tile and in OnOK.
 */
#include "TableColorDlg.h"

#include <cstdlib>

#include "ColorDialog.h"
#include "NumberText.h"
#include "ProfileStore.h"

IMPLEMENT_DYNAMIC(CTableColorDlg, CDialog)

BEGIN_MESSAGE_MAP(CTableColorDlg, CDialog)
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

struct TileSetting {
    int id;
    const char* value;
};
// The hit-test order of the swatches, with the profile value each one edits.
constexpr TileSetting kTileSettings[] = {
    {CTableColorDlg::kCorner, "Color1"},
    {CTableColorDlg::kHeading, "Color2"},
    {CTableColorDlg::kLeft, "Color4"},
    {CTableColorDlg::kBody, "Color5"},
};
// The order OK writes them in (Color3 is not this dialog's).
constexpr int kWriteOrder[] = {3, 0, 1, 2};

}  // namespace

// Any text that is not six hex digits, an empty one included, gives white. For example "FF8000"
// becomes "0080FF", that is 0x0080FF, so red 0xFF sits in the low byte that COLORREF reads as red.
COLORREF CTableColorDlg::ColorFromText(const CString& text) {
    if (!IsHexColor6(text)) return RGB(255, 255, 255);
    // RRGGBB with its first and last pairs exchanged is the colour value BBGGRR.
    const CString swapped = text.Mid(4, 2) + text.Mid(2, 2) + text.Left(2);
    return static_cast<COLORREF>(std::strtoul(swapped, nullptr, 16));
}

// The mask drops the high byte, so only the three colour bytes reach the RRGGBB text.
CString CTableColorDlg::TextFromColor(COLORREF color) { return ColorRefToHex(color & 0xFFFFFF); }

// The position of an id in kTileSettings is also its position in m_tiles.
CColorTile* CTableColorDlg::Tile(int id) {
    for (int i = 0; i < 4; ++i)
        if (kTileSettings[i].id == id) return &m_tiles[i];
    return nullptr;
}

BOOL CTableColorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    CProfileStore& profile = GetProfileStore();
    for (int i = 0; i < 4; ++i) {
        m_tiles[i].SubclassDlgItem(kTileSettings[i].id, this);
        // The default "FFFFFF" makes a missing profile value white.
        m_tiles[i].m_color =
            ColorFromText(profile.GetProfileString("Table", kTileSettings[i].value, "FFFFFF"));
    }
    return TRUE;
}

// Only swatches already attached to a control are tested. The first swatch that holds the point
// opens the chooser and ends the search, and Default passes the message on either way.
void CTableColorDlg::OnLButtonDblClk(UINT, CPoint point) {
    for (CColorTile& tile : m_tiles) {
        if (!tile.m_hWnd) continue;
        CRect place;
        tile.GetWindowRect(&place);
        ScreenToClient(&place);
        if (!place.PtInRect(point)) continue;
        CColorDialog chooser(tile.m_color, CC_RGBINIT | CC_FULLOPEN, this);
        if (chooser.DoModal() == IDOK) tile.m_color = chooser.GetColor();
        // Both are repainted even when the chooser was cancelled.
        Invalidate();
        tile.Invalidate();
        break;
    }
    Default();
}

void CTableColorDlg::OnOK() {
    CProfileStore& profile = GetProfileStore();
    // kWriteOrder turns this into Color5, Color1, Color2, Color4.
    for (int i : kWriteOrder)
        profile.WriteProfileString("Table", kTileSettings[i].value, TextFromColor(m_tiles[i].m_color));
    CDialog::OnOK();
}
