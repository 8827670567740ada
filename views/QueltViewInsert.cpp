// The card form's insertions into the focused value (a line break, a TAB, a date and time, a
// computed answer) and the commands on its value: open it, refresh choice lists, reconversion.
#include <algorithm>

#include "CalcInputDlg.h"
#include "CardFormHost.h"
#include "CmdUI.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "DateOptions.h"
#include "DateTimeDlg.h"
#include "FileDialogEx.h"
#include "Edit.h"
#include "HostServices.h"
#include "QueltDoc.h"
#include "QueltEdit.h"
#include "QueltView.h"
#include "RichItemControl.h"
#include "WideText.h"

IRichItemControl* CQueltView::HtmlControlOf(int item) const {
    IRichItemControl* rich = item >= 0 && item < m_nControlCount ? RichItemControlOf(m_pValues[item]) : nullptr;
    return rich && rich->GetKind() == IRichItemControl::kHtml ? rich : nullptr;
}

void CQueltView::InsertIntoFocused(int item, const CString& text) {
    if (IRichItemControl* html = HtmlControlOf(item)) {
        html->ReplaceSelectionText(text);
        if (CQueltDoc* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
        return;
    }
    CEdit* edit = GetEditControl(item);
    if (!edit || (edit->GetStyle() & ES_READONLY)) return;
    edit->ReplaceSel(text, FALSE);
    // Written back at once: the command's one snapshot is the write-back's.
    SaveEditControl();
}

void CQueltView::OnInsertLineBreak() {
    CQueltDoc* doc = GetDocument();
    const int item = GetFocusedItem();
    if (!doc || item < 0) return;
    if (m_pComboEdit[item]) {
        AfxMessageBox(SJ("選択項目に改行挿入は出来ません"));
        return;
    }
    if (IRichItemControl* html = HtmlControlOf(item)) {
        html->ReplaceSelectionText("\n");
        return;
    }
    CEdit* edit = GetEditControl(item);
    if (!edit || (edit->GetStyle() & ES_READONLY)) return;
    if (!(edit->GetStyle() & ES_AUTOHSCROLL)) {
        InsertIntoFocused(item, "\r\n");
        return;
    }
    // A one-line control cannot hold the break: the value is stored with it and the form is
    // built again, the item then getting a control of several lines.
    const int current = doc->m_nCurrentCard;
    if (current < 0 || current >= doc->m_data.DisplayCardCount()) return;
    int start = 0, end = 0;
    edit->GetSel(start, end);
    CString text;
    edit->GetWindowText(text);
    const CWideText wide(text);
    const CString value = wide.Left(start) + "\r\n" + wide.MidToEnd(end);
    edit->SetModify(FALSE);
    doc->SaveUndo();
    doc->m_data.WritableCardAt(current)->SetValue(item, value);
    doc->SetModifiedFlag(TRUE);
    doc->m_nListWriteBack = 1;
    doc->m_nPaneWriteBack = 1;
    RebuildControls();
    // As after any write-back: the item list pane's row of the card, the items computed from
    // this one and the other views show the new value.
    RefreshAfterEdit(item);
    if (CEdit* rebuilt = GetEditControl(item)) {
        m_nFocusMove = 1;
        rebuilt->SetFocus();
        rebuilt->SetSel(start + 2, start + 2);
    }
}

void CQueltView::OnUpdateInsertLineBreak(CCmdUI* pCmdUI) {
    const int item = GetFocusedItem();
    pCmdUI->Enable(item >= 0 && !m_pComboEdit[item]);
}

void CQueltView::OnInsertTab() {
    const int item = GetFocusedItem();
    if (item < 0) return;
    if (HtmlControlOf(item)) {
        AfxMessageBox(SJ("HTML項目では使用できません"));
        return;
    }
    InsertIntoFocused(item, "\t");
}

void CQueltView::OnInsertDateTime() {
    const int item = GetFocusedItem();
    if (item < 0) return;
    CDateTimeDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    InsertIntoFocused(item, dlg.m_strText);
}

void CQueltView::OnInsertDateTimeNow() {
    const int item = GetFocusedItem();
    if (item < 0) return;
    CDateOptions options;
    options.Load();
    InsertIntoFocused(item, options.ComposeText(COleDateTime::GetCurrentTime()));
}

void CQueltView::OnInsertFileName() {
    CQueltDoc* doc = GetDocument();
    const int item = GetFocusedItem();
    if (!doc) return;
    if (item < 0) {
        AfxMessageBox(SJ("項目を選択してください"));
        return;
    }
    if (HtmlControlOf(item)) {
        AfxMessageBox(SJ("HTML項目では使用できません"));
        return;
    }
    CQueltData& data = doc->m_data;
    const int current = doc->m_nCurrentCard;
    if (current < 0 || current >= data.DisplayCardCount() || item >= data.GetItemCount()) return;
    const CItemProperty& prop = data.m_header.GetItemProperty(item);
    const bool image = prop.m_type == CItemProperty::kTypePreview;
    int target = item;
    CString folder;  // the image folder, a relative one in the card file's folder
    CString title;
    if (image) {
        target = prop.m_previewItem;
        if (target < 0 || target >= data.GetItemCount()) return;
        folder = data.NamedPath(prop.m_previewDir);
        title = SJ("ファイル名の挿入");
    } else {
        title = SJ("ファイル名の設定");
        // The folder of the image items that show this item's file, the last one winning.
        for (int i = 0; i < data.GetItemCount(); ++i) {
            const CItemProperty& p = data.m_header.GetItemProperty(i);
            if (p.m_type == CItemProperty::kTypePreview && p.m_previewItem == item && !p.m_previewDir.IsEmpty())
                folder = data.NamedPath(p.m_previewDir);
        }
    }
    CString start = data.CardAt(current)->GetValue(target);
    start.TrimLeft('"');
    start.TrimRight('"');
    CFileDialogEx dlg(TRUE, "*", start, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, SJ("全てのﾌｧｲﾙ(*.*) |*.*||"), this);
    dlg.m_ofn.lpstrTitle = title;
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    CString name = dlg.GetPathName();
    // A file inside the start folder is named from it (file names compare exactly here).
    if (!folder.IsEmpty()) {
        CString prefix = folder;
        if (prefix.Right(1) != "/") prefix += "/";
        if (name.Left(prefix.GetLength()) == prefix) name = name.Mid(prefix.GetLength());
    }
    if (name.Find(' ') >= 0) name = "\"" + name + "\"";
    if (image) {
        if (data.CardAt(current)->GetValue(target) == name) return;
        doc->SaveUndo();
        data.WritableCardAt(current)->SetValue(target, name);
        doc->SetModifiedFlag(TRUE);
        SetEditControlItem(target);
        if (target != item) SetEditControlItem(item);
        doc->ShowEditedCard(this);
        return;
    }
    CEdit* edit = GetEditControl(item);
    if (!edit || (edit->GetStyle() & ES_READONLY)) return;
    edit->SetSel(0, -1);
    edit->ReplaceSel(name, FALSE);
    SaveEditControl();
    for (int i = 0; i < std::min(m_nControlCount, data.GetItemCount()); ++i) {
        const CItemProperty& p = data.m_header.GetItemProperty(i);
        if (p.m_type == CItemProperty::kTypePreview && p.m_previewItem == item) SetEditControlItem(i);
    }
}

void CQueltView::OnCalcInput() {
    SaveEditControl();
    const int item = GetFocusedItem();
    if (item < 0) return;
    CCalcInputDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    if (HtmlControlOf(item)) {
        InsertIntoFocused(item, dlg.m_strAnswer);
        return;
    }
    CEdit* edit = GetEditControl(item);
    if (!edit || (edit->GetStyle() & ES_READONLY)) return;
    edit->SetWindowText(dlg.m_strAnswer);
    edit->SetModify(TRUE);
    SaveEditControl();
}

void CQueltView::OnOpenValue() {
    SaveEditControl();
    CQueltDoc* doc = GetDocument();
    const int item = GetFocusedItem();
    if (!doc || item < 0) return;
    // The value is opened as it is stored; the desktop's opener gets it as one argument and
    // nothing in it is run or filled in.
    const int current = doc->m_nCurrentCard;
    if (current < 0 || current >= doc->m_data.DisplayCardCount()) return;
    CString text = doc->m_data.CardAt(current)->GetValue(item);
    text.Replace("\r\n", "");
    if (text.IsEmpty()) return;
    doc->OpenItemValue(text);
}

// ---- Choice lists ---------------------------------------------------------------------------

void CQueltView::RefillChoices(int item) {
    CQueltData* data = Data();
    auto* combo = item >= 0 && item < m_nControlCount ? dynamic_cast<CComboBox*>(m_pValues[item]) : nullptr;
    if (!data || !combo || item >= data->GetItemCount()) return;
    CString text;
    if (m_pComboEdit[item]) m_pComboEdit[item]->GetWindowText(text);
    const BOOL modified = m_pComboEdit[item] ? m_pComboEdit[item]->GetModify() : FALSE;
    CStringArray choices;
    data->m_header.GetItemProperty(item).FillChoiceList(choices);
    combo->ResetContent();
    for (int k = 0; k < choices.GetSize(); ++k) combo->AddString(choices[k]);
    if (m_pComboEdit[item]) {
        m_pComboEdit[item]->SetWindowText(text);
        m_pComboEdit[item]->SetModify(modified);
    }
}

void CQueltView::OnUpdateChoices() {
    SaveEditControl();
    CQueltData* data = Data();
    if (!data) return;
    const int count = std::min(m_nControlCount, data->GetItemCount());
    for (int i = 0; i < count; ++i) {
        CItemProperty& prop = data->m_header.GetItemProperty(i);
        if (!prop.IsFileReferenceChoice()) continue;
        prop.ReloadReferencedData();
        RefillChoices(i);
    }
}

void CQueltView::OnChoiceDropDown(UINT id) {
    if (GetCardFormHost().Switches().comboInit) return;
    RefillChoices(static_cast<int>(id - kValueIdBase));
}

void CQueltView::OnImeReconvert() {
    // No input method on this desktop lets a program hand it text to convert again.
    AfxMessageBox(SJ("この環境ではIME再変換を使用できません"));
}

void CQueltView::OnUpdateImeReconvert(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
