// The sort commands through the document's message map: what the sort dialogs offer and give,
// the compare word, when a sort takes its undo snapshot and marks the document modified, the
// saved sort sets and the dialog that runs and edits them.
#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "CommandIds.h"
#include "MsortDlg.h"
#include "OptCompDlg.h"
#include "ProfileStore.h"
#include "QueltHints.h"
#include "SelectOpenDlg.h"
#include "SortDlg.h"
#include "TextSupport.h"

namespace {

using TextLines = std::vector<std::string>;

class SortCommands : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        doc.active = &list;
    }
    // Three cards of a name and a number; the number groups its digits.
    void LoadSample() {
        Load("名前,数\nb,10\na,9\nc,\"1,000\"\n");
        doc.m_data.m_header.GetItemProperty(1).SetDigitGrouping(TRUE);
        before = DescribeData(doc.m_data);
        ClearLogs();
    }
    static int Radio(CDialog& d) { return d.GetCheckedRadioButton(1101, 1104) - 1101; }
    // The sort dialog answered: the line and the mode chosen (-1: as it opened), then OK.
    void AnswerSort(int line, int mode) {
        OnDialog(106, [this, line, mode](CDialog& d) {
            opened = DialogListLines(d, CSortDlg::kItemList);
            openedRadio = Radio(d);
            SaveDialogShot(d, "dialog-106");
            if (line >= 0) SelectLine(d, CSortDlg::kItemList, line);
            if (mode >= 0) d.CheckRadioButton(1101, 1104, 1101 + mode);
            d.ClickButton(IDOK);
        });
    }
    std::string Message() { return host.Questions().empty() ? std::string() : U(host.Questions().back().text); }
    static std::string ItemText(CDialog& d, int id) {
        CString text;
        d.GetDlgItemText(id, text);
        return U(text);
    }
    void AddSortSet(const char* name, std::vector<std::pair<int, int>> keys) {
        auto* set = new CQueltSortSet;
        set->Name = S(name);
        for (auto [item, mode] : keys) set->Sort.Add(new CQueltSort(item, mode));
        doc.m_data.m_property.m_sortSet.Add(set);
    }

    std::string before;
    TextLines opened;
    int openedRadio = -1;
};

TEST_F(SortCommands, OneItemTheDialogOpensOnTheViewsItemWithItsRadioAndSorts) {
    const struct {
        int activeItem;
        int line, mode;  // -1: as the dialog opened
        int radio;       // as it opened
        const char* firsts;
    } cases[] = {
        {0, -1, -1, 0, "a b c"},
        {1, -1, -1, 1, "a b c"},  // grouped digits: numbers ascending
        {1, -1, 0, 1, "c b a"},   // the same item as text: "1,000" < "10" < "9"
        {-1, -1, 2, 0, "c b a"},  // no item: the first
        {0, 1, 3, 0, "c b a"},    // another line chosen keeps the radio
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.activeItem * 10 + c.mode);
        LoadSample();
        list.activeItem = c.activeItem;
        AnswerSort(c.line, c.mode);
        ASSERT_TRUE(Run(ID_DATA_SORT));
        EXPECT_EQ(opened, (TextLines{"名前", "数", "[マーク]"}));
        EXPECT_EQ(openedRadio, c.radio);
        EXPECT_EQ(Firsts(), c.firsts);
        EXPECT_EQ(doc.ActiveCardIndex(), 0);
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(form.updates.size(), 1u);
        EXPECT_EQ(form.updates[0].hint, kHintCardsChanged);
        EXPECT_EQ(list.calls.back(), "TakeFocus");
        EXPECT_EQ(form.calls.front(), "WriteBackEdits");
        // Undo gives the file's order back.
        doc.Undo();
        EXPECT_EQ(DescribeData(doc.m_data), before);
    }
}

