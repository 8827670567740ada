// The menus in the running program: the bar toggles with a document open, and the letters of
// every menu.
#include "ShellFixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Codec932.h"
#include "Dialog.h"
#include "HaskoMenuArray.h"
#include "KeyboardPress.h"
#include "KeycustArray.h"
#include "MainFrame.h"
#include "Menu.h"
#include "ProfileStore.h"
#include "QtText.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "VirtualKeys.h"

namespace {

class MenusApp : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        platform_testing::ResetKeyboardState();
    }
    void TearDown() override {
        platform_testing::ResetKeyboardState();
        Shell::TearDown();
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        PressLikeKeyboard(Main()->GetWidget(), key, mods);
    }
    // The state of a command's item in the menu bar's 表示 menu (or a menu inside it).
    UINT ViewMenuState(UINT id) {
        CMenu* view = BarMenu("表示(&V)");
        if (!view) return static_cast<UINT>(-1);
        for (UINT i = 0; i < view->GetMenuItemCount(); ++i)
            if (CMenu* sub = view->GetSubMenu(static_cast<int>(i))) Main()->OnInitMenuPopup(sub, i, FALSE);
        return view->GetMenuState(id, MF_BYCOMMAND);
    }
};

// With a document window active, 標準バー and ステータス バー go on and off from the menu bar, by
// its letters, and by a key bound to the command; their items are enabled and show the bars.
TEST_F(MenusApp, TheBarTogglesWorkWithADocumentOpen) {
    {
        CKeycustArray mine;
        mine.AddBinding('G', 0, 0, 1, 59392);  // Ctrl+G: 標準バー
        ASSERT_TRUE(mine.Save((dir + "/bars.key").c_str()));
    }
    GetProfileStore().WriteProfileString("System", "KeycustFile", (dir + "/bars.key").c_str());
    ASSERT_TRUE(Start({Sample()}));
    ASSERT_EQ(Children().size(), 1u);
    auto* frame = dynamic_cast<CQueltFrame*>(Children()[0]);
    ASSERT_NE(frame, nullptr);
    auto* form = dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1));
    QApplication::setActiveWindow(Main()->GetWidget());
    form->m_pValues[0]->SetFocus();
    QApplication::processEvents();
    CControlBar& normal = Main()->m_wndNormalBar;
    CControlBar& status = Main()->m_wndStatusBar;
    ASSERT_FALSE(normal.IsVisible());
    ASSERT_TRUE(status.IsVisible());
    EXPECT_EQ(ViewMenuState(59392) & (MF_GRAYED | MF_CHECKED), 0u);
    EXPECT_EQ(ViewMenuState(59393) & (MF_GRAYED | MF_CHECKED), UINT{MF_CHECKED});

    Press(Qt::Key_V, Qt::AltModifier);  // 表示
    Press(Qt::Key_P);                   // ツールバー(&P)
    Press(Qt::Key_A);                   // 標準バー(&A)
    EXPECT_TRUE(normal.IsVisible());
    EXPECT_EQ(ViewMenuState(59392) & (MF_GRAYED | MF_CHECKED), UINT{MF_CHECKED});

    Press(Qt::Key_V, Qt::AltModifier);
    Press(Qt::Key_S);  // ステータス バー(&S)
    EXPECT_FALSE(status.IsVisible());
    EXPECT_EQ(ViewMenuState(59393) & (MF_GRAYED | MF_CHECKED), 0u);
    Press(Qt::Key_V, Qt::AltModifier);
    Press(Qt::Key_S);
    EXPECT_TRUE(status.IsVisible());

    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    form->m_pValues[0]->SetFocus();
    QApplication::processEvents();
    Press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(normal.IsVisible()) << "the key bound to 標準バー";
    Press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(normal.IsVisible());
    Main()->SendMessage(WM_CLOSE);
    EXPECT_EQ(Profile("Toolbar", "Normal", -1), 1);
}

// ---- The letters of the menus -------------------------------------------------------------

// The letter an item's text gives it ("(&A)"), upper case; 0 for none.
char MenuLetter(const CString& text) {
    const std::string t = CStringToUtf8(text);
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != '&') continue;
        if (t[i + 1] == '&') {
            ++i;
            continue;
        }
        const char c = t[i + 1];
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return 0;
}

// One menu (a submenu of a menu resource) and its items' letters.
struct MenuLetters {
    UINT resource;
    std::string path;  // the texts of the menus above it, parted by " > "
    HMENU menu;
    std::map<char, std::vector<UINT>> positions;  // letter: the positions of its items
};

