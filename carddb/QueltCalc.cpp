// The formula pipeline: references, aggregates, the "STR(" convention, the number forms and the
// error texts.
#include "QueltCalc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#include "CalcEvaluator.h"
#include "CalcSession.h"
#include "Codec932.h"
#include "FormulaPlan.h"
#include "FormulaText.h"
#include "NumberText.h"
#include "QueltCalcState.h"
#include "QueltData.h"

namespace {

using formula_text::npos;

// Shared by every thread, not one per thread. While true, a BEFORE aggregate first recomputes the
// cards ahead of the current one. SetChainRecalcEnabled sets it, and ChainFlagScope changes it for
// the span of a scope.
bool g_chainRecalc = true;

// Restores the chain flag when it goes.
class ChainFlagScope {
public:
    // Saves the flag as it stood before setting it, so nested scopes unwind in reverse order and
    // each destructor puts back exactly what its own constructor found.
    explicit ChainFlagScope(bool enabled) : m_previous(g_chainRecalc) { g_chainRecalc = enabled; }
    ~ChainFlagScope() { g_chainRecalc = m_previous; }
    ChainFlagScope(const ChainFlagScope&) = delete;
    ChainFlagScope& operator=(const ChainFlagScope&) = delete;

private:
    bool m_previous;
};

// A linked item's value is looked up through the data, whatever text its formula field holds;
// IsCalculated therefore excludes linked items even when their formula is non-empty.
bool IsLinked(const CItemProperty& prop) { return prop.m_type == CItemProperty::kTypeLinked; }
bool IsCalculated(const CItemProperty& prop) { return !IsLinked(prop) && !prop.m_calcString.IsEmpty(); }

const CItemProperty& PropertyOf(const CQueltData& data, int item) { return data.m_header.GetItemProperty(item); }

// Blank values, and numbers written with digit-group commas, as a reference puts them in.
ExpandStatus AdjustReferenced(std::string& value, int calcNull) {
    // Empty values follow the data's null setting: 1 puts in "0", 2 ends the expansion with
    // kEmptyNull (ResultText then maps it), and any other setting leaves the value empty with kOk.
    // A non-empty value has its digit-group commas taken out, so "1,234" becomes "1234".
    if (value.empty()) {
        if (calcNull == 1) value = "0";
        if (calcNull == 2) return ExpandStatus::kEmptyNull;
        return ExpandStatus::kOk;
    }
    formula_text::UngroupNumber(value);
    return ExpandStatus::kOk;
}

// A value that cannot change the course of the expansion when put in for a marker.
bool IsInert(std::string_view value) { return !formula_text::HasLetterOrAny(value, "%[]()"); }

// The last few results of evaluated texts. A text of ASCII digits, operators, parentheses and
// blanks names no function and no constant, so its result depends on nothing but the text and
// the choice of digit grouping; whole-file aggregates give every card of a pass the same text.
class ResultMemo {
public:
    // True only for at most 64 bytes of printable ASCII with no letter. "12+3*(4-1)" qualifies,
    // while "SUM(1)", any tab or any code page 932 byte does not.
    static bool Holds(std::string_view text) {
        if (text.size() > kMaxText) return false;
        for (char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b > 0x7E || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return false;
        }
        return true;
    }
    // Each text has one slot only. The commas flag and the full text are compared because two
    // texts, or the same text with and without commas, can land in the same slot.
    const CString* Find(std::string_view text, bool commas) const {
        const Entry& e = m_entries[Slot(text, commas)];
        return e.used && e.commas == commas && e.text == text ? &e.result : nullptr;
    }
    // Overwrites whatever the slot held, so a collision evicts the older result.
    void Keep(std::string_view text, bool commas, const CString& result) {
        Entry& e = m_entries[Slot(text, commas)];
        e.text.assign(text);
        e.commas = commas;
        e.result = result;
        e.used = true;
    }

private:
    static constexpr std::size_t kMaxText = 64;
    static constexpr std::size_t kSlots = 64;
    struct Entry {
        std::string text;
        CString result;
        bool commas = false;
        bool used = false;
    };
    // Adding 1 for commas moves the grouped form of a text to the next slot, so both forms of one
    // text usually stay cached together.
    static std::size_t Slot(std::string_view text, bool commas) {
        return (std::hash<std::string_view>()(text) + (commas ? 1 : 0)) % kSlots;
    }
    Entry m_entries[kSlots];
};

// One for each thread: a pass computes cards on several.
thread_local ResultMemo g_resultMemo;

// "%.15g" of a number. Whole-file aggregates put the same few numbers into every card, so the
// last texts are kept by the bits of their numbers, by each thread.
std::string Number15(double value) {
    struct Entry {
        std::uint64_t bits = 0;
        bool used = false;
        std::string text;
    };
    // Sixteen slots per thread, picked by folding the high bits of the double into the low ones.
    // With caches turned off for testing, every call formats again but still refills the slot. The
    // text is returned by value.
    static thread_local Entry entries[16];
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Entry& e = entries[(bits ^ (bits >> 29) ^ (bits >> 47)) % 16];
    if (!e.used || e.bits != bits || !calc_testing::CachesEnabled()) {
        e.text = FormatDoubleG(value, 15).ToStdString();
        e.bits = bits;
        e.used = true;
    }
    return e.text;
}

}  // namespace

