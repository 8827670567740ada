/*
 * Turns a card file's settings into a Perl search CGI and its HTML form page, both built fully in
 * memory before anything is written. Generate rejects control characters in the Perl path, calls
 * ChooseEncoding, checks whether the form template may be read, builds both outputs, checks both,
 * and only then writes them. BuildPerlCgi loads a text template, and FillTemplate replaces its
 * markers with the values from BuildMarkers, each escaped for its Perl literal. BuildFormPage
 * wraps BuildForm either in a built-in page or in the user's template. Each output passes through
 * CCgiCharacters and a final encoding; CheckWritten compares the counts with m_lackingTold.
 */
#include "SearchCgiGenerator.h"

#include <sys/stat.h>

#include <cstdio>
#include <string_view>
#include <unordered_set>

#include "Codec932.h"
#include "Collections.h"
#include "Escaping.h"
#include "HostServices.h"
#include "ItemProperty.h"
#include "JisEucCodec.h"
#include "Mbcs.h"
#include "NumberText.h"
#include "PasswordVerifier.h"
#include "PathUtil.h"
#include "Paths.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "StreamFile.h"
#include "TextEncoding.h"
#include "TextFold.h"
#include "TextTemplate.h"

namespace {

// A marker in the template reads "%%QUELT_REPLACE_" followed by the name and a closing "%%", for
// example "%%QUELT_REPLACE_CSS%%".
constexpr std::string_view kMarkerStart = "%%QUELT_REPLACE_";
constexpr UINT kStandardTemplate = 225;
constexpr UINT kCardTemplate = 234;

// The body of a single-quoted Perl literal: '\' and '\'' escaped, two-byte characters copied
// whole.
std::string PerlSingle(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A lead byte with a following byte is copied as a pair, so a character whose trail byte
        // is 0x5C gains no extra backslash; a lead byte at the end falls through to the escape
        // check.
        if (IsLeadByte932(c) && i + 1 < text.size()) {
            out += c;
            out += text[++i];
            continue;
        }
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out;
}

// The body of a double-quoted Perl literal: '\\', '"', '$' and '@' escaped; with doublePercent
// also '%' doubled, for a text that becomes part of a sprintf format.
std::string PerlDouble(std::string_view text, bool doublePercent) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsLeadByte932(c) && i + 1 < text.size()) {
            out += c;
            out += text[++i];
            continue;
        }
        // For example "$x" becomes "\$x", and with doublePercent "50%" becomes "50%%", so sprintf
        // prints a single '%'.
        if (c == '\\' || c == '"' || c == '$' || c == '@') out += '\\';
        if (c == '%' && doublePercent) out += '%';
        out += c;
    }
    return out;
}

