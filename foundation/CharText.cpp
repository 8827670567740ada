/*
 * Byte-level text checks. Two of them walk code page 932 text character by character from its
 * start, and one checks mail-address syntax byte by byte.
 */
#include "CharText.h"

#include <cstring>
#include <string_view>

#include "Mbcs.h"

namespace {

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

int IsLeadByteAt(LPCTSTR text, int index) {
    const std::string_view s = text ? std::string_view(text) : std::string_view();
    if (index < 0 || static_cast<std::size_t>(index) >= s.size()) return -1;
    const int len = static_cast<int>(s.size());
    // The walk must start at the text's beginning because a trail byte can have the value of a
    // lead byte. With two two-byte characters at bytes 0-1 and 2-3, index 3 reaches i = 2, where i
    // + n = 4 > 3 gives 0.
    int i = 0;
    while (true) {
        const int n = CharLen932(s.data() + i, len - i);
        if (i == index) return n == 2 ? 1 : 0;
        if (i + n > index) return 0;  // the index is the second byte of this character
        i += n;
    }
}

CString GetLastChar(LPCTSTR text) {
    const std::string_view s = text ? std::string_view(text) : std::string_view();
    const int len = static_cast<int>(s.size());
    int i = 0;
    int last = 0;
    // last keeps the start of the final character, so a two-byte final character comes back whole.
    while (i < len) {
        last = i;
        i += CharLen932(s.data() + i, len - i);
    }
    return CString(s.data() + last, len - last);
}

bool IsMailAddress(LPCTSTR text) {
    const std::string_view s = text ? std::string_view(text) : std::string_view();
    static const char kLocalExtra[] = "_!#$%&'*+-/=?^{|}~.";
    bool seenAt = false;
    bool dotAfterAt = false;
    for (const char c : s) {
        if (!seenAt) {
            if (c == '@') seenAt = true;
            else if (!IsAsciiLetterOrDigit(c) && (c == 0 || !std::strchr(kLocalExtra, c))) return false;
        } else if (c == '.') {
            dotAfterAt = true;
        } else if (!IsAsciiLetterOrDigit(c) && c != '-') {
            return false;
        }
    }
    // A second '@' fails the letters-digits test after the first one. The dot may stand anywhere
    // after the '@', even last.
    return seenAt && dotAfterAt;
}
