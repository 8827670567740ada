// Values of items whatever their kind, linked items, the full recalculation and the statistics
// of an item.
#include <utility>
#include <vector>

#include "CalcSession.h"
#include "Codec932.h"
#include "QueltCalc.h"
#include "QueltCalcState.h"
#include "QueltData.h"

namespace {

// Restores the chain flag when it goes.
class ChainOff {
public:
    ChainOff() : m_previous(IsChainRecalcEnabled()) { SetChainRecalcEnabled(FALSE); }
    ~ChainOff() { SetChainRecalcEnabled(m_previous); }
    ChainOff(const ChainOff&) = delete;
    ChainOff& operator=(const ChainOff&) = delete;

private:
    BOOL m_previous;
};

void SetFound(int* found, int value) {
    if (found) *found = value;
}

// The computed items among the header's items, in item order.
std::vector<int> ComputedItems(const CItemCard& header) {
    std::vector<int> items;
    const int count = header.GetCount() < Quelt::kMaxValues ? header.GetCount() : Quelt::kMaxValues;
    for (int item = 0; item < count; ++item) {
        if (header.GetItemProperty(item).IsComputed()) items.push_back(item);
    }
    return items;
}

// Computes and stores the computed items of the card at full-list position pos.
void StoreComputedValues(CQueltData& data, int pos, const std::vector<int>& computed) {
    Quelt* card = data.WritableAllCard(pos);
    const int count = card->GetCount();
    for (int item : computed) {
        if (item >= count) return;
        const CString value = data.GetItemValue(pos, item, TRUE, TRUE);
        CQueltCalc::StoreValue(data, card, item, value);
    }
    // Values past the header's items (a card may hold more) have default settings unless some
    // were given them.
    for (int item = data.GetItemCount(); item < count && item < Quelt::kMaxValues; ++item) {
        if (!std::as_const(data.m_header).GetItemProperty(item).IsComputed()) continue;
        const CString value = data.GetItemValue(pos, item, TRUE, TRUE);
        CQueltCalc::StoreValue(data, card, item, value);
    }
}

}  // namespace

void CQueltData::CalcStateDeleter::operator()(CQueltCalcState* state) const { delete state; }

CQueltCalcState& CQueltData::CalcState() {
    if (!m_calcState) m_calcState.reset(new CQueltCalcState(*this));
    return *m_calcState;
}

CString CQueltData::GetItemValue(int index, int item, BOOL allCard, BOOL store) {
    const int count = allCard ? GetAllCardCount() : DisplayCardCount();
    if (index < 0 || index >= count || item < 0 || item >= Quelt::kMaxValues) return CString();
    const CItemProperty& prop = std::as_const(m_header).GetItemProperty(item);
    if (prop.m_type == CItemProperty::kTypeLinked) return GetLinkedValue(index, item, allCard, store, nullptr);
    if (!prop.m_calcString.IsEmpty()) return CQueltCalc(this).Calculate(index, item, allCard, store);
    const Quelt* card = allCard ? GetAllCard(index) : CardAt(index);
    if (CCalcSession::IsRecording()) CCalcSession::NoteRead(CalcState(), item);
    return item < card->GetCount() ? CString(card->ValueView(item)) : CString();
}

