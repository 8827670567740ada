// New cards: the items' automatic initial values with a set clock, quoting, the template card
// and where the card goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CardFixture.h"
#include "Clock.h"
#include "QueltData.h"
#include "TimeFormat.h"

namespace {

// Wednesday 3 January 2024, 12:34:56 in the program's time zone (JST).
constexpr std::time_t kWednesday = 1704252896;

// Sets the process time zone and fixes the clock at kWednesday before each test, so Today() gives
// one fixed date.
class NewCardTest : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        SetProcessTimeZone();
        platform_testing::SetClock(kWednesday);
    }
    void TearDown() override {
        // Clearing the clock with nullopt before the base tear-down lets later tests read the real
        // clock again.
        platform_testing::SetClock(std::nullopt);
        CardFixture::TearDown();
    }
    // One item with the given initial value over cards holding these values.
    static void Make(CQueltData& data, const char* defaultStr,
                     const std::vector<const char*>& values) {
        // The first line "n" is the header naming the one item; each value then becomes one card
        // of that item.
        std::string text = "n\n";
        for (const char* v : values) text += std::string(v) + "\n";
        ASSERT_TRUE(data.LoadFromText(S(text.c_str()), FALSE));
        // With no values, the displayed cards are deleted so that AutoNumber(), Before() and
        // First() meet a file with no cards.
        if (values.empty()) data.DeleteDisplayedCards();
        data.m_header.GetItemProperty(0).m_defaultStr = S(defaultStr);
    }
};

// Position -1 asks for the value of a card added at the end, so Before() gives the last card "c";
// at 2 it gives "b", the card before it, and at 0, with no card before, the first card "a".
// AutoNumber() gives one more than the largest number among the values, skipping "abc", so 3, 10,
// abc gives 11 and -5, -3 gives -2; " +7x" and 2147483647 give 2147483648, past the int range.
// With no cards, Before() and First() stay as literal text.
TEST_F(NewCardTest, AutomaticInitialValues) {
    const struct {
        const char* defaultStr;
        std::vector<const char*> values;
        int position;
        const char* expected;
    } cases[] = {
        {"Today(%Y年%m月%d日(%e))", {}, -1, "2024年01月03日(水)"},
        {"today()", {}, -1, "2024/01/03"},
        {"TODAY(%#m/%#d %H:%M", {}, -1, "2024/01/03"},  // no closing parenthesis: the default
        {"Today(%F)", {}, -1, ""},                      // no conversion of the program's runtime
        {"Today(%Y%)", {}, -1, "2024"},                 // a trailing % gives nothing
        {"Today(%%e)", {}, -1, "&ee&&"},                // %% takes the marker's first half
        {"AutoNumber()", {"3", "10", "abc"}, -1, "11"},
        {"autonumber()", {}, -1, "1"},
        {"AutoNumber()", {"-5", "-3"}, -1, "-2"},
        {"AutoNumber()", {" +7x", "2147483647"}, -1, "2147483648"},
        {"Before()", {"a", "b", "c"}, -1, "c"},
        {"Before()", {"a", "b", "c"}, 0, "a"},
        {"Before()", {"a", "b", "c"}, 2, "b"},
        {"Before()", {}, -1, "Before()"},
        {"First()", {"a", "b"}, 1, "a"},
        {"First()", {}, 0, "First()"},
        {"Before() and more", {"a"}, -1, "a"},
        {"x\\ny", {}, -1, "x\r\ny"},
        {"ソn", {}, -1, "ソn"},  // the backslash is a trail byte here
        {"Today(%Y\\n%m)", {}, -1, "2024\r\n01"},
        {"plain, text", {}, -1, "plain, text"},
    };
    for (const auto& c : cases) {
        CQueltData data;
        // Each case starts from a fresh CQueltData, and a failing case is reported with its
        // initial-value text.
        Make(data, c.defaultStr, c.values);
        EXPECT_EQ(data.GetInitialValue(c.position, 0), S(c.expected)) << c.defaultStr;
    }
}

