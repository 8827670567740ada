// The five small dialogs, answered through the dialog observer; each is saved as a screenshot
// (screenshots/ in the test's folder) for review by eye.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include "CheckListBox.h"
#include "Codec932.h"
#include "DialogTestSupport.h"
#include "InputDlg.h"
#include "ItemCard.h"
#include "ItemDialog.h"
#include "ItemMultiDlg.h"
#include "ItemSelectDlg.h"
#include "ListBox.h"
#include "ThreeDlg.h"

namespace {

// A header card whose values are the item names.
CItemCard Header(const char* namesUtf8) {
    // The names go from UTF-8 to a CString before ParseLine. The card is returned by value, so
    // each test keeps its own const copy and points the dialog's m_pHeader at it for as long as
    // DoModal runs.
    CItemCard header;
    header.ParseLine(CStringFromUtf8(namesUtf8), FALSE);
    return header;
}

// Reads every line of the list box with the given id from the open dialog, in display order. The
// cast is unchecked, so the id must name a list box; an empty list gives an empty vector.
std::vector<CString> ListLines(CDialog& d, int id) {
    auto* list = static_cast<CListBox*>(d.GetDlgItem(id));
    std::vector<CString> out;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString s;
        list->GetText(i, s);
        out.push_back(s);
    }
    return out;
}

// Each test installs an observer that answers the modal dialog from inside DoModal. TearDown
// clears it so a callback left behind cannot answer a dialog opened by a later test.
class SmallDialogs : public ::testing::Test {
protected:
    void TearDown() override { platform_testing::SetDialogObserver(nullptr); }
};

// The prompt comes from a std::string that is overwritten before DoModal runs. The dialog still
// shows the first text, so SetPrompt must copy the characters rather than keep the pointer.
TEST_F(SmallDialogs, InputKeepsItsOwnCopyOfThePromptAndReturnsEmptyText) {
    CInputDlg dlg;
    {
        std::string prompt =
            CStringFromUtf8("現在の設定条件に付ける名前を入力してください").ToStdString();
        dlg.SetPrompt(prompt.c_str());
        prompt.assign(prompt.size(), 'x');  // the caller's buffer changes before the dialog opens
    }
    CString shown;
    // The observer runs while DoModal is open. It checks the dialog id, reads control 105 where
    // the prompt is shown, saves the screenshot and closes with OK without typing anything.
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 102u);
        d.GetDlgItemText(105, shown);
        Screenshot(d, "dialog-102");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, CStringFromUtf8("現在の設定条件に付ける名前を入力してください"));
    EXPECT_TRUE(dlg.m_strText.IsEmpty());

    // A preset text is replaced by whatever is in edit control 104 when OK is clicked, so
    // m_strText holds the typed text and not the preset one.
    dlg.SetText("old");
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        d.SetDlgItemText(104, "new");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strText, "new");
}

TEST_F(SmallDialogs, ItemChoiceWithAndWithoutNone) {
    const struct {
        int offerNone;
        int preselect;
        int pickLine;  // -1: keep the preselection
        int wantSelectedLine;
        int wantIndex;
    } cases[] = {
        {1, 0, -1, 1, 0},  // "選択無し" first, the first item preselected
        {1, 0, 0, 1, -1},  // choosing "選択無し" gives -1
        {0, 2, -1, 2, 2},
        {0, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        CItemDialog dlg;
        const CItemCard header = Header("氏名,住所,電話");
        dlg.m_pHeader = &header;
        dlg.m_bOfferNone = c.offerNone;
        dlg.m_nIndex = c.preselect;
        // -2 is neither a list line nor GetCurSel's no-selection value -1, so an observer that
        // never ran shows up as a mismatch.
        int selected = -2;
        std::vector<CString> lines;
        platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
            EXPECT_EQ(id, 121u);
            auto* list = static_cast<CListBox*>(d.GetDlgItem(110));
            selected = list->GetCurSel();
            lines = ListLines(d, 110);
            if (c.offerNone) Screenshot(d, "dialog-121");
            if (c.pickLine >= 0) list->SetCurSel(c.pickLine);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(selected, c.wantSelectedLine);
        // Three names, plus one line only when the no-choice entry is offered.
        EXPECT_EQ(lines.size(), 3u + c.offerNone);
        if (c.offerNone) {
            EXPECT_EQ(lines[0], CStringFromUtf8("選択無し"));
        }
        EXPECT_EQ(dlg.m_nIndex, c.wantIndex);
    }
}

// The double-click is sent as WM_COMMAND with LBN_DBLCLK from list 110. It ends the dialog with
// IDOK and takes the current line (1) as the choice, with no button click.
TEST_F(SmallDialogs, ItemChoiceByDoubleClick) {
    CItemDialog dlg;
    const CItemCard header = Header("a,b");
    dlg.m_pHeader = &header;
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        auto* list = static_cast<CListBox*>(d.GetDlgItem(110));
        list->SetCurSel(1);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(110, LBN_DBLCLK),
                      reinterpret_cast<LPARAM>(list->m_hWnd));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nIndex, 1);
}

