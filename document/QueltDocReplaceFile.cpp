// CQueltDoc: replacing values by lookup in another card file (command 33149). Each card of the
// reference file is a pair (search value, replacement value); in turn, in file order, each pair
// replaces the values of the target items that equal its search value, over the displayed
// cards, so a value replaced by one pair can be replaced again by a later one.
#include <utility>
#include <vector>

#include "Codec932.h"
#include "DataChange.h"
#include "HostServices.h"
#include "QueltDoc.h"
#include "QueltHints.h"
#include "ReplaceFileDlg.h"
#include "WinApp.h"

namespace {

CString ValueOrEmpty(const Quelt& card, int item) {
    return item >= 0 && item < card.GetCount() ? CString(card.ValueView(item)) : CString();
}

}  // namespace

void CQueltDoc::OnReplaceFromFile() {
    CDataChange change(*this);
    if (m_data.GetItemCount() == 0) return;
    const int item = TargetItem();
    CReplaceFileDlg dlg(m_data, item, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK) return;

    const CQueltData& reference = dlg.Reference();
    std::vector<std::pair<CString, CString>> table;
    table.reserve(static_cast<std::size_t>(reference.GetAllCardCount()));
    for (int pos = 0; pos < reference.GetAllCardCount(); ++pos) {
        const Quelt* card = reference.GetAllCard(pos);
        table.emplace_back(ValueOrEmpty(*card, dlg.m_nSearch), ValueOrEmpty(*card, dlg.m_nReplace));
    }
    std::vector<int> targets;
    for (UINT target : dlg.m_targets) {
        if (static_cast<int>(target) < m_data.GetItemCount()) targets.push_back(static_cast<int>(target));
    }
    const long long total = m_data.ReplaceEqualValuesInTurn(targets, table, [&change] { change.Snapshot(); });
    // Cancelled: nothing was changed.
    if (total < 0) return;
    if (total == 0) {
        AfxMessageBox(SJ("置換する語が見つかりません"), MB_OK);
        return;
    }
    // Values replaced and replaced back count, but change nothing.
    FinishConversion(change, item, total, true, kHintItemsChanged);
}
