// The value conversions through the program: every command of the Edit menu's さまざまな置換
// submenu and the two of the Data menu are enabled in the card and list windows, and the reference-file
// replacement is reached from the submenu of the list window and changes the open file.
#include "ShellFixture.h"

#include <QApplication>
#include <chrono>
#include <string>

#include "ComboBox.h"
#include "CmdUI.h"
#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "ListFrame.h"
#include "MDIChildWnd.h"
#include "Menu.h"
#include "PassDisplay.h"
#include "QueltDoc.h"
#include "StandardIds.h"

namespace {

class ConversionsApp : public Shell {
protected:
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        Shell::TearDown();
    }
    static CMenu* Sub(CMenu* menu, const char* utf8) { return menu ? FindSubMenu(menu, CStringFromUtf8(utf8)) : nullptr; }
    // The position of the command in the menu, -1 when it is not there.
    static int PositionOf(CMenu* menu, UINT id) {
        for (UINT i = 0; menu && i < menu->GetMenuItemCount(); ++i)
            if (menu->GetMenuItemID(static_cast<int>(i)) == id) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(ConversionsApp, TheCommandsAreOnTheMenusOfBothWindows) {
    const CString path = WriteFile("cards.csv", "code,name\r\nA1,x\r\nB2,y\r\n");
    const CString reference = WriteFile("ref.csv", "old,new\r\nA1,C3\r\nC3,D4\r\n");
    GetProfileStore().WriteProfileString("System", "FileReplaceFile", reference);
    ASSERT_TRUE(Start({path}));
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);  // the list window
    ASSERT_NE(dynamic_cast<CListFrame*>(Main()->MDIGetActive()), nullptr);
    const UINT convertIds[] = {ID_CONVERT_TO_HALF_WIDTH, ID_CONVERT_TO_HALF_WIDTH_DIGITS, ID_CONVERT_TO_HALF_WIDTH_ALNUM, ID_CONVERT_TO_FULL_WIDTH, ID_CONVERT_TO_FULL_WIDTH_KANA, ID_CONVERT_INSERT_AT_START, ID_CONVERT_INSERT_AT_END, ID_CONVERT_GROUP_DIGITS, ID_CONVERT_UNGROUP_DIGITS,
                               ID_CONVERT_REMOVE_LINE_BREAKS, ID_CONVERT_QUOTE_PAIRS, ID_CONVERT_QUOTE_RUNS, ID_CONVERT_NORMALIZE_DATES, ID_CONVERT_NORMALIZE_TIMES, ID_CONVERT_REPLACE_FROM_FILE};
    for (CMDIChildWnd* frame : Children()) {
        CMenu* bar = CMenu::FromHandle(frame->m_hMenuShared);
        CMenu* convert = Sub(Sub(bar, "編集(&E)"), "さまざまな置換(&S)");
        ASSERT_NE(convert, nullptr);
        for (UINT id : convertIds) EXPECT_GE(PositionOf(convert, id), 0) << id;
        const int at = PositionOf(convert, ID_CONVERT_REPLACE_FROM_FILE);
        CString text;
        convert->GetMenuString(static_cast<UINT>(at), text, MF_BYPOSITION);
        EXPECT_EQ(CStringToUtf8(text), "ファイル参照して置換(&F)...");
        CMenu* data = Sub(bar, "データ(&D)");
        for (UINT id : {ID_DATA_UNIFY_ITEM, ID_DATA_SERIAL_NUMBERS}) EXPECT_GE(PositionOf(data, id), 0) << id;
    }
    for (UINT id : convertIds) EXPECT_TRUE(IsCommandEnabled(Main(), id)) << id;
    for (UINT id : {ID_DATA_UNIFY_ITEM, ID_DATA_SERIAL_NUMBERS}) EXPECT_TRUE(IsCommandEnabled(Main(), id)) << id;

    // Chosen from the list window's submenu: the list's current column (code) is the target.
    CMenu* convert = Sub(Sub(CMenu::FromHandle(Main()->MDIGetActive()->m_hMenuShared), "編集(&E)"), "さまざまな置換(&S)");
    const UINT command = convert->GetMenuItemID(PositionOf(convert, ID_CONVERT_REPLACE_FROM_FILE));
    int opened = 0;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        ++opened;
        ASSERT_EQ(id, 251u);
        static_cast<CComboBox*>(d.GetDlgItem(1005))->SetCurSel(1);
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    Main()->SendMessage(WM_COMMAND, command, 0);
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
    ASSERT_FALSE(host.Questions().empty());
    EXPECT_EQ(CStringToUtf8(host.Questions().back().text), "2個の置換を行いました");
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CStringToUtf8(doc->m_data.CardAt(0)->GetValue(0)), "D4");
    EXPECT_TRUE(doc->IsModified());
}

// Over many cards the values are made beside the window: the progress display's cancel button
// ends the command with the file, its modified flag and its undo state as they were.
TEST_F(ConversionsApp, ACancelledConversionOfManyCardsChangesNothing) {
    constexpr int kCards = 60000;
    std::string text = "num\r\n";
    for (int i = 0; i < kCards; ++i) text += "\"1," + std::to_string(100 + i % 900) + "\"\r\n";
    ASSERT_TRUE(Start({WriteFile("many.csv", text)}));
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_data.DisplayCardCount(), kCards);
    // The undo copy as the file was opened: no card of the file in it yet.
    const bool undoable = IsCommandEnabled(Main(), ID_EDIT_UNDO);
    const int armed = doc->m_nUndoArmed;
    ASSERT_NE(doc->m_undo.GetAllCardCount(), kCards);
    const std::string last = std::to_string(100 + (kCards - 1) % 900);

    pass_testing::SetProgressAfter(std::chrono::milliseconds(0));
    host.Answer(IDOK);  // the question; no count follows
    host.CancelProgressAt(0);
    Main()->SendMessage(WM_COMMAND, ID_CONVERT_UNGROUP_DIGITS, 0);  // digit grouping removed
    pass_testing::SetProgressAfter(std::chrono::milliseconds(-1));
    QApplication::processEvents();
    EXPECT_EQ(host.PendingAnswers(), 0);
    EXPECT_EQ(host.Questions().size(), 1u);
    EXPECT_FALSE(host.ProgressActive());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(IsCommandEnabled(Main(), ID_EDIT_UNDO), undoable);
    EXPECT_EQ(doc->m_nUndoArmed, armed);
    EXPECT_NE(doc->m_undo.GetAllCardCount(), kCards);
    EXPECT_EQ(CStringToUtf8(doc->m_data.CardAt(kCards - 1)->GetValue(0)), "1," + last);

    host.Answer(IDOK);
    host.Answer(IDOK);
    Main()->SendMessage(WM_COMMAND, ID_CONVERT_UNGROUP_DIGITS, 0);
    QApplication::processEvents();
    EXPECT_EQ(CStringToUtf8(host.Questions().back().text), "60000個の置換を行いました");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(IsCommandEnabled(Main(), ID_EDIT_UNDO));
    EXPECT_EQ(doc->m_undo.GetAllCardCount(), kCards);
    EXPECT_EQ(CStringToUtf8(doc->m_undo.CardAt(kCards - 1)->GetValue(0)), "1," + last);
    EXPECT_EQ(CStringToUtf8(doc->m_data.CardAt(kCards - 1)->GetValue(0)), "1" + last);
}

}  // namespace
