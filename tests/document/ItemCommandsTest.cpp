// The item commands through the document's message map: names and positions, the 300-item and
// last-item limits, the messages, the snapshot, the hints with their senders, what the card
// form and the list are asked, and the width table.
#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "CommandIds.h"
#include "InputDlg.h"
#include "ItemCard.h"
#include "QueltHints.h"

namespace {

class ItemCommands : public CommandFixture {
protected:
    // Loads the CSV text and sets the item the form reports as active. It records the data,
    // disarms undo and clears the logs, so each case's checks see only the command's own effects.
    void Start(const std::string& text, int currentItem) {
        Load(text);
        form.activeItem = currentItem;
        // Taken after Load, so both TookSnapshot and the refusal checks compare against the file
        // as loaded.
        before = DescribeData(doc.m_data);
        // Zeroed so that a later value of 1 shows the command itself armed the undo.
        doc.m_nUndoArmed = 0;
        ClearLogs();
    }
    // The name dialog answered with the text (null: cancelled); the prompt it showed is kept.
    void AnswerName(const char* utf8) {
        // The handler for the name dialog (102). It first records the prompt and control 104's
        // present text, so a test can check what was shown, then cancels or types and presses OK.
        OnDialog(102, [this, utf8](CDialog& d) {
            shownPrompt = CStringToUtf8(static_cast<CInputDlg&>(d).m_strPrompt);
            CString present;
            d.GetDlgItemText(104, present);
            shownText = CStringToUtf8(present);
            if (!utf8) {
                d.ClickButton(IDCANCEL);
                return;
            }
            // The typed text replaces whatever control 104 held before OK.
            d.SetDlgItemText(104, CStringFromUtf8(utf8));
            d.ClickButton(IDOK);
        });
    }
    // The next message box is answered with the button; its text is kept.
    void AnswerMessage(int button) {
        host.Answer(button);
    }
    std::string LastMessage() {
        // Gives an empty string when no message box has been asked yet; otherwise the most recent
        // box's text.
        return host.Questions().empty() ? std::string() : CStringToUtf8(host.Questions().back().text);
    }
    // True only when the undo was armed exactly once and the undo copy equals the data from before
    // the command. A command that changed the data before taking its copy would fail this.
    bool TookSnapshot() { return doc.m_nUndoArmed == 1 && DescribeData(doc.m_undo) == before; }
    std::string before;
    std::string shownPrompt, shownText;
};

// The header line names three items (0 name, 1 city, 2 age) over two cards.
const char* const kFile = "name,city,age\nAbe,Tokyo,30\nBaba,Osaka,41\n";

TEST_F(ItemCommands, AddInsertRenameDeleteAndMove) {
    // items is the item names joined by commas after the command. hint and sender are what the
    // form's single update carries; formCalls and listCalls are each view's logged calls, joined.
    const struct {
        const char* name;
        UINT command;
        int current;       // the active view's item
        const char* typed;  // the name dialog's answer, or null for no dialog
        int answer;         // the question's answer, 0 for none
        const char* items;
        LPARAM hint;
        char sender;  // 'L' the list, '-' none
        const char* formCalls;
        const char* listCalls;
    } cases[] = {
        {"add", ID_ITEM_ADD, 1, "mail", 0, "name,city,age,mail", kHintItemAdded, '-',
         "WriteBackEdits; RebuildControls; FocusItem 3; TakeFocus", ""},
        {"insert before the current", ID_ITEM_INSERT, 1, "mail", 0, "name,mail,city,age", kHintItemsChanged, 'L',
         "WriteBackEdits; GetActiveItem; RebuildControls; FocusItem 1; TakeFocus", "ItemInserted 1; TakeFocus"},
        {"insert without a current item appends", ID_ITEM_INSERT, -1, "mail", 0, "name,city,age,mail", kHintItemsChanged,
         'L', "WriteBackEdits; GetActiveItem; RebuildControls; FocusItem 3; TakeFocus", "ItemInserted 3; TakeFocus"},
        {"rename", ID_ITEM_RENAME, 2, "years", 0, "name,city,years", kHintItemsChanged, '-',
         "WriteBackEdits; GetActiveItem; LayoutControls; ShowItemNames; FocusItem 2; TakeFocus", ""},
        {"delete", ID_ITEM_DELETE, 1, nullptr, IDOK, "name,age", kHintItemsChanged, 'L',
         "WriteBackEdits; GetActiveItem; RebuildControls; FocusItem 1; TakeFocus", "ItemDeleted 1 1 0; TakeFocus"},
        {"delete the last", ID_ITEM_DELETE, 2, nullptr, IDOK, "name,city", kHintItemsChanged, 'L',
         "WriteBackEdits; GetActiveItem; RebuildControls; FocusItem 1; TakeFocus", "ItemDeleted 2 1 0; TakeFocus"},
        {"down", ID_ITEM_DOWN, 0, nullptr, 0, "city,name,age", kHintItemsChanged, 'L',
         "WriteBackEdits; GetActiveItem; RebuildControls; ShowItemNames; FocusItem 1; FocusItem 1",
         "ItemsExchanged 0 1 1 0; TakeFocus"},
        {"up", ID_ITEM_UP, 2, nullptr, 0, "name,age,city", kHintItemsChanged, 'L',
         "WriteBackEdits; GetActiveItem; RebuildControls; ShowItemNames; ShowCardValues; FocusItem 1; FocusItem 1",
         "ItemsExchanged 2 1 1 0; TakeFocus"},
    };
    // Worked cases: deleting item 2 of three leaves name,city, and the form focuses item 1, the
    // new last item. Inserting with no current item (-1) puts mail at index 3, the end, as add
    // does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(kFile, c.current);
        // Only commands that ask for a name get an answer queued.
        if (c.typed) AnswerName(c.typed);
        if (c.answer) AnswerMessage(c.answer);
        ASSERT_TRUE(Run(c.command));
        EXPECT_EQ(Items(), c.items);
        EXPECT_TRUE(TookSnapshot());
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(form.updates.size(), 1u);
        EXPECT_EQ(form.updates[0].hint, c.hint);
        // 'L' expects the list view as the hint's sender; '-' expects a null sender, so the list
        // then hears the hint as well.
        EXPECT_EQ(form.updates[0].sender, c.sender == 'L' ? static_cast<CView*>(&list) : nullptr);
        // The list does not hear the hint it sent: it fixed its grid itself.
        EXPECT_EQ(list.updates.size(), c.sender == 'L' ? 0u : 1u);
        EXPECT_EQ(Joined(form.calls), c.formCalls);
        EXPECT_EQ(Joined(list.calls), c.listCalls);
        // Every card has a value per item.
        for (int i = 0; i < doc.m_data.GetAllCardCount(); ++i)
            EXPECT_EQ(doc.m_data.GetAllCard(i)->GetCount(), doc.m_data.GetItemCount());
        // The width table is what a full pass gives.
        const std::vector<int> kept(doc.m_nListWidths, doc.m_nListWidths + CQueltDoc::kWidthTableSize);
        doc.ComputeColumnWidths();
        EXPECT_EQ(std::vector<int>(doc.m_nListWidths, doc.m_nListWidths + CQueltDoc::kWidthTableSize), kept);
    }
}

