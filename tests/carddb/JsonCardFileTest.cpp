// The JSON card file and the JSON data export against hand-worked fixtures; the streaming
// reader against a whole-document parse.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "File.h"
#include "JsonPersistence.h"
#include "QueltData.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Builds the header row, then one row per card in storage order, so cards that are not displayed
// are included too; two loads can then be compared as plain tables.
Table TableOf(const CQueltData& data) {
    Table t{Values(data.m_header)};
    for (int i = 0; i < data.GetAllCardCount(); ++i) t.push_back(Values(*data.GetAllCard(i)));
    return t;
}

// Reads a fixture byte for byte in binary mode; a file that cannot be opened gives an empty
// string, because the stream yields nothing.
std::string JsonFixture(const std::string& name) {
    std::ifstream in(std::string(QUELT_FIXTURES) + "/json/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What reading gives: the result, the messages shown, the table and whether text was lost.
struct Outcome {
    // Mirrors the loader's return: 1 on success, 0 on failure.
    int result = 0;
    std::vector<std::string> messages;
    // Filled only when result is 1, so two failing reads are compared by their messages alone.
    Table table;
    // In ReadStreaming this is the loader's read-only flag; in ReadWhole it is set when any
    // character could not be converted or any NUL was replaced.
    bool lost = false;
    // The defaulted equality compares all four fields, which lets EXPECT_EQ set the streaming
    // reader against the whole-document parse directly.
    bool operator==(const Outcome&) const = default;
};

// Used by gtest to print an Outcome when an expectation fails; each message and cell is bracketed
// so empty values and trailing spaces stay visible.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    os << "result " << o.result << ", lost " << o.lost << ", messages";
    for (const auto& m : o.messages) os << " [" << m << "]";
    for (const auto& row : o.table) {
        os << "\n ";
        for (const auto& v : row) os << " [" << v << "]";
    }
    return os;
}

// The reading of the file at path as the whole document parsed at once gives it.
Outcome ReadWhole(const std::string& bytes, const std::string& path) {
    Outcome o;
    const std::string failed = "Jsonファイルの読み込みに失敗しました - " + path;
    Json::Value root;
    // An empty document fails with the general message only, without a parse reason.
    if (bytes.empty()) {
        o.messages = {failed};
        return o;
    }
    std::string reason;
    // On a parse error the parser's reason comes first and the general message second, the order
    // in which the loader asks them.
    if (!JsonParse(bytes, root, reason)) {
        o.messages = {"JSON解析失敗 - " + path + "\n" + reason, failed};
        return o;
    }
    // The parser's offsets count from after a byte-order mark.
    const std::size_t bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int lost = 0;
    // The root must be an object whose "items" and "cards" are both arrays; a missing member reads
    // as null and so fails the check.
    bool shape = root.isObject() && root["items"].isArray() && root["cards"].isArray();
    // Turns one value into a cell and returns false for an array or object, which ends the valid
    // shape. A string takes its decoded text. A number or boolean takes its source bytes as
    // written, so -1.50e3 stays -1.50e3. Null gives an empty cell.
    auto text = [&](const Json::Value& v, std::string& out) {
        std::string utf8;
        if (v.isArray() || v.isObject()) return false;
        if (v.isString())
            utf8 = v.asString();
        else if (!v.isNull())
            utf8 = bytes.substr(bom + v.getOffsetStart(), v.getOffsetLimit() - v.getOffsetStart());
        int missing = 0;
        // Characters that code page 932 cannot hold are counted by the conversion and make the
        // read lossy.
        out = cp932::FromUtf8(utf8, &missing);
        lost += missing;
        for (char& c : out) {
            if (c == '\0') {
                c = ' ';
                ++lost;
            }
        }
        return true;
    };
    // Row 0 is the header; each card appends a row after it.
    Table t(1);
    std::size_t widest = 0;
    if (shape) {
        for (const Json::Value& v : root["items"]) {
            t[0].emplace_back();
            // Once the shape is false, && skips text, so the remaining names are only added as
            // empty cells.
            shape = shape && text(v, t[0].back());
        }
        for (const Json::Value& card : root["cards"]) {
            t.emplace_back();
            // A card that is not an array ends the walk over cards at once.
            shape = shape && card.isArray();
            if (!shape) break;
            for (const Json::Value& v : card) {
                t.back().emplace_back();
                shape = shape && text(v, t.back().back());
            }
            // Tracks the longest card so that the header can be widened to cover it.
            widest = std::max(widest, t.back().size());
        }
    }
    // Pads the header with generated names numbered on from the given ones: with three names and a
    // card of five values, 項目4 and 項目5 are added.
    for (std::size_t i = t[0].size(); i < widest; ++i)
        t[0].push_back(B("項目") + std::to_string(i + 1));
    if (!shape) {
        o.messages = {failed};
        return o;
    }
    // A card of more values than a card holds widens the file past its items too.
    if (t[0].size() > 300) {
        o.messages = {failed + "\n項目数が300を越えました。これ以上はQUELTでは扱えません。"};
        return o;
    }
    // A file with no names and no values still gets one item.
    if (t[0].empty()) t[0].push_back(B("項目1"));
    // A file with no cards still gets one blank card.
    if (t.size() == 1) t.emplace_back();
    // The header already spans the widest card, so resizing only pads shorter cards with empty
    // cells and cuts no card values.
    for (auto& row : t) row.resize(t[0].size());
    o.result = 1;
    o.table = t;
    o.lost = lost > 0;
    return o;
}

class JsonCardFileTest : public CardFixture {
protected:
    // Writes the bytes to in.qcj, runs the real loader, and keeps only the questions asked during
    // this load by skipping those asked before.
    Outcome ReadStreaming(const std::string& bytes) {
        Put(Path("in.qcj"), bytes);
        const std::size_t asked = host.Questions().size();
        CQueltData data;
        Outcome o;
        o.result = data.LoadJson(Path("in.qcj").c_str());
        for (std::size_t i = asked; i < host.Questions().size(); ++i)
            o.messages.push_back(CStringToUtf8(host.Questions()[i].text));
        if (o.result == 1) o.table = TableOf(data);
        // The loader opens lossy text read-only, so m_readOnly of 1 stands for lost text.
        o.lost = data.m_readOnly == 1;
        return o;
    }
    // Two items and two cards. The first card's second value holds every character the writer must
    // escape. The second card is deselected before the display list is rebuilt.
    static void MakeSample(CQueltData& data) {
        ASSERT_TRUE(data.LoadFromText(S("名前,memo\n山田,x\n,x\n"), FALSE));
        // Control characters other than LF, CR and TAB are written as six-character escapes
        // of four hexadecimal digits (a raw one is no valid JSON; no two-character escape for
        // backspace or form feed); DEL stands for itself.
        data.WritableAllCard(0)->SetValue(1, "a\\b/c\"d\r\ne\tf\x01\x08\x0c\x1a\x1f\x7f");
        data.WritableAllCard(1)->SetSelected(0);
        data.RebuildDisplayList();
    }
    // Accepts any question that was not scripted, so that the comparisons over many documents need
    // not count the messages each one raises.
    void AnswerEverything() {
        host.OnUnscripted([](const std::string&) {});
    }
};

// The saved bytes must match the fixture exactly. A reload must then give back the same table,
// flags of 1 on the header and on the deselected card, and quote mode 1.
TEST_F(JsonCardFileTest, WritesTheCardFileLayout) {
    CQueltData data;
    MakeSample(data);
    ASSERT_EQ(data.SaveJson(Path("out.qcj").c_str()), 1);
    EXPECT_EQ(Slurp(Path("out.qcj")), JsonFixture("saved.qcj"));
    // Read back: every value, the hidden card too, quoted.
    CQueltData back;
    ASSERT_EQ(back.LoadJson(Path("out.qcj").c_str()), 1);
    EXPECT_EQ(TableOf(back), TableOf(data));
    EXPECT_EQ(Flags(back.m_header), (std::vector<int>{1, 1}));
    EXPECT_EQ(Flags(*back.GetAllCard(1)), (std::vector<int>{1, 1}));
    EXPECT_EQ(back.m_quoteMode, 1);
}

TEST_F(JsonCardFileTest, WritesTheDataExport) {
    CQueltData data;
    ASSERT_TRUE(data.LoadFromText(S("名前,memo,no\n山田,a/b,1\n鈴木,,2\n"), FALSE));
    data.WritableAllCard(0)->SetSelected(0);  // the export takes every card
    data.RebuildDisplayList();
    // The selection holds one entry per item: 1 exports the item and 0 leaves it out. Here 名前 and
    // memo are exported and no is not.
    CUIntArray selection;
    selection.Add(1);
    selection.Add(1);
    selection.Add(0);
    ASSERT_EQ(data.SaveJsonData(Path("export.json").c_str(), selection), 1);
    EXPECT_EQ(Slurp(Path("export.json")), JsonFixture("export.json"));
    // A short selection leaves the items past it out; no item at all leaves the number alone.
    selection.RemoveAll();
    ASSERT_EQ(data.SaveJsonData(Path("export.json").c_str(), selection), 1);
    // With the selection emptied, only no is written, its values unquoted as numbers, and the
    // lines end in CR LF.
    EXPECT_EQ(Slurp(Path("export.json")),
              "{\r\n\"data\":[{ \"no\":1},\r\n{ \"no\":2}\r\n\r\n]\r\n}\r\n");
    // Reselects the first card and deletes the displayed cards; the export of what remains must
    // match the empty fixture.
    data.WritableAllCard(0)->SetSelected(1);
    data.RebuildDisplayList();
    data.DeleteDisplayedCards();
    ASSERT_EQ(data.SaveJsonData(Path("export.json").c_str(), selection), 1);
    EXPECT_EQ(Slurp(Path("export.json")), JsonFixture("export_empty.json"));
}

TEST_F(JsonCardFileTest, EscapesCharacterByCharacter) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"a\\b", "a\\\\b"},
        {"\"q\"", "\\\"q\\\""},
        {"1/2", "1\\/2"},
        {"\r\n\t", "\\r\\n\\t"},
        {"\x01\x08\x0c\x1a\x1f", "\\u0001\\u0008\\u000C\\u001A\\u001F"},
        {"表ソ", "表ソ"},  // trail bytes 0x5C stay
        {"\x7f", "\x7f"},
    };
    // The raw case text is printed on failure to tell the cases apart.
    for (const auto& c : cases)
        EXPECT_EQ(CQueltData::EscapeJson(S(c.text)), S(c.escaped)) << c.text;
}

