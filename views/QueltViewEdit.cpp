// The card form's write-back: what the user changed goes into the current card with one undo
// snapshot, the refreshes that follow, the control notifications and the document's hints.
#include <algorithm>

#include "Button.h"
#include "CardFormHost.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "HostServices.h"
#include "InputMethod.h"
#include "ItemListView.h"
#include "ItemCard.h"
#include "QueltCalc.h"
#include "QueltDoc.h"
#include "QueltEdit.h"
#include "QueltView.h"
#include "RichItemControl.h"
#include "SysColors.h"
#include "UnicodeClipboard.h"
#include "VirtualKeys.h"

namespace {

// The HTML item whose editor the user was last told could not be read (only compared).
const IRichItemControl* g_toldUnread = nullptr;

// The item list pane beside the form, in its window, and the item whose values it shows (-1
// without a pane).
CWnd* FindItemListPane(CQueltDoc* doc, CView* form, int& shownItem) {
    shownItem = -1;
    CView* beside = doc ? doc->FindViewBeside(form, IQueltDocView::kItemList) : nullptr;
    auto* pane = dynamic_cast<CItemListView*>(beside);
    if (!pane || !pane->m_hWnd) return nullptr;
    shownItem = pane->GetChosenItem();
    return pane;
}

}  // namespace

CEdit* CQueltView::GetEditControl(int item) const {
    if (item < 0 || item >= m_nControlCount || !m_pValues[item]) return nullptr;
    if (m_pComboEdit[item]) return m_pComboEdit[item];
    if (RichItemControlOf(m_pValues[item])) return nullptr;
    return dynamic_cast<CEdit*>(m_pValues[item]);
}

void CQueltView::SaveEditControl() {
    // A composition still open in the focused value is the end of its edit: it becomes text
    // first, so that the edit is written back whole and once (a write-back at each keystroke
    // leaves it open).
    CompleteFocusedComposition();
    WriteBack(false);
}

