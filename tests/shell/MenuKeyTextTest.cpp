// Key texts written into menus after the item's TAB, double-byte aware.
#include <gtest/gtest.h>

#include "Codec932.h"
#include "CommandIds.h"
#include "KeycustArray.h"
#include "Menu.h"
#include "KeysFixture.h"
#include "StandardIds.h"
#include "VirtualKeys.h"

namespace {

class MenuKeyTexts : public KeysFixture {
protected:
    // A menu bar with one submenu, as the frames' menus have them.
    void SetUp() override {
        KeysFixture::SetUp();
        ASSERT_TRUE(bar.CreateMenu());
        ASSERT_TRUE(file.CreatePopupMenu());
        file.AppendMenu(MF_STRING, ID_FILE_SAVE, SJ("上書き保存(&S)\tCtrl+S"));
        file.AppendMenu(MF_STRING, ID_FILE_SAVE_AS, SJ("名前を付けて保存(&A)..."));
        file.AppendMenu(MF_SEPARATOR);
        file.AppendMenu(MF_STRING, ID_FILE_SAVE_ALL, SJ("全て保存"));
        // The byte before the TAB (0xE8, the trail byte of 定) is also a lead-byte value.
        file.AppendMenu(MF_STRING, ID_OPTION_SETTINGS, SJ("設定\tF9"));
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), SJ("ファイル(&F)"));
        bar.AppendMenu(MF_STRING, ID_APP_ABOUT, SJ("バージョン情報"));
    }
    CString Text(UINT id) {
        CString s;
        bar.GetMenuString(id, s, MF_BYCOMMAND);
        return s;
    }
    CMenu bar, file;
};

TEST_F(MenuKeyTexts, BoundCommandsShowTheirFirstBindingsKey) {
    CKeycustArray keys;
    keys.AddBinding(VK_F1 + 1, 0, 0, 0, ID_FILE_SAVE);    // F2
    keys.AddBinding(VK_F1 + 11, 0, 0, 0, ID_FILE_SAVE_AS);   // F12
    keys.AddBinding('S', 0, 0, 1, ID_FILE_SAVE_AS);          // a second key: not shown
    keys.AddBinding(200, 0, 0, 1, ID_FILE_SAVE_ALL);          // a code without a name
    keys.AddBinding('X', 1, 1, 1, ID_OPTION_SETTINGS);
    keys.ApplyToMenu(&bar);
    EXPECT_EQ(Text(ID_FILE_SAVE), SJ("上書き保存(&S)\tF2"));
    EXPECT_EQ(Text(ID_FILE_SAVE_AS), SJ("名前を付けて保存(&A)...\tF12"));
    EXPECT_EQ(Text(ID_FILE_SAVE_ALL), SJ("全て保存\tCtrl+"));
    EXPECT_EQ(Text(ID_OPTION_SETTINGS), SJ("設定\tAlt+Shift+Ctrl+X"));
    EXPECT_EQ(Text(ID_APP_ABOUT), SJ("バージョン情報"));  // unbound: unchanged
    EXPECT_EQ(bar.GetMenuItemID(0), static_cast<UINT>(-1));  // still a submenu

    // Removal leaves the name alone, without the TAB; a text without a TAB stays as it is.
    CKeycustArray::SetMenuAccelText(&bar, nullptr, ID_FILE_SAVE);
    EXPECT_EQ(Text(ID_FILE_SAVE), SJ("上書き保存(&S)"));
    CKeycustArray::SetMenuAccelText(&bar, nullptr, ID_FILE_SAVE);
    EXPECT_EQ(Text(ID_FILE_SAVE), SJ("上書き保存(&S)"));
    EXPECT_EQ(bar.GetMenuState(ID_FILE_SAVE, MF_BYCOMMAND) & (MF_POPUP | MF_SEPARATOR), 0u);
}

TEST_F(MenuKeyTexts, FindMenuWithCommandSearchesDepthFirst) {
    CMenu* sub = bar.GetSubMenu(0);
    EXPECT_EQ(CKeycustArray::FindMenuWithCommand(&bar, ID_FILE_SAVE_AS), sub);
    EXPECT_EQ(CKeycustArray::FindMenuWithCommand(&bar, ID_APP_ABOUT), &bar);
    EXPECT_EQ(CKeycustArray::FindMenuWithCommand(&bar, 1), nullptr);
}

TEST_F(MenuKeyTexts, StartsDoubleByteAtScansFromTheStart) {
    const CString text = SJ("a設定b");  // 61, 90 DD, 92 E8, 62
    ASSERT_EQ(text.GetLength(), 6);
    const int want[] = {0, 1, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(CKeycustArray::StartsDoubleByteAt(text, i), want[i]) << i;
    EXPECT_EQ(CKeycustArray::StartsDoubleByteAt(text, 6), -1);
    EXPECT_EQ(CKeycustArray::StartsDoubleByteAt(text, -1), -1);
    // A run of lead-byte values: each pair is one character.
    const CString run("\x81\x81\x81\x81");
    EXPECT_EQ(CKeycustArray::StartsDoubleByteAt(run, 2), 1);
    EXPECT_EQ(CKeycustArray::StartsDoubleByteAt(run, 3), 0);
}

}  // namespace