TEST_F(JsonCardFileTest, ReadsShortAndLongCardsAndScalars) {
    CQueltData data;
    Put(Path("s.qcj"), JsonFixture("short_and_long.qcj"));
    ASSERT_EQ(data.LoadJson(Path("s.qcj").c_str()), 1);
    // A short card is padded with empty cells, a card of five values widens the header with two
    // generated names, and an empty card gives an all-empty row.
    EXPECT_EQ(TableOf(data), (Table{{"a", "b", "c", B("項目4"), B("項目5")},
                                    {"1", "", "", "", ""},
                                    {"2", "3", "4", "5", "6"},
                                    {"", "", "", "", ""}}));
    EXPECT_EQ(Flags(*data.GetAllCard(0)), (std::vector<int>{1, 1, 1, 1, 1}));
    Put(Path("n.qcj"), JsonFixture("scalars.qcj"));
    ASSERT_EQ(data.LoadJson(Path("n.qcj").c_str()), 1);
    // Numbers and booleans keep their source spelling, so -1.50e3 is not reformatted; null gives
    // an empty cell.
    EXPECT_EQ(TableOf(data), (Table{{"n", "12", "true", ""}, {"x", "-1.50e3", "false", ""}}));
}

// Each message names the file; one that does not parse also gives the reason, in Japanese, and
// the line and column (in characters) where the parser found the fault.
TEST_F(JsonCardFileTest, WrongShapesFailWithTheMessage) {
    const std::string failed = "Jsonファイルの読み込みに失敗しました - " + Path("in.qcj");
    const std::string unparsed = "JSON解析失敗 - " + Path("in.qcj") + "\n";
    const struct {
        std::string text;
        std::vector<std::string> messages;
    } cases[] = {
        {"3", {failed}},
        {"[]", {failed}},
        {"{\"items\":{},\"cards\":[]}", {failed}},
        {"{\"items\":[],\"cards\":\"x\"}", {failed}},
        {"{\"cards\":[]}", {failed}},
        {"{\"items\":[[\"a\"]],\"cards\":[]}", {failed}},
        {"{\"items\":[\"a\"],\"cards\":[[\"x\",{}]]}", {failed}},
        {"{\"items\":[\"a\"],\"cards\":[\"x\"]}", {failed}},
        // The text ends after its 29th character, where a ',' or ']' was to come.
        {"{\"items\":[\"a\"],\"cards\":[[\"x\"]",
         {unparsed + "配列の要素の後に「,」か「]」がありません（1行目、30桁目）", failed}},
        {"", {failed}},
        // The 16th character, after a name of two kanji (six bytes).
        {"{\"items\":[\"名前\" \"x\"],\"cards\":[]}",
         {unparsed + "配列の要素の後に「,」か「]」がありません（1行目、16桁目）", failed}},
        // On the second line, after a CR LF.
        {"{\"items\":[\"a\"],\r\n\"cards\":[[\"x\"] [\"y\"]]}",
         {unparsed + "配列の要素の後に「,」か「]」がありません（2行目、16桁目）", failed}},
        {"{\"items\":[\"a\"] \"cards\":[]}",
         {unparsed + "オブジェクトのメンバーの後に「,」か「}」がありません（1行目、16桁目）", failed}},
        {"{\"items\" [\"a\"],\"cards\":[]}",
         {unparsed + "オブジェクトのメンバー名の後に「:」がありません（1行目、10桁目）", failed}},
        {"{\"items\":[\"a\"],\"cards\":[[\"x\"]],\"x\":{1:2}}",
         {unparsed + "オブジェクトのメンバー名か「}」がありません（1行目、37桁目）", failed}},
        {"{\"items\":[\"a\"],\"cards\":[[tru]]}",
         {unparsed + "値がないか、値として読めません（1行目、26桁目）", failed}},
        {"{\"items\":[\"a\"],\"cards\":[[1e]]}",
         {unparsed + "数として読めない値があります（1行目、26桁目）", failed}},
        // A fault inside a string is told at the string's start.
        {"{\"items\":[\"a\\x\"],\"cards\":[]}",
         {unparsed + "文字列の「\\」の後の文字が正しくありません（1行目、11桁目）", failed}},
        {"{\"items\":[\"a\"],\"cards\":[[\"\\u12\"]]}",
         {unparsed + "文字列の「\\u」の後に16進数4桁がありません（1行目、26桁目）", failed}},
        {"{\"items\":[\"a\"],\"cards\":[[\"\\ud800\"]]}",
         {unparsed + "文字列のサロゲートペアの後半（\\uで始まる6文字）がありません（1行目、26桁目）", failed}},
        // Values nested past the parser's limit: the 256th array of the cards would stand in the
        // 257th value, at the 279th character.
        {"{\"items\":[\"a\"],\"cards\":" + std::string(300, '['),
         {unparsed + "値の入れ子が256段を越えています（1行目、279桁目）", failed}},
    };
    for (const auto& c : cases) {
        // Queues one IDOK per expected message, so the scripted host holds exactly the answers the
        // failing load asks for.
        for (std::size_t i = 0; i < c.messages.size(); ++i) host.Answer(IDOK);
        const Outcome o = ReadStreaming(c.text);
        EXPECT_EQ(o.result, 0) << c.text;
        EXPECT_EQ(o.messages, c.messages) << c.text;
    }
}

