// Range copy, clear, cut and paste in the list, deleting the cards of selected rows, and the
// card-line clipboard commands.
#include "ListFixture.h"

#include <array>

#include <QClipboard>
#include <QDir>

#include "ComboBox.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "StandardIds.h"
#include "UGSelectionList.h"

using namespace listtest;

namespace {

// Fixture for range and card-line clipboard commands; CsvFormat is the registered format in which
// the list's own copy is read back.
class ListRangeTest : public ListFixture {
protected:
    UINT CsvFormat() { return RegisterClipboardFormat("Csv"); }
    // The example: row 0 holds x and a,b (quoted in the file or not), row 1 one empty cell.
    void OpenExample(bool quoted) {
        OpenText("P,Q\nx,\"a,b\"\n,z\n", [quoted](CQueltData& d) { d.WritableCardAt(0)->SetQuoted(1, quoted ? 1 : 0); });
        grid().MoveToCell(0, 0);
        // Selection blocks are given as column, row, column, row; the two calls add the second
        // block to the first rather than replacing it.
        grid().SelectBlock(0, 0, 1, 0);
        grid().SelectBlock(0, 1, 0, 1);
    }
};

TEST_F(ListRangeTest, CopyGivesTheCsvAndPlainBytesOfTheExample) {
    OpenExample(true);
    Command(ID_EDIT_COPY);
    EXPECT_EQ(Fixture("range.csv.bin"), ClipboardBytes(CsvFormat()));
    EXPECT_EQ(Fixture("range.txt.bin"), ClipboardBytes(CF_TEXT));
    // Besides the two formats, a copy arms Enter to paste.
    EXPECT_TRUE(grid().IsEnterPasteArmed());
}

TEST_F(ListRangeTest, UnquotedCommaTravelsAsByte04) {
    OpenExample(false);
    CString csv, plain;
    // The second argument chooses the text built: 0 for the CSV format and 1 for plain text.
    view->BuildRangeText(csv, 0);
    view->BuildRangeText(plain, 1);
    EXPECT_EQ(Fixture("range-unquoted.csv.bin"), std::string(csv.GetString(), csv.GetLength()));
    EXPECT_EQ(Fixture("range-unquoted.txt.bin"), std::string(plain.GetString(), plain.GetLength()));
}

TEST_F(ListRangeTest, SelectionShapes) {
    Open();
    // The shape code: 0 for the current cell alone, 1 for a row, 2 for a column, 3 for a rectangle
    // and 4 when the blocks do not form one; for example, columns 1 to 3 of row 2 give 1 with
    // width 3 and height 1.
    struct Case {
        std::vector<std::array<int, 4>> blocks;
        int shape, width, height;
    } cases[] = {
        {{}, 0, 1, 1},
        {{{{1, 2, 3, 2}}}, 1, 3, 1},
        {{{{1, 1, 1, 4}}}, 2, 1, 4},
        {{{{1, 1, 3, 4}}}, 3, 3, 4},
        {{{{1, 1, 2, 1}}, {{1, 2, 1, 2}}}, 4, 1, 1},  // an L
        {{{{1, 1, 1, 1}}, {{3, 1, 3, 1}}}, 4, 1, 1},  // a gap in a row
    };
    for (const Case& c : cases) {
        // Dropping the selection first keeps one case's blocks from adding to the next; with no
        // blocks, the current cell at 2,2 alone is the selection.
        grid().DropSelection();
        if (!c.blocks.empty()) grid().MoveToCell(c.blocks[0][0], c.blocks[0][1]);
        else grid().MoveToCell(2, 2);
        for (const auto& b : c.blocks) grid().SelectBlock(b[0], b[1], b[2], b[3]);
        CUIntArray columns, rows;
        int width = 0, height = 0;
        EXPECT_EQ(c.shape, view->GetSelectionShape(columns, rows, &width, &height));
        // Width and height are checked only for shapes that form a rectangle.
        if (c.shape != 4) {
            EXPECT_EQ(c.width, width);
            EXPECT_EQ(c.height, height);
        }
    }
}

TEST_F(ListRangeTest, TwoByTwoCopiedAndPastedOntoOneCell) {
    Open();
    grid().MoveToCell(1, 0);
    grid().SelectBlock(1, 0, 2, 1);
    Command(ID_EDIT_COPY);
    grid().DropSelection();
    grid().MoveToCell(3, 3);
    // With only the current cell selected, the 2 by 2 block lands with its top left at 3,3,
    // covering columns 3 to 4 and rows 3 to 4.
    Command(ID_EDIT_PASTE);
    EXPECT_EQ("Abc", Value(3, 3));
    EXPECT_EQ("A", Value(4, 3));
    EXPECT_EQ("xab", Value(3, 4));
    EXPECT_EQ("B", Value(4, 4));
    EXPECT_EQ("B", Cell(4, 4));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->m_nUndoArmed);
}

