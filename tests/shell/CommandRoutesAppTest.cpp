// The commands of the running program: every command a menu or the key catalogue offers has a
// handler on the routing of the window that offers it, every command handler of a message map
// has a way in, and the resources name their commands by the names of the header.
#include "ShellFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <json/json.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CmdUI.h"
#include "Codec932.h"
#include "CommandCatalogue.h"
#include "CommandIds.h"
#include "CommandNames.h"
#include "HaskoMenuArray.h"
#include "ItemListView.h"
#include "ListFrame.h"
#include "Menu.h"
#include "PrintView.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "QueltView.h"

namespace {

// A command's name for the messages, or its number.
std::string Named(UINT id) {
    const char* name = CommandNameOf(id);
    return name ? name : std::to_string(id);
}

// The commands of a menu and of the menus inside it.
void CollectCommands(CMenu& menu, std::set<UINT>& ids) {
    for (int i = 0; i < static_cast<int>(menu.GetMenuItemCount()); ++i) {
        const UINT id = menu.GetMenuItemID(i);
        if (id == static_cast<UINT>(-1)) {
            if (CMenu* sub = menu.GetSubMenu(i)) CollectCommands(*sub, ids);
        } else if (id != 0) {
            ids.insert(id);
        }
    }
}

std::set<UINT> MenuCommands(UINT resource, int submenu = -1) {
    CMenu menu;
    std::set<UINT> ids;
    EXPECT_TRUE(menu.LoadMenu(resource)) << resource;
    if (submenu < 0) {
        CollectCommands(menu, ids);
    } else if (CMenu* sub = menu.GetSubMenu(submenu)) {
        CollectCommands(*sub, ids);
    } else {
        ADD_FAILURE() << "menu " << resource << " has no menu " << submenu;
    }
    return ids;
}

// The commands of the key catalogue, the outside programs of the profile's list included.
std::set<UINT> CatalogueCommands() {
    CStringArray names;
    CUIntArray ids;
    CHaskoMenuArray programs;
    programs.SetSection("DirMenu");
    programs.Load();
    BuildCommandCatalogue(programs, names, ids);
    return std::set<UINT>(ids.GetData(), ids.GetData() + ids.GetSize());
}

// The commands of every menu resource.
std::set<UINT> AllMenuCommands() {
    std::set<UINT> all;
    for (UINT resource : {2u, 3u, 5u, 130u, 153u, 154u}) {
        const std::set<UINT> ids = MenuCommands(resource);
        all.insert(ids.begin(), ids.end());
    }
    return all;
}

// Whether the routing from this target finds a handler, asked as the class library asks it
// (with handler information: nothing runs).
bool Handles(CCmdTarget* target, UINT id) {
    int info = 0;
    return target && target->OnCmdMsg(id, CN_COMMAND, nullptr, &info);
}

// The command handlers and update handlers of a target's message maps, its base classes' maps
// included: ranges as first and last id.
void CollectHandlers(const CCmdTarget& target, std::set<std::pair<UINT, UINT>>& ranges) {
    for (const AFX_MSGMAP* map = target.GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            const bool command = e->nKind == AfxKindCommand && e->nCode == 0;
            if (e->nMessage == WM_COMMAND && (command || e->nKind == AfxKindUpdateUI))
                ranges.insert({e->nID, e->nLastID});
        }
    }
}

class CommandRoutes : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        // One outside program, so that the catalogue and the program menu hold its command.
        CHaskoMenuArray programs;
        programs.SetSection("DirMenu");
        programs.Add("true", "/bin/true");
        programs.Save();
    }
    CQueltFrame* CardFrame() {
        Main()->SendMessage(WM_COMMAND, ID_VIEW_CARD, 0);
        return dynamic_cast<CQueltFrame*>(Main()->MDIGetActive());
    }
};

