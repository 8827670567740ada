// The XML card file against hand-worked fixtures, its refusals and hostile input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "File.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "XmlReader.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

class XmlCardFileTest : public CardFixture {
protected:
    static Table TableOf(const CQueltData& data) {
        Table t{Values(data.m_header)};
        for (int i = 0; i < data.GetAllCardCount(); ++i) t.push_back(Values(*data.GetAllCard(i)));
        return t;
    }
    static std::string XmlFixture(const std::string& name) {
        return Slurp(std::string(QUELT_FIXTURES) + "/xml/" + name);
    }
    // Copies a fixture into the test folder and reads it with the XML reader.
    int Read(CQueltData& data, const std::string& fixture) {
        Put(Path(fixture), XmlFixture(fixture));
        return data.LoadFromXml(Path(fixture).c_str());
    }
    // The data of the saved fixtures: three items, a card with the characters XML escapes and a
    // line break, and a hidden card.
    static void MakeSample(CQueltData& data) {
        ASSERT_TRUE(data.LoadFromText(S("名前,メモ,no\n山田,x,1\n鈴木,,2\n"), FALSE));
        data.WritableAllCard(0)->SetValue(1, "a<b&c>\"'\r\nd");
        data.WritableAllCard(1)->SetSelected(0);
        data.RebuildDisplayList();
        data.m_property.m_xslFile = "view.xsl";
    }
    static bool Exists(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& q : host.Questions()) texts.push_back(CStringToUtf8(q.text));
        return texts;
    }
};

TEST_F(XmlCardFileTest, WritesTheLayoutInEitherEncoding) {
    CQueltData data;
    MakeSample(data);
    ASSERT_EQ(data.SaveXml(Path("out.xml").c_str()), 1);
    EXPECT_EQ(Slurp(Path("out.xml")), XmlFixture("saved_utf8.xml"));
    GetProfileStore().WriteProfileInt("System", "XMLSaveCode", 1);
    ASSERT_EQ(data.SaveXml(Path("out.xml").c_str()), 1);
    EXPECT_EQ(Slurp(Path("out.xml")), XmlFixture("saved_sjis.xml"));
}

TEST_F(XmlCardFileTest, WritesEachValueAsTheItemCardDoes) {
    CQueltData data;
    MakeSample(data);
    GetProfileStore().WriteProfileInt("System", "XMLSaveCode", 1);
    ASSERT_EQ(data.SaveXml(Path("out.xml").c_str()), 1);
    const std::string text = Slurp(Path("out.xml"));
    for (int i = 0; i < data.GetItemCount(); ++i) {
        std::string element =
            data.m_header.GetValueAsXml(i, data.GetAllCard(0)->GetValue(i)).ToStdString();
        std::string onDisk;
        for (char c : element) onDisk += c == '\n' ? std::string("\r\n") : std::string(1, c);
        EXPECT_NE(text.find("\t" + onDisk + "\r\n"), std::string::npos) << onDisk;
    }
}

TEST_F(XmlCardFileTest, ReadsBackWhatItWrote) {
    for (int code : {0, 1}) {
        GetProfileStore().WriteProfileInt("System", "XMLSaveCode", code);
        CQueltData data;
        MakeSample(data);
        data.WritableAllCard(1)->SetValue(1, S("表ソ①ⅰ \t<&>\r\n\r\n末尾 "));
        ASSERT_EQ(data.SaveXml(Path("rt.xml").c_str()), 1);
        CQueltData back;
        ASSERT_EQ(back.LoadFromXml(Path("rt.xml").c_str()), 1) << code;
        EXPECT_EQ(TableOf(back), TableOf(data)) << code;
        EXPECT_EQ(Flags(back.m_header), (std::vector<int>{1, 1, 1}));
        EXPECT_EQ(back.m_property.m_xslFile, "view.xsl");
        EXPECT_EQ(back.DisplayCardCount(), 2);
        EXPECT_EQ(back.m_readOnly, 0);
    }
}

