#pragma once
// CQueltCalc: the formula engine. It computes the value of a calculated item in one card from
// the item's formula: aggregates over cards and references to other items are replaced by
// values (CFormulaExpansion), then the text and date functions by their results, and what is
// left is a text (a formula that begins with "STR(") or arithmetic for CCalcEvaluator. Failures
// are result texts, never dialogs.
//
// Built on the stack over one CQueltData for one evaluation; what it keeps between evaluations
// lives in the data's CQueltCalcState. Sources: QueltCalc.cpp (the pipeline, references,
// aggregates), QueltCalcFunctions.cpp (the function calls and the text and choice functions),
// QueltCalcDates.cpp (date and time functions).
#include <string>
#include <string_view>
#include <vector>

#include "CString.h"
#include "Collections.h"
#include "FormulaExpansion.h"
#include "WinTypes.h"

class CFormulaPlan;
class CQueltData;
class Quelt;

// The chain-recalculation flag, one for the whole process, initially on: while it is on, BEFORE
// first recomputes the earlier cards. The full recalculation and the list view turn it off.
void SetChainRecalcEnabled(BOOL enabled);
BOOL IsChainRecalcEnabled();

class CQueltCalc {
public:
    explicit CQueltCalc(CQueltData* data) : m_data(data) {}

    // The value of the calculated item in the card (a display position, or an AllCard position
    // when allCard is set); stored into the card when 'store' is set, error texts included.
    CString Calculate(int card, int item, BOOL allCard, BOOL store);
    // The item's formula with its aggregates, references and functions replaced: 1; 0 when a
    // reference names no item or, under CalcNull 2, an empty value; -1 when the expansion went
    // past its bounds (a circular reference).
    int ExpandFormula(CString& text, int card, int item, BOOL allCard);
    // Replaces the aggregates in the text.
    void ExpandAggregates(CString& text, int card, BOOL allCard);
    // Replaces the function calls in the text, inner calls first.
    void ApplyFunctions(CString& text, int card, BOOL allCard);
    // Splits at commas outside parentheses; a final comma adds an empty argument, and an empty
    // text gives one.
    static void SplitArguments(LPCTSTR text, CStringArray& args);
    // The item's formula names the item itself other than as BEFORE's or AFTER's argument.
    BOOL IsSelfReference(int item);
    // The item's formula with every reference to another calculated item replaced by that
    // item's formula, until none is left; empty when a reference names no item.
    CString InlineFormulaReferences(int item);
    // After changedItem was edited: whether formulaItem's formula, inlined, refers to it.
    BOOL FormulaReferencesItem(int changedItem, int formulaItem);

    // ---- The functions: each takes the argument text (inner calls done, "STR(" markers
    // removed) and gives the text that replaces the call.
    CString FuncIFS(const CString& args);
    CString FuncMOD(const CString& args);
    CString FuncDATEADD(const CString& args);
    CString FuncYEARS(const CString& args);
    CString FuncNETWORKDAYS(const CString& args);
    CString FuncDATEDIFF(const CString& args);
    CString FuncDATESTR(const CString& args);
    CString FuncLEFT(const CString& args);
    CString FuncMID(const CString& args);
    CString FuncRIGHT(const CString& args);
    CString FuncLEN(const CString& args);
    CString FuncYOUBI(const CString& args);
    CString FuncREPLACE(const CString& args);
    CString FuncPAD(const CString& args);
    CString FuncTIME(const CString& args);
    CString FuncTIMESTR(const CString& args);
    CString FuncWORKDAY(const CString& args);
    CString FuncLAST(const CString& args);
    CString FuncLAST2(const CString& args);
    CString FuncSELECT(const CString& args);
    CString FuncIF(const CString& args);
    CString FuncSTRADD(const CString& args);

    // ---- Shared with the card data and its caches.
    // The text a reference to a known item stands for in the card.
    static CString ReferenceText(CQueltData& data, int card, int item, BOOL allCard);
    // Stores a computed value into the card when it differs from the stored one.
    static void StoreValue(CQueltData& data, Quelt* card, int item, const CString& value);
    // Statistics: adds a value that is a number text; the variance slot collects the squares
    // until FinishVariance turns them into the population variance.
    static void AddToStatistics(LPCTSTR value, int& count, double& sum, double& max, double& min,
                                double& squares);
    static double FinishVariance(int count, double sum, double squares);
    // A time text as seconds ("h:m:s", "m:s" or "s") and seconds as "h:mm" or "h:mm:ss".
    static long long TimeSeconds(std::string_view text);
    static std::string TimeText(long long seconds);
    static bool FindsSelfReference(CQueltData& data, int item);
    // A date argument: normalised (NormalizeDateText mode 0), then read as year/month/day
    // within the years 1583 to 9998.
    static bool ReadDate(std::string_view text, int& year, int& month, int& day);
    static const CString& CircularText();

private:
    friend class CalcLiteralSource;

    ExpandStatus Expand(std::string& text, int card, int item, BOOL allCard);
    // The value of a formula from its expansion: the CalcNull texts, the circular text, a text
    // result, or the evaluator's number or error.
    CString ResultText(ExpandStatus status, const std::string& text, int item, BOOL store);
    ExpandStatus RunPlan(const CFormulaPlan& plan, std::string& text, bool& longWay);
    ExpandStatus ReferenceValue(int item, std::string& value);
    // An aggregate's text, or a linked item's value (kind kLinkedReference), worked out once per
    // expansion (see m_aggregates).
    ExpandStatus KnownValue(int kind, int item, std::string& value);
    ExpandStatus ComputeAggregate(int kind, int item, std::string& value);
    void ApplyFunctionsText(std::string& text, int depth);
    std::string CallFunction(int function, std::string& args, bool& stop);
    int FullPosition();
    std::string StoredValue(int pos, int item);
    int Evaluate(const std::string& text, double& value);
    bool Fits(std::size_t bytes);

    CQueltData* m_data;
    // The card of the evaluation under way.
    int m_card = 0;
    BOOL m_allCard = FALSE;
    // Bounds of the function calls of one evaluation.
    bool m_bounded = false;
    int m_calls = 0;
    std::uint64_t m_work = 0;
    bool m_inlineBounded = false;
    // The aggregates and linked items' values of the expansion under way (a linked item's as
    // kind kLinkedReference). A reference round can bring the same call or reference back round
    // after round; within one expansion it stands for the same text, and working it out anew
    // each time repeated all its work (a value whose own expansion runs to the bounds ran to them
    // again every round).
    static constexpr int kLinkedReference = -1;
    struct KnownAggregate {
        int kind;
        int item;
        ExpandStatus status;
        std::string value;
    };
    std::vector<KnownAggregate> m_aggregates;
};
