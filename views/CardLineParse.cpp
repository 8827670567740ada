// The readers of pasted card lines, kept apart from the clipboard and free of windows: the text
// comes from other programs.
#include <string>
#include <string_view>

#include "CardLineClipboard.h"

namespace {

// Calls take(line) for each line of the text ending in LF, the line given with its LF and
// without a CR before it; stops when take gives false.
template <class Take>
void ForEachLine(const CString& text, Take take) {
    std::string_view rest(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    std::string line;
    for (std::size_t lf = rest.find('\n'); lf != std::string_view::npos; lf = rest.find('\n')) {
        line.assign(rest.substr(0, lf));
        rest = rest.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line += '\n';
        if (!take(std::string_view(line))) return;
    }
}

}  // namespace

void CCardLineClipboard::Parse(const CString& text, int items, std::vector<Quelt>& cards) {
    ForEachLine(text, [&](std::string_view line) {
        Quelt card;
        bool truncated = false;
        // A line with more values than a card holds is as wrong as a short one.
        if (card.ParseLine(line, FALSE, &truncated) && !truncated && card.GetCount() == items)
            cards.push_back(std::move(card));
        return true;
    });
}

BOOL CCardLineClipboard::ParseRows(const CString& text, BOOL tab, int firstItem, int items,
                                   std::vector<Quelt>& cards) {
    BOOL fits = TRUE;
    ForEachLine(text, [&](std::string_view line) {
        Quelt card;
        bool truncated = false;
        card.ParseLine(line, tab, &truncated);
        // Values beyond the last item, counted from the item the paste writes from, are never
        // cut off silently.
        if (truncated || card.GetCount() + firstItem > items) {
            fits = FALSE;
            return false;
        }
        cards.push_back(std::move(card));
        return true;
    });
    if (!fits) cards.clear();
    return fits;
}
