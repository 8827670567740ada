// Find within the focused item of the current card: the dialog, then forward and backward from
// the edit's selection. The card data works in byte offsets, the edit in characters.
#include "Codec932.h"
#include "Edit.h"
#include "FindItemDlg.h"
#include "HostServices.h"
#include "Mbcs.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltView.h"
#include "RichItemControl.h"

namespace {

// The byte offset of a character position in a code page 932 text (a double-byte character
// counting once); the text's length for a position at or past its end.
int ByteOffsetOfChar(const CString& text, int chars) {
    const int length = text.GetLength();
    int at = 0;
    for (int n = 0; n < chars && at < length; ++n)
        at += (IsLeadByte932(text[at]) && at + 1 < length) ? 2 : 1;
    return at;
}

// The character position of a byte offset: one less for every lead byte before it.
int CharOfByteOffset(const CString& text, int offset) {
    int chars = 0;
    for (int at = 0; at < offset && at < text.GetLength(); ++chars)
        at += (IsLeadByte932(text[at]) && at + 1 < text.GetLength()) ? 2 : 1;
    return chars;
}

}  // namespace

CString CQueltView::CurrentValue(int item) {
    CQueltDoc* doc = GetDocument();
    if (!doc || doc->m_nCurrentCard < 0 || doc->m_nCurrentCard >= doc->m_data.DisplayCardCount())
        return CString();
    return doc->m_data.CardAt(doc->m_nCurrentCard)->GetValue(item);
}

int CQueltView::GetItemSelection(int item, int& start, int& end) {
    CEdit* edit = GetEditControl(item);
    if (!edit) return 0;
    const CString text = CurrentValue(item);
    int s = 0, e = 0;
    edit->GetSel(s, e);
    start = ByteOffsetOfChar(text, s);
    end = ByteOffsetOfChar(text, e);
    return 1;
}

int CQueltView::SelectItemText(int item, int start, int end) {
    CEdit* edit = GetEditControl(item);
    if (!edit) return 0;
    const CString text = CurrentValue(item);
    if (start < 0 || start > text.GetLength()) return 0;
    edit->SetSel(CharOfByteOffset(text, start), CharOfByteOffset(text, end));
    return 1;
}

void CQueltView::FindInItem(int item, bool forward) {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    if (item < 0) {
        AfxMessageBox(SJ("項目を選択してください"));
        return;
    }
    CQueltData& data = doc->m_data;
    const int current = doc->m_nCurrentCard;
    if (current < 0 || current >= data.DisplayCardCount()) return;
    // The selection is the focused item's, so the focused item is the one searched.
    data.m_findItems.RemoveAll();
    data.m_findItems.Add(static_cast<UINT>(item));
    int start = 0, end = 0;
    if (!GetItemSelection(item, start, end)) return;
    const BOOL found = forward ? data.FindInItemForward(current, end) : data.FindInItemBackward(current, start);
    if (!found) {
        AfxMessageBox(SJ("検索語が見つかりません"));
        return;
    }
    SelectItemText(item, data.GetFoundStart(), data.GetFoundEnd());
}

void CQueltView::OnFindInItem() {
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    const int item = GetFocusedItem();
    if (!doc) return;
    if (IRichItemControl* html = HtmlControlOf(item)) {
        html->ShowFindDialog();
        return;
    }
    if (item < 0) {
        AfxMessageBox(SJ("項目を選択してください"));
        return;
    }
    CProfileStore& profile = GetProfileStore();
    CFindItemDlg dlg(this);
    dlg.m_pData = &doc->m_data;  // the item's settings rule the input method of the text
    dlg.m_nItem = item;
    dlg.m_nISearch = static_cast<int>(profile.GetProfileInt("System", "ISearch", 0));
    dlg.m_nZSearch = static_cast<int>(profile.GetProfileInt("System", "ZSearch", 0));
    dlg.m_nHSearch = static_cast<int>(profile.GetProfileInt("System", "HSearch", 0));
    dlg.m_nYSearch = static_cast<int>(profile.GetProfileInt("System", "YSearch", 0));
    if (dlg.DoModal() != IDOK) return;
    profile.WriteProfileInt("System", "ISearch", dlg.m_nISearch);
    profile.WriteProfileInt("System", "ZSearch", dlg.m_nZSearch);
    profile.WriteProfileInt("System", "HSearch", dlg.m_nHSearch);
    profile.WriteProfileInt("System", "YSearch", dlg.m_nYSearch);
    CQueltData& data = doc->m_data;
    data.m_foldFlags = (dlg.m_nZSearch ? 0 : 1) | (dlg.m_nISearch ? 0 : 2) | (dlg.m_nHSearch ? 0 : 4) |
                       (dlg.m_nYSearch ? 0 : 8);
    data.SetFindCondition(item, 0, dlg.m_strText, 0);
    // The item taken before the dialog: the focus may not be back in it yet.
    FindInItem(item, true);
}

void CQueltView::OnFindInItemNext() {
    const int item = GetFocusedItem();
    if (IRichItemControl* html = HtmlControlOf(item)) {
        html->ShowFindDialog();
        return;
    }
    FindInItem(item, true);
}

void CQueltView::OnFindInItemPrev() {
    const int item = GetFocusedItem();
    if (IRichItemControl* html = HtmlControlOf(item)) {
        html->ShowFindDialog();
        return;
    }
    FindInItem(item, false);
}
