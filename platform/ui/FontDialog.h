#pragma once
// The font chooser on the toolkit's font dialog, in LOGFONT terms. A face the user did not
// change keeps the name it came with. With CF_EFFECTS it offers the effects (strike-out,
// underline) and a text colour (rgbColors); without, neither.
#include "CommonDialog.h"

class CDC;

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;

struct CHOOSEFONT {
    LOGFONT* lpLogFont;
    int iPointSize;  // tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
};

class CFontDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(const LOGFONT* lplfInitial = nullptr,
                         DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS, CDC* pdcPrinter = nullptr,
                         CWnd* pParentWnd = nullptr);
    CHOOSEFONT m_cf{};
    LOGFONT m_lf{};
    INT_PTR DoModal() override;
    void GetCurrentFont(LOGFONT* lplf) const { *lplf = m_lf; }
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    int GetSize() const { return m_cf.iPointSize; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_BOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    // Chooses a font while the dialog is open (tests and observers): family, pixel height.
    void SetCurrentFont(const LOGFONT& lf);
    // Chooses the colour of the effects while the dialog is open (with CF_EFFECTS).
    void SetCurrentColor(COLORREF color);

protected:
    void Collect(QDialog* dialog) override;
    LOGFONT m_initial{};
};
