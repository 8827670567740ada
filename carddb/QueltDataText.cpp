// Building card data from a block of text (pasted from the clipboard).
#include <string_view>

#include "Codec932.h"
#include "QueltData.h"

namespace {

// The next line of the text without its line feed and a CR before it; false at the end.
bool NextTextLine(std::string_view& rest, std::string_view& line) {
    if (rest.empty()) return false;
    const std::size_t lf = rest.find('\n');
    line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

}  // namespace

BOOL CQueltData::LoadFromText(LPCTSTR text, BOOL tab) {
    std::string_view rest(text ? text : "");
    if (rest.find('\n') == std::string_view::npos) return FALSE;
    std::string_view line;
    NextTextLine(rest, line);
    CItemCard header;
    bool truncated = false;
    header.ParseLine(line, tab, &truncated);
    if (header.GetCount() == 0 || truncated) return FALSE;

    std::vector<Quelt*> cards;
    int width = header.GetCount();
    while (NextTextLine(rest, line)) {
        if (line.empty()) continue;
        Quelt* card = new Quelt;
        card->ParseLine(line, tab, &truncated);
        if (truncated) {
            delete card;
            for (Quelt* c : cards) delete c;
            return FALSE;
        }
        width = std::max(width, card->GetCount());
        cards.push_back(card);
    }

    Reset();
    m_header = header;
    // Widening once: the names of added items count on from the header's items.
    AppendGeneratedItems(width);
    for (Quelt* card : cards) {
        card->PadValues(width);
        AdoptCard(card);
    }
    if (m_all.empty()) AddEmptyCard();
    RebuildDisplayList();
    return TRUE;
}
