/*
 * Renders a card file's data as HTML pages labelled Shift_JIS: a list table with one row per
 * displayed card, card tables for chosen cards, and per-card pages linked from the list. Settings
 * come from the data's property block and item properties; table colours and the cell line-break
 * choice come from the profile. Tables are appended to a std::string, and the list goes through a
 * Sink that can pass it to the output file a megabyte at a time. A page either fills a template's
 * %%HTML%% marker or gets a head, inline CSS and a return link. The Write* methods turn file
 * errors, declined templates and stopped card-page runs into 0.
 */
#include "HtmlWriter.h"

#include <cstdio>
#include <string_view>

#include "Codec932.h"
#include "Collections.h"
#include "Escaping.h"
#include "HostServices.h"
#include "ItemProperty.h"
#include "JisEucCodec.h"
#include "ListText.h"
#include "PathUtil.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "StreamFile.h"
#include "TextEncoding.h"

namespace {

// Every line end in the generated pages is CR LF.
constexpr std::string_view kCrLf = "\r\n";

std::string_view ViewOf(const CString& text) { return text.View(); }

// Shows a file error the way every page writer reports it.
void ReportFileError(const CHaskoFileException& e) { AfxMessageBox(e.GetText(), MB_OK | MB_ICONEXCLAMATION); }

// One CSS rule in the pretty form, with CR LF after it.
struct CssRule {
    std::string text;
    // count is the number of declarations added; a rule with none closes as 'selector {}' on one
    // line.
    int count = 0;
    explicit CssRule(std::string_view selector) : text(selector) { text += " {"; }
    CssRule& Add(std::string_view name, std::string_view value) {
        text += kCrLf;
        text += '\t';
        text += name;
        text += ": ";
        text += value;
        text += ';';
        ++count;
        return *this;
    }
    void AppendTo(std::string& out) {
        if (count > 0) text += kCrLf;
        text += '}';
        out += text;
        out += kCrLf;
    }
};

// 1 is centre and 2 is right. Any other value gives null, and AppendAlignRules then writes no
// rule, leaving the browser's default.
const char* AlignValue(int align) { return align == 1 ? "center" : align == 2 ? "right" : nullptr; }

// Where the file name begins: after the last path separator ('\' too, for names typed as on
// Windows).
std::size_t NameStart(std::string_view path) {
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string_view::npos ? 0 : sep + 1;
}

// Replaces every occurrence of name in text by value, in one pass (a value holding the name is
// not looked at again).
void ReplaceAll(std::string& text, std::string_view name, std::string_view value) {
    // An empty name would match at every position, and with an empty value the search would never
    // move forward.
    if (name.empty()) return;
    std::size_t at = 0;
    while ((at = text.find(name, at)) != std::string::npos) {
        text.replace(at, name.size(), value);
        // Skips past the inserted value: replacing '%%A%%' by 'x%%A%%' in '%%A%%-' gives 'x%%A%%-'
        // and stops there.
        at += value.size();
    }
}

}  // namespace

// Text of a table: kept in memory, or (with a file) passed on to the file in large pieces, so
// that a list of a million cards never needs the whole page in memory.
class CHtmlWriter::Sink {
public:
    explicit Sink(CStreamFile* file = nullptr) : m_file(file) {}
    std::string& Text() { return m_text; }
    // Flush(false) writes only once the text reaches kChunk (1,048,576 bytes); Flush(true) writes
    // whatever is left. Without a file neither one writes, and the whole text stays in Text().
    void Flush(bool always) {
        if (!m_file || (!always && m_text.size() < kChunk)) return;
        m_file->Write(m_text.data(), m_text.size());
        m_text.clear();
    }

private:
    static constexpr std::size_t kChunk = 1 << 20;
    CStreamFile* m_file;
    std::string m_text;
};

// Colours default to 'ffffff' and go into the CSS after '#'. TableRet 1 puts CR LF after every
// list cell.
CHtmlWriter::CHtmlWriter(CQueltData* data) : m_data(data) {
    CProfileStore& profile = GetProfileStore();
    m_color1 = profile.GetProfileString("Table", "Color1", "ffffff");
    m_color2 = profile.GetProfileString("Table", "Color2", "ffffff");
    m_color4 = profile.GetProfileString("Table", "Color4", "ffffff");
    m_color5 = profile.GetProfileString("Table", "Color5", "ffffff");
    m_tableRet = static_cast<int>(profile.GetProfileInt("Table", "TableRet", 0));
}

