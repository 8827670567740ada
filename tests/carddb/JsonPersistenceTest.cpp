#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JsonPersistence.h"
#include "SettingsTestSupport.h"

using namespace settings_test;

namespace {

class JsonPersistence : public SettingsFixture {};

// A parsed document; the test fails when it does not parse.
struct Doc {
    explicit Doc(const std::string& text) { EXPECT_TRUE(tree.Parse(text)) << text; }
    JsonNode Root() const { return tree.Root(); }
    CJsonTree tree;
};

// The document a writer made, read back.
std::string Written(const std::function<void(CJsonTextWriter&)>& write) {
    CJsonTextWriter w;
    write(w);
    return w.Text();
}

// Whether the tree's value is the one JsonCpp reads from the same text.
bool SameAsJsonCpp(const JsonNode& n, const Json::Value& v) {
    switch (n.GetType()) {
        case CJsonTree::kNull:
            return v.isNull();
        case CJsonTree::kFalse:
            return v == Json::Value(false);
        case CJsonTree::kTrue:
            return v == Json::Value(true);
        case CJsonTree::kInt:
            return v == Json::Value(static_cast<Json::Int64>(n.IntValue()));
        case CJsonTree::kUInt:
            return v == Json::Value(static_cast<Json::UInt64>(n.UIntValue()));
        case CJsonTree::kReal:
            return v == Json::Value(n.RealValue());
        case CJsonTree::kString:
            return v.isString() && v.asString() == n.StringView();
        case CJsonTree::kArray: {
            if (!v.isArray() || v.size() != n.Size()) return false;
            Json::ArrayIndex i = 0;
            for (const JsonNode e : n) {
                if (!SameAsJsonCpp(e, v[i++])) return false;
            }
            return true;
        }
        case CJsonTree::kObject:
            if (!v.isObject() || n.Size() != v.size()) return false;
            for (const std::string& key : v.getMemberNames()) {
                if (!n.HasMember(key) || !SameAsJsonCpp(n.Member(key), v[key])) return false;
            }
            return true;
    }
    return false;
}

TEST_F(JsonPersistence, GettersCheckTypesAndNeverThrow) {
    const Doc doc(R"({"i": -5, "u": 4294967295, "big": 4294967296, "neg": -1,
        "r": 7.9, "s": "12", "b": true, "n": null, "a": [1], "o": {"x": 1}, "t": "表", "e": {}})");
    const JsonNode obj = doc.Root();
    struct Case {
        const char* key;
        int asInt;
        UINT asUInt;
    };
    const Case cases[] = {
        {"i", -5, 0xFFFFFFFBu},
        {"u", -1, 0xFFFFFFFFu},  // either sign
        {"neg", -1, 0xFFFFFFFFu},
        {"big", 0, 0},  // beyond 32 bits
        {"r", 7, 7},
        {"s", 0, 0},  // a number as a string
        {"b", 0, 0},
        {"n", 0, 0},
        {"a", 0, 0},
        {"o", 0, 0},
        {"missing", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonGetInt(obj, c.key), c.asInt) << c.key;
        EXPECT_EQ(JsonGetUInt(obj, c.key), c.asUInt) << c.key;
    }
    EXPECT_EQ(JsonGetText(obj, "t"), S("表"));
    EXPECT_TRUE(JsonGetText(obj, "i").IsEmpty());
    EXPECT_DOUBLE_EQ(JsonGetDouble(obj, "r"), 7.9);
    EXPECT_DOUBLE_EQ(JsonGetDouble(obj, "i"), -5.0);
    EXPECT_DOUBLE_EQ(JsonGetDouble(obj, "s"), 0.0);
    EXPECT_EQ(JsonGetArray(obj, "o").Size(), 0u);
    EXPECT_EQ(JsonGetArray(obj, "a").Size(), 1u);
    EXPECT_TRUE(JsonMember(JsonMember(obj, "e"), "x").IsNull());  // an empty object
    // Members of something that is no object.
    const Doc array("[1, 2]");
    EXPECT_EQ(JsonGetInt(array.Root(), "i"), 0);
    EXPECT_TRUE(JsonMember(JsonNode(), "x").IsNull());
}

