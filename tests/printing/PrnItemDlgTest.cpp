// The print items dialog: its lists on a setting, its buttons and property dialogs, and the
// prompt printing shows for a setting that prints no item.
#include <deque>
#include <functional>

#include "ItemProperty.h"
#include "ListBox.h"
#include "PrintFixture.h"
#include "PrnItemDlg.h"
#include "PrnItemList.h"

namespace {

// Drives CPrnItemList and the print items dialog on a file whose setting prints no items. The
// fixture queues dialog steps and installs an observer that hands each dialog that opens to the
// next step. It fails on an unexpected dialog and, in TearDown, on steps never reached. It also
// sets PromptBeforePrinting as the job's item prompt, so OnPreparePrinting opens the dialog. Tests
// check the numbers and records that Add, Remove and Move leave, and what the dialog's buttons and
// property dialogs write into the setting and the document.
std::vector<UINT> Numbers(const CPrintProp& p) {
    return std::vector<UINT>(p.PrintItem.GetData(), p.PrintItem.GetData() + p.PrintItem.GetSize());
}

class PrnItemTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            // Each step is popped before it runs, so a nested dialog opened inside a step receives
            // the following step.
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
        CPrintJob::SetItemPrompt(&CPrnItemDlg::PromptBeforePrinting);
    }
    void TearDown() override {
        // Both hooks are cleared before the base TearDown so no later test inherits the prompt or
        // the observer.
        CPrintJob::SetItemPrompt(nullptr);
        platform_testing::SetDialogObserver(nullptr);
        EXPECT_TRUE(steps.empty());
        PrintFixture::TearDown();
    }
    void Then(std::function<void(UINT, CDialog&)> step) { steps.push_back(std::move(step)); }
    static CListBox* List(CDialog& d, int id) { return static_cast<CListBox*>(d.GetDlgItem(id)); }
    static std::vector<std::string> Lines(CDialog& d, int id) {
        std::vector<std::string> out;
        for (int i = 0; i < List(d, id)->GetCount(); ++i) {
            CString s;
            List(d, id)->GetText(i, s);
            out.push_back(U(s));
        }
        return out;
    }
    static void Notify(CDialog& d, int id, UINT code) {
        // Sends the control's notification as WM_COMMAND carrying its id, the code and its window
        // handle.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(id)->m_hWnd));
    }
    // A file of four items a, b, c, d whose setting prints none.
    void LoadFour() {
        Load("a,b,c,d\n1,2,3,4\n");
        Prop().ClearItems();
        doc.SetModifiedFlag(FALSE);
        // The modified flag and m_property are cleared so tests can see exactly what the dialog
        // changes.
        doc.m_data.m_property.m_property = 0;
    }
    std::deque<std::function<void(UINT, CDialog&)>> steps;
};

TEST_F(PrnItemTest, OpeningDropsStaleNumbersWithTheirRecordsAndOffersTheRestInItemOrder) {
    LoadFour();
    // 7 and 4 are past the four items 0 to 3, so both are dropped with their records, leaving 2
    // and 0 in their order.
    const UINT numbers[] = {2, 7, 0, 4};
    for (UINT n : numbers) {
        auto* r = new CPrintItemProp;
        // Each record's width is its item number, so the test can tell which records survived.
        r->Width = static_cast<int>(n);
        Prop().AddItem(n, r);
    }
    CPrnItemList list(doc.m_data.m_header, Prop());
    EXPECT_TRUE(list.DroppedStale());
    EXPECT_EQ(Numbers(Prop()), (std::vector<UINT>{2, 0}));
    ASSERT_EQ(Prop().PrintItemProps.GetSize(), 2);
    EXPECT_EQ(Prop().GetItemProp(1)->Width, 0);  // record of item 0 still beside item 0
    EXPECT_EQ(Prop().GetItemProp(0)->Width, 2);
    ASSERT_EQ(list.AvailableCount(), 2);
    // Available items are the ones not printed, in item order: 1 and 3.
    EXPECT_EQ(list.AvailableItem(0), 1);
    EXPECT_EQ(list.AvailableItem(1), 3);
}

TEST_F(PrnItemTest, AddClampsTheListWidthAndTakesTheItemsAlignment) {
    LoadFour();
    // Character widths of 3, 80, 12 and 0 clamp into the range 5 to 60.
    const struct { int chars; int width; } cases[] = {{3, 5}, {80, 60}, {12, 12}, {0, 5}};
    doc.m_data.m_header.GetItemProperty(0).m_align = 2;
    for (const auto& c : cases) {
        Prop().ClearItems();
        CPrnItemList list(doc.m_data.m_header, Prop());
        // The width source is replaced so each case supplies its own character count.
        list.m_listWidth = [&](int) { return c.chars; };
        ASSERT_TRUE(list.Add(0));
        EXPECT_EQ(Prop().GetItemProp(0)->Width, c.width) << c.chars;
        EXPECT_EQ(Prop().GetItemProp(0)->Align, 2);
    }
}

