#pragma once
// CFormulaExpansion: the text rewriting that turns a formula's aggregates and item references
// into values. What a name stands for comes from a source: the formula engine gives the values
// of one card; the plan compiler gives stand-ins, so that one pass over a formula tells where
// values go for every card (see CFormulaPlan). Both run this same code, so both make the same
// steps in the same order.
//
// The rewriting is bounded: a formula that reaches its own item again through other formulas,
// or a value that names its own item, would otherwise expand for ever. Lengths and work are
// measured without the markers of a plan, so that a plan that meets a bound tells that the
// expansion with values meets it too, at that step or before.
#include <cstdint>
#include <string>
#include <string_view>

enum class ExpandStatus {
    kOk,
    kNoItem,     // a reference names no item
    kEmptyNull,  // an empty referenced value under CalcNull 2
    kBounded,    // the expansion went past its bounds
};

// The aggregates, in the order in which they are expanded.
enum AggregateKind { kAggSum, kAggBefore, kAggAfter, kAggAverage, kAggMaxItem, kAggMinItem, kAggVarp,
                     kAggNum, kAggSumTime, kAggregateCount };

class IExpansionSource {
public:
    virtual ~IExpansionSource() = default;
    // The item a name refers to, -1 for none.
    virtual int ResolveName(std::string_view name) = 0;
    // The text that replaces an aggregate call over a known item.
    virtual ExpandStatus Aggregate(int kind, int item, std::string& value) = 0;
    // The text that replaces every occurrence of a reference; item is -1 when no item has the name.
    virtual ExpandStatus Reference(std::string_view name, int item, std::string& value) = 0;
    // A part of the text is about to be dropped (an aggregate call with its arguments).
    virtual void Dropping(std::string_view) {}
    // Bytes of the text that stand in for values and do not count towards its length.
    virtual std::size_t MarkerBytes(const std::string&) { return 0; }
};

// How far an expansion has gone: its longest text and the bytes it looked through (both counted
// without markers), and the number of times it measured them.
struct ExpansionProgress {
    std::size_t maxLength = 0;
    std::uint64_t work = 0;
    int operations = 0;
};

class CFormulaExpansion {
public:
    // Bounds of one expansion.
    static constexpr int kMaxRounds = 4096;                             // reference rounds
    static constexpr int kMaxReplacements = 1024;                       // aggregate calls replaced
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;      // text length
    static constexpr std::uint64_t kMaxWork = std::uint64_t{16} << 20;  // bytes looked through
    // The work charged for one measurement is this many times the text's length, at most.
    static constexpr std::uint64_t kMaxWorkFactor = 12;

    explicit CFormulaExpansion(IExpansionSource& source) : m_source(source) {}

    // Replaces the aggregate calls in the text, name by name in their fixed order.
    ExpandStatus ExpandAggregates(std::string& text);
    // Aggregates, then the references one by one, each followed by the aggregates again.
    ExpandStatus ExpandReferences(std::string& text);

    const ExpansionProgress& Progress() const { return m_progress; }
    // Whether an expansion that went as far as 'progress' with markers can have met its bounds
    // when 'valueBytes' more bytes of values stand in the markers' places.
    static bool MayExceedBounds(const ExpansionProgress& progress, std::size_t valueBytes);

private:
    // Measures the text after a step; false when it is past the bounds.
    bool Grow(const std::string& text, std::uint64_t factor);

    IExpansionSource& m_source;
    int m_rounds = 0;
    int m_replacements = 0;
    std::string m_spare;  // the buffer the reference rounds build their text in by turns
    ExpansionProgress m_progress;
};