bool CQueltView::WriteBack(bool keystroke) {
    CQueltDoc* doc = GetDocument();
    if (!doc || m_nWriteBackRunning) return false;
    CQueltData& data = doc->m_data;
    const int current = doc->m_nCurrentCard;
    if (current < 0 || current >= data.DisplayCardCount()) return false;
    // The card is read through this pointer and written through the one the first change
    // gives: the undo snapshot shares the card, so a change needs a card of the data's own.
    const Quelt* card = data.CardAt(current);
    const int count = std::min({m_nControlCount, data.GetItemCount(), card->GetCount()});
    m_nWriteBackRunning = 1;
    bool changed = false;
    // The undo snapshot, once per call, before the first value changes; a run of keystrokes
    // in one control shares the snapshot of its first keystroke, up to the write-back that
    // ends the run.
    const auto firstChange = [&](int item) {
        if (!changed) {
            changed = true;
            if (m_nTypingItem != item) doc->SaveUndo();
            doc->SetModifiedFlag(TRUE);
        }
        Quelt* own = data.WritableCardAt(current);
        card = own;
        return own;
    };
    // A quoted flag raised before any value differs belongs to the card as well, and changes
    // what a save writes.
    const auto writable = [&] {
        Quelt* own = data.WritableCardAt(current);
        card = own;
        doc->SetModifiedFlag(TRUE);
        return own;
    };
    for (int i = 0; i < count; ++i) {
        CWnd* wnd = m_pValues[i];
        if (!wnd) continue;
        const CItemProperty& prop = data.m_header.GetItemProperty(i);
        if (IRichItemControl* rich = RichItemControlOf(wnd)) {
            // An HTML item is written only after its editor reports a change by the user.
            if (rich->GetKind() != IRichItemControl::kHtml) continue;
            if (rich->IsLoadPending() && !rich->FinishLoadTypedInto()) continue;
            if (!rich->IsUserEdited()) {
                if (g_toldUnread == rich) g_toldUnread = nullptr;
                continue;
            }
            CString html;
            if (!rich->GetBodyInnerHtml(html)) {
                // The editor could not give its body after the user's last input: the card keeps
                // its value rather than take an older copy, and the user learns of it, once
                // until the editor answers again.
                if (g_toldUnread != rich) {
                    g_toldUnread = rich;
                    AfxMessageBox(SJ("HTML項目「") + data.m_header.GetValue(i) +
                                      SJ("」の編集内容を読み取れませんでした。\nこの項目の最後の変更はカードに書き込まれていません。"),
                                  MB_OK | MB_ICONEXCLAMATION);
                }
                continue;
            }
            if (g_toldUnread == rich) g_toldUnread = nullptr;
            html.Remove('\r');
            html.Remove('\n');
            if (html != card->GetValue(i)) {
                firstChange(i)->SetValue(i, html);
                RefreshAfterEdit(i);
            }
            continue;
        }
        if (!m_pComboEdit[i]) {
            if (auto* check = dynamic_cast<CButton*>(wnd)) {
                // Only a box the user toggled since the card was shown writes.
                if (static_cast<std::size_t>(i) >= m_checkTouched.size() || !m_checkTouched[i])
                    continue;
                CString text;
                text.Format("%d", check->GetCheck() ? 1 : 0);
                if (text != card->GetValue(i)) {
                    firstChange(i)->SetValue(i, text);
                    RefreshAfterEdit(i);
                }
                continue;
            }
        }
        CEdit* edit = GetEditControl(i);
        if (!edit || !edit->GetModify()) continue;
        edit->SetModify(FALSE);
        // Only a text that differs from the card changes the document: a value left with what
        // was saved (a run of keystrokes already written back before a save) changes nothing.
        CString text;
        edit->GetWindowText(text);
        if (!keystroke) {
            if (prop.HasDigitGrouping()) {
                const CString grouped = CQueltData::InsertThousandsSeparators(text);
                if (grouped != text) {
                    text = grouped;
                    edit->SetWindowText(text);
                }
            }
            if (text.Find(',') >= 0 && !card->GetQuoteFlag(i)) {
                if (GetCardFormHost().Switches().quartAlert) {
                    const int answer = AfxMessageBox(
                        SJ("項目内容にカンマが含まれています。\n項目をダブルクォーテーションで囲みますか？"),
                        MB_OKCANCEL | MB_ICONQUESTION);
                    if (answer == IDOK) writable()->SetQuoted(i, 1);
                } else {
                    writable()->SetQuoted(i, 1);
                }
            }
        }
        if (text != card->GetValue(i)) {
            firstChange(i)->SetValue(i, text);
            RefreshAfterEdit(i);
        }
    }
    if (changed) {
        doc->m_nListWriteBack = 1;
        doc->m_nPaneWriteBack = 1;
    }
    m_nWriteBackRunning = 0;
    return changed;
}

void CQueltView::RefreshAfterEdit(int item) {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    // Every window's pane that shows the item.
    for (CView* view : doc->FindViewsOfKind(IQueltDocView::kItemList)) {
        auto* pane = dynamic_cast<CItemListView*>(view);
        if (pane && pane->m_hWnd && pane->GetChosenItem() == item)
            pane->SendMessage(WM_COMMAND, ID_ITEM_LIST_REDRAW_ROW);
    }
    CQueltData& data = doc->m_data;
    const int count = std::min(m_nControlCount, data.GetItemCount());
    for (int j = 0; j < count; ++j) {
        if (j != item && data.m_header.GetItemProperty(j).NeedsRefreshAfterEdit(item))
            SetEditControlItem(j);
    }
    // The document's other views show the value now: the list's row of the card, another
    // window's card form.
    doc->ShowEditedCard(this);
    if (doc->FindGridView()) doc->UpdateAllViews(this, kHintRepaint);
}

void CQueltView::CompleteFocusedComposition() { CompleteComposition(GetFocusedItem()); }

void CQueltView::CompleteComposition(int item) {
    CEdit* edit = item >= 0 ? GetEditControl(item) : nullptr;
    if (!edit || !edit->m_hWnd) return;
    if (HIMC imc = ImmGetContext(edit->m_hWnd)) {
        ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
        ImmReleaseContext(edit->m_hWnd, imc);
    }
}

bool CQueltView::NeedsImmediateWriteBack(int item) {
    int paneItem = -1;
    if (!FindItemListPane(GetDocument(), this, paneItem) || paneItem < 0) return false;
    if (paneItem == item) return true;
    CQueltData* data = Data();
    if (!data || paneItem >= data->GetItemCount()) return false;
    CQueltCalc calc(data);
    return calc.FormulaReferencesItem(item, paneItem) != FALSE;
}

