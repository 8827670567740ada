/*
 * Keeps what the formula engine reuses between evaluations of one card data, and hands out a
 * process-wide id so other states can refer to this one and notice when it is gone. A hash of the
 * settings gates rebuilding the folded-name table and the compiled plans. Statistics and time sums
 * are cached together with the dependencies recorded while computing them, and reused while those
 * still hold. Linked items resolve their target data and columns once per session epoch. Key
 * indexes over displayed cards are checked against change stamps. On a worker thread, the paths
 * that would fill a stale cache note the session as order dependent and return an empty or null
 * result, so PrepareParallelPass fills those caches on the main thread first.
 */
#include "QueltCalcState.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "ChangeStamps.h"
#include "FormulaText.h"
#include "QueltCalc.h"
#include "QueltData.h"

namespace {

// The registry is a function-local static, built on first use. The constructor adds each state and
// the destructor erases it, so FromId gives null once a state is destroyed.
std::unordered_map<std::uint64_t, CQueltCalcState*>& Registry() {
    static std::unordered_map<std::uint64_t, CQueltCalcState*> registry;
    return registry;
}

// The constructor pre-increments, so the first id is 1 and no state gets 0. LinkTargetId and
// KeyTarget rely on this and use 0 for "none".
std::uint64_t g_nextId = 0;

// The hash of a key value in the lookup tables.
std::uint32_t KeyHash(std::string_view value) {
    // XORs the high half of the hash into the low half, so the upper bits also affect which slot
    // the lower mask picks.
    const std::size_t h = std::hash<std::string_view>()(value);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// FNV-1a over the settings that change what the engine computes.
class Hasher {
public:
    void Bytes(std::string_view s) {
        for (char c : s) Byte(static_cast<unsigned char>(c));
        Byte(0xFF);  // ends the text, so that "ab","c" and "a","bc" differ
    }
    // Always writes eight bytes, low byte first, so each field has a fixed width and neighbouring
    // fields cannot run into each other.
    void Int(long long v) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<unsigned char>(v >> (8 * i)));
    }
    std::uint64_t Value() const { return m_h; }

private:
    // One FNV-1a step: XOR in the byte, then multiply by the 64-bit FNV prime.
    void Byte(unsigned char b) {
        m_h ^= b;
        m_h *= 1099511628211ull;
    }
    // The 64-bit FNV offset basis, so an empty input hashes to this value.
    std::uint64_t m_h = 14695981039346656037ull;
};

}  // namespace

CQueltCalcState::CQueltCalcState(CQueltData& data) : m_data(data), m_id(++g_nextId) { Registry()[m_id] = this; }

CQueltCalcState::~CQueltCalcState() { Registry().erase(m_id); }

