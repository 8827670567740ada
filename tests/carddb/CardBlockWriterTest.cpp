// The block writer against writing each card in turn: the same bytes and the same flags raised.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "CardBlockWriter.h"
#include "CardFixture.h"
#include "CardList.h"
#include "Exceptions.h"
#include "File.h"
#include "TextEncoding.h"
#include "TextFile.h"

namespace {

using Cards = std::vector<std::unique_ptr<Quelt>>;

Quelt* MakeCard(const std::vector<std::string>& values, const std::vector<int>& flags) {
    auto* card = new Quelt;
    card->ResetEmpty(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        card->SetValue(static_cast<int>(i), values[i].c_str());
        card->SetQuoted(static_cast<int>(i), flags[i]);
    }
    return card;
}

// A few dozen cards of one to five values, some quoted, holding what each line form and encoding
// treats apart; every fifth card shares its values with the one before.
Cards TrickyCards() {
    const std::vector<std::string> pool = {
        "plain",      "a,b",          "say \"hi\"",    "two\r\nlines", "lone\rcr",
        "lone\nlf",   "end\x1A",      "tab\there",     "",             B("東京都港区"),
        B("ｶﾀｶﾅ漢字"), B("株式会社「あ」,\"ｱ\""), B("①"), "\x85\x40", B("ー\r\n\t,\"")};
    Cards cards;
    for (int n = 0; n < 45; ++n) {
        if (n % 5 == 4) {
            cards.emplace_back(new Quelt(*cards.back()));
            continue;
        }
        std::vector<std::string> values;
        std::vector<int> flags;
        const int count = 1 + n % 5;
        for (int j = 0; j < count; ++j) {
            values.push_back(pool[static_cast<std::size_t>(n * 7 + j * 3) % pool.size()]);
            flags.push_back((n + j) % 3 == 0);
        }
        cards.emplace_back(MakeCard(values, flags));
    }
    return cards;
}

// Copies sharing the values of the originals, as an undo snapshot does.
Cards Copies(const Cards& cards) {
    Cards copies;
    for (const auto& card : cards) copies.emplace_back(new Quelt(*card));
    return copies;
}

// The cards as the card data's list holds them.
std::unique_ptr<CCardList> ListOf(const Cards& cards) {
    std::vector<Quelt*> p;
    for (const auto& card : cards) p.push_back(card.get());
    auto list = std::make_unique<CCardList>(false);
    list->Assign(p);
    return list;
}

std::vector<std::vector<int>> AllFlags(const Cards& cards) {
    std::vector<std::vector<int>> f;
    for (const auto& card : cards) f.push_back(Flags(*card));
    return f;
}

class CardBlockWriterTest : public CardFixture {
protected:
    void Open(CTextFile& file, const std::string& name, int encoding) {
        ASSERT_TRUE(file.Open(Path(name).c_str(), CFile::modeCreate | CFile::modeWrite));
        file.SetEncoding(encoding);
    }
};

TEST_F(CardBlockWriterTest, WritesWhatWritingEachCardInTurnWrites) {
    const Cards originals = TrickyCards();
    const std::vector<std::vector<int>> originalFlags = AllFlags(originals);
    const std::unique_ptr<Quelt> header(
        MakeCard({B("名前"), B("住所,番地"), "memo\tx"}, {0, 0, 1}));
    for (int encoding : {ENCODING_SJIS, ENCODING_JIS, ENCODING_EUCJP, ENCODING_UTF8}) {
        for (BOOL multiLine : {FALSE, TRUE}) {
            for (BOOL tab : {FALSE, TRUE}) {
                for (bool withHeader : {false, true}) {
                    for (std::size_t blockCards : {1, 3, 1000}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "encoding " << encoding << " multiLine " << multiLine
                                     << " tab " << tab << " header " << withHeader
                                     << " block " << blockCards);
                        Cards expected = Copies(originals);
                        Quelt expectedHeader(*header);
                        CTextFile one;
                        Open(one, "one.csv", encoding);
                        if (withHeader) expectedHeader.WriteLine(one, multiLine, tab);
                        for (const auto& card : expected) card->WriteLine(one, multiLine, tab);
                        one.Close();

                        Cards actual = Copies(originals);
                        Quelt actualHeader(*header);
                        CTextFile blocks;
                        Open(blocks, "blocks.csv", encoding);
                        CCardBlockWriter(blocks, multiLine, tab, blockCards)
                            .Write(withHeader ? &actualHeader : nullptr, *ListOf(actual));
                        blocks.Close();

                        EXPECT_EQ(Slurp(Path("blocks.csv")), Slurp(Path("one.csv")));
                        EXPECT_EQ(blocks.WriteLost(), one.WriteLost());
                        EXPECT_EQ(AllFlags(actual), AllFlags(expected));
                        EXPECT_EQ(Flags(actualHeader), Flags(expectedHeader));
                    }
                }
            }
        }
    }
    // The cards whose values the written ones shared keep their own flags.
    EXPECT_EQ(AllFlags(originals), originalFlags);
    EXPECT_EQ(Flags(*header), (std::vector<int>{0, 0, 1}));
}