// A card file holds at most 300 items: more names, or a card of more values, are refused with
// that reason, and the names are read no further than the 301st.
TEST_F(JsonCardFileTest, MoreItemsThanACardFileHoldsAreRefusedWithTheReason) {
    // Joins n quoted decimal numbers with commas: list(3) gives "0","1","2".
    auto list = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
        return text;
    };
    const std::vector<std::string> tooMany = {
        "Jsonファイルの読み込みに失敗しました - " + Path("in.qcj") +
        "\n項目数が300を越えました。これ以上はQUELTでは扱えません。"};
    const struct {
        const char* label;
        std::string text;
        int result;
    } cases[] = {
        {"300 names", "{\"items\":[" + list(300) + "],\"cards\":[[\"x\"]]}", 1},
        {"a card of 300 values", "{\"items\":[\"a\"],\"cards\":[[" + list(300) + "]]}", 1},
        {"301 names", "{\"items\":[" + list(301) + "],\"cards\":[[\"x\"]]}", 0},
        {"301 names and text that is no JSON after them",
         "{\"items\":[" + list(300) + ", 1 /* c */ , {]]]", 0},
        {"a card of 301 values", "{\"items\":[\"a\"],\"cards\":[[\"x\"],[" + list(301) + "]]}",
         0},
    };
    for (const auto& c : cases) {
        // Only the refused cases raise a message, so only they get an answer queued.
        if (c.result == 0) host.Answer(IDOK);
        const Outcome o = ReadStreaming(c.text);
        EXPECT_EQ(o.result, c.result) << c.label;
        EXPECT_EQ(o.messages, c.result ? std::vector<std::string>() : tooMany) << c.label;
        if (c.result) {
            // At the limit the header holds exactly 300 items: either the 300 names, or one name
            // padded to the 300-value card.
            EXPECT_EQ(o.table[0].size(), 300u) << c.label;
        }
    }
}