std::string FileNameOf(std::string_view path) {
    // Both separators count, so "cgi-bin/search.cgi" and "cgi-bin\search.cgi" both give
    // "search.cgi".
    const std::size_t sep = path.find_last_of("/\\");
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

// Replaces every occurrence of name, in one pass.
void ReplaceEvery(std::string& text, std::string_view name, std::string_view value) {
    std::size_t at = 0;
    while ((at = text.find(name, at)) != std::string::npos) {
        text.replace(at, name.size(), value);
        // Scanning resumes after the inserted value, so a value that contains name is not replaced
        // again.
        at += value.size();
    }
}

void ShowError(const char* utf8, const CHaskoFileException& e, const CString& path) {
    AfxMessageBox(MakeFileErrorMessage(CStringFromUtf8(utf8), path, e.GetReason()),
                  MB_OK | MB_ICONEXCLAMATION);
}

// Writes bytes through the save routine; FALSE after showing the message.
BOOL WriteWhole(const CString& path, std::string_view bytes, const char* failureUtf8) {
    try {
        CStreamFile file;
        file.Open(path, "wb");
        // An empty text still opens and closes the file, so an empty file replaces the old one.
        if (!bytes.empty()) file.Write(bytes.data(), bytes.size());
        file.Close();
        return TRUE;
    } catch (const CHaskoFileException& e) {
        ShowError(failureUtf8, e, path);
        return FALSE;
    }
}

// Writes the program and makes it executable as a new file would be by the shell: 0755 less
// the umask.
BOOL WriteProgram(const CString& path, std::string_view bytes) {
    if (!WriteWhole(path, bytes, "CGIファイル書き込みが出来ません")) return FALSE;
    std::string fs;
    if (ToFsPath(path, fs)) {
        // The umask can only be read by setting it, so it is set to 0 and restored at once; with a
        // umask of 022 the mode becomes 0755. When the path cannot be converted, the file keeps
        // its mode and TRUE is still returned.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(fs.c_str(), 0755 & ~mask);
    }
    return TRUE;
}

// Says that lost characters could not be converted; FALSE when there were any.
BOOL CheckConverted(int lost, const CString& path) {
    if (lost == 0) return TRUE;
    char count[32];
    // The count is put into the message as decimal text between the two fixed parts.
    std::snprintf(count, sizeof count, "%d", lost);
    AfxMessageBox(MakeFileErrorMessage(SJ("出力する文字コードにない文字があるため、書き込みませんでした（") +
                                           CString(count) + SJ("文字）"),
                                       path),
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// The seven characters that code page 932 holds only as look-alikes of their JIS forms, as
// Perl pairs of UTF-8 byte strings: JIS form => code page form.
std::string LookAlikePairs() {
    std::string out;
    auto bytes = [&](char16_t c) {
        out += '"';
        // Each character becomes its UTF-8 bytes as "\xhh" escapes inside double quotes; a
        // three-byte character gives "\xhh\xhh\xhh".
        for (const char b : utf::Utf16ToUtf8(std::u16string(1, c))) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(b));
            out += hex;
        }
        out += '"';
    };
    for (int k = 0; k < cp932::kLookAlikes; ++k) {
        if (k) out += ", ";
        bytes(cp932::kLookAlikeJisForm[k]);
        out += " => ";
        bytes(cp932::kLookAlikeCodePageForm[k]);
    }
    return out;
}

// 1 gives center and 2 gives right; any other value gives no name, and BuildStyle then writes no
// rule for that item.
const char* AlignName(int align) { return align == 1 ? "center" : align == 2 ? "right" : nullptr; }

}  // namespace

SearchCgiGenerator::SearchCgiGenerator(CQueltData& data) : m_data(data) {}

CString SearchCgiGenerator::Resolve(const CString& path) const { return m_data.NamedPath(path); }

CString SearchCgiGenerator::CgiPath() const { return Resolve(m_data.m_property.m_cgiFile); }
CString SearchCgiGenerator::FormPagePath() const { return Resolve(m_data.m_property.m_cgiHtmlFile); }
CString SearchCgiGenerator::FormPageFromCgi() const { return MakeRelativeUrl(CgiPath(), FormPagePath()); }

UINT SearchCgiGenerator::TemplateId() const {
    // An empty card template setting selects the standard template; any card template selects the
    // card one.
    return m_data.m_property.m_cgiCardTempFile.IsEmpty() ? kStandardTemplate : kCardTemplate;
}

BOOL SearchCgiGenerator::IsParamInList() const {
    const CQueltProperty& p = m_data.m_property;
    // m_htmlParamCgi 0 follows whether a link URL is set, 2 forces the link into the list, and 1
    // leaves it out. With a URL and 0, both this and IsParamOnCard are TRUE; with 1, only the card
    // is.
    return (!p.m_htmlParamUrl.IsEmpty() && p.m_htmlParamCgi == 0) || p.m_htmlParamCgi == 2;
}

BOOL SearchCgiGenerator::IsParamOnCard() const {
    const CQueltProperty& p = m_data.m_property;
    return (!p.m_htmlParamUrl.IsEmpty() && p.m_htmlParamCgi == 0) || p.m_htmlParamCgi == 1;
}