TEST_F(XmlCardFileTest, RefusesNamesAndValuesItCouldNotReadBack) {
    struct Case {
        const char* name;
        const char* value;
        const char* message;  // empty: saved
    };
    const std::string badName = "エラー：XMLのタグ名に使用出来ない項目名です：";
    const Case cases[] = {
        {"1abc", "v", "1abc"}, {"a b", "v", "a b"},     {"a_b", "v", "a_b"},
        {"１番", "v", "１番"}, {"", "v", ""},           {"①", "v", "①"},
        {"×印", "v", "×印"},   {"a\x01", "v", "a\x01"}, {"漢字", "v", nullptr},
        {"Ａ1", "v", nullptr}, {"ｶﾅ", "v", nullptr},
    };
    for (const Case& c : cases) {
        Put(Path("keep.xml"), "old");
        CQueltData data;
        ASSERT_TRUE(data.LoadFromText("x,y\n1,2\n", FALSE));
        data.m_header.SetValue(1, S(c.name));
        if (c.message) host.Answer(IDOK);
        const std::size_t asked = host.Questions().size();
        EXPECT_EQ(data.SaveXml(Path("keep.xml").c_str()), c.message ? 0 : 1) << c.name;
        if (c.message) {
            ASSERT_EQ(host.Questions().size(), asked + 1) << c.name;
            EXPECT_EQ(Messages().back(), badName + c.message + "\n記号や先頭に数字は使えません");
            EXPECT_EQ(Slurp(Path("keep.xml")), "old") << c.name;
        }
    }
    // A control character that XML forbids names its item; TAB, CR and LF are fine.
    CQueltData data;
    ASSERT_TRUE(data.LoadFromText(S("名前,メモ\n1,2\n"), FALSE));
    data.WritableAllCard(0)->SetValue(0, "\t\r\n");
    data.WritableAllCard(0)->SetValue(1, "a\x1b[0m");
    Put(Path("keep.xml"), "old");
    host.Answer(IDOK);
    EXPECT_EQ(data.SaveXml(Path("keep.xml").c_str()), 0);
    EXPECT_EQ(Messages().back(), "エラー：XMLに使用出来ない文字が含まれています：メモ");
    EXPECT_EQ(Slurp(Path("keep.xml")), "old");
    // So does a style sheet name that would end the instruction or its quotes, or read back cut:
    // a backslash before the closing quote makes one closing mark with it. Others come back.
    data.WritableAllCard(0)->SetValue(1, "ok");
    const struct {
        std::string name;
        bool refused;
    } sheets[] = {{"a\"b.xsl", true},     {"a>b.xsl", true},           {"a?>b.xsl", true},
                  {"dir\\", true},         {"C:\\xsl\\a.xsl", false}, {S("dir\\表").ToStdString(), false},
                  {"a'b\\c.xsl", false}};
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        data.m_property.m_xslFile = sheet.name.c_str();
        Put(Path("keep.xml"), "old");
        host.Answer(IDOK);
        EXPECT_EQ(data.SaveXml(Path("keep.xml").c_str()), sheet.refused ? 0 : 1);
        if (sheet.refused) {
            EXPECT_EQ(Messages().back(), "エラー：XMLに使用出来ない文字が含まれています：xml-stylesheet");
            EXPECT_EQ(Slurp(Path("keep.xml")), "old");
            continue;
        }
        CQueltData back;
        ASSERT_EQ(back.LoadFromXml(Path("keep.xml").c_str()), 1);
        EXPECT_EQ(back.m_property.m_xslFile, sheet.name.c_str());
    }
}

