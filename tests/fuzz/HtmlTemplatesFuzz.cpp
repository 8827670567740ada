// The HTML templates of the exports: the browser preview's fill of "%%n%%" markers
// (CBrowserPreview::WriteFromTemplate) and the HTML writer's templates of the list page, the
// cards page and a card's page, whose "%%HTML%%" takes the table (CHtmlWriter).
//
// Input: a mode byte (preview, list page, cards page, card page), two bytes of which items are
// HTML items (a bit each), the card (LoadOneCard: up to twelve items), then the template.
//
// Promises: the preview is the template with each marker, from the left, replaced where it stands
// by its item's value (the number from 1 to the item count, without leading zeros; an HTML
// item's value as it is, another's HTML-escaped; CR LF as "<br>"), and what a value brings in
// is never read as a marker; bytes the markers do not take pass as they are, whatever their
// encoding or line ends. A page written from a template is the template with every "%%HTML%%",
// from the left, replaced by the table the writer builds, and nothing else changed.
#include "BrowserPreview.h"
#include "Collections.h"
#include "Escaping.h"
#include "FuzzCards.h"
#include "HtmlWriter.h"
#include "ItemProperty.h"

namespace {

std::string PreviewByRule(CQueltData& data, const std::string& tpl) {
    const Quelt& card = *data.CardAt(0);
    const int count = card.GetCount();
    std::string out;
    for (std::size_t i = 0; i < tpl.size();) {
        std::size_t end = i + 2;
        long item = 0;
        while (tpl.compare(i, 2, "%%") == 0 && end < tpl.size() && tpl[end] >= '0' && tpl[end] <= '9') {
            if (item <= count) item = item * 10 + (tpl[end] - '0');
            ++end;
        }
        if (tpl.compare(i, 2, "%%") != 0 || end == i + 2 || tpl[i + 2] == '0' || item < 1 || item > count ||
            tpl.compare(end, 2, "%%") != 0) {
            out += tpl[i++];
            continue;
        }
        const int n = static_cast<int>(item) - 1;
        std::string value;
        if (data.m_header.GetItemProperty(n).m_type == CItemProperty::kTypeHtml)
            value = card.ValueView(n);
        else
            AppendHtmlEscaped(value, card.ValueView(n));
        for (std::size_t at = 0; (at = value.find("\r\n", at)) != std::string::npos;) value.replace(at, 2, "<br>");
        out += value;
        i = end + 2;
    }
    return out;
}

std::string Replaced(std::string page, const std::string& table) {
    for (std::size_t at = 0; (at = page.find("%%HTML%%", at)) != std::string::npos; at += table.size())
        page.replace(at, 8, table);
    return page;
}

void FuzzHtmlTemplates(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned mode = in.Pick(4);
    const unsigned html = in.Byte() | in.Byte() << 8;
    CQueltData data;
    quelt_fuzz::LoadOneCard(in, data, 12);
    for (int i = 0; i < data.GetItemCount(); ++i)
        if (html & (1u << i)) data.m_header.GetItemProperty(i).m_type = CItemProperty::kTypeHtml;
    const std::string tpl(in.Rest());
    const std::string tplPath = quelt_fuzz::WriteWorkFile("template.html", tpl);
    const std::string outPath = quelt_fuzz::WorkFolder() + "/page.html";

    if (mode == 0) {
        CBrowserPreview preview(data);
        preview.SetTemplatePath(CString(tplPath));
        preview.SetPreviewPath(CString(outPath));
        FUZZ_CHECK(preview.WriteFromTemplate(0) == 1, "the preview was not written");
        const std::string written = quelt_fuzz::ReadWorkFile(outPath);
        const std::string expected = PreviewByRule(data, tpl);
        FUZZ_CHECK(written == expected, "the preview\n" + quelt_fuzz::Hex(written) + "\nby the rule\n" + quelt_fuzz::Hex(expected));
        return;
    }
    CQueltProperty& p = data.m_property;
    p.m_htmlFileName = CString(outPath);
    if (mode == 1) p.m_htmlListTemplate = CString(tplPath);
    else p.m_htmlCardTemplate = CString(tplPath);
    CHtmlWriter writer(&data);
    std::string table;
    int written = 0;
    switch (mode) {
    case 1:
        table = writer.BuildListTable(FALSE).ToStdString();
        written = writer.WriteListPage(FALSE);
        break;
    case 2: {
        CUIntArray cards;
        cards.Add(0);
        FUZZ_CHECK(writer.AssignCards(cards) == 1, "the card list");
        table = writer.BuildCardTable(0).ToStdString();
        written = writer.WriteCardsPage();
        break;
    }
    default:
        table = writer.BuildCardTable(0).ToStdString();
        written = writer.WriteCardPage(0, FALSE);
        break;
    }
    FUZZ_CHECK(written == 1, "the page was not written");
    const std::string page = quelt_fuzz::ReadWorkFile(outPath);
    FUZZ_CHECK(page == Replaced(tpl, table), "the page from the template\n" + quelt_fuzz::Hex(page) + "\nnot the template with the table");
}

// The Parts' examples, worked out by hand: mode, HTML items, the card, the template.
void MakeHtmlTemplatesSeeds(std::vector<std::string>& seeds) {
    using quelt_fuzz::Literal;
    // Item 2 is "a" CR LF "b"; item 1 holds the text of a later marker.
    const std::string card = Literal("\x01name\0%%2%%\0note\0a\r\nb\0");
    seeds.push_back(Literal("\x00\x00\x00") + card + "<table><tr><td>%%2%%</td></tr></table>\r\n%%1%% %%10%% %%3%% %%01%%\n");
    seeds.push_back(Literal("\x00\x01\x00") + card + "<p>%%1%%</p><p>%%%2%%%</p><p>%%2%%2%%</p>");
    // Ten items: the marker of item 1 does not match inside the marker of item 10.
    seeds.push_back(Literal("\x00\x00\x02\x09" "1\0one\0" "2\0two\0" "3\0\0" "4\0\0" "5\0\0" "6\0\0" "7\0\0" "8\0\0" "9\0\0" "10\0<b>ten</b>\0") +
                    "%%10%% %%1%%0%% %%100%%");
    seeds.push_back(Literal("\x01\x00\x00") + card + "<html><body>\r\n%%HTML%%\r\n<hr>%%HTML%%</body></html>\r\n");
    seeds.push_back(Literal("\x01\x00\x00") + card + "<html><body>no table here</body></html>\r\n");
    seeds.push_back(Literal("\x02\x00\x00") + card + "%%HTML%%%%HTML%%HTML%%");
    seeds.push_back(Literal("\x03\x02\x00") + card + "<div>%%HTML%%</div>");
}

}  // namespace

QUELT_FUZZ_TARGET(html_templates, FuzzHtmlTemplates, MakeHtmlTemplatesSeeds);
