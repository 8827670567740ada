/*
 * Copies one print setting to and from the dialog's fields and edits the caller's owning settings
 * array. Only Open and Move check indexes, so Load, Store, Delete and At need an index inside the
 * list.
 */
#include "PrintFormModel.h"

#include <cstring>
#include <limits>

#include "FontFace.h"

CPrintFormModel::OpenResult CPrintFormModel::Open(int& current) const {
    if (m_settings.IsEmpty()) return kEmpty;
    if (current < 0 || current >= GetCount()) {
        current = 0;
        return kIndexOutOfRange;
    }
    return kOpened;
}

PrintFormFields CPrintFormModel::Load(int index) const {
    const CPrintProp& p = *m_settings[index];
    PrintFormFields f;
    f.form = p.PrintForm;
    f.orientation = p.GetOrientation();
    f.top = p.YohakuTop;
    f.bottom = p.YohakuBottom;
    f.left = p.YohakuLeft;
    f.right = p.YohakuRight;
    f.wrap = p.GetListWrap();
    f.screenWidths = p.GetListWidthFollowsScreen();
    f.numberMode = p.GetNumberMode();
    f.sotowaku = p.Sotowaku;
    f.keisen = p.Keisen;
    f.pageBreak = p.GetPageBreakPerCard();
    // The list offers "箇条書き", "現在のものを使用", then the file's layouts.
    f.cardLayout = p.CardForm >= -2 && p.CardForm < m_layoutCount ? p.CardForm + 2 : -1;
    f.ruleEachCard = p.GetRuleEachCard();
    f.itemFrame = p.GetItemFrame();
    return f;
}

void CPrintFormModel::Store(const PrintFormFields& f, int index) {
    CPrintProp& p = *m_settings[index];
    p.PrintForm = f.form;
    p.SetOrientation(f.orientation);
    p.YohakuTop = f.top;
    p.YohakuBottom = f.bottom;
    p.YohakuLeft = f.left;
    p.YohakuRight = f.right;
    p.SetListWrap(f.wrap);
    p.SetListWidthFollowsScreen(f.screenWidths);
    p.SetNumberMode(f.numberMode);
    p.Sotowaku = f.sotowaku;
    p.Keisen = f.keisen;
    p.SetPageBreakPerCard(f.pageBreak);
    // Choice -1 stores -3, a value Load rejects, so the next Load shows -1 again.
    p.CardForm = f.cardLayout - 2;
    p.SetRuleEachCard(f.ruleEachCard);
    p.SetItemFrame(f.itemFrame);
}

int CPrintFormModel::Add(const CString& name, int form) {
    auto* p = new CPrintProp;
    p->Name = name;
    p->PrintForm = form;
    return m_settings.Add(p);
}

int CPrintFormModel::Delete(int index) {
    m_settings.RemoveAt(index);
    // Removing index 2 of 3 moves the selection up to 1; removing the last setting gives -1.
    return index < GetCount() ? index : GetCount() - 1;
}

BOOL CPrintFormModel::Move(int index, int delta) {
    const int other = index + delta;
    if (index < 0 || index >= GetCount() || other < 0 || other >= GetCount()) return FALSE;
    m_settings.Swap(index, other);
    return TRUE;
}

LOGFONT CPrintFormModel::ToLogFont(const FontDescription& font, BOOL zoom) {
    LOGFONT lf{};
    // Integer division truncates toward zero, so a stored height of 37 or -37 opens the chooser at
    // 12 or -12.
    lf.lfHeight = zoom ? font.height / 3 : font.height;
    lf.lfWeight = font.weight;
    lf.lfItalic = font.italic;
    lf.lfUnderline = font.underline;
    lf.lfCharSet = font.charSet;
    // lf starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the face name stays
    // terminated.
    std::strncpy(lf.lfFaceName, font.faceName.GetString(), LF_FACESIZE - 1);
    return lf;
}

FontDescription CPrintFormModel::FromLogFont(const LOGFONT& lf, BOOL zoom) {
    FontDescription font;
    // The height is clamped to a third of LONG's range before it is tripled, so the product cannot
    // overflow; any height above kLimit stores 3 * kLimit.
    constexpr LONG kLimit = std::numeric_limits<LONG>::max() / 3;
    font.height = zoom ? (lf.lfHeight > kLimit ? kLimit : lf.lfHeight < -kLimit ? -kLimit : lf.lfHeight) * 3 : lf.lfHeight;
    font.weight = lf.lfWeight;
    font.italic = lf.lfItalic ? 1 : 0;
    font.underline = lf.lfUnderline ? 1 : 0;
    font.charSet = lf.lfCharSet;
    font.faceName = LimitFaceName(CString(lf.lfFaceName));
    return font;
}