// Any nonzero BOOL enables chaining.
void SetChainRecalcEnabled(BOOL enabled) { g_chainRecalc = enabled != FALSE; }
BOOL IsChainRecalcEnabled() { return g_chainRecalc ? TRUE : FALSE; }

// The expansion source that gives the values of one card.
class CalcLiteralSource : public IExpansionSource {
public:
    // Name lookups go to the calc state, aggregates to KnownValue, and references to
    // ReferenceValue. Both value routes read the card that the last ExpandAggregates or Expand
    // call set in m_card and m_allCard.
    explicit CalcLiteralSource(CQueltCalc& calc) : m_calc(calc) {}
    int ResolveName(std::string_view name) override { return m_calc.m_data->CalcState().FindName(name); }
    ExpandStatus Aggregate(int kind, int item, std::string& value) override {
        return m_calc.KnownValue(kind, item, value);
    }
    ExpandStatus Reference(std::string_view, int item, std::string& value) override {
        // A negative item, which the calc state's FindName yields for an unknown name, makes the
        // reference fail with kNoItem.
        if (item < 0) return ExpandStatus::kNoItem;
        return m_calc.ReferenceValue(item, value);
    }

private:
    CQueltCalc& m_calc;
};

const CString& CQueltCalc::CircularText() {
    // Built once, on first use, and shared by every caller.
    static const CString text = SJ("循環参照：計算式中に式項目の参照が含まれています");
    return text;
}

// ---- Calculate ------------------------------------------------------------------------------------

CString CQueltCalc::Calculate(int card, int item, BOOL allCard, BOOL store) {
    // The card index counts either all cards or only the displayed ones, chosen by allCard. An
    // index outside that range, or an item of 300 or more, gives an empty text and stores nothing.
    CCalcSession session;
    const int count = allCard ? m_data->GetAllCardCount() : m_data->DisplayCardCount();
    if (card < 0 || card >= count || item < 0 || item >= Quelt::kMaxValues) return CString();
    // A result to be stored goes into a card of this data's own, taken before the calculation so
    // that every frame of it sees the same card. On a worker thread the result is kept, and the
    // pass stores it once every value of the card is known (CCalcSession::WorkerScope).
    Quelt* writable = nullptr;
    // On a worker no writable card is taken. Target stays the read-only card, and the store is
    // queued with DeferStore below.
    const bool deferred = store && CCalcSession::InWorker();
    if (store && !deferred) writable = allCard ? m_data->WritableAllCard(card) : m_data->WritableCardAt(card);
    const Quelt* target = writable ? writable : allCard ? m_data->GetAllCard(card) : m_data->CardAt(card);
    CQueltCalcState& state = m_data->CalcState();
    CCalcSession::NoteSettings(state);
    CString result;
    // A formula that names its own item is circular before any expansion starts.
    if (state.IsSelfReference(item)) {
        result = CircularText();
    } else {
        CCalcSession::Frame frame(m_data, target, item);
        // The frame is not entered when this card and item are already being computed further up
        // the call chain. The circular text is then returned at once and is never stored.
        if (!frame.Entered()) return CircularText();
        std::string text;
        const ExpandStatus status = Expand(text, card, item, allCard);
        result = frame.Cyclic() ? CircularText() : ResultText(status, text, item, store);
    }
    if (deferred) {
        // A deferred store is queued only when the result differs from the card's current value.
        // Its index is turned into an all-card index first, because the pass stores by position
        // among all cards.
        if (item < target->GetCount() && target->ValueView(item) != result.View()) {
            CCalcSession::DeferStore(allCard ? card : m_data->GetAllCardIndex(card), item, result);
        }
    } else if (store) {
        StoreValue(*m_data, writable, item, result);
    }
    return result;
}

