// The answers of the page script that the HTML item editor reads (PageAnswers.h): the table at
// the selection, the selection, element lists, the font at the selection and an element
// operation's answer; a table read goes on through the table operations as the editor's do.
//
// Input: a kind byte (bits 0-2: table, selection, elements, font, operation; bit 3: the answer is
// built from fields, else the rest is the answer as it is). Built: the table as the item_table
// target takes it, then the selection's row and cell (a byte each, -1 to 254); the selection's
// kind, HTML and text; elements (a count byte, at most four, each a handle byte, a tag and a
// count byte of attributes, at most four, each a name and a value); the font's face, size byte
// (-1 to 9, 10 for none) and three colour bytes; the operation's answer (a byte: null, a text,
// a number). Texts are code page 932, each up to a zero byte.
//
// Promises: a built answer reads back as it was made (texts in code page 932, spans, handles,
// the font size held to 1 to 7); an answer as it is reads into column spans of 1 to 1,000 and
// row spans of 1 to 65,534 (the browser's limits), a font size of 1 to 7; and the table
// operations on any table read finish (the spans' limits bound them).
#include <algorithm>
#include <cstdio>

#include "Codec932.h"
#include "FuzzSupport.h"
#include "ITable.h"
#include "PageAnswers.h"

namespace {

std::string JsonString(std::string_view cp932Text) {
    const std::string utf8 = cp932::ToUtf8(cp932Text);
    std::string out = "\"";
    for (const char c : utf8) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A text as it comes back: the code page 932 text, when it goes there and back unchanged.
bool RoundTrips(std::string_view cp932Text) {
    int lost = 0;
    return cp932::FromUtf8(cp932::ToUtf8(cp932Text), &lost) == cp932Text && lost == 0;
}

// The table operations at a selection, as the editor runs them on a table read.
void RunTableOperations(std::vector<CITableRow> rows, int row, int cell) {
    if (row < 0 || cell < 0) return;
    const auto copy = [&rows] { return CITable(rows); };
    (void)copy().InsertRow(row);
    CITable table = copy();
    const int column = table.ColumnOfCell(row, cell);
    if (column < 0) return;
    (void)table.InsertColumn(column);
    (void)copy().InsertColumn(column + 1);
    (void)copy().DeleteColumn(column);
    (void)copy().MergeWithNext(row, cell);
}

void FuzzPageAnswers(const std::uint8_t* bytes, std::size_t size) {
    quelt_fuzz::Input in(bytes, size);
    const unsigned kind = in.Byte();
    const bool built = kind & 8;
    std::string json;
    switch (kind & 7) {
    case 0: {
        std::vector<std::vector<std::pair<int, int>>> table;
        if (built) {
            table.resize(in.Pick(17));
            json = "{\"table\":true,\"rows\":[";
            for (std::size_t r = 0; r < table.size(); ++r) {
                json += r ? ",[" : "[";
                table[r].resize(in.Pick(9));
                for (std::size_t c = 0; c < table[r].size(); ++c) {
                    const unsigned b = in.Byte();
                    auto& spans = table[r][c];
                    if (b & 0x80) {
                        spans = {1 + static_cast<int>((in.Byte() << 8 | in.Byte()) % 1000),
                                 1 + static_cast<int>((in.Byte() << 8 | in.Byte()) % 65534)};
                    } else {
                        spans = {1 + static_cast<int>(b & 3), 1 + static_cast<int>((b >> 2) & 3)};
                    }
                    json += (c ? ",[" : "[") + std::to_string(spans.first) + "," + std::to_string(spans.second) + "]";
                }
                json += "]";
            }
            const int row = static_cast<int>(in.Byte()) - 1, cell = static_cast<int>(in.Byte()) - 1;
            json += "],\"row\":" + std::to_string(row) + ",\"cell\":" + std::to_string(cell) + "}";
        } else {
            json = std::string(in.Rest());
        }
        std::vector<CITableRow> rows;
        int row = -2, cell = -2;
        const bool read = pageanswers::ReadTableState(json, rows, row, cell);
        if (built) FUZZ_CHECK(read && rows.size() == table.size(), "a built table read as another");
        for (std::size_t r = 0; read && r < rows.size(); ++r) {
            FUZZ_CHECK(rows[r].GetRowIndex() == static_cast<int>(r), "row indexes");
            for (int c = 0; c < rows[r].GetCellCount(); ++c) {
                const CITableRow::Cell& spans = rows[r].GetCell(c);
                FUZZ_CHECK(spans.colSpan >= 1 && spans.rowSpan >= 1, "a span below 1");
                FUZZ_CHECK(spans.colSpan <= 1000 && spans.rowSpan <= 65534, "a span past the browser's limits");
                if (built)
                    FUZZ_CHECK(static_cast<int>(spans.colSpan) == table[r][static_cast<std::size_t>(c)].first &&
                                   static_cast<int>(spans.rowSpan) == table[r][static_cast<std::size_t>(c)].second,
                               "a span read as another");
            }
        }
        if (read) RunTableOperations(std::move(rows), row, cell);
        break;
    }
    case 1: {
        std::string kindText, htmlText, textText;
        if (built) {
            kindText = std::string(in.Part());
            htmlText = std::string(in.Part());
            textText = std::string(in.Part());
            json = "{\"kind\":" + JsonString(kindText) + ",\"html\":" + JsonString(htmlText) + ",\"text\":" +
                   JsonString(textText) + "}";
        } else {
            json = std::string(in.Rest());
        }
        std::string readKind;
        CString html, text;
        const bool read = pageanswers::ReadSelection(json, readKind, html, text);
        FUZZ_CHECK(read == !readKind.empty(), "a selection without a kind read");
        if (built && RoundTrips(kindText) && RoundTrips(htmlText) && RoundTrips(textText)) {
            FUZZ_CHECK(cp932::FromUtf8(readKind) == kindText && html.ToStdString() == htmlText && text.ToStdString() == textText,
                       "a built selection read as another");
        }
        break;
    }
    case 2: {
        struct Made {
            int handle;
            std::string tag;
            std::vector<std::pair<std::string, std::string>> attributes;
        };
        std::vector<Made> made;
        if (built) {
            made.resize(in.Pick(5));
            json = "[";
            for (std::size_t i = 0; i < made.size(); ++i) {
                Made& m = made[i];
                m.handle = static_cast<int>(in.Byte()) - 1;
                m.tag = std::string(in.Part());
                m.attributes.resize(in.Pick(5));
                json += std::string(i ? "," : "") + "{\"h\":" + std::to_string(m.handle) + ",\"tag\":" + JsonString(m.tag) + ",\"attrs\":[";
                for (std::size_t a = 0; a < m.attributes.size(); ++a) {
                    m.attributes[a].first = std::string(in.Part());
                    m.attributes[a].second = std::string(in.Part());
                    json += std::string(a ? "," : "") + "[" + JsonString(m.attributes[a].first) + "," +
                            JsonString(m.attributes[a].second) + "]";
                }
                json += "]}";
            }
            json += "]";
            // An element operation's list comes as an array of one array.
            if (kind & 16) json = "[" + json + "]";
        } else {
            json = std::string(in.Rest());
        }
        const std::vector<pageanswers::Element> elements = pageanswers::ReadElements(json);
        if (!built) break;
        FUZZ_CHECK(elements.size() == made.size(), "elements read " + std::to_string(elements.size()) + " of " + std::to_string(made.size()));
        for (std::size_t i = 0; i < made.size(); ++i) {
            FUZZ_CHECK(elements[i].handle == made[i].handle && elements[i].attributes.size() == made[i].attributes.size(),
                       "an element read as another");
            if (RoundTrips(made[i].tag)) FUZZ_CHECK(elements[i].tag.ToStdString() == made[i].tag, "an element's tag");
            for (std::size_t a = 0; a < made[i].attributes.size(); ++a)
                if (RoundTrips(made[i].attributes[a].first) && RoundTrips(made[i].attributes[a].second))
                    FUZZ_CHECK(elements[i].attributes[a].first.ToStdString() == made[i].attributes[a].first &&
                                   elements[i].attributes[a].second.ToStdString() == made[i].attributes[a].second,
                               "an attribute read as another");
        }
        break;
    }
    case 3: {
        std::string face;
        int size = 3;
        unsigned rgb[3] = {};
        if (built) {
            face = std::string(in.Part());
            const int sizeByte = static_cast<int>(in.Pick(12)) - 1;
            for (unsigned& c : rgb) c = in.Byte();
            json = "{\"face\":" + JsonString(face) +
                   (sizeByte == 10 ? std::string() : ",\"size\":" + std::to_string(sizeByte)) + ",\"color\":[" +
                   std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]) + "]}";
            size = sizeByte == 10 ? 3 : std::clamp(sizeByte, 1, 7);
        } else {
            json = std::string(in.Rest());
        }
        const pageanswers::FontState font = pageanswers::ReadFontState(json);
        FUZZ_CHECK(font.size >= 1 && font.size <= 7, "a font size outside the list");
        if (built) {
            FUZZ_CHECK(font.size == size && font.color == RGB(rgb[0], rgb[1], rgb[2]), "a built font read as another");
            if (RoundTrips(face)) FUZZ_CHECK(font.face.ToStdString() == face, "the font's face");
        }
        break;
    }
    default: {
        unsigned answer = 0;
        std::string text;
        if (built) {
            answer = in.Pick(3);
            text = std::string(in.Part());
            json = answer == 0 ? "[null]" : answer == 1 ? "[" + JsonString(text) + "]" : "[42]";
        } else {
            json = std::string(in.Rest());
        }
        CString result = "unchanged";
        const bool read = pageanswers::ReadOperationAnswer(json, result);
        if (built) {
            FUZZ_CHECK(read == (answer != 0), "an operation's answer read, or not");
            if (answer == 2) FUZZ_CHECK(result.IsEmpty(), "a number read as a text");
            if (answer == 1 && RoundTrips(text)) FUZZ_CHECK(result.ToStdString() == text, "an operation's text");
        }
        break;
    }
    }
}