// Plain text pasted onto the rectangle of columns 1 to 3, rows 1 to 4.
struct FillCase {
    const char* text;
    const char* expected;  // the rectangle row by row, values separated by '|'
};

TEST_F(ListRangeTest, PasteRepeatsOntoARectangle) {
    const FillCase cases[] = {
        {"v\n", "v|v|v v|v|v v|v|v v|v|v"},
        {"a,b,c\n", "a|b|c a|b|c a|b|c a|b|c"},
        {"1\n2\n3\n4\n", "1|1|1 2|2|2 3|3|3 4|4|4"},
    };
    SetProfile("System", "TextPasteMode", 1);
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.text);
        Open();
        grid().MoveToCell(1, 1);
        grid().SelectBlock(1, 1, 3, 4);
        PutClipboardText(c.text);
        Command(ID_EDIT_PASTE);
        std::string got;
        for (int r = 1; r <= 4; ++r) {
            if (r > 1) got += " ";
            for (int col = 1; col <= 3; ++col) got += (col > 1 ? "|" : "") + Value(col, r);
        }
        EXPECT_EQ(c.expected, got);
        // The document is destroyed after each case, so the next Open starts again from unchanged
        // data.
        view->DestroyWindow();
        view = nullptr;
        delete doc;
        doc = nullptr;
    }
}

TEST_F(ListRangeTest, SizeMismatchWritesNothingAndIsNoSuccess) {
    Open();
    grid().MoveToCell(1, 1);
    grid().SelectBlock(1, 1, 3, 4);
    // Two values do not fit the three selected columns; the message is shown once, answered OK,
    // and the cell keeps "xab".
    PutClipboardText("a,b\n");
    host.Answer(IDOK);
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(1u, host.Questions().size());
    EXPECT_EQ(SJ("貼付る領域の大きさが貼り付けるデータの大きさと違います"), host.Questions()[0].text);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->m_nUndoArmed);
    EXPECT_EQ("xab", Value(1, 1));
}

TEST_F(ListRangeTest, TooManyValuesCountFromTheFirstSelectedColumn) {
    Open();
    // The current cell is left of the selection: the check uses the selection's first column.
    grid().MoveToCell(3, 0);
    grid().SelectBlock(3, 0, 3, 0);
    // From column 3, three values would need columns 3 to 5, one more than the five items, so the
    // error comes up and "1" stays.
    PutClipboardText("a,b,c\n");
    host.Answer(IDOK);
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(1u, host.Questions().size());
    EXPECT_EQ(SJ("エラー：項目数が多すぎます"), host.Questions()[0].text);
    EXPECT_EQ("1", Value(3, 0));
    EXPECT_FALSE(doc->m_nUndoArmed);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ListRangeTest, EmptyClipboardChangesNothing) {
    Open();
    // An empty clipboard takes no snapshot and sets no modified flag.
    PutClipboardText("");
    Command(ID_EDIT_PASTE);
    EXPECT_FALSE(doc->m_nUndoArmed);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ListRangeTest, PastePastTheEndAddsCardsFromInitialValues) {
    SetProfile("System", "TextPasteMode", 1);
    // Only item 4 is given an initial value, so cards added by the paste carry "init" there.
    Open([](CQueltData& d) { d.m_header.GetItemProperty(4).m_defaultStr = "init"; });
    grid().MoveToCell(1, 4);
    // Five lines from row 4 need rows 4 to 8, but rows 0 to 5 exist, so three cards are added,
    // nine in all; row 4 keeps its "v" and row 6, a new card, gets "init".
    PutClipboardText("r1\nr2\nr3\nr4\nr5\n");
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(9, data().DisplayCardCount());
    EXPECT_EQ(9, grid().RowCount());
    EXPECT_EQ("r5", Value(1, 8));
    EXPECT_EQ("r5", Cell(1, 8));
    EXPECT_EQ("init", Value(4, 6));
    EXPECT_EQ("v", Value(4, 4));
    // The row heading of the ninth row reads "9", counting from one.
    EXPECT_EQ("9", CStringToUtf8(grid().FetchCellText(-1, 8)));
}