// Every command of a menu has a handler on the routing its menu's commands take, with the window
// that shows the menu active: the card window's menu bar with the card form or the item list pane
// active, the list window's and the custom print layout's menu bars, the menu bar without a
// document, the right-button menus on the window that owns each. Every command of the key
// catalogue (an outside program's included) has one in a card window, a list window or with no
// document.
TEST_F(CommandRoutes, EveryCommandOfAMenuOrTheCatalogueHasAHandlerWhereItIsOffered) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltFrame* cardFrame = CardFrame();
    ASSERT_NE(cardFrame, nullptr);
    auto* pane = dynamic_cast<CItemListView*>(cardFrame->m_wndSplitter.GetPane(0, 0));
    auto* form = dynamic_cast<CQueltView*>(cardFrame->m_wndSplitter.GetPane(0, 1));
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(form, nullptr);

    // The places a command may come from, each with the commands it handles.
    std::map<std::string, std::set<UINT>> handled;
    const auto probe = [&](const std::string& place, CCmdTarget* target, const std::set<UINT>& ids) {
        for (UINT id : ids)
            if (Handles(target, id)) handled[place].insert(id);
    };
    const std::set<UINT> catalogue = CatalogueCommands();
    ASSERT_TRUE(catalogue.count(ID_PROGRAM_FIRST));
    std::set<UINT> everything = AllMenuCommands();
    everything.insert(catalogue.begin(), catalogue.end());
    everything.insert(ID_PROGRAM_FIRST);  // the card and list windows' program menu

    cardFrame->SetActiveView(form);
    probe("card window", Main(), everything);
    probe("form", form, everything);
    cardFrame->SetActiveView(pane);
    probe("card window, pane active", Main(), everything);
    probe("pane", pane, everything);
    cardFrame->SetActiveView(form);

    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    auto* listFrame = dynamic_cast<CListFrame*>(Main()->MDIGetActive());
    ASSERT_NE(listFrame, nullptr);
    auto* list = dynamic_cast<CQueltGridView*>(listFrame->GetActiveView());
    ASSERT_NE(list, nullptr);
    probe("list window", Main(), everything);
    probe("list", list, everything);

    Main()->SendMessage(WM_COMMAND, ID_VIEW_PRINT_CUSTOM, 0);
    CMDIChildWnd* layoutFrame = Main()->MDIGetActive();
    ASSERT_NE(layoutFrame, nullptr);
    ASSERT_NE(dynamic_cast<CPrintView*>(layoutFrame->GetActiveView()), nullptr);
    probe("layout window", Main(), everything);

    for (CMDIChildWnd* child : Children()) child->SendMessage(WM_CLOSE);
    ASSERT_TRUE(Children().empty());
    probe("no document", Main(), everything);

    // Where each menu's commands go: the windows that show it, or the owner of a right-button
    // menu (the submenus of menu 153, as the card form, the edits, the pane and the grid pick
    // them). The card and list windows' menus hold each other's commands, greyed where the other
    // window's view alone runs them. A few commands stand greyed by design in the one window that
    // shows them.
    const std::vector<std::string> documentWindows = {"card window", "card window, pane active",
                                                      "list window"};
    const struct {
        const char* menu;
        std::set<UINT> ids;
        std::vector<std::string> places;
        std::set<UINT> greyed;
    } menus[] = {
        // 外部プログラム is the document's.
        {"2 (no document)", MenuCommands(2), {"no document"}, {ID_OPTION_PROGRAMS}},
        {"3 (card window)", MenuCommands(3), documentWindows, {}},
        {"5 (list window)", MenuCommands(5), documentWindows, {}},
        // The layout designer neither prints nor previews.
        {"154 (custom print layout)", MenuCommands(154), {"layout window"}, {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}},
        {"153 CardEdit (a value edit; to the main window)", MenuCommands(153, 0), {"card window"}, {}},
        {"153 カード項目名 (a label of the form)", MenuCommands(153, 1), {"form"}, {}},
        {"153 カード (the form)", MenuCommands(153, 2), {"form"}, {}},
        {"153 項目リスト (the pane)", MenuCommands(153, 3), {"pane"}, {}},
        {"153 一覧表 (the grid's cells)", MenuCommands(153, 4), {"list"}, {}},
        {"153 一覧表項目 (the grid's column headings)", MenuCommands(153, 5), {"list"}, {}},
        {"153 一覧表No (the grid's row headings)", MenuCommands(153, 6), {"list"}, {}},
        {"153 Preview (an image preview of the form)", MenuCommands(153, 7), {"form"}, {}},
        {"the key catalogue", catalogue, {"card window", "card window, pane active", "list window", "no document"}, {}},
    };
    // The HTML item's menu (130) goes to the HTML editor, which passes on only
    // ID_ITEM_PROPERTIES to the main window (see HtmlEditCommandsTest); the card form takes it.
    EXPECT_TRUE(handled["card window"].count(ID_ITEM_PROPERTIES));

    for (const auto& m : menus) {
        for (UINT id : m.ids) {
            bool found = false;
            for (const std::string& place : m.places) found = found || handled[place].count(id) > 0;
            if (m.greyed.count(id))
                EXPECT_FALSE(found) << "menu " << m.menu << ": " << Named(id) << " is no longer greyed";
            else
                EXPECT_TRUE(found) << "menu " << m.menu << ": no handler for " << Named(id);
        }
    }
}

