// CQueltDoc: replacing values by lookup in another card file (command ID_CONVERT_REPLACE_FROM_FILE). Each card of the
// reference file is a pair (search value, replacement value); in turn, in file order, each pair
// replaces the values of the target items that equal its search value, over the displayed
// cards, so a value replaced by one pair can be replaced again by a later one.
#include <atomic>
#include <utility>
#include <vector>

#include "Codec932.h"
#include "DataChange.h"
#include "HostServices.h"
#include "PassDisplay.h"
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
    const int pairs = reference.GetAllCardCount();
    std::vector<std::pair<CString, CString>> table;
    // A large reference file is read beside the window, which is kept painted; a cancel there
    // ends the command with nothing changed.
    const bool read = m_data.LongPass(static_cast<std::size_t>(pairs)).RunAside(
        [&](const std::atomic<bool>& stop) {
            table.reserve(static_cast<std::size_t>(pairs));
            for (int pos = 0; pos < pairs; ++pos) {
                if ((pos & 1023) == 0 && stop.load(std::memory_order_relaxed)) return;
                const Quelt* card = reference.GetAllCard(pos);
                table.emplace_back(ValueOrEmpty(*card, dlg.m_nSearch), ValueOrEmpty(*card, dlg.m_nReplace));
            }
        },
        true);
    if (!read) return;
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
