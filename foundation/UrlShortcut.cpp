/*
 * Gets the address from the URL key of an internet shortcut's [InternetShortcut] section as a code
 * page 932 text. ReadUrlShortcutFile reads the file's bytes and hands them to ReadUrlShortcutText.
 * That function first picks the encoding: a UTF-8 byte order mark, or high bytes that all decode
 * as UTF-8, mean UTF-8; any other text is taken byte for byte. It then walks the lines, tracking
 * whether the latest section header is the shortcut's, and stops at the first URL key found there.
 */
#include "UrlShortcut.h"

#include <string>

#include "Codec932.h"
#include "File.h"

namespace {

// Drops blanks and tabs at both ends and a carriage return at the end, so CRLF and LF files read
// alike.
std::string_view ShortcutTrimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Only A-Z is folded, so "url" matches "URL" while bytes above 0x7F must match exactly.
bool ShortcutKeyEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool ShortcutHasHighBytes(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

}  // namespace

BOOL ReadUrlShortcutText(std::string_view text, CString& url) {
    bool utf8 = false;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
        utf8 = true;
    } else if (ShortcutHasHighBytes(text)) {
        int invalid = 0;
        utf::Utf8ToUtf16(text, &invalid);
        utf8 = invalid == 0;
    }
    bool inSection = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = ShortcutTrimmed(text.substr(0, end));
        // A last line without a newline empties the text, which ends the loop after it.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.front() == '[') {
            // The whole trimmed line is compared, so "[internetshortcut]" opens the section but
            // "[InternetShortcut] x" closes it.
            inSection = ShortcutKeyEqual(line, "[InternetShortcut]");
            continue;
        }
        if (!inSection) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !ShortcutKeyEqual(ShortcutTrimmed(line.substr(0, eq)), "URL"))
            continue;
        const std::string_view value = ShortcutTrimmed(line.substr(eq + 1));
        // An empty value such as "URL=" ends the search with FALSE, leaving url untouched, even if
        // a later URL key follows.
        if (value.empty()) return FALSE;
        url = utf8 ? CStringFromUtf8(value) : CString(value.data(), static_cast<int>(value.size()));
        return TRUE;
    }
    return FALSE;
}

BOOL ReadUrlShortcutFile(const CString& path, CString& url) {
    // A shortcut is a few lines; more than 1 MiB is no shortcut. Only a regular file opens.
    std::string bytes(1u << 20, '\0');
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return FALSE;
        // A longer file is read only up to the buffer's size.
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    } catch (const CFileException&) {
        return FALSE;
    }
    return ReadUrlShortcutText(bytes, url);
}
