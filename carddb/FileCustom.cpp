/*
 * Reads and writes the user-defined delimited formats held in the profile store, and converts
 * between one line of such a format and a card's values. Each format sits under numbered keys
 * built by EntryName, with Count giving how many there are. Searching steps by CharLen932
 * character through FindText, so a separator or Enter text only matches where a character starts.
 * A line is split at every separator and then each value's Enter texts become CR LF; writing does
 * the reverse, and FindUnwritable tells which values would not survive that round trip.
 */
#include "FileCustom.h"

#include <string>
#include <vector>

#include "Mbcs.h"
#include "ProfileStore.h"
#include "Quelt.h"

namespace {

constexpr const char* kSection = "FileCustom";

// The first place at or after from, stepping by character, where the pattern begins; npos when
// none. A pattern's bytes inside a double-byte character are no match.
std::size_t FindText(std::string_view text, std::size_t from, std::string_view pattern) {
    const std::size_t n = text.size();
    const std::size_t m = pattern.size();
    for (std::size_t i = from; i + m <= n;) {
        if (text.compare(i, m, pattern) == 0) return i;
        // The loop steps one whole character at a time, so a match can only begin on a character's
        // first byte, and the loop condition keeps i + m within the text.
        i += static_cast<std::size_t>(CharLen932(text.data() + i, static_cast<int>(n - i)));
    }
    return std::string_view::npos;
}

// The text with each occurrence of a pattern, left to right, replaced.
std::string ReplaceText(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = FindText(text, 0, from); at != std::string_view::npos;
         at = FindText(text, copied, from)) {
        out.append(text.substr(copied, at - copied));
        out.append(to);
        // Searching resumes after the replaced occurrence, so matches never overlap: in "aaa", the
        // pattern "aa" is replaced once and the last "a" is kept.
        copied = at + from.size();
    }
    out.append(text.substr(copied));
    return out;
}

CString EntryName(const char* stem, int n) {
    CString name;
    // A two-digit numbered key: stem "ext" with n 3 gives "ext03", and n 100 gives "ext100".
    name.Format("%s%02d", stem, n);
    return name;
}

}  // namespace

int CFileCustom::GetCount() {
    const int n = static_cast<int>(GetProfileStore().GetProfileInt(kSection, "Count", 0));
    return n < 0 ? 0 : n;
}

void CFileCustom::Load(int n) {
    CProfileStore& profile = GetProfileStore();
    m_name = profile.GetProfileString(kSection, EntryName("name", n), "");
    m_ext = profile.GetProfileString(kSection, EntryName("ext", n), "");
    m_separator = profile.GetProfileString(kSection, EntryName("separator", n), "");
    m_enter = profile.GetProfileString(kSection, EntryName("enter", n), "");
}

void CFileCustom::Save(int n) const {
    CProfileStore& profile = GetProfileStore();
    profile.WriteProfileString(kSection, EntryName("name", n), m_name);
    profile.WriteProfileString(kSection, EntryName("ext", n), m_ext);
    profile.WriteProfileString(kSection, EntryName("separator", n), m_separator);
    profile.WriteProfileString(kSection, EntryName("enter", n), m_enter);
}

CString CFileCustom::GetFilterText() const { return m_name + "(*." + m_ext + ")"; }

CString CFileCustom::GetSeparatorText() const {
    CString s = m_separator;
    s.Replace("\\t", "\t");
    return s;
}

BOOL CFileCustom::ParseCustomLine(std::string_view line, Quelt& card, bool* truncated) const {
    if (truncated) *truncated = false;
    // Only a trailing LF is removed; a CR before it stays at the end of the last value.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    const CString sepText = GetSeparatorText();
    const std::string_view sep = sepText.View();
    const std::string_view enter = m_enter.View();
    std::vector<std::string_view> values;
    std::vector<std::string> decoded;  // values whose Enter texts became CR LF
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = sep.empty() ? std::string_view::npos : FindText(line, from, sep);
        // The limit is checked before each push, so reaching it while text is still left marks the
        // line truncated and drops the rest.
        if (values.size() == static_cast<std::size_t>(Quelt::kMaxValues)) {
            if (truncated) *truncated = true;
            break;
        }
        // For the last value at is npos, which as a length takes the rest of the line; with an
        // empty separator that is the whole line.
        values.push_back(line.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) break;
        from = at + sep.size();
    }
    if (!enter.empty()) {
        decoded.reserve(values.size());
        for (std::string_view& v : values) {
            if (FindText(v, 0, enter) == std::string_view::npos) continue;
            decoded.push_back(ReplaceText(v, enter, "\r\n"));
            // The reserve above lets decoded take every rewrite without reallocating, so the views
            // already pointing into its earlier strings stay valid.
            v = decoded.back();
        }
    }
    const std::vector<BYTE> flags(values.size(), 1);
    return card.SetValues(values.data(), flags.data(), static_cast<int>(values.size()));
}

CString CFileCustom::CardToCustomLine(const Quelt& card) const {
    const CString sep = GetSeparatorText();
    std::string line;
    const int count = card.GetCount();
    for (int i = 0; i < count; ++i) {
        if (i > 0) line += sep.View();
        // Each value has its CR LF pairs turned into the Enter text before joining, and no quoting
        // is added.
        line += WrittenValue(card.ValueView(i));
    }
    line += '\n';
    return CString(line);
}

std::string CFileCustom::WrittenValue(std::string_view value) const {
    if (m_enter.IsEmpty()) return std::string(value);
    return ReplaceText(value, "\r\n", m_enter.View());
}

int CFileCustom::FindUnwritable(const char* value, bool separatorFollows) const {
    // A null value is checked as an empty one.
    const std::string_view v(value ? value : "");
    const CString sepText = GetSeparatorText();
    const std::string_view sep = sepText.View();
    const std::string_view enter = m_enter.View();
    const std::string written = WrittenValue(v);
    if (!sep.empty()) {
        // Reading splits at the first separator: it must be the one written after the value.
        if (FindText(written, 0, sep) != std::string_view::npos) return 1;
        // For example, with separator "--" and written value "a-", the text "a---" has its first
        // separator at 1, not 2, so the value would read back as "a".
        if (separatorFollows && FindText(written + std::string(sep), 0, sep) != written.size())
            return 1;
    }
    // A value that already holds the Enter text would read back with CR LF in its place.
    if (!enter.empty() && FindText(v, 0, enter) != std::string_view::npos) return 2;
    // What remains after writing is a lone CR or LF, or any line break when there is no Enter
    // text, and the written line would break there.
    if (written.find_first_of("\r\n") != std::string::npos) return 3;
    // An Enter text that overlaps the characters around a line break reads back otherwise.
    if (!enter.empty() && ReplaceText(written, enter, "\r\n") != v) return 2;
    // The checks run in a fixed order, so the result names the first one the value fails.
    if (v.find('\x1A') != std::string_view::npos) return 4;
    return 0;
}