TEST_F(ListRangeTest, LineBreakSurvivesCopyAndPaste) {
    Open([](CQueltData& d) { d.WritableCardAt(0)->SetValue(4, "one\r\ntwo"); });
    grid().MoveToCell(4, 0);
    Command(ID_EDIT_COPY);
    EXPECT_NE(std::string::npos, ClipboardBytes(CsvFormat()).find("\x01\x02"));
    EXPECT_NE(std::string::npos, ClipboardBytes(CF_TEXT).find("\x01\x02"));
    grid().MoveToCell(4, 3);
    // Pasting the copy into another row restores the CR LF line break inside the value.
    Command(ID_EDIT_PASTE);
    EXPECT_EQ("one\r\ntwo", Value(4, 3));
}

TEST_F(ListRangeTest, TabQuestionForPlainText) {
    Open();
    grid().MoveToCell(1, 0);
    PutClipboardText("p\tq\n");
    // No pastes the whole line, tab included, as one value; Yes on the second paste splits it into
    // columns 1 and 2.
    host.Answer(IDNO);
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(1u, host.Questions().size());
    EXPECT_EQ(SJ("TABが含まれています。TAB区切りデータとして貼り付けますか？"), host.Questions()[0].text);
    EXPECT_EQ("p\tq", Value(1, 0));
    host.Answer(IDYES);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ("p", Value(1, 0));
    EXPECT_EQ("q", Value(2, 0));
}

TEST_F(ListRangeTest, OwnCsvIsCommaTextInEveryMode) {
    // The list's own copy pastes as comma-separated values even with paste mode 2 set.
    SetProfile("System", "TextPasteMode", 2);
    Open();
    grid().MoveToCell(1, 0);
    grid().SelectBlock(1, 0, 2, 0);
    Command(ID_EDIT_COPY);
    grid().DropSelection();
    grid().MoveToCell(1, 5);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ("Abc", Value(1, 5));
    EXPECT_EQ("A", Value(2, 5));
}

TEST_F(ListRangeTest, ClearEmptiesSelectedCellsOnce) {
    Open();
    grid().MoveToCell(1, 1);
    grid().SelectBlock(1, 1, 2, 2);
    Command(ID_EDIT_CLEAR);
    EXPECT_EQ("", Value(1, 1));
    EXPECT_EQ("", Value(2, 2));
    EXPECT_EQ("", Cell(2, 2));
    EXPECT_TRUE(doc->m_nUndoArmed);
    // The snapshot holds "xab", row 1's value in item 1 from before the clear.
    EXPECT_EQ("xab", CStringToUtf8(doc->m_undo.CardAt(1)->GetValue(1)));
    // Cells already empty: nothing to undo, nothing changed.
    doc->m_nUndoArmed = 0;
    doc->SetModifiedFlag(FALSE);
    // The cells are empty now, so this clear changes nothing, takes no snapshot and leaves the
    // flag clear.
    Command(ID_EDIT_CLEAR);
    EXPECT_FALSE(doc->m_nUndoArmed);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ListRangeTest, CutWithOneCardClearsInstead) {
    OpenText("P,Q\nx,y\n");
    grid().MoveToCell(1, 0);
    // With one card left, cut keeps the card and empties the current cell, asking nothing; the
    // plain text holds the cut value "y" with CR LF.
    Command(ID_EDIT_CUT);
    EXPECT_EQ(1, data().DisplayCardCount());
    EXPECT_EQ("", Value(1, 0));
    EXPECT_EQ("x", Value(0, 0));
    EXPECT_EQ("y\r\n", ClipboardBytes(CF_TEXT));
    EXPECT_TRUE(host.Questions().empty());
}

