// Applying saved conditions and sort sets to a card data.
#include "CardDbHost.h"
#include "Codec932.h"
#include "HostServices.h"
#include "QueltData.h"
#include "QueltSelect.h"
#include "QueltSelectSet.h"
#include "QueltSortSet.h"

int CQueltSelect::Apply(CQueltData& data) const {
    if (Type == 1) {
        data.InvertFilter();
        return data.DisplayCardCount();
    }
    if (Type == 2) {
        data.HideMarkedCards();
        return data.DisplayCardCount();
    }
    data.m_foldFlags = GetFoldFlags();
    if (!data.SetFindConditionItems(Items, SearchMode, SelectString, Mark)) {
        AfxMessageBox(
            SJ("現在は存在しない項目が絞り込み指定に見つかりました。項目がQUELT以外で編集された可能"
               "性があります。必要な場合、絞り込みを再設定してください。"));
        return data.DisplayCardCount();
    }
    if (SelectMode == 1) return data.FilterMatching();
    if (SelectMode == 2) return data.Widen();

    // A new filter over all cards. When it finds nothing, the filter that was shown before comes
    // back whole: its cards, its conditions in force and the document's title.
    const bool filtered = data.IsFiltered() != FALSE;
    std::vector<char> shown;
    CQueltSelectSet conditions;
    CString title;
    if (filtered) {
        shown.reserve(static_cast<std::size_t>(data.GetAllCardCount()));
        for (int i = 0; i < data.GetAllCardCount(); ++i)
            shown.push_back(data.GetAllCard(i)->IsSelected() ? 1 : 0);
        conditions = data.m_selectSet;
        ICardDbHost& host = GetCardDbHost();
        title = host.GetActiveDocumentTitle();
        host.RestoreActiveDocumentTitle();
        data.ShowAllCards();
    }
    const int result = data.FilterMatching();
    if (result <= 0 && filtered) {
        for (int i = 0; i < data.GetAllCardCount(); ++i) {
            const int visible = shown[static_cast<std::size_t>(i)];
            if (data.GetAllCard(i)->IsSelected() != visible) data.WritableAllCard(i)->SetSelected(visible);
        }
        data.RebuildDisplayList();
        data.m_selectSet = conditions;
        GetCardDbHost().SetActiveDocumentTitle(title);
    }
    return result;
}

int CQueltSelectSet::Apply(CQueltData& data) {
    // The set may be the data's own conditions in force, which applying changes.
    const CQueltSelectSet set(*this);
    for (int i = 0; i < set.Select.GetSize(); ++i) {
        const CQueltSelect& condition = *set.Select[i];
        const int result = condition.Apply(data);
        if (result < 0) return i;  // a pattern error: nothing was changed by this condition
        // A condition that matched nothing is not in force: a filter saved afterwards would stop
        // there every time it is run.
        if (result > 0) data.m_selectSet.Select.Add(new CQueltSelect(condition));
        if (result == 0 && condition.SelectMode != 2) return i;
    }
    return set.Select.GetSize();
}

int CQueltSortSet::Apply(CQueltData& data) {
    data.SetSortKeys(Sort);
    return 1;
}