CString CQueltCalc::ResultText(ExpandStatus status, const std::string& text, int item, BOOL store) {
    // kNoItem and kEmptyNull share the null setting. It gives "0", an empty text, or an error text
    // that says no item matched.
    switch (status) {
        case ExpandStatus::kNoItem:
        case ExpandStatus::kEmptyNull:
            if (m_data->m_calcNull == 1) return "0";
            if (m_data->m_calcNull == 2) return CString();
            return SJ("Err:計算式が誤っています（該当する項目なし）");
        case ExpandStatus::kBounded:
            return CircularText();
        case ExpandStatus::kOk:
            break;
    }
    // No formula can be typed with a zero byte; one read from a damaged settings file is an
    // error, not a text cut short at the zero byte.
    if (text.find('\0') != std::string::npos) return SJ("Err:計算式が誤っています");
    // "STR(" returns the text as it stands, with no evaluation. For "STR(abc)xyz" the result is
    // "abc"; with no matching close, everything after "STR(" is returned.
    if (formula_text::StartsWithNoCase(text, "STR(")) {
        // The text up to the parenthesis that closes "STR("; what follows is dropped.
        const std::size_t close = formula_text::MatchingClose(text, 4);
        return CString(std::string_view(text).substr(4, close == npos ? npos : close - 4));
    }
    // Digit grouping applies only to results that will be stored. It follows either the data's
    // comma setting or the item's own grouping property.
    const bool commas = store && (m_data->m_calcComma || PropertyOf(*m_data, item).HasDigitGrouping());
    const bool memo = calc_testing::CachesEnabled() && ResultMemo::Holds(text);
    if (memo) {
        if (const CString* known = g_resultMemo.Find(text, commas)) return *known;
    }
    double value = 0;
    CString result;
    // A missing operand returns the expanded text itself. Every evaluator code not listed, by way
    // of the default branch, yields the division-by-zero message.
    switch (Evaluate(text, value)) {
        case CCalcEvaluator::kSuccess: result = commas ? FormatNumberWithCommas(value) : FormatDoubleG(value, 15); break;
        case CCalcEvaluator::kEmpty: break;
        case CCalcEvaluator::kMissingOperand: result = CString(text); break;
        case CCalcEvaluator::kUnmatchedClose: result = SJ("かっこに異常があります"); break;
        case CCalcEvaluator::kBadFunction: result = SJ("関数名が違います"); break;
        default: result = SJ("0で除算しました"); break;
    }
    // Error texts are cached too. The same text always gives the same code.
    if (memo) g_resultMemo.Keep(text, commas, result);
    return result;
}

int CQueltCalc::ExpandFormula(CString& text, int card, int item, BOOL allCard) {
    CCalcSession session;
    std::string expanded;
    const int count = allCard ? m_data->GetAllCardCount() : m_data->DisplayCardCount();
    // Out of range, the text is left as given and 0 is returned. Otherwise it receives the
    // expansion even on failure; 1 means success, -1 a bound met, and 0 any other failure.
    if (card < 0 || card >= count || item < 0 || item >= Quelt::kMaxValues) return 0;
    const ExpandStatus status = Expand(expanded, card, item, allCard);
    text = CString(expanded);
    if (status == ExpandStatus::kOk) return 1;
    return status == ExpandStatus::kBounded ? -1 : 0;
}