TEST_F(PrnItemTest, OnLabelsAddLeavesTheNameUnprintedAndAllPrintsIt) {
    LoadFour();
    for (int form : {0, 1, 2}) {
        Prop().ClearItems();
        Prop().PrintForm = form;
        CPrnItemList list(doc.m_data.m_header, Prop());
        ASSERT_TRUE(list.Add(1));
        list.AddAll();
        EXPECT_EQ(list.AvailableCount(), 0);
        EXPECT_EQ(Numbers(Prop()), (std::vector<UINT>{1, 0, 2, 3}));
        // Only in form 1 does Add leave IsItem at 0; items added by AddAll get 1 in every form.
        EXPECT_EQ(Prop().GetItemProp(0)->IsItem, form == 1 ? 0 : 1) << form;
        for (int i = 1; i < 4; ++i) EXPECT_EQ(Prop().GetItemProp(i)->IsItem, 1) << form;
    }
}

TEST_F(PrnItemTest, RemoveGoesToTheEndAndMovesStopAtTheEnds) {
    LoadFour();
    CPrnItemList list(doc.m_data.m_header, Prop());
    list.AddAll();
    Prop().GetItemProp(1)->Name = "b's";
    // Moves off either end or from a negative index, and a removal past the end, all fail and
    // change nothing.
    EXPECT_FALSE(list.Move(0, -1));
    EXPECT_FALSE(list.Move(3, 1));
    EXPECT_FALSE(list.Move(-1, 1));
    EXPECT_FALSE(list.Remove(4));
    EXPECT_EQ(Numbers(Prop()), (std::vector<UINT>{0, 1, 2, 3}));
    ASSERT_TRUE(list.Move(1, 1));
    EXPECT_EQ(Numbers(Prop()), (std::vector<UINT>{0, 2, 1, 3}));
    // The record travels with its number: b's record moved to position 2 along with item 1.
    EXPECT_EQ(Prop().GetItemProp(2)->Name, "b's");
    ASSERT_TRUE(list.Remove(2));
    ASSERT_TRUE(list.Remove(0));
    EXPECT_EQ(Numbers(Prop()), (std::vector<UINT>{2, 3}));
    EXPECT_EQ(Prop().PrintItemProps.GetSize(), 2);
    EXPECT_EQ(list.AvailableItem(0), 1);  // removed ones at the end, in the order removed
    EXPECT_EQ(list.AvailableItem(1), 0);
}

TEST_F(PrnItemTest, ThreeHundredPrintedItemsOpenAndMove) {
    std::string text;
    // 300 items, each named with 255 characters, to check that neither the count nor the name
    // length is cut.
    for (int i = 0; i < 300; ++i) text += (i ? "," : "") + std::string(255, 'n');
    Load(text + "\n");
    CPrnItemList list(doc.m_data.m_header, Prop());
    EXPECT_EQ(list.PrintedCount(), 300);
    EXPECT_EQ(list.ItemName(299).GetLength(), 255);
    EXPECT_TRUE(list.Move(298, 1));
    // Moving position 298 down one puts item 298 last.
    EXPECT_EQ(Prop().PrintItem[299], 298u);
}

TEST_F(PrnItemTest, PrintingASettingWithoutItemsAsksForThemAndCancelPrintsNothing) {
    LoadFour();
    Then([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 117u);
        // The dialog opens with every item available and the first selected, and the printed list
        // empty.
        EXPECT_EQ(Lines(d, 161), (std::vector<std::string>{"a", "b", "c", "d"}));
        EXPECT_EQ(List(d, 161)->GetCurSel(), 0);
        EXPECT_TRUE(Lines(d, 162).empty());
        // Button 2 cancels the dialog.
        d.ClickButton(2);
    });
    CPrintInfo info;
    EXPECT_FALSE(view.OnPreparePrinting(&info));
    // Cancelling with nothing added leaves the setting empty, the document unmodified and
    // m_property at 0.
    EXPECT_EQ(Prop().GetItemCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_data.m_property.m_property, 0);
}

TEST_F(PrnItemTest, ItemsAddedBeforeCancelStayAndMarkTheFileChanged) {
    LoadFour();
    // An 80-character width for item 1 is clamped to 60 when the item is added.
    doc.m_nListWidths[1] = 80;
    Then([&](UINT, CDialog& d) {
        List(d, 161)->SetCurSel(1);
        // Button 130 moves the selected available item into the printed list, and the selection
        // stays at the same index.
        d.ClickButton(130);
        EXPECT_EQ(Lines(d, 161), (std::vector<std::string>{"a", "c", "d"}));
        EXPECT_EQ(List(d, 161)->GetCurSel(), 1);
        EXPECT_EQ(Lines(d, 162), (std::vector<std::string>{"b"}));
        d.ClickButton(2);
    });
    CPrintInfo info;
    EXPECT_FALSE(view.OnPreparePrinting(&info));
    EXPECT_EQ(Numbers(Prop()), (std::vector<UINT>{1}));
    EXPECT_EQ(Prop().GetItemProp(0)->Width, 60);
    // The item added survives the cancel, marks the file changed and sets m_property to 1.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_data.m_property.m_property, 1);
}

