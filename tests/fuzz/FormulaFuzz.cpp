// The formula engine on small card data: references, aggregates, "STR(" texts, the functions,
// the expansion's bounds and a linked item looking up a second card file.
//
// Input: an options byte (bits 0-1: CalcNull; bit 2: CalcComma; bit 3: item 1 is a linked item
// keyed by item 0), then parts ended by zero bytes: the cards (comma lines, the first naming the
// items), the linked file, and a formula for each item in turn (an empty part: none).
// Promises: the same value twice; the same value with the caches off as on; the expansion gives
// 1, 0 or -1; a full recalculation leaves consistent card data.
#include <climits>

#include "CalcSession.h"
#include "FuzzCards.h"
#include "ProfileStore.h"
#include "QueltCalc.h"

namespace {

// The caches and the chain flag as every other run expects them, whatever happens.
struct CalcSwitches {
    ~CalcSwitches() {
        calc_testing::SetCachesEnabled(true);
        SetChainRecalcEnabled(TRUE);
    }
};

void FuzzFormula(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned options = in.Byte();
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileInt("System", "CalcNull", static_cast<int>(options & 3) % 3);
    profile.WriteProfileInt("View", "CalcComma", (options >> 2) & 1);
    calc_testing::SetParallelMinimum(INT_MAX);
    CalcSwitches restore;

    const std::string_view cards = in.Part();
    const std::string_view linked = in.Part();
    CQueltData data;
    if (!data.LoadFromText(CString(cards), FALSE)) return;
    quelt_fuzz::CheckConsistent(data, "after LoadFromText");
    const int items = data.GetItemCount();
    std::vector<int> computed;
    for (int item = 0; item < items && !in.Empty(); ++item) {
        const std::string_view formula = in.Part();
        if (formula.empty()) continue;
        data.m_header.GetItemProperty(item).m_calcString = CString(formula);
        computed.push_back(item);
    }
    if ((options & 8) && items >= 2) {
        const std::string path = quelt_fuzz::WriteWorkFile("linked.csv", linked);
        const std::string_view names = linked.substr(0, linked.find_first_of("\r\n"));
        const std::size_t comma = names.find(',');
        CItemProperty& key = data.m_header.GetItemProperty(0);
        key.m_type = CItemProperty::kTypeChoice;
        key.m_optionArray.RemoveAll();
        key.m_optionArray.Add("\x01");
        key.m_optionArray.Add(CString(path));
        key.m_optionArray.Add(CString(names.substr(0, comma)));
        key.m_propertyFilePath = CString(quelt_fuzz::WorkFolder() + "/cards.qcv");
        CItemProperty& shown = data.m_header.GetItemProperty(1);
        shown.m_type = CItemProperty::kTypeLinked;
        shown.m_refOptionItem = 0;
        shown.m_refItem = CString(comma == std::string_view::npos ? names : names.substr(comma + 1));
        computed.push_back(1);
    }
    if (computed.empty()) return;

    // A formula whose expansion goes past its bounds (a circular one among them) runs to the
    // bound every time, a second under the sanitizers: it is expanded and computed once.
    std::vector<bool> bounded;
    for (const int item : computed) {
        CString text;
        const int expanded = CQueltCalc(&data).ExpandFormula(text, 0, item, FALSE);
        FUZZ_CHECK(expanded >= -1 && expanded <= 1, "expansion gives " + std::to_string(expanded));
        bounded.push_back(expanded == -1);
    }
    const int shown = std::min(data.DisplayCardCount(), 4);
    for (int card = 0; card < shown; ++card) {
        for (std::size_t k = 0; k < computed.size(); ++k) {
            const int item = computed[k];
            if (bounded[k] && card > 0) continue;
            const CString first = data.GetItemValue(card, item, FALSE, FALSE);
            if (bounded[k] || first == CQueltCalc::CircularText()) continue;
            FUZZ_CHECK(first == data.GetItemValue(card, item, FALSE, FALSE),
                       "two values of item " + std::to_string(item) + " on card " + std::to_string(card));
            calc_testing::SetCachesEnabled(false);
            const CString uncached = data.GetItemValue(card, item, FALSE, FALSE);
            calc_testing::SetCachesEnabled(true);
            FUZZ_CHECK(first == uncached, "with the caches off, item " + std::to_string(item) + " on card " +
                                              std::to_string(card) + " is " + quelt_fuzz::Hex(uncached.ToStdString()) +
                                              ", on " + quelt_fuzz::Hex(first.ToStdString()));
        }
    }
    data.RecalculateFrom(0);
    quelt_fuzz::CheckConsistent(data, "after a full recalculation");
}

void MakeFormulaSeeds(std::vector<std::string>& seeds) {
    using quelt_fuzz::Literal;
    const std::string cards = Literal("a,b,c,d\n1,2,x,2024/2/29\n10,\"1,200\",y,2023/12/31\n-3,,z,\n");
    // Arithmetic, references and aggregates.
    seeds.push_back(Literal("\x00") + cards + Literal("\0\0\0\0%[a]+%[b]*2\0SUM(%[a])+AVG(%[b])+MAX(%[a])\0"));
    // Text functions under "STR(", dates, choices, a circular reference.
    seeds.push_back(Literal("\x04") + cards +
                    Literal("\0\0\0STR(LEFT(%[c],1)+MID(%[c],1,1))\0STR(DATEADD(%[d],1))\0"
                            "IF(%[a]>0,1,2)+LEN(%[c])\0%[c]+1\0"));
    seeds.push_back(Literal("\x02") + cards +
                    Literal("\0\0\0\0STR(YOUBI(%[d]))\0STR(DATESTR(%[d],1))\0%[b]+BEFORE(%[c])\0"));
    // A linked item over a second file, and a formula on it.
    seeds.push_back(Literal("\x08") + Literal("code,name,n\nA01,,1\nB02,,2\nZ9,,3\n") +
                    Literal("\0CODE,price\nA01,120\nB02,\"1,200\"\n\0\0\0%[name]*%[n]\0"));
}

}  // namespace

QUELT_FUZZ_TARGET(formula, FuzzFormula, MakeFormulaSeeds);
