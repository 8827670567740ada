#pragma once
// CFormulaPlan: one formula expanded once with stand-ins for the values that change from card to
// card, so that a recalculation pass finds and resolves each formula's references once instead
// of on every card.
//
// Compiling runs the expansion of CFormulaExpansion over the formula with a marker in place of
// every referenced value and aggregate result (a zero byte and two bytes naming the slot), and
// keeps the steps in the order the expansion took them. Referenced formulas of other calculated
// items go in as text, as they do on every card. Running the plan on a card takes the values
// step by step (so aggregates and linked lookups happen in the same order and with the same
// effects) and puts them into the markers' places.
//
// This gives the same text as the expansion on the card as long as no value can change the
// course of the expansion: a value that holds an ASCII letter, '%', '[', ']', '(' or ')', or ends
// in a lead byte without its trail byte, or that could take the text past the expansion's bounds
// where the markers did not, makes the caller expand that card the long way. A formula whose
// markers stand between bytes that could join once the values between them are gone (as in
// "%%[b][a]", where an empty b makes "%[a]") has no plan. A formula that holds
// a zero byte itself (or inlines one that does) has no plan: its zero bytes would pass for markers.
#include <cstdint>
#include <string>
#include <vector>

#include "FormulaExpansion.h"

class CQueltData;

class CFormulaPlan {
public:
    struct Step {
        enum Kind { kReference, kAggregate, kNoItem, kBounded };
        Kind kind;
        int item;       // the item referenced or aggregated
        int aggregate;  // AggregateKind of an aggregate step
        bool linked;    // a reference to a linked item
        ExpansionProgress progress;  // how far the expansion had gone when it took the step
    };

    // Compiles a formula of the card data. The plan is not usable when the formula's course
    // depends on the values in ways the markers cannot show (see above); the caller then always
    // expands the long way.
    static CFormulaPlan Compile(CQueltData& data, const std::string& formula);

    bool IsUsable() const { return m_usable; }
    // The steps; a kNoItem or kBounded step is the last one.
    const std::vector<Step>& Steps() const { return m_steps; }
    // The expanded text with the slot markers (when no step ends the expansion early).
    const std::string& Text() const { return m_text; }
    // How often slot s stands in the text where the expansion ended.
    int SlotCount(std::size_t s) const { return m_slotCounts[s]; }
    const ExpansionProgress& EndProgress() const { return m_end; }
    // The text with the values of the slots in the markers' places.
    void Fill(const std::vector<std::string>& values, std::string& out) const;

    static constexpr int kMaxSlots = 63 * 63;

private:
    bool m_usable = false;
    std::vector<Step> m_steps;
    std::string m_text;
    std::vector<int> m_slotCounts;
    ExpansionProgress m_end;
};