void CQueltCalc::ExpandAggregates(CString& text, int card, BOOL allCard) {
    CCalcSession session;
    // Only aggregates are expanded. The card set here is the one their BEFORE, AFTER and NUM forms
    // look from, and clearing the list makes each aggregate computed afresh for this text.
    m_card = card;
    m_allCard = allCard;
    m_aggregates.clear();
    CalcLiteralSource source(*this);
    CFormulaExpansion expansion(source);
    std::string s = text.ToStdString();
    expansion.ExpandAggregates(s);
    text = CString(s);
}

// Resets the per-expansion state. The aggregate list must be emptied so that values remembered for
// another card are not reused.
ExpandStatus CQueltCalc::Expand(std::string& text, int card, int item, BOOL allCard) {
    m_card = card;
    m_allCard = allCard;
    m_aggregates.clear();
    calc_testing::NoteExpansionBegun();
    m_bounded = false;
    m_calls = 0;
    m_work = 0;
    ExpandStatus status = ExpandStatus::kOk;
    bool longWay = true;
    // The plan is tried first. longWay stays true when the plan cannot settle the text, and the
    // formula is then expanded in full from its stored text. That full expansion's status replaces
    // the plan's.
    if (const CFormulaPlan* plan = m_data->CalcState().Plan(item)) status = RunPlan(*plan, text, longWay);
    if (longWay) {
        text = PropertyOf(*m_data, item).m_calcString.ToStdString();
        CalcLiteralSource source(*this);
        CFormulaExpansion expansion(source);
        status = expansion.ExpandReferences(text);
    }
    if (status != ExpandStatus::kOk) return status;
    // m_bounded is cleared above and checked after the function pass, so a bound met during that
    // pass turns an otherwise good result into kBounded.
    ApplyFunctionsText(text, 0);
    return m_bounded ? ExpandStatus::kBounded : ExpandStatus::kOk;
}

ExpandStatus CQueltCalc::RunPlan(const CFormulaPlan& plan, std::string& text, bool& longWay) {
    const std::vector<CFormulaPlan::Step>& steps = plan.Steps();
    std::vector<std::string> values(steps.size());
    std::size_t valueBytes = 0;
    longWay = true;
    // Each step's value is worked out in plan order into its own string. valueBytes adds each
    // value's size once per place the value fills in the text, so a 3-byte value used twice counts
    // 6 bytes.
    for (std::size_t s = 0; s < steps.size(); ++s) {
        const CFormulaPlan::Step& step = steps[s];
        ExpandStatus status = ExpandStatus::kOk;
        switch (step.kind) {
            case CFormulaPlan::Step::kReference: status = ReferenceValue(step.item, values[s]); break;
            case CFormulaPlan::Step::kAggregate: status = KnownValue(step.aggregate, step.item, values[s]); break;
            case CFormulaPlan::Step::kNoItem: status = ExpandStatus::kNoItem; break;
            case CFormulaPlan::Step::kBounded: status = ExpandStatus::kBounded; break;
        }
        if (status != ExpandStatus::kOk) {
            // The expansion with values ends here too, unless the values took it past a bound
            // before (and a bound met by the markers is met with any values).
            if (status != ExpandStatus::kBounded && CFormulaExpansion::MayExceedBounds(step.progress, valueBytes)) {
                return status;
            }
            longWay = false;
            return status;
        }
        // A value that could change how the rest expands sends the whole formula the long way.
        // status is kOk here, and longWay is still true.
        if (!IsInert(values[s])) return status;
        valueBytes += values[s].size() * static_cast<std::size_t>(plan.SlotCount(s));
    }
    // Even with every value inert, the finished text might pass a size bound. In that case the
    // long way is taken so that the bound is met as a full expansion meets it.
    if (CFormulaExpansion::MayExceedBounds(plan.EndProgress(), valueBytes)) return ExpandStatus::kOk;
    longWay = false;
    plan.Fill(values, text);
    return ExpandStatus::kOk;
}

// ---- References -------------------------------------------------------------------------------