TEST_F(XmlCardFileTest, RefusesAValueLongerThanTheReaderTakes) {
    CQueltData data;
    ASSERT_TRUE(data.LoadFromText("a,b\n1,2\n", FALSE));
    // Half-width katakana take three bytes of UTF-8 each.
    data.WritableAllCard(0)->SetValue(1, std::string(CXmlReader::kMaxTextBytes / 3 + 1, '\xB1').c_str());
    host.Answer(IDOK);
    EXPECT_EQ(data.SaveXml(Path("long.xml").c_str()), 0);
    EXPECT_EQ(Messages().back(), "エラー：XMLに保存できない長さの値があります：b");
    // The longest value that fits comes back whole.
    data.WritableAllCard(0)->SetValue(1, std::string(CXmlReader::kMaxTextBytes / 3, '\xB1').c_str());
    ASSERT_EQ(data.SaveXml(Path("long.xml").c_str()), 1);
    CQueltData back;
    ASSERT_EQ(back.LoadFromXml(Path("long.xml").c_str()), 1);
    EXPECT_EQ(back.GetAllCard(0)->ValueView(1), data.GetAllCard(0)->ValueView(1));
}

TEST_F(XmlCardFileTest, LaterCardsFindTheirItems) {
    CQueltData data;
    ASSERT_EQ(Read(data, "missing_and_new.xml"), 1);
    // By position, then by folded name (B, ｃ), else as a new item padding the cards before.
    EXPECT_EQ(TableOf(data),
              (Table{{"a", "b", "c"}, {"1", "2", ""}, {"3", "", "4"}, {"6", "5", "7"}}));
    EXPECT_EQ(Flags(*data.GetAllCard(0)), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(data.m_property.m_xslFile, "");
}

// An element away from its own place goes to the first item whose name folds equal to it, the
// same for every card whatever place the same spelling took before; a name at its own place
// goes there even when an earlier item folds equal.
TEST_F(XmlCardFileTest, AnElementAwayFromItsPlaceFindsTheFirstItemThatFoldsEqual) {
    Put(Path("fold.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUELT>"
                          "<CARD><a>1</a><A>2</A><b>3</b></CARD>"
                          "<CARD><b>x</b><A>y</A><\uFF21>z</\uFF21></CARD>"
                          "<CARD><A>p</A></CARD>"
                          "<CARD><x/><A>q</A></CARD>"
                          "<CARD><b/><b/><A>r</A></CARD></QUELT>\n");
    CQueltData data;
    ASSERT_EQ(data.LoadFromXml(Path("fold.xml").c_str()), 1);
    EXPECT_EQ(TableOf(data), (Table{{"a", "A", "b", "x"},
                                    {"1", "2", "3", ""},
                                    {"z", "y", "x", ""},
                                    {"p", "", "", ""},
                                    {"", "q", "", ""},
                                    {"r", "", "", ""}}));
}

TEST_F(XmlCardFileTest, OnlyElementsAreCardsAndItems) {
    CQueltData data;
    ASSERT_EQ(Read(data, "between_cards.xml"), 1);
    EXPECT_EQ(TableOf(data), (Table{{"a", "b"}, {"x", " y "}, {"<z>", "pqr"}}));
    ASSERT_EQ(Read(data, "text_only_card.xml"), 1);
    EXPECT_EQ(TableOf(data), (Table{{B("項目1")}, {""}}));
    // The parser knows UTF-16 by its byte-order mark.
    const std::u16string utf16 = u"\uFEFF<QUELT><CARD><名前>山田</名前></CARD></QUELT>";
    Put(Path("utf16.xml"),
        std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2));
    ASSERT_EQ(data.LoadFile(Path("utf16.xml").c_str(), 0, 0), 1);
    EXPECT_EQ(TableOf(data), (Table{{B("名前")}, {B("山田")}}));
}

// A CDATA section's CR LF and lone CR are one line break each, as in text: read as they stood,
// each became a stray CR before the line break, and a save and reopen doubled the line breaks.
TEST_F(XmlCardFileTest, CdataLineEndsAreOneLineBreakEach) {
    CQueltData data;
    ASSERT_EQ(Read(data, "cdata_line_ends.xml"), 1);
    EXPECT_EQ(TableOf(data), (Table{{"a"}, {"x\r\ny\r\nz"}}));
    ASSERT_EQ(data.SaveXml(Path("once.xml").c_str()), 1);
    CQueltData reread;
    ASSERT_EQ(reread.LoadFromXml(Path("once.xml").c_str()), 1);
    EXPECT_EQ(TableOf(reread), TableOf(data));
    ASSERT_EQ(reread.SaveXml(Path("twice.xml").c_str()), 1);
    EXPECT_EQ(Slurp(Path("twice.xml")), Slurp(Path("once.xml")));
}

TEST_F(XmlCardFileTest, ShiftJisUsesTheProgramsCodec) {
    CQueltData data;
    ASSERT_EQ(Read(data, "sjis_extension_rows.xml"), 1);
    EXPECT_EQ(data.GetAllCard(0)->ValueView(0), B("①纊ⅰ表ソ"));
    EXPECT_EQ(data.m_readOnly, 0);
    // A pair without a character reads as ・ and keeps the file from being saved over.
    Put(Path("u.xml"), XmlFixture("sjis_unassigned.xml"));
    CQueltData unassigned;
    ASSERT_EQ(unassigned.LoadFile(Path("u.xml").c_str(), 1, 0), 1);
    EXPECT_EQ(unassigned.GetAllCard(0)->ValueView(0), B("x・"));
    EXPECT_EQ(unassigned.m_readOnly, 1);
    ASSERT_EQ(host.ReadOnlyNotices().size(), 1u);
    EXPECT_EQ(host.ReadOnlyNotices()[0].mode, kReadOnlyUnmappable);
}

TEST_F(XmlCardFileTest, TextCodePage932CannotHoldOpensReadOnly) {
    const char* docs[] = {
        "<QUELT><CARD><a😀>x</a😀><b>y</b></CARD></QUELT>",
        "<QUELT><CARD><a>x</a></CARD><CARD><c😀>x</c😀><a>y</a></CARD></QUELT>",
        "<QUELT><CARD><a>é</a><b>y</b></CARD></QUELT>",
        "<?xml-stylesheet href=\"😀.xsl\"?><QUELT><CARD><a>x</a></CARD></QUELT>",
    };
    for (const char* doc : docs) {
        Put(Path("lost.xml"), doc);
        CQueltData data;
        const std::size_t notices = host.ReadOnlyNotices().size();
        ASSERT_EQ(data.LoadFile(Path("lost.xml").c_str(), 1, 0), 1) << doc;
        EXPECT_EQ(data.m_readOnly, 1) << doc;
        ASSERT_EQ(host.ReadOnlyNotices().size(), notices + 1) << doc;
        EXPECT_EQ(host.ReadOnlyNotices().back().mode, kReadOnlyUnmappable);
    }
}

TEST_F(XmlCardFileTest, KeepsTheFirstStyleSheet) {
    CQueltData data;
    ASSERT_EQ(Read(data, "stylesheet.xml"), 1);
    EXPECT_EQ(data.m_property.m_xslFile, "view.xsl");
    ASSERT_EQ(data.SaveXml(Path("again.xml").c_str()), 1);
    EXPECT_NE(Slurp(Path("again.xml"))
                  .find("<?xml-stylesheet type=\"text/xsl\" href=\"view.xsl\" ?>\r\n"),
              std::string::npos);
    // A style sheet named in Japanese is written in the file's encoding.
    data.m_property.m_xslFile = S("表示.xsl");
    ASSERT_EQ(data.SaveXml(Path("again.xml").c_str()), 1);
    CQueltData back;
    ASSERT_EQ(back.LoadFromXml(Path("again.xml").c_str()), 1);
    EXPECT_EQ(back.m_property.m_xslFile, S("表示.xsl"));
}

// Each failure keeps the text of its kind and names the file with the reason, in Japanese, and,
// where the reason is at a place of the file, its line and column.
TEST_F(XmlCardFileTest, HostileFilesFailCleanly) {
    const struct {
        const char* fixture;
        const char* reason;
    } cases[] = {
        // Declarations in the document are refused where they begin, at the '[' after
        // "<!DOCTYPE QUELT ": the parser would parse an entity's text at the first reference,
        // where no look at the bytes can follow it, and a card file has none.
        {"external_entity.xml", "内部サブセットを持つ文書型宣言は読み込めません（2行目、17桁目）"},
        {"external_dtd.xml",  // after "&fromdtd;"
         "宣言されていない実体（&fromdtd;）を参照しています（3行目、26桁目）"},
        {"entity_bomb.xml", "内部サブセットを持つ文書型宣言は読み込めません（2行目、17桁目）"},
        {"internal_entity.xml", "内部サブセットを持つ文書型宣言は読み込めません（1行目、17桁目）"},
        {"truncated.xml", "「>」がありません（7行目、8桁目）"},  // the end of "\t<a>y</"
        {"bad_utf8.xml",  // the byte after "<QUELT><CARD><a>x"
         "UTF-8として読めないバイトがあります（文字コードの宣言がないか、違っています）（2行目、18桁目）"},
    };
    for (const auto& c : cases) {
        // Read in place, beside the files the first two name.
        CQueltData data;
        host.Answer(IDOK);
        const std::string path = std::string(QUELT_FIXTURES) + "/xml/" + c.fixture;
        EXPECT_EQ(data.LoadFromXml(path.c_str()), 0) << c.fixture;
        EXPECT_EQ(Messages().back(), "XMLファイルの読み込みに失敗しました - " + path + "\n" + c.reason);
        EXPECT_EQ(data.GetItemCount(), 0) << c.fixture;
        EXPECT_EQ(data.GetAllCardCount(), 0) << c.fixture;
    }
    // Deep nesting stops at the parser's limit, which lets 257 elements nest: at the end of the
    // 258th start tag (the 256th <a>), the 781st character.
    std::string nested = "<QUELT><CARD>";
    for (int i = 0; i < 10000; ++i) nested += "<a>";
    for (int i = 0; i < 10000; ++i) nested += "</a>";
    // More than a card's 300 values.
    std::string wide = "<QUELT><CARD>";
    for (int i = 0; i < 301; ++i) wide += "<i" + std::to_string(i) + "/>";
    // An attribute value one byte past the parser's 10,000,000 (あ is 3 bytes of UTF-8), said
    // where its quote opens, not where the parser gave up on it.
    const std::string longValue = "<QUELT>\n<CARD no=\"" + std::string(10000001, 'x');
    std::string longShiftJis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<QUELT>\n<CARD no='";
    for (int i = 0; i < 3333334; ++i) longShiftJis += "\x82\xA0";
    const std::string tooLong = "一つの属性の値が10000000バイトを超えています";
    const struct {
        const char* what;
        std::string text;
        std::string reason;
    } broken[] = {
        {"nesting past the limit", nested + "</CARD></QUELT>",
         "要素の入れ子が256段を超えています（1行目、781桁目）"},
        {"more than a card's 300 values", wide + "</CARD></QUELT>",
         "項目数が300を越えました。これ以上はQUELTでは扱えません。"},
        // Just after the end tag, whose start tag's line the reason gives.
        {"an end tag that is not its start tag's",
         "<QUELT>\n<CARD>\n<名前>x</氏名></CARD></QUELT>",
         "開始タグ<名前>（3行目）と終了タグ</氏名>が対応していません（3行目、11桁目）"},
        // Where the file ends.
        {"a card that never ends", "<QUELT>\n<CARD><a>x</a>",
         "文書が途中で終わっているか、ルート要素の後に余分な内容があります（2行目、15桁目）"},
        {"a second root", "<QUELT/>\n<QUELT/>",
         "文書が途中で終わっているか、ルート要素の後に余分な内容があります（2行目、1桁目）"},
        {"an attribute twice", "<QUELT><CARD no=\"1\" no=\"2\"><a>x</a></CARD></QUELT>",
         "属性 no が重複しています（1行目、27桁目）"},
        {"an entity nowhere declared", "<QUELT><CARD><a>&x;</a></CARD></QUELT>",
         "宣言されていない実体（&x;）を参照しています（1行目、20桁目）"},
        {"a character XML does not allow", "<QUELT><CARD><a>&#1;</a></CARD></QUELT>",
         "XMLで使えない文字があります（1行目、21桁目）"},
        {"Shift_JIS without its declaration", "<QUELT><CARD><a>\x83\x5D</a></CARD></QUELT>",
         "UTF-8として読めないバイトがあります（文字コードの宣言がないか、違っています）（1行目、17桁目）"},
        // Where the character begins that the converter stops at, after あ (A4 A2).
        {"bytes that are no EUC-JP",
         "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<QUELT><CARD><a>\xA4\xA2\xA1\x5B</a></CARD></QUELT>",
         "宣言された文字コードとして読めないバイトがあります（2行目、18桁目）"},
        // Codes that are EUC-JP's form but that it leaves without a character: NEC's row 13 (①,
        // AD A1) after JIS X 0212's 丂 (8F B0 A1), and an IBM extension (8F F3 F3) after あ.
        {"NEC's row 13 in EUC-JP",
         "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<QUELT><CARD><a>\x8F\xB0\xA1\xAD\xA1</a></CARD></QUELT>",
         "宣言された文字コードとして読めないバイトがあります（2行目、18桁目）"},
        {"IBM's extensions in EUC-JP",
         "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<QUELT><CARD><a>\xA4\xA2\x8F\xF3\xF3</a></CARD></QUELT>",
         "宣言された文字コードとして読めないバイトがあります（2行目、18桁目）"},
        {"an attribute value too long", longValue + "\"><a>x</a></CARD></QUELT>", tooLong + "（2行目、10桁目）"},
        {"an attribute value too long at the file's end", longValue, tooLong + "（2行目、10桁目）"},
        {"an attribute value too long in Shift_JIS", longShiftJis + "'/></QUELT>", tooLong + "（3行目、10桁目）"},
        // What stands where the root element's start tag should.
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF<QUELT/>",
         "ルート要素の開始タグ（「<」）の前に二つ目のバイト順マーク（U+FEFF）があります（1行目、1桁目）"},
        {"text before the root", "<?xml version=\"1.0\"?>\n名簿<QUELT/>",
         "ルート要素の開始タグ（「<」）の前に「名」（U+540D）があります（2行目、1桁目）"},
        {"a second declaration", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><QUELT/>",
         "XML宣言は文書の先頭にしか置けません（1行目、27桁目）"},
        {"a value not quoted", "<QUELT><CARD no=1><a>x</a></CARD></QUELT>",
         "属性の値は引用符で囲んでください（1行目、17桁目）"},
        {"a name that no name may begin with", "<QUELT><CARD><1>x</1></CARD></QUELT>",
         "名前がないか、名前に使えない文字で始まっています（1行目、15桁目）"},
        {"nothing but a declaration", "<?xml version=\"1.0\"?>\n",
         "文書が途中で終わっているか、ルート要素の後に余分な内容があります（2行目、1桁目）"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.what);
        Put(Path("broken.xml"), c.text);
        CQueltData data;
        host.Answer(IDOK);
        EXPECT_EQ(data.LoadFromXml(Path("broken.xml").c_str()), 0);
        EXPECT_EQ(Messages().back(), "XMLファイルの読み込みに失敗しました - " + Path("broken.xml") + "\n" + c.reason);
        EXPECT_EQ(data.GetAllCardCount(), 0);
    }
}

