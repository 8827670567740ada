/*
 * Loads one whole text into a CHXMLDocument tree and writes the tree back. LoadFromText trims
 * blanks at both ends and drops a UTF-8 byte order mark and an XML declaration, counting the bytes
 * it drops from the front. It picks the source encoding from the declaration or by examining the
 * body, converts the body to code page 932, and hands it to a single nameless root CHXMLElement.
 * That root's offset is the skipped count, so node offsets refer to the untrimmed text. SaveToText
 * writes an optional declaration and then the root's markup.
 */
#include "HxmlDocument.h"

#include <cstring>
#include <string>
#include <string_view>

#include "JisEucCodec.h"
#include "TextEncoding.h"

namespace {

bool IsSpace(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The encoding named in an XML declaration's text; "" when it names none.
std::string DeclaredEncoding(std::string_view declaration) {
    // The key is searched case-sensitively anywhere in the declaration, and i starts just past its
    // eight letters. For example, encoding = 'EUC-JP' skips the blanks and '=', finds the single
    // quote and returns "euc-jp".
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) return std::string();
    std::size_t i = key + 8;
    while (i < declaration.size() && (IsSpace(declaration[i]) || declaration[i] == '=')) ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return std::string();
    const char quote = declaration[i];
    const std::size_t end = declaration.find(quote, i + 1);
    if (end == std::string_view::npos) return std::string();
    return AsciiLower(declaration.substr(i + 1, end - i - 1));
}

enum class Source { AsIs, Utf8, EucJp };

// A declared name always decides, so an unknown one such as "shift_jis" is taken as it is. Only an
// undeclared body is examined, and the UTF-8 check comes before the Japanese detection.
Source SourceOf(const std::string& declared, const std::string& body) {
    if (declared == "utf-8" || declared == "utf8") return Source::Utf8;
    if (declared == "euc-jp" || declared == "euc_jp" || declared == "eucjp" ||
        declared == "x-euc-jp")
        return Source::EucJp;
    if (!declared.empty()) return Source::AsIs;
    if (IsValidUtf8Buf(body.c_str())) return Source::Utf8;
    if (DetectJapaneseEncodingBuf(body.c_str()) == ENCODING_EUCJP) return Source::EucJp;
    return Source::AsIs;
}

}  // namespace

CHXMLElement* CHXMLDocument::GetDocumentElement() const {
    CHXMLNode* first = m_children.GetAt(0);
    return first && first->GetNodeType() == HXML_ELEMENT ? static_cast<CHXMLElement*>(first)
                                                         : nullptr;
}

int CHXMLDocument::LoadFromText(const CString& text) {
    std::string_view raw = text.View();
    int skipped = 0;
    auto skipSpace = [&] {
        while (!raw.empty() && IsSpace(raw.front())) {
            raw.remove_prefix(1);
            ++skipped;
        }
    };
    while (!raw.empty() && IsSpace(raw.back())) raw.remove_suffix(1);
    skipSpace();
    // The byte order mark is recognised only after leading blanks are gone. Trimming at the end
    // changes no offset, so only bytes removed from the front are counted in skipped.
    if (raw.substr(0, 3) == "\xEF\xBB\xBF") {
        raw.remove_prefix(3);
        skipped += 3;
        skipSpace();
    }
    std::string declared;
    // The byte after "<?xml" must be a blank or '?', so a tag such as "<?xmlfoo" is not taken for
    // a declaration. A declaration without "?>" stays in the body.
    if (raw.substr(0, 5) == "<?xml" && raw.size() > 5 && (IsSpace(raw[5]) || raw[5] == '?')) {
        const std::size_t end = raw.find("?>");
        if (end != std::string_view::npos) {
            declared = DeclaredEncoding(raw.substr(0, end));
            raw.remove_prefix(end + 2);
            skipped += static_cast<int>(end + 2);
            skipSpace();
        }
    }
    const std::string body(raw);
    CString converted;
    switch (SourceOf(declared, body)) {
        case Source::Utf8:
            converted = Utf8ToAnsiStr(body);
            break;
        case Source::EucJp: {
            std::string sjis;
            EucJpToSjisBuf(body, sjis);
            converted = CString(std::string_view(sjis));
            break;
        }
        case Source::AsIs:
            converted = CString(std::string_view(body));
            break;
    }
    // The result is 1 in every case, including when no root is built.
    if (converted.IsEmpty() || converted[0] != '<') return 1;  // no markup: no root
    auto* root = new CHXMLElement(CString(), skipped);
    AppendChild(root);
    root->Parse(converted);
    return 1;
}

CString CHXMLDocument::SaveToText(BOOL declaration) const {
    CString text;
    if (declaration) text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
    if (const CHXMLElement* root = GetDocumentElement()) text += root->GetXml();
    return text;
}