void CollectLetters(UINT resource, CMenu* menu, const std::string& path, std::vector<MenuLetters>& out) {
    MenuLetters letters{resource, path, menu->m_hMenu, {}};
    for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
        CString text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        if (const char c = MenuLetter(text)) letters.positions[c].push_back(i);
        if (CMenu* sub = menu->GetSubMenu(static_cast<int>(i)))
            CollectLetters(resource, sub, path.empty() ? CStringToUtf8(text) : path + " > " + CStringToUtf8(text), out);
    }
    out.push_back(std::move(letters));
}

// The program's menu resources, by the files they are made from.
std::vector<UINT> MenuResources() {
    std::vector<UINT> ids;
    const std::string folder = std::string(QUELT_FIXTURES) + "/../../resources/menus";
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
                ids.push_back(static_cast<UINT>(std::stoul(name)));
        }
        ::closedir(d);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The letters that the system's own texts give to more than one item of one menu: the HTML
// item's menu. Every other letter belongs to one item of its menu.
const std::set<std::tuple<UINT, std::string, char>> kSharedLetters = {
    {130, "右クリック", 'P'},                          // 項目のプロパティ, ページ
    {130, "右クリック > テキスト(&T)", 'M'},           // 右寄せ, 文字のスクロール
    {130, "右クリック > テキスト(&T)", 'L'},           // 定義ﾘｽﾄ, 回り込みのカット
    {130, "右クリック > テーブル(&S)", 'L'},           // この左に列の挿入, この左にセルの挿入
    {130, "右クリック > テーブル(&S)", 'N'},           // この右に列の挿入, この右にセルの挿入
    {130, "右クリック > テーブル(&S) > 削除(&K)", 'C'},  // この列の削除, このセルの削除
};

// The letters of every menu resource; the menus are loaded into `loaded`, where the collected
// handles live.
std::vector<MenuLetters> AllMenuLetters(std::vector<std::unique_ptr<CMenu>>& loaded) {
    std::vector<MenuLetters> all;
    for (UINT id : MenuResources()) {
        loaded.push_back(std::make_unique<CMenu>());
        if (!loaded.back()->LoadMenu(id)) {
            ADD_FAILURE() << "menu " << id << " does not load";
            continue;
        }
        CollectLetters(id, loaded.back().get(), "", all);
    }
    return all;
}

// Within each menu of the program a letter belongs to one item, but where the system's own
// texts share it.
TEST_F(MenusApp, EachLetterOfAMenuIsOneItemsButWhereTheSystemsTextsShareIt) {
    ASSERT_EQ(MenuResources(), (std::vector<UINT>{2, 3, 5, 130, 153, 154}));
    std::set<std::tuple<UINT, std::string, char>> shared;
    std::vector<std::unique_ptr<CMenu>> loaded;
    for (const MenuLetters& m : AllMenuLetters(loaded))
        for (const auto& [letter, items] : m.positions)
            if (items.size() > 1) shared.insert({m.resource, m.path, letter});
    for (const auto& s : shared)
        EXPECT_TRUE(kSharedLetters.count(s)) << "menu " << std::get<0>(s) << " " << std::get<1>(s)
                                             << ": two items on " << std::get<2>(s);
    for (const auto& s : kSharedLetters)
        EXPECT_TRUE(shared.count(s)) << "menu " << std::get<0>(s) << " " << std::get<1>(s) << ": "
                                     << std::get<2>(s) << " is no longer shared";
}