TEST_F(JsonPersistence, RectanglesFontsAndLists) {
    RECT r{1, 2, 3, 4};
    RECT back{9, 9, 9, 9};
    JsonToRect(Doc(Written([&](CJsonTextWriter& w) { w.Rect(r); })).Root(), back);
    EXPECT_EQ(back.left + back.top * 10 + back.right * 100 + back.bottom * 1000, 4321);
    JsonToRect(Doc(R"({"left": 5})").Root(), back);
    EXPECT_EQ(back.left, 5);
    EXPECT_EQ(back.bottom, 0);

    FontDescription font;
    font.faceName = S("ＭＳ 明朝");
    font.height = -16;
    font.weight = 700;
    font.italic = 1;
    font.charSet = 128;
    FontDescription read;
    read.underline = 1;
    JsonToFont(Doc(Written([&](CJsonTextWriter& w) { w.Font(font); })).Root(), read);
    EXPECT_EQ(read, font);
    JsonToFont(JsonNode(), read);
    EXPECT_EQ(read, FontDescription());

    // A face name is cut to 31 bytes on a character boundary: 15 double-byte characters and
    // one more byte would split the 16th, so 30 bytes stay.
    std::string face;
    for (int i = 0; i < 20; ++i) face += "あ";
    JsonToFont(Doc(R"({"FaceName": ")" + face + "\"}").Root(), read);
    EXPECT_EQ(read.faceName.GetLength(), 30);
    JsonToFont(Doc(R"({"FaceName": "a)" + face + "\"}").Root(), read);
    EXPECT_EQ(read.faceName.GetLength(), 31);

    CStringArray texts;
    texts.Add(S("表"));
    texts.Add("");
    CStringArray textsBack;
    textsBack.Add("old");
    JsonToStringArray(Doc(Written([&](CJsonTextWriter& w) { w.StringArray(texts); })).Root(),
                      textsBack);
    EXPECT_EQ(textsBack.Vector(), texts.Vector());
    JsonToStringArray(Doc(R"(["a", 1, null])").Root(), textsBack);
    EXPECT_EQ(textsBack.Vector(), (std::vector<CString>{"a", "", ""}));

    CUIntArray numbers;
    numbers.Vector() = {0, 7, 0xFFFFFFFF};
    CUIntArray numbersBack;
    JsonToUIntArray(Doc(Written([&](CJsonTextWriter& w) { w.UIntArray(numbers); })).Root(),
                    numbersBack);
    EXPECT_EQ(numbersBack.Vector(), numbers.Vector());
    JsonToUIntArray(Doc(R"({"a": 1})").Root(), numbersBack);
    EXPECT_TRUE(numbersBack.IsEmpty());
}

TEST_F(JsonPersistence, TheWriterEscapesWholeCharactersAndNestsItsLevels) {
    // 表 ends with the byte of a backslash: it stays one character.
    const std::string text = Written([](CJsonTextWriter& w) {
        w.BeginObject();
        w.Key("prop");
        w.BeginObject();
        w.Member("Title", S("表\\\"\n\x01"));
        w.Member("Real", 2.0);
        w.Key("Empty");
        w.BeginArray();
        w.EndArray();
        w.Key("List");
        w.BeginArray();
        w.Int(-1);
        w.BeginObject();
        w.EndObject();
        w.EndArray();
        w.EndObject();
        w.EndObject();
    });
    EXPECT_EQ(text,
              "{\n"
              "\t\"prop\" : {\n"
              "\t\t\"Title\" : \"表\\\\\\\"\\n\\u0001\",\n"
              "\t\t\"Real\" : 2.0,\n"
              "\t\t\"Empty\" : [],\n"
              "\t\t\"List\" : [\n"
              "\t\t\t-1,\n"
              "\t\t\t{}\n"
              "\t\t]\n"
              "\t}\n"
              "}");
    const Doc doc(text);
    EXPECT_EQ(JsonGetText(JsonMember(doc.Root(), "prop"), "Title"), S("表\\\"\n\x01"));
    EXPECT_EQ(JsonMember(JsonMember(doc.Root(), "prop"), "Real").GetType(), CJsonTree::kReal);
    EXPECT_EQ(doc.tree.CountUnmappedTexts(doc.Root()), 0);
    const Doc lost(R"({"a": ["😀", {"b": "é"}], "c": "😀", "c": "x"})");
    EXPECT_EQ(lost.tree.CountUnmappedTexts(lost.Root()), 2);  // the replaced "c" is not counted
}

