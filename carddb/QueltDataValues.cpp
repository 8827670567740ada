// Values derived from the cards: item references in a text, number texts, distinct values of an
// item, the template card, card layouts and preview files.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FoldedCodes932.h"
#include "Mbcs.h"
#include "NumberText.h"
#include "QueltData.h"

namespace {

unsigned char UpperAscii(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

// Texts equal when ASCII letters are compared without case (two-byte characters exactly).
struct AsciiFoldHash {
    std::size_t operator()(std::string_view s) const noexcept {
        std::uint64_t h = 1469598103934665603ull;
        for (std::size_t i = 0; i < s.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (IsLeadByte932(c) && i + 1 < s.size()) {
                h = (h ^ c) * 1099511628211ull;
                c = static_cast<unsigned char>(s[++i]);
            } else {
                c = UpperAscii(c);
            }
            h = (h ^ c) * 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
};
struct AsciiFoldEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const unsigned char ca = static_cast<unsigned char>(a[i]);
            const unsigned char cb = static_cast<unsigned char>(b[i]);
            if (IsLeadByte932(ca) && i + 1 < a.size()) {
                if (ca != cb || a[i + 1] != b[i + 1]) return false;
                ++i;
            } else if (UpperAscii(ca) != UpperAscii(cb)) {
                return false;
            }
        }
        return true;
    }
};

// The text with every single-byte '\' made '/', the path separator here.
std::string WithSlashes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const int n = CharLen932(s.data() + i, static_cast<int>(s.size() - i));
        if (n == 1 && s[i] == '\\') {
            out += '/';
        } else {
            out.append(s.substr(i, static_cast<std::size_t>(n)));
        }
        i += static_cast<std::size_t>(n);
    }
    return out;
}

// Whether the text's last character is the separator ('/', or a single-byte '\').
bool EndsWithSeparator(std::string_view s) {
    std::size_t i = 0, last = 0;
    while (i < s.size()) {
        last = i;
        i += static_cast<std::size_t>(CharLen932(s.data() + i, static_cast<int>(s.size() - i)));
    }
    return !s.empty() && i - last == 1 && (s[last] == '/' || s[last] == '\\');
}

// A relative path taken from a folder: "./x" and "x" lie in the folder, each leading "../" climbs
// one folder; a climb above the root gives the relative text back.
std::string ResolveInFolder(std::string folder, std::string rel) {
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    if (rel.compare(0, 2, "./") == 0) return folder + "/" + rel.substr(2);
    if (rel.find("../") == std::string::npos) return folder + "/" + rel;
    std::size_t ups = 0;
    while (rel.compare(ups * 3, 3, "../") == 0) ++ups;
    for (std::size_t k = 0; k < ups; ++k) {
        const std::size_t cut = folder.rfind('/');  // '/' is never a trail byte
        if (cut == std::string::npos) return rel;
        folder.erase(cut);
    }
    return folder + "/" + rel.substr(ups * 3);
}

}  // namespace

CString CQueltData::ExpandItemReferences(const CString& text, int displayIndex) const {
    // One pass from left to right: an inserted value is never searched again.
    const Quelt& card = *CardAt(displayIndex);
    const std::string_view s = text.View();
    const int items = GetItemCount();
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, 2, "%[") == 0) {
            bool replaced = false;
            for (int k = 0; k < items && !replaced; ++k) {
                const std::string_view name = m_header.ValueView(k);
                const std::size_t close = i + 2 + name.size();
                if (close < s.size() && s[close] == ']' &&
                    s.compare(i + 2, name.size(), name) == 0) {
                    out.append(ValueOf(card, k));
                    i = close + 1;
                    replaced = true;
                }
            }
            if (replaced) continue;
        }
        const int n = CharLen932(s.data() + i, static_cast<int>(s.size() - i));
        out.append(s.substr(i, static_cast<std::size_t>(n)));
        i += static_cast<std::size_t>(n);
    }
    return CString(out);
}

CString CQueltData::FormatNumber(double value) const {
    return m_calcComma ? FormatNumberWithCommas(value) : FormatDoubleG(value, 10);
}