TEST_F(JsonCardFileTest, StreamingReadEqualsAWholeDocumentParse) {
    // The failing documents raise varying numbers of messages, so every question is accepted here
    // rather than scripted.
    AnswerEverything();
    std::string deep;
    auto nest = [](int depth, const std::string& inner) {
        return std::string(depth, '[') + inner + std::string(depth, ']');
    };
    // Covers comments, trailing commas, duplicate keys (the last one counts), escaped keys, lone
    // and paired surrogates, byte-order marks in both places, trailing text, and a 3,000,000-byte
    // string after a quote escaped at the end of a card value.
    std::vector<std::string> docs = {
        "{\"items\":[\"a\"],\"cards\":[[\"x\"]]}",
        "  {\"items\":[\"a\"] , \"cards\" : [ [ \"x\" , \"y\" ] , [\"z\"] ] }  ",
        "{\"cards\":[[\"x\"]],\"items\":[\"a\",\"b\"]}",
        "{\"items\":[\"a\"],\"cards\":[[\"x\"],],}",
        "{\"items\":[\"a\"],\"cards\":[[\"x\",]]}",
        "{\"items\":[\"a\"],\"cards\":[[ /*c*/ \"x\"]]}",
        "{\"items\":[\"a\"],\"cards\":[ /*c*/ ]}",
        "{\"items\":[\"a\"],\"cards\":[[\"x\"] // c\n]}",
        "{\"items\":[\"a\"] /*c*/ ,\"cards\":[]}",
        "{\"items\" /*c*/ :[\"a\"],\"cards\":[]}",
        "{\"items\":[\"a\"],\"cards\":[[\"x\"] /* ] */ ,[\"y\"]]}",
        "{\"items\":[\"a\"],\"cards\":[[\"x\"] /* unclosed",
        "{\"\\u0063ards\":[[\"x\"]],\"items\":[\"a\"]}",
        "{\"items\":[\"a\"],\"cards\":[[\"\\ud800\\u0041\"]]}",
        "{\"items\":[\"a\"],\"cards\":[[\"\\udc00\"]]}",
        "{\"items\":[\"a\"],\"cards\":[[\"\\ud800\"]]}",
        "{\"items\":[\"a\"],\"cards\":[[\"\\ud800\\\\u0041\"]]}",
        "{\"items\":[\"a\"],\"cards\":[[\"\\x\"]]}",
        "{\"items\":[\"a\"],\"cards\":[[\"\\u00e9\\u0000\\u3042\\/\\b\\f\"]]}",
        "{\"items\":[\"a\"],\"cards\":[[1, 2.50, -0, 1e3, true, false, null, -]]}",
        "{\"items\":[\"a\"],\"cards\":[[\"x\"]] , \"cards\":5}",
        "{\"items\":[\"a\"],\"cards\":5, \"cards\":[[\"y\"]]}",
        "{\"items\":[\"a\"],\"cards\":[[\"x\"],5], \"cards\":[[\"y\"],[\"z\"]]}",
        "{\"items\":[\"a\"],\"cards\":[[\"x\"]], \"extra\": {\"cards\": [[\"no\"]]}}",
        "{\"items\":[\"a\",\"b\"],\"cards\":[[\"x\\\"]\"], [\"y/*\"] ]}",
        "{\"items\":[\"a\"],\"cards\":[[\"x\"] [\"y\"]]}",
        "{\"items\":[\"a\"],\"cards\":[[\"x\"],,[\"y\"]]}",
        "{\"items\":[\"a\"] \"cards\":[]}",
        "{\"items\":[\"a\"],\"cards\":[[\"x\"]]",
        "{\"items\":[\"a\"],\"cards\":[[\"a\nb\"]]} trailing text",
        "\xEF\xBB\xBF{\"items\":[\"a\"],\"cards\":[]}",
        "{\"items\":[\"a\"],\"cards\":[]}\xEF\xBB\xBF",
        "{\"items\":[\"a\"],\"cards\":[['x']]}",
        "{\"items\":[\"a\"],\"cards\":[[\"x\"],[\"y\"]],\"cards\":[[\"z\"]]}",
        "{}",
        "  ",
        "null",
        "{\"items\":[],\"cards\":[]}",
        "{\"items\":[],\"cards\":[[]]}",
        "{\"items\":[\"a\",\"\\u0000b\"],\"cards\":[[\"\\ud83d\\ude00\"]]}",
        std::string("{\"items\":[\"a\"],\"cards\":[[\"x\\\"\"]],\"z\":\"") +
            std::string(3000000, 'p') + "\"}",
    };
    // Nesting about the parser's limit, in a card and elsewhere.
    for (int depth : {251, 252, 253, 254, 255}) {
        // The nesting sits in a card here and in another member on the next line, so the depth
        // limit is checked both inside and outside the cards.
        docs.push_back("{\"items\":[\"a\"],\"cards\":[[\"x\"]," + nest(depth, "") + "]}");
        docs.push_back("{\"items\":[\"a\"],\"cards\":[[\"x\"]],\"z\":" + nest(depth, "1") + "}");
    }
    // Every fixture.
    if (DIR* folder = ::opendir((std::string(QUELT_FIXTURES) + "/json").c_str())) {
        // Every fixture file is added; entries starting with a dot, including . and .., are
        // skipped.
        while (dirent* entry = ::readdir(folder)) {
            if (entry->d_name[0] != '.') docs.push_back(JsonFixture(entry->d_name));
        }
        ::closedir(folder);
    }
    for (const std::string& doc : docs)
        EXPECT_EQ(ReadStreaming(doc), ReadWhole(doc, Path("in.qcj"))) << doc.substr(0, 200);

    // Random damage to documents of the card file's form.
    std::mt19937 random(7);
    // Characters that matter to JSON syntax, comments, escapes, literals and numbers, plus the
    // byte-order mark bytes.
    const std::string pieces = "[]{},:\"\\/* \nu0a1etrlsfd-.\xEF\xBB\xBF";
    const std::string bases[] = {
        "{\"items\":[\"a\",1],\"cards\":[[\"x\",\"\\u3042\"],/*c*/\n[\"1/"
        "2\",2,true],\n[]\n],\"cards\":[[\"q\"]]}",
        "\xEF\xBB\xBF // c\n{\"cards\" : [ [\"x\\/\",\"\\ud800\\udc00\"] , [ 1 , null ], [] , "
        "[\"\\t\"] ],\"items\":[\"a\"]}",
    };
    for (const std::string& base : bases) {
        for (int round = 0; round < 300; ++round) {
            std::string doc = base;
            // Each round applies one to six edits.
            const int edits = 1 + static_cast<int>(random() % 6);
            for (int e = 0; e < edits; ++e) {
                // The position may equal the size, in which case the edit always inserts at the
                // end; an erase needs a byte at that position.
                const std::size_t at = random() % (doc.size() + 1);
                if (random() % 2 && at < doc.size()) {
                    doc.erase(at, 1);
                } else {
                    doc.insert(at, 1, pieces[random() % pieces.size()]);
                }
            }
            EXPECT_EQ(ReadStreaming(doc), ReadWhole(doc, Path("in.qcj"))) << doc;
        }
    }
}

