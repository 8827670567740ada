// The card form's named layouts (switching and saving the form) and the edit history.
#include <algorithm>

#include "Button.h"
#include "Codec932.h"
#include "Edit.h"
#include "FormSelectDlg.h"
#include "HistDlg.h"
#include "HostServices.h"
#include "ItemCard.h"
#include "QueltDoc.h"
#include "QueltView.h"
#include "RichItemControl.h"

namespace {

// The layouts changed: the settings file must be written, and the document saved.
void NoteLayoutsChanged(CQueltDoc& doc) {
    doc.m_data.m_property.m_property = 1;
    doc.SetModifiedFlag(TRUE);
}

}  // namespace

void CQueltView::OnSwitchForm() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    SaveEditControl();
    CQueltData& data = doc->m_data;
    CQueltProperty& settings = data.m_property;
    CFormSelectDlg dlg(this);
    dlg.m_pHeader = &data.m_header;
    dlg.m_pForms = &settings.m_formSet;
    dlg.m_nForm = settings.m_form;
    dlg.DoModal();
    // Whatever closed the dialog, its current layout is the file's, and is applied.
    // Never past the list (a foreign file's index included), 0 when it is empty.
    const int form = std::clamp(dlg.m_nForm, 0, std::max(0, settings.m_formSet.GetSize() - 1));
    bool changed = dlg.m_bChanged || form != settings.m_form;
    settings.m_form = form;
    if (data.ApplyFormSet(settings.m_form)) {
        changed = true;
        RebuildControls();
    }
    if (changed) NoteLayoutsChanged(*doc);
}

void CQueltView::OnSaveFormAsNew() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    SaveEditControl();
    CString name;
    if (!CFormSelectDlg::AskName(SJ("現在の画面を保存しますか？　保存名を入力してください"), name, this)) return;
    CQueltData& data = doc->m_data;
    CFormSelectDlg::AddLayout(data.m_property.m_formSet, data.m_header, name);
    data.m_property.m_form = data.m_property.m_formSet.GetSize() - 1;
    NoteLayoutsChanged(*doc);
}

void CQueltView::OnEditHistory() {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    SaveEditControl();
    const int item = GetFocusedItem();
    if (item < 0) {
        AfxMessageBox(SJ("項目を選択してください"));
        return;
    }
    IRichItemControl* rich = RichItemControlOf(m_pValues[item]);
    if (rich && rich->GetKind() == IRichItemControl::kHtml) {
        AfxMessageBox(SJ("HTML項目では使用できません"));
        return;
    }
    CHistDlg dlg(this);
    dlg.m_pData = &doc->m_data;
    dlg.m_nItem = item;
    if (dlg.DoModal() != IDOK) return;
    const CString& text = dlg.m_strText;
    // A text equal to the value changes nothing.
    if (text == CurrentValue(item)) {
        FocusItem(item);
        return;
    }
    CEdit* edit = GetEditControl(item);
    if (!edit || rich) {
        // A check box or an image has no edit: the text goes straight into the card.
        const int current = doc->m_nCurrentCard;
        if (current < 0 || current >= doc->m_data.DisplayCardCount() ||
            item >= doc->m_data.CardAt(current)->GetCount())
            return;
        doc->SaveUndo();
        doc->m_data.WritableCardAt(current)->SetValue(item, text);
        doc->SetModifiedFlag(TRUE);
        SetEditControlItem(item);
        RefreshAfterEdit(item);
        FocusItem(item);
        return;
    }
    // The write-back stores it, with its undo snapshot, and refreshes what depends on it.
    FocusItem(item);
    edit->SetWindowText(text);
    edit->SetModify(TRUE);
    SaveEditControl();
    doc->SetModifiedFlag(TRUE);
}
