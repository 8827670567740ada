// The filter, duplicate, other-file, mark and saved-filter commands and extraction, through the
// document's message map: what is shown afterwards, the title, the conditions in force, when
// the undo snapshot is taken, the messages, the hints and what the views are asked.
#include <gtest/gtest.h>

#include "CheckListBox.h"
#include "ComboBox.h"
#include "CommandFixture.h"
#include "CommandIds.h"
#include "DuplicateDlg.h"
#include "DuplicateOtherDlg.h"
#include "LockFile.h"
#include "ProfileStore.h"
#include "QueltDocHost.h"
#include "QueltHints.h"
#include "SelectOpenDlg.h"
#include "TextSupport.h"

namespace {

using TextLines = std::vector<std::string>;

// A document host that keeps the card data a command opens a new document from.
class ExtractHost : public IQueltDocHost {
public:
    // Installs itself as the document host for its lifetime and puts the previous host back when
    // destroyed.
    ExtractHost() : m_previous(SetQueltDocHost(this)) {}
    ~ExtractHost() override { SetQueltDocHost(m_previous); }
    // Counts the calls, keeps the form flag and takes the built data by Exchange; returning
    // nullptr means no document window is made.
    CDocument* OpenNewCardData(CQueltData& data, BOOL listForm) override {
        ++opened;
        list = listForm;
        taken.Exchange(data);
        return nullptr;
    }
    int opened = 0;
    BOOL list = TRUE;
    CQueltData taken;

private:
    IQueltDocHost* m_previous;
};

// The list view is active, so the filter takes its search item from list.activeItem.
class FilterCommands : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        doc.active = &list;
        // A title of "book", so the suffix a filter adds to it can be checked.
        doc.SetTitle("book");
    }
    // Six cards: a name, a town and a number.
    void LoadTowns() {
        // Tokyo is on A, C and F, Osaka on B and E, and Kyoto on D.
        Load("name,town,n\nA,Tokyo,1\nB,Osaka,2\nC,Tokyo,3\nD,Kyoto,4\nE,Osaka,5\nF,Tokyo,6\n");
        // The updates and calls caused by loading are cleared, so each check sees only the
        // command.
        ClearLogs();
    }
    std::string Title() { return U(doc.GetTitle()); }
    TextLines Messages() {
        TextLines out;
        for (const auto& q : host.Questions()) out.push_back(U(q.text));
        return out;
    }
    // Gives an empty string when no message was shown.
    std::string LastMessage() { return host.Questions().empty() ? "" : U(host.Questions().back().text); }
    // The filter dialog answered: the text searched in the item under the caret (the view's
    // item), the method (159 all cards, 163 narrow, 160 add) and the mark mode.
    void AnswerFilter(const char* text, int method = 0, int mark = 0) {
        // Dialog 1537: control 138 takes the search text and combo 225 the mark mode; the method
        // radios are set only when a method is given.
        OnDialog(1537, [=](CDialog& d) {
            d.SetDlgItemText(138, S(text));
            if (method) {
                // Only the radio that matches is ticked; with method 0 the dialog keeps its own
                // default.
                for (int id : {159, 160, 163}) d.CheckDlgButton(id, id == method ? 1 : 0);
            }
            static_cast<CComboBox*>(d.GetDlgItem(225))->SetCurSel(mark);
            d.ClickButton(IDOK);
        });
    }
    void Filter(const char* text, int method = 0) {
        AnswerFilter(text, method);
        Run(ID_DATA_FILTER);
    }
    // One line per condition in force, written as Type:SelectString:SelectMode:Mark.
    std::vector<std::string> Conditions() {
        std::vector<std::string> out;
        for (const auto& c : doc.m_data.m_selectSet.Select) {
            out.push_back(std::to_string(c->Type) + ":" + U(c->SelectString) + ":" + std::to_string(c->SelectMode) +
                          ":" + std::to_string(c->Mark));
        }
        return out;
    }
    // The state an undo snapshot holds now, and whether the undo copy still holds it.
    void NoteUndo() { undoBefore = DescribeData(doc.m_undo); }
    // True while no snapshot has replaced the undo copy since NoteUndo.
    bool UndoUnchanged() { return DescribeData(doc.m_undo) == undoBefore; }
    // Builds a path under the fixture's folder.
    std::string FilePath(const std::string& name) { return dir + "/" + name; }

    std::string undoBefore;
};

