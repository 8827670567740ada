/*
 * Builds each export form as code-page bytes in a std::string, then wraps it in a CString or
 * writes it to a CStreamFile. Every public form maps display indices through Card, so indices past
 * the displayed cards are dropped without notice. Card lines come from AppendCardForm or
 * AppendTableLine, which share AppendReplacingCrLf for line breaks inside values.
 */
#include "PlainTextExporter.h"

#include "QueltData.h"
#include "StreamFile.h"

namespace {

// The value with every CR LF replaced by the given text.
void AppendReplacingCrLf(std::string& out, std::string_view value, std::string_view with) {
    std::size_t from = 0;
    // Each pass copies the text up to the next CR LF, then the replacement, and moves past both
    // bytes: "a\r\nb" with " " gives "a b". A lone CR or LF is kept.
    for (std::size_t at = value.find("\r\n"); at != std::string_view::npos; at = value.find("\r\n", from)) {
        out.append(value.substr(from, at - from));
        out.append(with);
        from = at + 2;
    }
    out.append(value.substr(from));
}

}  // namespace

const Quelt* CPlainTextExporter::Card(UINT index) const {
    // Indices are unsigned, so this one comparison rejects every index past the displayed cards.
    if (index >= static_cast<UINT>(m_data.DisplayCardCount())) return nullptr;
    return m_data.CardAt(static_cast<int>(index));
}

void CPlainTextExporter::AppendCardForm(std::string& out, const Quelt& card, bool fileForm) const {
    const char* br = fileForm ? "\n" : "\r\n";
    // Walks the header's items, not the card's values, so a card with fewer values still gets
    // every item name.
    const int items = m_data.GetItemCount();
    for (int i = 0; i < items; ++i) {
        out.append(m_data.m_header.ValueView(i));
        // A missing value counts as empty.
        const std::string_view value = i < card.GetCount() ? card.ValueView(i) : std::string_view();
        // The test is made on the stored value, so in the file form a value that held CR LF still
        // starts on its own line.
        const bool multiLine = value.find("\r\n") != std::string_view::npos;
        out.append(multiLine ? br : "\t");
        if (fileForm)
            AppendReplacingCrLf(out, value, "\n");
        else
            out.append(value);
        out.append(br);
    }
    // The empty line that separates cards.
    out.append(br);
}

CString CPlainTextExporter::CardForm(const CUIntArray& cards) const {
    std::string out;
    for (INT_PTR k = 0; k < cards.GetSize(); ++k)
        if (const Quelt* card = Card(cards[k])) AppendCardForm(out, *card, false);
    return CString(std::string_view(out));
}

void CPlainTextExporter::WriteCardForm(CStreamFile& file, const CUIntArray& cards) const {
    std::string out;
    for (INT_PTR k = 0; k < cards.GetSize(); ++k) {
        const Quelt* card = Card(cards[k]);
        if (!card) continue;
        // Each card is written as soon as it is built, so the buffer never holds more than one
        // card.
        out.clear();
        AppendCardForm(out, *card, true);
        file.Write(out.data(), out.size());
    }
}

void CPlainTextExporter::AppendTableLine(std::string& out, const Quelt& card, const char* before,
                                         const char* between, const char* after) {
    out.append(before);
    // Uses the card's own value count, so a card with fewer values gives a shorter line than the
    // heading.
    for (int i = 0; i < card.GetCount(); ++i) {
        if (i > 0) out.append(between);
        AppendReplacingCrLf(out, card.ValueView(i), " ");
    }
    out.append(after);
}

CString CPlainTextExporter::Table(const CUIntArray& cards, BOOL heading, const char* lineEnd) const {
    std::string out;
    if (heading) AppendTableLine(out, m_data.m_header, "", "\t", lineEnd);
    for (INT_PTR k = 0; k < cards.GetSize(); ++k)
        if (const Quelt* card = Card(cards[k])) AppendTableLine(out, *card, "", "\t", lineEnd);
    return CString(std::string_view(out));
}

void CPlainTextExporter::WriteTable(CStreamFile& file, const CUIntArray& cards, BOOL heading) const {
    std::string out;
    if (heading) AppendTableLine(out, m_data.m_header, "", "\t", "\n");
    for (INT_PTR k = 0; k < cards.GetSize(); ++k) {
        if (const Quelt* card = Card(cards[k])) AppendTableLine(out, *card, "", "\t", "\n");
        // Writes at 64 KiB to keep memory bounded; what is left goes out after the loop.
        if (out.size() >= 65536) {
            file.Write(out.data(), out.size());
            out.clear();
        }
    }
    file.Write(out.data(), out.size());
}

CString CPlainTextExporter::Hatena(const CUIntArray& cards, BOOL heading) const {
    std::string out;
    if (heading) {
        // The heading is built here, as each name needs a "*" before it.
        out.append("|");
        for (int i = 0; i < m_data.GetItemCount(); ++i) {
            out.append("*");
            out.append(m_data.m_header.ValueView(i));
            out.append("|");
        }
        out.append("\r\n");
    }
    for (INT_PTR k = 0; k < cards.GetSize(); ++k)
        if (const Quelt* card = Card(cards[k])) AppendTableLine(out, *card, "|", "|", "|\r\n");
    return CString(std::string_view(out));
}

void CPlainTextExporter::TableScope(const CUIntArray& selected, int displayed, CUIntArray& cards) {
    cards.RemoveAll();
    // One selected card does not limit the table: with 0 or 1 selected, displayed 3 gives 0, 1, 2;
    // displayed 0 gives no cards.
    if (selected.GetSize() >= 2) {
        cards.Copy(selected);
        return;
    }
    for (int i = 0; i < displayed; ++i) cards.Add(static_cast<UINT>(i));
}
