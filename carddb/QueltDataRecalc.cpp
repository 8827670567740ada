// Values of items whatever their kind, linked items, the full recalculation and the statistics
// of an item.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "CalcSession.h"
#include "ChangeStamps.h"
#include "Codec932.h"
#include "Parallel.h"
#include "PassDisplay.h"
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

// Computes and stores the computed items of the card at full-list position pos. On a worker
// thread the stores are kept for later (a calculated item's value was kept by its calculation).
void StoreComputedValues(CQueltData& data, int pos, const std::vector<int>& computed) {
    if (CCalcSession::InWorker()) {
        const Quelt* card = data.GetAllCard(pos);
        for (int item : computed) {
            if (item >= card->GetCount()) return;
            const CString value = data.GetItemValue(pos, item, TRUE, TRUE);
            if (std::as_const(data.m_header).GetItemProperty(item).m_type == CItemProperty::kTypeLinked &&
                card->ValueView(item) != value.View()) {
                CCalcSession::DeferStore(pos, item, value);
            }
        }
        return;
    }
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

// The new blocks of the values a pass stores, from one batch for each thread that stores: the
// threads take no allocator lock, and a million new blocks cost a few hundred allocations. The
// batches go with the pass, on its own thread.
class PassBatches {
public:
    explicit PassBatches(bool large) : m_large(large), m_id(s_passes.fetch_add(1) + 1) {}
    Quelt::BlockBatch& Mine() {
        thread_local std::uint64_t t_pass = 0;
        thread_local Quelt::BlockBatch* t_batch = nullptr;
        if (t_pass != m_id) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_batches.push_back(std::make_unique<Quelt::BlockBatch>(m_large));
            t_batch = m_batches.back().get();
            t_pass = m_id;
        }
        return *t_batch;
    }

private:
    static inline std::atomic<std::uint64_t> s_passes{0};
    const bool m_large;
    const std::uint64_t m_id;
    std::mutex m_lock;
    std::vector<std::unique_ptr<Quelt::BlockBatch>> m_batches;
};

void FreeBlocks(std::vector<Quelt::Block*>& blocks) noexcept {
    for (Quelt::Block* b : blocks) Quelt::FreeBlock(b);
    blocks.clear();
}

// The cards [begin, end) computed and stored on every core, in shares handed out in card order.
// A share that meets a value depending on the order of the cards stops there.
class ParallelRound {
public:
    // heapBlocks: blocks from the heap that earlier rounds' cards replaced; one task of this round
    // frees them while the others compute, and this round's take their place.
    ParallelRound(CQueltData& data, const std::vector<int>& computed, int begin, int end, PassBatches& batches,
                  std::vector<Quelt::Block*>& heapBlocks)
        : m_data(data), m_computed(computed), m_batches(batches), m_heapBlocks(heapBlocks), m_stop(end) {
        const int share = std::max(256, (end - begin) / static_cast<int>(ParallelWorkers() * 4));
        for (int from = begin; from < end; from += share) m_shares.push_back({from, std::min(end, from + share), {}, {}, {}, {}});
    }

    // Gives the first card that stopped a share (the end when none did). The cards before it are
    // done; some after it may be too (with the values a pass on one thread gives them).
    int Run(std::uint64_t epoch) {
        // Task 0 frees on one thread at a time, so that the frees into the allocator's arena of the
        // thread that made those blocks wait on no other thread.
        RunParallel(m_shares.size() + 1, [&](std::size_t s) {
            if (s == 0) {
                FreeBlocks(m_heapBlocks);
            } else {
                RunShare(m_shares[s - 1], epoch);
            }
        });
        // What the threads could not store (memory ran out), and the stamps of their stores.
        std::vector<bool> changed(Quelt::kMaxValues, false);
        const int stop = m_stop.load();
        for (Share& share : m_shares) {
            m_heapBlocks.insert(m_heapBlocks.end(), share.released.begin(), share.released.end());
            share.released.clear();
            for (const CCalcSession::DeferredStore& s : share.stores) {
                if (s.pos < stop) CQueltCalc::StoreValue(m_data, m_data.WritableAllCard(s.pos), s.item, s.value);
            }
            for (int item = 0; item < Quelt::kMaxValues; ++item) {
                if (share.changed[item]) changed[item] = true;
            }
        }
        CQueltCalcState& state = m_data.CalcState();
        for (int item = 0; item < Quelt::kMaxValues; ++item) {
            if (changed[item]) state.NoteEngineStore(item);
        }
        return stop;
    }

private:
    struct Share {
        int begin;
        int end;
        std::vector<CCalcSession::DeferredStore> stores;
        std::array<bool, Quelt::kMaxValues> changed;
        std::vector<Quelt::ValueStore> batch;
        std::vector<Quelt::Block*> released;  // blocks the cards held before their stores
    };