TEST_F(FilterCommands, FilteringTwiceNarrowsWithTheSuffixOnceAndUndoFollows) {
    LoadTowns();
    // Item 1 is the town, and card 2 is C, so the dialog opens with "Tokyo" already filled in.
    list.activeItem = 1;
    doc.m_nCurrentCard = 2;
    OnDialog(1537, [](CDialog& d) {
        CString first;
        d.GetDlgItemText(138, first);
        EXPECT_EQ(U(first), "Tokyo") << "the current card's value of the view's item";
        d.ClickButton(IDOK);
    });
    Run(ID_DATA_FILTER);
    // Tokyo cards: A, C and F.
    EXPECT_EQ(Firsts(), "A C F");
    EXPECT_EQ(Title(), "book - 絞り込み");
    // The unfiltered title is kept, so unfiltering can restore it.
    EXPECT_EQ(U(doc.m_strTitleBeforeFilter), "book");
    // The first displayed card becomes the active one.
    EXPECT_EQ(doc.ActiveCardIndex(), 0);
    ASSERT_EQ(form.updates.size(), 1u);
    EXPECT_EQ(form.updates[0].hint, kHintDisplayedSet);
    EXPECT_EQ(list.calls.back(), "TakeFocus");
    // The first condition has mode 0; the narrowing below adds one with mode 1.
    EXPECT_EQ(Conditions(), (TextLines{"0:Tokyo:0:0"}));
    EXPECT_FALSE(doc.IsModified()) << "filtering changes nothing a save writes";

    // Narrowed: the dialog opens on "さらに絞り込む" while filtered.
    list.activeItem = 0;
    // Item 0 is the name; while filtered, the default method narrows, so "C" among A C F leaves C.
    Filter("C");
    EXPECT_EQ(Firsts(), "C");
    EXPECT_EQ(Title(), "book - 絞り込み");
    EXPECT_EQ(Conditions(), (TextLines{"0:Tokyo:0:0", "0:C:1:0"}));

    // The undo brings back the first filter, its condition list included.
    doc.Undo();
    EXPECT_EQ(Firsts(), "A C F");
    EXPECT_EQ(Title(), "book - 絞り込み");
    EXPECT_EQ(Conditions(), (TextLines{"0:Tokyo:0:0"}));
    // Unfiltered by undo: the suffix goes; a second undo brings it back.
    host.Answer(IDOK);
    // A filter that finds nothing takes no snapshot, so the undo copy still holds the A C F state.
    Filter("x");  // nothing: no snapshot, the undo copy stays
    // Undo exchanges the data with the undo copy, so it goes back to C, and a second undo to A C
    // F.
    doc.Undo();
    EXPECT_EQ(Firsts(), "C");
    doc.Undo();
    EXPECT_EQ(Firsts(), "A C F");
}

TEST_F(FilterCommands, AConditionMetByEveryCardOrByNoneChangesNothing) {
    LoadTowns();
    // Reset, so a nonzero value afterwards would show that the command armed an undo snapshot.
    doc.m_nUndoArmed = 0;
    // Item 2 is the number.
    list.activeItem = 2;
    // Every card: the message, no view told, no snapshot; the condition is in force.
    host.Answer(IDOK);
    // Empty text and mark mode 3, with every card marked below, so every card meets the condition.
    AnswerFilter("", 0, 3);  // "ありは必ず含める" with every card marked
    for (int i = 0; i < 6; ++i) doc.m_data.WritableCardAt(i)->SetMark(1);
    Run(ID_DATA_FILTER);
    EXPECT_EQ(LastMessage(), "全カードが対象です");
    EXPECT_EQ(Title(), "book");
    EXPECT_TRUE(form.updates.empty());
    EXPECT_EQ(doc.m_nUndoArmed, 0);
    // The condition stays recorded although nothing shown changed.
    EXPECT_EQ(Conditions(), (TextLines{"0::0:3"}));

    // Nothing: the message, nothing shown changed, the condition not in force.
    host.Answer(IDOK);
    // No number holds "9", so the message appears and the recorded conditions stay as they were.
    Filter("9");
    EXPECT_EQ(LastMessage(), "検索語が見つかりません");
    EXPECT_EQ(doc.m_data.DisplayCardCount(), 6);
    EXPECT_EQ(doc.m_nUndoArmed, 0);
    EXPECT_EQ(Conditions(), (TextLines{"0::0:3"}));

    // A new filter over all cards that finds nothing while filtered: the filter stays whole.
    Filter("5");
    ASSERT_EQ(Firsts(), "E");
    NoteUndo();
    host.Answer(IDOK);
    // Method 159 searches all cards; "7" finds none, so the E filter stays whole and no snapshot
    // is taken.
    Filter("7", 159);
    EXPECT_EQ(Firsts(), "E");
    EXPECT_EQ(Title(), "book - 絞り込み");
    EXPECT_TRUE(UndoUnchanged());
    // One that finds every card again: the message, every card shown, the views told.
    ClearLogs();
    host.Answer(IDOK);
    // Over all cards, mark mode 3 meets every card, all still marked, so the filter ends: every
    // card shown, the title plain, the views told.
    AnswerFilter("", 159, 3);
    Run(ID_DATA_FILTER);
    EXPECT_EQ(LastMessage(), "全カードが対象です");
    EXPECT_EQ(doc.m_data.DisplayCardCount(), 6);
    EXPECT_EQ(Title(), "book");
    ASSERT_EQ(form.updates.size(), 1u);
    EXPECT_EQ(form.updates[0].hint, kHintDisplayedSet);
}

