/*
 * Moves cards to and from the clipboard as text. MakeLines joins each card's comma line in the
 * order of the given display indices. Copy places that text on the clipboard as CF_TEXT, and
 * ReadText gets plain text through the Unicode reader.
 */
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
    // GHND gives a zero-filled block, so the extra byte ends the copied text with a NUL.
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
