#include "CardLineClipboard.h"

#include <cstring>
#include <string>
#include <string_view>

#include "Clipboard.h"
#include "QueltData.h"
#include "UnicodeClipboard.h"

CString CCardLineClipboard::MakeLines(const CQueltData& data, const CUIntArray& cards) {
    std::string text;
    for (INT_PTR i = 0; i < cards.GetSize(); ++i) {
        const CString line = data.CardAt(static_cast<int>(cards[i]))->MakeCsvLine();
        text.append(line.GetString(), static_cast<std::size_t>(line.GetLength()));
    }
    return CString(text.data(), static_cast<int>(text.size()));
}

BOOL CCardLineClipboard::Copy(HWND owner, const CQueltData& data, const CUIntArray& cards) {
    const CString text = MakeLines(data, cards);
    if (!OpenClipboard(owner)) return FALSE;
    EmptyClipboard();
    const auto size = static_cast<std::size_t>(text.GetLength());
    HGLOBAL block = GlobalAlloc(GHND, size + 1);
    if (block) {
        std::memcpy(GlobalLock(block), text.GetString(), size);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
    return block != nullptr;
}

CString CCardLineClipboard::ReadText() {
    CUnicodeClipboard reader;
    CString text;
    reader.ReadPlainText(text);
    return reader.ConfirmLoss() ? text : CString();
}

void CCardLineClipboard::Parse(const CString& text, int items, std::vector<Quelt>& cards) {
    std::string_view rest(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    std::string line;
    for (std::size_t lf = rest.find('\n'); lf != std::string_view::npos; lf = rest.find('\n')) {
        line.assign(rest.substr(0, lf));
        rest = rest.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line += '\n';
        Quelt card;
        bool truncated = false;
        if (!card.ParseLine(std::string_view(line), FALSE, &truncated)) continue;
        // A line with more values than a card holds is as wrong as a short one.
        if (truncated || card.GetCount() != items) continue;
        cards.push_back(std::move(card));
    }
}