CQueltCalcState* CQueltCalcState::FromId(std::uint64_t id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

// ---- Change stamps ------------------------------------------------------------------------------

void CQueltCalcState::NoteEngineStore(int item) {
    // Items inside the array get a fresh per-item stamp. Any other index cannot be tracked per
    // item, so the whole structure is marked changed, which makes every key index stale in
    // IndexCurrent.
    if (item >= 0 && item < Quelt::kMaxValues) {
        m_engineStamps[static_cast<std::size_t>(item)] = change_stamps::Next();
    } else {
        change_stamps::NoteStructureChanged();
    }
}

std::uint64_t CQueltCalcState::ItemStamp(int item) const {
    // Takes the later of the global stamp and the engine's own store. For example, with global 40
    // and engine store 52 the result is 52, so an index built at 45 counts as stale.
    const std::uint64_t global = change_stamps::ValueStamp(item);
    if (item < 0 || item >= Quelt::kMaxValues) return global;
    return std::max(global, m_engineStamps[static_cast<std::size_t>(item)]);
}

// ---- Settings -----------------------------------------------------------------------------------

std::uint64_t CQueltCalcState::Signature() {
    // Inside a session the hash is computed once per epoch. Outside a session it is computed on
    // every call.
    const bool inSession = CCalcSession::InSession();
    if (inSession && m_signatureEpoch == CCalcSession::Epoch()) return m_signature;
    // A worker computes the hash but does not store it, so worker threads leave these members
    // unwritten.
    const bool keep = !CCalcSession::InWorker();
    Hasher h;
    const CItemCard& header = m_data.m_header;
    const int count = header.GetCount();
    h.Int(count);
    h.Int(m_data.m_calcNull);
    h.Int(m_data.m_calcComma);
    for (int i = 0; i < count; ++i) {
        const CItemProperty& prop = header.GetItemProperty(i);
        h.Bytes(header.ValueView(i));
        h.Bytes(prop.m_calcString.View());
        h.Int(prop.m_type);
        h.Int(prop.HasDigitGrouping());
        // For a linked item, the key item and the shown item name are hashed. For a file reference
        // choice, option entries 1 and 2 and the file path are hashed. Pointing at another file
        // therefore changes the signature.
        if (prop.m_type == CItemProperty::kTypeLinked) {
            h.Int(prop.m_refOptionItem);
            h.Bytes(prop.m_refItem.View());
        }
        if (prop.IsFileReferenceChoice()) {
            h.Bytes(prop.m_optionArray[1].View());
            h.Bytes(prop.m_optionArray[2].View());
            h.Bytes(prop.m_propertyFilePath.View());
        }
    }
    if (!keep) return h.Value();
    m_signature = h.Value();
    if (inSession) m_signatureEpoch = CCalcSession::Epoch();
    return m_signature;
}

void CQueltCalcState::RefreshSettings() {
    const std::uint64_t signature = Signature();
    // The derived tables are rebuilt only when the signature moved. A worker cannot rebuild them,
    // so it notes order dependence and leaves them as they are.
    if (m_derivedValid && signature == m_derivedSignature) return;
    if (CCalcSession::InWorker()) {
        CCalcSession::NoteOrderDependent();
        return;
    }
    m_names.clear();
    const int count = m_data.m_header.GetCount();
    // emplace keeps the first entry, so when two names differ only in ASCII case FindName returns
    // the lower item. The uncached scan below returns the same item.
    for (int i = 0; i < count; ++i) m_names.emplace(formula_text::FoldAsciiCase(m_data.m_header.ValueView(i)), i);
    m_plans.clear();
    // Plans start empty and are compiled lazily by Plan and IsSelfReference. Key targets and link
    // columns depend on the linked settings, so they are cleared too.
    m_plans.resize(static_cast<std::size_t>(count));
    m_keyTargets.clear();
    m_linkColumns.clear();
    m_derivedSignature = signature;
    m_derivedValid = true;
}

int CQueltCalcState::FindName(std::string_view name) {
    const std::string folded = formula_text::FoldAsciiCase(name);
    if (!calc_testing::CachesEnabled()) {
        const int count = m_data.m_header.GetCount();
        for (int i = 0; i < count; ++i) {
            if (formula_text::FoldAsciiCase(m_data.m_header.ValueView(i)) == folded) return i;
        }
        return -1;
    }
    RefreshSettings();
    auto it = m_names.find(folded);
    return it == m_names.end() ? -1 : it->second;
}

std::string CQueltCalcState::FormulaAsReference(std::string_view formula) {
    // The prefix test ignores case. For example, "datestr(x)" comes back unchanged, while "A+B"
    // becomes "(A+B)".
    if (formula_text::StartsWithNoCase(formula, "DATESTR(")) return std::string(formula);
    std::string text;
    text.reserve(formula.size() + 2);
    text += '(';
    text += formula;
    text += ')';
    return text;
}

const CFormulaPlan* CQueltCalcState::Plan(int item) {
    if (!calc_testing::CachesEnabled()) return nullptr;
    RefreshSettings();
    // Items at or past the header count have no plan entry and get null.
    if (item < 0 || static_cast<std::size_t>(item) >= m_plans.size()) return nullptr;
    ItemPlan& entry = m_plans[static_cast<std::size_t>(item)];
    // Compiling writes to the shared plan table, so a worker that needs a plan not yet compiled
    // gets null instead.
    if (!entry.plan && CCalcSession::InWorker()) {
        CCalcSession::NoteOrderDependent();
        return nullptr;
    }
    if (!entry.plan) {
        const CItemProperty& prop = std::as_const(m_data.m_header).GetItemProperty(item);
        entry.plan = std::make_unique<CFormulaPlan>(CFormulaPlan::Compile(m_data, prop.m_calcString.ToStdString()));
    }
    // A plan that compiled unusable stays stored, so it is not compiled again until the settings
    // signature changes.
    return entry.plan->IsUsable() ? entry.plan.get() : nullptr;
}

bool CQueltCalcState::IsSelfReference(int item) {
    if (!calc_testing::CachesEnabled()) return CQueltCalc::FindsSelfReference(m_data, item);
    RefreshSettings();
    // Items outside the plan table, and workers that meet an unknown entry, compute the answer
    // each time without caching it.
    if (item < 0 || static_cast<std::size_t>(item) >= m_plans.size()) return CQueltCalc::FindsSelfReference(m_data, item);
    ItemPlan& entry = m_plans[static_cast<std::size_t>(item)];
    if (!entry.selfKnown && CCalcSession::InWorker()) return CQueltCalc::FindsSelfReference(m_data, item);
    if (!entry.selfKnown) {
        entry.selfReference = CQueltCalc::FindsSelfReference(m_data, item);
        entry.selfKnown = true;
    }
    return entry.selfReference;
}

// ---- Aggregates ---------------------------------------------------------------------------------

CQueltCalcState::Statistics CQueltCalcState::StatisticsAll(int item) {
    const bool caching = calc_testing::CachesEnabled();
    if (caching) {
        auto it = m_statistics.find(item);
        // A hit needs the recorded dependencies to still hold. Absorb adds them to any recording
        // in progress, so an enclosing cached result also depends on them.
        if (it != m_statistics.end() && it->second.deps.StillValid()) {
            CCalcSession::Absorb(it->second.deps);
            return it->second.value;
        }
    }
    if (CCalcSession::InWorker()) {
        CCalcSession::NoteOrderDependent();
        return Statistics();
    }
    CachedStatistics entry;
    {
        // The Recording collects every read made in this scope into entry.deps. When the
        // statistics frame for this item cannot be entered, the result is reported as cyclic and
        // nothing is cached.
        CCalcSession::Recording recording(entry.deps);
        CCalcSession::Frame frame(&m_data, nullptr, item, CCalcSession::kStatisticsFrame);
        if (!frame.Entered()) {
            entry.value.cyclic = true;
            return entry.value;
        }
        CCalcSession::NoteSettings(*this);
        // Computing stores the item's values: a stored value changed since (by hand) is
        // stored again by the next computation, so the result depends on them too.
        CCalcSession::NoteRead(*this, item);
        ++m_statisticsComputations;
        entry.value = ComputeStatistics(item);
        // The frame reports cyclic when computing the item's values reached back into these
        // statistics.
        entry.value.cyclic = frame.Cyclic();
    }
    const Statistics value = entry.value;
    // The value is copied before entry is moved. Results with unstable dependencies are returned
    // but not cached.
    if (caching && !entry.deps.unstable) m_statistics[item] = std::move(entry);
    return value;
}

CQueltCalcState::Statistics CQueltCalcState::ComputeStatistics(int item) {
    Statistics s;
    // A plain item's stored text is read straight from each card, and a card shorter than the item
    // adds an empty value. A computed or out-of-range item goes through GetItemValue for each
    // displayed card.
    if (item >= 0 && item < Quelt::kMaxValues && !std::as_const(m_data.m_header).GetItemProperty(item).IsComputed()) {
        // A plain item's stored values, read in place.
        const CCardList& cards = m_data.DisplayCards();
        for (std::size_t i = 0; i < cards.size(); ++i) {
            CQueltData::PrefetchCards(cards, i);
            const Quelt* card = cards[i];
            CQueltCalc::AddToStatistics(item < card->GetCount() ? card->GetValue(item) : "", s.count, s.sum, s.max,
                                        s.min, s.variance);
        }
    } else {
        for (int i = 0; i < m_data.DisplayCardCount(); ++i) {
            const CString value = m_data.GetItemValue(i, item, FALSE, TRUE);
            CQueltCalc::AddToStatistics(value, s.count, s.sum, s.max, s.min, s.variance);
        }
    }
    s.variance = CQueltCalc::FinishVariance(s.count, s.sum, s.variance);
    return s;
}

std::string CQueltCalcState::SumTime(int item) {
    const bool caching = calc_testing::CachesEnabled();
    if (caching) {
        auto it = m_sumTimes.find(item);
        if (it != m_sumTimes.end() && it->second.deps.StillValid()) {
            CCalcSession::Absorb(it->second.deps);
            return it->second.value;
        }
    }
    if (CCalcSession::InWorker()) {
        CCalcSession::NoteOrderDependent();
        return std::string();
    }
    CachedText entry;
    {
        CCalcSession::Recording recording(entry.deps);
        entry.value = ComputeSumTime(item);
    }
    std::string value = entry.value;
    if (caching && !entry.deps.unstable) m_sumTimes[item] = std::move(entry);
    return value;
}

std::string CQueltCalcState::ComputeSumTime(int item) {
    // The read is noted before the loop so the cached text depends on the item. Unlike statistics,
    // every card is summed, not just the displayed ones.
    CCalcSession::NoteRead(*this, item);
    long long seconds = 0;
    const int count = m_data.GetAllCardCount();
    for (int i = 0; i < count; ++i) {
        const Quelt* card = m_data.GetAllCard(i);
        if (item < card->GetCount()) seconds += CQueltCalc::TimeSeconds(card->ValueView(item));
    }
    return CQueltCalc::TimeText(seconds);
}

// ---- Linked items -------------------------------------------------------------------------------

CQueltData* CQueltCalcState::KeyTargetData(int keyItem) {
    // Outside a session the epoch is 0.
    const std::uint64_t epoch = CCalcSession::InSession() ? CCalcSession::Epoch() : 0;
    if (CCalcSession::InWorker()) {
        // Worker threads only use what the pass resolved.
        auto it = m_keyTargets.find(keyItem);
        if (it != m_keyTargets.end() && it->second.data && it->second.epoch == epoch) return it->second.data;
        CCalcSession::NoteOrderDependent();
        return nullptr;
    }
    KeyTarget& known = m_keyTargets[keyItem];
    // An entry is reused while its target state still exists and it was fetched in this epoch, or
    // while it is kept across sessions. Outside a session epoch 0 never matches, so only kept
    // entries are reused.
    if (known.data && FromId(known.target) && ((epoch != 0 && known.epoch == epoch) || known.keepAcrossSessions)) {
        known.epoch = epoch;
        return known.data;
    }
    KeyTarget fetched;
    fetched.epoch = epoch;
    fetched.data = m_data.m_header.GetItemProperty(keyItem).GetReferencedData();
    if (fetched.data) {
        fetched.target = fetched.data->CalcState().Id();
        // A referenced data with no displayed cards is kept until BeginPass, so it is not fetched
        // again on every session.
        fetched.keepAcrossSessions = fetched.data->DisplayCardCount() == 0;
    }
    m_keyTargets[keyItem] = fetched;
    return fetched.data;
}

CQueltCalcState::LinkTarget CQueltCalcState::ResolveLink(int linkedItem) {
    if (calc_testing::CachesEnabled()) RefreshSettings();
    LinkTarget link;
    const int count = m_data.GetItemCount();
    if (linkedItem < 0 || linkedItem >= count) return link;
    const CItemProperty& prop = std::as_const(m_data.m_header).GetItemProperty(linkedItem);
    const int keyItem = prop.m_refOptionItem;
    // The key item must be in range, differ from the linked item, and be a file reference choice.
    // Otherwise the empty LinkTarget is returned.
    if (keyItem == linkedItem || keyItem < 0 || keyItem >= count) return link;
    const CItemProperty& keyProp = std::as_const(m_data.m_header).GetItemProperty(keyItem);
    if (!keyProp.IsFileReferenceChoice()) return link;
    link.data = KeyTargetData(keyItem);
    if (!link.data) return link;
    const std::uint64_t epoch = CCalcSession::InSession() ? CCalcSession::Epoch() : 0;
    const std::uint64_t target = link.data->CalcState().Id();
    if (CCalcSession::InWorker()) {
        auto it = m_linkColumns.find(linkedItem);
        // A worker uses only columns resolved in this epoch for the same target state. The id
        // check catches a target that was replaced.
        if (it == m_linkColumns.end() || it->second.epoch != epoch || it->second.target != target) {
            CCalcSession::NoteOrderDependent();
            return LinkTarget();
        }
        link.keyColumn = it->second.keyColumn;
        link.shownColumn = it->second.shownColumn;
        return link;
    }
    LinkColumns& columns = m_linkColumns[linkedItem];
    // Outside a session (epoch 0) the columns are looked up again on every call.
    if (epoch == 0 || columns.epoch != epoch || columns.target != target) {
        columns.epoch = epoch;
        columns.target = target;
        columns.keyColumn = link.data->m_header.FindValue(keyProp.GetReferencedItemName());
        columns.shownColumn = link.data->m_header.FindValue(prop.m_refItem);
    }
    link.keyColumn = columns.keyColumn;
    link.shownColumn = columns.shownColumn;
    return link;
}

std::uint64_t CQueltCalcState::LinkTargetId(int linkedItem) {
    const LinkTarget link = ResolveLink(linkedItem);
    // Returns 0 when there is no target; since ids start at 1, 0 cannot clash with a real state.
    return link.data ? link.data->CalcState().Id() : 0;
}

void CQueltCalcState::BeginPass() {
    // Only entries kept across sessions are reset, so their files are fetched again. The other
    // entries stay and are checked by epoch.
    for (auto& [item, known] : m_keyTargets) {
        if (known.keepAcrossSessions) known = KeyTarget();
    }
}

// ---- Lookups ------------------------------------------------------------------------------------

bool CQueltCalcState::IndexCurrent(int column) const {
    auto it = m_indexes.find(column);
    if (it == m_indexes.end() || !it->second.valid) return false;
    const std::uint64_t built = it->second.built;
    // The index is current when neither the structure nor the column changed after it was built. A
    // stamp equal to built still counts as current.
    return change_stamps::StructureStamp() <= built && ItemStamp(column) <= built;
}

std::string_view CQueltCalcState::ColumnValue(int pos, int column) const {
    const Quelt* card = m_data.CardAt(pos);
    // Cards shorter than the column give an empty view, so an empty key matches them.
    return column < card->GetCount() ? card->ValueView(column) : std::string_view();
}

void CQueltCalcState::BuildIndex(int column) {
    if (IndexCurrent(column)) return;
    KeyIndex& index = m_indexes[column];
    // The index is marked invalid while it is being rebuilt.
    index.valid = false;
    const int count = m_data.DisplayCardCount();
    // The size is the smallest power of two that is at least 16 and at least twice the card count.
    // For example, 100 cards give 256, because 128 is less than 200. At most half the slots fill,
    // so probing always reaches an empty slot.
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(count)) size *= 2;
    const std::size_t mask = size - 1;
    index.slots.assign(size, KeyIndex::Slot());
    for (int pos = 0; pos < count; ++pos) {
        CQueltData::PrefetchCards(m_data.DisplayCards(), static_cast<std::size_t>(pos));
        const std::string_view value = ColumnValue(pos, column);
        const std::uint32_t hash = KeyHash(value);
        // Linear probing; the mask wraps the index back to slot 0.
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            KeyIndex::Slot& slot = index.slots[i];
            if (slot.pos < 0) {
                slot.hash = hash;
                slot.pos = pos;
                break;
            }
            // A value met before keeps its first card.
            if (slot.hash == hash && ColumnValue(slot.pos, column) == value) break;
        }
    }
    // The build time is taken from the current stamp, so later stores to the column or structure
    // compare greater.
    index.built = change_stamps::Current();
    index.valid = true;
}

