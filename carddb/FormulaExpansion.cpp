/*
 * ExpandReferences first replaces the aggregate calls. It then takes the first remaining
 * reference, replaces all its occurrences with the source's value and runs the aggregates again,
 * until no "%[" with a following "]" is left. After each rewrite Grow adds the text's length times
 * a factor to the work total and checks both the length and the work against the bounds. The
 * counters belong to the object, so one instance covers a single expansion across both methods.
 */
#include "FormulaExpansion.h"

#include "FormulaText.h"

namespace {

using formula_text::npos;

// The aggregate names as they are searched, each with its opening parenthesis.
constexpr std::string_view kAggregateCalls[kAggregateCount] = {
    "SUM(", "BEFORE(", "AFTER(", "AVERAGE(", "MAXITEM(", "MINITEM(", "VARP(", "NUM(", "SUMTIME(",
};

}  // namespace

bool CFormulaExpansion::Grow(const std::string& text, std::uint64_t factor) {
    const std::size_t length = text.size() - m_source.MarkerBytes(text);
    m_progress.work += factor * length;
    ++m_progress.operations;
    if (length > m_progress.maxLength) m_progress.maxLength = length;
    // Only the current length is checked against kMaxBytes; maxLength just records it for
    // MayExceedBounds.
    return length <= kMaxBytes && m_progress.work <= kMaxWork;
}

bool CFormulaExpansion::MayExceedBounds(const ExpansionProgress& progress, std::size_t valueBytes) {
    if (progress.maxLength + valueBytes > kMaxBytes) return true;
    // Each measurement charged at most kMaxWorkFactor times a length, and each length can grow by
    // valueBytes. For example, 5 operations with 100 value bytes add at most 12*5*100 = 6000 to
    // the work.
    const std::uint64_t more = kMaxWorkFactor * static_cast<std::uint64_t>(progress.operations) * valueBytes;
    return progress.work + more > kMaxWork;
}

ExpandStatus CFormulaExpansion::ExpandAggregates(std::string& text) {
    for (int kind = 0; kind < kAggregateCount; ++kind) {
        const std::string_view call = kAggregateCalls[kind];
        for (;;) {
            const std::size_t at = formula_text::FindNoCase(text, call);
            if (at == npos) break;
            const std::size_t argStart = at + call.size();
            std::size_t close = formula_text::MatchingClose(text, argStart);
            const std::string_view arg = std::string_view(text).substr(argStart, close == npos ? npos : close - argStart);
            // The first reference of the argument names the item; without one the call stays.
            const std::size_t open = formula_text::Find(arg, "%[");
            // A break ends only this name: the first call found then blocks later calls of the
            // same name, and the next name is tried.
            if (open == npos) break;
            const std::size_t end = formula_text::Find(arg, "]", open + 2);
            if (end == npos) break;
            const int item = m_source.ResolveName(arg.substr(open + 2, end - open - 2));
            if (item < 0) break;
            if (++m_replacements > kMaxReplacements) return ExpandStatus::kBounded;
            std::string value;
            const ExpandStatus status = m_source.Aggregate(kind, item, value);
            if (status != ExpandStatus::kOk) return status;
            // Without a matching close the call runs to the end of the text, and all of it is
            // dropped.
            const std::size_t stop = close == npos ? text.size() : close + 1;
            m_source.Dropping(std::string_view(text).substr(at, stop - at));
            text.replace(at, stop - at, value);
            // The scans of the names and the replacement.
            if (!Grow(text, 10)) return ExpandStatus::kBounded;
        }
    }
    return ExpandStatus::kOk;
}

ExpandStatus CFormulaExpansion::ExpandReferences(std::string& text) {
    // Without '%' there is no reference, so no aggregate could resolve its item either.
    if (text.find('%') == std::string::npos) return ExpandStatus::kOk;
    if (!Grow(text, 1)) return ExpandStatus::kBounded;
    ExpandStatus status = ExpandAggregates(text);
    if (status != ExpandStatus::kOk) return status;
    for (;;) {
        const std::size_t open = formula_text::Find(text, "%[");
        if (open == npos) break;
        const std::size_t end = formula_text::Find(text, "]", open + 2);
        if (end == npos) break;
        if (++m_rounds > kMaxRounds) return ExpandStatus::kBounded;
        // The reference is copied because ReplaceAll rewrites the text it was read from.
        const std::string reference = text.substr(open, end - open + 1);
        const std::string_view name = std::string_view(reference).substr(2, reference.size() - 3);
        std::string value;
        status = m_source.Reference(name, m_source.ResolveName(name), value);
        if (status != ExpandStatus::kOk) return status;
        formula_text::ReplaceAll(text, reference, value, m_spare);
        // The searches of "%[" and "]", the replacement and the scans of the aggregate names.
        if (!Grow(text, kMaxWorkFactor)) return ExpandStatus::kBounded;
        status = ExpandAggregates(text);
        if (status != ExpandStatus::kOk) return status;
    }
    return ExpandStatus::kOk;
}
