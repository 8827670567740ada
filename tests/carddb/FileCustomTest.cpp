#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardFixture.h"
#include "FileCustom.h"
#include "QueltData.h"

namespace {

class FileCustomTest : public CardFixture {};

std::vector<std::string> ParseCustom(const CFileCustom& format, const std::string& line) {
    Quelt card;
    card.ParseLine(format.CustomLineToCsv(CString(line.c_str())), FALSE);
    EXPECT_EQ(Flags(card), std::vector<int>(static_cast<std::size_t>(card.GetCount()), 1));
    return Values(card);
}

TEST_F(FileCustomTest, LinesOfTheFormat) {
    const CFileCustom tab("t", "txt", "\\t", "");
    EXPECT_EQ(ParseCustom(tab, "a\tb,c\n"), (std::vector<std::string>{"a", "b,c"}));
    const CFileCustom bars("b", "dat", "||", "<br>");
    EXPECT_EQ(ParseCustom(bars, "a||b\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ParseCustom(bars, "x<br>y||z\n"), (std::vector<std::string>{"x\r\ny", "z"}));
    // The separator's bytes inside a kanji are no separator.
    const CFileCustom pipe("p", "dat", "|", "");
    EXPECT_EQ(ParseCustom(pipe, B("ポ|表") + "\n"), (std::vector<std::string>{B("ポ"), B("表")}));
    const CFileCustom backslashT("b", "dat", S("表t"), "");
    EXPECT_EQ(backslashT.GetSeparatorText().ToStdString(), B("表t"));

    Quelt card;
    card.ResetEmpty(2);
    card.SetValue(0, "x\r\ny");
    card.SetValue(1, "z||w");
    EXPECT_EQ(bars.CardToCustomLine(card).ToStdString(), "x<br>y||z||w\n");
    EXPECT_EQ(bars.FindUnwritable("z||w"), 1);
    EXPECT_EQ(bars.FindUnwritable("a<br>"), 2);
    EXPECT_EQ(bars.FindUnwritable("a\nb"), 3);
    EXPECT_EQ(bars.FindUnwritable("a\r\nb"), 0);
    EXPECT_EQ(pipe.FindUnwritable("a\r\nb"), 3);
    EXPECT_EQ(pipe.FindUnwritable("a\x1A"), 4);
    EXPECT_EQ(pipe.FindUnwritable(B("ポ").c_str()), 0);
}

TEST_F(FileCustomTest, ProfileAndFilterText) {
    EXPECT_EQ(CFileCustom::GetCount(), 0);
    GetProfileStore().WriteProfileInt("FileCustom", "Count", -3);
    EXPECT_EQ(CFileCustom::GetCount(), 0);
    CFileCustom format(S("自作"), "*", "\\t", "<br>");
    format.Save(2);
    EXPECT_EQ(GetProfileStore().GetProfileString("FileCustom", "separator02", ""), "\\t");
    CFileCustom loaded;
    loaded.Load(2);
    EXPECT_EQ(loaded.m_name, S("自作"));
    EXPECT_EQ(loaded.m_enter, "<br>");
    EXPECT_EQ(loaded.GetFilterText(), S("自作(*.*)"));
    CFileCustom missing;
    missing.Load(5);
    EXPECT_TRUE(missing.m_name.IsEmpty());
}

TEST_F(FileCustomTest, ReadAndWriteAFileInTheFormat) {
    CFileCustom(S("縦棒"), "dat", "||", "<br>").Save(1);
    const std::string text = "name||memo\r\nx<br>y||a,b\r\nc||" + B("表") + "\r\n";
    Put(Path("f.dat"), text);
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("f.dat").c_str(), 0, 1001), 1);
    EXPECT_EQ(Values(data.m_header), (std::vector<std::string>{"name", "memo"}));
    EXPECT_EQ(Values(*data.GetAllCard(0)), (std::vector<std::string>{"x\r\ny", "a,b"}));
    cardHost.quartCheck = 1;
    ASSERT_EQ(data.SaveFile(Path("f.dat").c_str(), 0, 0, 1001), 1);
    EXPECT_EQ(Slurp(Path("f.dat")), text);

    // A value holding the separator: the user is asked, and No writes nothing.
    data.WritableCardAt(1)->SetValue(0, "c||d");
    host.Answer(IDNO);
    EXPECT_EQ(data.SaveFile(Path("f.dat").c_str(), 0, 0, 1001), 0);
    EXPECT_EQ(Slurp(Path("f.dat")), text);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_NE(host.Questions()[0].text.Find(S("2枚目のカードの項目「name」")), -1);
}

}  // namespace
