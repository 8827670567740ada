#pragma once
// CTableColorDlg: the four colours of the exported HTML table (dialog 152, "テーブルの色"):
// corner, heading row, left column and body, each a swatch that a double click changes with the
// colour chooser. They are kept in the profile's Table section as RRGGBB texts; OK writes them,
// Cancel writes nothing.
#include "ColorTile.h"
#include "Dialog.h"

class CTableColorDlg : public CDialog {
    DECLARE_DYNAMIC(CTableColorDlg)
public:
    enum {
        IDD = 152,
        kCorner = 188,   // Table\Color1
        kHeading = 186,  // Table\Color2
        kLeft = 187,     // Table\Color4
        kBody = 185,     // Table\Color5
    };

    explicit CTableColorDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    // A profile text RRGGBB as a colour value; white when it is not six hexadecimal digits.
    static COLORREF ColorFromText(const CString& text);
    // A colour value as the profile's RRGGBB text.
    static CString TextFromColor(COLORREF color);

    // The swatch of a control id (kCorner, kHeading, kLeft, kBody), or null.
    CColorTile* Tile(int id);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnLButtonDblClk(UINT nFlags, CPoint point);

private:
    // The swatches in the order a double click is tested against them.
    CColorTile m_tiles[4];

    DECLARE_MESSAGE_MAP()
};
