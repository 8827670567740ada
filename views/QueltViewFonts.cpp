// The card form's item lengths, its value and label fonts, and forgetting the stored layout.
#include <cstdlib>

#include "CmdUI.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "FontDialog.h"
#include "HostServices.h"
#include "InputDlg.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltView.h"

namespace {

constexpr long kMaxFixedLength = 100000;

// The decimal number at the start of a text, 0 when it does not start with digits; a number
// too long for the form stops at the largest length it can use.
int LeadingLength(const CString& text) {
    long value = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kMaxFixedLength) return static_cast<int>(kMaxFixedLength);
    }
    return static_cast<int>(value);
}

}  // namespace

void CQueltView::OnItemLengthMode(UINT id) {
    m_nItemLenMode = static_cast<int>(id - ID_ITEM_LENGTH_MAX);
    OnResetItemLength();
    GetProfileStore().WriteProfileInt("View", "CItemLen", m_nItemLenMode);
}

void CQueltView::OnUpdateItemLengthMode(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(static_cast<int>(pCmdUI->m_nID - ID_ITEM_LENGTH_MAX) == m_nItemLenMode);
}

void CQueltView::OnItemLengthFixed() {
    CInputDlg dlg(this);
    dlg.SetPrompt(SJ("長さを入力してください"));
    dlg.SetText("");
    if (dlg.DoModal() != IDOK) return;
    m_nItemLenMode = static_cast<int>(ID_ITEM_LENGTH_FIXED - ID_ITEM_LENGTH_MAX);
    m_nFixLen = LeadingLength(dlg.m_strText);
    GetProfileStore().WriteProfileInt("View", "CItemLen", m_nItemLenMode);
    OnResetItemLength();
}

void CQueltView::OnResetItemLength() {
    SaveEditControl();
    RebuildControls();
}

void CQueltView::OnFontSettings() {
    SaveEditControl();
    LOGFONT lf{};
    m_valueFont.GetLogFont(&lf);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    LOGFONT chosen{};
    dlg.GetCurrentFont(&chosen);
    CFont font;
    // A font that cannot be made keeps the one the form has.
    if (font.CreateFontIndirect(&chosen)) {
        m_valueFont.DeleteObject();
        m_valueFont.CreateFontIndirect(&chosen);
        SetFont(&m_valueFont);
        CProfileStore& profile = GetProfileStore();
        profile.WriteProfileString("Font", "FaceName", chosen.lfFaceName);
        profile.WriteProfileInt("Font", "Size", static_cast<int>(chosen.lfHeight));
        profile.WriteProfileInt("Font", "Weight", static_cast<int>(chosen.lfWeight));
        profile.WriteProfileInt("Font", "Italic", chosen.lfItalic ? 1 : 0);
        profile.WriteProfileInt("Font", "Underline", chosen.lfUnderline ? 1 : 0);
        profile.WriteProfileInt("Font", "CharSet", chosen.lfCharSet & 0xFF);
    }
    RebuildControls();
    if (CQueltDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, kHintRepaint);
}

bool CQueltView::ChooseFormFont(CFont& target, COLORREF& color, const char* section, bool valueFont) {
    SaveEditControl();
    LOGFONT lf{};
    target.GetLogFont(&lf);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    dlg.m_cf.rgbColors = color;
    if (dlg.DoModal() != IDOK) return false;
    LOGFONT chosen{};
    dlg.GetCurrentFont(&chosen);
    CFont probe;
    // A font that cannot be made keeps the one the form has.
    if (!probe.CreateFontIndirect(&chosen)) return false;
    target.DeleteObject();
    target.CreateFontIndirect(&chosen);
    color = dlg.GetColor();
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileString(section, "FaceName", chosen.lfFaceName);
    profile.WriteProfileInt(section, "Size", static_cast<int>(chosen.lfHeight));
    profile.WriteProfileInt(section, "Weight", static_cast<int>(chosen.lfWeight));
    profile.WriteProfileInt(section, "Italic", chosen.lfItalic ? 1 : 0);
    profile.WriteProfileInt(section, "Underline", chosen.lfUnderline ? 1 : 0);
    if (valueFont) profile.WriteProfileInt(section, "CharSet", chosen.lfCharSet & 0xFF);
    CString text;
    text.Format("%ld", static_cast<long>(color));
    profile.WriteProfileString(section, "Color", text);
    return true;
}

void CQueltView::OnValueFont() {
    if (!ChooseFormFont(m_valueFont, m_valueColor, "Font", true)) return;
    SetFont(&m_valueFont);
    if (CQueltDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, kHintFormControls);
}

void CQueltView::OnLabelFont() {
    if (!ChooseFormFont(m_labelFont, m_labelColor, "Item", false)) return;
    if (CQueltDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, kHintFormControls);
}

void CQueltView::OnResetLayout() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    if (AfxMessageBox(SJ("画面レイアウトを初期化しますか？"), MB_OKCANCEL) != IDOK) return;
    SaveEditControl();
    doc->SaveUndo();
    CQueltData& data = doc->m_data;
    for (int i = 0; i < data.GetItemCount(); ++i) data.m_header.GetItemProperty(i).ClearLayoutRects();
    RebuildControls();
    doc->SetModifiedFlag(TRUE);
}
