/*
 * Lets the user pick the item's value and label fonts and colours through the standard font and
 * colour dialogs. Each accepted pick writes straight into the page's public members, sends
 * kMsgItemPropChanged to the parent sheet and marks the page modified. A font flag of 1 means the
 * item uses its own font, and dropping the font sets the flag back to 0.
 */
#include "ColorPage.h"

#include <cstring>

#include "ColorDialog.h"
#include "Codec932.h"
#include "FontDialog.h"
#include "HostServices.h"
#include "ItemPropSheet.h"
#include "StandardIds.h"

IMPLEMENT_DYNAMIC(CColorPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CColorPage, CPropertyPage)
ON_BN_CLICKED(165, OnValueFont)
ON_BN_CLICKED(166, OnLabelFont)
ON_BN_CLICKED(167, OnValueText)
ON_BN_CLICKED(168, OnValueBack)
ON_BN_CLICKED(169, OnLabelText)
ON_BN_CLICKED(408, OnDropValueFont)
ON_BN_CLICKED(409, OnDropLabelFont)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

void CColorPage::ChooseFont(FontDescription& font, COLORREF& color, int& flag) {
    LOGFONT lf{};
    // The stored description seeds the dialog, so it opens on the item's current font and colour.
    lf.lfHeight = font.height;
    lf.lfWeight = font.weight;
    lf.lfItalic = font.italic;
    lf.lfUnderline = font.underline;
    lf.lfCharSet = font.charSet;
    // Copying at most LF_FACESIZE - 1 characters into the zero-initialised struct leaves the face
    // name terminated.
    std::strncpy(lf.lfFaceName, font.faceName, LF_FACESIZE - 1);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    dlg.m_cf.rgbColors = color;
    if (dlg.DoModal() != IDOK) return;
    LOGFONT chosen{};
    dlg.GetCurrentFont(&chosen);
    font.faceName = chosen.lfFaceName;
    font.height = chosen.lfHeight;
    font.weight = chosen.lfWeight;
    font.italic = chosen.lfItalic;
    font.underline = chosen.lfUnderline;
    font.charSet = chosen.lfCharSet;
    color = dlg.GetColor();
    flag = 1;
    GetParent()->SendMessage(kMsgItemPropChanged, 0, 0);
    SetModified();
}

void CColorPage::ChooseColor(COLORREF& color) {
    // Reading the controls first and refilling them afterwards keeps the page's other edits across
    // the dialog.
    UpdateData(TRUE);
    CColorDialog dlg(color, 0, this);
    if (dlg.DoModal() == IDOK) {
        color = dlg.GetColor();
        GetParent()->SendMessage(kMsgItemPropChanged, 0, 0);
        SetModified();
    }
    UpdateData(FALSE);
}

// The view's font is used again after apply.
void CColorPage::DropFont(int& flag) {
    if (AfxMessageBox(SJ("フォント設定を削除しますか？"), MB_YESNO) == IDYES) flag = 0;
}

void CColorPage::OnValueFont() { ChooseFont(m_valueFont, m_valueText, m_nValueFont); }
void CColorPage::OnLabelFont() { ChooseFont(m_labelFont, m_labelText, m_nLabelFont); }
void CColorPage::OnValueText() { ChooseColor(m_valueText); }
void CColorPage::OnValueBack() { ChooseColor(m_valueBack); }
void CColorPage::OnLabelText() { ChooseColor(m_labelText); }
void CColorPage::OnDropValueFont() { DropFont(m_nValueFont); }
void CColorPage::OnDropLabelFont() { DropFont(m_nLabelFont); }
void CColorPage::OnHelp() { CItemPropSheet::ShowHelp(kHelpTopic); }
