/*
 * Tests the menu layer in four parts: menu files are checked for their ids, a loaded menu is read
 * and edited by command id and by position, a menu is turned into toolkit actions, and
 * TrackPopupMenu posts the chosen command to a window. CheckMenuFile returns an empty string for a
 * good file and an error text otherwise, and each error case is matched on a fragment of that
 * text. The popup test puts an observer in place of showing the menu, then runs the posted command
 * with DispatchOneMessage.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>

#include "Codec932.h"
#include "Menu.h"
#include "MessagePump.h"
#include "Wnd.h"

namespace {

TEST(Menus, EveryMenuFileLoadsAndBadIdsAreRefused) {
    // Every JSON file in the :/menus resource folder must check clean, and a failure names its
    // file.
    for (const QString& f :
         QDir(QStringLiteral(":/menus")).entryList(QStringList{QStringLiteral("*.json")}))
        EXPECT_TRUE(CheckMenuFile(QStringLiteral(":/menus/") + f).isEmpty()) << f.toStdString();
    // Each case pairs a fixture file with a fragment its error must contain, so the wording around
    // the fragment may change freely.
    const struct {
        const char* file;
        const char* says;
    } cases[] = {{"missing_id.json", "has no id"},
                 // A command's name and its number are the same id.
                 {"duplicate_id.json", "57601 is used twice"},
                 // A number written as text is no name; nor is a name no command has.
                 {"text_id.json", "\"Open\" has an id that names no command"},
                 {"unknown_name.json", "\"Odd\" has an id that names no command"}};
    for (const auto& c : cases) {
        const QString error =
            CheckMenuFile(QString::fromUtf8(QUELT_FIXTURES "/menus/") + QString::fromUtf8(c.file));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
    }
    // A collection of popups may hold a command once in each popup, never twice in one.
    EXPECT_TRUE(CheckMenuFile(QString::fromUtf8(QUELT_FIXTURES "/menus/popups_shared_id.json")).isEmpty());
    EXPECT_TRUE(CheckMenuFile(QString::fromUtf8(QUELT_FIXTURES "/menus/popups_duplicate_id.json"))
                    .contains(QStringLiteral("57601 is used twice")));
    // Loading an id that has no menu fails and leaves a text in LastMenuError.
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(999999));
    EXPECT_FALSE(LastMenuError().IsEmpty());
}

TEST(Menus, ReadAndEditByCommandAndByPosition) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(153));
    ASSERT_GE(menu.GetMenuItemCount(), 1u);
    // The top level of this menu holds a popup, and a popup entry reads as id -1, the largest
    // UINT.
    EXPECT_EQ(menu.GetMenuItemID(0), static_cast<UINT>(-1));
    CMenu* card = menu.GetSubMenu(0);
    ASSERT_NE(card, nullptr);
    // The popup's 23 entries include separators, and each separator reads as id 0.
    EXPECT_EQ(card->GetMenuItemCount(), 23u);
    EXPECT_EQ(card->GetMenuItemID(0), 57643u);
    EXPECT_EQ(card->GetMenuItemID(1), 0u);  // a separator
    CString text;
    menu.GetMenuString(57634, text, MF_BYCOMMAND);  // found inside the submenu
    EXPECT_EQ(text, CStringFromUtf8("コピー(&C)"));
    // MF_BYCOMMAND looked inside the submenu, while MF_BYPOSITION reads only the top level, where
    // position 0 is the popup's caption.
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, "CardEdit");

    // A key text after a TAB, replaced by command.
    ASSERT_TRUE(menu.ModifyMenu(57634, MF_BYCOMMAND | MF_STRING, 57634,
                                CStringFromUtf8("コピー(&C)\tCtrl+C")));
    menu.GetMenuString(57634, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CStringFromUtf8("コピー(&C)\tCtrl+C"));
    EXPECT_EQ(card->GetMenuItemID(3), 57634u);  // same place

    // Both calls return the item's earlier state, so 0 means it was enabled and unchecked before.
    EXPECT_EQ(menu.EnableMenuItem(57635, MF_BYCOMMAND | MF_GRAYED), 0u);
    EXPECT_EQ(menu.CheckMenuItem(32769, MF_BYCOMMAND | MF_CHECKED), 0u);
    EXPECT_TRUE(menu.GetMenuState(57635, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuState(32769, MF_BYCOMMAND) & MF_CHECKED);
    // Inserting at position 0 pushes the old first item down. After the delete by command it is
    // back at 0, and a second delete fails because no item has that id.
    ASSERT_TRUE(card->InsertMenu(0, MF_BYPOSITION | MF_STRING, 40000, "first"));
    EXPECT_EQ(card->GetMenuItemID(0), 40000u);
    ASSERT_TRUE(card->DeleteMenu(40000, MF_BYCOMMAND));
    EXPECT_EQ(card->GetMenuItemID(0), 57643u);
    EXPECT_FALSE(card->DeleteMenu(40000, MF_BYCOMMAND));
}

TEST(Menus, KeyTextIsShownNeverAShortcut) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "Save(&S)\tCtrl+S");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 101, "Close");
    UINT got = 0;
    // The callback receives the id of whichever action is triggered.
    QMenu* q = BuildToolkitMenu(menu, nullptr, [&](UINT id) { got = id; });
    const auto actions = q->actions();
    ASSERT_EQ(actions.size(), 3);
    // The text after the Tab stays in the action's text, but no key sequence is set, so the
    // toolkit never binds Ctrl+S on its own.
    EXPECT_TRUE(actions[0]->shortcut().isEmpty());
    EXPECT_TRUE(actions[0]->text().contains(QLatin1Char('\t')));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled());
    actions[0]->trigger();
    EXPECT_EQ(got, 100u);
    delete q;
}

// Records every command id from 1 to 65535 through a single range entry.
class CommandWnd : public CWnd {
public:
    std::vector<UINT> commands;
    void OnAny(UINT id) { commands.push_back(id); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CommandWnd, CWnd)
ON_COMMAND_RANGE(1, 65535, OnAny)
END_MESSAGE_MAP()

TEST(Menus, TrackPopupMenuPostsTheChosenCommand) {
    CommandWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_OVERLAPPED, CRect(0, 0, 50, 50), nullptr, 0));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(153));
    CPoint seenAt;
    // The observer is called in place of showing the popup. It records the point and returns the
    // id at position 2 as the choice.
    platform_testing::SetPopupMenuObserver([&](CMenu& m, CPoint at) {
        seenAt = at;
        return m.GetMenuItemID(2);
    });
    EXPECT_TRUE(menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 30, 40, &wnd));
    EXPECT_EQ(seenAt, CPoint(30, 40));
    // The command is posted, so the handler sees nothing until one queued message is dispatched.
    EXPECT_TRUE(wnd.commands.empty());  // posted, not sent
    DispatchOneMessage();
    EXPECT_EQ(wnd.commands, std::vector<UINT>{57635});
    // With TPM_RETURNCMD the chosen id is returned instead of posted.
    EXPECT_EQ(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &wnd),
              static_cast<BOOL>(57635));
    // The observer is cleared so it does not carry into other tests.
    platform_testing::SetPopupMenuObserver(nullptr);
    wnd.DestroyWindow();
}

}  // namespace
