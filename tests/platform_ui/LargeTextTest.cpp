// The large text edit: its rows after edits are those a fresh layout of the same text gives,
// and an edit control whose text is large keeps the program's CR LF text and positions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>

#include <functional>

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

// Every row, laid out as asked for: past the last, ClampRow gives the last.
std::vector<int> Rows(const LargeTextLayout& l) {
    std::vector<int> rows;
    for (int r = 0; l.ClampRow(r) == r; ++r) rows.push_back(l.RowStart(r));
    EXPECT_TRUE(l.RowsComplete());
    EXPECT_EQ(l.RowCount(), static_cast<int>(rows.size()));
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
    // "aaaa bbbb cc": "aaaa bbbb " fits (the space may hang), "cc" goes on; "あいaaaaaaa" breaks
    // after the wide "い", not in the word.
    l.SetText(QString::fromUtf8("aaaa bbbb cc\nあいうえおかき\nxxxxxxxxxxxxxxx\nあいaaaaaaa"));
    EXPECT_EQ(Rows(l), (std::vector<int>{0, 10, 13, 18, 21, 31, 37, 39}));
    EXPECT_EQ(l.RowEnd(0), 10);
    EXPECT_TRUE(l.RowWraps(0));
    EXPECT_EQ(l.RowEnd(1), 12);  // before the line break
    EXPECT_FALSE(l.RowWraps(1));
    EXPECT_EQ(Lines(l), (std::vector<int>{0, 13, 21, 37}));
    EXPECT_DOUBLE_EQ(l.XOf(2, 15), 20.0f);
    EXPECT_EQ(l.PosAt(2, 21.0f), 15);
    l.SetWrapWidth(0);
    EXPECT_EQ(Rows(l), (std::vector<int>{0, 13, 21, 37}));
    EXPECT_DOUBLE_EQ(l.RowWidth(2), 75.0f);
}