// Every command handler and update handler of the program's message maps has a way in: a menu,
// the key catalogue, a tool bar, the function-key bar, a pane of the status bar or a control of
// its own (an id below 0x8000 is a control's). What is left is on the lists below, each with who
// sends it.
TEST_F(CommandRoutes, EveryCommandHandlerHasAWayIn) {
    ASSERT_TRUE(Start({Sample()}));
    CQueltFrame* cardFrame = CardFrame();
    ASSERT_NE(cardFrame, nullptr);
    CQueltDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    std::vector<const CCmdTarget*> targets = {AfxGetApp(), Main(), cardFrame, doc,
                                              cardFrame->m_wndSplitter.GetPane(0, 0),
                                              cardFrame->m_wndSplitter.GetPane(0, 1),
                                              QueltApp()->GetExportCommands(*doc)};
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);
    CMDIChildWnd* listFrame = Main()->MDIGetActive();
    ASSERT_NE(dynamic_cast<CListFrame*>(listFrame), nullptr);
    targets.push_back(listFrame);
    targets.push_back(listFrame->GetActiveView());
    Main()->SendMessage(WM_COMMAND, ID_VIEW_PRINT_CUSTOM, 0);
    CMDIChildWnd* layoutFrame = Main()->MDIGetActive();
    ASSERT_NE(dynamic_cast<CPrintView*>(layoutFrame->GetActiveView()), nullptr);
    targets.push_back(layoutFrame);
    targets.push_back(layoutFrame->GetActiveView());

    std::set<std::pair<UINT, UINT>> handlers;
    for (const CCmdTarget* t : targets) {
        ASSERT_NE(t, nullptr);
        CollectHandlers(*t, handlers);
    }

    std::set<UINT> ways = AllMenuCommands();
    const std::set<UINT> catalogue = CatalogueCommands();
    ways.insert(catalogue.begin(), catalogue.end());
    for (CToolBar* bar : {static_cast<CToolBar*>(&Main()->m_wndNormalBar), &Main()->m_wndArrowBar,
                          &Main()->m_wndExtendBar, &Main()->m_wndMiniBar, &Main()->m_wndLayoutBar,
                          static_cast<CToolBar*>(&Main()->m_wndFuncBar)})
        for (int i = 0; i < bar->GetCount(); ++i) ways.insert(bar->GetItemID(i));
    // The status bar's panes, whose update handlers the idle pass runs.
    for (int i = 0; i < Main()->m_wndStatusBar.GetCount(); ++i)
        ways.insert(Main()->m_wndStatusBar.GetItemID(i));

    // Private commands: sent by the program's own windows, offered by no menu or key.
    const std::set<UINT> internal = {
        ID_FUNCBAR_REFRESH,          // the application's idle work, to the main window
        ID_APP_HAND_OVER,            // a later start, to the running main window
        ID_ITEM_LIST_REDRAW_ROW,     // the card form's write-back, to the item list pane
        ID_ITEM_LIST_CARD_APPENDED,  // the document and the list, to the item list pane
        ID_REPORT_ACTIVE_ITEM,       // the document, to the active view
        ID_FORM_FOCUS_BY_KEYBOARD,   // a value edit, to the card form
        ID_ITEM_NEXT_BY_ARROW,       // a value edit (Down on its last line), to the main window
    };
    // Commands the program handles that no menu, bar or catalogue entry offers: only a key file
    // that names the number reaches them.
    const std::set<UINT> offeredNowhere = {
        ID_OPTION_VALUE_FONT,   // 項目内容のフォント
        ID_PDA_SEND,            // ｻﾞｳﾙｽに送信
        ID_PDA_RECEIVE,         // ｻﾞｳﾙｽから受信
        ID_EDIT_IME_RECONVERT,  // IME再変換
        ID_FORM_SAVE_AS_NEW,    // 現在画面の新規保存
        ID_FORM_HSCROLL_MODE,   // 水平スクロール
        ID_VIEW_PRINT_CUSTOM,   // 印刷カスタム: the main frame's; its only menu (151) no window shows
    };
    // The class library's help commands, which the application and the main frame map to the
    // library's help handlers; no menu, bar or catalogue entry of the program gives them.
    const std::set<UINT> libraryHelp = {ID_HELP_INDEX, ID_HELP_USING, ID_CONTEXT_HELP, ID_HELP,
                                        ID_DEFAULT_HELP};

    std::set<UINT> handled;
    for (const auto& [first, last] : handlers) {
        for (UINT id = first; id <= last; ++id) handled.insert(id);
        if (last < 0x8000) continue;  // a control's own id
        bool reached = false;
        for (UINT id = first; id <= last && !reached; ++id)
            reached = ways.count(id) || internal.count(id) || offeredNowhere.count(id) ||
                      libraryHelp.count(id);
        EXPECT_TRUE(reached) << "no way in to the handler of " << Named(first)
                             << (last != first ? " to " + Named(last) : std::string());
    }
    // The lists hold only handled commands that have no other way in.
    for (const std::set<UINT>* list : {&internal, &offeredNowhere, &libraryHelp}) {
        for (UINT id : *list) {
            EXPECT_TRUE(handled.count(id)) << Named(id) << " has no handler";
            EXPECT_FALSE(ways.count(id)) << Named(id) << " has a way in";
        }
    }
}