TEST_F(ItemCommands, TheRefusalsAndTheirMessages) {
    const std::string tooMany = "項目数が多すぎて追加できません";
    const std::string nameRequired =
        "項目名は必ず入力してください。項目名を表示したくない場合には項目のプロパティで設定してください";
    const std::string onlyItem = "項目が一つしかないときは削除できません。名前を変更してください";
    std::string wide;
    // Builds the names i1 to i300, so the file sits at the 300-item limit where add and insert are
    // refused.
    for (int i = 1; i <= 300; ++i) wide += (i > 1 ? "," : "") + std::string("i") + std::to_string(i);
    // An empty name is refused with a message for add and rename, but insert refuses it silently.
    // Renaming to the present name is a no-op without a message.
    const struct {
        const char* name;
        std::string text;
        UINT command;
        int current;
        const char* typed;  // the name dialog's answer ("" empty, null cancel or none)
        bool dialog;
        std::string message;  // "" none
    } cases[] = {
        {"add at 300", wide + "\nv\n", ID_ITEM_ADD, 0, nullptr, false, tooMany},
        {"insert at 300", wide + "\nv\n", ID_ITEM_INSERT, 0, nullptr, false, tooMany},
        {"add an empty name", kFile, ID_ITEM_ADD, 0, "", true, nameRequired},
        {"add cancelled", kFile, ID_ITEM_ADD, 0, nullptr, true, ""},
        {"insert an empty name says nothing", kFile, ID_ITEM_INSERT, 0, "", true, ""},
        {"rename to empty", kFile, ID_ITEM_RENAME, 0, "", true, nameRequired},
        {"rename to the same name", kFile, ID_ITEM_RENAME, 0, "name", true, ""},
        {"rename without a current item", kFile, ID_ITEM_RENAME, -1, nullptr, false, ""},
        {"rename without a header line", "a,b\n1,2\n", ID_ITEM_RENAME, 0, nullptr, false,
         "１行目を項目カードとしない設定のため、項目名の変更は出来ません。[ファイル]-[このファイルのプロパティ]で設定を変更してください"},
        {"delete the only item", "a\n1\n", ID_ITEM_DELETE, 0, nullptr, false, onlyItem},
        {"delete without a current item", kFile, ID_ITEM_DELETE, -1, nullptr, false, ""},
        {"move the first up", kFile, ID_ITEM_UP, 0, nullptr, false, ""},
        {"move the last down", kFile, ID_ITEM_DOWN, 2, nullptr, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.text, c.current);
        // This case turns the header line off after Start, so before is taken again; otherwise the
        // flag change itself would fail the comparison below.
        if (std::string(c.name) == "rename without a header line") {
            doc.m_data.SetFirstLineIsItemNames(0);
            before = DescribeData(doc.m_data);
        }
        // Counted first so the check below allows exactly one message box for a case that has a
        // message and none for the others.
        const std::size_t asked = host.Questions().size();
        if (c.dialog) AnswerName(c.typed);
        if (!c.message.empty()) AnswerMessage(IDOK);
        Run(c.command);
        // Every refusal leaves the data as it was, arms no undo, does not mark the document and
        // sends no update.
        EXPECT_EQ(DescribeData(doc.m_data), before);
        EXPECT_EQ(doc.m_nUndoArmed, 0);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(form.updates.empty());
        EXPECT_EQ(host.Questions().size(), asked + (c.message.empty() ? 0 : 1));
        if (!c.message.empty()) {
            EXPECT_EQ(LastMessage(), c.message);
        }
        StopAnswering();
    }
}