TEST_F(SortCommands, TheMarkLineSortsByTheMark) {
    LoadSample();
    doc.m_data.WritableCardAt(0)->SetMark(1);
    AnswerSort(2, 0);
    Run(ID_DATA_SORT);
    EXPECT_EQ(Firsts(), "a c b");  // unmarked first, each group in the order shown
    AnswerSort(2, 2);
    Run(ID_DATA_SORT);
    EXPECT_EQ(Firsts(), "b a c");
}

TEST_F(SortCommands, ASortThatMovesNothingTakesNoSnapshotAndModifiesNothing) {
    LoadSample();
    AnswerSort(0, 0);
    Run(ID_DATA_SORT);
    ASSERT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(FALSE);
    const std::string undoBefore = DescribeData(doc.m_undo);
    AnswerSort(0, 0);
    Run(ID_DATA_SORT);
    EXPECT_EQ(Firsts(), "a b c");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(DescribeData(doc.m_undo), undoBefore) << "the snapshot before the first sort stays";
    doc.Undo();
    EXPECT_EQ(Firsts(), "b a c");

    // A file never sorted: undo stays unarmed.
    LoadSample();
    doc.m_nUndoArmed = 0;
    AnswerSort(0, 3);  // names as numbers: all equal
    Run(ID_DATA_SORT);
    EXPECT_EQ(Firsts(), "b a c");
    EXPECT_EQ(doc.m_nUndoArmed, 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SortCommands, TheComparisonOptionsEditTheCompareWord) {
    // The boxes tick what the word distinguishes (a clear bit); OK makes the word of the boxes
    // alone and writes it to System\Compare.
    const struct {
        int word;
        int ticks[4];  // case, width, kana, small kana
        int tick;      // a box to turn on before OK (0: none)
        int result;
    } cases[] = {
        {255, {0, 0, 0, 0}, 0, 15},
        {0, {1, 1, 1, 1}, 0, 0},
        {5, {1, 0, 0, 1}, 0, 5},
        {255, {0, 0, 0, 0}, COptCompDlg::kCase, 13},
        {0xF0 | 8, {1, 1, 1, 0}, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        COptCompDlg dlg;
        dlg.m_nCompare = c.word;
        OnDialog(159, [&](CDialog& d) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(d.IsDlgButtonChecked(181 + i), static_cast<UINT>(c.ticks[i])) << i;
            SaveDialogShot(d, "dialog-159");
            if (c.tick) d.CheckDlgButton(c.tick, 1);
            d.ClickButton(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nCompare, c.result);
        EXPECT_EQ(static_cast<int>(GetProfileStore().GetProfileInt("System", "Compare", -1)), c.result);
    }
}

TEST_F(SortCommands, TheCompareWordReachesTheFileOnlyWhenTheSortRuns) {
    LoadSample();
    doc.m_data.m_foldFlags = 255;
    // Options changed, then the sort cancelled: the profile has the new word, the file the old.
    OnDialog(106, [](CDialog& d) {
        d.ClickButton(CSortDlg::kCompare);
        d.ClickButton(IDCANCEL);
    });
    OnDialog(159, [](CDialog& d) {
        d.CheckDlgButton(COptCompDlg::kCase, 1);
        d.ClickButton(IDOK);
    });
    Run(ID_DATA_SORT);
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "Compare", 0), 13u);
    EXPECT_EQ(doc.m_data.m_foldFlags, 255);
    EXPECT_EQ(DescribeData(doc.m_data), before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(list.calls.back(), "TakeFocus") << "the focus comes back after a cancel too";
    CQueltData later;
    EXPECT_EQ(later.m_foldFlags, 13) << "card data made later";

    // The dialog starts from the file's word and hands its own to the sort.
    OnDialog(106, [](CDialog& d) {
        d.ClickButton(CSortDlg::kCompare);
        d.ClickButton(IDOK);
    });
    OnDialog(159, [](CDialog& d) {
        EXPECT_FALSE(d.IsDlgButtonChecked(COptCompDlg::kCase));
        d.CheckDlgButton(COptCompDlg::kWidth, 1);
        d.ClickButton(IDOK);
    });
    Run(ID_DATA_SORT);
    EXPECT_EQ(doc.m_data.m_foldFlags, 14);
}

TEST_F(SortCommands, SeveralKeysWithTheirLinesAndASavedSetListedAtOnce) {
    Load("k,n\nb,1\na,5\nb,30\na,7\n");
    doc.m_data.WritableCardAt(3)->SetMark(1);
    ClearLogs();
    EXPECT_FALSE(Enabled(ID_DATA_RUN_SAVED_SORT));
    OnDialog(105, [this](CDialog& d) {
        EXPECT_EQ(DialogListLines(d, CMsortDlg::kItemList), (TextLines{"k", "n", "[マーク]"}));
        EXPECT_EQ(Radio(d), 0);
        d.ClickButton(CMsortDlg::kAdd);  // the first line, as it opened
        SelectLine(d, CMsortDlg::kItemList, 1);
        d.CheckRadioButton(1101, 1104, 1104);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CMsortDlg::kItemList, LBN_DBLCLK),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(CMsortDlg::kItemList)->m_hWnd));
        SelectLine(d, CMsortDlg::kItemList, 2);
        d.ClickButton(CMsortDlg::kAdd);
        EXPECT_EQ(DialogListLines(d, CMsortDlg::kKeyList),
                  (TextLines{"k 文字（昇順）", "n 数字（降順）", "[マーク]"}));
        SaveDialogShot(d, "dialog-105");
        d.ClickButton(CMsortDlg::kSaveSet);
        // Saved at once, and the dialog stays open.
        ASSERT_EQ(doc.m_data.m_property.m_sortSet.GetSize(), 1);
        EXPECT_TRUE(Enabled(ID_DATA_RUN_SAVED_SORT));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(Firsts(), "b a b a") << "saving does not sort";
        d.ClickButton(IDOK);
    });
    OnDialog(102, [](CDialog& d) {
        EXPECT_EQ(ItemText(d, 105), "現在の設定条件に付ける名前を入力してください");
        d.SetDlgItemText(104, S("名前順"));
        d.ClickButton(IDOK);
    });
    Run(ID_DATA_MULTI_SORT);
    EXPECT_EQ(Firsts(1), "7 5 30 1");
    const CQueltSortSet& set = *doc.m_data.m_property.m_sortSet[0];
    EXPECT_EQ(U(set.Name), "名前順");
    ASSERT_EQ(set.Sort.GetSize(), 3);
    EXPECT_EQ(set.Sort[1]->SortItem, 1);
    EXPECT_EQ(set.Sort[1]->SortMode, 3);
    EXPECT_EQ(set.Sort[2]->SortItem, 2);
    EXPECT_EQ(doc.m_data.m_property.m_property, 1);
    EXPECT_EQ(form.updates.back().hint, kHintCardsChanged);
    EXPECT_EQ(list.calls.back(), "TakeFocus");
}