TEST_F(PrnItemTest, OkNeedsAPrintedItem) {
    LoadFour();
    Then([&](UINT, CDialog& d) {
        // The host answers the warning with OK, and the dialog stays open.
        host.Answer(IDOK);
        d.ClickButton(1);
        ASSERT_EQ(host.Questions().size(), 1u);
        EXPECT_EQ(U(host.Questions()[0].text), "印刷項目がありません");
        // Button 164 moves every item into the printed list, so the second OK closes the dialog.
        d.ClickButton(164);
        EXPECT_EQ(Lines(d, 162), (std::vector<std::string>{"a", "b", "c", "d"}));
        EXPECT_TRUE(Lines(d, 161).empty());
        d.ClickButton(1);
    });
    EXPECT_TRUE(CPrnItemDlg::PromptBeforePrinting(doc, Prop(), &view));
    EXPECT_EQ(Prop().GetItemCount(), 4);
}

TEST_F(PrnItemTest, ListPropertiesFollowTheFocusAndWriteTheShownName) {
    LoadFour();
    Prop().PrintForm = 0;
    Prop().SetListWidthFollowsScreen(1);
    Then([&](UINT, CDialog& d) {
        // The property button 132 stays disabled until the printed list has focus.
        EXPECT_FALSE(d.GetDlgItem(132)->IsWindowEnabled());
        d.ClickButton(164);
        Notify(d, 162, LBN_SETFOCUS);
        for (int id : {132, 248, 249}) EXPECT_TRUE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        // Nothing selected in the printed list: the moves and properties do nothing.
        d.ClickButton(248);
        d.ClickButton(132);
        List(d, 162)->SetCurSel(2);
        // Double-clicking the third printed item opens its property dialog, which takes the next
        // queued step.
        Notify(d, 162, LBN_DBLCLK);
        List(d, 162)->SetCurSel(0);
        // Button 249 moves the selected a down one, after b, and the selection follows it.
        d.ClickButton(249);
        EXPECT_EQ(Lines(d, 162), (std::vector<std::string>{"b", "a", "c", "d"}));
        EXPECT_EQ(List(d, 162)->GetCurSel(), 1);
        Notify(d, 161, LBN_SETFOCUS);
        for (int id : {132, 248, 249}) EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        d.ClickButton(1);
    });
    Then([&](UINT id, CDialog& d) {
        // The nested dialog arrives while the outer step is still running.
        ASSERT_EQ(id, 169u);
        CString name;
        d.GetDlgItemText(197, name);
        EXPECT_EQ(U(name), "c");
        // With the list width following the screen, field 204 is disabled and field 350 gives the
        // reason.
        EXPECT_FALSE(d.GetDlgItem(204)->IsWindowEnabled());
        d.GetDlgItemText(350, name);
        EXPECT_EQ(U(name), "一覧表幅の画面連動にチェックが入っているため、数値での変更は出来ません");
        // The name typed into 197 is stored in c's record, which is at position 2 after the move.
        d.SetDlgItemText(197, S("シー"));
        d.ClickButton(1);
    });
    EXPECT_TRUE(CPrnItemDlg::PromptBeforePrinting(doc, Prop(), &view));
    EXPECT_EQ(Numbers(Prop()), (std::vector<UINT>{1, 0, 2, 3}));
    EXPECT_EQ(U(Prop().GetItemProp(2)->Name), "シー");
}

TEST_F(PrnItemTest, CardPropertiesHideLayoutFieldsForAnItemisedCardAndSetTheFrameBit) {
    LoadFour();
    Prop().PrintForm = 2;
    Prop().CardForm = -2;
    auto* r = new CPrintItemProp;
    r->Name = "old";
    r->Options = 6;
    // Item 3's record carries the name old and Options 6 before the dialog opens.
    Prop().AddItem(3, r);
    Then([&](UINT, CDialog& d) {
        List(d, 162)->SetCurSel(0);
        // Button 132, with the first printed item selected, opens its property dialog; the outer
        // dialog is cancelled afterwards.
        d.ClickButton(132);
        d.ClickButton(2);
    });
    Then([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 146u);
        // For this card form the layout controls 371, 372, 185 and 186 are hidden.
        for (int c : {371, 372, 185, 186}) EXPECT_FALSE(d.GetDlgItem(c)->IsWindowVisible()) << c;
        d.SetDlgItemText(198, S("【"));
        d.CheckDlgButton(183, 1);
        d.ClickButton(1);
    });
    // The item dialog was cancelled, so the prompt returns false, yet the property dialog's
    // changes are kept.
    EXPECT_FALSE(CPrnItemDlg::PromptBeforePrinting(doc, Prop(), &view));
    const CPrintItemProp& got = *Prop().GetItemProp(0);
    // The stored name becomes the item's own name d instead of old.
    EXPECT_EQ(U(got.Name), "d");
    EXPECT_EQ(U(got.FirstStr), "【");
    // Checking 183 sets IsLine, while Options keeps its 6.
    EXPECT_EQ(got.IsLine, 1);
    EXPECT_EQ(got.Options, 6u);
    EXPECT_TRUE(doc.IsModified());
}

}  // namespace
