/*
 * Tests for CQueltData, which keeps a header of item names, every card in file order, and a
 * separate display list of visible cards. The fixture helpers build data by loading a three-item
 * header and appending cards. They read first values back from either list, and hide cards by
 * clearing their selected flag and rebuilding the display list. The tests cover text loading, copy
 * and exchange, card and item editing, statistics, find conditions and settings flags. They also
 * cover the quote state used to join a quoted value that spans several physical lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardFixture.h"
#include "QueltData.h"

namespace {

// Helpers shared by the tests below; Values, Flags, B, S and host used throughout come from
// CardFixture.
class QueltDataTest : public CardFixture {
protected:
    // A card file of items a,b,c whose cards hold the given first values.
    void Fill(CQueltData& data, const std::vector<std::string>& firsts) {
        // Loading a header alone yields one empty card (checked in LoadFromText), so the displayed
        // cards are deleted before the given ones are appended.
        ASSERT_TRUE(data.LoadFromText("a,b,c\n", FALSE));
        data.DeleteDisplayedCards();
        // Every card gets three values: the given first value, then x and y.
        for (const std::string& f : firsts) data.AppendCard(Quelt(CString((f + ",x,y\n").c_str())));
    }
    // Shown follows the display list and All follows file order, so comparing both tells whether
    // an operation changed order, visibility or both.
    static std::vector<std::string> Shown(const CQueltData& data) {
        std::vector<std::string> v;
        for (int i = 0; i < data.DisplayCardCount(); ++i)
            v.emplace_back(data.CardAt(i)->GetValue(0));
        return v;
    }
    static std::vector<std::string> All(const CQueltData& data) {
        std::vector<std::string> v;
        for (int i = 0; i < data.GetAllCardCount(); ++i)
            v.emplace_back(data.GetAllCard(i)->GetValue(0));
        return v;
    }
    // Positions index the all-card list; the display list is rebuilt once after all flags are
    // cleared so that it reflects them.
    static void Hide(CQueltData& data, const std::vector<int>& positions) {
        for (int p : positions) data.WritableAllCard(p)->SetSelected(0);
        data.RebuildDisplayList();
    }
};

// A text with no line end fails, but a final line without one is still read. Short rows are
// padded, and a row longer than the header extends the header with a generated name.
TEST_F(QueltDataTest, LoadFromText) {
    CQueltData data;
    EXPECT_FALSE(data.LoadFromText("a,b", FALSE));
    // Passes if loading a bare line end fails or leaves at least one item; it rules out only a
    // successful load with no items.
    EXPECT_FALSE(data.LoadFromText("\n", FALSE) && data.GetItemCount() == 0);
    ASSERT_TRUE(data.LoadFromText("n1,n2\n", FALSE));
    EXPECT_EQ(Values(data.m_header), (std::vector<std::string>{"n1", "n2"}));
    ASSERT_EQ(data.GetAllCardCount(), 1);
    EXPECT_EQ(Values(*data.GetAllCard(0)), (std::vector<std::string>{"", ""}));

    // Mixed CRLF and LF line ends are read and the blank line is skipped, leaving cards "1",
    // "1,2,3" and "4,5". The three-value row adds a third item, so the earlier rows gain empty
    // values.
    ASSERT_TRUE(data.LoadFromText("n1,n2\r\n1\r\n\r\n1,2,3\n4,5", FALSE));
    EXPECT_EQ(Values(data.m_header), (std::vector<std::string>{"n1", "n2", B("項目3")}));
    ASSERT_EQ(data.DisplayCardCount(), 3);
    EXPECT_EQ(Values(*data.CardAt(0)), (std::vector<std::string>{"1", "", ""}));
    // The one value that was read carries flag 0; the two padded values carry flag 1.
    EXPECT_EQ(Flags(*data.CardAt(0)), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(Values(*data.CardAt(2)), (std::vector<std::string>{"4", "5", ""}));

    // TRUE selects tab separation; the quoted value keeps its embedded tab and loses its quotes.
    ASSERT_TRUE(data.LoadFromText("a\tb\n\"x\ty\"\tz\n", TRUE));
    EXPECT_EQ(Values(*data.CardAt(0)), (std::vector<std::string>{"x\ty", "z"}));

    // A row of more than 300 values makes the load fail.
    std::string wide = "a\n";
    for (int i = 0; i < 301; ++i) wide += "v,";
    EXPECT_FALSE(data.LoadFromText((wide + "\n").c_str(), FALSE));
    EXPECT_EQ(data.DisplayCardCount(), 1);  // the data from before stays
}

// CopyFrom brings over every card, hidden ones included, along with the display list, marks, quote
// mode and item properties. The copy keeps its own find text and file path.
TEST_F(QueltDataTest, CopyFromKeepsVisibleCardsAndOwnFindTextAndPath) {
    CQueltData source, copy;
    Fill(source, {"p", "q", "r"});
    Hide(source, {1});
    source.WritableAllCard(2)->SetMark(1);
    source.m_findText = "src";
    source.SetFilePath("/src.csv");
    // Each setting changed on the source here is checked on the copy below.
    source.m_quoteMode = 0;
    source.m_header.GetItemProperty(1).m_isProperty = 1;
    copy.m_findText = "mine";
    copy.SetFilePath("/mine.csv");
    copy.CopyFrom(source);
    EXPECT_EQ(Shown(copy), (std::vector<std::string>{"p", "r"}));
    EXPECT_EQ(copy.GetAllCardCount(), 3);
    EXPECT_EQ(copy.GetAllCard(2)->IsMarked(), 1);
    EXPECT_EQ(copy.m_findText, "mine");
    EXPECT_EQ(copy.GetFilePath(), "/mine.csv");
    EXPECT_EQ(copy.m_quoteMode, 0);
    EXPECT_EQ(copy.m_header.HasItemProperty(1), 1);
    // The source's settings record received its item settings first.
    ASSERT_EQ(source.m_property.GetItemPropCount(), 3);
    EXPECT_EQ(copy.m_property.GetItemPropCount(), 3);
    // Cards are independent copies.
    copy.WritableCardAt(0)->SetValue(0, "changed");
    EXPECT_STREQ(source.CardAt(0)->GetValue(0), "p");
}

// Exchange swaps the cards and the find text, while the file path and read-only flag stay with
// their own object.
TEST_F(QueltDataTest, ExchangeSwapsContentsButNotLockPathOrReadOnly) {
    CQueltData a, b;
    Fill(a, {"a1", "a2"});
    Fill(b, {"b1"});
    a.SetFilePath("/a.csv");
    a.m_readOnly = 1;
    b.m_findText = "bt";
    a.Exchange(b);
    EXPECT_EQ(All(a), std::vector<std::string>{"b1"});
    EXPECT_EQ(All(b), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(a.m_findText, "bt");
    EXPECT_EQ(a.GetFilePath(), "/a.csv");
    EXPECT_EQ(a.m_readOnly, 1);
    // GetAllCardIndex maps a display position to its all-card position, so this shows the index
    // lookup works on the swapped-in lists.
    EXPECT_EQ(b.GetAllCardIndex(1), 1);
}

// Deleting the displayed cards removes b and d, keeps the hidden a and c, and leaves the display
// list empty.
TEST_F(QueltDataTest, DeleteDisplayedCardsLeavesTheHiddenOnes) {
    CQueltData data;
    Fill(data, {"a", "b", "c", "d"});
    Hide(data, {0, 2});
    data.DeleteDisplayedCards();
    EXPECT_EQ(All(data), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(data.DisplayCardCount(), 0);
}

// Inserting, swapping, deleting and duplicating cards change the all-card and display lists
// together, so display and file positions stay equal throughout.
TEST_F(QueltDataTest, CardOperationsKeepPositions) {
    CQueltData data;
    Fill(data, {"a", "b", "c"});
    data.AddCardBefore(1, Quelt("n,x,y\n"));
    EXPECT_EQ(All(data), (std::vector<std::string>{"a", "n", "b", "c"}));
    EXPECT_EQ(data.GetAllCardIndex(3), 3);
    // Swapping cards 0 and 3 changes both lists, as the matching Shown and All results show.
    data.SwapCards(0, 3);
    EXPECT_EQ(All(data), (std::vector<std::string>{"c", "n", "b", "a"}));
    EXPECT_EQ(Shown(data), (std::vector<std::string>{"c", "n", "b", "a"}));
    data.DeleteCard(1);
    EXPECT_EQ(All(data), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(data.GetAllCardIndex(2), 2);
    data.WritableCardAt(1)->SetMark(1);
    data.WritableCardAt(1)->SetQuoted(2, 1);
    // The duplicate is placed right after its source.
    data.DuplicateCard(1);
    EXPECT_EQ(All(data), (std::vector<std::string>{"c", "b", "b", "a"}));
    // The duplicate loses the source's mark but keeps its quote flag for item 2.
    EXPECT_EQ(data.CardAt(2)->IsMarked(), 0);
    EXPECT_EQ(data.CardAt(2)->GetQuoteFlag(2), 1);
    // Duplicating the last card appends its copy at the end.
    data.DuplicateCard(3);
    EXPECT_EQ(All(data).back(), "a");
    EXPECT_EQ(data.GetAllCardCount(), 5);

    // A card not in AllCard.
    Quelt stray("s,x,y\n");
    // A pointer to a local card that the all-card list does not hold is pushed onto the display
    // list. The lookup then asks the host a question, which is answered OK, and returns 0.
    data.DisplayCards().push_back(&stray);
    host.Answer(IDOK);
    EXPECT_EQ(data.GetAllCardIndex(data.DisplayCardCount() - 1), 0);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(host.Questions()[0].text, S("AllCardにありません"));
    // The stray pointer is removed before stray goes out of scope, so the display list holds no
    // pointer to a destroyed card.
    data.DisplayCards().erase(data.DisplayCards().size() - 1);
}

// With b hidden, GetVisibleCardIndices returns 2 and fills positions 0 and 2.
TEST_F(QueltDataTest, VisibleCardIndices) {
    CQueltData data;
    Fill(data, {"a", "b", "c"});
    Hide(data, {1});
    CUIntArray positions;
    EXPECT_EQ(data.GetVisibleCardIndices(positions), 2);
    EXPECT_EQ(positions[1], 2u);
    CUIntArray none;
    // An empty array sets nothing, returns 0 and leaves the display list as it was.
    EXPECT_EQ(data.SetVisibleCardIndices(none), 0);
    EXPECT_EQ(Shown(data), (std::vector<std::string>{"a", "c"}));
    CUIntArray some;
    // Of positions 1 and 7, only 1 exists among three cards, so one card is set visible.
    some.Add(1);
    some.Add(7);
    EXPECT_EQ(data.SetVisibleCardIndices(some), 1);
    EXPECT_EQ(Shown(data), std::vector<std::string>{"b"});
}

TEST_F(QueltDataTest, AppendKeepsASortedDisplayOnlyUntilRebuilt) {
    CQueltData data;
    Fill(data, {"a", "b"});
    // The display order is reversed by hand and marked as reordered before the append.
    data.DisplayCards().SwapPositions(0, 1);
    data.DisplayReordered();
    data.AppendCard(Quelt("c,x,y\n"));
    // Appending rebuilds the display list in file order.
    EXPECT_EQ(Shown(data), (std::vector<std::string>{"a", "b", "c"}));
    CQueltData other;
    Fill(other, {"o1", "o2", "o3"});
    Hide(other, {1});
    // Only the two displayed cards of other are appended; the hidden o2 is not.
    EXPECT_EQ(data.AppendCardsFrom(other), 2);
    EXPECT_EQ(All(data), (std::vector<std::string>{"a", "b", "c", "o1", "o3"}));
}

// The new item is inserted into the header and into every card as an empty value. Both quote flags
// follow m_quoteMode, for modes 0 and 1.
TEST_F(QueltDataTest, InsertItemFollowsQuoteMode) {
    for (int mode : {0, 1}) {
        CQueltData data;
        Fill(data, {"a"});
        data.m_quoteMode = mode;
        data.InsertItem(1, "new");
        EXPECT_EQ(Values(data.m_header), (std::vector<std::string>{"a", "new", "b", "c"}));
        EXPECT_EQ(data.m_header.GetQuoteFlag(1), mode);
        EXPECT_EQ(Values(*data.CardAt(0)), (std::vector<std::string>{"a", "", "x", "y"}));
        EXPECT_EQ(data.CardAt(0)->GetQuoteFlag(1), mode);
    }
}

TEST_F(QueltDataTest, DeleteAndSwapItems) {
    CQueltData data;
    Fill(data, {"v"});
    data.m_header.GetItemProperty(2).m_previewItem = 1;
    // Deleting item 0 shifts the later items down, and item 2's preview reference of 1 becomes 0
    // on what is now item 1.
    data.DeleteItem(0);
    EXPECT_EQ(Values(data.m_header), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(data.m_header.GetItemProperty(1).m_previewItem, 0);
    EXPECT_EQ(Values(*data.CardAt(0)), (std::vector<std::string>{"x", "y"}));

    // Without a header line the names are regenerated.
    data.m_property.m_isFirstLineItem = 0;
    data.InsertItem(0, "z");
    data.DeleteItem(1);
    EXPECT_EQ(Values(data.m_header), (std::vector<std::string>{B("項目1"), B("項目2")}));

    CQueltData swap;
    Fill(swap, {"v"});
    swap.m_header.SetQuoted(0, 1);
    CItemProperty& p0 = swap.m_header.GetItemProperty(0);
    p0.m_rect = CRect(1, 1, 10, 10);
    p0.m_align = 2;
    swap.m_header.GetItemProperty(1).m_rect = CRect(5, 5, 50, 50);
    swap.m_header.GetItemProperty(2).m_previewItem = 0;
    // SwapItems exchanges names, quote flags and every card's values for items 0 and 1.
    swap.SwapItems(0, 1, TRUE);
    EXPECT_EQ(Values(swap.m_header), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(Flags(swap.m_header), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Values(*swap.CardAt(0)), (std::vector<std::string>{"x", "v", "y"}));
    // The settings moved with their item; the rectangles kept their place.
    EXPECT_EQ(swap.m_header.GetItemProperty(1).m_align, 2);
    EXPECT_EQ(swap.m_header.GetItemProperty(1).m_rect, CRect(5, 5, 50, 50));
    EXPECT_EQ(swap.m_header.GetItemProperty(0).m_rect, CRect(1, 1, 10, 10));
    EXPECT_EQ(swap.m_header.GetItemProperty(0).m_isProperty, 1);
    EXPECT_EQ(swap.m_header.GetItemProperty(2).m_previewItem, 1);
}

// SetFirstLineIsItemNames returns whether the setting changed. Turning it on makes the first card
// the header; turning it off turns the header back into a first card with generated names.
TEST_F(QueltDataTest, FirstLineAsItemNames) {
    CQueltData data;
    ASSERT_TRUE(data.LoadFromText("a,b\n1,2\n", FALSE));
    // Clearing the flag by hand leaves the loaded header a,b and one card 1,2, so turning it back
    // on promotes that card.
    data.m_property.m_isFirstLineItem = 0;
    EXPECT_TRUE(data.SetFirstLineIsItemNames(1));
    EXPECT_FALSE(data.SetFirstLineIsItemNames(1));
    EXPECT_EQ(Values(data.m_header), (std::vector<std::string>{"1", "2"}));
    ASSERT_EQ(data.GetAllCardCount(), 1);
    // Promoting the only card leaves one empty card, as loading a header alone does.
    EXPECT_EQ(Values(*data.GetAllCard(0)), (std::vector<std::string>{"", ""}));

    EXPECT_TRUE(data.SetFirstLineIsItemNames(0));
    EXPECT_EQ(Values(data.m_header), (std::vector<std::string>{B("項目1"), B("項目2")}));
    ASSERT_EQ(data.GetAllCardCount(), 2);
    // The empty card left from before becomes the second of the two cards.
    EXPECT_EQ(Values(*data.CardAt(0)), (std::vector<std::string>{"1", "2"}));
}

// ExtractDisplayed copies only the displayed cards, a and c, and only the items whose keep entry
// is nonzero (items 0 and 2). Afterwards the keep array holds two entries.
TEST_F(QueltDataTest, ExtractDisplayedDeletesItemsNotKept) {
    CQueltData data, target;
    Fill(data, {"a", "b", "c"});
    Hide(data, {1});
    CUIntArray keep;
    keep.Add(1);
    keep.Add(0);
    keep.Add(1);
    EXPECT_EQ(data.ExtractDisplayed(target, keep), 2);
    EXPECT_EQ(Values(target.m_header), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Values(*target.CardAt(1)), (std::vector<std::string>{"c", "y"}));
    EXPECT_EQ(keep.GetSize(), 2);
}

// Value lengths skip empty values for the minimum, so item 0 (1234, empty, 12) gives a maximum of
// 4 and a minimum of 2.
TEST_F(QueltDataTest, Statistics) {
    CQueltData data;
    ASSERT_TRUE(data.LoadFromText("name,n\n1234,1\n,2.5\n12,x\n", FALSE));
    EXPECT_EQ(data.GetMaxValueLength(0), 4);
    EXPECT_EQ(data.GetMinValueLength(0), 2);
    // The average is at least the name's length: item 0 totals 6 over 3+1, giving 1, so the name's
    // 4 is returned.
    EXPECT_EQ(data.GetAverageValueLength(0), 4);  // 6 / (3 + 1) = 1, less than the name
    EXPECT_EQ(data.GetAverageValueLength(1), 1);  // 5 / 4 = 1
    // "x" stops item 1 being numeric; a negative value is accepted and "1,000" is not.
    EXPECT_EQ(data.IsNumericItem(1), 0);
    data.WritableCardAt(2)->SetValue(1, "-3");
    EXPECT_EQ(data.IsNumericItem(1), 1);
    // An empty value does not count against it (the search form offers its number comparisons
    // for an item with blanks); with no value that is a number it is not numeric.
    data.WritableCardAt(1)->SetValue(1, "");
    EXPECT_EQ(data.IsNumericItem(1), 1);
    data.WritableCardAt(2)->SetValue(1, "1,000");
    EXPECT_EQ(data.IsNumericItem(1), 0);
    // Values split at CRLF count as lines, and the maximum line count is also stored in
    // m_lineCount.
    data.WritableCardAt(0)->SetValue(0, "x\r\ny\r\nz");
    EXPECT_EQ(data.GetMaxLineCount(0), 3);
    EXPECT_EQ(data.m_lineCount, 3);

    // The total is divided by one more than the displayed cards: 16 / (2 + 1) = 5, not 8.
    CQueltData wide;
    ASSERT_TRUE(wide.LoadFromText("k\nabcdefgh\nabcdefgh\n", FALSE));
    EXPECT_EQ(wide.GetAverageValueLength(0), 5);
    EXPECT_EQ(wide.ComputeItemFigures({0})[0].averageLength, 5);

    CQueltData blank;
    ASSERT_TRUE(blank.LoadFromText("longname\n\"\"\n\"\"\n", FALSE));
    // With only empty values the name's length 8 is returned, and after every card is deleted the
    // +1 divisor still gives 8.
    EXPECT_EQ(blank.GetAverageValueLength(0), 8);
    blank.DeleteDisplayedCards();
    EXPECT_EQ(blank.GetAverageValueLength(0), 8);
    EXPECT_EQ(blank.IsNumericItem(0), 0);
}

// Item number 3 is out of range for three items, so the call fails and m_findItems holds one entry
// afterwards. Without it, both items and the find type 4 are stored.
TEST_F(QueltDataTest, FindConditionItems) {
    CQueltData data;
    Fill(data, {"a"});
    CUIntArray items;
    items.Add(2);
    items.Add(3);
    items.Add(0);
    EXPECT_FALSE(data.SetFindConditionItems(items, 4, "t", 1));
    EXPECT_EQ(data.m_findItems.GetSize(), 1);
    items.RemoveAt(1);
    EXPECT_TRUE(data.SetFindConditionItems(items, 4, "t", 1));
    EXPECT_EQ(data.m_findItems.GetSize(), 2);
    EXPECT_EQ(data.m_findType, 4);
}

// NeedsPropertyFile is set by the record's m_property or by an item's positioned flag, and
// SetAllPropertyFlags(0) clears both.
TEST_F(QueltDataTest, SettingsFlags) {
    CQueltData data;
    Fill(data, {"a"});
    EXPECT_EQ(data.NeedsPropertyFile(), 0);
    data.m_property.m_property = 1;
    EXPECT_EQ(data.NeedsPropertyFile(), 1);
    data.SetAllPropertyFlags(0);
    data.m_header.SetItemPositioned(2, 1);
    EXPECT_EQ(data.NeedsPropertyFile(), 1);
    data.SetAllPropertyFlags(0);
    EXPECT_EQ(data.NeedsPropertyFile(), 0);
}

}  // namespace

namespace {

// One quote-state case: the starting m_quoteState, the line, tab mode, the expected return and the
// expected state after the line.
struct QuoteStateCase {
    int start;
    std::string line;
    bool tab;
    int open;
    int state;
};

// The return tells whether the line ends inside an open quoted value, which comes with state 2. A
// doubled quote inside an open value keeps it open, and a quote after other text in a value does
// not open one. In tab mode a quote after the tab opens a value.
TEST_F(QueltDataTest, QuoteStateOverOneLine) {
    const QuoteStateCase cases[] = {
        {0, "a,\"b\n", false, 1, 2},
        {0, "a,\"b\"\",c\n", false, 1, 2},
        {0, "\"b\"\"\",c\n", false, 0, 1},
        {2, "x\",y\n", false, 0, 1},
        {2, "\"\"\n", false, 1, 2},
        {2, "no quote\n", false, 1, 2},
        {0, "a\"b,c\n", false, 0, 1},
        {0, "a\t\"b,c\n", true, 1, 2},
        {2, "\"", false, 0, 0},
        {0, "\"a\"\n", false, 0, 0},
    };
    CQueltData data;
    for (const QuoteStateCase& c : cases) {
        data.m_quoteState = c.start;
        EXPECT_EQ(data.UpdateQuoteState(c.line, c.tab), c.open) << c.line;
        EXPECT_EQ(data.m_quoteState, c.state) << c.line;
    }
}

// An open quoted value makes JoinContinuation return 1 and append the record to pending, with each
// line end kept as \x01\x02. The doubled quote also sets m_msCsvFormat.
TEST_F(QueltDataTest, JoinerGluesPhysicalLines) {
    CQueltData data;
    std::string pending, record = "1,\"x\"\"y\n";
    EXPECT_EQ(data.JoinContinuation(pending, record, FALSE), 1);
    EXPECT_EQ(pending, "1,\"x\"\"y\x01\x02");
    EXPECT_EQ(data.m_property.m_msCsvFormat, 1);
    record = "\n";
    EXPECT_EQ(data.JoinContinuation(pending, record, FALSE), 1);
    record = "z\",w\n";
    // A closing quote ends the join: the whole text moves into record, pending empties and the
    // quote state returns to 0.
    EXPECT_EQ(data.JoinContinuation(pending, record, FALSE), 0);
    EXPECT_EQ(record, "1,\"x\"\"y\x01\x02\x01\x02z\",w\n");
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(data.m_quoteState, 0);
    Quelt card;
    card.ParseLine(record, FALSE);
    // ParseLine turns each \x01\x02 back into \r\n and undoubles the quote, so the two joined line
    // ends become one value.
    EXPECT_EQ(Values(card), (std::vector<std::string>{"1", "x\"y\r\n\r\nz", "w"}));
}

}  // namespace