TEST_F(SortCommands, OkWithNoKeyClosesWithoutSorting) {
    LoadSample();
    doc.m_nUndoArmed = 0;
    OnDialog(105, [](CDialog& d) { d.ClickButton(IDOK); });
    Run(ID_DATA_MULTI_SORT);
    EXPECT_EQ(DescribeData(doc.m_data), before);
    EXPECT_EQ(doc.m_nUndoArmed, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(form.updates.empty());
}

TEST_F(SortCommands, ASavedSortRunsWithoutSnapshotAfterTheWriteBack) {
    LoadSample();
    AddSortSet("first", {{0, 0}});
    AddSortSet("by number down", {{1, 3}});
    // The snapshot an earlier command took.
    doc.SaveUndo();
    const std::string snapshot = DescribeData(doc.m_undo);
    form.onWriteBack = [this] { doc.m_data.WritableCardAt(doc.m_nCurrentCard)->SetValue(0, "typed"); };
    OnDialog(217, [](CDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(U(caption), "保存した整列");
        SaveDialogShot(d, "dialog-217-sort");
        EXPECT_EQ(DialogListLines(d, CSelectOpenDlg::kList), (TextLines{"first", "by number down"}));
        SelectLine(d, CSelectOpenDlg::kList, 1);
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(Enabled(ID_DATA_RUN_SAVED_SORT));
    Run(ID_DATA_RUN_SAVED_SORT);
    EXPECT_EQ(form.calls.front(), "WriteBackEdits");
    EXPECT_EQ(Firsts(), "c typed a") << "the typed value was stored before the sort";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(form.updates.back().hint, kHintCardsChanged);
    EXPECT_EQ(doc.m_data.m_foldFlags, 255) << "the compare word is not changed";
    doc.Undo();
    EXPECT_EQ(DescribeData(doc.m_data), snapshot) << "undo gives the earlier snapshot back whole";
}

TEST_F(SortCommands, ASavedSortOnAnItemThatIsGoneSaysSoAndSortsNothing) {
    LoadSample();
    AddSortSet("gone", {{0, 2}, {7, 0}});
    OnDialog(217, [](CDialog& d) { d.ClickButton(IDOK); });
    host.Answer(IDOK);
    Run(ID_DATA_RUN_SAVED_SORT);
    EXPECT_EQ(Message(),
              "現在は存在しない項目が整列指定項目に見つかりました。項目がQUELT以外で編集された可能性があります。");
    EXPECT_EQ(Firsts(), "b a c");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SortCommands, TheSavedSetDialogDeletesRenamesAndMovesSetsAndTheDocumentKeepsThem) {
    LoadSample();
    const std::string longName(10000, 'x');
    AddSortSet("", {{0, 0}});
    AddSortSet(longName.c_str(), {{0, 0}});
    AddSortSet("dup", {{1, 0}});
    AddSortSet("dup", {{1, 1}});
    OnDialog(217, [&](CDialog& d) {
        EXPECT_EQ(DialogListLines(d, CSelectOpenDlg::kList), (TextLines{"", longName, "dup", "dup"}));
        // Rename the first; an empty new name changes nothing.
        d.ClickButton(CSelectOpenDlg::kRename);
        d.ClickButton(CSelectOpenDlg::kRename);
        // Delete the second (the long one), after the question.
        SelectLine(d, CSelectOpenDlg::kList, 1);
        host.Answer(IDOK);
        d.ClickButton(CSelectOpenDlg::kDelete);
        // Move the last up, then the first down: the moved set stays selected.
        SelectLine(d, CSelectOpenDlg::kList, 2);
        d.ClickButton(CSelectOpenDlg::kUp);
        d.ClickButton(CSelectOpenDlg::kUp);
        d.ClickButton(CSelectOpenDlg::kUp);  // the first: nothing
        d.ClickButton(CSelectOpenDlg::kDown);
        EXPECT_EQ(DialogListLines(d, CSelectOpenDlg::kList), (TextLines{"新名", "dup", "dup"}));
        d.ClickButton(IDCANCEL);
    });
    int renames = 0;
    OnDialog(102, [&renames](CDialog& d) {
        EXPECT_EQ(ItemText(d, 105), "新しい名前を入力してください");
        EXPECT_EQ(ItemText(d, 104), renames ? "新名" : "");
        d.SetDlgItemText(104, renames++ ? "" : S("新名"));
        d.ClickButton(IDOK);
    });
    Run(ID_DATA_RUN_SAVED_SORT);
    EXPECT_EQ(U(host.Questions().back().text), longName + " を削除しますか？");
    const OwningArray<CQueltSortSet>& sets = doc.m_data.m_property.m_sortSet;
    ASSERT_EQ(sets.GetSize(), 3);
    EXPECT_EQ(sets[1]->Sort[0]->SortMode, 1) << "the last set moved up one place";
    EXPECT_EQ(Firsts(), "b a c") << "closing runs nothing";
    // The changes are the file's to keep.
    EXPECT_EQ(doc.m_data.m_property.m_property, 1);
    EXPECT_TRUE(doc.IsModified());
}

}  // namespace