int CQueltCalcState::FindDisplayedCard(int column, std::string_view key) {
    CCalcSession::NoteRead(*this, column);
    const bool current = IndexCurrent(column);
    if (!current && CCalcSession::InWorker()) {
        // A look at every card would be right, but a pass builds the indexes it needs first.
        CCalcSession::NoteOrderDependent();
        return -1;
    }
    // With caches disabled nothing is built, but an index that is still current from earlier is
    // used.
    if (!current && calc_testing::CachesEnabled()) BuildIndex(column);
    if (IndexCurrent(column)) {
        const std::vector<KeyIndex::Slot>& slots = m_indexes.find(column)->second.slots;
        const std::size_t mask = slots.size() - 1;
        const std::uint32_t hash = KeyHash(key);
        // The loop ends because the table always holds an empty slot.
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const KeyIndex::Slot& slot = slots[i];
            if (slot.pos < 0) return -1;
            if (slot.hash == hash && ColumnValue(slot.pos, column) == key) return slot.pos;
        }
    }
    // The scan returns the first matching card, just as the index keeps a value's first card.
    const int count = m_data.DisplayCardCount();
    for (int i = 0; i < count; ++i) {
        if (ColumnValue(i, column) == key) return i;
    }
    return -1;
}

// ---- Passes on several threads ---------------------------------------------------------------------