CString CQueltCalc::ReferenceText(CQueltData& data, int card, int item, BOOL allCard) {
    const CItemProperty& prop = PropertyOf(data, item);
    // A linked item gives its looked-up value. A computed item gives its formula rewritten as a
    // reference, not its result.
    if (IsLinked(prop)) return data.GetLinkedValue(card, item, allCard, FALSE, nullptr);
    if (!prop.m_calcString.IsEmpty()) return CString(CQueltCalcState::FormulaAsReference(prop.m_calcString.View()));
    const int count = allCard ? data.GetAllCardCount() : data.DisplayCardCount();
    // The range check comes only after those two cases, so linked and computed items answer even
    // for an index outside the cards.
    if (card < 0 || card >= count) return CString();
    const Quelt* target = allCard ? data.GetAllCard(card) : data.CardAt(card);
    CCalcSession::NoteRead(data.CalcState(), item);
    // A card with fewer values than the item gives an empty text, which callers then treat as
    // blank.
    if (item >= target->GetCount()) return CString();
    CString value(target->ValueView(item));
    if (prop.HasDigitGrouping()) value.Remove(',');
    return value;
}

ExpandStatus CQueltCalc::ReferenceValue(int item, std::string& value) {
    const CItemProperty& prop = PropertyOf(*m_data, item);
    // A linked item's value is looked up once per expansion, as an aggregate is worked out once.
    if (IsLinked(prop)) return KnownValue(kLinkedReference, item, value);
    if (!prop.m_calcString.IsEmpty()) {
        value = ReferenceText(*m_data, m_card, item, m_allCard).ToStdString();
    } else {
        // A plain item's stored value, straight from the card.
        const Quelt* card = m_allCard ? m_data->GetAllCard(m_card) : m_data->CardAt(m_card);
        CCalcSession::NoteRead(m_data->CalcState(), item);
        value.assign(item < card->GetCount() ? card->ValueView(item) : std::string_view());
        if (prop.HasDigitGrouping()) value.erase(std::remove(value.begin(), value.end(), ','), value.end());
    }
    return AdjustReferenced(value, m_data->m_calcNull);
}

// ---- Aggregates ---------------------------------------------------------------------------------

int CQueltCalc::FullPosition() {
    // Gives the current card's position among all cards, or -1 when the index lies outside its own
    // list. BEFORE and AFTER both count from this position.
    if (m_allCard) return m_card >= 0 && m_card < m_data->GetAllCardCount() ? m_card : -1;
    if (m_card < 0 || m_card >= m_data->DisplayCardCount()) return -1;
    return m_data->GetAllCardIndex(m_card);
}

std::string CQueltCalc::StoredValue(int pos, int item) {
    // Reads the stored text only. A computed item's value is whatever was last stored in that
    // card.
    CCalcSession::NoteRead(m_data->CalcState(), item);
    const Quelt* card = m_data->GetAllCard(pos);
    return item < card->GetCount() ? std::string(card->ValueView(item)) : std::string();
}

ExpandStatus CQueltCalc::KnownValue(int kind, int item, std::string& value) {
    // The list is searched linearly. The status is remembered along with the value, so a failed
    // aggregate fails the same way each time it appears in one expansion.
    for (const KnownAggregate& known : m_aggregates) {
        if (known.kind == kind && known.item == item) {
            value = known.value;
            return known.status;
        }
    }
    ExpandStatus status;
    if (kind == kLinkedReference) {
        value = ReferenceText(*m_data, m_card, item, m_allCard).ToStdString();
        status = AdjustReferenced(value, m_data->m_calcNull);
    } else {
        status = ComputeAggregate(kind, item, value);
    }
    m_aggregates.push_back({kind, item, status, value});
    return status;
}