TEST_F(JsonCardFileTest, LargeAndHostileDocuments) {
    // A hundred thousand empty cards in one pass.
    std::string many = "{\"items\":[\"a\",\"b\"],\"cards\":[";
    // 100,000 empty cards, each on its own line, must load in one pass.
    for (int i = 0; i < 100000; ++i) many += i ? ",\n[]" : "[]";
    many += "\n]}";
    Put(Path("many.qcj"), many);
    CQueltData data;
    ASSERT_EQ(data.LoadJson(Path("many.qcj").c_str()), 1);
    EXPECT_EQ(data.GetAllCardCount(), 100000);
    EXPECT_EQ(data.DisplayCardCount(), 100000);
    // Each empty card is padded to the header's two items.
    EXPECT_EQ(Values(*data.GetAllCard(99999)), (std::vector<std::string>{"", ""}));
    // A number as the whole document, through the loader.
    Put(Path("number.qcj"), JsonFixture("number.qcj"));
    host.Answer(IDOK);
    // The failed load leaves no cards behind.
    EXPECT_EQ(data.LoadFile(Path("number.qcj").c_str(), 1, 0), 0);
    EXPECT_EQ(CStringToUtf8(host.Questions().back().text), "Jsonファイルの読み込みに失敗しました - " + Path("number.qcj"));
    EXPECT_EQ(data.GetAllCardCount(), 0);
    // Deep nesting: no recursion runs away.
    std::string deep = "{\"items\":[\"a\"],\"cards\":[[" + std::string(1000000, '[');
    Put(Path("deep.qcj"), deep);
    // Two answers, one for the parse reason and one for the general failure message.
    host.Answer(IDOK);
    host.Answer(IDOK);
    EXPECT_EQ(data.LoadJson(Path("deep.qcj").c_str()), 0);
    // More values than a card holds.
    std::string wide = "{\"items\":[],\"cards\":[[";
    for (int i = 0; i < 301; ++i) wide += i ? ",\"v\"" : "\"v\"";
    Put(Path("wide.qcj"), wide + "]]}");
    host.Answer(IDOK);
    EXPECT_EQ(data.LoadJson(Path("wide.qcj").c_str()), 0);
}