// Rows are laid out as far as they are asked for: a new text or width lays out nothing, and
// the count is an estimate (lines, or characters filling rows) until the last row is laid out.
TEST(LargeTextLayout, RowsAreLaidOutOnlyAsFarAsAsked) {
    LargeTextLayout l(Advance);
    l.SetWrapWidth(50);
    QString text;
    for (int i = 0; i < 100'000; ++i) text += QStringLiteral("aaaa bbbb cc\n");
    l.SetText(text);
    EXPECT_EQ(l.RowStart(2), 13);  // rows 0 and 1 hold the first line
    EXPECT_FALSE(l.RowsComplete());
    EXPECT_GE(l.RowCount(), 100'000);
    l.SetWrapWidth(100);
    EXPECT_EQ(l.RowOf(26), 2);
    EXPECT_FALSE(l.RowsComplete());
    // The last line (empty, after the last line break) is the last row.
    EXPECT_EQ(l.ClampRow(1'000'000), 100'000);
    EXPECT_TRUE(l.RowsComplete());
    EXPECT_EQ(l.RowCount(), 100'001);
}

// Edits of every kind at random places, with the rows laid out to a random row before each:
// the rows and lines kept up to date equal those of a layout made afresh from the text.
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
            kept.RowStart(static_cast<int>(random() % 300));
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

// Where a row ends can depend on the first character of the row after next: " bbbbbbbbb" then
// a TAB too wide for either row wraps as " " | "bbbbbbbbb" | "\t" | "X"; the TAB made a space
// hangs at the end of the first row, which then holds everything but the "X".
TEST(LargeTextLayout, AnEditTwoRowsOnMovesTheBreakOfTheRowBefore) {
    LargeTextLayout l(Advance);
    l.SetWrapWidth(50);
    l.SetText(QStringLiteral(" bbbbbbbbb\tX"));
    EXPECT_EQ(Rows(l), (std::vector<int>{0, 1, 10, 11}));
    l.Replace(10, 1, QStringLiteral(" "));
    EXPECT_EQ(Rows(l), (std::vector<int>{0, 11}));
}

// An unwrapped line of many thousand characters measures through marks every so many
// characters; after edits before, inside and after the marks, x and the position at an x are
// still those of a walk from the row's start.
TEST(LargeTextLayout, LongRowsMeasureAsAWalkFromTheirStartAfterEdits) {
    LargeTextLayout l(Advance);
    l.SetTabStop(40);
    QString text;
    for (int i = 0; i < 3000; ++i) text += (i % 7 == 0) ? QStringLiteral("\t") : QString::fromUtf8(i % 3 ? "a" : "あ");
    l.SetText(QStringLiteral("short\n") + text + QStringLiteral("\n") + text);
    std::mt19937 random(8);
    const QString pieces[] = {QStringLiteral("x"), QStringLiteral("\t"), QString::fromUtf8("漢字"), QStringLiteral("\n")};
    for (int step = 0; step < 60; ++step) {
        for (int probe = 0; probe < 4; ++probe) {
            const int row = 1 + static_cast<int>(random() % static_cast<unsigned>(l.LineCount() - 1));
            const int start = l.RowStart(row);
            const int pos = start + static_cast<int>(random() % static_cast<unsigned>(l.RowEnd(row) - start + 1));
            const double walked = l.XFrom(start, 0, pos);
            ASSERT_DOUBLE_EQ(l.XOf(row, pos), walked) << "step " << step;
            double at = 0;
            const int from = l.SeekX(row, walked, at);
            ASSERT_LE(from, pos);
            ASSERT_DOUBLE_EQ(at, l.XFrom(start, 0, from));
            // A character's middle: its own position.
            if (pos < l.RowEnd(row)) {
                ASSERT_EQ(l.PosAt(row, walked + l.AdvanceAt(pos, walked) / 3), pos);
            }
        }
        const int pos = static_cast<int>(random() % static_cast<unsigned>(l.Length() + 1));
        l.Replace(pos, static_cast<int>(random() % 3), pieces[random() % 4]);
    }
}

// A row wider than a float counts exactly (past 2^24 pixels a float adds 5 as 4 or 6, and
// past 2^27 not at all).
TEST(LargeTextLayout, ARowOfMillionsOfPixelsMeasuresExactly) {
    LargeTextLayout l(Advance);
    l.SetText(QString(4'000'000, QLatin1Char('a')));
    EXPECT_DOUBLE_EQ(l.RowWidth(0), 20'000'000.0);
    EXPECT_EQ(l.PosAt(0, 19'999'991.0), 3'999'998);
    double at = 0;
    const int from = l.SeekX(0, 19'999'991.0, at);
    EXPECT_DOUBLE_EQ(at, 5.0 * from);
    EXPECT_GT(from, 3'990'000);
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

// A text that would make an edit's text longer than the toolkit's edits lay out, by any road
// that puts text into it, takes the edit into the large widget with what it held around it;
// a line edit whose program limit is lower cuts it instead.
TEST_F(LargeEdit, AHugeTextGivenToASmallEditTakesItToTheLargeWidget) {
    std::string huge;
    for (int i = 0; huge.size() < 200'000; ++i) huge += "line " + std::to_string(i) + "\r\n";
    struct Road {
        const char* name;
        DWORD style;
        std::function<void(CEdit&)> put;
    };
    const Road roads[] = {
        {"ReplaceSel", ES_MULTILINE, [&](CEdit& e) { e.ReplaceSel(huge.c_str()); }},
        {"paste", ES_MULTILINE,
         [&](CEdit& e) {
             QGuiApplication::clipboard()->setText(QString::fromStdString(huge));
             e.Paste();
         }},
        {"paste into a line edit", ES_AUTOHSCROLL,
         [&](CEdit& e) {
             QGuiApplication::clipboard()->setText(QString::fromStdString(huge));
             e.Paste();
         }},
    };
    for (const Road& road : roads) {
        CEdit small;
        ASSERT_TRUE(small.Create(WS_CHILD | WS_VISIBLE | road.style, CRect(0, 0, 200, 120), &top, 6002));
        small.SetLimitText(0);  // as the card form's values have it
        small.SetWindowText("before|after");
        ASSERT_EQ(qobject_cast<LargeTextWidget*>(small.GetWidget()), nullptr);
        small.SetSel(7, 7);
        road.put(small);
        EXPECT_NE(qobject_cast<LargeTextWidget*>(small.GetWidget()), nullptr) << road.name;
        EXPECT_EQ(top.GetDlgItem(6002)->GetWidget(), small.GetWidget()) << road.name;
        CString back;
        small.GetWindowText(back);
        EXPECT_TRUE(back.View() == "before|" + huge + "after") << road.name;
        EXPECT_TRUE(small.GetModify()) << road.name;
        small.DestroyWindow();
    }

    CEdit limited;
    ASSERT_TRUE(limited.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 200, 20), &top, 6003));
    limited.SetLimitText(10);
    QGuiApplication::clipboard()->setText(QString::fromStdString(huge));
    limited.Paste();
    EXPECT_EQ(qobject_cast<LargeTextWidget*>(limited.GetWidget()), nullptr);
    EXPECT_EQ(limited.GetWindowTextLength(), 10);
}

// End in a one-line edit of millions of characters scrolls sideways to the end of the line.
TEST_F(LargeEdit, EndInALineOfMillionsOfCharactersScrollsToItsEnd) {
    CEdit line;
    ASSERT_TRUE(line.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 200, 24), &top, 6004));
    line.SetLimitText(0);
    line.SetWindowText(std::string(4'000'000, 'a').c_str());
    auto* g = qobject_cast<LargeTextWidget*>(line.GetWidget());
    ASSERT_NE(g, nullptr);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(g, &end);
    const double x = g->Layout().RowWidth(0);
    const int scrolled = g->horizontalScrollBar()->value();
    EXPECT_LE(scrolled, x);
    EXPECT_GE(scrolled + g->viewport()->width(), x);
}

// The large widget's own undo holds one edit: the run typed since the caret last moved or
// another kind of edit began, taken back whole; a second undo brings it back; the program's
// setting of the text empties it.
TEST_F(LargeEdit, UndoTakesBackTheLastEditWholeAndUndoingItBringsItBack) {
    std::string text(40'000, 'a');
    edit.SetWindowText(text.c_str());
    auto* g = qobject_cast<LargeTextWidget*>(edit.GetWidget());
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(edit.CanUndo());
    const auto type = [&](const char* keys) {
        for (const char* k = keys; *k; ++k) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(*k)));
            QApplication::sendEvent(g, &press);
        }
    };
    // Keys as the window system gives them: Backspace with its character.
    const auto key = [&](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Backspace ? QStringLiteral("\b") : QString());
        QApplication::sendEvent(g, &press);
    };
    // The text from the last 'a' on.
    const auto shown = [&] {
        CString t;
        edit.GetWindowText(t);
        return std::string(t.Mid(39'999).View());
    };
    edit.SetSel(40'000, 40'000);
    type("hello");
    // A caret move ends the run.
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    type(" world!!");
    edit.Undo();
    EXPECT_EQ(shown(), "ahello");
    edit.Undo();
    EXPECT_EQ(shown(), "ahello world!!");
    // Backspaces are an edit of another kind, taken back together.
    type("?");
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(shown(), "ahello world");
    edit.Undo();
    EXPECT_EQ(shown(), "ahello world!!?");
    edit.Undo();
    EXPECT_EQ(shown(), "ahello world");
    edit.SetSel(40'000, 40'000);  // before "hello"
    type("XY");
    EXPECT_EQ(shown(), "aXYhello world");
    edit.Undo();
    EXPECT_EQ(shown(), "ahello world");
    edit.SetWindowText(text.c_str());
    EXPECT_FALSE(edit.CanUndo());
}

}  // namespace