TEST_F(ListRangeTest, DeletingThreeRowsAsksFirst) {
    Open();
    grid().MoveToCell(0, 1);
    // Rows 1 to 3 are selected, three rows, so the question gives the count.
    grid().SelectBlock(0, 1, 4, 3);
    host.Answer(IDCANCEL);
    Command(ID_CARD_DELETE);
    ASSERT_EQ(1u, host.Questions().size());
    EXPECT_EQ(SJ("カードを3件 削除します"), host.Questions()[0].text);
    EXPECT_EQ(6, data().DisplayCardCount());
    EXPECT_FALSE(doc->m_nUndoArmed);

    host.Answer(IDOK);
    Command(ID_CARD_DELETE);
    EXPECT_EQ(3, data().DisplayCardCount());
    EXPECT_EQ(3, grid().RowCount());
    // Row 0 is untouched, and the card after the deleted rows moves up to row 1, which becomes the
    // active card.
    EXPECT_EQ("Abc", Value(1, 0));
    EXPECT_EQ("cde", Value(1, 1));
    EXPECT_TRUE(doc->m_nUndoArmed);
    EXPECT_EQ(1, doc->ActiveCardIndex());

    grid().DropSelection();
    grid().MoveToCell(1, 2);
    host.Answer(IDOK);
    Command(ID_CARD_DELETE);
    // The third question, for a single current card, has no count.
    EXPECT_EQ(SJ("カードを削除します"), host.Questions()[2].text);
}

TEST_F(ListRangeTest, CardPasteInsertsBeforeTheCurrentCard) {
    Open();
    doc->m_nCurrentCard = 4;
    grid().MoveToRow(4);
    // "short" has too few values and is skipped; the three other lines go in at rows 4 to 6 with
    // their quotes removed, and the former card 4 moves to row 7.
    PutClipboardText("\"a\",b,c,d,e\r\nshort\r\n\"f\",g,h,i,j\r\nk,l,m,n,o\r\n");
    Command(ID_CARD_PASTE);
    EXPECT_EQ(9, data().DisplayCardCount());
    EXPECT_EQ("a", Value(0, 4));
    EXPECT_EQ("f", Value(0, 5));
    EXPECT_EQ("k", Value(0, 6));
    EXPECT_EQ("o", Value(4, 6));
    EXPECT_EQ("5", Value(0, 7));
    // The last inserted card becomes both the active card and the current row.
    EXPECT_EQ(6, doc->ActiveCardIndex());
    EXPECT_EQ(6, grid().CurrentRow());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ListRangeTest, CardPasteWithNoAcceptedLineTakesNoSnapshot) {
    Open();
    // Two values are too few and six too many for five items, so neither paste accepts a line.
    PutClipboardText("too,few\n1,2,3,4,5,6\n");
    Command(ID_CARD_PASTE);
    Command(ID_CARD_APPEND_PASTE);
    EXPECT_EQ(6, data().DisplayCardCount());
    EXPECT_FALSE(doc->m_nUndoArmed);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ListRangeTest, AppendPasteDropsTheCarriageReturn) {
    Open();
    PutClipboardText("a,b,c,d,e\r\nf,g,h,i,j\r\n");
    Command(ID_CARD_APPEND_PASTE);
    EXPECT_EQ(8, data().DisplayCardCount());
    // The last value "e" is stored without the CR that ends its line.
    EXPECT_EQ("e", Value(4, 6));
    EXPECT_EQ("j", Value(4, 7));
    EXPECT_EQ(7, doc->ActiveCardIndex());
}

