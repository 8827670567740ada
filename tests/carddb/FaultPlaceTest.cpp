// Where a card file or a settings file that cannot be read is at fault, told as "（n行目、m桁目）":
// the column counts characters, and a byte-order mark before the first line is none of them, so
// that the same fault is told at the same place with the mark and without it.
#include "CardFixture.h"

#include <string>

#include "QueltData.h"

namespace {

class FaultPlace : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        host.OnUnscripted([this](const std::string& text) { told.push_back(text); });
    }
    std::vector<std::string> told;
};

std::string Utf16Le(const std::u16string& text) {
    std::string out;
    for (char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

TEST_F(FaultPlace, ColumnsCountCharactersFromAfterTheByteOrderMark) {
    const std::string utf8Mark = "\xEF\xBB\xBF", utf16Mark = "\xFF\xFE";
    const std::string xmlFailed = "XMLファイルの読み込みに失敗しました - @\n";
    const std::string subset = "内部サブセットを持つ文書型宣言は読み込めません";
    const struct {
        const char* what;
        std::string card;      // the card file's name
        std::string faulty;    // the bytes at fault: the card file's, or the settings file's
        std::string mark;      // the byte-order mark put before them
        std::string settings;  // the settings file's name, when it is the one at fault
        std::string told;      // the message that places the fault ("@": the file at fault)
    } cases[] = {
        // The 16th character, after a name of two kanji.
        {"a JSON card file", "c.qcj", "{\"items\":[\"名前\" \"x\"],\"cards\":[]}", utf8Mark, "",
         "JSON解析失敗 - @\n配列の要素の後に「,」か「]」がありません（1行目、16桁目）"},
        // The 23rd character: {"prop":{"Title":"名前" is 21, a blank, then "x".
        {"a settings file", "s.csv", "{\"prop\":{\"Title\":\"名前\" \"x\"}}", utf8Mark, "s.qcj",
         "JSON解析失敗 - @\nオブジェクトのメンバーの後に「,」か「}」がありません（1行目、23桁目）"},
        // The look at the bytes refuses the subset at its '[', the 13th character.
        {"an XML card file's subset", "x.xml", "<!DOCTYPE r [<!ENTITY x \"y\">]><r/>", utf8Mark,
         "", xmlFailed + subset + "（1行目、13桁目）"},
        // The declaration is 39 characters, "<!DOCTYPE r " 12 more: the '[' is the 52nd.
        {"an XML card file's subset in UTF-16",
         "u.xml",
         Utf16Le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE r [<!ENTITY x \"y\">]><r/>"),
         utf16Mark, "", xmlFailed + subset + "（1行目、52桁目）"},
        // The parser tells where it stands after the end tag: past the 9th character.
        {"an XML card file the parser cannot read", "p.xml", "<r>名前</b>", utf8Mark, "",
         xmlFailed + "開始タグ<r>（1行目）と終了タグ</b>が対応していません（1行目、10桁目）"},
    };
    for (const auto& c : cases) {
        for (const std::string& mark : {std::string(), c.mark}) {
            SCOPED_TRACE(std::string(c.what) + (mark.empty() ? "" : ", after the mark"));
            const std::string atFault = Path(c.settings.empty() ? c.card : c.settings);
            Put(Path(c.card), c.settings.empty() ? mark + c.faulty : "a,b\r\n1,2\r\n");
            if (!c.settings.empty()) Put(atFault, mark + c.faulty);
            told.clear();
            CQueltData data;
            data.LoadFile(Path(c.card).c_str(), 1, 0);
            std::string expected = c.told;
            expected.replace(expected.find('@'), 1, atFault);
            ASSERT_FALSE(told.empty());
            EXPECT_EQ(told[0], expected);
        }
    }
}

}  // namespace