TEST_F(FilterCommands, UnfilterComplementAndDiscard) {
    LoadTowns();
    list.activeItem = 1;
    Filter("Tokyo");
    // Unfilter: cancelled, then done.
    host.Answer(IDCANCEL);
    // A cancelled question leaves the filter in place.
    Run(ID_DATA_UNFILTER);
    EXPECT_EQ(Firsts(), "A C F");
    host.Answer(IDOK);
    Run(ID_DATA_UNFILTER);
    EXPECT_EQ(Messages().back(), "絞り込みを解除します");
    EXPECT_EQ(doc.m_data.DisplayCardCount(), 6);
    EXPECT_EQ(Title(), "book");
    EXPECT_TRUE(Conditions().empty());
    // Unfilter is disabled once nothing is filtered.
    EXPECT_FALSE(Enabled(ID_DATA_UNFILTER));
    // The undo restores both the filter and the suffixed title.
    doc.Undo();
    EXPECT_EQ(Firsts(), "A C F");
    EXPECT_EQ(Title(), "book - 絞り込み");

    // Complement: the other cards, a record, the list's headings back to their colour.
    ClearLogs();
    host.Answer(IDOK);
    // The complement shows the cards the Tokyo filter hid and records it as a Type 1 condition.
    Run(ID_DATA_COMPLEMENT);
    EXPECT_EQ(Messages().back(), "絞り込みされていないカードを表示します。よろしいですか？");
    EXPECT_EQ(Firsts(), "B D E");
    EXPECT_EQ(Conditions(), (TextLines{"0:Tokyo:0:0", "1::0:0"}));
    EXPECT_EQ(Title(), "book - 絞り込み");
    // The list resets its row-heading colours and then takes the focus.
    EXPECT_EQ(Joined(list.calls), "ResetRowHeadingColors; TakeFocus");
    EXPECT_EQ(form.updates.back().hint, kHintDisplayedSet);

    // Discard while filtered: the displayed cards go, the others are shown, no filter remains.
    host.Answer(IDOK);
    // Discard removes the displayed B, D and E and shows the rest, A, C and F, unfiltered.
    Run(ID_DATA_DISCARD);
    EXPECT_EQ(Messages().back(), "絞り込み中のカードを全て廃棄して、絞り込みモードを終了します");
    EXPECT_EQ(Firsts(), "A C F");
    EXPECT_FALSE(doc.m_data.IsFiltered());
    EXPECT_EQ(Title(), "book");
    EXPECT_TRUE(Conditions().empty());
    EXPECT_TRUE(doc.IsModified());
    // The undo brings back all 6 cards, with B D E displayed.
    doc.Undo();
    EXPECT_EQ(Firsts(), "B D E");
    EXPECT_EQ(doc.m_data.GetAllCardCount(), 6);
}

// Discarding with no filter removes every card, and one new card with the item defaults takes
// their place.
TEST_F(FilterCommands, DiscardingEveryCardLeavesOneNewCard) {
    LoadTowns();
    doc.m_data.m_header.GetItemProperty(1).m_defaultStr = S("東京");
    host.Answer(IDOK);
    Run(ID_DATA_DISCARD);
    EXPECT_EQ(Messages().back(), "表示中のカードを全て廃棄します");
    ASSERT_EQ(doc.m_data.GetAllCardCount(), 1);
    // Firsts(1) reads item 1, which holds its default value.
    EXPECT_EQ(Firsts(1), "東京");
    EXPECT_EQ(form.updates.back().hint, kHintDisplayedSet);
}

TEST_F(FilterCommands, RemovingDuplicatesComparesTheDisplayedCardsOnly) {
    // Six cards: x1, y2, x1, x1, y2, z3.
    Load("a,b\nx,1\ny,2\nx,1\nx,1\ny,2\nz,3\n");
    doc.m_nCurrentCard = 5;
    // Cancelled: not even the card form writes back.
    host.Answer(IDCANCEL);
    // On a cancel the form is not even asked to write back its edits.
    Run(ID_DATA_REMOVE_DUPLICATES);
    EXPECT_TRUE(form.calls.empty());
    // The third card hidden: its twin among the shown cards goes, it stays.
    doc.m_data.WritableAllCard(2)->SetSelected(0);
    doc.m_data.RebuildDisplayList();
    host.Answer(IDOK);
    Run(ID_DATA_REMOVE_DUPLICATES);
    EXPECT_EQ(Messages().back(), "重複するカードを削除します。よろしいですか？");
    EXPECT_EQ(doc.m_data.GetAllCardCount(), 4);
    EXPECT_EQ(Firsts(), "x y z");
    // The current card was 5, past the three cards now displayed, so it becomes the last one, 2.
    EXPECT_EQ(doc.ActiveCardIndex(), 2) << "past the end: the last card";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(form.updates.back().hint, kHintCardsChanged);
    // No duplicate left: no snapshot, nothing modified.
    doc.SetModifiedFlag(FALSE);
    NoteUndo();
    host.Answer(IDOK);
    // Nothing duplicated remains: the data is not modified and no snapshot is taken.
    Run(ID_DATA_REMOVE_DUPLICATES);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(UndoUnchanged());
    // The undo copy still holds the state before the first removal, so the undo gives 6 cards
    // back.
    doc.Undo();
    EXPECT_EQ(doc.m_data.GetAllCardCount(), 6);
}

