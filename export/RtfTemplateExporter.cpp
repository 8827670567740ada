/*
 * Streams the template through a small state machine. Fill reads it in chunks; TakeBytes passes
 * the stretches between braces at once and each brace to Take, which collects the current group in
 * m_group. When a group closes, GroupComplete, or MarkerGroupComplete while a marker is open,
 * either passes it on unchanged or rewrites it with the looked-up value. Emit and Flush batch all
 * output through m_outBuffer. Fill resets the state fields before each run, so one exporter can
 * fill several templates in turn.
 */
#include "RtfTemplateExporter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Codec932.h"
#include "HostServices.h"
#include "QueltData.h"
#include "RtfWriter.h"
#include "StreamFile.h"

namespace {
// The size of each read from the template and the threshold for writing buffered output.
constexpr std::size_t kOutputChunk = 1 << 16;
}  // namespace

CString RtfTemplateExporter::LookupValue(std::string_view name, int displayIndex) const {
    if (displayIndex < 0 || displayIndex >= m_data.DisplayCardCount()) return CString();
    const Quelt* card = m_data.CardAt(displayIndex);
    for (int i = 0; i < m_data.GetItemCount(); ++i) {
        // Names are compared byte for byte, and the first matching item is taken.
        if (m_data.m_header.ValueView(i) != name) continue;
        if (i >= card->GetCount()) return CString();
        // The value passes through RtfWriter::EscapeText before it goes into the RTF.
        return RtfWriter::EscapeText(CString(card->ValueView(i)));
    }
    return CString();
}

bool RtfTemplateExporter::DecodeHexWord(std::string_view word, std::string& text) {
    text.clear();
    while (!word.empty() && (word.front() == '\r' || word.front() == '\n')) word.remove_prefix(1);
    if (word.empty() || word.front() != '\\') {
        text.assign(word);
        return false;
    }
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Takes each "\'" followed by two hex digits and skips anything else; "i + 3 < size" needs all
    // four characters present.
    for (std::size_t i = 0; i + 3 < word.size(); ++i) {
        if (word[i] != '\\' || word[i + 1] != '\'') continue;
        const int hi = hex(word[i + 2]);
        const int lo = hex(word[i + 3]);
        if (hi < 0 || lo < 0) continue;
        text += static_cast<char>(hi * 16 + lo);
        // Steps past the escape; the loop's ++i then moves to the next character.
        i += 3;
    }
    return true;
}

void RtfTemplateExporter::Emit(std::string_view bytes) {
    // Flushes first so the large block keeps its place after the buffered bytes.
    if (bytes.size() >= kOutputChunk) {
        // A large group goes out as it is, without another copy.
        Flush();
        m_out->Write(bytes.data(), bytes.size());
        return;
    }
    m_outBuffer.append(bytes);
    if (m_outBuffer.size() >= kOutputChunk) Flush();
}

void RtfTemplateExporter::Flush() {
    if (!m_outBuffer.empty()) m_out->Write(m_outBuffer.data(), m_outBuffer.size());
    m_outBuffer.clear();
}

void RtfTemplateExporter::GroupComplete() {
    std::string_view last;
    // The cheap LastWord test keeps groups without a marker from being parsed.
    if (!RtfGroupWords::LastWord(m_group, last) || last.substr(0, 2) != "%[") {
        Emit(m_group);
        m_group.clear();
        return;
    }
    RtfGroupWords words;
    words.Parse(m_group);
    const std::string word = words.GetLast();
    const std::size_t close = word.find(']');
    // The marker ends in this group: "%[Name]." gives name "Name", and "." stays after the value.
    if (close != std::string::npos) {
        const std::string name = word.substr(2, close - 2);
        words.SetLast(std::string(LookupValue(name, m_card).View()) + word.substr(close + 1));
        Emit(words.ToText());
        m_group.clear();
        return;
    }
    // The name goes on in the following groups.
    m_pendingWords = words;
    // The group stays in m_group; m_markerPos marks its end so the next group is looked at alone.
    m_pendingName = word.substr(2);
    m_markerOpen = true;
    m_markerPos = m_group.size();
}