TEST_F(JsonCardFileTest, LoadFileAndSaveFileHaveNoSettingsFile) {
    CQueltData data;
    MakeSample(data);
    data.SetSettingsSaving(1);
    // With settings saving turned on, the card file must still match the fixture exactly.
    ASSERT_EQ(data.SaveFile(Path("c.qcj").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("c.qcj")), JsonFixture("saved.qcj"));
    struct stat st {};
    // stat fails, meaning no settings file was written beside the card file.
    EXPECT_NE(::stat(Path("c.qcv").c_str(), &st), 0);
    // A settings file beside it is not read.
    Put(Path("c.qcv"), "not a settings file");
    CQueltData back;
    ASSERT_EQ(back.LoadFile(Path("c.qcj").c_str(), 1, 0), 1);
    EXPECT_EQ(TableOf(back), TableOf(data));
    EXPECT_EQ(back.DisplayCardCount(), 2);
    EXPECT_EQ(back.m_readOnly, 0);
    // Text that code page 932 cannot hold opens read-only with the notice.
    Put(Path("e.qcj"), "{\"items\":[\"a\"],\"cards\":[[\"\\ud83d\\ude00\"]]}");
    ASSERT_EQ(back.LoadFile(Path("e.qcj").c_str(), 1, 0), 1);
    EXPECT_EQ(back.m_readOnly, 1);
    // Exactly one notice, of the unmappable kind.
    ASSERT_EQ(host.ReadOnlyNotices().size(), 1u);
    EXPECT_EQ(host.ReadOnlyNotices()[0].mode, kReadOnlyUnmappable);
}