    void RunShare(Share& share, std::uint64_t epoch) {
        share.changed.fill(false);
        // Nothing past a card that stopped a share is needed.
        if (share.begin >= m_stop.load(std::memory_order_relaxed)) return;
        CCalcSession::WorkerScope scope(epoch, share.stores);
        change_stamps::ValueNotesSuppressed engineStores;
        for (int pos = share.begin; pos < share.end; ++pos) {
            const std::size_t kept = share.stores.size();
            StoreComputedValues(m_data, pos, m_computed);
            if (scope.OrderDependent()) {
                share.stores.resize(kept);
                int stop = m_stop.load(std::memory_order_relaxed);
                while (pos < stop && !m_stop.compare_exchange_weak(stop, pos, std::memory_order_relaxed)) {
                }
                return;
            }
            // Every card has been this data's own since the pass began: no card list changes here,
            // and each card is stored into by one thread.
            Quelt* card = m_data.WritableAllCard(pos);
            if (share.stores.size() == kept) continue;
            // All of the card's stores make one new block; the old one is released after the
            // round on one thread (freeing on many threads into the allocator's arena of the
            // thread that made the block would make them wait on its lock).
            share.batch.clear();
            for (std::size_t k = kept; k < share.stores.size(); ++k)
                share.batch.push_back({share.stores[k].item, share.stores[k].value.View()});
            Quelt::Block* replaced = nullptr;
            if (card->ReplaceValues(share.batch.data(), static_cast<int>(share.batch.size()), &replaced,
                                    &m_batches.Mine())) {
                for (const Quelt::ValueStore& s : share.batch) share.changed[static_cast<std::size_t>(s.item)] = true;
                // A block of a batch goes by a count any thread may lower; one from the heap goes
                // back on the pass's thread after the round.
                if (replaced && replaced->home != Quelt::Block::kAlone) {
                    Quelt::FreeBlock(replaced);
                } else if (replaced) {
                    share.released.push_back(replaced);
                }
                share.stores.resize(kept);
                continue;
            }
            std::size_t left = kept;
            for (std::size_t k = kept; k < share.stores.size(); ++k) {
                CCalcSession::DeferredStore& s = share.stores[k];
                if (card->ReplaceValue(s.item, s.value.View())) {
                    share.changed[static_cast<std::size_t>(s.item)] = true;
                } else {
                    share.stores[left++] = std::move(s);
                }
            }
            share.stores.resize(left);
        }
        calc_testing::NoteCardsComputedInParallel(share.end - share.begin);
    }

    CQueltData& m_data;
    const std::vector<int>& m_computed;
    PassBatches& m_batches;
    std::vector<Quelt::Block*>& m_heapBlocks;
    std::atomic<int> m_stop;
    std::vector<Share> m_shares;
};

// Recalculates the cards from pos on with the work spread over the cores, in rounds; gives the card
// from which the pass must go on one card after another (the count of cards when every card was
// done).
int RecalculateInParallel(CQueltData& data, int pos, const std::vector<int>& computed,
                          CPassDisplay& painted) {
    const int count = data.GetAllCardCount();
    // Rounds bound what is kept at a time; a larger file takes larger ones.
    const int round = std::clamp(count / 16, 1024, 1 << 16);
    const std::uint64_t epoch = CCalcSession::Epoch();
    // Batches of large allocations when each thread stores many megabytes.
    const std::size_t bytes = static_cast<std::size_t>(count - pos) * data.GetAllCard(pos)->BlockBytes();
    PassBatches batches(bytes / ParallelWorkers() >= (std::size_t{16} << 20));
    struct HeapBlocks {
        std::vector<Quelt::Block*> blocks;
        ~HeapBlocks() { FreeBlocks(blocks); }
    } replaced;
    while (pos < count) {
        const int end = std::min(count, pos + round);
        const int stop = ParallelRound(data, computed, pos, end, batches, replaced.blocks).Run(epoch);
        if (stop < end) return stop;
        pos = end;
        painted.Step();
    }
    return count;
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
    // While a pass reads the cards on another thread, a value is given but not stored.
    if (m_passRunning) store = FALSE;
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

void CQueltData::RecalculateFrom(int first, bool keepPainted) {
    CPassDisplay painted = LongPass(keepPainted ? static_cast<std::size_t>(GetAllCardCount()) : 0);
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
    int pos = first < 0 ? 0 : first;
    // The first card on this thread fills the caches of the aggregates every card reads; then the
    // cards go to every core when their values depend on nothing but their own card.
    if (pos < GetAllCardCount()) StoreComputedValues(*this, pos++, computed);
    // A card whose values turn out to depend on the order of the pass (a formula brought in by a
    // value) is computed here, with the next ones, before the cores take over again.
    constexpr int kAfterOrderDependent = 1024;
    const bool parallel = GetAllCardCount() - pos >= calc_testing::ParallelMinimum() && ParallelWorkers() > 1 &&
                          state.PrepareParallelPass(computed);
    while (pos < GetAllCardCount()) {
        if (parallel) pos = RecalculateInParallel(*this, pos, computed, painted);
        const int end = parallel ? std::min(GetAllCardCount(), pos + kAfterOrderDependent) : GetAllCardCount();
        for (; pos < end; ++pos) {
            StoreComputedValues(*this, pos, computed);
            if ((pos & 255) == 0) painted.Step();
        }
    }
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
