#include <gtest/gtest.h>

#include "JsonPersistence.h"
#include "SettingsTestSupport.h"

using namespace settings_test;

namespace {

class JsonPersistence : public SettingsFixture {};

Json::Value Parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(JsonParse(text, v)) << text;
    return v;
}

TEST_F(JsonPersistence, GettersCheckTypesAndNeverThrow) {
    const Json::Value obj = Parse(R"({"i": -5, "u": 4294967295, "big": 4294967296, "neg": -1,
        "r": 7.9, "s": "12", "b": true, "n": null, "a": [1], "o": {"x": 1}, "t": "表"})");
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
    EXPECT_DOUBLE_EQ(JsonGetDouble(obj, "s"), 0.0);
    EXPECT_TRUE(JsonGetArray(obj, "o").empty());
    EXPECT_EQ(JsonGetArray(obj, "a").size(), 1u);
    // Members of something that is no object.
    const Json::Value array = Parse("[1, 2]");
    EXPECT_EQ(JsonGetInt(array, "i"), 0);
    EXPECT_TRUE(JsonMember(Json::Value("text"), "x").isNull());
}

TEST_F(JsonPersistence, RectanglesFontsAndLists) {
    RECT r{1, 2, 3, 4};
    RECT back{9, 9, 9, 9};
    JsonToRect(JsonFromRect(r), back);
    EXPECT_EQ(back.left + back.top * 10 + back.right * 100 + back.bottom * 1000, 4321);
    JsonToRect(Parse(R"({"left": 5})"), back);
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
    JsonToFont(JsonFromFont(font), read);
    EXPECT_EQ(read, font);
    JsonToFont(Json::Value(), read);
    EXPECT_EQ(read, FontDescription());

    // A face name is cut to 31 bytes on a character boundary: 15 double-byte characters and
    // one more byte would split the 16th, so 30 bytes stay.
    std::string face;
    for (int i = 0; i < 20; ++i) face += "あ";
    Json::Value longFace;
    longFace["FaceName"] = face;
    JsonToFont(longFace, read);
    EXPECT_EQ(read.faceName.GetLength(), 30);
    longFace["FaceName"] = "a" + face;
    JsonToFont(longFace, read);
    EXPECT_EQ(read.faceName.GetLength(), 31);

    CStringArray texts;
    texts.Add(S("表"));
    texts.Add("");
    CStringArray textsBack;
    textsBack.Add("old");
    JsonToStringArray(JsonFromStringArray(texts), textsBack);
    EXPECT_EQ(textsBack.Vector(), texts.Vector());
    JsonToStringArray(Parse(R"(["a", 1, null])"), textsBack);
    EXPECT_EQ(textsBack.Vector(), (std::vector<CString>{"a", "", ""}));

    CUIntArray numbers;
    numbers.Vector() = {0, 7, 0xFFFFFFFF};
    CUIntArray numbersBack;
    JsonToUIntArray(JsonFromUIntArray(numbers), numbersBack);
    EXPECT_EQ(numbersBack.Vector(), numbers.Vector());
    JsonToUIntArray(Parse(R"({"a": 1})"), numbersBack);
    EXPECT_TRUE(numbersBack.IsEmpty());
}

TEST_F(JsonPersistence, DocumentsAreUtf8TextsThatSurviveATrailByteBackslash) {
    Json::Value doc;
    doc["prop"]["Title"] = JsonText(S("表\\\"\n"));
    const Bytes bytes = Store([&](CArchive& ar) { JsonWriteText(doc, ar); });
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("表\\\\\\\"\\n"), std::string::npos) << text;  // raw UTF-8, escaped
    Json::Value read;
    Load(bytes, [&](CArchive& ar) { EXPECT_TRUE(JsonSerialize(read, ar)); });
    EXPECT_EQ(JsonGetText(read["prop"], "Title"), S("表\\\"\n"));
    EXPECT_EQ(JsonCountUnmappedTexts(read), 0);
    EXPECT_EQ(JsonCountUnmappedTexts(Parse(R"({"a": ["😀", {"b": "é"}]})")), 2);
}

TEST_F(JsonPersistence, FailuresOfReading) {
    // A text that does not parse: the message, result 0, the value unchanged.
    Json::Value value(5);
    host.Answer(IDOK);
    Load(Bytes{'{', 'x'}, [&](CArchive& ar) { EXPECT_FALSE(JsonSerialize(value, ar)); });
    EXPECT_EQ(Messages(), std::vector<std::string>{"JSON解析失敗"});
    EXPECT_EQ(value.asInt(), 5);
    // A file shorter than the length asked for: 0 without a message.
    {
        CMemFile file(Bytes{'{', '}'});
        CArchive ar(&file, CArchive::load);
        EXPECT_FALSE(JsonReadText(value, ar, 3));
    }
    EXPECT_EQ(host.Questions().size(), 1u);
    // Nesting far beyond any settings document is refused, not followed.
    host.Answer(IDOK);
    std::string deep(100000, '[');
    Load(Bytes(deep.begin(), deep.end()),
         [&](CArchive& ar) { EXPECT_FALSE(JsonSerialize(value, ar)); });
    // Whole files: an empty one gives 0, a missing one throws.
    Put(dir + "/empty.qcj", std::string());
    EXPECT_FALSE(JsonLoadFile(value, PathOf("empty.qcj")));
    EXPECT_THROW(JsonLoadFile(value, PathOf("missing.qcj")), CFileException);
    Put(dir + "/ok.qcj", std::string(R"({"cards": []})"));
    EXPECT_TRUE(JsonLoadFile(value, PathOf("ok.qcj")));
    EXPECT_TRUE(value.isMember("cards"));
}

}  // namespace