TEST_F(NewCardTest, AutoNumberCountsHiddenCards) {
    CQueltData data;
    Make(data, "AutoNumber()", {"3", "10", "abc"});
    // Hiding card 1 ("10") leaves "3" and "abc" shown, yet AutoNumber() still gives 11, so it
    // counts every card.
    data.WritableAllCard(1)->SetSelected(0);
    data.RebuildDisplayList();
    EXPECT_EQ(data.GetInitialValue(-1, 0), "11");
    // Before() sees only the shown cards.
    data.m_header.GetItemProperty(0).m_defaultStr = "Before()";
    EXPECT_EQ(data.GetInitialValue(-1, 0), "abc");
    // Among the shown cards "3" and "abc", the card before position 1 is "3".
    EXPECT_EQ(data.GetInitialValue(1, 0), "3");
}

TEST_F(NewCardTest, BuildsTheCardWithTheHeadersQuotingAndPlacesIt) {
    CQueltData data;
    ASSERT_TRUE(data.LoadFromText("a,\"b\",c\n1,2,3\n4,5,6\n", FALSE));
    data.m_header.GetItemProperty(0).m_defaultStr = "x,y";
    data.m_header.GetItemProperty(1).m_defaultStr = "AutoNumber()";
    data.WritableAllCard(0)->SetMark(1);
    // Card 0 is marked beforehand, and NewCard(1) puts the new card at index 1.
    data.NewCard(1);
    ASSERT_EQ(data.GetAllCardCount(), 3);
    const Quelt& made = *data.CardAt(1);
    // AutoNumber() over item 1's values 2 and 5 gives 6, and the item with no initial value stays
    // empty.
    EXPECT_EQ(Values(made), (std::vector<std::string>{"x,y", "6", ""}));
    // The flags follow the header, where only the second item name is quoted; the new card is
    // selected but not marked, although card 0 was.
    EXPECT_EQ(Flags(made), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(made.IsMarked(), 0);
    EXPECT_EQ(made.IsSelected(), 1);
    EXPECT_EQ(data.GetAllCard(1), &made);
    // Comma, quote and line break stay in the value through the file.
    data.NewCard(-1);
    // Appended at the end, the card takes 7, one more than the 6 just given.
    EXPECT_EQ(Values(*data.CardAt(3)), (std::vector<std::string>{"x,y", "7", ""}));
    ASSERT_EQ(data.SaveFile(Path("n.csv").c_str(), 0, 0, 0), 1);
    CQueltData back;
    ASSERT_EQ(back.LoadFile(Path("n.csv").c_str(), 0, 0), 1);
    EXPECT_EQ(Values(*back.GetAllCard(3)), (std::vector<std::string>{"x,y", "7", ""}));
}

TEST_F(NewCardTest, TheTemplateWins) {
    CQueltData data;
    ASSERT_TRUE(data.LoadFromText("a,b\n1,2\n", FALSE));
    data.m_header.GetItemProperty(0).m_defaultStr = "AutoNumber()";
    data.m_header.GetItemProperty(1).m_defaultStr = "Today()";
    data.m_property.m_templateCard = std::make_unique<Quelt>(*data.GetAllCard(0));
    // In the template the backslash and n are stored as two characters.
    data.m_property.m_templateCard->SetValue(1, "t\\n");
    data.m_property.m_useTemplate = 1;
    data.NewCard(-1);
    // With the template in use the new card copies it as it is: "1" instead of AutoNumber() and
    // "t\\n" without a line break.
    EXPECT_EQ(Values(*data.CardAt(1)), (std::vector<std::string>{"1", "t\\n"}));
    // Switched off, the initial values come back.
    data.m_property.m_useTemplate = 0;
    data.NewCard(-1);
    // AutoNumber() over 1 and 1 gives 2, and Today() with no format gives 2024/01/03.
    EXPECT_EQ(Values(*data.CardAt(2)), (std::vector<std::string>{"2", "2024/01/03"}));
}

TEST_F(NewCardTest, ResetWithHeaderStartsWithANewCard) {
    CQueltData source;
    ASSERT_TRUE(source.LoadFromText("a,b\n7,8\n", FALSE));
    source.m_header.GetItemProperty(0).m_defaultStr = "AutoNumber()";
    source.m_header.GetItemProperty(1).m_defaultStr = "Before()";
    CQueltData data;
    ASSERT_TRUE(data.ResetWithHeader(source.m_header));
    ASSERT_EQ(data.DisplayCardCount(), 1);
    // The reset file starts with one card built from the initial values: AutoNumber() over no
    // cards gives 1, and Before() with no card stays as literal text.
    EXPECT_EQ(Values(*data.CardAt(0)), (std::vector<std::string>{"1", "Before()"}));
}

}  // namespace