CString CQueltData::GetLinkedValue(int index, int item, BOOL allCard, BOOL store, int* found) {
    CCalcSession session;
    const int count = allCard ? GetAllCardCount() : DisplayCardCount();
    const int items = GetItemCount();
    if (index < 0 || index >= count || item < 0 || item >= items) {
        SetFound(found, 0);
        return CString();
    }
    CQueltCalcState& state = CalcState();
    CCalcSession::NoteSettings(state);
    const Quelt* card = allCard ? GetAllCard(index) : CardAt(index);
    CCalcSession::Frame frame(this, card, item);
    if (!frame.Entered()) {
        SetFound(found, 1);
        return CQueltCalc::CircularText();
    }
    const int keyItem = std::as_const(m_header).GetItemProperty(item).m_refOptionItem;
    if (keyItem == item) {
        SetFound(found, 0);
        return SJ("Err:連動項目で自分自身を参照");
    }
    static const CString unset = SJ("Err:連動項目が未設定");
    if (keyItem < 0 || keyItem >= items) {
        SetFound(found, 0);
        return unset;
    }
    const CString key = GetItemValue(index, keyItem, allCard, store);
    if (!std::as_const(m_header).GetItemProperty(keyItem).IsFileReferenceChoice()) {
        SetFound(found, 0);
        return unset;
    }
    const CQueltCalcState::LinkTarget link = state.ResolveLink(item);
    if (!link.data || link.keyColumn < 0) {
        SetFound(found, 0);
        return CString();
    }
    CQueltCalcState& target = link.data->CalcState();
    CCalcSession::NoteLink(state, item, target.Id());
    CString value;
    const int pos = target.FindDisplayedCard(link.keyColumn, key.View());
    if (pos >= 0 && link.shownColumn >= 0) value = link.data->GetItemValue(pos, link.shownColumn, FALSE, TRUE);
    SetFound(found, 1);
    return frame.Cyclic() ? CQueltCalc::CircularText() : value;
}

CString CQueltData::GetReferenceValue(int index, LPCTSTR name, BOOL allCard, int* found) {
    CCalcSession session;
    const int item = FindItemNoCase(name);
    if (item < 0) {
        SetFound(found, 0);
        return CString();
    }
    SetFound(found, 1);
    return CQueltCalc::ReferenceText(*this, index, item, allCard);
}

int CQueltData::FindItemNoCase(LPCTSTR name) {
    CCalcSession session;
    return CalcState().FindName(name ? std::string_view(name) : std::string_view());
}

void CQueltData::RecalculateFrom(int first) {
    CCalcSession session;
    CQueltCalcState& state = CalcState();
    state.BeginPass();
    // The lookups of the linked items first: each referenced file is indexed on its key.
    const int items = GetItemCount();
    for (int item = 0; item < items; ++item) {
        if (std::as_const(m_header).GetItemProperty(item).m_type != CItemProperty::kTypeLinked) continue;
        const CQueltCalcState::LinkTarget link = state.ResolveLink(item);
        if (link.data && link.keyColumn >= 0 && link.shownColumn >= 0) link.data->CalcState().BuildIndex(link.keyColumn);
    }
    // Only computed items change: without one, no card needs a visit.
    const std::vector<int> computed = ComputedItems(std::as_const(m_header));
    if (computed.empty()) return;
    // Most cards are stored into: each becomes this data's own once, in one pass.
    OwnAllCards();
    ChainOff chainOff;
    for (int pos = first < 0 ? 0 : first; pos < GetAllCardCount(); ++pos) StoreComputedValues(*this, pos, computed);
}

void CQueltData::RecalculateCard(int pos) {
    CCalcSession session;
    if (pos < 0 || pos >= GetAllCardCount()) return;
    StoreComputedValues(*this, pos, ComputedItems(std::as_const(m_header)));
}


int CQueltData::ComputeStatistics(const CUIntArray& positions, int item, double& sum, double& max, double& min,
                                  double& variance) {
    CCalcSession session;
    int count = 0;
    double total = 0;
    double squares = 0;
    for (UINT pos : positions) {
        if (pos >= static_cast<UINT>(DisplayCardCount())) continue;
        CQueltCalc::AddToStatistics(GetItemValue(static_cast<int>(pos), item, FALSE, TRUE), count, total, max, min,
                                    squares);
    }
    sum = total;
    variance = CQueltCalc::FinishVariance(count, total, squares);
    return count;
}

int CQueltData::ComputeStatisticsAll(int item, double& sum, double& max, double& min, double& variance) {
    CCalcSession session;
    const CQueltCalcState::Statistics s = CalcState().StatisticsAll(item);
    sum = s.sum;
    variance = s.variance;
    if (s.count > 0) {
        max = s.max;
        min = s.min;
    }
    return s.count;
}