// Both writers must fail once writes stop, name the file in their message and leave its old
// contents in place.
TEST_F(JsonCardFileTest, FailedWritesKeepTheOldFile) {
    CQueltData data;
    MakeSample(data);
    // A value of 3 << 20 = 3,145,728 bytes makes the output exceed the 1 << 20 = 1,048,576 bytes
    // after which writes fail.
    data.WritableAllCard(0)->SetValue(0, std::string(3 << 20, 'n').c_str());
    CUIntArray all;
    all.Add(1);
    all.Add(1);
    // Writer 0 saves the card file; writer 1 exports both items.
    for (int writer = 0; writer < 2; ++writer) {
        Put(Path("f.qcj"), "old");
        platform_testing::FailWritesAfter(1 << 20, ENOSPC);
        host.Answer(IDOK);
        EXPECT_EQ(writer ? data.SaveJsonData(Path("f.qcj").c_str(), all)
                         : data.SaveFile(Path("f.qcj").c_str(), 0, 0, 0),
                  0);
        // The injected failure is set back with -1 before the file is read back.
        platform_testing::FailWritesAfter(-1, 0);
        // The failure message must contain the path of the file.
        EXPECT_NE(CStringToUtf8(host.Questions().back().text).find(Path("f.qcj")),
                  std::string::npos);
        EXPECT_EQ(Slurp(Path("f.qcj")), "old");
    }
}

}  // namespace
