// CQueltDoc: search, the next and previous match, and replace.
#include "Codec932.h"
#include "DataChange.h"
#include "Escaping.h"
#include "HostServices.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltDocView.h"
#include "QueltHints.h"
#include "ReplaceDlg.h"
#include "SearchDlg.h"
#include "WinApp.h"

namespace {
constexpr const char* kSearchSection = "System";
int ProfileFlag(const char* key) { return GetProfileStore().GetProfileInt(kSearchSection, key, 0) ? 1 : 0; }
}  // namespace

void CQueltDoc::OnSearch() {
    CView* noted = GetActiveView();
    WriteBackCardForms();
    const int current = GetCurrentItem();
    SearchDlg dlg(AfxGetMainWnd());
    dlg.m_pData = &m_data;
    dlg.m_nInitItem = current < 0 ? 0 : current;
    dlg.m_nISearch = ProfileFlag("ISearch");
    dlg.m_nZSearch = ProfileFlag("ZSearch");
    dlg.m_nHSearch = ProfileFlag("HSearch");
    dlg.m_nYSearch = ProfileFlag("YSearch");
    dlg.m_nType = static_cast<int>(GetProfileStore().GetProfileInt(kSearchSection, "SearchMode", 0));
    if (dlg.DoModal() != IDOK) {
        FocusView(noted);
        return;
    }
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileInt(kSearchSection, "ISearch", dlg.m_nISearch);
    profile.WriteProfileInt(kSearchSection, "ZSearch", dlg.m_nZSearch);
    profile.WriteProfileInt(kSearchSection, "HSearch", dlg.m_nHSearch);
    profile.WriteProfileInt(kSearchSection, "YSearch", dlg.m_nYSearch);
    profile.WriteProfileInt(kSearchSection, "SearchMode", dlg.m_nType);
    m_data.m_foldFlags = dlg.GetFoldWord();
    m_data.SetFindConditionItems(dlg.m_Items, dlg.m_nType, dlg.m_strText, dlg.m_nMark);
    ShowSearchResult(m_data.FindNext(0, TRUE), noted, FALSE);
}

void CQueltDoc::OnSearchNext() {
    CView* noted = GetActiveView();
    WriteBackCardForms();
    ShowSearchResult(m_data.FindNext(m_nCurrentCard, FALSE), noted, TRUE);
}

void CQueltDoc::OnSearchPrevious() {
    CView* noted = GetActiveView();
    WriteBackCardForms();
    ShowSearchResult(m_data.FindPrevious(m_nCurrentCard), noted, TRUE);
}

void CQueltDoc::ShowSearchResult(int found, CView* noted, BOOL stepping) {
    if (found < 0) {
        // A pattern that ran into its limits says so; the current card stays.
        AfxMessageBox(m_data.HasMatchError() ? m_data.GetMatchErrorText() : SJ("検索語が見つかりません"),
                      MB_OK | MB_ICONEXCLAMATION);
        FocusView(noted);
        return;
    }
    MoveToCard(found);
    IQueltDocView* list = DocViewOf(FindGridView());
    if (stepping && list) list->SetSelectionMode(0);
    UpdateAllViews(nullptr, kHintCurrentCard);
    if (stepping && list) list->SetSelectionMode(1);

    // A match by the mark names no item.
    const int position = m_data.m_findItemPos;
    if (position < 0 || position >= m_data.m_findItems.GetSize()) {
        FocusView(noted);
        return;
    }
    const int item = static_cast<int>(m_data.m_findItems[position]);
    if (list) list->MoveToColumn(item);
    // The card form of the window the command came from shows the match.
    IQueltDocView* form = CardFormOf(noted);
    if (form) form->ShowFoundText(item, m_data.GetFoundStart(), m_data.GetFoundEnd());
    // The card form keeps the focus when the command came from it or from the item list pane.
    IQueltDocView* from = DocViewOf(noted);
    const int kind = from ? from->GetDocViewKind() : 0;
    if (!form || (kind != IQueltDocView::kCardForm && kind != IQueltDocView::kItemList))
        FocusView(noted);
}

void CQueltDoc::OnReplace() {
    CDataChange change(*this);
    const int current = GetCurrentItem();
    CReplaceDlg dlg(AfxGetMainWnd());
    dlg.m_pData = &m_data;
    dlg.m_nInitItem = current < 0 ? 0 : current;
    // The value of the active view's item on the current card comes first; without a card
    // displayed there is none.
    if (const Quelt* card = GetCursorCard(); card && current >= 0) {
        dlg.m_bFirstSearch = TRUE;
        dlg.m_strSearch = current < card->GetCount() ? card->GetValue(current) : "";
    }
    if (dlg.DoModal() != IDOK) return;

    const CString replacement = dlg.m_nRegExp ? UnescapeBackslashes(dlg.m_strReplace) : dlg.m_strReplace;
    CUIntArray cards;
    ListScopeCards(cards, dlg.m_nSelectedOnly);
    // Every new value is made first; the snapshot comes only when one of them will be stored.
    const int count = m_data.ReplaceInItems(dlg.m_Items, dlg.m_strSearch, replacement, dlg.m_nRegExp,
                                            &cards, [&change] {
                                                change.Snapshot();
                                                return TRUE;
                                            });
    // A pattern that failed says why; a cancel changed nothing and says nothing.
    if (count < 0) {
        if (m_data.HasMatchError()) AfxMessageBox(m_data.GetMatchErrorText(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (count == 0) {
        AfxMessageBox(SJ("置換する語が見つかりません"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString done;
    done.Format(SJ("%d個の置換を行いました"), count);
    AfxMessageBox(done, MB_OK | MB_ICONINFORMATION);
    change.Commit(kHintItemsChanged);
    if (IQueltDocView* form = CardFormOf(change.ActiveView())) form->FocusItem(dlg.m_nInitItem);
}