// The tree reads what JsonCpp reads, as JsonCpp reads it, and refuses what it refuses.
TEST_F(JsonPersistence, TheTreeReadsAsJsonCppDoes) {
    const std::vector<std::string> texts = {
        R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})",
        R"({"k": 1, "k": 2, "m": {"x": 1}, "m": 3})",  // the last of equal keys
        R"([0, -0, 9223372036854775807, 9223372036854775808, -9223372036854775808,
            18446744073709551615, 18446744073709551616, -9223372036854775809, 1.5, -2e3, 1E+2])",
        R"(["\u0000x", "\ud83d\ude00", "\u00e9\"\\\/\b\f\n\r\t"])",
        R"(["\ud800"])",
        R"(["\udc00x"])",  // a lone low half
        R"(["\ud800\u0041"])",
        R"({"\u0061": 1, "a\u0062": 2})",  // escaped keys
        "// a comment\n{\"a\": /* inside */ 1}",
        "\xEF\xBB\xBF{\"bom\": 1}",
        "{\"a\": 1} trailing",
        "{\"a\": 1,}",
        "[1,]",
        "{\"raw\": \"line\nbreak\"}",
        "{\"a\" 1}",
        "{\"a\": tru}",
        "[1 2]",
        "01",
        "1e400",
        "",
        "[",
        "\"unclosed",
        std::string(300, '[') + std::string(300, ']'),
        std::string(100, '[') + std::string(100, ']'),
    };
    for (const std::string& text : texts) {
        Json::Value expected;
        const bool parsed = JsonParse(text, expected);
        CJsonTree tree;
        ASSERT_EQ(tree.Parse(text), parsed) << text;
        if (parsed) {
            EXPECT_TRUE(SameAsJsonCpp(tree.Root(), expected)) << text;
        }
    }
}

// A large text is read in parts on several threads: tokens split by line breaks anywhere
// between them read as they do in one piece, and a raw line break inside a string (not strict
// JSON) is still read as JsonCpp reads it.
TEST_F(JsonPersistence, ALargeTextReadsTheSameInParts) {
    std::string text = "{\n\"items\"\n:\n[\n";
    for (int i = 0; i < 40000; ++i) {
        if (i) text += i % 3 ? ",\n" : "\n,";
        text += "{\"n\"\n:\n" + std::to_string(i) + ",\"s\":\n\"" + std::string(i % 7, 'x') +
                "\\n\",\n\"a\":[\n1.5\n,\ntrue\n]\n,\"n\": -" + std::to_string(i) + "}";
    }
    text += "\n]\n}\n";
    ASSERT_GT(text.size(), 2u << 20);
    for (const bool rawBreak : {false, true}) {
        std::string doc = text;
        if (rawBreak) doc.replace(doc.find("\\n", doc.size() / 2), 2, "\n");
        Json::Value expected;
        ASSERT_TRUE(JsonParse(doc, expected));
        CJsonTree tree;
        ASSERT_TRUE(tree.Parse(doc));
        EXPECT_TRUE(SameAsJsonCpp(tree.Root(), expected)) << rawBreak;
        const JsonNode items = JsonMember(tree.Root(), "items");
        ASSERT_EQ(items.Size(), 40000u);
        int k = 0;
        for (const JsonNode item : items) {
            // "n" twice: the last one counts.
            EXPECT_EQ(JsonGetInt(item, "n"), -k);
            ++k;
        }
    }
}