ExpandStatus CQueltCalc::ComputeAggregate(int kind, int item, std::string& value) {
    CQueltCalcState& state = m_data->CalcState();
    // On a worker thread only the whole-file aggregates of plain items are known in advance: the
    // values of other cards' computed items, and BEFORE and AFTER, depend on the order of the pass.
    if (CCalcSession::InWorker() && kind != kAggNum &&
        (kind == kAggBefore || kind == kAggAfter || item < 0 || item >= m_data->GetItemCount() ||
         PropertyOf(*m_data, item).IsComputed())) {
        CCalcSession::NoteOrderDependent();
        value = "0";
        return ExpandStatus::kOk;
    }
    switch (kind) {
        case kAggSum:
        case kAggAverage:
        case kAggMaxItem:
        case kAggMinItem:
        case kAggVarp: {
            const CQueltCalcState::Statistics s = state.StatisticsAll(item);
            // A cycle among the statistics makes the whole expansion kBounded.
            if (s.cyclic) return ExpandStatus::kBounded;
            // With no numeric values, SUM still formats the sum of nothing. The other four kinds
            // give "0" directly.
            if (kind == kAggSum) value = Number15(s.sum);
            else if (s.count == 0) value = "0";
            else if (kind == kAggAverage) value = Number15(s.sum / s.count);
            else if (kind == kAggMaxItem) value = Number15(s.max);
            else if (kind == kAggMinItem) value = Number15(s.min);
            else value = Number15(s.variance);
            break;
        }
        case kAggBefore: {
            const int pos = FullPosition();
            // The first card, or a card not found among all cards, has no predecessor and gives
            // "0".
            if (pos <= 0) {
                value = "0";
                break;
            }
            CCalcSession::NoteChain();
            // When chaining is on, cards 0 to pos-1 are computed in order. That makes the previous
            // card's stored value current, for example a running total, before it is read.
            if (g_chainRecalc) {
                // Earlier cards first, from the first on, so that a running total is current.
                ChainFlagScope off(false);
                for (int i = 0; i < pos && i < m_data->GetAllCardCount(); ++i) m_data->GetItemValue(i, item, TRUE, TRUE);
            }
            value = pos - 1 < m_data->GetAllCardCount() ? StoredValue(pos - 1, item) : std::string();
            break;
        }
        case kAggAfter: {
            const int pos = FullPosition();
            // No recalculation runs here. The next card's stored value is read as it stands, and
            // the last card, or a card not found, gives "0".
            value = pos >= 0 && pos + 1 < m_data->GetAllCardCount() ? StoredValue(pos + 1, item) : std::string("0");
            break;
        }
        case kAggNum:
            // The item's value on the current card, computed if it needs to be, then read as a
            // number and printed in the %.15g form.
            value = Number15(ParseNumber(m_data->GetItemValue(m_card, item, m_allCard, FALSE)));
            break;
        default:
            value = state.SumTime(item);
            break;
    }
    return ExpandStatus::kOk;
}

// ---- Self references and inlining -----------------------------------------------------------------

bool CQueltCalc::FindsSelfReference(CQueltData& data, int item) {
    if (item < 0 || item >= data.GetItemCount()) return false;
    const std::string_view formula = PropertyOf(data, item).m_calcString.View();
    // Looks for the item's own name written as a reference, "%[" name "]".
    const std::string reference = "%[" + std::string(data.m_header.ValueView(item)) + "]";
    // Where characters begin, so that AFTER and BEFORE are only seen where they are words.
    std::vector<bool> starts(formula.size() + 1, false);
    // Marks the byte where each character begins, stepping by CharAt's length, so that a trail
    // byte of a double-byte character is never taken as the start of AFTER or BEFORE.
    for (std::size_t i = 0; i < formula.size(); i += formula_text::CharAt(formula, i)) starts[i] = true;
    // Tests whether word ends exactly at end and begins on a character boundary, ignoring case.
    auto spells = [&](std::size_t end, std::string_view word) {
        if (end < word.size()) return false;
        const std::size_t at = end - word.size();
        return starts[at] && formula_text::StartsWithNoCase(formula.substr(at), word);
    };
    for (std::size_t at = formula_text::Find(formula, reference); at != npos;
         at = formula_text::Find(formula, reference, at + reference.size())) {
        // The word is checked against the text ending one byte before "%[", which skips the byte
        // just between them. In "BEFORE(%[Total])" for the item Total, the reference names another
        // card's value and does not count as self-reference.
        if (at >= 1 && (spells(at - 1, "AFTER") || spells(at - 1, "BEFORE"))) continue;
        return true;
    }
    return false;
}

BOOL CQueltCalc::IsSelfReference(int item) {
    CCalcSession session;
    return m_data->CalcState().IsSelfReference(item) ? TRUE : FALSE;
}