TEST_F(ItemCommands, DeletingAskedForTheNameAndCancelChangesNothing) {
    // Current item 1 is city, so the question names city. Cancel leaves the data as it was and no
    // undo armed.
    Start(kFile, 1);
    AnswerMessage(IDCANCEL);
    Run(ID_ITEM_DELETE);
    EXPECT_EQ(LastMessage(), "cityを削除します。よろしいですか？");
    EXPECT_EQ(DescribeData(doc.m_data), before);
    EXPECT_EQ(doc.m_nUndoArmed, 0);
}

TEST_F(ItemCommands, WithoutAHeaderLineNamesFollowThePositions) {
    // The current item is 2. The header line is switched off after loading, so item names come
    // from positions.
    Start("a,b,c,d,e\n1,2,3,4,5\n", 2);
    doc.m_data.SetFirstLineIsItemNames(0);
    ClearLogs();
    // No name is asked for.
    ASSERT_TRUE(Run(ID_ITEM_INSERT));
    // Inserting at 2 renumbers all names by position, giving six of them.
    EXPECT_EQ(Items(), "項目1,項目2,項目3,項目4,項目5,項目6");
    // Both cards (the first is the old header line) have an empty value at the new place.
    EXPECT_EQ(Firsts(2), " ");
    EXPECT_EQ(Firsts(3), "c 3");
    ASSERT_TRUE(Run(ID_ITEM_ADD));
    EXPECT_EQ(Items(), "項目1,項目2,項目3,項目4,項目5,項目6,項目7");
    // Deleting still asks for confirmation, answered OK; the remaining names are renumbered by
    // position again.
    AnswerMessage(IDOK);
    ASSERT_TRUE(Run(ID_ITEM_DELETE));
    EXPECT_EQ(Items(), "項目1,項目2,項目3,項目4,項目5,項目6");
}