void CQueltData::CollectDistinctValues(int item, CStringArray& values, int mode,
                                       BOOL distinct) const {
    values.RemoveAll();
    if (mode < 0 || mode > 2) return;
    const bool unique = mode == 0 || distinct;
    std::vector<std::string_view> found;
    const int n = DisplayCardCount();
    // The values met so far: an open-addressing table of positions in found (0 empty), each
    // slot's hash kept beside it so that most probes compare no text. No node per value.
    std::vector<std::uint32_t> slots, slotHashes;
    int bits = 4;
    if (unique) {
        while ((std::size_t{1} << bits) < 2 * static_cast<std::size_t>(n)) ++bits;
        slots.assign(std::size_t{1} << bits, 0);
        slotHashes.resize(slots.size());
    }
    const std::size_t mask = slots.empty() ? 0 : slots.size() - 1;
    for (int k = 0; k < n; ++k) {
        const int i = mode == 1 ? n - 1 - k : k;
        const std::string_view v = ValueOf(*m_display[static_cast<std::size_t>(i)], item);
        if (v.empty()) continue;
        if (unique) {
            const std::uint64_t h = AsciiFoldHash{}(v) * 0x9E3779B97F4A7C15ull;
            const auto tag = static_cast<std::uint32_t>(h);
            std::size_t slot = static_cast<std::size_t>(h >> (64 - bits));
            bool seen = false;
            for (; slots[slot] != 0; slot = (slot + 1) & mask)
                if (slotHashes[slot] == tag && AsciiFoldEqual{}(found[slots[slot] - 1], v)) {
                    seen = true;
                    break;
                }
            if (seen) continue;
            slots[slot] = static_cast<std::uint32_t>(found.size() + 1);
            slotHashes[slot] = tag;
        }
        found.push_back(v);
    }
    // Sorted without regard to case; values that compare equal keep the order they were met in.
    if (mode == 0) {
        // Each value's folded character codes are made once, so that the sort compares plain
        // numbers (the same order as CompareCodes932 with case folding): the first four codes
        // packed into one number decide most comparisons, the rest only ties; the position met
        // breaks a full tie, which keeps the order stable.
        std::u16string codes;
        struct Key {
            std::uint64_t head;
            std::uint32_t index;
        };
        std::vector<std::pair<std::size_t, std::size_t>> spans(found.size());
        std::vector<Key> keys(found.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            const std::size_t start = codes.size();
            AppendFoldedCodes932(found[k], codes);
            spans[k] = {start, codes.size() - start};
            std::uint64_t head = 0;
            for (std::size_t c = 0; c < 4; ++c)
                head = (head << 16) | (c < spans[k].second ? codes[start + c] : 0u);
            keys[k] = {head, static_cast<std::uint32_t>(k)};
        }
        const std::u16string_view all(codes);
        std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
            if (a.head != b.head) return a.head < b.head;
            const auto& sa = spans[a.index];
            const auto& sb = spans[b.index];
            const int c = all.substr(sa.first, sa.second).compare(all.substr(sb.first, sb.second));
            return c != 0 ? c < 0 : a.index < b.index;
        });
        std::vector<std::string_view> sorted(found.size());
        for (std::size_t k = 0; k < keys.size(); ++k) sorted[k] = found[keys[k].index];
        found.swap(sorted);
    }
    values.SetSize(0, static_cast<int>(found.size()));
    for (std::string_view v : found) values.Add(CString(v));
}

void CQueltData::SetTemplateCard(int displayIndex) {
    m_property.m_templateCard = std::make_unique<Quelt>(*CardAt(displayIndex));
    m_property.m_useTemplate = 1;
}

BOOL CQueltData::ApplyFormSet(int n) {
    if (n < 0 || n >= m_property.m_formSet.GetSize()) return FALSE;
    m_header.LoadFormLayout(*m_property.m_formSet[n]);
    return TRUE;
}

CString CQueltData::InsertThousandsSeparators(const CString& text) {
    const std::string_view s = text.View();
    // Reading from the right: digits right of the last '.' are not grouped; without a '.' the
    // text is grouped from its end.
    bool grouping = s.find('.') == std::string_view::npos;
    int digits = 0;
    std::string out;  // reversed
    out.reserve(s.size() + s.size() / 3);
    for (std::size_t k = s.size(); k-- > 0;) {
        const char c = s[k];
        if (c == ',') continue;
        if (c == '.') {
            digits = 0;
            grouping = true;
        } else if (c >= '0' && c <= '9') {
            if (grouping && digits == 3) {
                out += ',';
                digits = 0;
            }
            ++digits;
        } else if (!std::strchr("+-\\$%()=", c) || c == '\0') {
            return text;  // a letter, a blank or any two-byte character
        }
        out += c;
    }
    std::reverse(out.begin(), out.end());
    return CString(out);
}

CString CQueltData::GetPreviewFilePath(int displayIndex, int item,
                                       const CString& baseFolder) const {
    const int items = GetItemCount();
    if (item < 0 || item >= items) return CString();
    const CItemProperty& prop = m_header.GetItemProperty(item);
    const int source = prop.m_previewItem;
    if (source < 0 || source >= items) return CString();
    CString value(ValueOf(*CardAt(displayIndex), source));
    value.TrimLeft('"');
    value.TrimRight('"');
    const std::string slashed = WithSlashes(value.View());
    // Absolute: from the root, a network path, or a drive ("C:\...") of a file from Windows.
    const bool absolute =
        slashed.compare(0, 1, "/") == 0 || slashed.find(":/") != std::string::npos;
    CString path = value;
    if (!absolute) {
        if (!prop.m_previewDir.IsEmpty()) {
            // The folder is a name the settings give: a relative one is in the card file's folder.
            const CString folder = NamedPath(prop.m_previewDir);
            if (!prop.PreviewDirMayBeRead(folder)) return CString();
            const std::string_view dir = folder.View();
            path = CString(std::string(dir) + (EndsWithSeparator(dir) ? "" : "/") + slashed);
        } else if (!baseFolder.IsEmpty()) {
            path = CString(ResolveInFolder(WithSlashes(baseFolder.View()), slashed));
        }
    }
    path.TrimLeft('"');
    path.TrimRight('"');
    return path;
}

int CQueltData::SetPreviewFileName(int displayIndex, int item, LPCTSTR text) {
    const int items = GetItemCount();
    if (item < 0 || item >= items) return -1;
    const int source = m_header.GetItemProperty(item).m_previewItem;
    if (source >= 0 && source < items && text) {
        WritableCardAt(displayIndex)->SetValue(source, text);
        NoteChanged();
    }
    return source;
}