// ---- Notifications --------------------------------------------------------------------------

void CQueltView::OnFocusByKeyboard() { m_nFocusMove = 1; }

void CQueltView::OnKillfocusEdit(UINT id) {
    const int item = static_cast<int>(id - kValueIdBase);
    if (!m_nReady) return;
    // Leaving a control ends its run of keystroke write-backs: grouping and the comma rule
    // apply now, once, under the run's snapshot.
    const bool typed = m_nTypingItem == item;
    // A composition still open in the control left (another window brought to the front takes
    // the focus without a command) is typed text: it becomes text before the edit is written.
    CompleteComposition(item);
    CEdit* edit = GetEditControl(item);
    if (edit && (edit->GetModify() || typed)) {
        if (typed) edit->SetModify(TRUE);
        SaveEditControl();
    }
    m_nTypingItem = -1;
}

void CQueltView::OnChangeEdit(UINT id) {
    const int item = static_cast<int>(id - kValueIdBase);
    if (!m_nReady || !NeedsImmediateWriteBack(item)) return;
    CEdit* edit = GetEditControl(item);
    if (!edit) return;
    // The run, and its one snapshot, begin at the first keystroke that changes the card: a
    // change notice that finds the text as stored (an input method's commit brings one) takes
    // no snapshot and begins nothing.
    if (WriteBack(true) || m_nTypingItem == item) m_nTypingItem = item;
    edit->SetModify(TRUE);
    int paneItem = -1;
    if (CWnd* pane = FindItemListPane(GetDocument(), this, paneItem))
        pane->SendMessage(WM_COMMAND, ID_ITEM_LIST_REDRAW_ROW);
}

void CQueltView::OnSelchangeCombo(UINT id) {
    const int item = static_cast<int>(id - kValueIdBase);
    if (!m_nReady || item < 0 || item >= m_nControlCount) return;
    auto* combo = dynamic_cast<CComboBox*>(m_pValues[item]);
    CQueltEdit* edit = m_pComboEdit[item];
    if (!combo || !edit) return;
    const int sel = combo->GetCurSel();
    if (sel >= 0) {
        CString text;
        combo->GetLBText(sel, text);
        edit->SetWindowText(text);
    }
    edit->SetModify(TRUE);
    SaveEditControl();
    CQueltData* data = Data();
    if (data && data->m_header.GetItemProperty(item).IsFileReferenceChoice()) {
        CUIntArray linked;
        const int n = data->m_header.GetLinkedItems(item, linked);
        for (int k = 0; k < n; ++k) SetEditControlItem(static_cast<int>(linked[k]));
    }
}

void CQueltView::OnValueCommand(UINT id) {
    const int item = static_cast<int>(id - kValueIdBase);
    if (m_nMoveMode) {
        SelectValueControl(item);
        return;
    }
    if (!m_nReady || item < 0 || item >= m_nControlCount) return;
    auto* check = dynamic_cast<CButton*>(m_pValues[item]);
    CQueltDoc* doc = GetDocument();
    if (!check || !doc) return;
    const int current = doc->m_nCurrentCard;
    if (current < 0 || current >= doc->m_data.DisplayCardCount()) return;
    if (static_cast<std::size_t>(item) < m_checkTouched.size()) m_checkTouched[item] = 1;
    CString text;
    text.Format("%d", check->GetCheck() ? 1 : 0);
    const Quelt* card = doc->m_data.CardAt(current);
    if (item < card->GetCount() && text != card->GetValue(item)) {
        doc->SetModifiedFlag(TRUE);
        doc->m_data.WritableCardAt(current)->SetValue(item, text);
        RefreshAfterEdit(item);
    }
}

void CQueltView::OnSetfocusEdit(UINT id) {
    const int item = static_cast<int>(id - kValueIdBase);
    if (m_nMoveMode) {
        SelectValueControl(item);
        return;
    }
    if (item < 0 || item >= m_nControlCount) return;
    if (m_nFocusMove) {
        m_nFocusMove = 0;
        ScrollIntoView(m_pValues[item]);
    }
    ApplyInputMethod(item);
}