CHtmlWriter::~CHtmlWriter() = default;

// Keeps the chosen card indexes for WriteCardsPage. Each must lie in 0..DisplayCardCount()-1. The
// first index that does not is reported and gives 0, leaving m_cards with only the indexes before
// it. An empty array gives 1 and no cards.
int CHtmlWriter::AssignCards(const CUIntArray& cards) {
    m_cards.clear();
    const int count = m_data->DisplayCardCount();
    for (int k = 0; k < cards.GetSize(); ++k) {
        const int c = static_cast<int>(cards[k]);
        if (c < 0 || c >= count) {
            AfxMessageBox(SJ("エラー：選択中カードの妥当性チェックに失敗しました"), MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        m_cards.push_back(c);
    }
    return 1;
}

BOOL CHtmlWriter::HasListLinkColumn() const {
    const CQueltProperty& p = m_data->m_property;
    // m_htmlParamPage is the placement combo's index: 0 both, 1 card only, 2 list only, 3 none.
    // Index 0 adds the column only when an address is set; index 2 adds it whatever the address.
    return (!p.m_htmlParamUrl.IsEmpty() && p.m_htmlParamPage == 0) || p.m_htmlParamPage == 2;
}

BOOL CHtmlWriter::HasCardLinkRow() const {
    const CQueltProperty& p = m_data->m_property;
    // Same rule for the card table's link row, with 1 as the card-only choice.
    return (!p.m_htmlParamUrl.IsEmpty() && p.m_htmlParamPage == 0) || p.m_htmlParamPage == 1;
}

std::string CHtmlWriter::ItemName(int i) const {
    std::string out;
    // Item names are HTML-escaped before they go into a th or td.
    AppendHtmlEscaped(out, m_data->m_header.ValueView(i));
    return out;
}

void CHtmlWriter::AppendValue(std::string& out, int c, int i) const {
    const Quelt* card = m_data->CardAt(c);
    // An item beyond the card's own count becomes a full-width space. An HTML-typed item is copied
    // as stored, or a full-width space when empty. Any other item goes through AppendValueAsHtml.
    if (i >= card->GetCount()) {
        out += ViewOf(SJ("　"));
    } else if (m_data->m_header.GetItemProperty(i).m_type == CItemProperty::kTypeHtml) {
        const std::string_view value = card->ValueView(i);
        out += value.empty() ? ViewOf(SJ("　")) : value;
    } else {
        card->AppendValueAsHtml(out, i);
    }
}

void CHtmlWriter::AppendCardTable(std::string& out, int c) const {
    const CQueltProperty& p = m_data->m_property;
    // With the class flag, the table and cells carry the classes that BuildCardCss's selectors
    // name; without it, plain tags are written.
    const bool cls = p.m_isHtmlClass != 0;
    out += cls ? "<table class=\"Quelt\">\r\n" : "<table>\r\n";
    const char* label = cls ? "<tr><td class=\"label\">" : "<tr><td>";
    const char* value = cls ? "</td><td class=\"value\">" : "</td><td>";
    // One row per item shown in card view, in header order, then the optional link row.
    for (int i : ShownItems(FALSE)) {
        out += label;
        out += ItemName(i);
        out += value;
        AppendValue(out, c, i);
        out += "</td>\r\n</tr>\r\n";
    }
    if (HasCardLinkRow()) {
        out += label;
        // The link title and text are written as stored; only the built address is escaped.
        out += ViewOf(p.m_htmlParamTitle);
        out += value;
        out += "<a href=\"";
        AppendHtmlEscaped(out, ViewOf(BuildParamUrl(c)));
        out += "\">";
        out += ViewOf(p.m_htmlParamStr);
        out += "</a></td>\r\n</tr>\r\n";
    }
    out += "</table>\r\n";
}

CString CHtmlWriter::BuildCardTable(int c) const {
    std::string out;
    AppendCardTable(out, c);
    return CString(out);
}

std::vector<CHtmlWriter::ListColumn> CHtmlWriter::ListColumns() const {
    std::vector<ListColumn> columns;
    const bool cls = m_data->m_property.m_isHtmlClass != 0;
    for (int i : ShownItems(TRUE)) {
        // The opening tags are made once per table, not once per row. With the class flag each tag
        // carries 'CItem' and the one-based item number, so item 0 gives class "CItem1".
        columns.push_back({i, cls ? "<td class=\"CItem" + std::to_string(i + 1) + "\">" : std::string("<td>")});
    }
    return columns;
}

void CHtmlWriter::AppendListRow(std::string& out, int c, BOOL withCardPages,
                                const std::vector<ListColumn>& columns) const {
    const CQueltProperty& p = m_data->m_property;
    const bool cls = p.m_isHtmlClass != 0;
    // TableRet 1 puts CR LF after every cell; otherwise a row's cells run on one line.
    const std::string_view cellEnd = m_tableRet == 1 ? "</td>\r\n" : "</td>";
    out += cls ? "<tr class=\"Card\">" : "<tr>";
    if (HasListLinkColumn()) {
        out += "<td><A href=\"";
        AppendHtmlEscaped(out, ViewOf(BuildParamUrl(c)));
        out += "\">\r\n";
        out += ViewOf(p.m_htmlParamStr);
        out += "\r\n</A>";
        out += cellEnd;
    }
    std::string page;
    // The card page is linked by name alone (CardPagePath with fullPath FALSE). WriteCardPageFile
    // puts the pages beside the list page, so the relative link finds them.
    if (withCardPages) AppendHtmlEscaped(page, ViewOf(CardPagePath(c, FALSE)));
    // Link item 0 gives a separate detail column. Link item k+1 instead wraps item k's own cell,
    // and gives no link at all when item k is not a list column.
    if (withCardPages && p.m_htmlLinkItem == 0) {
        out += "<td><a href=\"";
        out += page;
        out += "\">\r\n";
        out += ViewOf(SJ("詳細"));
        out += "\r\n</a>";
        out += cellEnd;
    }
    for (const ListColumn& column : columns) {
        out += column.open;
        if (withCardPages && p.m_htmlLinkItem == column.item + 1) {
            out += "<a href=\"";
            out += page;
            out += "\">";
            AppendValue(out, c, column.item);
            out += "</a>";
        } else {
            AppendValue(out, c, column.item);
        }
        out += cellEnd;
    }
    out += "</tr>";
}

CString CHtmlWriter::BuildListRow(int c, BOOL withCardPages) const {
    std::string out;
    AppendListRow(out, c, withCardPages, ListColumns());
    return CString(out);
}

void CHtmlWriter::AppendListTable(Sink& sink, BOOL withCardPages) {
    const CQueltProperty& p = m_data->m_property;
    const bool cls = p.m_isHtmlClass != 0;
    std::string& out = sink.Text();
    // The header cells follow the same order as AppendListRow's cells: link column, detail column,
    // then the listed items.
    out += cls ? "<table class=\"QueltList\">\r\n" : "<table>\r\n";
    out += cls ? "<tr class=\"ItemName\">" : "<tr>";
    if (HasListLinkColumn()) {
        out += "<th>";
        out += ViewOf(p.m_htmlParamTitle);
        out += "</th>\r\n";
    }
    if (withCardPages && p.m_htmlLinkItem == 0) {
        out += "<th>";
        out += ViewOf(SJ("詳細"));
        out += "</th>\r\n";
    }
    for (int i : ShownItems(TRUE)) {
        if (cls) {
            out += "<th class=\"Item";
            out += std::to_string(i + 1);
            out += "\">";
        } else {
            out += "<th>";
        }
        out += ItemName(i);
        out += m_tableRet == 1 ? "</th>\r\n" : "</th>";
    }
    out += "</tr>\r\n";
    const std::vector<ListColumn> columns = ListColumns();
    const int count = m_data->DisplayCardCount();
    // Each card's page is written before its row, so no row links to a page that failed.
    for (int c = 0; c < count; ++c) {
        if (withCardPages) {
            // The first page that cannot be written ends the export: the pages after it would
            // fail the same way, and a list page must not link to pages that are not there.
            try {
                WriteCardPageFile(c, TRUE);
            } catch (const CHaskoFileException& e) {
                // c is both the failing card's index and the number of pages already written.
                throw CardPagesStopped{c, count, e.GetText()};
            }
        }
        AppendListRow(out, c, withCardPages, columns);
        out += kCrLf;
        // A sink with a file writes out each full megabyte here; a sink in memory keeps growing.
        sink.Flush(false);
    }
    out += "</table>\r\n";
}

// Builds the table in memory, still writing card pages when asked. A stopped run is reported and,
// like a declined template, gives an empty string.
CString CHtmlWriter::BuildListTable(BOOL withCardPages) {
    Sink sink;
    try {
        AppendListTable(sink, withCardPages);
    } catch (const CardPagesStopped& stopped) {
        ReportStopped(stopped);
        return CString();
    } catch (const Declined&) {
        return CString();
    }
    return CString(sink.Text());
}

void CHtmlWriter::ReportStopped(const CardPagesStopped& stopped) {
    CString text;
    // The total comes before the written count in the arguments, as the message names them.
    text.Format(
        static_cast<LPCTSTR>(SJ("カード別ページ %d 件のうち %d 件を書き込んだところで中止しました。"
                                "一覧表のページは書き換えていません。")),
        stopped.total, stopped.written);
    AfxMessageBox(text + "\n" + stopped.why, MB_OK | MB_ICONEXCLAMATION);
}

CString CHtmlWriter::EncodeParam(const CString& text) const {
    std::string converted;
    // m_htmlParamCode is the conversion combo's index. 1 keeps the stored bytes, 2 to 4 convert
    // them first, and each of these is then URL-encoded. 0 or any other value returns the text
    // unchanged, without URL encoding.
    switch (m_data->m_property.m_htmlParamCode) {
        case 1: converted = text.ToStdString(); break;
        case 2: SjisToJisBuf(text.View(), converted); break;
        case 3: SjisToEucJpBuf(text.View(), converted); break;
        case 4: converted = AnsiToUtf8Str(text.View()).ToStdString(); break;
        default: return text;
    }
    CString encoded;
    UrlEncodeBuf(CString(converted), encoded);
    return encoded;
}

CString CHtmlWriter::BuildParamUrl(int c) const {
    // Each item with parameter names gives its value under every comma-separated name. Names like
    // '%%ID%%' are replaced inside the address; the others are appended as name=value. Example:
    // names 'id,%%ID%%', value 12 and address 'p.cgi?k=%%ID%%' give 'p.cgi?k=12&id=12'.
    std::string address(ViewOf(m_data->m_property.m_htmlParamUrl));
    std::string query;
    const Quelt* card = m_data->CardAt(c);
    const int items = m_data->GetItemCount();
    for (int i = 0; i < items; ++i) {
        const CString& names = m_data->m_header.GetItemProperty(i).m_htmlLinkName;
        if (names.IsEmpty()) continue;
        CStringArray pieces;
        SplitByString(names, ",", pieces);
        // A card shorter than the header passes an empty value.
        const CString value = EncodeParam(i < card->GetCount() ? CString(card->GetValue(i)) : CString());
        for (int k = 0; k < pieces.GetSize(); ++k) {
            const std::string_view name = ViewOf(pieces[k]);
            // The length test needs more than four characters, so '%%%%', with nothing between the
            // markers, is not a placeholder.
            const bool placeholder = name.size() > 4 && name.substr(0, 2) == "%%" &&
                                     name.substr(name.size() - 2) == "%%";
            if (placeholder) {
                ReplaceAll(address, name, value.View());
                continue;
            }
            if (!query.empty()) query += '&';
            query += name;
            query += '=';
            query += value.View();
        }
    }
    if (!query.empty()) {
        // Joins with '?' unless the address already has one, and then with '&'.
        address += address.find('?') == std::string::npos ? '?' : '&';
        address += query;
    }
    return CString(address);
}

// Inserts the number before the extension. With the file setting 'out/list.html' and card 0, the
// name alone is 'list-card0001.html'; fullPath keeps the resolved folder in front.
CString CHtmlWriter::CardPagePath(int c, BOOL fullPath) const {
    const CString source = fullPath ? OutputPath() : m_data->m_property.m_htmlFileName;
    const std::string_view path = source.View();
    const std::size_t nameAt = NameStart(path);
    // A name without "." takes the suffix after the whole name.
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < nameAt) dot = path.size();
    std::string name(path.substr(fullPath ? 0 : nameAt, dot - (fullPath ? 0 : nameAt)));
    char number[32];
    // %04d pads to four digits but never cuts: card index 11999 gives '-card12000'.
    std::snprintf(number, sizeof number, "-card%04d", c + 1);
    name += number;
    name += path.substr(dot);
    return CString(name);
}

// Template and output paths are both resolved through the data's NamedPath.
CString CHtmlWriter::ResolvePath(const CString& path) const { return m_data->NamedPath(path); }

CString CHtmlWriter::OutputPath() const { return ResolvePath(m_data->m_property.m_htmlFileName); }

void CHtmlWriter::AppendHead(std::string& out, const CString& title) {
    out += "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n";
    out += "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=Shift_JIS\"><title>";
    out += title.View();
    out += "</title>\r\n";
}

std::string CHtmlWriter::ReadNamedTemplate(const CString& path) const {
    // Read (and asked about) once for the export: every card page shares its template.
    const std::string key(path.View());
    if (const auto read = m_namedTemplates.find(key); read != m_namedTemplates.end())
        return read->second;
    // A template that another user's settings name outside the card file's folder is read only
    // when the user says so.
    if (!m_data->m_property.m_settingsOrigin.MayRead(path)) throw Declined{};
    // Only a template actually read is cached. A declined one throws before emplace, and the
    // Declined handlers in the callers end the export.
    return m_namedTemplates.emplace(key, ReadTemplate(path)).first->second;
}

std::string CHtmlWriter::ReadTemplate(const CString& path) {
    CStreamFile file;
    // Reads in 64 KiB pieces until Read returns 0.
    file.Open(path, "rb");
    std::string text;
    char buffer[65536];
    for (;;) {
        const std::size_t got = file.Read(buffer, sizeof buffer);
        if (got == 0) break;
        text.append(buffer, got);
    }
    file.Close();
    return text;
}

// Every '%%HTML%%' in the template gets the body; a template without the marker is written without
// the table.
void CHtmlWriter::FillTemplate(std::string& page, const std::string& body) { ReplaceAll(page, "%%HTML%%", body); }

namespace {

// An empty style-sheet setting adds no link.
void AppendStyleSheetLink(std::string& out, const CString& css) {
    if (css.IsEmpty()) return;
    out += "<link rel=\"stylesheet\" type=\"text/css\" href=\"";
    AppendHtmlEscaped(out, css.View());
    out += "\">\r\n";
}

// An empty address adds no rule and no link.
void AppendReturnLink(std::string& out, const CString& address) {
    if (address.IsEmpty()) return;
    out += "<hr>\r\n<p><a href=\"";
    AppendHtmlEscaped(out, address.View());
    out += "\">";
    out += SJ("戻る").View();
    out += "</a></p>";
}

void WriteAll(CStreamFile& file, const std::string& text) {
    if (!text.empty()) file.Write(text.data(), text.size());
}

}  // namespace

// Writes the list page to OutputPath, with the card pages beside it when asked. Returns 1, or 0
// after a reported file error, a reported stopped run, or a declined template.
int CHtmlWriter::WriteListPage(BOOL withCardPages) {
    const CQueltProperty& p = m_data->m_property;
    try {
        if (!p.m_htmlListTemplate.IsEmpty()) {
            // The template is read before the table, so a declined template stops the export
            // before any card page is written.
            std::string page = ReadNamedTemplate(ResolvePath(p.m_htmlListTemplate));
            // With a template, the whole table is built in memory, since it has to be placed
            // inside the template's text.
            Sink sink;
            AppendListTable(sink, withCardPages);
            FillTemplate(page, sink.Text());
            CStreamFile file;
            file.Open(OutputPath(), "wb");
            WriteAll(file, page);
            file.Close();
            return 1;
        }
        CStreamFile file;
        file.Open(OutputPath(), "wb");
        // Without a template the page streams: the head goes into the sink's text, and the table
        // flushes to the file as it grows.
        Sink sink(&file);
        std::string& out = sink.Text();
        AppendHead(out, p.m_htmlTitleStr);
        out += "<style>\r\n";
        // The inline CSS comes before the linked style sheet, so for equal selectors the sheet's
        // rules win.
        out += BuildListCss(withCardPages).View();
        out += "</style>\r\n";
        AppendStyleSheetLink(out, p.m_htmlCss);
        out += "</head>\r\n<body>\r\n";
        if (!p.m_htmlTitleStr.IsEmpty() || !p.m_htmlText.IsEmpty()) {
            out += "<div id=\"header\">\r\n";
            if (!p.m_htmlTitleStr.IsEmpty()) {
                out += "<h1 class=\"quelttitle\">";
                out += p.m_htmlTitleStr.View();
                out += "</h1>\r\n";
            }
            if (!p.m_htmlText.IsEmpty()) {
                out += "<p class=\"quelttext\">";
                out += p.m_htmlText.View();
                out += "</p>\r\n";
            }
            out += "</div>\r\n";
        }
        AppendListTable(sink, withCardPages);
        // AppendListTable leaves the table's tail in the same text, so the return link and closing
        // tags follow it before the final flush.
        AppendReturnLink(out, p.m_htmlReturn);
        out += "\r\n</body>\r\n</html>\r\n";
        // Writes whatever the last partial chunk left.
        sink.Flush(true);
        file.Close();
        return 1;
    } catch (const CHaskoFileException& e) {
        ReportFileError(e);
        return 0;
    } catch (const CardPagesStopped& stopped) {
        // The list page's new file is thrown away with the stream: the old one stays.
        ReportStopped(stopped);
        return 0;
    } catch (const Declined&) {
        return 0;
    }
}

int CHtmlWriter::WriteCardsPage() {
    const CQueltProperty& p = m_data->m_property;
    // Cards beyond the current display count are skipped.
    std::string body;
    for (int c : m_cards)
        if (c < m_data->DisplayCardCount()) AppendCardTable(body, c);
    try {
        std::string page;
        // A card template gets only the card tables in place of its marker; nothing else is added.
        if (!p.m_htmlCardTemplate.IsEmpty()) {
            page = ReadNamedTemplate(ResolvePath(p.m_htmlCardTemplate));
            FillTemplate(page, body);
        } else {
            AppendHead(page, p.m_htmlTitleStr);
            page += "<style>\r\n";
            page += BuildCardCss().View();
            page += "</style>\r\n";
            AppendStyleSheetLink(page, p.m_htmlCss);
            page += "</head>\r\n<body>\r\n";
            if (!p.m_htmlTitleStr.IsEmpty()) {
                page += "<h1>";
                page += p.m_htmlTitleStr.View();
                page += "</h1>\r\n";
            }
            if (!p.m_htmlText.IsEmpty()) {
                page += "<p class=\"quelttext\">";
                page += p.m_htmlText.View();
                page += "</P>\r\n";
            }
            page += body;
            AppendReturnLink(page, p.m_htmlReturn);
            page += "\r\n</body>\r\n</html>\r\n";
        }
        CStreamFile file;
        file.Open(OutputPath(), "wb");
        WriteAll(file, page);
        file.Close();
        return 1;
    } catch (const CHaskoFileException& e) {
        ReportFileError(e);
        return 0;
    } catch (const Declined&) {
        return 0;
    }
}

// Reports errors itself; AppendListTable calls WriteCardPageFile directly, so that it can turn
// errors into CardPagesStopped.
int CHtmlWriter::WriteCardPage(int c, BOOL separate) {
    try {
        WriteCardPageFile(c, separate);
        return 1;
    } catch (const CHaskoFileException& e) {
        ReportFileError(e);
        return 0;
    } catch (const Declined&) {
        return 0;
    }
}

void CHtmlWriter::WriteCardPageFile(int c, BOOL separate) {
    const CQueltProperty& p = m_data->m_property;
    // A separate page goes to the numbered file beside the list page; otherwise the card page
    // takes the list page's own output file.
    const CString target = separate ? CardPagePath(c, TRUE) : OutputPath();
    std::string page;
    // With a template, only the card table is filled in: no head, title or return link is added.
    if (!p.m_htmlCardTemplate.IsEmpty()) {
        page = ReadNamedTemplate(ResolvePath(p.m_htmlCardTemplate));
        std::string table;
        AppendCardTable(table, c);
        FillTemplate(page, table);
    } else {
        AppendHead(page, p.m_htmlCTitle);
        AppendStyleSheetLink(page, p.m_htmlCss);
        page += "</head>\r\n<body>\r\n";
        if (!p.m_htmlCTitle.IsEmpty()) {
            page += "<h1>";
            page += p.m_htmlCTitle.View();
            page += "</h1>\r\n";
        }
        AppendCardTable(page, c);
        page += "\r\n<hr>\r\n<p><a href=\"";
        // The return link is built from the card page's path and the list page's; when the page is
        // not separate, both are the same file.
        AppendHtmlEscaped(page, MakeRelativeUrl(target, OutputPath()).View());
        page += "\">";
        page += SJ("戻る").View();
        page += "</a></p>\r\n</body>\r\n</html>\r\n";
    }
    CStreamFile file;
    file.Open(target, "wb");
    WriteAll(file, page);
    file.Close();
}

CString CHtmlWriter::BuildListCss(BOOL withCardPages) const {
    const CQueltProperty& p = m_data->m_property;
    const bool color = p.m_isHtmlColor != 0;
    std::string out;
    // With the colour flag: Color1 colours the first header cell, Color2 the other header cells,
    // Color4 each row's first cell, and Color5 the other cells.
    CssRule("table.QueltList").Add("border-collapse", "collapse").AppendTo(out);
    CssRule th("table.QueltList th");
    th.Add("border", "1px solid gray").Add("padding", "0.2em");
    if (color) th.Add("background-color", "#" + m_color2.ToStdString());
    th.AppendTo(out);
    CssRule td("table.QueltList td");
    td.Add("border", "1px solid gray").Add("padding", "0.2em");
    if (color) td.Add("background-color", "#" + m_color5.ToStdString());
    td.AppendTo(out);
    CssRule thFirst("table.QueltList th:first-child");
    // Without colour, the first-child rules are still written, empty, as 'selector {}'.
    if (color) thFirst.Add("background-color", "#" + m_color1.ToStdString());
    thFirst.AppendTo(out);
    CssRule tdFirst("table.QueltList td:first-child");
    if (color) tdFirst.Add("background-color", "#" + m_color4.ToStdString());
    tdFirst.AppendTo(out);
    // The alignment rules count the columns the table has: the link column, the "詳細" column,
    // then the listed items.
    const int first = (HasListLinkColumn() ? 1 : 0) + (withCardPages && p.m_htmlLinkItem == 0 ? 1 : 0);
    // With both the link column and the detail column, first is 2, so the first listed item is
    // nth-child(3).
    AppendAlignRules(out, TRUE, first,
                     [](int column) { return "table.QueltList td:nth-child(" + std::to_string(column) + ")"; });
    return CString(out);
}

// first is 0 here, so the k-th shown item is row k. The link row after the items gets no alignment
// rule.
CString CHtmlWriter::BuildCardCss() const {
    const CQueltProperty& p = m_data->m_property;
    std::string out;
    CssRule("table.Quelt").Add("border-collapse", "collapse").AppendTo(out);
    CssRule("table.Quelt td,table.Quelt th").Add("border", "1px solid gray").Add("padding", "0.2em").AppendTo(out);
    // Colours by position: Color5 for value cells, Color2 for the first row's value, Color4 for
    // labels, and Color1 for the first row's label.
    if (p.m_isHtmlColor) {
        CssRule("table.Quelt tr td:last-child").Add("background-color", "#" + m_color5.ToStdString()).AppendTo(out);
        CssRule("table.Quelt tr:first-child td:last-child")
            .Add("background-color", "#" + m_color2.ToStdString())
            .AppendTo(out);
        CssRule("table.Quelt tr td:first-child").Add("background-color", "#" + m_color4.ToStdString()).AppendTo(out);
        CssRule("table.Quelt tr:first-child td:first-child")
            .Add("background-color", "#" + m_color1.ToStdString())
            .AppendTo(out);
    }
    // The rows are the items shown in the card table.
    AppendAlignRules(out, FALSE, 0, [](int row) {
        return "table.Quelt tr:nth-child(" + std::to_string(row) + ") td:last-child";
    });
    return CString(out);
}

// Item indexes in header order whose list or card flag is set. Tables, ListColumns and the CSS all
// use this list, so their columns line up.
std::vector<int> CHtmlWriter::ShownItems(BOOL listView) const {
    std::vector<int> shown;
    const int items = m_data->GetItemCount();
    for (int i = 0; i < items; ++i) {
        const CItemProperty& item = m_data->m_header.GetItemProperty(i);
        if (listView ? item.m_isHtmlListView : item.m_isHtmlCardView) shown.push_back(i);
    }
    return shown;
}

void CHtmlWriter::AppendAlignRules(std::string& out, BOOL listView, int first,
                                   const std::function<std::string(int)>& cell) const {
    int n = first;
    for (int i : ShownItems(listView)) {
        // n counts every shown item, aligned or not, so nth-child stays in step with the table.
        ++n;
        if (const char* align = AlignValue(m_data->m_header.GetItemProperty(i).m_align))
            CssRule(cell(n)).Add("text-align", align).AppendTo(out);
    }
}
