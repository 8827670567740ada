// The large text edit: its rows after edits are those a fresh layout of the same text gives,
// and an edit control whose text is large keeps the program's CR LF text and positions.
#include <gtest/gtest.h>

#include <QApplication>

#include <random>
#include <string>

#include "Codec932.h"
#include "Edit.h"
#include "LargeTextLayout.h"
#include "LargeTextWidget.h"
#include "Wnd.h"

namespace {

// Wide characters 10 pixels, others 5, so that rows wrap at known places.
float Advance(char16_t c) { return c >= 0x2E80 ? 10.0f : 5.0f; }

std::vector<int> Rows(const LargeTextLayout& l) {
    std::vector<int> rows;
    for (int r = 0; r < l.RowCount(); ++r) rows.push_back(l.RowStart(r));
    return rows;
}

std::vector<int> Lines(const LargeTextLayout& l) {
    std::vector<int> lines;
    for (int r = 0; r < l.LineCount(); ++r) lines.push_back(l.LineStart(r));
    return lines;
}

TEST(LargeTextLayout, RowsWrapAtSpacesAndBetweenWideCharactersAndEndAtLineBreaks) {
    LargeTextLayout l(Advance);
    l.SetWrapWidth(50);  // ten narrow characters, five wide ones
    // "aaaa bbbb cc": "aaaa bbbb " fits (the space may hang), "cc" goes on.
    l.SetText(QString::fromUtf8("aaaa bbbb cc\nあいうえおかき\nxxxxxxxxxxxxxxx"));
    EXPECT_EQ(Rows(l), (std::vector<int>{0, 10, 13, 18, 21, 31}));
    EXPECT_EQ(l.RowEnd(0), 10);
    EXPECT_TRUE(l.RowWraps(0));
    EXPECT_EQ(l.RowEnd(1), 12);  // before the line break
    EXPECT_FALSE(l.RowWraps(1));
    EXPECT_EQ(Lines(l), (std::vector<int>{0, 13, 21}));
    EXPECT_FLOAT_EQ(l.XOf(2, 15), 20.0f);
    EXPECT_EQ(l.PosAt(2, 21.0f), 15);
    l.SetWrapWidth(0);
    EXPECT_EQ(Rows(l), (std::vector<int>{0, 13, 21}));
    EXPECT_FLOAT_EQ(l.WidestRow(), 75.0f);
}

// Edits of every kind at random places: the rows and lines kept up to date equal those of a
// layout made afresh from the text.
TEST(LargeTextLayout, RowsAfterEditsAreThoseOfAFreshLayout) {
    const QString pieces[] = {QStringLiteral("word "), QStringLiteral("\n"), QString::fromUtf8("漢字かな"),
                              QStringLiteral("longerwordthanarow"), QStringLiteral(" "), QStringLiteral("\t")};
    std::mt19937 random(70);
    for (const float width : {0.0f, 60.0f}) {
        LargeTextLayout kept(Advance);
        kept.SetWrapWidth(width);
        QString start;
        for (int i = 0; i < 400; ++i) start += pieces[random() % 6];
        kept.SetText(start);
        for (int step = 0; step < 300; ++step) {
            const int pos = static_cast<int>(random() % static_cast<unsigned>(kept.Length() + 1));
            const int length = static_cast<int>(random() % 12) * (step % 3 == 0 ? 1 : 0);
            const QString text = step % 3 == 1 ? QString() : pieces[random() % 6];
            kept.Replace(pos, length, text);
            LargeTextLayout fresh(Advance);
            fresh.SetWrapWidth(width);
            fresh.SetText(kept.Text());
            ASSERT_EQ(Rows(kept), Rows(fresh)) << "width " << width << " step " << step;
            ASSERT_EQ(Lines(kept), Lines(fresh)) << "step " << step;
        }
    }
}

class LargeEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200),
                                 nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN,
                                CRect(0, 0, 200, 120), &top, 6001));
    }
    void TearDown() override { top.DestroyWindow(); }
    CWnd top;
    CEdit edit;
};

// Past a line edit's length the edit takes the large widget, and back below it the widget its
// style asks for; the window and its id stay. Text, positions (a line break counting two) and
// replacements read as from any edit.
TEST_F(LargeEdit, ALargeTextKeepsTheProgramsTextAndPositions) {
    std::string text;
    for (int i = 0; text.size() < 100'000; ++i) text += SJ("行").ToStdString() + std::to_string(i) + "\r\n";
    text += "end";
    edit.SetWindowText(text.c_str());
    ASSERT_NE(qobject_cast<LargeTextWidget*>(edit.GetWidget()), nullptr);
    EXPECT_EQ(top.GetDlgItem(6001)->GetWidget(), edit.GetWidget());
    CString back;
    edit.GetWindowText(back);
    EXPECT_TRUE(back.View() == text);
    EXPECT_FALSE(edit.GetModify());

    // "行0\r\n行1\r\n": the second line starts at 4 in the program's count (行 is one UTF-16
    // unit, the line break two).
    EXPECT_EQ(edit.LineIndex(1), 4);
    EXPECT_EQ(edit.LineFromChar(4), 1);
    EXPECT_EQ(edit.LineLength(4), 2);
    const int count = edit.GetLineCount();
    EXPECT_EQ(edit.LineLength(edit.LineIndex(count - 1)), 3);
    edit.SetSel(4, 6);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 6);
    edit.ReplaceSel("X\r\nY");
    EXPECT_TRUE(edit.GetModify());
    edit.GetWindowText(back);
    const std::string replaced = text.substr(0, 5) + "X\r\nY" + text.substr(8);
    EXPECT_TRUE(back.View() == replaced);
    EXPECT_TRUE(edit.CanUndo());
    edit.Undo();
    edit.GetWindowText(back);
    EXPECT_TRUE(back.View() == text);

    edit.SetWindowText("short\r\ntext");
    EXPECT_EQ(qobject_cast<LargeTextWidget*>(edit.GetWidget()), nullptr);
    edit.GetWindowText(back);
    EXPECT_EQ(back, "short\r\ntext");
}

}  // namespace