// m_Checks is sized to the three items before DoModal. The dialog shows one check box per item in
// list 161 and reads the array's values as the starting ticks.
TEST_F(SmallDialogs, ItemSetByCheckBoxes) {
    CItemSelectDlg dlg;
    const CItemCard header = Header("a,b,c");
    dlg.m_pHeader = &header;
    dlg.m_Checks.SetSize(3);
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 165u);
        d.ClickButton(IDOK);  // all unticked, unchanged
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_Checks.GetSize(), 3);
    EXPECT_EQ(dlg.m_Checks[0] + dlg.m_Checks[1] + dlg.m_Checks[2], 0u);

    // A value set in the array before opening appears as a tick at the same index, and the ticks
    // are written back on OK: 1, 0, 1.
    dlg.m_Checks[2] = 1;
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        auto* list = static_cast<CCheckListBox*>(d.GetDlgItem(161));
        EXPECT_EQ(list->GetCheck(2), 1);
        list->SetCheck(0, 1);
        Screenshot(d, "dialog-165");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(std::vector<UINT>({dlg.m_Checks[0], dlg.m_Checks[1], dlg.m_Checks[2]}),
              (std::vector<UINT>{1, 0, 1}));

    // A tick made before Cancel is dropped, so the array keeps the values from the previous OK.
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        static_cast<CCheckListBox*>(d.GetDlgItem(161))->SetCheck(1, 1);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_Checks[1], 0u);  // cancel leaves the array
}

// Item c (index 2) starts chosen. The left list 109 shows the rest in item order, the right list
// 110 shows the chosen items in choice order, and on OK m_Chosen receives item indices in that
// order.
TEST_F(SmallDialogs, OrderedItemsAddAndRemove) {
    CItemMultiDlg dlg;
    const CItemCard header = Header("a,b,c,d");
    dlg.m_pHeader = &header;
    dlg.m_Chosen.Add(2);
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 214u);
        EXPECT_EQ(ListLines(d, 109), (std::vector<CString>{"a", "b", "d"}));
        EXPECT_EQ(ListLines(d, 110), std::vector<CString>{"c"});
        auto* left = static_cast<CListBox*>(d.GetDlgItem(109));
        auto* right = static_cast<CListBox*>(d.GetDlgItem(110));
        EXPECT_EQ(left->GetCurSel(), 0);
        EXPECT_EQ(right->GetCurSel(), -1);
        left->SetCurSel(2);  // "d"
        // Button 130 appends the selected left line to the right list. The left selection keeps
        // its line number clamped to the new count, here 2 becomes 1.
        d.ClickButton(130);
        EXPECT_EQ(ListLines(d, 110), (std::vector<CString>{"c", "d"}));
        EXPECT_EQ(left->GetCurSel(), 1);  // the new last line
        Screenshot(d, "dialog-214");
        // Adding every item empties the left list.
        d.ClickButton(130);
        d.ClickButton(130);
        EXPECT_TRUE(ListLines(d, 109).empty());
        EXPECT_EQ(ListLines(d, 110), (std::vector<CString>{"c", "d", "b", "a"}));
        // Removing the last chosen item puts it back in its item place.
        right->SetCurSel(3);
        // Button 131 removes the selected right line, a, and puts it back on the left at its item
        // place; the right list is left as c, d, b.
        d.ClickButton(131);
        EXPECT_EQ(ListLines(d, 109), std::vector<CString>{"a"});
        EXPECT_EQ(left->GetCurSel(), 0);   // its item index (0), clamped
        EXPECT_EQ(right->GetCurSel(), 2);  // the removed line, clamped
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The result is item indices in choice order: c, d, b become 2, 3, 1.
    EXPECT_EQ(std::vector<UINT>({dlg.m_Chosen[0], dlg.m_Chosen[1], dlg.m_Chosen[2]}),
              (std::vector<UINT>{2, 3, 1}));
    EXPECT_EQ(dlg.m_Chosen.GetSize(), 3);
}

// The title, message and both button texts are set before DoModal. The second button, 358, ends
// the dialog with IDOK and sets m_nResult to 1.
TEST_F(SmallDialogs, ThreeButtonsAndEscape) {
    CThreeDlg dlg;
    dlg.m_strTitle = CStringFromUtf8("全角半角変換");
    dlg.m_strMessage = CStringFromUtf8("氏名の全角文字を半角に変換します（英数カナ）");
    dlg.m_strButton1 = CStringFromUtf8("全カード");
    dlg.m_strButton2 = CStringFromUtf8("選択カードのみ");
    CString title, second;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 232u);
        d.GetWindowText(title);
        d.GetDlgItemText(358, second);
        Screenshot(d, "dialog-232");
        d.ClickButton(358);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nResult, 1);
    EXPECT_EQ(title, dlg.m_strTitle);
    EXPECT_EQ(second, dlg.m_strButton2);

    // A second dialog with no strings set is closed by Escape. The window is made active and OK is
    // focused first, so the key goes to a control of this dialog. DoModal returns IDCANCEL and
    // m_nResult stays 0.
    CThreeDlg esc;
    platform_testing::SetDialogObserver([](UINT, CDialog& d) {
        QApplication::setActiveWindow(d.GetWidget());
        CWnd* first = d.GetDlgItem(IDOK);
        first->SetFocus();
        QTest::keyClick(first->GetWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(esc.DoModal(), IDCANCEL);
    EXPECT_EQ(esc.m_nResult, 0);
}

}  // namespace