TEST_F(FilterCommands, DuplicatesOnChosenItems) {
    // Cards x1, y1, x2 and x1.
    Load("a,b\nx,1\ny,1\nx,2\nx,1\n");
    OnDialog(208, [this](CDialog& d) {
        auto* items = static_cast<CCheckListBox*>(d.GetDlgItem(CDuplicateDlg::kItems));
        EXPECT_EQ(items->GetCheck(0) + items->GetCheck(1), 2) << "every item ticked";
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(CDuplicateDlg::kMode))->GetCurSel(), 0);
        SaveDialogShot(d, "dialog-208");
        // With every item unticked, OK is refused with a message and the dialog stays open; after
        // that item b is unticked and mode 1 chosen.
        d.ClickButton(CDuplicateDlg::kNone);
        host.Answer(IDOK);
        d.ClickButton(IDOK);
        EXPECT_EQ(LastMessage(), "エラー：チェックする項目が一つは必要です");
        d.ClickButton(CDuplicateDlg::kAll);
        items->SetCheck(1, 0);
        static_cast<CComboBox*>(d.GetDlgItem(CDuplicateDlg::kMode))->SetCurSel(1);
        d.ClickButton(IDOK);
    });
    Run(ID_DATA_FILTER_DUPLICATES);
    // Comparing on item a alone, mode 1 shows the later x cards, x2 and x1; the first x stays
    // hidden.
    EXPECT_EQ(Firsts(1), "2 1") << "the later x cards; the first stays out";
    EXPECT_EQ(Title(), "book - 絞り込み");
    EXPECT_EQ(form.updates.back().hint, kHintDisplayedSet);
    // Among those nothing is duplicated on both items.
    NoteUndo();
    // With the dialog's defaults, nothing among x2 and x1 is duplicated, so the message appears
    // and no snapshot is taken.
    OnDialog(208, [](CDialog& d) { d.ClickButton(IDOK); });
    host.Answer(IDOK);
    Run(ID_DATA_FILTER_DUPLICATES);
    EXPECT_EQ(LastMessage(), "対象となるカードがありませんでした");
    EXPECT_TRUE(UndoUnchanged());
    EXPECT_EQ(Firsts(1), "2 1");
}

TEST_F(FilterCommands, AnotherFileItsChoicesComeBackAndNoChoiceMeansWholeCards) {
    LoadTowns();
    const std::string other = FilePath("other.csv");
    // The other file's places are Tokyo and Kyoto.
    Put(other, "key,place\r\nX,Tokyo\r\nY,Kyoto\r\n");
    // First: no path stored; the file named, whole cards compared (none equal).
    OnDialog(1599, [&](CDialog& d) {
        // Until a path is given, the other file's list holds only the all-items line.
        EXPECT_EQ(DialogComboLines(d, CDuplicateOtherDlg::kOtherItems), (TextLines{"（全ての項目）"}));
        EXPECT_EQ(DialogComboLines(d, CDuplicateOtherDlg::kSelfItems), (TextLines{"（全ての項目）", "name", "town", "n"}));
        d.SetDlgItemText(CDuplicateOtherDlg::kPath, other.c_str());
        // The path typed and left: the other file's items are read.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CDuplicateOtherDlg::kPath, EN_KILLFOCUS),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(CDuplicateOtherDlg::kPath)->m_hWnd));
        // Leaving the path edit reads the other file's header into its list.
        EXPECT_EQ(DialogComboLines(d, CDuplicateOtherDlg::kOtherItems), (TextLines{"（全ての項目）", "key", "place"}));
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    // Whole cards are compared, and none are equal, so nothing is shown and the message appears.
    Run(ID_DATA_FILTER_BY_OTHER_FILE);
    EXPECT_EQ(LastMessage(), "対象となるカードがありませんでした");
    // Again: the path and the other file's items come back; town against place.
    OnDialog(1599, [&](CDialog& d) {
        CString path;
        d.GetDlgItemText(CDuplicateOtherDlg::kPath, path);
        EXPECT_EQ(U(path), other);
        EXPECT_EQ(DialogComboLines(d, CDuplicateOtherDlg::kOtherItems), (TextLines{"（全ての項目）", "key", "place"}));
        SaveDialogShot(d, "dialog-1599");
        static_cast<CComboBox*>(d.GetDlgItem(CDuplicateOtherDlg::kOtherItems))->SetCurSel(2);
        static_cast<CComboBox*>(d.GetDlgItem(CDuplicateOtherDlg::kSelfItems))->SetCurSel(2);
        d.ClickButton(IDOK);
    });
    Run(ID_DATA_FILTER_BY_OTHER_FILE);
    // Towns that the other file holds (Tokyo or Kyoto): A, C, D and F.
    EXPECT_EQ(Firsts(), "A C D F");
    EXPECT_EQ(Title(), "book - 絞り込み");
    // The choices come back; stored choices that name no line count as all items.
    const struct {
        int other, self;
        int otherLine, selfLine;
    } stored[] = {{2, 2, 2, 2}, {-5, 9999, 0, 0}, {3, -1, 0, 0}};
    for (const auto& c : stored) {
        Store().WriteProfileInt("DuplicateOtherDlg", "ItemOther", c.other);
        Store().WriteProfileInt("DuplicateOtherDlg", "ItemSelf", c.self);
        CDuplicateOtherDlg dlg;
        // A fresh dialog needs this file's header for its own item list.
        dlg.m_pHeader = &doc.m_data.m_header;
        OnDialog(1599, [&](CDialog& d) {
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(CDuplicateOtherDlg::kOtherItems))->GetCurSel(), c.otherLine);
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(CDuplicateOtherDlg::kSelfItems))->GetCurSel(), c.selfLine);
            d.ClickButton(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nItemOther, c.otherLine);
        EXPECT_EQ(dlg.m_nItemSelf, c.selfLine);
    }
}

