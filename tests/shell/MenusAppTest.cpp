// The menus in the running program: the bar toggles with a document open, and the letters of
// every menu.
#include "ShellFixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Codec932.h"
#include "CommandIds.h"
#include "Dialog.h"
#include "HaskoMenuArray.h"
#include "KeyboardPress.h"
#include "KeycustArray.h"
#include "MainFrame.h"
#include "Menu.h"
#include "ProfileStore.h"
#include "QtText.h"
#include "QueltData.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltSelectSet.h"
#include "QueltSortSet.h"
#include "QueltView.h"
#include "StandardIds.h"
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
        mine.AddBinding('G', 0, 0, 1, ID_VIEW_TOOLBAR);  // Ctrl+G: 標準バー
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
    EXPECT_EQ(ViewMenuState(ID_VIEW_TOOLBAR) & (MF_GRAYED | MF_CHECKED), 0u);
    EXPECT_EQ(ViewMenuState(ID_VIEW_STATUS_BAR) & (MF_GRAYED | MF_CHECKED), UINT{MF_CHECKED});

    Press(Qt::Key_V, Qt::AltModifier);  // 表示
    Press(Qt::Key_P);                   // ツールバー(&P)
    Press(Qt::Key_A);                   // 標準バー(&A)
    EXPECT_TRUE(normal.IsVisible());
    EXPECT_EQ(ViewMenuState(ID_VIEW_TOOLBAR) & (MF_GRAYED | MF_CHECKED), UINT{MF_CHECKED});

    Press(Qt::Key_V, Qt::AltModifier);
    Press(Qt::Key_S);  // ステータス バー(&S)
    EXPECT_FALSE(status.IsVisible());
    EXPECT_EQ(ViewMenuState(ID_VIEW_STATUS_BAR) & (MF_GRAYED | MF_CHECKED), 0u);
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
// item's menu, and the document windows' 編集 menu. Every other letter belongs to one item of its
// menu.
const std::set<std::tuple<UINT, std::string, char>> kSharedLetters = {
    {3, "編集(&E)", 'O'},                               // 前の項目へ, 計算して入力
    {5, "編集(&E)", 'O'},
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
        {Qt::Key_D, Qt::Key_S, 106},   // データ › 整列（&S)
        {Qt::Key_D, Qt::Key_T, 1537},  // データ › 絞り込み...(&T)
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

// ---- The paths the program's texts give ---------------------------------------------------

// Every menu path whose letters the program's own texts give, with its command (0: the path
// ends in a menu, the outside programs'), each caption as the menu shows it. Where the texts
// give the path a menu without its letter, that menu's own letter stands in (ファイル, 表示).
struct NamedPath {
    std::vector<std::string> captions;
    UINT id;
};
const NamedPath kNamedPaths[] = {
    {{"ファイル(&F)", "このファイルのプロパティ(&P)..."}, ID_FILE_PROPERTIES},
    {{"ファイル(&F)", "単純追加読み込み(&M)..."}, ID_FILE_APPEND_READ},
    {{"ファイル(&F)", "エクスポート(&K)", "XML出力(&X)..."}, ID_EXPORT_XML},
    {{"ファイル(&F)", "エクスポート(&K)", "ブラウザ表示(&B)"}, ID_EXPORT_BROWSER},
    {{"ファイル(&F)", "エクスポート(&K)", "ブラウザ表示設定(&S)..."}, ID_EXPORT_BROWSER_SETTINGS},
    {{"ファイル(&F)", "QUELT for Web(&N)", "アップロード(&U)"}, ID_WEB_UPLOAD},
    {{"ファイル(&F)", "QUELT for Web(&N)", "検索フォームを開く(&F)"}, ID_WEB_OPEN_SEARCH_FORM},
    {{"ファイル(&F)", "QUELT for Web(&N)", "検索フォーム設定(&S)..."}, ID_WEB_SEARCH_FORM_SETTINGS},
    {{"ファイル(&F)", "QUELT for Web(&N)", "Hasko Webアカウントの設定(&W)..."}, ID_WEB_ACCOUNT},
    {{"編集(&E)", "次のマークへ(&M)"}, ID_MARK_NEXT},
    {{"編集(&E)", "前のマークへ(&V)"}, ID_MARK_PREV},
    {{"編集(&E)", "さまざまな置換(&S)", "全角→半角　英数カナ(&H)"}, ID_CONVERT_TO_HALF_WIDTH},
    {{"編集(&E)", "さまざまな置換(&S)", "全角→半角　数字のみ(&U)"}, ID_CONVERT_TO_HALF_WIDTH_DIGITS},
    {{"編集(&E)", "さまざまな置換(&S)", "全角→半角　英数字のみ(&L)"}, ID_CONVERT_TO_HALF_WIDTH_ALNUM},
    {{"編集(&E)", "さまざまな置換(&S)", "半角→全角　英数カナ(&Z)"}, ID_CONVERT_TO_FULL_WIDTH},
    {{"編集(&E)", "さまざまな置換(&S)", "半角→全角　カナ(&K)"}, ID_CONVERT_TO_FULL_WIDTH_KANA},
    {{"編集(&E)", "さまざまな置換(&S)", "最初に挿入(&S)..."}, ID_CONVERT_INSERT_AT_START},
    {{"編集(&E)", "さまざまな置換(&S)", "最後に挿入(&G)..."}, ID_CONVERT_INSERT_AT_END},
    {{"編集(&E)", "さまざまな置換(&S)", "カンマ付き数字に変換(&C)..."}, ID_CONVERT_GROUP_DIGITS},
    {{"編集(&E)", "さまざまな置換(&S)", "カンマなし数字に変換(&N)..."}, ID_CONVERT_UNGROUP_DIGITS},
    {{"編集(&E)", "さまざまな置換(&S)", "改行削除(&R)"}, ID_CONVERT_REMOVE_LINE_BREAKS},
    // The texts write its letter without the ampersand; it is a letter like the others.
    {{"編集(&E)", "さまざまな置換(&S)", "全項目で\"\"を\"に変換(&Q)"}, ID_CONVERT_QUOTE_PAIRS},
    {{"編集(&E)", "さまざまな置換(&S)", "全項目で複数\"を一つの\"に変換(&A)"}, ID_CONVERT_QUOTE_RUNS},
    {{"編集(&E)", "さまざまな置換(&S)", "日付の正規化(&D)..."}, ID_CONVERT_NORMALIZE_DATES},
    {{"編集(&E)", "さまざまな置換(&S)", "時刻の正規化(&T)..."}, ID_CONVERT_NORMALIZE_TIMES},
    {{"編集(&E)", "さまざまな置換(&S)", "ファイル参照して置換(&F)..."}, ID_CONVERT_REPLACE_FROM_FILE},
    {{"編集(&E)", "さまざまな置換(&S)", "単語翻訳(&E)..."}, ID_CONVERT_TRANSLATE},
    {{"カード(&C)", "カードの追加(&A)"}, ID_CARD_ADD},  // written "(A)" there, as above
    {{"カード(&C)", "カードの挿入(&I)"}, ID_CARD_INSERT},
    {{"カード(&C)", "このカードの複製(&U)"}, ID_CARD_DUPLICATE},
    {{"カード(&C)", "カードの複数枚挿入・追加(&W)..."}, ID_CARD_INSERT_SEVERAL},
    {{"カード(&C)", "カードを一つ上へ(&H)"}, ID_CARD_UP},
    {{"カード(&C)", "カードを一つ下へ(&L)"}, ID_CARD_DOWN},
    {{"カード(&C)", "項目の追加(&B)..."}, ID_ITEM_ADD},
    {{"カード(&C)", "項目の挿入(&S)..."}, ID_ITEM_INSERT},
    {{"カード(&C)", "項目名の変更(&N)..."}, ID_ITEM_RENAME},
    {{"カード(&C)", "項目の削除(&R)..."}, ID_ITEM_DELETE},
    {{"カード(&C)", "項目を一つ下へ移動(&O)"}, ID_ITEM_DOWN},
    {{"カード(&C)", "項目を一つ上へ移動(&M)"}, ID_ITEM_UP},
    {{"カード(&C)", "項目の編集(&K)..."}, ID_ITEM_EDIT},
    {{"カード(&C)", "テンプレート(&E)", "このカードをテンプレートに設定(&C)"}, ID_TEMPLATE_SET},
    {{"カード(&C)", "テンプレート(&E)", "テンプレートの使用(&T)"}, ID_TEMPLATE_USE},
    {{"カード(&C)", "テンプレート(&E)", "テンプレートの修正(&E)..."}, ID_TEMPLATE_EDIT},
    {{"カード(&C)", "マークON(&G)", "全てマーク(&M)"}, ID_MARK_ALL},
    {{"カード(&C)", "マークON(&G)", "このカード以降を全てマーク(&A)"}, ID_MARK_FROM_HERE},
    {{"カード(&C)", "マークON(&G)", "このカード以前を全てマーク(&B)"}, ID_MARK_UP_TO_HERE},
    {{"カード(&C)", "マークOFF(&J)", "全てマークOFF(&M)"}, ID_UNMARK_ALL},
    {{"カード(&C)", "マークOFF(&J)", "このカード以降を全てマークOFF(&A)"}, ID_UNMARK_FROM_HERE},
    {{"カード(&C)", "マークOFF(&J)", "このカード以前を全てマークOFF(&B)"}, ID_UNMARK_UP_TO_HERE},
    {{"データ(&D)", "整列（&S)..."}, ID_DATA_SORT},
    {{"データ(&D)", "複数キー整列(&M)..."}, ID_DATA_MULTI_SORT},
    {{"データ(&D)", "保存した整列を実行(&B)..."}, ID_DATA_RUN_SAVED_SORT},
    {{"データ(&D)", "絞り込み...(&T)"}, ID_DATA_FILTER},
    {{"データ(&D)", "絞り込み解除...(&K)"}, ID_DATA_UNFILTER},
    {{"データ(&D)", "補集合...(&H)\t"}, ID_DATA_COMPLEMENT},
    {{"データ(&D)", "廃棄(&D)..."}, ID_DATA_DISCARD},
    {{"データ(&D)", "別ファイルへ抽出 - 検索語(&E)..."}, ID_DATA_EXTRACT_MATCHING},
    {{"データ(&D)", "別ファイルへ抽出 - 項目(&I)..."}, ID_DATA_EXTRACT_ITEMS},
    {{"データ(&D)", "重複の排除(&C)..."}, ID_DATA_REMOVE_DUPLICATES},
    {{"データ(&D)", "重複カードの絞り込み(&U)..."}, ID_DATA_FILTER_DUPLICATES},
    {{"データ(&D)", "他ファイルとの重複絞り込み(&A)..."}, ID_DATA_FILTER_BY_OTHER_FILE},
    {{"データ(&D)", "マーク(&N)", "マークしたカードを絞り込み(&B)"}, ID_DATA_FILTER_MARKED},
    {{"データ(&D)", "マーク(&N)", "マークしたカードを絞り込み解除(&N)"}, ID_DATA_UNFILTER_MARKED},
    {{"データ(&D)", "マーク(&N)", "マークしたカードを削除(&A)"}, ID_DATA_DELETE_MARKED},
    {{"データ(&D)", "このカードのみ絞り込み解除(&J)"}, ID_DATA_UNFILTER_THIS_CARD},
    {{"データ(&D)", "現在の絞り込み条件を保存(&L)..."}, ID_DATA_SAVE_FILTER},
    {{"データ(&D)", "保存した絞り込み条件を実行(&F)..."}, ID_DATA_RUN_SAVED_FILTER},
    {{"データ(&D)", "件数集計(&Y)"}, ID_DATA_COUNT_VALUES},
    {{"データ(&D)", "合計と平均(&G)"}, ID_DATA_SUM_AVERAGE},
    {{"データ(&D)", "集計(&P)..."}, ID_DATA_AGGREGATE},
    {{"データ(&D)", "クロス集計(&X)..."}, ID_DATA_CROSS_TABULATE},
    {{"データ(&D)", "項目内容の統一(&Q)..."}, ID_DATA_UNIFY_ITEM},
    {{"データ(&D)", "連番の挿入(&R)..."}, ID_DATA_SERIAL_NUMBERS},
    {{"表示(&V)", "辞書引き(&B)..."}, ID_VIEW_DICTIONARY},
    {{"オプション(&O)", "エディタ起動(&E)"}, ID_OPTION_EDITOR},
    {{"オプション(&O)", "外部プログラム(&P)..."}, ID_OPTION_PROGRAMS},
    {{"オプション(&O)", "外部プログラム実行(&X)"}, 0},
};

// The captions the texts name in their running text rather than in a table of paths ("… of the
// Edit menu", "menu entry …"), each with its menu and command.
const NamedPath kNamedCaptions[] = {
    {{"編集(&E)", "前の項目へ(&O)"}, ID_ITEM_PREV},
    {{"編集(&E)", "次検索(&G)"}, ID_SEARCH_NEXT},
    {{"編集(&E)", "後検索(&B)"}, ID_SEARCH_PREV},
    {{"編集(&E)", "置換(&R)..."}, ID_EDIT_REPLACE},
    {{"編集(&E)", "計算して入力(&O)..."}, ID_EDIT_CALCULATE},
    {{"表示(&V)", "指定した番号のカードへ(&C)..."}, ID_CARD_GO_TO_NUMBER},
    {{"表示(&V)", "計算結果の反映(&U)"}, ID_VIEW_RECALCULATE},
};

// Both: the paths of the tables and the captions of the text.
std::vector<NamedPath> AllNamedPaths() {
    std::vector<NamedPath> all(std::begin(kNamedPaths), std::end(kNamedPaths));
    all.insert(all.end(), std::begin(kNamedCaptions), std::end(kNamedCaptions));
    return all;
}

// The key of a caption's letter.
Qt::Key LetterKey(const std::string& caption) {
    const char c = MenuLetter(CStringFromUtf8(caption));
    return c >= 'A' && c <= 'Z' ? static_cast<Qt::Key>(Qt::Key_A + (c - 'A'))
                                : static_cast<Qt::Key>(Qt::Key_0 + (c - '0'));
}

// The item of a menu with this caption (the key text after a TAB aside); -1 when there is none.
int ItemWithCaption(CMenu* menu, const std::string& caption) {
    for (UINT i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        CString text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        if (CStringToUtf8(text) == caption) return static_cast<int>(i);
    }
    return -1;
}

// The card window's menus and the list window's hold every named path, caption for caption, and
// it ends in its command; the other menu bars name those of the commands they hold alike.
TEST_F(MenusApp, TheDocumentMenusHoldEveryNamedPath) {
    for (UINT resource : {2u, 154u}) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(resource));
        int held = 0;
        for (const NamedPath& p : AllNamedPaths()) {
            CString text;
            if (p.id == 0 || menu.GetMenuString(p.id, text, MF_BYCOMMAND) <= 0) continue;
            ++held;
            EXPECT_EQ(CStringToUtf8(text), p.captions.back()) << resource;
        }
        EXPECT_EQ(held, resource == 2 ? 1 : 0) << resource;  // 外部プログラム
    }
    for (UINT resource : {3u, 5u}) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(resource));
        for (const NamedPath& p : AllNamedPaths()) {
            CMenu* at = &menu;
            std::string where = std::to_string(resource);
            for (std::size_t i = 0; i < p.captions.size(); ++i) {
                const int pos = ItemWithCaption(at, p.captions[i]);
                ASSERT_GE(pos, 0) << where << ": no " << p.captions[i];
                where += " > " + p.captions[i];
                if (i + 1 < p.captions.size() || p.id == 0) {
                    at = at->GetSubMenu(pos);
                    ASSERT_NE(at, nullptr) << where << " is no menu";
                } else {
                    EXPECT_EQ(at->GetMenuItemID(pos), p.id) << where;
                }
            }
        }
    }
}