TEST_F(JsonPersistence, DocumentsAreUtf8TextsThatSurviveATrailByteBackslash) {
    Json::Value doc;
    doc["prop"]["Title"] = CStringToUtf8(S("表\\\"\n"));
    const Bytes bytes = Store([&](CArchive& ar) { JsonWriteText(doc, ar); });
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("表\\\\\\\"\\n"), std::string::npos) << text;  // raw UTF-8, escaped
    Json::Value read;
    Load(bytes, [&](CArchive& ar) { EXPECT_TRUE(JsonSerialize(read, ar)); });
    EXPECT_EQ(CStringFromUtf8(read["prop"]["Title"].asString()), S("表\\\"\n"));
}

TEST_F(JsonPersistence, FailuresOfReading) {
    // A text that does not parse: the message, result 0, the value unchanged.
    Json::Value value(5);
    host.Answer(IDOK);
    Load(Bytes{'{', 'x'}, [&](CArchive& ar) { EXPECT_FALSE(JsonSerialize(value, ar)); });
    // The reason: a member name was to come at the 'x'.
    EXPECT_EQ(Messages(), std::vector<std::string>{"JSON解析失敗\nオブジェクトのメンバー名か「}」がありません（1行目、2桁目）"});
    EXPECT_EQ(value.asInt(), 5);
    // A file shorter than the length asked for: 0 without a message.
    {
        CMemFile file(Bytes{'{', '}'});
        CArchive ar(&file, CArchive::load);
        EXPECT_FALSE(JsonReadText(value, ar, 3));
    }
    EXPECT_EQ(host.Questions().size(), 1u);
    // Nesting far beyond any settings document is refused, not followed, and told where the value
    // too deep begins: the 257th array.
    host.Answer(IDOK);
    std::string deep(100000, '[');
    Load(Bytes(deep.begin(), deep.end()),
         [&](CArchive& ar) { EXPECT_FALSE(JsonSerialize(value, ar)); });
    EXPECT_EQ(Messages().back(), "JSON解析失敗\n値の入れ子が256段を越えています（1行目、257桁目）");
    CJsonTree tree;
    EXPECT_FALSE(tree.Parse(deep));
    EXPECT_TRUE(tree.Root().IsNull());
    // Nesting that JsonCpp still reads is read by the tree too, whatever its own first pass takes.
    for (const int levels : {199, 200, 201, 255}) {
        SCOPED_TRACE(levels);
        const std::string nested = std::string(levels, '[') + "7" + std::string(levels, ']');
        ASSERT_TRUE(tree.Parse(nested));
        CJsonTree::Node node = tree.Root();
        for (int i = 0; i < levels; ++i) {
            ASSERT_TRUE(node.IsArray() && node.Size() == 1u);
            node = *node.begin();
        }
        EXPECT_EQ(node.IntValue(), 7);
    }
    EXPECT_FALSE(tree.Parse(std::string(300, '[') + std::string(300, ']')));
    // Whole files: an empty one gives 0, a missing one throws.
    Put(dir + "/empty.qcj", std::string());
    EXPECT_FALSE(JsonLoadFile(value, PathOf("empty.qcj")));
    EXPECT_THROW(JsonLoadFile(value, PathOf("missing.qcj")), CFileException);
    Put(dir + "/ok.qcj", std::string(R"({"cards": []})"));
    EXPECT_TRUE(JsonLoadFile(value, PathOf("ok.qcj")));
    EXPECT_TRUE(value.isMember("cards"));
}

}  // namespace