void CQueltView::ScrollIntoView(CWnd* pWnd) {
    if (!pWnd) return;
    CRect control, view;
    pWnd->GetWindowRect(&control);
    GetWindowRect(&view);
    const int bottom = view.bottom - GetSystemMetrics(SM_CYHSCROLL);
    if (control.bottom > bottom) {
        const int by = control.bottom - bottom;
        OnScrollBy(CSize(0, by), TRUE);
        control.OffsetRect(0, -by);
        if (control.top < view.top) OnScrollBy(CSize(0, -(view.top - control.top)), TRUE);
    }
    if (control.top < view.top) OnScrollBy(CSize(0, -(bottom - control.bottom)), TRUE);
}

void CQueltView::ApplyInputMethod(int item) {
    CQueltData* data = Data();
    if (!data || item >= data->GetItemCount()) return;
    const CItemProperty& prop = data->m_header.GetItemProperty(item);
    const int defaultIme = GetCardFormHost().Switches().defaultIme;
    int open = -1;  // -1 leave, 0 close, 1 open
    if (prop.m_isProperty) {
        if (prop.m_ime == 0 && defaultIme) open = 1;
        if (prop.m_ime == 1) open = 1;
        if (prop.m_ime == 2) open = 0;
    } else if (defaultIme) {
        open = 1;
    }
    if (open < 0) return;
    CWnd* target = GetEditControl(item);
    if (!target) target = m_pValues[item];
    if (!target || !target->m_hWnd) return;
    HIMC imc = ImmGetContext(target->m_hWnd);
    if (!imc) return;
    if (CFont* font = target->GetFont()) {
        LOGFONT lf{};
        if (font->GetLogFont(&lf)) ImmSetCompositionFont(imc, &lf);
    }
    ImmSetOpenStatus(imc, open == 1);
    ImmReleaseContext(target->m_hWnd, imc);
}

// ---- Hints and keys -------------------------------------------------------------------------

void CQueltView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    const FocusedValue focused = RememberFocusedValue();
    CQueltDoc* doc = GetDocument();
    if (doc && (lHint & kHintFormCardCount)) {
        m_nFinalCardIndex = doc->m_data.DisplayCardCount() - 1;
        doc->ClampCurrentCard();
        if (!m_nHScrollMode) SetCardSlider(doc->m_nCurrentCard);
        m_nShownCard = doc->m_nCurrentCard;
        // The counter follows the count, also when no card is left to show.
        UpdateCardCounter();
    }
    if (lHint & kHintFormRebuild) RebuildControls();
    // Another view of the file laid its form out anew (its window changed size as the keyboard
    // went from one window to another): what the user typed here is written back before the
    // values are shown again, as losing the focus would have written it.
    if (lHint == kHintFormLayout && m_nReady) SaveEditControl();
    if (lHint & kHintFormShowValues) ShowActiveCard();
    if ((lHint & kHintFormRepaint) || lHint == 0) CFormView::OnUpdate(pSender, lHint, pHint);
    // Showing the values again put each caret at the start.
    if (lHint & (kHintFormRebuild | kHintFormShowValues)) RestoreFocusedValue(focused);
}

BOOL CQueltView::PreTranslateMessage(MSG* pMsg) {
    // Move mode's keys (plain Esc and arrows, never with Ctrl) come first, a value's edit
    // holding the focus or not.
    if (HandleMoveModeKey(pMsg)) return TRUE;
    // A choice list's edit routes the key table's keys from the box that holds the focus.
    for (int i = 0; i < m_nControlCount; ++i)
        if (m_pComboEdit[i] && m_pValues[i] && m_pValues[i]->m_hWnd == pMsg->hwnd)
            if (m_pComboEdit[i]->PreTranslateChoiceKey(pMsg)) return TRUE;
    // Enter and Escape in a value's edit follow the edit's own routing, not the dialog keys.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        auto* edit = dynamic_cast<CQueltEdit*>(GetFocus());
        if (edit && IsChild(edit)) return FALSE;
    }
    if (PostCtrlF4(pMsg)) return TRUE;
    return CFormView::PreTranslateMessage(pMsg);
}