// Every named path, walked through the menu bar of the card window and of the list window as a
// user who follows the texts does: Alt with the first letter, then each letter, each menu opening
// on the way, and the last letter chooses the command.
TEST_F(MenusApp, EveryNamedPathChoosesItsCommandByItsLetters) {
    ASSERT_TRUE(Start({Sample()}));
    // A state in which every command of the paths is enabled: a template, a filter of three
    // cards or more with the second current, a saved filter, a saved sort and an uploaded file.
    const auto command = [this](UINT id) { Main()->SendMessage(WM_COMMAND, id, 0); };
    command(ID_TEMPLATE_SET);
    command(ID_CARD_NEXT);
    command(ID_MARK_FROM_HERE);
    command(ID_DATA_FILTER_MARKED);
    command(ID_CARD_NEXT);
    CQueltData& data = ActiveDoc()->GetData();
    ASSERT_TRUE(data.IsFiltered());
    ASSERT_GE(data.DisplayCardCount(), 3);
    data.m_property.m_select.Add(new CQueltSelectSet);
    data.m_property.m_sortSet.Add(new CQueltSortSet);
    data.m_property.m_netFileID = "1234";

    std::vector<UINT> chosen;
    platform_testing::SetMenuCommandObserver([&chosen](UINT id) { chosen.push_back(id); });
    for (UINT view : {ID_VIEW_CARD, ID_VIEW_LIST}) {  // the card window, the list window
        command(view);
        if (view == ID_VIEW_CARD) {
            auto* frame = dynamic_cast<CQueltFrame*>(Main()->MDIGetActive());
            ASSERT_NE(frame, nullptr);
            dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1))->m_pValues[0]->SetFocus();
        }
        for (const NamedPath& p : AllNamedPaths()) {
            // 前の項目へ is the card form's own: the list window greys it.
            if (view == ID_VIEW_LIST && p.id == ID_ITEM_PREV) continue;
            SCOPED_TRACE(::testing::Message() << view << " " << p.captions.back());
            chosen.clear();
            Press(LetterKey(p.captions[0]), Qt::AltModifier);
            for (std::size_t i = 1; i < p.captions.size(); ++i) {
                auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(open, nullptr) << "no menu after " << p.captions[i - 1];
                EXPECT_EQ(open->title().toStdString(), p.captions[i - 1]);
                Press(LetterKey(p.captions[i]));
                // A letter two items share moves the highlight among them: on to this one, then Enter.
                if (i + 1 == p.captions.size() && QApplication::activePopupWidget() == open && p.id) {
                    ASSERT_TRUE(chosen.empty()) << "a shared letter runs nothing";
                    for (int n = 0; n < 4 && open->activeAction() &&
                                    open->activeAction()->text().toStdString() != p.captions[i];
                         ++n)
                        Press(LetterKey(p.captions[i]));
                    ASSERT_NE(open->activeAction(), nullptr);
                    ASSERT_EQ(open->activeAction()->text().toStdString(), p.captions[i]);
                    EXPECT_TRUE(chosen.empty());
                    Press(Qt::Key_Return);
                }
            }
            if (p.id) {
                EXPECT_EQ(chosen, std::vector<UINT>{p.id});
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            } else {
                auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(open, nullptr);
                EXPECT_EQ(open->title().toStdString(), p.captions.back());
                EXPECT_TRUE(chosen.empty());
            }
            while (QApplication::activePopupWidget()) Press(Qt::Key_Escape);
            if (qobject_cast<QMenuBar*>(QApplication::focusWidget())) Press(Qt::Key_Escape);
        }
    }
    platform_testing::SetMenuCommandObserver(nullptr);
}

