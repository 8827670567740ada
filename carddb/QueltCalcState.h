#pragma once
// CQueltCalcState: what the formula engine keeps for one card data between evaluations. Each
// CQueltData owns one, created on first use.
// - The stamps of the engine's own stores into this data (see ChangeStamps.h).
// - The settings signature, taken once per evaluation session: item names, formulas, kinds,
//   linked-item settings, CalcNull and CalcComma. Whatever is derived from the settings (the
//   table of folded item names, the compiled formulas) is rebuilt when it changes.
// - The cached statistics and time sums of items, each with what it was computed from
//   (CalcDependencies), used again while none of that has changed.
// - The card files that linked items refer to, resolved once per session (a file that could not
//   be read is not tried again until the next full recalculation).
// - When this data is referred to by linked items: the key indexes over its displayed cards.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "CString.h"
#include "CalcSession.h"
#include "FormulaPlan.h"
#include "Quelt.h"

class CQueltData;

class CQueltCalcState {
public:
    explicit CQueltCalcState(CQueltData& data);
    ~CQueltCalcState();
    CQueltCalcState(const CQueltCalcState&) = delete;
    CQueltCalcState& operator=(const CQueltCalcState&) = delete;

    std::uint64_t Id() const { return m_id; }
    // The state with this id, or null when its card data is gone.
    static CQueltCalcState* FromId(std::uint64_t id);

    // ---- Change stamps ---------------------------------------------------------------------
    // The engine stored a changed value of the item into one of this data's cards.
    void NoteEngineStore(int item);
    // The latest change of the item's values in this data, by anyone.
    std::uint64_t ItemStamp(int item) const;

    // ---- Settings ----------------------------------------------------------------------------
    std::uint64_t Signature();
    // FindItemNoCase through the table of folded names.
    int FindName(std::string_view name);
    // A calculated item's formula as a reference stands for it: in parentheses unless it begins
    // with "DATESTR(".
    static std::string FormulaAsReference(std::string_view formula);

    // The compiled formula of a calculated item, null when it cannot be used.
    const CFormulaPlan* Plan(int item);
    // Whether the item's formula names the item itself outside BEFORE and AFTER (kept with the
    // compiled formulas).
    bool IsSelfReference(int item);

    // ---- Aggregates ----------------------------------------------------------------------------
    struct Statistics {
        int count = 0;
        double sum = 0, max = 0, min = 0, variance = 0;
        bool cyclic = false;  // the item's values depend on these statistics
    };
    // ComputeStatisticsAll's results for the item, cached.
    Statistics StatisticsAll(int item);
    // The SUMTIME text of the item, cached.
    std::string SumTime(int item);
    // How many times statistics were computed rather than taken from the cache (tests and
    // benchmarks show the caching with it).
    long long StatisticsComputations() const { return m_statisticsComputations; }

    // ---- Linked items ------------------------------------------------------------------------
    struct LinkTarget {
        CQueltData* data = nullptr;  // the referenced card data
        int keyColumn = -1;          // its item named by the key item's choice list
        int shownColumn = -1;        // its item named by the linked item's RefItem
    };
    // The referenced data and columns of a linked item whose key item is a file reference.
    LinkTarget ResolveLink(int linkedItem);
    // The id of the state of the data a linked item's key refers to now (0 for none).
    std::uint64_t LinkTargetId(int linkedItem);
    // A full recalculation begins: files that could not be read are tried again.
    void BeginPass();

    // ---- Lookups in this data ------------------------------------------------------------------
    // The first displayed card whose value of the column equals the key exactly, -1 for none:
    // through the column's index when it is built and current, else by looking at every card.
    int FindDisplayedCard(int column, std::string_view key);
    // Builds the column's index unless it is current (a full recalculation does this for every
    // linked item).
    void BuildIndex(int column);

    // ---- Passes on several threads ---------------------------------------------------------------
    // Prepares, in the pass's session, what computing the items on worker threads reads (the
    // settings and compiled formulas, every item's settings slot, the linked files, their key
    // indexes and settings slots), and tells whether the items' values in a card can be computed
    // without the computed values of other cards: no BEFORE or AFTER, whole-file aggregates of
    // plain items only, linked items that show a plain item of another card data. What a card's
    // values bring in beyond that is caught while computing (CCalcSession::WorkerScope).
    bool PrepareParallelPass(const std::vector<int>& items);

private:
    struct ItemPlan {
        bool selfKnown = false;
        bool selfReference = false;
        std::unique_ptr<CFormulaPlan> plan;
    };
    struct CachedStatistics {
        Statistics value;
        CalcDependencies deps;
    };
    struct CachedText {
        std::string value;
        CalcDependencies deps;
    };
    // The card data a key item refers to. Fetched once per session and key item: fetching it
    // again may replace a cache that holds no cards, while lookups of the session still use it.
    struct KeyTarget {
        std::uint64_t epoch = 0;   // the session it was fetched in
        std::uint64_t target = 0;  // the data's state id
        CQueltData* data = nullptr;
        bool keepAcrossSessions = false;  // the file gave no cards: not read again until a pass
    };
    // A hash table from the values of a column to the first displayed card holding each value
    // (open addressing, linear probing; each slot keeps the value's hash beside the position).
    struct KeyIndex {
        struct Slot {
            std::uint32_t hash = 0;
            std::int32_t pos = -1;  // -1: empty
        };
        std::vector<Slot> slots;  // a power of two, at least twice the number of cards
        std::uint64_t built = 0;
        bool valid = false;
    };

    void RefreshSettings();
    CQueltData* KeyTargetData(int keyItem);
    bool IndexCurrent(int column) const;
    std::string_view ColumnValue(int pos, int column) const;
    Statistics ComputeStatistics(int item);
    std::string ComputeSumTime(int item);

    CQueltData& m_data;
    std::uint64_t m_id;
    std::array<std::uint64_t, Quelt::kMaxValues> m_engineStamps{};

    std::uint64_t m_signatureEpoch = 0;
    std::uint64_t m_signature = 0;
    std::uint64_t m_derivedSignature = 0;  // the signature the names and plans were made for
    bool m_derivedValid = false;
    std::unordered_map<std::string, int> m_names;
    std::vector<ItemPlan> m_plans;

    std::unordered_map<int, CachedStatistics> m_statistics;
    long long m_statisticsComputations = 0;
    std::unordered_map<int, CachedText> m_sumTimes;
    std::unordered_map<int, KeyTarget> m_keyTargets;
    // The columns of a linked item in its target, found once per session.
    struct LinkColumns {
        std::uint64_t epoch = 0;
        std::uint64_t target = 0;
        int keyColumn = -1;
        int shownColumn = -1;
    };
    std::unordered_map<int, LinkColumns> m_linkColumns;
    std::unordered_map<int, KeyIndex> m_indexes;
};
