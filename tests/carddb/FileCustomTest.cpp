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
    EXPECT_TRUE(format.ParseCustomLine(line, card));
    EXPECT_EQ(Flags(card), std::vector<int>(static_cast<std::size_t>(card.GetCount()), 1));
    return Values(card);
}

TEST_F(FileCustomTest, LinesOfTheFormat) {
    const CFileCustom tab("t", "txt", "\\t", "");
    EXPECT_EQ(ParseCustom(tab, "a\tb,c\n"), (std::vector<std::string>{"a", "b,c"}));
    const CFileCustom bars("b", "dat", "||", "<br>");
    EXPECT_EQ(ParseCustom(bars, "a||b\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ParseCustom(bars, "x<br>y||z\n"), (std::vector<std::string>{"x\r\ny", "z"}));
    // Quotes, commas and marker bytes are data; only the separator splits.
    EXPECT_EQ(ParseCustom(bars, "a\"||b\n"), (std::vector<std::string>{"a\"", "b"}));
    EXPECT_EQ(ParseCustom(bars, "\"x||y\"||\x04,\x01\x02\n"),
              (std::vector<std::string>{"\"x", "y\"", "\x04,\x01\x02"}));
    EXPECT_EQ(ParseCustom(bars, "a|||b|\n"), (std::vector<std::string>{"a", "|b|"}));
    EXPECT_EQ(ParseCustom(bars, "\n"), (std::vector<std::string>{""}));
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
    // An end of a value that makes a separator with the one written after it; the last value
    // of a line has none after it.
    EXPECT_EQ(bars.FindUnwritable("x|"), 1);
    EXPECT_EQ(bars.FindUnwritable("x|", false), 0);
    EXPECT_EQ(pipe.FindUnwritable("x\x83"), 1);
    EXPECT_EQ(bars.FindUnwritable("\"|,\x04\x01\x02"), 0);
    // An Enter text that would take in the character before the line break.
    const CFileCustom doubled("d", "dat", ";", "aa");
    EXPECT_EQ(doubled.FindUnwritable("a\r\n"), 2);
    EXPECT_EQ(doubled.FindUnwritable("b\r\n"), 0);
    // More than 300 values: the first 300, and the line is marked as cut.
    std::string many;
    for (int i = 0; i < 301; ++i) many += (i ? "||" : "") + std::to_string(i);
    Quelt wide;
    bool truncated = false;
    ASSERT_TRUE(bars.ParseCustomLine(many, wide, &truncated));
    EXPECT_TRUE(truncated);
    EXPECT_EQ(wide.GetCount(), 300);
    EXPECT_EQ(wide.ValueView(299), "299");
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

TEST_F(FileCustomTest, ValuesTheFormatCanHoldComeBack) {
    CFileCustom(S("縦棒"), "dat", "||", "<br>").Save(1);
    Put(Path("q.dat"), "name||memo\r\na\"||b\r\n");
    CQueltData data;
    ASSERT_EQ(data.LoadFile(Path("q.dat").c_str(), 0, 1001), 1);
    ASSERT_EQ(data.GetAllCardCount(), 1);
    EXPECT_EQ(Values(*data.GetAllCard(0)), (std::vector<std::string>{"a\"", "b"}));

    // Quotes, single bars, 0x04, commas and line breaks are written as they are, and read back.
    const std::vector<std::vector<std::string>> cards = {
        {"\"q\"", "|x|"}, {"|a", "\x04,\""}, {"1\r\n2", ""}};
    data.WritableCardAt(0)->SetValue(0, cards[0][0].c_str());
    data.WritableCardAt(0)->SetValue(1, cards[0][1].c_str());
    for (std::size_t k = 1; k < cards.size(); ++k) {
        data.NewCard(-1);
        Quelt* card = data.WritableCardAt(data.DisplayCardCount() - 1);
        card->SetValue(0, cards[k][0].c_str());
        card->SetValue(1, cards[k][1].c_str());
    }
    ASSERT_EQ(data.SaveFile(Path("q.dat").c_str(), 0, 0, 1001), 1);
    EXPECT_EQ(Slurp(Path("q.dat")),
              "name||memo\r\n\"q\"|||x|\r\n|a||\x04,\"\r\n1<br>2||\r\n");
    CQueltData back;
    ASSERT_EQ(back.LoadFile(Path("q.dat").c_str(), 0, 1001), 1);
    ASSERT_EQ(back.GetAllCardCount(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Values(*back.GetAllCard(k)), cards[k]) << k;

    // A first value ending in a bar would make a separator with the one after it: the check
    // names it, and No writes nothing.
    back.WritableCardAt(2)->SetValue(0, "z|");
    host.Answer(IDNO);
    EXPECT_EQ(back.SaveFile(Path("q.dat").c_str(), 0, 0, 1001), 0);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_NE(host.Questions()[0].text.Find(S("3枚目のカードの項目「name」")), -1);
}

}  // namespace
