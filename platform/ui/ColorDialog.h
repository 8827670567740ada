#pragma once
// The colour chooser on the toolkit's colour dialog.
#include "CommonDialog.h"

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR {
    DWORD Flags;
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // 16 colours, or null
};

class CColorDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    CHOOSECOLOR m_cc{};
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    // Chooses a colour while the dialog is open (tests and observers).
    void SetCurrentColor(COLORREF clr);

protected:
    void Collect(QDialog* dialog) override;
};