TEST_F(ItemCommands, DeletingSeveralTakesEachOnceFromTheHighestDown) {
    Start("a,b,c,d,e\n1,2,3,4,5\n6,7,8,9,10\n", 0);
    AnswerMessage(IDOK);
    CUIntArray chosen;
    // Index 3 is given twice but is removed once. The question lists b and d in ascending order.
    for (UINT i : {3u, 1u, 3u}) chosen.Add(i);
    doc.DeleteItems(chosen);
    EXPECT_EQ(LastMessage(), "b d を削除します。よろしいですか？");
    // Items are taken from the highest index down: removing 3 (d) first keeps index 1 pointing at
    // b. This leaves a,c,e, and the list is told ItemDeleted 3 before 1.
    EXPECT_EQ(Items(), "a,c,e");
    EXPECT_EQ(Firsts(0) + " | " + Firsts(1) + " | " + Firsts(2), "1 6 | 3 8 | 5 10");
    EXPECT_TRUE(TookSnapshot());
    EXPECT_EQ(Joined(list.calls), "ItemDeleted 3 -1 0; ItemDeleted 1 -1 0; TakeFocus");
    EXPECT_EQ(Joined(form.calls), "WriteBackEdits; RebuildControls; FocusItem 0; TakeFocus");
    ASSERT_EQ(form.updates.size(), 1u);
    EXPECT_EQ(form.updates[0].hint, kHintItemsChanged);
    EXPECT_EQ(form.updates[0].sender, &list);
    // One undo restores both deletions, since the batch took a single snapshot.
    doc.Undo();
    EXPECT_EQ(DescribeData(doc.m_data), before);

    // Never every item.
    Start("a,b\n1,2\n", 0);
    AnswerMessage(IDOK);
    CUIntArray all;
    all.Add(1);
    all.Add(0);
    // Indexes 1 and 0 cover both items of the file, so the deletion is refused with a message and
    // the data stays unchanged.
    doc.DeleteItems(all);
    EXPECT_EQ(LastMessage(), "全項目削除は出来ません");
    EXPECT_EQ(DescribeData(doc.m_data), before);
}

TEST_F(ItemCommands, AnExchangedItemWithoutALayoutKeepsItsPlaceOnTheForm) {
    Start(kFile, 0);
    // The form's places by item: item i's label is at (5, 10+30i)-(60, 30+30i) and its value at
    // (70, 10+30i)-(200, 30+30i).
    form.labelRect = [](int item) { return CRect(5, 10 + 30 * item, 60, 30 + 30 * item); };
    form.valueRect = [](int item) { return CRect(70, 10 + 30 * item, 200, 30 + 30 * item); };
    // Item 1 has a layout of its own; item 0 has none and takes its present place.
    CItemProperty& placed = doc.m_data.m_header.GetItemProperty(1);
    // Item 1 is marked as having its own layout, with its value at (300,300)-(400,320).
    placed.m_isProperty = 1;
    placed.SetValueRect(CRect(300, 300, 400, 320));
    // Down exchanges items 0 and 1. Position 0 now holds city and gets item 0's present places,
    // (70,10,200,30) and (5,10,60,30); position 1 keeps the stored (300,300,400,320).
    ASSERT_TRUE(Run(ID_ITEM_DOWN));
    EXPECT_EQ(Items(), "city,name,age");
    // The places stay with the positions.
    EXPECT_EQ(doc.m_data.m_header.GetItemProperty(0).GetRect(), CRect(70, 10, 200, 30));
    EXPECT_EQ(doc.m_data.m_header.GetItemProperty(0).GetLabelRect(), CRect(5, 10, 60, 30));
    EXPECT_EQ(doc.m_data.m_header.GetItemProperty(1).GetRect(), CRect(300, 300, 400, 320));
}

TEST_F(ItemCommands, TheRenameDialogShowsThePresentNameAndItemNamesKeepWhatIsTyped) {
    Start(kFile, 1);
    // Commas, quotes, a TAB and a trail byte 0x5C are kept as typed and written quoted.
    AnswerName("a,\"b\"\tソ");
    ASSERT_TRUE(Run(ID_ITEM_RENAME));
    // The prompt and the present name (city, item 1) are read before the new name is typed.
    EXPECT_EQ(shownPrompt, "変更する項目名を入力してください");
    EXPECT_EQ(shownText, "city");
    EXPECT_EQ(Items(), "name,a,\"b\"\tソ,age");
    const std::string path = dir + "/names.csv";
    // SaveFile and LoadFile return 1 on success here. Reading the file back gives header value 1
    // exactly as typed, so the quoting round-trips.
    ASSERT_EQ(doc.m_data.SaveFile(path.c_str(), 0, 0, 0), 1);
    CQueltData again;
    ASSERT_EQ(again.LoadFile(path.c_str(), 0, 0), 1);
    EXPECT_EQ(CStringToUtf8(again.m_header.GetValue(1)), "a,\"b\"\tソ");
}

}  // namespace