CString SearchCgiGenerator::BuildStyle() const {
    const CQueltProperty& p = m_data.m_property;
    std::string s = "table {\n\tborder-collapse: collapse;\n}\ntable td,table th  {\n\tborder:1px solid gray;\n\tpadding: 0.5em;\n}\n";
    s += "table th  {\n\tbackground-color: #";
    s += ColorRefToHex(p.m_cgiItemColor).View();
    s += ";\n}\n";
    s += "table td  {\n\tbackground-color: #";
    s += ColorRefToHex(p.m_cgiBackColor).View();
    s += ";\n}\n";
    for (int i = 0; i < m_data.GetItemCount(); ++i) {
        const char* align = AlignName(m_data.m_header.GetItemProperty(i).m_align);
        if (!align) continue;
        char rule[64];
        // Rule names count from 1, so item 0 with alignment 2 gives "TD.item1 { text-align:
        // right;}".
        std::snprintf(rule, sizeof rule, "TD.item%d { text-align: %s;}\r\n", i + 1, align);
        s += rule;
    }
    // The heading, alert and password form rules are left out only when the kCgiNoResultStyle bit
    // is set.
    if (!(p.m_cgiStyle & CQueltProperty::kCgiNoResultStyle)) {
        s += "h1 {\n\tborder-radius: 5px;\n\tbackground-color: #3366CC;\n\tcolor:white;\n\tpadding: 0.5em;\n}\n";
        s += "p.alert {\n\tfont-weight: bold;\n\tcolor:red;\n}\n";
        s += "form.passform input[type=password]{\n\tborder-radius: 5px;\n\tpadding: 0.5em;\n\tmargin:0.5em 0;\n}\n";
        s += "form.passform input[type=submit]{\n\tborder-radius: 5px;\n\tpadding: 0.5em 2em;\n}\n";
    }
    return CString(s);
}

std::string SearchCgiGenerator::PasswordBlock() const {
    const CString& password = m_data.m_property.m_cgiPassword;
    // With no password the CGIPASS marker stays empty, so the program has no password check.
    if (password.IsEmpty()) return std::string();
    // The verifier and the secret are made on the first call and then reused, so later builds by
    // the same generator write the same values. A password that already is a verifier is taken as
    // it is.
    if (m_verifier.IsEmpty())
        m_verifier = IsPasswordVerifier(password) ? password : MakePasswordVerifier(password);
    if (m_secret.IsEmpty()) m_secret = MakeRandomHex(32);
    std::string s = "use Digest::SHA ();\n\n";
    s += "$passverifier = '" + PerlSingle(m_verifier.View()) + "';\n";
    s += "$passsecret = '" + PerlSingle(m_secret.View()) + "';\n";
    s += "$passkey = 'VELDA_KEY_MOSH';\n";
    s += "if($passverifier){\n\tPassProc();\n}\n";
    return s;
}