void RtfTemplateExporter::MarkerGroupComplete() {
    // Only the newest group, which starts at m_markerPos.
    const std::string_view group = std::string_view(m_group).substr(m_markerPos);
    std::string_view last;
    // A group with no word adds nothing to the name but stays in m_group.
    if (!RtfGroupWords::LastWord(group, last)) {
        m_markerPos = m_group.size();
        return;
    }
    // The "]" ends the name; the last word of m_pendingWords, from the marker's group or the last
    // escaped group, becomes the value, and every group collected since the marker becomes the one
    // group from ToText.
    if (!last.empty() && last.back() == ']') {
        m_pendingName.append(last.substr(0, last.size() - 1));
        m_pendingWords.SetLast(std::string(LookupValue(m_pendingName, m_card).View()));
        Emit(m_pendingWords.ToText());
        m_group.clear();
        m_markerOpen = false;
        return;
    }
    std::string text;
    // A plain word joins the name as it is; an escaped one also makes this group the one whose
    // words are kept, so its formatting wraps the value.
    const bool escaped = DecodeHexWord(last, text);
    m_pendingName += text;
    if (escaped) m_pendingWords.Parse(group);
    m_markerPos = m_group.size();
}

void RtfTemplateExporter::Take(char c) {
    if (!m_inGroup) {
        if (c == '{') {
            m_group += c;
            m_inGroup = true;
        } else {
            Emit(std::string_view(&c, 1));
        }
        return;
    }
    m_group += c;
    if (c == '{') {
        // A group inside this one: this one is no innermost group. What was collected goes out
        // unchanged, an open marker with it.
        Emit(std::string_view(m_group).substr(0, m_group.size() - 1));
        // Collection restarts with the inner "{".
        m_group.assign(1, '{');
        m_markerOpen = false;
    } else if (c == '}') {
        if (m_markerOpen)
            MarkerGroupComplete();
        else
            GroupComplete();
        // After "}" the bytes are outside any group until the next "{".
        m_inGroup = false;
    }
}

void RtfTemplateExporter::TakeBytes(const char* bytes, std::size_t size) {
    const char* p = bytes;
    const char* const end = bytes + size;
    auto next = [end](const char* from, char c) {
        const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    // The next '{' and '}', each found again only once passed.
    const char* open = next(p, '{');
    const char* close = next(p, '}');
    while (p < end) {
        // A brace position is searched again only once passed, so each byte is scanned at most
        // once for each brace.
        if (open < p) open = next(p, '{');
        if (close < p) close = next(p, '}');
        const char* brace = std::min(open, close);
        // The bytes before the brace move as one run, straight to output when outside a group.
        if (brace > p) {
            const std::string_view run(p, static_cast<std::size_t>(brace - p));
            if (m_inGroup)
                m_group.append(run);
            else
                Emit(run);
        }
        // No brace left in this chunk; an open group carries over to the next chunk in m_group.
        if (brace == end) break;
        Take(*brace);
        p = brace + 1;
    }
}

int RtfTemplateExporter::Fill(int displayIndex, const CString& templatePath, const CString& outputPath) {
    CStreamFile in;
    try {
        in.Open(templatePath, "rb");
    } catch (const CHaskoFileException& e) {
        AfxMessageBox(MakeFileErrorMessage(SJ("エラー：テンプレートファイルが開けません"),
                                           templatePath, e.GetReason()),
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    CStreamFile out;
    try {
        out.Open(outputPath, "wb");
    } catch (const CHaskoFileException& e) {
        AfxMessageBox(MakeFileErrorMessage(SJ("エラー：出力先ファイルが開けません"), outputPath,
                                           e.GetReason()),
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // State from an earlier Fill is cleared so nothing carries over.
    m_card = displayIndex;
    m_out = &out;
    m_outBuffer.clear();
    m_group.clear();
    m_inGroup = m_markerOpen = false;
    bool leftOpen = false;
    try {
        std::vector<char> chunk(kOutputChunk);
        for (;;) {
            const std::size_t n = in.Read(chunk.data(), chunk.size());
            TakeBytes(chunk.data(), n);
            // A short read means the end; a template whose size is a multiple of the chunk ends
            // with a read of zero.
            if (n < chunk.size()) break;
        }
        // An unclosed group, or a marker still waiting for "]", is left in m_group and written
        // unchanged.
        leftOpen = !m_group.empty();
        Emit(m_group);
        m_group.clear();
        // Releases the memory of the largest group.
        m_group.shrink_to_fit();
        Flush();
        out.Close();
    } catch (const CHaskoFileException& e) {
        // m_out points at the local stream, so it is cleared before every return.
        m_out = nullptr;
        AfxMessageBox(e.GetText(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    m_out = nullptr;
    if (leftOpen)
        AfxMessageBox(SJ("テンプレートの最後に閉じていない { または %[ がありました。その部分は埋め込まずに出力しました:") +
                          templatePath,
                      MB_OK | MB_ICONEXCLAMATION);
    return 1;
}
