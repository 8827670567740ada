// Card data built from clipboard text (comma or TAB lines, the first naming the items).
//
// Input: a byte whose bit 0 chooses TAB, then the text. Promise: a text taken gives consistent
// card data; a text refused leaves it empty.
#include "FuzzCards.h"

namespace {

void FuzzClipboardText(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const BOOL tab = in.Flag() ? TRUE : FALSE;
    const std::string_view rest = in.Rest();
    CQueltData data;
    const BOOL taken = data.LoadFromText(CString(rest.substr(0, rest.find('\0'))), tab);
    quelt_fuzz::CheckConsistent(data, "after LoadFromText");
    if (taken) FUZZ_CHECK(data.GetAllCardCount() > 0 && data.m_header.GetCount() > 0, "taken but empty");
}

}  // namespace

QUELT_FUZZ_TARGET(clipboard_text, FuzzClipboardText, nullptr);
