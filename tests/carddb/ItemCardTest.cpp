/*
 * Checks how a header card keeps each item's settings, flags and item references in step with its
 * values when items are inserted, deleted, appended one by one or in bulk, copied or cleared. It
 * also checks that deleting a key item unlinks its dependants, XML names and escaping, the RTF
 * option bits, saving and loading a form layout, and label-font text width. Each test builds its
 * card from one CSV header line through Header, and text width is measured with FakeMeasure, so
 * the expected widths are simple counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardFixture.h"
#include "ItemCard.h"
#include "TextMeasure.h"

namespace {

// Returns the card by value, so every test edits a card of its own.
CItemCard Header(const char* line) {
    CItemCard header;
    header.ParseLine(line, FALSE);
    return header;
}

TEST(ItemCard, SettingsMoveWithTheirItem) {
    CItemCard header = Header("a,b,c\n");
    header.GetItemProperty(0).m_align = 1;
    header.GetItemProperty(1).m_align = 2;
    header.GetItemProperty(2).m_previewItem = 1;
    // Inserting at 0 shifts every setting up one slot and gives the new slot defaults; item 2's
    // preview reference to item 1 becomes 2 because that item now sits one place further on.
    header.InsertValue(0);
    EXPECT_EQ(header.GetItemProperty(0).m_align, 0);
    EXPECT_EQ(header.GetItemProperty(1).m_align, 1);
    EXPECT_EQ(header.GetItemProperty(3).m_previewItem, 2);  // references follow
    // Deleting slot 1 (the old "a") brings b's align of 2 back to slot 1 and lowers the preview
    // reference from 2 to 1.
    header.DeleteValue(1);
    EXPECT_EQ(Values(header), (std::vector<std::string>{"", "b", "c"}));
    EXPECT_EQ(header.GetItemProperty(1).m_align, 2);
    EXPECT_EQ(header.GetItemProperty(2).m_previewItem, 1);
    // An appended value gets a default align of 0 and a quote flag of 1.
    header.AppendValue("d");
    EXPECT_EQ(header.GetItemProperty(3).m_align, 0);
    EXPECT_EQ(header.GetQuoteFlag(3), 1);

    // The copy owns its settings: changing its slot 1 leaves the original's align of 2.
    CItemCard copy(header);
    EXPECT_EQ(copy.GetItemProperty(1).m_align, 2);
    copy.GetItemProperty(1).m_align = 0;
    EXPECT_EQ(header.GetItemProperty(1).m_align, 2);
    // After Clear, slot 1 still answers GetItemProperty, but with defaults, so settings are
    // cleared along with the values.
    header.Clear();
    EXPECT_EQ(header.GetCount(), 0);
    EXPECT_EQ(header.GetItemProperty(1).m_align, 0);
}

// Appending several names at once leaves the header as appending them one by one does:
// values, flags, and settings whose item references move on.
TEST(ItemCard, AppendingManyIsAppendingEachInTurn) {
    // Each call builds a fresh header, so both append paths start from the same state, including
    // slot 4, whose setting lies past the two values.
    auto make = [] {
        CItemCard header = Header("a,\"b\"\n");
        header.GetItemProperty(0).m_previewItem = 1;
        header.GetItemProperty(1).m_previewItem = 2;  // an item not there yet
        header.GetItemProperty(1).m_refOptionItem = 0;
        header.GetItemProperty(4).m_align = 2;  // settings of a slot past the values
        return header;
    };
    const std::vector<CString> names = {"c", "d", "e"};
    CItemCard each = make();
    for (const CString& name : names) each.AppendValue(name);
    CItemCard many = make();
    many.AppendValues(names);
    EXPECT_EQ(Values(many), Values(each));
    EXPECT_EQ(Values(many), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // Six slots cover the five values plus slot 5 beyond them.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(many.GetQuoteFlag(i), each.GetQuoteFlag(i)) << i;
        EXPECT_EQ(many.GetItemProperty(i).m_previewItem, each.GetItemProperty(i).m_previewItem) << i;
        EXPECT_EQ(many.GetItemProperty(i).m_refOptionItem, each.GetItemProperty(i).m_refOptionItem) << i;
        EXPECT_EQ(many.GetItemProperty(i).m_align, each.GetItemProperty(i).m_align) << i;
    }
    // A reference at or past each append point moves up: it starts at 2 with two values, and the
    // three appends take it through 3 and 4 to 5.
    EXPECT_EQ(many.GetItemProperty(1).m_previewItem, 5);

    // Never past 300 values.
    CItemCard full = Header("a\n");
    // One value plus 400 names stops at kMaxValues.
    full.AppendValues(std::vector<CString>(400, CString("n")));
    EXPECT_EQ(full.GetCount(), Quelt::kMaxValues);
}

TEST(ItemCard, DeletingAKeyItemUnlinks) {
    CItemCard header = Header("key,linked,other,img\n");
    CItemProperty& key = header.GetItemProperty(0);
    // Three options whose first is the single byte 0x01 make item 0 a key whose dependants are the
    // linked-type items that refer to it.
    key.m_type = CItemProperty::kTypeChoice;
    key.m_optionArray.Add("\x01");
    key.m_optionArray.Add("/data/other.csv");
    key.m_optionArray.Add("name");
    header.GetItemProperty(1).m_type = CItemProperty::kTypeLinked;
    header.GetItemProperty(1).m_refOptionItem = 0;
    header.GetItemProperty(2).m_refOptionItem = 3;
    header.GetItemProperty(3).m_type = CItemProperty::kTypeLinked;
    header.GetItemProperty(3).m_refOptionItem = 0;
    CUIntArray linked;
    // Items 1 and 3 are linked and refer to 0; item 2 refers to 3 but is not linked, so item 2 has
    // no dependants.
    EXPECT_EQ(header.GetLinkedItems(0, linked), 2);
    EXPECT_EQ(linked[1], 3u);
    EXPECT_EQ(header.GetLinkedItems(2, linked), 0);
    key.m_optionArray[0] = "x";  // three entries, but a plain list
    EXPECT_EQ(header.GetLinkedItems(0, linked), 0);
    // The old item 1 lands in slot 0 and loses its link, taking the text type and a reference of
    // -1, while the old item 2's reference drops from 3 to 2.
    header.DeleteValue(0);
    EXPECT_EQ(header.GetItemProperty(0).m_type, CItemProperty::kTypeText);
    EXPECT_EQ(header.GetItemProperty(0).m_refOptionItem, -1);
    EXPECT_EQ(header.GetItemProperty(1).m_refOptionItem, 2);  // not linked: only lowered
}

TEST(ItemCard, XmlNames) {
    const std::pair<const char*, bool> cases[] = {
        {"name", true},    {"", true},     {"1st", false},     {"-x", false},  {".x", false},
        {"a_b", false},    {"a b", false}, {"a-b", false},     {"名前", true}, {"１番", false},
        {"ａ＿ｂ", false}, {"表示", true}, {"ポイント", true},
    };
    // Each name goes into a fresh one-value header.
    for (const auto& [name, valid] : cases) {
        CItemCard header;
        header.ResetEmpty(1);
        header.SetValue(0, S(name));
        EXPECT_EQ(header.IsXmlNameValid(0), valid ? TRUE : FALSE) << name;
    }
    CItemCard header = Header("memo\n");
    // All five markup characters become entities, and CRLF becomes a single LF.
    EXPECT_EQ(header.GetValueAsXml(0, "a<b>&\"c'\r\nd").ToStdString(),
              "<memo>a&lt;b&gt;&amp;&quot;c&apos;\nd</memo>");
}

TEST(ItemCard, RtfBitsKeepTheOthers) {
    CItemCard header = Header("a,b,c\n");
    // Bit 2 marks the RTF template item; item 2 has it, next to bit 8.
    header.GetItemProperty(0).m_options = 0xFF000001;
    header.GetItemProperty(2).m_options = 2 | 8;
    EXPECT_EQ(header.FindRtfTemplateItem(), 2);
    header.SetRtfTemplateItem(0);
    // Moving the template to item 0 sets bit 2 there and clears it on item 2, leaving its 8; item
    // 0 keeps its bit 1 but loses the 0xFF000000 high byte, so its options read 3.
    EXPECT_EQ(header.GetItemProperty(0).m_options, 3u);
    EXPECT_EQ(header.GetItemProperty(2).m_options, 8u);
    header.SetRtfOutputItem(1);
    EXPECT_EQ(header.FindRtfOutputItem(), 1);
    // With -1 no item is the template, and only bit 2 comes off item 0.
    header.SetRtfTemplateItem(-1);
    EXPECT_EQ(header.FindRtfTemplateItem(), -1);
    EXPECT_EQ(header.GetItemProperty(0).m_options, 1u);
}

TEST(ItemCard, LayoutsCopyOnlyTheLayout) {
    CItemCard header = Header("a,b\n");
    header.GetItemProperty(0).m_rect = CRect(1, 2, 3, 4);
    header.GetItemProperty(0).m_calcString = "%[b]";
    header.GetItemProperty(1).m_align = 2;
    CFormSet layout;
    // SaveFormLayout writes one entry per item with the rectangle but without the calculation
    // string.
    header.SaveFormLayout(layout);
    ASSERT_EQ(layout.GetCount(), 2);
    EXPECT_EQ(layout.GetItemProp(0).m_rect, CRect(1, 2, 3, 4));
    EXPECT_TRUE(layout.GetItemProp(0).m_calcString.IsEmpty());
    layout.GetItemProp(1).m_align = 1;
    layout.GetItemProp(1).m_defaultStr = "ignored";
    // Loading takes the layout's align and ignores its default string, and the card's own
    // calculation string stays.
    header.LoadFormLayout(layout);
    EXPECT_EQ(header.GetItemProperty(1).m_align, 1);
    EXPECT_TRUE(header.GetItemProperty(1).m_defaultStr.IsEmpty());
    EXPECT_EQ(header.GetItemProperty(0).m_calcString, "%[b]");
}

// Reports one unit per character with no font pushed and ten with a font pushed, and it records
// the fonts so the test can check that each push was popped.
class FakeMeasure : public ITextMeasure {
public:
    int MeasureTextWidth(LPCTSTR, int length) override { return length * (fonts.empty() ? 1 : 10); }
    void PushMeasureFont(const FontDescription& font) override { fonts.push_back(font); }
    void PopMeasureFont() override { fonts.pop_back(); }
    std::vector<FontDescription> fonts;
};

TEST(ItemCard, TextWidthInTheLabelFont) {
    CItemCard header = Header("abc,de\n");
    header.GetItemProperty(1).m_isItemFont = 1;
    header.GetItemProperty(1).m_itemFont.height = -12;
    FakeMeasure dc;
    EXPECT_EQ(header.GetTextWidth(dc, 0), 3);
    // Item 1 has its own label font, so its two characters measure 2 × 10 = 20, while item 0's
    // three measure 3; the empty font stack afterwards shows the font was popped.
    EXPECT_EQ(header.GetTextWidth(dc, 1), 20);
    EXPECT_TRUE(dc.fonts.empty());
}

}  // namespace