bool CQueltCalcState::PrepareParallelPass(const std::vector<int>& items) {
    // The preparation runs only on the main thread, inside a session, with caches enabled.
    if (!calc_testing::CachesEnabled() || !CCalcSession::InSession() || CCalcSession::InWorker()) return false;
    RefreshSettings();
    const CItemCard& header = std::as_const(m_data.m_header);
    // Asking for the last slot makes every slot: no worker thread then adds one.
    header.GetItemProperty(Quelt::kMaxValues - 1);
    const int count = m_data.GetItemCount();
    // Any computed item past the header count makes the pass unsuitable.
    for (int item = count; item < Quelt::kMaxValues; ++item) {
        if (header.GetItemProperty(item).IsComputed()) return false;
    }
    auto plain = [&](int item) { return item >= 0 && item < count && !header.GetItemProperty(item).IsComputed(); };
    // A state of 0 means unknown or not independent. A failure resets the item to 0, so a later
    // walk can look at it again.
    std::vector<char> state(static_cast<std::size_t>(count), 0);  // 1: being looked at, 2: independent
    std::function<bool(int)> independent = [&](int item) -> bool {
        if (item < 0 || item >= count) return false;
        const CItemProperty& prop = header.GetItemProperty(item);
        char& known = state[static_cast<std::size_t>(item)];
        if (!prop.IsComputed() || known == 2) return true;
        if (known == 1) return false;  // a cycle: left to the pass on one thread
        known = 1;
        bool ok = true;
        if (prop.m_type == CItemProperty::kTypeLinked) {
            const int key = prop.m_refOptionItem;
            // A key that is out of range or equal to the item adds no dependency, so ok stays
            // true.
            if (key != item && key >= 0 && key < count) {
                ok = independent(key);
                if (ok && header.GetItemProperty(key).IsFileReferenceChoice()) {
                    const LinkTarget link = ResolveLink(item);
                    // The link must resolve to a different card data than this one.
                    ok = link.data && link.data != &m_data;
                    if (ok && link.keyColumn >= 0) {
                        const CItemCard& target = std::as_const(link.data->m_header);
                        // Touching the last slot makes every slot in the target too, and the key
                        // index is built now, so workers find it current.
                        target.GetItemProperty(Quelt::kMaxValues - 1);
                        CQueltCalcState& lookups = link.data->CalcState();
                        lookups.BuildIndex(link.keyColumn);
                        // The shown column, when found, must be a plain item of the target.
                        ok = lookups.IndexCurrent(link.keyColumn) &&
                             (link.shownColumn < 0 || !target.GetItemProperty(link.shownColumn).IsComputed());
                    }
                }
            }
        } else if (!IsSelfReference(item)) {
            const CFormulaPlan* plan = Plan(item);
            ok = plan != nullptr;
            for (std::size_t i = 0; ok && plan && i < plan->Steps().size(); ++i) {
                const CFormulaPlan::Step& step = plan->Steps()[i];
                if (step.kind == CFormulaPlan::Step::kReference) {
                    ok = independent(step.item);
                } else if (step.kind == CFormulaPlan::Step::kAggregate) {
                    // BEFORE and AFTER read other cards' computed values, so they fail. NUM
                    // requires the item itself to be independent. Every other aggregate requires a
                    // plain item.
                    if (step.aggregate == kAggBefore || step.aggregate == kAggAfter) ok = false;
                    else if (step.aggregate == kAggNum) ok = independent(step.item);
                    else ok = plain(step.item);
                }
            }
        }
        known = ok ? 2 : 0;
        return ok;
    };
    // The first item that is not independent ends the walk with false.
    for (int item : items) {
        if (!independent(item)) return false;
    }
    return true;
}