TEST_F(XmlCardFileTest, LoadFileAndSaveFileKeepTheSettingsRules) {
    CQueltData data;
    MakeSample(data);
    data.SetSettingsSaving(1);
    ASSERT_EQ(data.SaveFile(Path("c.xml").c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Slurp(Path("c.xml")), XmlFixture("saved_utf8.xml"));
    ASSERT_TRUE(Exists(Path("c.qcv")));
    // The settings file's item settings come back onto the items.
    data.m_header.GetItemProperty(1).m_defaultStr = "memo default";
    ASSERT_EQ(data.SaveFile(Path("c.xml").c_str(), 0, 0, 0), 1);
    CQueltData back;
    ASSERT_EQ(back.LoadFile(Path("c.xml").c_str(), 1, 0), 1);
    EXPECT_EQ(back.m_header.GetItemProperty(1).m_defaultStr, "memo default");
    EXPECT_EQ(TableOf(back), TableOf(data));
    EXPECT_EQ(back.DisplayCardCount(), 2);
    // A refused write writes no settings file either.
    ::unlink(Path("c.qcv").c_str());
    data.m_header.SetValue(0, "1st");
    host.Answer(IDOK);
    EXPECT_EQ(data.SaveFile(Path("c.xml").c_str(), 0, 0, 0), 0);
    EXPECT_FALSE(Exists(Path("c.qcv")));
    EXPECT_EQ(Slurp(Path("c.xml")), XmlFixture("saved_utf8.xml"));
}

TEST_F(XmlCardFileTest, ALargeFileShowsProgressAndCanBeCancelled) {
    std::string text = "<QUELT>\r\n";
    while (text.size() < 6u << 20) text += "<CARD>\t<a>value one</a>\t<b>value two</b></CARD>\r\n";
    Put(Path("big.xml"), text + "</QUELT>\r\n");
    host.CancelProgressAt(10);
    CQueltData data;
    EXPECT_EQ(data.LoadFile(Path("big.xml").c_str(), 1, 0), -2);
    EXPECT_EQ(host.ProgressCount(), 1);
    EXPECT_FALSE(host.ProgressActive());
    EXPECT_EQ(data.GetItemCount(), 0);
    EXPECT_EQ(data.GetAllCardCount(), 0);
    CQueltData whole;
    EXPECT_EQ(whole.LoadFile(Path("big.xml").c_str(), 1, 0), 1);
    EXPECT_EQ(host.ProgressCount(), 2);
    EXPECT_FALSE(host.ProgressActive());
    EXPECT_EQ(whole.GetAllCardCount(), static_cast<int>((text.size() - 9) / 49));
}

// Within one card of many elements the window is served and キャンセル heard, as between cards.
TEST_F(XmlCardFileTest, OneCardOfManyElementsCanBeCancelled) {
    std::string text = "<QUELT><CARD><a>1</a><b>2</b></CARD><CARD>";
    while (text.size() < 6u << 20) text += "<b/>";
    Put(Path("one.xml"), text + "</CARD></QUELT>");
    host.CancelProgressAt(10);
    CQueltData data;
    EXPECT_EQ(data.LoadFile(Path("one.xml").c_str(), 1, 0), -2);
    EXPECT_FALSE(host.ProgressActive());
    EXPECT_EQ(data.GetAllCardCount(), 0);
}

TEST_F(XmlCardFileTest, FailedWriteKeepsTheOldFileAndTheBackup) {
    Put(Path("b.xml"), XmlFixture("saved_utf8.xml"));
    Put(Path("b.bak"), "older backup");
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("b.xml").c_str(), 0, 0), 1);
    data.WritableAllCard(0)->SetValue(0, std::string(3 << 20, 'n').c_str());
    platform_testing::FailWritesAfter(1 << 20, ENOSPC);
    host.Answer(IDOK);
    EXPECT_EQ(data.SaveFile(Path("b.xml").c_str(), 0, 0, 0, CString(Path("b.bak").c_str())), 0);
    platform_testing::FailWritesAfter(-1, 0);
    EXPECT_NE(Messages().back().find(Path("b.xml")), std::string::npos);
    EXPECT_EQ(Slurp(Path("b.xml")), XmlFixture("saved_utf8.xml"));
    EXPECT_EQ(Slurp(Path("b.bak")), "older backup");
    Put(Path("b.bak.quelt-tmp"), "theirs");
    data.WritableAllCard(0)->SetValue(0, "new");
    ASSERT_EQ(data.SaveFile(Path("b.xml").c_str(), 0, 0, 0, CString(Path("b.bak").c_str())), 1);
    EXPECT_EQ(Slurp(Path("b.bak")), XmlFixture("saved_utf8.xml"));
    EXPECT_EQ(Slurp(Path("b.bak.quelt-tmp")), "theirs");
    EXPECT_EQ(data.BackupFailed(), 0);
    EXPECT_NE(Slurp(Path("b.xml")).find("<名前>new</名前>"), std::string::npos);
}

}  // namespace
