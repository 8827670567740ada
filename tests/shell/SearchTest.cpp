// Search and replace in the running program, with the real card form and list: the search
// finds a second match in the same card next, and the list moves to the found item's column;
// replace changes the values and one undo gives them back.
#include "ShellFixture.h"

#include <deque>
#include <functional>

#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "ListBox.h"
#include "ListFrame.h"
#include "MDIChildWnd.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "StandardIds.h"

namespace {

class Searching : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
        // The card form and the list at start.
        GetProfileStore().WriteProfileInt("View", "Card", 2);
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        EXPECT_TRUE(steps.empty());
        Shell::TearDown();
    }
    // Chooses the items and types the text of a search or replace dialog.
    static void Choose(CDialog& d, std::vector<int> items) {
        auto* list = static_cast<CListBox*>(d.GetDlgItem(161));
        list->SelItemRange(FALSE, 0, list->GetCount() - 1);
        for (int i : items) list->SetSel(i, TRUE);
    }
    CQueltGridView* List() {
        for (CMDIChildWnd* child : Children())
            if (dynamic_cast<CListFrame*>(child))
                return dynamic_cast<CQueltGridView*>(child->GetActiveView());
        return nullptr;
    }
    std::deque<std::function<void(UINT, CDialog&)>> steps;
};

TEST_F(Searching, NextFindsTheSecondMatchInTheSameCardAndTheListFollowsTheColumn) {
    const CString path = WriteFile("towns.csv", SJ("名前,住所,メモ\r\n田中,大阪,\r\n山田,東京,東京タワー\r\n").GetString());
    ASSERT_TRUE(Start({path}));
    CQueltGridView* list = List();
    ASSERT_NE(list, nullptr);
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);  // the list window in front
    list->m_grid.MoveToCell(0, 0);
    steps.push_back([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 101u);
        Choose(d, {1, 2});
        d.SetDlgItemText(158, SJ("東京"));
        d.ClickButton(IDOK);
    });
    Main()->SendMessage(WM_COMMAND, ID_SEARCH, 0);
    CQueltDoc* doc = list->GetDocument();
    EXPECT_EQ(doc->ActiveCardIndex(), 1);
    EXPECT_EQ(list->m_grid.CurrentRow(), 1);
    EXPECT_EQ(list->m_grid.CurrentColumn(), 1);

    Main()->SendMessage(WM_COMMAND, ID_SEARCH_NEXT, 0);
    EXPECT_EQ(doc->ActiveCardIndex(), 1) << "the second match of the same card";
    EXPECT_EQ(list->m_grid.CurrentColumn(), 2);
    EXPECT_TRUE(host.Questions().empty());
}

TEST_F(Searching, ReplaceChangesTheValuesAndOneUndoGivesThemBack) {
    const CString path = WriteFile("towns.csv", SJ("名前,住所\r\n田中,東京都\r\n山田,東京\r\n").GetString());
    ASSERT_TRUE(Start({path}));
    steps.push_back([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 1539u);
        Choose(d, {1});
        d.SetDlgItemText(158, SJ("東京"));
        d.SetDlgItemText(159, SJ("江戸"));
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    Main()->SendMessage(WM_COMMAND, ID_EDIT_REPLACE, 0);
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CStringToUtf8(doc->GetData().CardAt(0)->GetValue(1)), "江戸都");
    EXPECT_EQ(CStringToUtf8(doc->GetData().CardAt(1)->GetValue(1)), "江戸");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(CStringToUtf8(host.Questions()[0].text), "2個の置換を行いました");
    Main()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(CStringToUtf8(doc->GetData().CardAt(0)->GetValue(1)), "東京都");
}

}  // namespace
