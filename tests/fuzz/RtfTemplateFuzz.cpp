// The RTF template filler (RtfTemplateExporter::Fill) and the group words it splits groups into.
//
// Input: an options byte (bit 0: fill for a card that does not exist, so every marker is empty;
// bit 1: put plain text before the template, as long as the next byte says short of the reader's
// 64 KiB piece, so that the template's own bytes straddle two pieces), the card (LoadOneCard: up
// to four items), then the template.
//
// Promises: the fill succeeds; a template without "%[" comes out byte for byte; every template
// comes out as the filling rules, taken one byte at a time, give it (a model of them below, with
// this program's choices where the rules leave it open: text left open at the end is written
// with a warning, and a group opening inside another while a marker is open writes what the
// marker had collected unchanged); the group words join back to the group without its runs of
// blanks, and the last word found alone is the last of them.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzCards.h"
#include "RtfGroupWords.h"
#include "RtfTemplateExporter.h"

namespace {

// A value as RTF text, by the conversion's rules, a byte at a time: a byte that begins a
// double-byte character of code page 932 (0x81-0x9F, 0xE0-0xFC) is written as \'hh, and so is
// the byte after it, whatever it is; CR LF becomes LF, "\par" and a blank; a backslash or a
// brace gets a backslash before it; every other byte is copied.
std::string RtfTextByRules(std::string_view value) {
    auto hex = [](std::string& out, unsigned char c) {
        char word[8];
        std::snprintf(word, sizeof word, "\\'%02x", c);
        out += word;
    };
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            hex(out, c);
            if (i + 1 < value.size()) hex(out, static_cast<unsigned char>(value[++i]));
        } else if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
            out += "\n\\par ";
            ++i;
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A word of a marker's name as the rules decode it: leading CR and LF bytes skipped; a word that
// does not then begin with a backslash is taken as it is (false); otherwise its text is the byte
// of every \' followed by two hex digits, in order, all else dropped (true).
bool DecodedByRules(std::string_view word, std::string& text) {
    text.clear();
    std::size_t i = word.find_first_not_of("\r\n");
    if (i == std::string_view::npos || word[i] != '\\') {
        if (i != std::string_view::npos) text = word.substr(i);
        return false;
    }
    for (; i < word.size(); ++i) {
        if (i + 3 < word.size() && word[i] == '\\' && word[i + 1] == '\'' &&
            std::isxdigit(static_cast<unsigned char>(word[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(word[i + 3]))) {
            text += static_cast<char>(std::strtol(std::string(word.substr(i + 2, 2)).c_str(), nullptr, 16));
            i += 3;
        }
    }
    return true;
}

// A group's words as the rules split them: one leading "{" and one trailing "}" dropped, a run
// of blanks parting two words, a blank at the very start giving an empty first word.
std::vector<std::string> Words(std::string_view group) {
    if (!group.empty() && group.front() == '{') group.remove_prefix(1);
    if (!group.empty() && group.back() == '}') group.remove_suffix(1);
    std::vector<std::string> words;
    std::size_t i = 0;
    if (!group.empty() && group[0] == ' ') {
        words.emplace_back();
        while (i < group.size() && group[i] == ' ') ++i;
    }
    while (i < group.size()) {
        std::string word;
        while (i < group.size() && group[i] != ' ') word += group[i++];
        words.push_back(word);
        while (i < group.size() && group[i] == ' ') ++i;
    }
    return words;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string out = "{";
    for (std::size_t i = 0; i < words.size(); ++i) out += (i ? " " : "") + words[i];
    return out + "}";
}

// The filling rules, one byte at a time, with values converted and words decoded by the rules
// above, never by the filler's own code.
class FillModel {
public:
    FillModel(CQueltData& data, int card) : m_data(data), m_card(card) {}

    std::string Fill(std::string_view tpl) {
        for (const char c : tpl) Take(c);
        m_leftOpen = !m_buffer.empty();
        m_out += m_buffer;
        return m_out;
    }
    bool LeftOpen() const { return m_leftOpen; }

private:
    std::string Lookup(const std::string& name) const {
        if (m_card >= m_data.DisplayCardCount()) return std::string();
        for (int i = 0; i < m_data.GetItemCount(); ++i)
            if (m_data.m_header.ValueView(i) == name)
                return RtfTextByRules(m_data.CardAt(m_card)->ValueView(i));
        return std::string();
    }
    void Take(char c) {
        if (!m_inGroup) {
            if (c == '{') {
                m_buffer += c;  // empty, or the groups of an open marker
                m_inGroup = true;
            } else {
                m_out += c;
            }
            return;
        }
        m_buffer += c;
        if (c == '{') {
            m_out.append(m_buffer, 0, m_buffer.size() - 1);
            m_buffer = "{";
            m_markerOpen = false;
        } else if (c == '}') {
            if (m_markerOpen)
                MarkerGroupComplete();
            else
                GroupComplete();
            m_inGroup = false;
        }
    }
    void GroupComplete() {
        std::vector<std::string> words = Words(m_buffer);
        if (words.empty() || words.back().compare(0, 2, "%[") != 0) {
            m_out += m_buffer;
            m_buffer.clear();
            return;
        }
        const std::string last = words.back();
        const std::size_t close = last.find(']');
        if (close != std::string::npos) {
            words.back() = Lookup(last.substr(2, close - 2)) + last.substr(close + 1);
            m_out += Joined(words);
            m_buffer.clear();
            return;
        }
        m_pendingWords = words;
        m_pendingName = last.substr(2);
        m_markerOpen = true;
        m_markerPos = m_buffer.size();
    }
    void MarkerGroupComplete() {
        const std::vector<std::string> words = Words(std::string_view(m_buffer).substr(m_markerPos));
        if (words.empty()) {
            m_markerPos = m_buffer.size();
            return;
        }
        const std::string& last = words.back();
        if (!last.empty() && last.back() == ']') {
            m_pendingName += last.substr(0, last.size() - 1);
            m_pendingWords.back() = Lookup(m_pendingName);
            m_out += Joined(m_pendingWords);
            m_buffer.clear();
            m_markerOpen = false;
            return;
        }
        std::string text;
        const bool escaped = DecodedByRules(last, text);
        m_pendingName += text;
        if (escaped) m_pendingWords = words;
        m_markerPos = m_buffer.size();
    }

    CQueltData& m_data;
    int m_card;
    std::string m_out, m_buffer, m_pendingName;
    std::vector<std::string> m_pendingWords;
    bool m_inGroup = false, m_markerOpen = false, m_leftOpen = false;
    std::size_t m_markerPos = 0;
};

void CheckGroupWords(std::string_view group) {
    RtfGroupWords words;
    words.Parse(group);
    const std::vector<std::string> expected = Words(group);
    FUZZ_CHECK(words.ToText() == Joined(expected), "the words of " + quelt_fuzz::Hex(group));
    std::string_view last;
    const bool found = RtfGroupWords::LastWord(group, last);
    FUZZ_CHECK(found == !expected.empty(), "a last word found in a group without words, or none in one with");
    if (found) FUZZ_CHECK(last == expected.back(), "the last word alone differs from the last of the words");
}

void FuzzRtfTemplate(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned options = in.Byte();
    const std::size_t before = options & 2 ? (1u << 16) - in.Byte() : 0;
    CQueltData data;
    quelt_fuzz::LoadOneCard(in, data, 4);
    const int card = options & 1 ? 1 : 0;
    const std::string tpl = std::string(before, 'x') + std::string(in.Rest());
    CheckGroupWords(tpl);

    const std::string tplPath = quelt_fuzz::WriteWorkFile("t.rtf", tpl);
    const std::string outPath = quelt_fuzz::WorkFolder() + "/out.rtf";
    RtfTemplateExporter exporter(data);
    FUZZ_CHECK(exporter.Fill(card, CString(tplPath), CString(outPath)) == 1, "the fill failed");
    const std::string out = quelt_fuzz::ReadWorkFile(outPath);
    if (tpl.find("%[") == std::string::npos)
        FUZZ_CHECK(out == tpl, "a template without markers comes out changed");
    FillModel model(data, card);
    const std::string expected = model.Fill(tpl);
    FUZZ_CHECK(out == expected, "filled\n" + quelt_fuzz::Hex(std::string_view(out).substr(std::min(before, out.size()))) +
                                    "\nby the rules\n" +
                                    quelt_fuzz::Hex(std::string_view(expected).substr(std::min(before, expected.size()))));
    FUZZ_CHECK((quelt_fuzz::Host().questions > 0) == model.LeftOpen(),
               "a warning for text left open, or none, as the end of the template says");
}

// The Part's examples, worked out by hand: the options, the items (name, value) and the template.
void MakeRtfTemplateSeeds(std::vector<std::string>& seeds) {
    using quelt_fuzz::Literal;
    // Items "name" (Bob{) and 氏 (0x8E 0x81, "x" CR LF "y").
    const std::string card = Literal("\x01name\0Bob{\0\x8e\x81\0x\r\ny\0");
    seeds.push_back(Literal("\x00") + card + "{\\rtf1 {\\b hello} world}\r\n");
    seeds.push_back(Literal("\x00") + card + "{\\rtf1 {\\f1 %[}\r\n{\\f2 \\'8e\\'81}{]} end}");
    seeds.push_back(Literal("\x00") + card + "{\\rtf1 {\\b %[name]:}}");
    seeds.push_back(Literal("\x00") + card + "{\\rtf1 {}}");
    seeds.push_back(Literal("\x00") + card + "{\\rtf1 {%[name}{ rest} never closed}");
    seeds.push_back(Literal("\x00") + card + "%[name] {%[name] x} {\\b %[zzz]}");
    seeds.push_back(Literal("\x01") + card + "{\\rtf1 {\\b %[name]}}");
    seeds.push_back(Literal("\x02\x05") + card + "{\\rtf1 {\\b %[name]} {\\f1 %[}{\\'8e\\'81}{]}}");
    // Items "name" (Bob{) and 表 (0x95 0x5C), whose value holds characters whose second bytes are
    // a backslash, braces and a lead byte, then CR LF and a lead byte alone at its end; the name
    // 表 spread over groups, in upper-case hex after a line break.
    const std::string trails =
        Literal("\x01name\0Bob{\0\x95\x5c\0\x95\x5c\x83\x7b\x83\x7d\x81\x81-\\{}\r\nz\x82\0");
    seeds.push_back(Literal("\x00") + trails + "{\\rtf1 {\\f1 %[}\r\n{\r\n\\'95\\'5C}{]} {\\b %[name]}}");
}

}  // namespace

QUELT_FUZZ_TARGET(rtf_template, FuzzRtfTemplate, MakeRtfTemplateSeeds);