TEST_F(CardBlockWriterTest, AFailedWriteStopsEveryThreadAndLeavesTheOldFile) {
    Put(Path("full.csv"), "old\r\n");
    Cards cards;
    for (int n = 0; n < 30000; ++n) cards.emplace_back(MakeCard({std::string(100, 'x')}, {0}));
    CTextFile file;
    Open(file, "full.csv", ENCODING_UTF8);
    platform_testing::FailWritesAfter(1 << 20, ENOSPC);
    EXPECT_THROW(CCardBlockWriter(file, FALSE, FALSE, 50).Write(nullptr, *ListOf(cards)),
                 CFileException);
    platform_testing::FailWritesAfter(-1, 0);
    file.Abort();
    EXPECT_EQ(Slurp(Path("full.csv")), "old\r\n");
}

// A check that turns down a card in a late block stops the writing on every thread: Write gives
// false and raises no flag, even of the cards formatted before. A check that passes every card
// changes nothing of what is written.
TEST_F(CardBlockWriterTest, ACardTheCheckTurnsDownStopsTheWritingAndRaisesNothing) {
    Cards cards;
    // TAB lines: an unquoted value holding a TAB has its flag raised by the writing.
    for (int n = 0; n < 5000; ++n) cards.emplace_back(MakeCard({"a\tb", std::to_string(n)}, {0, 0}));
    const std::unique_ptr<CCardList> list = ListOf(cards);
    for (int refused : {4999, 0}) {
        SCOPED_TRACE(refused);
        CTextFile file;
        Open(file, "checked.csv", ENCODING_SJIS);
        CCardBlockWriter writer(file, FALSE, TRUE, 50);
        writer.SetCardCheck(
            [&](const Quelt& card) { return card.ValueView(1) != std::to_string(refused); });
        EXPECT_FALSE(writer.Write(nullptr, *list));
        file.Abort();
        EXPECT_EQ(Flags(*cards.front()), (std::vector<int>{0, 0}));
        EXPECT_EQ(Flags(*cards.back()), (std::vector<int>{0, 0}));
    }
    CTextFile file;
    Open(file, "checked.csv", ENCODING_SJIS);
    CCardBlockWriter writer(file, FALSE, TRUE, 50);
    writer.SetCardCheck([](const Quelt&) { return true; });
    EXPECT_TRUE(writer.Write(nullptr, *list));
    file.Close();
    std::string expected;
    for (int n = 0; n < 5000; ++n) expected += "\"a\tb\"\t" + std::to_string(n) + "\r\n";
    EXPECT_EQ(Slurp(Path("checked.csv")), expected);
    EXPECT_EQ(Flags(*cards.back()), (std::vector<int>{1, 0}));
}

}  // namespace
