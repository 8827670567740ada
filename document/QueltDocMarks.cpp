// CQueltDoc: moving to the next or previous marked card, marking ranges of cards, and the
// saved filters: keeping the conditions in force under a name and applying a saved one. Marks
// are run-time flags: these commands take no undo snapshot and modify nothing.
#include <algorithm>

#include "CmdUI.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "DataChange.h"
#include "HostServices.h"
#include "InputDlg.h"
#include "PassDisplay.h"
#include "QueltDoc.h"
#include "QueltDocView.h"
#include "QueltHints.h"
#include "SelectOpenDlg.h"
#include "WinApp.h"

namespace {
// The first marked card from the display index on, stepping by step; -1 when there is none.
int FindMarkedCard(const CQueltData& data, int from, int step) {
    for (int i = from; i >= 0 && i < data.DisplayCardCount(); i += step) {
        if (data.CardAt(i)->IsMarked()) return i;
    }
    return -1;
}

void ShowMarkedCard(CQueltDoc& doc, int found) {
    if (found >= 0) {
        doc.m_nCurrentCard = found;
    } else {
        AfxMessageBox(SJ("マークが見つかりません"), MB_OK | MB_ICONEXCLAMATION);
    }
    doc.UpdateAllViews(nullptr, kHintMarks);
}
}  // namespace

void CQueltDoc::OnNextMark() {
    CDataChange change(*this);
    ShowMarkedCard(*this, FindMarkedCard(m_data, m_nCurrentCard + 1, 1));
}

void CQueltDoc::OnPreviousMark() {
    CDataChange change(*this);
    ShowMarkedCard(*this, FindMarkedCard(m_data, m_nCurrentCard - 1, -1));
}

void CQueltDoc::OnMarkRange(UINT id) {
    CDataChange change(*this);
    const int last = m_data.DisplayCardCount() - 1;
    const int mark = id <= ID_MARK_UP_TO_HERE ? 1 : 0;
    switch ((id - ID_MARK_ALL) % 3) {
        case 0:
            SetMarks(0, last, mark);
            break;
        case 1:
            SetMarks(m_nCurrentCard, last, mark);
            break;
        default:
            SetMarks(0, m_nCurrentCard, mark);
            break;
    }
}

void CQueltDoc::SetMarks(int first, int last, int mark) {
    if (first < 0) first = 0;
    if (last >= m_data.DisplayCardCount()) last = m_data.DisplayCardCount() - 1;
    // Only the cards whose mark changes are written (a card shared with the undo copy is then
    // copied). Over many cards the window repaints between them.
    CPassDisplay display = m_data.LongPass(static_cast<std::size_t>(std::max(0, last - first + 1)));
    for (int i = first; i <= last; ++i) {
        if (m_data.CardAt(i)->IsMarked() != mark) m_data.WritableCardAt(i)->SetMark(mark);
        if ((i & 255) == 255) display.Step();
    }
    if (first <= last) {
        if (IQueltDocView* list = DocViewOf(FindGridView())) list->ShowRowHeadings(first, last);
    }
    UpdateAllViews(nullptr, kHintMarks);
}

void CQueltDoc::OnSaveFilter() {
    CDataChange change(*this);
    change.KeepFocus();
    CInputDlg input(AfxGetMainWnd());
    input.SetPrompt(SJ("現在の絞り込み条件に付ける名前を入力してください"));
    if (input.DoModal() != IDOK) return;
    auto* set = new CQueltSelectSet(m_data.m_selectSet);
    set->Name = input.m_strText;
    m_data.m_property.m_select.Add(set);
    m_data.m_property.m_property = 1;
    SetModifiedFlag(TRUE);
}

void CQueltDoc::OnRunSavedFilter() {
    // No snapshot: undo afterwards gives back the one before.
    CDataChange change(*this);
    change.KeepFocus();
    OwningArray<CQueltSelectSet>& sets = m_data.m_property.m_select;
    CSelectOpenDlg dlg(sets, AfxGetMainWnd());
    const int chosen = ChooseSavedSet(dlg);
    if (chosen < 0) return;

    // What a set that stops part-way gives back: the title, the cards shown, the conditions.
    CQueltSelectSet set(*sets[chosen]);
    const CString title = m_strTitle;
    CUIntArray shown;
    m_data.GetVisibleCardIndices(shown);
    const CQueltSelectSet inForce(m_data.m_selectSet);
    int passed = 0;
    {
        CWaitCursor wait;
        passed = set.Apply(m_data);
    }
    if (passed == set.Select.GetSize()) {
        UpdateAllViews(nullptr, kHintDisplayedSet);
        ShowFilterTitle();
        return;
    }
    SetTitle(title);
    if (shown.IsEmpty()) {
        // No card was shown: every card hidden again.
        m_data.ShowAllCards();
        m_data.InvertFilter();
    } else {
        m_data.SetVisibleCardIndices(shown);
    }
    m_data.m_selectSet = inForce;
    ShowFilterTitle();
    UpdateAllViews(nullptr, kHintDisplayedSet);
    AfxMessageBox(m_data.HasMatchError() ? m_data.GetMatchErrorText() : SJ("条件に合うカードが見つかりませんでした"),
                  MB_OK | MB_ICONEXCLAMATION);
}

void CQueltDoc::OnUpdateRunSavedFilter(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_data.m_property.m_select.IsEmpty()); }
