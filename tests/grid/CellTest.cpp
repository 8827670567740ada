// The cell record: defaults behind clear bits, numbers and truth in the C locale, copy against
// merge, and shared texts and drawing objects.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "Font.h"
#include "Pen.h"
#include "SysColors.h"
#include "UGCell.h"
#include "UGCellFormat.h"

namespace {

// A fresh cell has no property bits set. Each getter then returns its default: a system colour,
// null or 0.
TEST(Cell, FreshRecordAnswersDefaults) {
    CUGCell cell;
    EXPECT_EQ(cell.GetText(), nullptr);
    EXPECT_EQ(cell.GetTextLength(), 0);
    EXPECT_EQ(cell.GetLabelText(), nullptr);
    EXPECT_EQ(cell.GetDataType(), UG_DATA_TEXT);
    EXPECT_EQ(cell.GetCellType(), 0);
    EXPECT_EQ(cell.GetAlignment(), 0);
    EXPECT_EQ(cell.GetBorder(), 0);
    EXPECT_EQ(cell.GetBackColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(cell.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(cell.GetHighlightBackColor(), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(cell.GetHighlightTextColor(), GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_EQ(cell.GetBorderPen(), nullptr);
    EXPECT_EQ(cell.GetFont(), nullptr);
    // Without join info, GetJoin returns 1 and accepts null outputs.
    EXPECT_EQ(cell.GetJoin(nullptr, nullptr, nullptr), 1);
    CString label = "kept";
    // Without a label, GetLabel returns 1 and leaves its argument as it was.
    EXPECT_EQ(cell.GetLabel(label), 1);
    EXPECT_EQ(label, "kept");
    // A clear bit hides whatever the member holds.
    cell.SetBackColor(RGB(1, 2, 3));
    // Clearing only this bit is enough. The member still holds RGB(1, 2, 3), but the getter
    // returns the default.
    cell.SetPropertyFlags(cell.GetPropertyFlags() & ~UGCELL_BACKCOLOR);
    EXPECT_EQ(cell.GetBackColor(), GetSysColor(COLOR_WINDOW));
}

TEST(Cell, NumbersAndTruth) {
    // A desktop locale with a decimal comma changes nothing.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    struct Case {
        const char* text;  // null: SetNumber(number) instead
        double number;
        const char* stored;
        double asNumber;
        BOOL asBool;
    };
    // SetNumber stores six decimals and marks the cell as a number. GetNumber reads the stored
    // text, so 1/3 comes back as 0.333333 and "12.5kg" as its leading 12.5. For truth, "true" and
    // "T" are TRUE and "False" is FALSE. 1/3 is FALSE.
    const Case cases[] = {
        {nullptr, 1.0, "1.000000", 1.0, TRUE},
        {nullptr, 0.0, "0.000000", 0.0, FALSE},
        {nullptr, -2.5, "-2.500000", -2.5, TRUE},
        {nullptr, 1.0 / 3, "0.333333", 0.333333, FALSE},
        {"0.5", 0, "0.5", 0.5, FALSE},  // atol gives 0
        {"False", 0, "False", 0.0, FALSE},
        {"true", 0, "true", 0.0, TRUE},
        {"T", 0, "T", 0.0, TRUE},
        {"12", 0, "12", 12.0, TRUE},
        {"-1", 0, "-1", -1.0, TRUE},
        {"abc", 0, "abc", 0.0, FALSE},
        {"12.5kg", 0, "12.5kg", 12.5, TRUE},
        {"", 0, "", 0.0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CUGCell cell;
        if (c.text) {
            cell.SetText(c.text);
            EXPECT_EQ(cell.GetDataType(), UG_DATA_TEXT);
        } else {
            cell.SetNumber(c.number);
            EXPECT_EQ(cell.GetDataType(), UG_DATA_NUMBER);
        }
        EXPECT_STREQ(cell.GetText(), c.stored);
        EXPECT_NEAR(cell.GetNumber(), c.asNumber, 1e-9);
        EXPECT_EQ(cell.GetBool(), c.asBool);
    }
    CUGCell unset;
    EXPECT_EQ(unset.GetNumber(), 0.0);
    EXPECT_FALSE(unset.GetBool());
    // The saved numeric locale is restored so later tests in the process are not affected.
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(Cell, FullCopyAgainstMerge) {
    CUGCell source;
    source.SetText("new");
    CUGCell copied, merged;
    for (CUGCell* dst : {&copied, &merged}) {
        dst->SetText("old");
        dst->SetBackColor(RGB(10, 20, 30));
        dst->SetAlignment(UG_ALIGN_RIGHT);
    }
    // CopyInfoTo replaces everything in the destination. Its flags become exactly the source's
    // TEXT and DATATYPE, so back colour and alignment return to their defaults. AddInfoFrom
    // overwrites only what the source has set.
    source.CopyInfoTo(&copied);
    merged.AddInfoFrom(&source);
    EXPECT_STREQ(copied.GetText(), "new");
    EXPECT_EQ(copied.GetPropertyFlags(), UGCELL_TEXT | UGCELL_DATATYPE);
    EXPECT_EQ(copied.GetBackColor(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(copied.GetAlignment(), 0);
    EXPECT_STREQ(merged.GetText(), "new");
    EXPECT_EQ(merged.GetBackColor(), RGB(10, 20, 30));
    EXPECT_EQ(merged.GetAlignment(), UG_ALIGN_RIGHT);
    // A copy that lacks the text takes the destination's away too.
    CUGCell bare;
    bare.SetAlignment(UG_ALIGN_CENTER);
    bare.CopyInfoTo(&merged);
    EXPECT_EQ(merged.GetText(), nullptr);
    EXPECT_EQ(merged.GetAlignment(), UG_ALIGN_CENTER);
}

// ClearAll clears every flag. The label remains in the record, but GetLabelText returns null and
// GetLabel still returns 1.
TEST(Cell, ClearAllLeavesAStaleLabelThatNothingShows) {
    CUGCell cell;
    cell.SetLabel("A\nB\n");
    cell.SetText("x");
    cell.ClearAll();
    EXPECT_EQ(cell.GetPropertyFlags(), 0u);
    CString label;
    EXPECT_EQ(cell.GetLabel(label), 1);
    EXPECT_EQ(cell.GetLabelText(), nullptr);
    CUGCell dst;
    dst.SetLabel("mine");
    // The copy clears the destination's own label.
    cell.CopyInfoTo(&dst);
    EXPECT_EQ(dst.GetLabelText(), nullptr);  // the old label does not come back
    // Adding from a cell with no bits set adds nothing, so the destination's flags stay 0.
    cell.AddInfoTo(&dst);
    EXPECT_EQ(dst.GetPropertyFlags(), 0u);
}

TEST(Cell, CopiesShareTextsAndDrawingObjects) {
    CPen pen(PS_SOLID, 1, RGB(1, 1, 1));
    CFont font;
    CUGCellFormat format;
    CUGCell style;
    CUGCell source;
    // The 2048-character label makes it clear whether the copy shares the buffer or reallocates
    // it.
    source.SetLabel(CString('x', 2048));
    source.SetText("text");
    source.SetBorderPen(&pen);
    source.SetFont(&font);
    source.SetFormatClass(&format);
    source.SetCellStyle(&style);
    source.SetJoinInfo(TRUE, 2, 3);
    const unsigned char extra[3] = {1, 2, 3};
    source.SetExtraMemory(extra, 3);

    // The copy holds the same text and label pointers and the same pen, font, format and style
    // objects, so they must outlive both cells.
    CUGCell copy(source);
    EXPECT_EQ(copy.GetLabelText(), source.GetLabelText());  // one buffer for both
    EXPECT_EQ(copy.GetText(), source.GetText());
    EXPECT_EQ(copy.GetBorderPen(), &pen);
    EXPECT_EQ(copy.GetFont(), &font);
    EXPECT_EQ(copy.GetFormatClass(), &format);
    EXPECT_EQ(copy.GetCellStyle(), &style);
    BOOL origin = FALSE;
    int rows = 0, columns = 0;
    // With join info set, GetJoin returns 0 and fills all three outputs.
    EXPECT_EQ(copy.GetJoin(&origin, &rows, &columns), 0);
    EXPECT_EQ(origin, TRUE);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
    // The extra data block is the one thing copied byte by byte.
    ASSERT_EQ(copy.GetExtraMemorySize(), 3);
    EXPECT_NE(copy.GetExtraMemory(), source.GetExtraMemory());
    EXPECT_EQ(static_cast<const unsigned char*>(copy.GetExtraMemory())[2], 3);
    // Changing the copy's text leaves the source's alone.
    copy.SetText("changed");
    EXPECT_STREQ(source.GetText(), "text");
}

}  // namespace