TEST_F(FilterCommands, AnOtherFileThatCannotBeReadChangesNothing) {
    LoadTowns();
    Put(FilePath("empty.csv"), "");
    // A UTF-16 byte-order mark followed by NUL-filled text; the length 8 is given because the
    // bytes contain NULs.
    Put(FilePath("utf16.csv"), std::string("\xFF\xFE" "a\0,\0b\0", 8));
    const std::string before = DescribeData(doc.m_data);
    for (const char* name : {"missing.csv", "empty.csv", "utf16.csv"}) {
        SCOPED_TRACE(name);
        const std::string path = FilePath(name);
        OnDialog(1599, [&](CDialog& d) {
            d.SetDlgItemText(CDuplicateOtherDlg::kPath, path.c_str());
            d.ClickButton(IDOK);
        });
        host.Answer(IDOK);
        // Reset each time, so each file's run is checked on its own.
        doc.m_nUndoArmed = 0;
        Run(ID_DATA_FILTER_BY_OTHER_FILE);
        EXPECT_EQ(LastMessage(), "ファイルが開けません - " + path);
        // Every failing file leaves the data exactly as it was.
        EXPECT_EQ(DescribeData(doc.m_data), before);
        EXPECT_EQ(doc.m_nUndoArmed, 0);
        EXPECT_EQ(Title(), "book");
    }
}

TEST_F(FilterCommands, AReferenceFileInSharedModeIsReadWithoutALock) {
    // Shared mode is set in the profile before the document loads.
    Store().WriteProfileInt("System", "SharedFile", 1);
    LoadTowns();
    const std::string other = FilePath("shared.csv");
    Put(other, "name,town,n\r\nB,Osaka,2\r\n");
    OnDialog(1599, [&](CDialog& d) {
        d.SetDlgItemText(CDuplicateOtherDlg::kPath, other.c_str());
        d.ClickButton(IDOK);
    });
    Run(ID_DATA_FILTER_BY_OTHER_FILE);
    EXPECT_EQ(Firsts(), "B");
    EXPECT_TRUE(host.Questions().empty()) << "no read-only notice, no question";
    EXPECT_TRUE(host.ReadOnlyNotices().empty());
    // Only the profile folder and the reference file are there: reading it left no lock file.
    EXPECT_EQ(Listing(dir).size(), 2u) << "no lock file beside it (the profile folder and the file)";
    // Another program opening it in shared mode takes its lock and may write it.
    CQueltData writer;
    // Another reader can open the file in shared mode, get write access and own its lock, so the
    // filter did not keep one.
    ASSERT_EQ(writer.LoadFile(other.c_str(), 1, 0), 1);
    EXPECT_FALSE(writer.IsReadOnly());
    EXPECT_TRUE(writer.m_lock.IsOwned());
    // Unlocked, so no lock file remains after the test.
    writer.m_lock.Unlock();
}