// 編集 › 前の項目へ(&O) and 計算して入力(&O)... share their letter: in the card window Alt+E, O
// moves between them and runs neither; in the list window, where 前の項目へ is greyed, O goes to
// 計算して入力 alone.
TEST_F(MenusApp, AltEAndOMoveBetweenThePreviousItemAndCalculate) {
    ASSERT_TRUE(Start({Sample()}));
    auto* frame = dynamic_cast<CQueltFrame*>(Main()->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    QApplication::setActiveWindow(Main()->GetWidget());
    dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1))->m_pValues[0]->SetFocus();
    QApplication::processEvents();
    std::vector<UINT> chosen;
    platform_testing::SetMenuCommandObserver([&chosen](UINT id) { chosen.push_back(id); });
    const auto highlighted = [] {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return open && open->activeAction() ? open->activeAction()->text().toStdString() : std::string("(none)");
    };
    Press(Qt::Key_E, Qt::AltModifier);
    for (const char* expected : {"前の項目へ(&O)", "計算して入力(&O)...", "前の項目へ(&O)"}) {
        Press(Qt::Key_O);
        EXPECT_EQ(highlighted(), expected);
    }
    EXPECT_TRUE(chosen.empty());
    while (QApplication::activePopupWidget()) Press(Qt::Key_Escape);
    if (qobject_cast<QMenuBar*>(QApplication::focusWidget())) Press(Qt::Key_Escape);

    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    Press(Qt::Key_E, Qt::AltModifier);
    Press(Qt::Key_O);
    EXPECT_EQ(highlighted(), "計算して入力(&O)...");
    Press(Qt::Key_O);
    EXPECT_EQ(highlighted(), "計算して入力(&O)...");
    EXPECT_TRUE(chosen.empty());
    while (QApplication::activePopupWidget()) Press(Qt::Key_Escape);
    if (qobject_cast<QMenuBar*>(QApplication::focusWidget())) Press(Qt::Key_Escape);
    platform_testing::SetMenuCommandObserver(nullptr);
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