CString CQueltCalc::InlineFormulaReferences(int item) {
    CCalcSession session;
    // The bounded flag is reset on every call, and FormulaReferencesItem reads it after the call.
    m_inlineBounded = false;
    if (item < 0 || item >= m_data->GetItemCount()) return CString();
    std::string text = PropertyOf(*m_data, item).m_calcString.ToStdString();
    std::size_t from = 0;
    int rounds = 0;
    for (;;) {
        const std::size_t open = formula_text::Find(text, "%[", from);
        if (open == npos) break;
        const std::size_t end = formula_text::Find(text, "]", open + 2);
        if (end == npos) break;
        // Any name that matches no item ends the whole call with an empty text.
        const int target = m_data->CalcState().FindName(std::string_view(text).substr(open + 2, end - open - 2));
        if (target < 0) return CString();
        const CItemProperty& prop = PropertyOf(*m_data, target);
        // A self-reference, or a reference to an item without its own formula, is left in place,
        // and the scan moves past it.
        if (target == item || !IsCalculated(prop)) {
            from = end + 1;
            continue;
        }
        // Too many rounds, or text grown past the byte bound, ends with an empty result and the
        // bounded flag raised.
        if (++rounds > CFormulaExpansion::kMaxRounds) {
            m_inlineBounded = true;
            return CString();
        }
        const std::string reference = text.substr(open, end - open + 1);
        // Every occurrence of the reference is replaced at once, so each round spends one name.
        // Scanning resumes at open so that references brought in by the inserted formula are
        // inlined too.
        formula_text::ReplaceAll(text, reference, prop.m_calcString.View());
        if (text.size() > CFormulaExpansion::kMaxBytes) {
            m_inlineBounded = true;
            return CString();
        }
        from = open;
    }
    return CString(text);
}

BOOL CQueltCalc::FormulaReferencesItem(int changedItem, int formulaItem) {
    CCalcSession session;
    if (formulaItem < 0 || formulaItem >= m_data->GetItemCount()) return FALSE;
    if (changedItem < 0 || changedItem >= m_data->GetItemCount()) return FALSE;
    // An item without a formula depends on nothing.
    if (PropertyOf(*m_data, formulaItem).m_calcString.IsEmpty()) return FALSE;
    const CString inlined = InlineFormulaReferences(formulaItem);
    // A formula that never stops inlining reaches everything.
    if (m_inlineBounded) return TRUE;
    const std::string reference = "%[" + std::string(m_data->m_header.ValueView(changedItem)) + "]";
    // An inline that fails on an unknown name gives an empty text and so answers FALSE. A formula
    // that names its own item is found here, because self-references are never inlined.
    return formula_text::Find(inlined.View(), reference) != npos ? TRUE : FALSE;
}

// ---- Storing and statistics --------------------------------------------------------------------

void CQueltCalc::StoreValue(CQueltData& data, Quelt* card, int item, const CString& value) {
    // An item beyond the card's values, or a value already equal, is left alone. No store is made,
    // and nothing is noted with the calc state.
    if (item < 0 || item >= card->GetCount() || card->ValueView(item) == value.View()) return;
    {
        // Notes are suppressed only around SetValue. The calc state is then told of the engine's
        // own store separately.
        change_stamps::ValueNotesSuppressed engineStore;
        card->SetValue(item, value);
    }
    data.CalcState().NoteEngineStore(item);
}

void CQueltCalc::AddToStatistics(LPCTSTR value, int& count, double& sum, double& max, double& min,
                                 double& squares) {
    // Non-numeric values are skipped and not counted. For 3 and 5: count 2, sum 8, squares 34, max
    // 5, min 3.
    if (!IsNumberText(value)) return;
    const double v = ParseNumber(value);
    sum += v;
    squares += v * v;
    // The first number sets both max and min, whatever their starting values were.
    if (count == 0 || v > max) max = v;
    if (count == 0 || v < min) min = v;
    ++count;
}

double CQueltCalc::FinishVariance(int count, double sum, double squares) {
    // Population variance, the mean of squares minus the square of the mean. For count 2, sum 8
    // and squares 34 it is 34/2 − 16 = 1. Fewer than two values give 0.
    if (count < 2) return 0;
    const double mean = sum / count;
    return squares / count - mean * mean;
}