// Each menu as the toolkit shows it (the context menus are built so; the bar's menus alike): a
// letter of one item runs it or opens its menu; a letter of several moves the highlight from
// one to the next, round again, and runs none of them.
TEST_F(MenusApp, ALetterRunsItsOneItemAndALetterOfSeveralMovesAmongThemRunningNone) {
    int menus = 0, letters = 0;
    std::vector<std::unique_ptr<CMenu>> loaded;
    for (const MenuLetters& m : AllMenuLetters(loaded)) {
        if (m.path.empty()) continue;  // a menu bar: its menus open by Alt and their letters
        ++menus;
        CMenu* menu = CMenu::FromHandle(m.menu);
        for (const auto& [letter, items] : m.positions) {
            SCOPED_TRACE(::testing::Message() << "menu " << m.resource << " " << m.path << " " << letter);
            ++letters;
            std::vector<UINT> ran;
            QMenu* shown = BuildToolkitMenu(m.menu, nullptr, [&ran](UINT id) { ran.push_back(id); });
            shown->popup(QPoint(0, 0));
            QApplication::processEvents();
            const auto press = [&] {
                const Qt::Key key = letter >= 'A' ? static_cast<Qt::Key>(Qt::Key_A + (letter - 'A'))
                                                  : static_cast<Qt::Key>(Qt::Key_0 + (letter - '0'));
                QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : shown, key);
                QApplication::processEvents();
            };
            const auto textAt = [&](UINT pos) {
                CString text;
                menu->GetMenuString(pos, text, MF_BYPOSITION);
                return ToQString(text);
            };
            if (!((letter >= 'A' && letter <= 'Z') || (letter >= '0' && letter <= '9'))) {
                ADD_FAILURE() << "neither a Latin letter nor a digit";
            } else if (items.size() == 1) {
                press();
                CMenu* sub = menu->GetSubMenu(static_cast<int>(items[0]));
                if (sub) {
                    auto* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    ASSERT_NE(opened, nullptr);
                    EXPECT_EQ(opened->title().toStdString(), textAt(items[0]).toStdString()) << "its menu opens";
                    EXPECT_TRUE(ran.empty());
                } else {
                    EXPECT_EQ(ran, std::vector<UINT>{menu->GetMenuItemID(static_cast<int>(items[0]))}) << "it runs";
                }
            } else {
                for (std::size_t k = 0; k <= items.size(); ++k) {
                    press();
                    ASSERT_EQ(QApplication::activePopupWidget(), shown) << "the menu stays open";
                    QAction* active = shown->activeAction();
                    ASSERT_NE(active, nullptr);
                    EXPECT_EQ(active->text().toStdString(), textAt(items[k % items.size()]).toStdString())
                        << "press " << k + 1;
                }
                EXPECT_TRUE(ran.empty()) << "none runs";
            }
            while (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                QApplication::processEvents();
            }
            delete shown;
        }
    }
    EXPECT_GT(menus, 40);
    EXPECT_GT(letters, 400);
}

// Through the real menu bar with a document open: the letters of the data and file menus run
// the one item each now names.
TEST_F(MenusApp, TheMenuBarsLettersRunTheirItems) {
    ASSERT_TRUE(Start({Sample()}));
    std::vector<UINT> dialogs;
    platform_testing::SetDialogObserver([&dialogs](UINT id, CDialog& d) {
        dialogs.push_back(id);
        d.ClickButton(IDCANCEL);
    });
    const struct {
        Qt::Key menu;
        Qt::Key item;
        UINT dialog;
    } cases[] = {
        {Qt::Key_D, Qt::Key_S, 106},   // データ › 整列(ソート)
        {Qt::Key_D, Qt::Key_A, 1599},  // データ › 他ファイルとの重複絞り込み
        {Qt::Key_F, Qt::Key_P, 150},   // ファイル › このファイルのプロパティ
    };
    for (const auto& c : cases) {
        dialogs.clear();
        Press(c.menu, Qt::AltModifier);
        Press(c.item);
        EXPECT_EQ(dialogs, std::vector<UINT>{c.dialog});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    platform_testing::SetDialogObserver(nullptr);
}

// Through the real menu bar, a letter that two entries share (the user's own titles of outside
// programs) moves the highlight between them and starts neither.
TEST_F(MenusApp, ALetterTwoEntriesOfTheMenuBarShareMovesBetweenThemAndRunsNeither) {
    const std::string ran = files + "/ran";
    WriteFile("mark", "#!/bin/sh\ntouch '" + ran + "'\n");
    ::chmod((files + "/mark").c_str(), 0755);
    CHaskoMenuArray list;
    list.SetSection("DirMenu");
    list.Add(CStringFromUtf8("Mail(&M)"), CString((files + "/mark").c_str()));
    list.Add(CStringFromUtf8("メモ帳(&M)"), CString((files + "/mark").c_str()));
    list.Save();
    ASSERT_TRUE(Start({Sample()}));
    Press(Qt::Key_O, Qt::AltModifier);  // オプション
    Press(Qt::Key_X);                   // 外部プログラム実行(&X)
    auto* programs = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(programs, nullptr);
    ASSERT_EQ(programs->title(), QString::fromUtf8("外部プログラム実行(&X)"));
    const auto highlighted = [programs] {
        return programs->activeAction() ? programs->activeAction()->text().toStdString() : std::string();
    };
    EXPECT_EQ(highlighted(), "Mail(&M)") << "the first entry, as the menu opens";
    for (const char* expected : {"メモ帳(&M)", "Mail(&M)", "メモ帳(&M)"}) {
        Press(Qt::Key_M);
        ASSERT_EQ(QApplication::activePopupWidget(), programs);
        EXPECT_EQ(highlighted(), expected);
    }
    while (QApplication::activePopupWidget()) Press(Qt::Key_Escape);
    QTest::qWait(200);
    EXPECT_NE(::access(ran.c_str(), F_OK), 0) << "no program started";
}

}  // namespace
