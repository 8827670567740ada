// The item dialog (107) through command ID_ITEM_EDIT and the new-file dialog (110) through the new
// document road; each is saved as a screenshot (screenshots/ in the test's folder).
#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "CommandIds.h"
#include "InputDlg.h"
#include "ListBox.h"
#include "QueltDocHost.h"
#include "QueltHints.h"

namespace {

class ItemDialog : public CommandFixture {
protected:
    // The name dialogs that open inside, answered in turn.
    void Names(std::vector<const char*> answers) {
        // The answers are consumed in order by the name-dialog handler; next restarts at the
        // first.
        names = std::move(answers);
        next = 0;
    }
    // Runs the item dialog with the buttons the script presses.
    void RunItemDialog(std::function<void(CDialog&)> script) {
        // Every item-dialog run ends with OK after the script, so the changes are applied.
        OnDialog(107, [script](CDialog& d) {
            script(d);
            d.ClickButton(IDOK);
        });
        OnDialog(102, [this](CDialog& d) {
            // Fails the test if more name dialogs open than answers were given.
            ASSERT_LT(next, names.size());
            d.SetDlgItemText(104, CStringFromUtf8(names[next++]));
            d.ClickButton(IDOK);
        });
        // Taken just before the command, so the undo comparison covers everything done inside the
        // dialog.
        before = DescribeData(doc.m_data);
        ClearLogs();
        ASSERT_TRUE(Run(ID_ITEM_EDIT));
    }
    std::vector<const char*> names;
    std::size_t next = 0;
    std::string before;
};

TEST_F(ItemDialog, ChangesAreMadeAtOnceAndUndoneTogether) {
    Load("name,city,age\nAbe,Tokyo,30\n");
    RunItemDialog([this](CDialog& d) {
        SaveDialogShot(d, "dialog-107");
        EXPECT_EQ(DialogListLines(d, 117), (std::vector<std::string>{"name", "city", "age"}));
        Names({"mail", "first", "town"});
        d.ClickButton(119);  // add at the end
        SelectLine(d, 117, 0);
        d.ClickButton(113);  // insert before line 0
        SelectLine(d, 117, 2);
        d.ClickButton(118);  // rename city
        SelectLine(d, 117, 4);
        d.ClickButton(115);  // move mail up
        // Deleting asks for confirmation, so OK is queued before the click.
        host.Answer(IDOK);
        SelectLine(d, 117, 3);
        d.ClickButton(114);  // delete mail
        EXPECT_EQ(DialogListLines(d, 117), (std::vector<std::string>{"first", "name", "town", "age"}));
        // The selection stays at the deleted line.
        EXPECT_EQ(static_cast<CListBox*>(d.GetDlgItem(117))->GetCurSel(), 3);
    });
    EXPECT_EQ(Items(), "first,name,town,age");
    // The card value Abe moved with name to position 1.
    EXPECT_EQ(Firsts(1), "Abe");
    // One snapshot covers every change made inside the dialog, so the undo copy is the file from
    // before it opened.
    EXPECT_EQ(DescribeData(doc.m_undo), before);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(form.updates.size(), 1u);
    EXPECT_EQ(form.updates[0].hint, kHintItemsChanged);
    // The form gets one update and one round of calls, after the dialog closes.
    EXPECT_EQ(Joined(form.calls), "WriteBackEdits; RebuildControls; TakeFocus");
    // The width table followed each change.
    const std::vector<int> kept(doc.m_nListWidths, doc.m_nListWidths + CQueltDoc::kWidthTableSize);
    doc.ComputeColumnWidths();
    EXPECT_EQ(std::vector<int>(doc.m_nListWidths, doc.m_nListWidths + CQueltDoc::kWidthTableSize), kept);
    doc.Undo();
    EXPECT_EQ(DescribeData(doc.m_data), before);
}

TEST_F(ItemDialog, ClosedWithoutAChangeItMarksNothing) {
    Load("name,city\nAbe,Tokyo\n");
    RunItemDialog([](CDialog& d) {
        SelectLine(d, 117, 0);
        d.ClickButton(115);  // the first line cannot go up
        SelectLine(d, 117, 1);
        d.ClickButton(116);  // nor the last down
    });
    EXPECT_EQ(DescribeData(doc.m_data), before);
    EXPECT_EQ(doc.m_nUndoArmed, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(form.updates.empty());
}

TEST_F(ItemDialog, KeepsTheFileBetweenOneAndThreeHundredItems) {
    std::string wide;
    for (int i = 1; i <= 300; ++i) wide += (i > 1 ? "," : "") + std::string("i") + std::to_string(i);
    Load(wide + "\nv\n");
    RunItemDialog([this](CDialog& d) {
        // Add (119) and insert (113) are each refused with a message at 300 items, so one OK is
        // queued before each.
        host.Answer(IDOK);
        d.ClickButton(119);
        host.Answer(IDOK);
        d.ClickButton(113);
    });
    ASSERT_EQ(host.Questions().size(), 2u);
    EXPECT_EQ(CStringToUtf8(host.Questions()[0].text), "項目数が多すぎて追加できません");
    EXPECT_EQ(CStringToUtf8(host.Questions()[1].text), "項目数が多すぎて追加できません");
    EXPECT_EQ(doc.m_data.GetItemCount(), 300);

    // Questions keep accumulating across loads, so the check reads the last one.
    Load("only\nv\n");
    RunItemDialog([this](CDialog& d) {
        host.Answer(IDOK);
        SelectLine(d, 117, 0);
        d.ClickButton(114);
    });
    EXPECT_EQ(CStringToUtf8(host.Questions().back().text), "項目が一つしかないときは削除できません。名前を変更してください");
    EXPECT_EQ(Items(), "only");
    EXPECT_FALSE(doc.IsModified());
}

// The new-file road: the document's mode 0 opens the new-file dialog.
class NewFile : public CommandFixture {
protected:
    // A host that overrides nothing; under it OnNewDocument opens dialog 110, as the tests below
    // show.
    class ModeZero : public IQueltDocHost {};
    void SetUp() override {
        CommandFixture::SetUp();
        // The previous host is kept so TearDown can put it back before modeZero is destroyed.
        previous = SetQueltDocHost(&modeZero);
    }
    void TearDown() override {
        SetQueltDocHost(previous);
        CommandFixture::TearDown();
    }
    ModeZero modeZero;
    IQueltDocHost* previous = nullptr;
};

TEST_F(NewFile, TheDialogNamesTheItemsOfTheNewFile) {
    OnDialog(110, [this](CDialog& d) {
        // OK with no items is refused with a message and the dialog stays open, so the script goes
        // on.
        host.Answer(IDOK);
        d.ClickButton(IDOK);  // no item yet: refused, still open
        EXPECT_EQ(CStringToUtf8(host.Questions().back().text),
                  "新規ファイルの項目が一つもありません。\n追加ボタンを押して、項目を追加してください");
        for (const char* name : {"氏名", "a,\"b\"", "住所", "x"}) {
            d.SetDlgItemText(124, CStringFromUtf8(name));
            d.ClickButton(103);
        }
        d.ClickButton(103);  // an empty name adds nothing
        CString left;
        d.GetDlgItemText(124, left);
        EXPECT_TRUE(left.IsEmpty());
        SelectLine(d, 123, 2);
        d.ClickButton(133);  // 住所 up
        SelectLine(d, 123, 3);
        host.Answer(IDOK);
        d.ClickButton(131);  // delete x
        // 修正 accepts an empty name.
        OnDialog(102, [](CDialog& input) {
            input.SetDlgItemText(104, "");
            input.ClickButton(IDOK);
        });
        SelectLine(d, 123, 1);
        d.ClickButton(132);
        SaveDialogShot(d, "dialog-110");
        EXPECT_EQ(DialogListLines(d, 123), (std::vector<std::string>{"氏名", "", "a,\"b\""}));
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(Items(), "氏名,,a,\"b\"");
    // The new file has the named items and shows one card, and it is not marked modified.
    EXPECT_EQ(doc.m_data.DisplayCardCount(), 1);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(NewFile, CancelGivesNoDocumentAndSystemItemKeepsTheDefaultHeader) {
    OnDialog(110, [](CDialog& d) {
        d.SetDlgItemText(124, "a");
        d.ClickButton(103);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_FALSE(doc.OnNewDocument());
    // With System/Item set to 1, OnNewDocument skips the dialog and uses a header with one item.
    GetProfileStore().WriteProfileInt("System", "Item", 1);
    ASSERT_TRUE(doc.OnNewDocument());  // no dialog now
    EXPECT_EQ(Items(), "項目１");
}

TEST_F(NewFile, TheListTakesAtMostThreeHundredNames) {
    OnDialog(110, [this](CDialog& d) {
        for (int i = 1; i <= 301; ++i) {
            // Only the 301st add is refused, so the answer is queued just before it.
            if (i == 301) host.Answer(IDOK);
            d.SetDlgItemText(124, CString(std::to_string(i).c_str()));
            d.ClickButton(103);
        }
        EXPECT_EQ(CStringToUtf8(host.Questions().back().text), "項目数が多すぎて追加できません");
        EXPECT_EQ(DialogListLines(d, 123).size(), 300u);
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_data.GetItemCount(), 300);
}

}  // namespace