// Characters that code page 932 cannot hold would become '?': each paste asks first, and Cancel
// stores nothing.
TEST_F(ListRangeTest, APasteThatWouldLoseCharactersAsksFirst) {
    const struct {
        const char* what;
        UINT command;
        const char* text;
        int item, row;       // where the pasted value lands
        const char* stored;  // after OK
        int cards;           // displayed cards after OK
    } cases[] = {
        {"range paste", ID_EDIT_PASTE, "x\xF0\x9F\x98\x80y\n", 0, 0, "x?y", 6},
        {"card paste", ID_CARD_PASTE, "\xF0\x9F\x98\x80,b,c,d,e\n", 0, 0, "?", 7},
        {"append paste", ID_CARD_APPEND_PASTE, "\xF0\x9F\x98\x80,b,c,d,e\n", 0, 6, "?", 7},
    };
    for (const auto& c : cases) {
        // Each command runs once with Cancel and once with OK, each on a freshly opened document;
        // either way exactly one question is added.
        for (int answer : {IDCANCEL, IDOK}) {
            Open();
            grid().MoveToCell(0, 0);
            doc->m_nCurrentCard = 0;
            const std::string before = Value(c.item, 0);
            QApplication::clipboard()->setText(QString::fromUtf8(c.text));
            const size_t asked = host.Questions().size();
            host.Answer(answer);
            Command(c.command);
            ASSERT_EQ(host.Questions().size(), asked + 1) << c.what;
            EXPECT_EQ(host.Questions().back().text,
                      SJ("貼り付けるテキストにはシフトJISで保存できない文字が1文字含まれています（U+1F600）。"
                         "「?」に置き換えて貼り付けますか？"))
                << c.what;
            if (answer == IDCANCEL) {
                EXPECT_EQ(data().DisplayCardCount(), 6) << c.what;
                EXPECT_EQ(Value(c.item, 0), before) << c.what;
                EXPECT_FALSE(doc->IsModified()) << c.what;
            } else {
                // After OK, a range paste replaces row 0's value, a card paste inserts at row 0
                // and an append paste adds row 6, seven cards for the last two.
                EXPECT_EQ(data().DisplayCardCount(), c.cards) << c.what;
                EXPECT_EQ(Value(c.item, c.row), c.stored) << c.what;
            }
            view->DestroyWindow();
            view = nullptr;
            delete doc;
            doc = nullptr;
            // Processes deferred deletes so the destroyed widgets are gone before the next Open.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(ListRangeTest, CardCopyAndCutByRows) {
    Open();
    grid().MoveToCell(0, 1);
    grid().SelectBlock(0, 1, 0, 2);
    Command(ID_CARD_CUT);
    // Each value is quoted, an empty one as "", and each line ends with LF alone.
    EXPECT_EQ("\"2\",\"xab\",\"B\",\"0\",\"y\"\n\"3\",\"abd\",\"C\",\"\",\"z\"\n", ClipboardBytes(CF_TEXT));
    EXPECT_EQ(4, data().DisplayCardCount());
    // The two cut cards are gone, so the card whose first value is "4" moves up to row 1.
    EXPECT_EQ("4", Value(0, 1));
    EXPECT_EQ(4, grid().RowCount());
}

}  // namespace

namespace {

TEST_F(ListRangeTest, PasteModeDialogChoosesAndStoresTheMode) {
    Open();
    int shownIndex = -1, count = 0;
    CString title;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        EXPECT_EQ(218u, id);
        auto* list = static_cast<CComboBox*>(d.GetDlgItem(320));
        shownIndex = list->GetCurSel();
        count = list->GetCount();
        d.GetWindowText(title);
        // The screenshot folder is created first so the save has somewhere to write.
        QDir().mkpath(QStringLiteral("screenshots"));
        d.GetWidget()->grab().save(QStringLiteral("screenshots/dialog-218.png"));
        // Choosing the third entry and OK stores 2 both in the view and in the profile's System
        // TextPasteMode.
        list->SetCurSel(2);
        d.ClickButton(IDOK);
    });
    Command(ID_OPTION_PASTE_MODE);
    // Cleared straight away, since the fixture installs no observer of its own.
    platform_testing::SetDialogObserver(nullptr);
    EXPECT_EQ(0, shownIndex);
    EXPECT_EQ(3, count);
    EXPECT_EQ(SJ("一覧表での貼り付け"), title);
    EXPECT_EQ(2, view->m_textPasteMode);
    EXPECT_EQ(2, static_cast<int>(GetProfileStore().GetProfileInt("System", "TextPasteMode", 0)));
}

}  // namespace