// The menus, the status texts, the tool bar and the shipped key set name their commands by the
// header's names: each name is a command's, and no command is written as a bare number.
TEST_F(CommandRoutes, TheResourcesNameEachCommandByAHeaderName) {
    const auto known = [](const QString& name) {
        UINT id = 0;
        return LookUpCommandName(name.toStdString(), id) == TRUE;
    };
    const auto isCommandNumber = [](UINT n) { return n >= 0x8000 && CommandNameOf(n) != nullptr; };
    int named = 0;
    const std::function<void(const QJsonArray&, const QString&)> walk = [&](const QJsonArray& items,
                                                                          const QString& file) {
        for (const QJsonValue& v : items) {
            const QJsonObject o = v.toObject();
            if (o.contains(QStringLiteral("items"))) walk(o.value(QStringLiteral("items")).toArray(), file);
            if (!o.contains(QStringLiteral("id"))) continue;
            const QJsonValue id = o.value(QStringLiteral("id"));
            EXPECT_TRUE(id.isString() && known(id.toString()))
                << file.toStdString() << ": " << o.value(QStringLiteral("text")).toString().toStdString();
            ++named;
        }
    };
    for (const QString& f : QDir(QStringLiteral(":/menus")).entryList({QStringLiteral("*.json")})) {
        QFile file(QStringLiteral(":/menus/") + f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        walk(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("menu")).toArray(), f);
    }
    EXPECT_GT(named, 500);

    QFile strings(QStringLiteral(":/strings/quelt.json"));
    ASSERT_TRUE(strings.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(strings.readAll()).object();
    for (auto it = table.begin(); it != table.end(); ++it) {
        bool number = false;
        const UINT n = it.key().toUInt(&number);
        if (number)
            EXPECT_FALSE(isCommandNumber(n)) << "status text under a bare number: " << n;
        else
            EXPECT_TRUE(known(it.key())) << "status text under an unknown name: " << it.key().toStdString();
    }
    // The table as the program's start registers it.
    RegisterProgramStrings();
    CString status;
    ASSERT_TRUE(status.LoadString(ID_CARD_NEXT));
    EXPECT_EQ(status, SJ("次のカードに移動します\n次のカード"));

    for (const QString& f : QDir(QStringLiteral(":/toolbars")).entryList({QStringLiteral("*.json")})) {
        QFile file(QStringLiteral(":/toolbars/") + f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("buttons")).toArray())
            EXPECT_TRUE(v.isString() ? known(v.toString()) : v.toInt() == 0) << f.toStdString();
    }

    std::ifstream in(QUELT_DEFAULT_KEYS, std::ios::binary);
    Json::Value root;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(in, root));
    for (const Json::Value& b : root["bindings"])
        EXPECT_TRUE(b["command"].isString() && known(QString::fromStdString(b["command"].asString())))
            << b["key"].asString();
}

}  // namespace