CString SearchCgiGenerator::BuildParamQuery() const {
    std::string query;
    std::string args;
    for (int i = 0; i < m_data.GetItemCount(); ++i) {
        const CString& names = m_data.m_header.GetItemProperty(i).m_htmlLinkName;
        if (names.IsEmpty()) continue;
        std::string_view rest = names.View();
        char arg[64];
        std::snprintf(arg, sizeof arg, ",GetParamStr($array[%d])", i);
        // Each comma-separated name gets its own "=%s" and argument. Names "a,b" on item 2 give
        // "a=%s&b=%s" and two ",GetParamStr($array[2])" arguments; an empty piece, as in "a,",
        // still adds "=%s".
        for (;;) {
            const std::size_t comma = rest.find(',');
            if (!query.empty()) query += '&';
            query += PerlDouble(rest.substr(0, comma), true);
            query += "=%s";
            args += arg;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    // The first "%s" takes $url, so the finished text for the example reads
    // "\"%s?a=%s&b=%s\",$url,GetParamStr($array[2]),GetParamStr($array[2])".
    std::string out = "\"%s";
    if (!query.empty()) out += "?" + query;
    out += "\",$url";
    out += args;
    return CString(out);
}

std::vector<std::pair<std::string, std::string>> SearchCgiGenerator::BuildMarkers() const {
    const CQueltProperty& p = m_data.m_property;
    std::vector<std::pair<std::string, std::string>> m;
    // text escapes a value for a single-quoted literal, flag writes "1" or "0", and color writes
    // "#" and the hex form of the colour.
    auto text = [&](const char* name, const CString& value) { m.emplace_back(name, PerlSingle(value.View())); };
    auto flag = [&](const char* name, bool on) { m.emplace_back(name, on ? "1" : "0"); };
    auto color = [](COLORREF c) { return "#" + std::string(ColorRefToHex(c).View()); };

    // The Perl path goes in without escaping; Generate refuses control characters in it
    // beforehand.
    m.emplace_back("PERLPATH", std::string(p.m_perlPath.View()));
    text("FNAME", p.m_cgiCsvFilePath);
    text("CSS", p.m_cgiCss);
    flag("CARDVIEW", p.m_isCgiCardView != 0);
    m.emplace_back("BACKCOLOR", color(p.m_cgiBackColor));
    m.emplace_back("ITEMCOLOR", color(p.m_cgiItemColor));
    text("CGIRETURN", p.m_cgiReturn.IsEmpty() ? FormPageFromCgi() : p.m_cgiReturn);

    static const char* const kEncode1[] = {"", "$value = jcode($value)->h2z->sjis;", "$value = jcode($value)->h2z->jis;",
                                           "$value = jcode($value)->h2z->euc;", "$value = jcode($value)->h2z->utf8;"};
    static const char* const kEncode2[] = {"", "&jcode'convert(*value,'sjis');", "&jcode'convert(*value,'jis');",
                                           "&jcode'convert(*value,'euc');", ""};
    // The two tables are indexed by m_htmlParamCode; a value outside 0 to 4 gives an empty
    // PARAMENCODE.
    const int code = p.m_htmlParamCode;
    const bool known = code >= 0 && code <= 4;
    // A word reaches JCODE1 in the program's own encoding (it was taken from the encoding its
    // request names): no guess of its encoding.
    if (p.m_cgiJcode == 1) {
        m.emplace_back("JCODEINC", "use Jcode;");
        m.emplace_back("JCODE1", "$value = jcode($value, 'euc')->h2z->euc;");
        m.emplace_back("JCODE2", "$data = jcode($data)->h2z->euc;");
        m.emplace_back("PARAMENCODE", known ? kEncode1[code] : "");
    } else if (p.m_cgiJcode == 2) {
        m.emplace_back("JCODEINC", "require './jcode.pl';");
        m.emplace_back("JCODE1", "&jcode'convert(*value,'euc','euc');");
        m.emplace_back("JCODE2", "&jcode'convert(*data,'euc');");
        m.emplace_back("PARAMENCODE", known ? kEncode2[code] : "");
    } else {
        // No conversion; an unknown setting counts as none.
        for (const char* name : {"JCODEINC", "JCODE1", "JCODE2", "PARAMENCODE"}) m.emplace_back(name, "");
    }

    flag("PARAMLIST", IsParamInList());
    flag("PARAMCARD", IsParamOnCard());
    text("PARAMTITLE", p.m_htmlParamTitle);
    text("PARAMSTR", p.m_htmlParamStr);
    text("PARAMURL", p.m_htmlParamUrl);
    m.emplace_back("PARAMFORM", std::string(BuildParamQuery().View()));
    // The closing line with the generator credit is written unless the profile value
    // System/CgiQueltLink is set to 0; it defaults to 1.
    if (GetProfileStore().GetProfileInt("System", "CgiQueltLink", 1) != 0)
        m.emplace_back("QUELTLINK",
                       "print \"<div style=\\\"text-align:right;font-style:italic;font-size:x-small\\\">"
                       "Generated By Haskoworks QUELT</div>\\n</body></html>\\n\";");
    else
        m.emplace_back("QUELTLINK", "print \"</body></html>\\n\";");
    // These four markers exist only for the card template; the standard template gets none of
    // them.
    if (!p.m_cgiCardTempFile.IsEmpty()) {
        text("TEMPLATENAME", p.m_cgiCardTempFile);
        text("LISTTEMPLATE", p.m_cgiListTempFile);
        m.emplace_back("LISTCUSTOM", p.m_cgiListTempFile.IsEmpty() ? "1" : "0");
        m.emplace_back("CUSTOMLINK", "");
    }
    flag("NOALL", (p.m_cgiStyle & CQueltProperty::kCgiNoAll) != 0);
    // PAGEMAX, LISTCUSTOM and CGISTRCODE are numbers or fixed words, so they go in without
    // escaping.
    m.emplace_back("PAGEMAX", std::to_string(p.m_cgiPageMax));
    text("CGITITLE", p.m_cgiTitle.IsEmpty() ? SJ("検索結果") : p.m_cgiTitle);
    text("CGILISTMES", p.m_cgiListMes);
    m.emplace_back("CGISTRCODE", p.m_cgiStrCode == 1 ? "utf-8" : "EUC-JP");
    // MATCHMODE is 1 unless the keyword-search bit is set.
    flag("MATCHMODE", (p.m_cgiStyle & CQueltProperty::kCgiKeywordSearch) == 0);
    m.emplace_back("CGIPASS", PasswordBlock());
    // The form page's path is only needed by the password check, so it stays empty without a
    // password.
    m.emplace_back("FORMPATH", p.m_cgiPassword.IsEmpty() ? std::string() : PerlSingle(FormPageFromCgi().View()));
    m.emplace_back("CGI2", PerlSingle(FileNameOf(p.m_cgiFile.View())));
    m.emplace_back("STYLE", std::string(BuildStyle().View()));

    std::string listView, itemType, itemName, linkItem;
    // The four lists follow item order, one entry per item and comma-separated: three items give,
    // for example, "1,0,1" for LISTVIEW. Item names become double-quoted literals, with '%' left
    // single.
    for (int i = 0; i < m_data.GetItemCount(); ++i) {
        const CItemProperty& item = m_data.m_header.GetItemProperty(i);
        const char* sep = i == 0 ? "" : ",";
        listView += sep + std::to_string(item.m_isCgiListView);
        itemType += sep + std::to_string(item.m_isCgiSelect);
        itemName += sep;
        itemName += "\"" + PerlDouble(m_data.m_header.GetValue(i), false) + "\"";
        linkItem += sep + std::to_string(item.m_cgiLinkItem);
    }
    m.emplace_back("LOOKALIKES", LookAlikePairs());
    m.emplace_back("LISTVIEW", listView);
    m.emplace_back("ITEMTYPE", itemType);
    m.emplace_back("ITEMNAME", itemName);
    m.emplace_back("LINKITEM", linkItem);
    return m;
}

std::string SearchCgiGenerator::FillTemplate(const std::string& templ) const {
    const auto markers = BuildMarkers();
    std::string out;
    out.reserve(templ.size() + 4096);
    std::size_t at = 0;
    for (;;) {
        // Scanning always continues in templ, never in out, so text from an inserted value is
        // never taken for a marker.
        const std::size_t start = templ.find(kMarkerStart, at);
        if (start == std::string::npos) break;
        const std::size_t nameAt = start + kMarkerStart.size();
        const std::size_t end = templ.find("%%", nameAt);
        // If a name occurred more than once in markers, the last match would win because the loop
        // does not stop early.
        const std::pair<std::string, std::string>* found = nullptr;
        if (end != std::string::npos) {
            const std::string_view name(templ.data() + nameAt, end - nameAt);
            for (const auto& marker : markers)
                if (marker.first == name) found = &marker;
        }
        // An unknown name, or a start with no closing "%%", is copied up to the end of the prefix,
        // and the scan resumes after it. "%%QUELT_REPLACE_X%%" with no marker X therefore stays in
        // the output as text.
        if (!found) {
            out.append(templ, at, nameAt - at);
            at = nameAt;
            continue;
        }
        out.append(templ, at, start - at);
        out += found->second;
        // Resumes after the closing "%%" of the replaced marker.
        at = end + 2;
    }
    out.append(templ, at, std::string::npos);
    return out;
}

BOOL SearchCgiGenerator::BuildPerlCgi(std::string& bytes, int& held, int& lost) const {
    const CQueltProperty& p = m_data.m_property;
    CString templ;
    if (!LoadTextTemplate(TemplateId(), templ)) {
        AfxMessageBox(SJ("リソースの読み込みに失敗しました"), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Every text of the program is one the generator writes.
    CCgiCharacters carried = Characters();
    // Hold returns the text with the characters that the chosen encoding cannot carry already
    // replaced, and Total counts them.
    const std::string filled = carried.Hold(FillTemplate(std::string(templ.View())), CCgiCharacters::kWritten);
    held = carried.Total();
    lost = 0;
    // Setting 1 converts to UTF-8 and any other value to EUC-JP; lost receives what the conversion
    // itself could not map.
    if (p.m_cgiStrCode == 1)
        bytes = std::string(AnsiToUtf8Str(filled, &lost).View());
    else
        SjisToEucJpBuf(filled, bytes, &lost);
    return TRUE;
}

BOOL SearchCgiGenerator::CheckWritten(int held, int lost, const CString& path) const {
    // Passes when nothing was lost and there is either no '?' or the user was told. Otherwise the
    // sum is shown: held 3 and lost 1 give a message with 4 and FALSE.
    if (lost == 0 && (held == 0 || m_lackingTold)) return TRUE;
    return CheckConverted(held + lost, path);
}

BOOL SearchCgiGenerator::WritePerlCgi() {
    std::string bytes;
    int held = 0, lost = 0;
    if (!BuildPerlCgi(bytes, held, lost)) return FALSE;
    const CString path = CgiPath();
    if (!CheckWritten(held, lost, path)) return FALSE;
    return WriteProgram(path, bytes);
}

CString SearchCgiGenerator::BuildForm(int* held) const {
    const CQueltProperty& p = m_data.m_property;
    std::string cgiName = FileNameOf(p.m_cgiFile.View());
    std::string action(p.m_cgiPath.View());
    // The CGI folder and the file name are joined with exactly one '/': "/cgi-bin" and
    // "dir/search.cgi" give "/cgi-bin/search.cgi", and an empty folder gives just "search.cgi".
    if (!action.empty() && action.back() != '/') action += '/';
    action += cgiName;

    // The words are sent in the CGI's own encoding, whatever the page around the form is in,
    // and the browser names the encoding it used in _charset_: the CGI never guesses.
    const char* const charset = p.m_cgiStrCode == 1 ? "UTF-8" : "EUC-JP";
    std::string f = "<form method=\"GET\" action=\"";
    AppendHtmlEscaped(f, action);
    f += "\" accept-charset=\"";
    f += charset;
    f += "\" class=\"queltform\">\r\n<input type=\"hidden\" name=\"_charset_\" value=\"";
    f += charset;
    f += "\">\r\n\r\n<table class=\"quelttable\">\r\n\r\n";
    // What the CGI's encoding carries: a choice as the CGI has the card's value it is compared
    // with, the rest as the generator writes it.
    CCgiCharacters carried = Characters();
    const bool oneWord = (p.m_cgiStyle & CQueltProperty::kCgiKeywordSearch) != 0;
    for (int i = 0; i < m_data.GetItemCount(); ++i) {
        const CItemProperty& item = m_data.m_header.GetItemProperty(i);
        if (!item.m_isCgiItemView) continue;
        char field[32];
        char mode[32];
        // Field names use the 0-based item index in two digits, so item 3 gives data03 and mode03.
        std::snprintf(field, sizeof field, "data%02d", i);
        std::snprintf(mode, sizeof mode, "mode%02d", i);
        // In keyword mode, the first visible item gives the single text field, labelled with a
        // fixed word, and the loop ends there.
        if (oneWord) {
            f += "<tr><td class=\"item\">";
            f += SJ("検索語").View();
            f += "</td><td class=\"value\"><input type=\"text\" name=\"";
            f += field;
            f += "\" class=\"quelttext\"></td></tr>\r\n\r\n";
            break;
        }
        f += "<tr><td class=\"item\">";
        AppendHtmlEscaped(f, m_data.m_header.GetValue(i));
        if (!item.m_isCgiSelect) {
            f += "</td><td class=\"value\"><input type=\"text\" name=\"";
            f += field;
            f += "\" class=\"quelttext\">";
            // Numeric items get a second select whose values 0, 1 and 2 are sent as modeNN.
            if (m_data.IsNumericItem(i)) {
                f += "<select name=\"";
                f += mode;
                f += "\">\r\n<option value=\"0\">";
                f += SJ("以下").View();
                f += "\r\n<option value=\"1\">";
                f += SJ("に等しい").View();
                f += "\r\n<option value=\"2\">";
                f += SJ("以上").View();
                f += "</select>";
            }
            f += "</td></tr>\r\n\r\n";
            continue;
        }
        f += "</td><td class=\"value\"><select name=\"";
        f += field;
        // The "none" option comes first, so a select that is left alone sends "none".
        f += "\">\r\n<option value=\"none\">";
        f += SJ("指定なし").View();
        f += "\r\n";
        auto option = [&](std::string_view value) {
            // Each option's value is held as a card value, so the text shown and sent is the one
            // the CGI compares with the card.
            const std::string c = carried.Hold(value, CCgiCharacters::kValue);
            f += "<option value=\"";
            AppendHtmlEscaped(f, c);
            f += "\">";
            AppendHtmlEscaped(f, c);
            f += "\r\n";
        };
        // A typed item lists its fixed options in their stored order; only type 0 gathers the
        // values from the displayed cards.
        if (item.m_type != 0) {
            for (int k = 0; k < item.m_optionArray.GetSize(); ++k) option(item.m_optionArray[k].View());
        } else {
            // Each distinct value once (values equal only when folded are both kept), in
            // folded order; empty values give no option.
            std::unordered_set<std::string_view> seen;
            CStringArray values;
            const int count = m_data.DisplayCardCount();
            for (int c = 0; c < count; ++c) {
                const std::string_view v = m_data.CardAt(c)->ValueView(i);
                if (!v.empty() && seen.insert(v).second) values.Add(CString(v));
            }
            SortStringArrayFolded(values, FOLD_ALL);
            for (int k = 0; k < values.GetSize(); ++k) option(values[k].View());
        }
        f += "</select>\r\n</td></tr>\r\n\r\n";
    }
    f += "</table>\r\n<p><input type=\"submit\" value=\"";
    f += SJ("　検　索　").View();
    f += "\" class=\"queltsubmit\">";
    f += SJ("　　").View();
    f += "<input type=\"reset\" value=\"";
    f += SJ("リセット").View();
    f += "\" class=\"queltreset\"></p>\r\n</form>\r\n";
    // The whole form, options included, is held once more as written text, and the total of both
    // kinds goes to held.
    f = carried.Hold(f, CCgiCharacters::kWritten);
    if (held) *held = carried.Total();
    return CString(f);
}

CString SearchCgiGenerator::FormTemplatePath() const { return Resolve(m_data.m_property.m_cgiHtmlTemplate); }

BOOL SearchCgiGenerator::BuildFormPage(std::string& bytes, int& held, int& lost) const {
    const CQueltProperty& p = m_data.m_property;
    CString form = BuildForm(&held);
    lost = 0;
    if (p.m_cgiHtmlTemplate.IsEmpty()) {
        // The built-in page is in Shift_JIS unless the CGI uses UTF-8, in which case the whole
        // page is converted and the meta tag names utf-8.
        std::string page = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html;charset=";
        page += p.m_cgiStrCode == 1 ? "utf-8" : "Shift_JIS";
        page += "\">\r\n<title>";
        page += p.m_cgiHtmlTitle.View();
        page += "</title>\r\n<style>\r\n";
        if (!(p.m_cgiStyle & CQueltProperty::kCgiNoFormStyle)) {
            page += "h1 {\n\tborder-radius: 5px;\n\tbackground-color: #3366CC;\n\tcolor:white;\n\tpadding: 0.5em;\n}\n";
            page += "input[type=text]{\n\tborder-radius: 5px;\n\tpadding: 0.5em;\n\tmargin:0.5em 0;\n}\n";
            page += "select{\n\tborder-radius: 5px;\n\tpadding: 0.5em;\n\tmargin:0.5em 0;\n}\n";
            page += "input[type=submit]{\n\tborder-radius: 5px;\n\tpadding: 0.5em 2em;\n}\n";
            page += "input[type=reset]{\n\tborder-radius: 5px;\n\tpadding: 0.5em;\n}\n";
        }
        page += p.m_cgiHtmlBody.BuildBodyCss(FALSE).View();
        page += "</style>\r\n";
        if (!p.m_cgiHtmlCss.IsEmpty()) {
            page += "<link rel=\"stylesheet\" type=\"text/css\" href=\"";
            AppendHtmlEscaped(page, p.m_cgiHtmlCss.View());
            page += "\">\r\n";
        }
        page += "</head>\r\n<body>\r\n<h1>";
        page += p.m_cgiHtmlTitle.View();
        page += "</h1>\r\n";
        page += form.View();
        if (!p.m_cgiHtmlReturnUrl.IsEmpty()) {
            page += "<a href=\"";
            AppendHtmlEscaped(page, p.m_cgiHtmlReturnUrl.View());
            page += "\">";
            page += SJ("戻る").View();
            page += "</a>";
        }
        page += "</body>\r\n</html>\r\n";
        CCgiCharacters carried = Characters();
        page = carried.Hold(page, CCgiCharacters::kWritten);
        // Adds the page's own characters written as '?' to those of the form.
        held += carried.Total();
        if (p.m_cgiStrCode == 1) page = std::string(AnsiToUtf8Str(page, &lost).View());
        bytes = std::move(page);
        return TRUE;
    }

    const CString templPath = FormTemplatePath();
    std::string templ;
    try {
        CStreamFile file;
        file.Open(templPath, "rb");
        templ = std::string(file.ReadAll().View());
        file.Close();
    } catch (const CHaskoFileException& e) {
        ShowError("HTMLテンプレートファイルの読込が出来ません", e, templPath);
        return FALSE;
    }
    // A template that is detected as Shift_JIS but is also valid UTF-8 is treated as UTF-8. The
    // form is converted into the template's encoding, and the template's other bytes are written
    // as they were read.
    int code = DetectJapaneseEncodingBuf(templ.c_str());
    if (code == ENCODING_SJIS && IsValidUtf8Buf(templ.c_str())) code = ENCODING_UTF8;
    ConvertCharsetStr(form, code, &lost);
    // Every %%QUELT_FORM%% in the template is replaced; a template without one is written with no
    // form.
    ReplaceEvery(templ, "%%QUELT_FORM%%", form.View());
    bytes = std::move(templ);
    return TRUE;
}

BOOL SearchCgiGenerator::WriteFormPage() {
    const CQueltProperty& p = m_data.m_property;
    // Named by another user's settings outside the card file's folder: read only when the user
    // says so.
    if (!p.m_cgiHtmlTemplate.IsEmpty() && !p.m_settingsOrigin.MayRead(FormTemplatePath())) return FALSE;
    std::string bytes;
    int held = 0, lost = 0;
    if (!BuildFormPage(bytes, held, lost)) return FALSE;
    const CString path = FormPagePath();
    if (!CheckWritten(held, lost, path)) return FALSE;
    return WriteWhole(path, bytes, "HTMLファイル書き込みが出来ません");
}

BOOL SearchCgiGenerator::Generate() {
    const CQueltProperty& p = m_data.m_property;
    // The interpreter line is the one text that is not inside a literal: a line end there would
    // start the program with text of the settings.
    for (const char c : p.m_perlPath.View()) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            AfxMessageBox(SJ("Perlのパスに改行や制御文字は使えません"), MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    // Runs before anything is built, since a yes switches the settings to UTF-8, which changes
    // both outputs.
    if (!ChooseEncoding()) return FALSE;
    // A template named by another user's settings outside the card file's folder is read only
    // when the user says so.
    if (!p.m_cgiHtmlTemplate.IsEmpty() && !p.m_settingsOrigin.MayRead(FormTemplatePath())) return FALSE;

    // Each file is written when it could be made, also when the other could not; neither when
    // either would hold '?' the user was not told of.
    std::string cgi, page;
    int cgiHeld = 0, cgiLost = 0, pageHeld = 0, pageLost = 0;
    // Both outputs are built and checked before either is written, so one refused check leaves
    // both files unwritten.
    const BOOL cgiMade = BuildPerlCgi(cgi, cgiHeld, cgiLost);
    const BOOL pageMade = BuildFormPage(page, pageHeld, pageLost);
    const CString cgiPath = CgiPath(), pagePath = FormPagePath();
    // An output that could not be made skips its check, so the other is still written and the
    // result is FALSE. A missing template resource shows its message, the page is still written,
    // and Generate returns FALSE.
    const BOOL cgiChecked = !cgiMade || CheckWritten(cgiHeld, cgiLost, cgiPath);
    const BOOL pageChecked = !pageMade || CheckWritten(pageHeld, pageLost, pagePath);
    if (!cgiChecked || !pageChecked) return FALSE;
    const BOOL cgiWritten = cgiMade && WriteProgram(cgiPath, cgi);
    const BOOL pageWritten = pageMade && WriteWhole(pagePath, page, "HTMLファイル書き込みが出来ません");
    return cgiWritten && pageWritten;
}