// Answers as the page script gives them, worked out by hand.
void MakePageAnswersSeeds(std::vector<std::string>& seeds) {
    using quelt_fuzz::Literal;
    seeds.push_back(Literal("\x00") + "{\"table\":true,\"row\":0,\"cell\":1,\"rows\":[[[2,1],[1,1]],[[1,2],[1,1],[1,1]],[[1,1]]]}");
    seeds.push_back(Literal("\x00") + "{\"table\":false}");
    seeds.push_back(Literal("\x00") + "{\"table\":true,\"row\":0,\"cell\":0,\"rows\":[[[1000,65534]],[[\"x\",null],[0,-3]],[]]}");
    seeds.push_back(Literal("\x01") + "{\"kind\":\"text\",\"html\":\"<b>\xe6\x97\xa5\xe6\x9c\xac</b>\",\"text\":\"\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8d\x8e\"}");
    seeds.push_back(Literal("\x01") + "{\"kind\":\"control\",\"html\":\"<img src=\\\"a.png\\\">\"}");
    seeds.push_back(Literal("\x02") + "[{\"h\":3,\"tag\":\"td\",\"attrs\":[[\"colspan\",\"2\"],[\"class\",\"x\"]]},{\"h\":1,\"tag\":\"body\",\"attrs\":[]}]");
    seeds.push_back(Literal("\x02") + "[[{\"h\":7,\"tag\":\"a\",\"attrs\":[[\"href\",\"x.html\"]]}]]");
    seeds.push_back(Literal("\x03") + "{\"face\":\"\xef\xbc\xad\xef\xbc\xb3 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf\",\"size\":9,\"color\":[255,0,300]}");
    seeds.push_back(Literal("\x04") + "[null]");
    seeds.push_back(Literal("\x04") + "[\"left\"]");
    // Built answers.
    seeds.push_back(Literal("\x08\x02\x02\x01\x00\x01\x84\x03\xe7\x00\x01\x01\x02"));
    seeds.push_back(Literal("\x09text\0<p>\x82\xa0</p>\0\x82\xa0\0"));
    seeds.push_back(Literal("\x1a\x01\x04" "td\0\x01" "colspan\0" "2\0"));
    seeds.push_back(Literal("\x0b\x82\x6c\x82\x72\0\x05\xff\x00\x80"));
    seeds.push_back(Literal("\x0c\x01" "center\0"));
}

}  // namespace

QUELT_FUZZ_TARGET(page_answers, FuzzPageAnswers, MakePageAnswersSeeds);
