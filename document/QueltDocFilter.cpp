// CQueltDoc: the filter commands: by a condition, all cards again, the complement, discarding
// the displayed cards, duplicates (removed or shown), the cards another card file also holds,
// the marked cards, hiding the selected cards; extraction into a new document; and the title
// while filtered. A command that would change no card and no visible flag takes no undo
// snapshot (or gives back the one it took before it knew).
#include "CmdUI.h"
#include "Codec932.h"
#include "DataChange.h"
#include "DuplicateDlg.h"
#include "DuplicateOtherDlg.h"
#include "HostServices.h"
#include "ItemSelectDlg.h"
#include "PassDisplay.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltDocHost.h"
#include "QueltDocView.h"
#include "QueltHints.h"
#include "SelectDlg.h"
#include "WinApp.h"

namespace {

// The cards a filter command found shown, to tell afterwards whether it changed them.
class ShownCards {
public:
    explicit ShownCards(const CQueltData& data) { data.GetVisibleCardIndices(m_positions); }
    bool SameIn(const CQueltData& data) const {
        CUIntArray now;
        data.GetVisibleCardIndices(now);
        return now.Vector() == m_positions.Vector();
    }

private:
    CUIntArray m_positions;
};

// The record of a command that acted without a condition of the dialog: the marked cards
// narrowed to (type 0, mark mode 3), the filter inverted (1), the marked cards hidden (2).
CQueltSelect* CommandRecord(int type) {
    auto* record = new CQueltSelect;
    record->Type = type;
    if (type == 0) {
        record->Items.Add(0);
        record->SelectMode = 1;
        record->Mark = CQueltData::kMarkMarkedMatch;
    }
    return record;
}

// The end of the duplicate and other-file filters: what they found shown, or the message.
void ShowPairsFound(CQueltDoc& doc, CDataChange& change, const ShownCards& before, int pairs) {
    if (pairs <= 0) {
        change.Retract();
        AfxMessageBox(SJ("対象となるカードがありませんでした"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (before.SameIn(doc.m_data)) change.Retract();
    doc.ShowFilterTitle();
    doc.UpdateAllViews(nullptr, kHintDisplayedSet);
}

void ShowMatchError(const CQueltData& data) {
    AfxMessageBox(data.GetMatchErrorText(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void CQueltDoc::SetFilterTitle(BOOL filtered) {
    const CString suffix = FilterTitleSuffix();
    const int at = m_strTitle.Find(suffix);
    m_strTitleBeforeFilter = at >= 0 ? m_strTitle.Left(at) : m_strTitle;
    if (filtered && at < 0) {
        SetTitle(m_strTitle + suffix);
    } else if (!filtered && at >= 0) {
        SetTitle(m_strTitleBeforeFilter);
    }
}

void CQueltDoc::OnFilter() {
    CDataChange change(*this);
    const int item = GetCurrentItem();
    CSelectDlg dlg(AfxGetMainWnd());
    dlg.m_pData = &m_data;
    dlg.m_nInitItem = item < 0 ? 0 : item;
    // The search word starts as the current card's value of the view's item.
    const Quelt* card = GetCursorCard();
    if (card && item >= 0 && item < card->GetCount() &&
        GetProfileStore().GetProfileInt("System", "SelectInit", 1) != 0)
        dlg.m_strFirstText = card->GetValue(item);
    if (dlg.DoModal() != IDOK) return;

    CWaitCursor wait;
    const ShownCards before(m_data);
    change.SnapshotRetractable();
    const int matched = dlg.m_select.Apply(m_data);
    if (matched < 0) {
        change.Retract();
        ShowMatchError(m_data);
        return;
    }
    // A condition that matched nothing is not in force.
    if (matched > 0) m_data.m_selectSet.Select.Add(new CQueltSelect(dlg.m_select));
    const bool changed = !before.SameIn(m_data);
    if (!changed) change.Retract();
    if (matched == 0) {
        AfxMessageBox(SJ("検索語が見つかりません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ShowFilterTitle();
    if (!m_data.IsFiltered()) {
        AfxMessageBox(SJ("全カードが対象です"), MB_OK | MB_ICONINFORMATION);
        // Cards a filter hid before are shown again: the views follow.
        if (!changed) return;
    }
    m_nCurrentCard = 0;
    UpdateAllViews(nullptr, kHintDisplayedSet);
}

void CQueltDoc::OnUnfilter() {
    CDataChange change(*this);
    if (AfxMessageBox(SJ("絞り込みを解除します"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    change.Snapshot();
    m_data.ShowAllCards();
    m_nCurrentCard = 0;
    UpdateAllViews(nullptr, kHintDisplayedSet);
    ShowFilterTitle();
}

void CQueltDoc::OnComplement() {
    CDataChange change(*this);
    if (AfxMessageBox(SJ("絞り込みされていないカードを表示します。よろしいですか？"), MB_OKCANCEL) != IDOK) return;
    change.Snapshot();
    m_data.InvertFilter();
    m_data.m_selectSet.Select.Add(CommandRecord(1));
    m_nCurrentCard = 0;
    UpdateAllViews(nullptr, kHintDisplayedSet);
    if (IQueltDocView* list = DocViewOf(FindGridView())) list->ResetRowHeadingColors();
    ShowFilterTitle();
}

void CQueltDoc::OnDiscard() {
    CDataChange change(*this);
    const CString question = m_data.IsFiltered()
                                 ? SJ("絞り込み中のカードを全て廃棄して、絞り込みモードを終了します")
                                 : SJ("表示中のカードを全て廃棄します");
    if (AfxMessageBox(question, MB_OKCANCEL) != IDOK) return;
    change.Snapshot();
    m_data.DeleteDisplayedCards();
    // A file never ends without a card.
    if (m_data.GetAllCardCount() == 0) m_data.NewCard(-1);
    m_data.ShowAllCards();
    m_nCurrentCard = 0;
    change.Commit(kHintDisplayedSet);
    ShowFilterTitle();
}

void CQueltDoc::OnExtractMatching() {
    CDataChange change(*this);
    const int item = GetCurrentItem();
    CUIntArray keep;
    CSelectDlg dlg(AfxGetMainWnd());
    dlg.m_pData = &m_data;
    dlg.m_nInitItem = item < 0 ? 0 : item;
    dlg.m_strCaption = SJ("抽出");
    dlg.m_pKeep = &keep;
    if (dlg.DoModal() != IDOK) return;
    // No snapshot: no card of this file changes.
    const CQueltSelect& condition = dlg.m_select;
    m_data.m_foldFlags = condition.GetFoldFlags();
    m_data.SetFindConditionItems(condition.Items, condition.SearchMode, condition.SelectString, dlg.m_nMark);
    CQueltData extract;
    int count = 0;
    {
        CWaitCursor wait;
        count = m_data.ExtractMatching(extract, dlg.m_nMethod, keep);
    }
    if (count < 0) {
        ShowMatchError(m_data);
        return;
    }
    if (count == 0) {
        AfxMessageBox(SJ("検索語が見つかりません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The new document's frame keeps the focus.
    if (GetQueltDocHost().OpenCardDataDocument(extract, m_data, FALSE)) change.KeepFocus();
}

void CQueltDoc::OnExtractItems() {
    CDataChange change(*this);
    CItemSelectDlg dlg(AfxGetMainWnd());
    dlg.m_pHeader = &m_data.m_header;
    dlg.m_Checks.SetSize(m_data.GetItemCount());
    for (int i = 0; i < dlg.m_Checks.GetSize(); ++i) dlg.m_Checks[i] = 1;
    if (dlg.DoModal() != IDOK) return;
    CQueltData extract;
    {
        CWaitCursor wait;
        m_data.ExtractDisplayed(extract, dlg.m_Checks);
    }
    if (GetQueltDocHost().OpenCardDataDocument(extract, m_data, FALSE)) change.KeepFocus();
}

void CQueltDoc::OnRemoveDuplicates() {
    if (AfxMessageBox(SJ("重複するカードを削除します。よろしいですか？"), MB_OKCANCEL) != IDOK) return;
    CDataChange change(*this);
    change.SnapshotRetractable();
    CWaitCursor wait;
    if (m_data.DeleteDuplicateCards() > 0) {
        SetModifiedFlag(TRUE);
    } else {
        change.Retract();
    }
    UpdateAllViews(nullptr, kHintCardsChanged);
}

void CQueltDoc::OnFilterDuplicates() {
    CDataChange change(*this);
    change.KeepFocus();
    CDuplicateDlg dlg(AfxGetMainWnd());
    dlg.m_pHeader = &m_data.m_header;
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    const ShownCards before(m_data);
    change.SnapshotRetractable();
    ShowPairsFound(*this, change, before, m_data.FilterDuplicates(dlg.m_Items, dlg.m_nMode));
}

void CQueltDoc::OnFilterByOtherFile() {
    CDataChange change(*this);
    change.KeepFocus();
    CDuplicateOtherDlg dlg(AfxGetMainWnd());
    dlg.m_pHeader = &m_data.m_header;
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    CQueltData other;
    const int read = CDuplicateOtherDlg::LoadOtherFile(other, dlg.m_strPath);
    if (read != 1) {
        // Nothing is filtered by a file that was not read whole.
        if (read == -1) {
            AfxMessageBox(SJ("データを最後まで読み込めませんでした - ") + dlg.m_strPath, MB_OK | MB_ICONEXCLAMATION);
        } else if (read != -2) {
            AfxMessageBox(other.WithRefusal(SJ("ファイルが開けません - ") + dlg.m_strPath),
                          MB_OK | MB_ICONEXCLAMATION);
        }
        return;
    }
    const ShownCards before(m_data);
    change.SnapshotRetractable();
    ShowPairsFound(*this, change, before,
                   m_data.FilterByOtherFile(other, dlg.m_nItemSelf - 1, dlg.m_nItemOther - 1));
}

void CQueltDoc::OnFilterMarked() {
    // No snapshot: undo afterwards gives back the one before.
    CDataChange change(*this);
    change.KeepFocus();
    m_data.SetFindCondition(0, CQueltData::kFindWords, "", CQueltData::kMarkMarkedMatch);
    if (m_data.FilterMatching() <= 0) {
        AfxMessageBox(SJ("マークしたカードがありません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_data.m_selectSet.Select.Add(CommandRecord(0));
    m_nCurrentCard = 0;
    UpdateAllViews(nullptr, kHintDisplayedSet);
    ShowFilterTitle();
}

void CQueltDoc::OnHideMarked() {
    CDataChange change(*this);
    change.KeepFocus();
    const ShownCards before(m_data);
    change.SnapshotRetractable();
    if (m_data.HideMarkedCards() <= 0) {
        change.Retract();
        AfxMessageBox(SJ("マークしたカードが見つかりません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_data.m_selectSet.Select.Add(CommandRecord(2));
    if (before.SameIn(m_data)) change.Retract();
    m_nCurrentCard = 0;
    UpdateAllViews(nullptr, kHintDisplayedSet);
    ShowFilterTitle();
}

void CQueltDoc::OnDeleteMarked() {
    if (AfxMessageBox(SJ("マークされたカードを全て削除します"), MB_OKCANCEL) != IDOK) return;
    CDataChange change(*this);
    change.KeepFocus();
    m_data.SetFindCondition(0, CQueltData::kFindWords, "", CQueltData::kMarkMarkedMatch);
    CUIntArray marked;
    for (int i = 0; i < m_data.DisplayCardCount(); ++i) {
        if (m_data.CardAt(i)->IsMarked()) marked.Add(static_cast<UINT>(i));
    }
    if (marked.IsEmpty()) {
        AfxMessageBox(SJ("カードが見つかりません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    change.Snapshot();
    // Every card left is shown afterwards, as the filter of the marked cards inverted shows it:
    // no filter remains, nor its conditions.
    m_data.DeleteCards(marked);
    m_data.ShowAllCards();
    if (m_data.DisplayCardCount() == 0) m_data.NewCard(-1);
    m_nCurrentCard = 0;
    change.Commit(kHintCardsChanged);
    ShowFilterTitle();
}

void CQueltDoc::OnHideSelected() {
    CDataChange change(*this);
    change.KeepFocus();
    CUIntArray selected;
    GetSelectedCards(selected);
    CUIntArray cards;
    for (UINT i : selected) {
        if (i < static_cast<UINT>(m_data.DisplayCardCount())) cards.Add(i);
    }
    if (cards.IsEmpty()) return;
    change.Snapshot();
    // The cards leave the display only at the rebuild: a repaint between two meanwhile draws
    // them all.
    CPassDisplay display = m_data.LongPass(static_cast<std::size_t>(cards.GetSize()));
    for (int k = 0; k < cards.GetSize(); ++k) {
        m_data.WritableCardAt(static_cast<int>(cards[k]))->SetSelected(0);
        if ((k & 255) == 255) display.Step();
    }
    m_data.RebuildDisplayList();
    m_nCurrentCard = 0;
    UpdateAllViews(nullptr, kHintDisplayedSet);
    ShowFilterTitle();
}

void CQueltDoc::OnUpdateFiltered(CCmdUI* pCmdUI) { pCmdUI->Enable(m_data.IsFiltered()); }

void CQueltDoc::OnUpdateHideSelected(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_data.IsFiltered() && m_data.DisplayCardCount() > 1);
}