TEST_F(FilterCommands, NextAndPreviousMarkAtBothEnds) {
    // Of five cards, only 1 and 3 are marked.
    LoadNumbered(5);
    doc.m_data.WritableCardAt(1)->SetMark(1);
    doc.m_data.WritableCardAt(3)->SetMark(1);
    const struct {
        UINT command;
        int card;
        bool message;
    } steps[] = {{ID_MARK_NEXT, 1, false}, {ID_MARK_NEXT, 3, false}, {ID_MARK_NEXT, 3, true},
                 {ID_MARK_PREV, 1, false}, {ID_MARK_PREV, 1, true}};
    for (const auto& s : steps) {
        ClearLogs();
        // The count before the step, so exactly one new message is checked when one is expected.
        const std::size_t asked = host.Questions().size();
        if (s.message) host.Answer(IDOK);
        Run(s.command);
        EXPECT_EQ(doc.ActiveCardIndex(), s.card);
        EXPECT_EQ(host.Questions().size(), asked + (s.message ? 1 : 0));
        if (s.message) {
            EXPECT_EQ(LastMessage(), "マークが見つかりません");
        }
        // The marks hint is sent even when no mark is found.
        ASSERT_EQ(form.updates.size(), 1u);
        EXPECT_EQ(form.updates[0].hint, kHintMarks);
        EXPECT_EQ(list.calls.back(), "TakeFocus");
    }
    // Moving between marks takes no snapshot and changes nothing a save writes.
    EXPECT_EQ(doc.m_nUndoArmed, 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(FilterCommands, MarkRangesWriteOnlyMarksAndTheirHeadings) {
    const struct {
        UINT command;
        int start;  // marks before: none (0) or all (1)
        const char* marks;
        const char* headings;
    } cases[] = {
        {ID_MARK_ALL, 0, "11111", "ShowRowHeadings 0 4"}, {ID_MARK_FROM_HERE, 0, "00111", "ShowRowHeadings 2 4"},
        {ID_MARK_UP_TO_HERE, 0, "11100", "ShowRowHeadings 0 2"}, {ID_UNMARK_ALL, 1, "00000", "ShowRowHeadings 0 4"},
        {ID_UNMARK_FROM_HERE, 1, "11000", "ShowRowHeadings 2 4"}, {ID_UNMARK_UP_TO_HERE, 1, "00011", "ShowRowHeadings 0 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        LoadNumbered(5);
        for (int i = 0; i < 5; ++i) doc.m_data.WritableCardAt(i)->SetMark(c.start);
        doc.m_nCurrentCard = 2;
        // A snapshot taken before the command: the command must leave it alone, so the undo
        // restores the marks it had.
        doc.SaveUndo();
        const std::string snapshot = DescribeData(doc.m_undo);
        ClearLogs();
        Run(c.command);
        std::string marks;
        for (int i = 0; i < 5; ++i) marks += doc.m_data.CardAt(i)->IsMarked() ? '1' : '0';
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(Joined(list.calls), std::string(c.headings) + "; TakeFocus");
        EXPECT_EQ(form.updates.back().hint, kHintMarks);
        EXPECT_FALSE(doc.IsModified());
        // Setting marks does not replace the earlier snapshot.
        EXPECT_EQ(DescribeData(doc.m_undo), snapshot);
        doc.Undo();
        EXPECT_EQ(DescribeData(doc.m_data), snapshot) << "undo gives the earlier snapshot back whole";
    }
    // Nothing displayed: nothing marked, no heading rewritten.
    LoadNumbered(3);
    // All three cards are hidden, so nothing is displayed and the range is empty.
    for (int i = 0; i < 3; ++i) doc.m_data.WritableAllCard(i)->SetSelected(0);
    doc.m_data.RebuildDisplayList();
    ClearLogs();
    Run(ID_MARK_FROM_HERE);
    // With nothing displayed, no heading is redrawn; the list only takes the focus.
    EXPECT_EQ(Joined(list.calls), "TakeFocus");
    EXPECT_FALSE(doc.m_data.GetAllCard(0)->IsMarked());
}

TEST_F(FilterCommands, TheMarkedCardsFilteredHiddenAndDeleted) {
    LoadTowns();
    // None marked: each says so and changes nothing.
    const struct {
        UINT command;
        const char* message;
    } none[] = {{ID_DATA_FILTER_MARKED, "マークしたカードがありません"}, {ID_DATA_DELETE_MARKED, "カードが見つかりません"}};
    for (const auto& c : none) {
        host.Answer(IDOK);
        host.Answer(IDOK);
        Run(c.command);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_EQ(doc.m_data.DisplayCardCount(), 6);
        EXPECT_EQ(doc.m_nUndoArmed, 0);
    }
    // A, C and D are marked.
    for (int i : {0, 2, 3}) doc.m_data.WritableCardAt(i)->SetMark(1);
    // Filter the marked: no snapshot, a record of what was done.
    Run(ID_DATA_FILTER_MARKED);
    EXPECT_EQ(Firsts(), "A C D");
    EXPECT_EQ(Title(), "book - 絞り込み");
    // Filtering the marked records a condition with mode 1 and mark mode 3.
    EXPECT_EQ(Conditions(), (TextLines{"0::1:3"}));
    EXPECT_EQ(doc.m_nUndoArmed, 0);
    // Unlike the text filter, this command does not move the focus to the list.
    EXPECT_TRUE(list.calls.empty()) << "the focus is left alone";
    // Hide two of them again after unmarking one: the filter shows D.
    doc.m_data.WritableCardAt(2)->SetMark(0);
    ASSERT_TRUE(Enabled(ID_DATA_UNFILTER_MARKED));
    Run(ID_DATA_UNFILTER_MARKED);
    EXPECT_EQ(Firsts(), "D");
    // The hiding is recorded as a Type 2 condition.
    EXPECT_EQ(Conditions(), (TextLines{"0::1:3", "2::0:0"}));
    EXPECT_EQ(Title(), "book - 絞り込み");
    // Nothing marked among those shown.
    NoteUndo();
    // D is not marked, so the message appears and no snapshot is taken.
    host.Answer(IDOK);
    Run(ID_DATA_UNFILTER_MARKED);
    EXPECT_EQ(LastMessage(), "マークしたカードが見つかりません");
    EXPECT_TRUE(UndoUnchanged());
    EXPECT_EQ(Conditions().size(), 2u);

    // Delete the marked shown cards: every card left is shown, the filter and its conditions go.
    doc.m_data.WritableCardAt(0)->SetMark(1);
    host.Answer(IDOK);
    Run(ID_DATA_DELETE_MARKED);
    // Deleting D leaves A, B, C, E and F, all shown, with the filter and its conditions gone.
    EXPECT_EQ(Messages().back(), "マークされたカードを全て削除します");
    EXPECT_EQ(Firsts(), "A B C E F");
    EXPECT_EQ(Title(), "book");
    EXPECT_TRUE(Conditions().empty());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(form.updates.back().hint, kHintCardsChanged);
    // The undo restores D alone under the filter.
    doc.Undo();
    EXPECT_EQ(Firsts(), "D");
    EXPECT_EQ(Title(), "book - 絞り込み");
}

// When every card is deleted, one new card is made from the item defaults, so the first item reads
// "new".
TEST_F(FilterCommands, DeletingEveryMarkedCardLeavesOneNewCard) {
    LoadNumbered(2);
    doc.m_data.m_header.GetItemProperty(0).m_defaultStr = "new";
    for (int i : {0, 1}) doc.m_data.WritableCardAt(i)->SetMark(1);
    host.Answer(IDOK);
    Run(ID_DATA_DELETE_MARKED);
    EXPECT_EQ(Firsts(), "new");
    EXPECT_EQ(doc.m_data.GetAllCardCount(), 1);
}

TEST_F(FilterCommands, HidingTheSelectedCards) {
    LoadTowns();
    list.activeItem = 1;
    Filter("Tokyo");
    EXPECT_TRUE(Enabled(ID_DATA_UNFILTER_THIS_CARD));
    // Displayed indices 0 and 2 (A and F) are hidden; 9 lies past the three displayed cards and
    // hides nothing.
    list.selection = {2, 0, 9};
    Run(ID_DATA_UNFILTER_THIS_CARD);
    EXPECT_EQ(Firsts(), "C");
    EXPECT_EQ(Title(), "book - 絞り込み");
    // Hiding the selected cards adds no condition.
    EXPECT_TRUE(Conditions().size() == 1u) << "no record";
    // With one card displayed, the command is disabled.
    EXPECT_FALSE(Enabled(ID_DATA_UNFILTER_THIS_CARD)) << "one card displayed";
    doc.Undo();
    EXPECT_EQ(Firsts(), "A C F");
    // Every displayed card selected: none is left displayed.
    list.selection = {0, 1, 2};
    // Every displayed card is hidden; the active index falls to 0 with nothing shown.
    Run(ID_DATA_UNFILTER_THIS_CARD);
    EXPECT_EQ(doc.m_data.DisplayCardCount(), 0);
    EXPECT_EQ(doc.ActiveCardIndex(), 0);
    EXPECT_EQ(form.updates.back().hint, kHintDisplayedSet);
    // Nothing selected: nothing hidden, no snapshot.
    doc.Undo();
    // With nothing selected, nothing is hidden and no snapshot is taken.
    list.selection.clear();
    NoteUndo();
    Run(ID_DATA_UNFILTER_THIS_CARD);
    EXPECT_EQ(Firsts(), "A C F");
    EXPECT_TRUE(UndoUnchanged());
}

TEST_F(FilterCommands, ASavedFilterWhoseSecondConditionFailsPutsEverythingBack) {
    LoadTowns();
    list.activeItem = 1;
    Filter("Tokyo");
    list.activeItem = 2;
    host.Answer(IDOK);
    // Method 160 adds cards holding 3, but C is already shown, so nothing is added; the answer
    // queued above is for the message this causes.
    Filter("3", 160);  // add the cards holding 3: C is there already, nothing is added
    // Method 163 narrows to cards holding 1: only A.
    Filter("1", 163);
    ASSERT_EQ(Firsts(), "A");
    // Running a saved filter is disabled while none is saved.
    EXPECT_FALSE(Enabled(ID_DATA_RUN_SAVED_FILTER));
    // Dialog 102 asks for a name: control 105 holds the prompt and 104 takes the name.
    OnDialog(102, [](CDialog& d) {
        CString prompt;
        d.GetDlgItemText(105, prompt);
        EXPECT_EQ(U(prompt), "現在の絞り込み条件に付ける名前を入力してください");
        d.SetDlgItemText(104, S("東京の1"));
        d.ClickButton(IDOK);
    });
    Run(ID_DATA_SAVE_FILTER);
    ASSERT_EQ(doc.m_data.m_property.m_select.GetSize(), 1);
    EXPECT_EQ(U(doc.m_data.m_property.m_select[0]->Name), "東京の1");
    // Only the two conditions in force are saved, not the widening that added nothing.
    EXPECT_EQ(doc.m_data.m_property.m_select[0]->Select.GetSize(), 2) << "the widening that added nothing is not in force";
    // Saving a filter marks the file modified and sets m_property to 1.
    EXPECT_EQ(doc.m_data.m_property.m_property, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(Enabled(ID_DATA_RUN_SAVED_FILTER));

    // Run on another filter after card A's number changed: the second condition finds nothing.
    host.Answer(IDOK);
    Run(ID_DATA_UNFILTER);
    list.activeItem = 1;
    Filter("Tokyo");
    // A's number becomes 7, so the saved narrowing to "1" now fails after the Tokyo step.
    doc.m_data.WritableAllCard(0)->SetValue(2, "7");
    host.Answer(IDOK);
    Run(ID_DATA_COMPLEMENT);  // the complement of the Tokyo cards
    const std::string shown = Firsts();
    const std::string title = Title();
    const TextLines conditions = Conditions();
    ASSERT_EQ(shown, "B D E");
    doc.SetModifiedFlag(FALSE);
    NoteUndo();
    ClearLogs();
    // The write-back changes the first displayed card, B, to "typed", which shows that the edits
    // are stored before the saved filter runs.
    form.onWriteBack = [this] { doc.m_data.WritableCardAt(0)->SetValue(0, "typed"); };
    OnDialog(217, [](CDialog& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(U(caption), "保存した絞り込み");
        SaveDialogShot(d, "dialog-217");
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    Run(ID_DATA_RUN_SAVED_FILTER);
    EXPECT_EQ(LastMessage(), "条件に合うカードが見つかりませんでした");
    // The failed run puts back the earlier display, with the written-back value kept.
    EXPECT_EQ(Firsts(), "typed D E") << "the typed value was stored first";
    // Title, conditions and undo copy are all as they were before the run.
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(Conditions(), conditions);
    EXPECT_TRUE(UndoUnchanged());
    EXPECT_EQ(form.calls.front(), "WriteBackEdits");
    EXPECT_EQ(form.updates.back().hint, kHintDisplayedSet);

    // Run again once A holds 1: both pass.
    form.onWriteBack = nullptr;
    doc.m_data.WritableAllCard(0)->SetValue(2, "1");
    OnDialog(217, [](CDialog& d) {
        // A double-click on the first line chooses it without OK being pressed.
        SelectLine(d, CSelectOpenDlg::kList, 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CSelectOpenDlg::kList, LBN_DBLCLK),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(CSelectOpenDlg::kList)->m_hWnd));
    });
    Run(ID_DATA_RUN_SAVED_FILTER);
    // A holds 1 again, so both conditions pass and only A is shown.
    EXPECT_EQ(Firsts(), "A");
    EXPECT_EQ(Title(), "book - 絞り込み");
    EXPECT_TRUE(UndoUnchanged()) << "no snapshot";
}

TEST_F(FilterCommands, ExtractionByConditionWithItsModesAndKeepList) {
    ExtractHost opened;
    LoadTowns();
    list.activeItem = 1;
    // B and E are displayed, which the "add" case below builds on.
    Filter("Osaka");
    const std::string before = DescribeData(doc.m_data);
    // Reset, so a nonzero value afterwards would show that an extraction armed a snapshot.
    doc.m_nUndoArmed = 0;
    const struct {
        int method;
        bool dropName;
        TextLines items;
        const char* firsts;  // of the new document's first item
    } cases[] = {
        {159, false, {"name", "town", "n"}, "A C F"},
        {163, true, {"town", "n"}, ""},
        // The shown cards and the hidden ones that match, in file order.
        {160, true, {"town", "n"}, "Tokyo Osaka Tokyo Osaka Tokyo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        OnDialog(1537, [&](CDialog& d) {
            CString caption;
            d.GetWindowText(caption);
            EXPECT_EQ(U(caption), "抽出");
            CString first;
            d.GetDlgItemText(138, first);
            EXPECT_TRUE(first.IsEmpty()) << "no search word prefilled";
            // Control 3 is clicked only in the dropName cases, and those are the new documents
            // that lack the name item.
            if (c.dropName) d.ClickButton(3);
            d.SetDlgItemText(138, "Tokyo");
            for (int id : {159, 160, 163}) d.CheckDlgButton(id, id == c.method ? 1 : 0);
            d.ClickButton(IDOK);
        });
        OnDialog(165, [](CDialog& d) {
            static_cast<CCheckListBox*>(d.GetDlgItem(161))->SetCheck(0, 0);
            d.ClickButton(IDOK);
        });
        opened.opened = 0;
        // An empty expectation means nothing matches, so the message is answered and no document
        // opens.
        if (!*c.firsts) host.Answer(IDOK);
        Run(ID_DATA_EXTRACT_MATCHING);
        if (!*c.firsts) {
            EXPECT_EQ(LastMessage(), "検索語が見つかりません");
            EXPECT_EQ(opened.opened, 0);
            continue;
        }
        ASSERT_EQ(opened.opened, 1);
        // The new document opens on the card form, not the list.
        EXPECT_FALSE(opened.list) << "the card template";
        TextLines items;
        for (int i = 0; i < opened.taken.GetItemCount(); ++i) items.push_back(U(opened.taken.m_header.GetValue(i)));
        EXPECT_EQ(items, c.items);
        std::string firsts;
        for (int i = 0; i < opened.taken.DisplayCardCount(); ++i)
            firsts += (i ? " " : "") + U(opened.taken.CardAt(i)->GetValue(0));
        EXPECT_EQ(firsts, c.firsts);
    }
    // This file is as it was: no snapshot, nothing shown changed.
    EXPECT_EQ(doc.m_nUndoArmed, 0);
    EXPECT_EQ(Firsts(), "B E");
    EXPECT_FALSE(doc.IsModified());
    // Compares the descriptions only up to the first "\nfind" line; the part after it may differ
    // after the searches.
    EXPECT_EQ(DescribeData(doc.m_data).substr(0, before.find("\nfind")), before.substr(0, before.find("\nfind")));
}

TEST_F(FilterCommands, ExtractionByItemsTakesTheDisplayedCards) {
    ExtractHost opened;
    LoadTowns();
    list.activeItem = 1;
    Filter("Tokyo");
    OnDialog(165, [](CDialog& d) {
        auto* items = static_cast<CCheckListBox*>(d.GetDlgItem(161));
        // The dialog opens with all three items ticked.
        EXPECT_EQ(items->GetCheck(0) + items->GetCheck(1) + items->GetCheck(2), 3) << "every item chosen";
        // Unticking item 1, the town, leaves the name and the number.
        items->SetCheck(1, 0);
        d.ClickButton(IDOK);
    });
    Run(ID_DATA_EXTRACT_ITEMS);
    ASSERT_EQ(opened.opened, 1);
    EXPECT_EQ(opened.taken.GetItemCount(), 2);
    // The three displayed Tokyo cards, A, C and F, are taken; the hidden ones are not.
    EXPECT_EQ(opened.taken.DisplayCardCount(), 3);
    // Card 2 is F, and item 1 of the new data is the number, so it reads "6".
    EXPECT_EQ(U(opened.taken.CardAt(2)->GetValue(1)), "6");
    // Extraction by items shows no message.
    EXPECT_TRUE(host.Questions().empty());
}

}  // namespace
