// The commands' prompts: the status bar's text while a command's menu item is highlighted (and
// the tool tip of its button), for every command whose text is laid down, in the menu bar and
// in the context menus alike.
#include "ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <string>

#include "Codec932.h"
#include "CommandIds.h"
#include "FrameWnd.h"
#include "KeyboardPress.h"
#include "Menu.h"
#include "QtText.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "StandardIds.h"
#include "TextSupport.h"

namespace {

class StatusTexts : public Shell {
protected:
    std::string StatusText() { return U(Main()->m_wndStatusBar.GetPaneText(0)); }

    // The item of a command in a shown menu (or one of its submenus), found by its text.
    static QAction* ItemOf(QMenu* menu, const CString& text) {
        for (QAction* a : menu->actions()) {
            if (a->menu())
                if (QAction* inner = ItemOf(a->menu(), text)) return inner;
            if (!a->isSeparator() && a->text() == ToQString(text)) return a;
        }
        return nullptr;
    }
    // The status bar's text while the command's item is highlighted in a shown menu, as the
    // mouse or the arrow keys highlight it. A submenu is filled anew as it opens: its item is
    // looked for again then.
    std::string WhileHighlighted(QMenu* shown, CMenu* menu, UINT id) {
        CString text;
        if (!menu->GetMenuString(id, text, MF_BYCOMMAND)) return "(no item)";
        QAction* item = ItemOf(shown, text);
        if (!item) return "(not shown)";
        auto* holder = qobject_cast<QMenu*>(item->parent());
        if (holder != shown) {
            // Into the submenu by the arrow key, as it opens from its item.
            shown->setActiveAction(holder->menuAction());
            QTest::keyClick(shown, Qt::Key_Right);
            QApplication::processEvents();
            if (QApplication::activePopupWidget() != holder) return "(submenu not opened)";
            item = ItemOf(holder, text);
            if (!item) return "(not shown in the submenu)";
        }
        if (!item->isEnabled()) return "(disabled)";
        holder->setActiveAction(item);
        QApplication::processEvents();
        return StatusText();
    }
};

// Every command whose prompt is laid down shows it on the status bar; where a tool tip is laid
// down, the command's tip is that text.
TEST_F(StatusTexts, EveryLaidDownPromptIsTheCommandsStatusText) {
    ASSERT_TRUE(Start());
    const struct {
        UINT id;
        const char* status;
    } prompts[] = {
        {ID_OPTION_EDITOR, "エディタを起動します"},
        {ID_OPTION_PROGRAMS, "外部のプログラムを起動します"},
        {ID_EDIT_CALCULATE, "計算して入力"},
        {ID_OPTION_VALUE_FONT, "項目内容のフォントを変更します"},
        {ID_EDIT_INSERT_LINE_BREAK, "改行を挿入します"},
        {ID_EDIT_INSERT_TAB, "TABの挿入"},
        {ID_EDIT_INSERT_DATE_TIME, "今日の日付を挿入します"},
        {ID_EDIT_INSERT_NOW, "現在の設定で日時挿入"},
        {ID_EDIT_INSERT_FILE_NAME, "ファイル名を入力します"},
        {ID_ITEM_LENGTH_MAX, "項目の長さを内容の最大にあわせます"},
        {ID_ITEM_LENGTH_MIN, "項目の長さを内容の最小にあわせます"},
        {ID_ITEM_LENGTH_AVERAGE, "項目の長さを内容の平均にあわせます"},
        {ID_ITEM_LENGTH_FIXED, "項目の長さを内容の固定値にします"},
        {ID_ITEM_LENGTH_RESET, "項目の長さを再設定"},
        {ID_OPTION_FONT, "フォントの設定"},
        {ID_ITEM_NEXT, "次の項目へ"},
        {ID_ITEM_NEXT_BY_ARROW, "次の項目へ"},
        {ID_CARD_GO_TO_NUMBER, "指定した番号のカードへ移動"},
        {ID_ITEM_LIST_THIS_ITEM, "項目リストをこの項目にします"},
        {ID_VIEW_SWITCH_LIST_CARD, "一覧表とカードを切り替えます"},
        {ID_VIEW_SWITCH_PANE_CARD, "項目ﾘｽﾄ/ｶｰﾄﾞの切替"},
        {ID_OPTION_REFRESH_LIST, "一覧表の内容を最新のものに更新します"},
        {ID_FORM_FOCUS_BY_KEYBOARD, "キーボード押下時のフラグON（内部メッセージ）"},
        {ID_EDIT_UNDO, "直前に行った動作を戻す"},
        {ID_EDIT_REDO, "以前に行った動作をやり直す"},
        {ID_FORM_SWITCH, "フォームの切り替え"},
        {ID_FORM_SAVE_AS_NEW, "現在画面の新規保存"},
        {ID_EDIT_HISTORY, "過去に入力したデータを再入力できます"},
        {ID_SEARCH_IN_ITEM, "現在の項目内のみを検索"},
        {ID_SEARCH_IN_ITEM_NEXT, "項目内を次検索"},
        {ID_SEARCH_IN_ITEM_PREV, "項目内を前検索"},
        {ID_DATA_OPEN_AS_FILE, "項目内容をファイル名として開く"},
        {ID_VIEW_UPDATE_CHOICES, "選択肢の更新"},
        {ID_EDIT_IME_RECONVERT, "IME再変換"},
        {ID_FORM_RESET_LAYOUT, "画面レイアウトの初期化"},
        {ID_FILE_PRINT_FORM, "印刷する形式を設定します"},
        {ID_VIEW_PRINT_CUSTOM, "印刷カスタム"},
        {ID_EXPORT_BROWSER, "現在のカードをブラウザで表示"},
        {ID_FILE_APPEND_READ, "追加読み込み"},
        {ID_EXPORT_XML, "XML出力"},
        {ID_EXPORT_RTF_TEMPLATE, "RTFのテンプレートに従い出力"},
        {ID_EXPORT_HATENA_COPY_ALL, "はてなダイアリーの表組み"},
        {ID_EXPORT_HATENA_COPY_SELECTED, "はてなダイアリーの表組み"},
        {ID_WEB_UPLOAD, ""},  // none
        {ID_WEB_OPEN_SEARCH_FORM, "ブラウザで検索フォームを開く"},
        {ID_WEB_SEARCH_FORM_SETTINGS, "検索フォーム設定"},
        {ID_WEB_ACCOUNT, "Hasko Webアカウントの設定"},
    };
    for (const auto& p : prompts) EXPECT_EQ(U(AfxCommandPrompt(p.id)), p.status) << p.id;

    const struct {
        UINT id;
        const char* tip;
    } tips[] = {
        {ID_CARD_COPY, "カードのコピー"},  {ID_CARD_CUT, "カードの切り取り"},
        {ID_CARD_PASTE, "カードの貼り付け"}, {ID_CARD_APPEND_PASTE, "追加貼り付け"},
        {ID_EDIT_COPY, "コピー"},          {ID_EDIT_CUT, "切り取り"},
        {ID_EDIT_PASTE, "貼り付け"},        {ID_VIEW_PRINT_CUSTOM, "印刷カスタム"},
    };
    for (const auto& t : tips) EXPECT_EQ(U(AfxCommandTip(t.id)), t.tip) << t.id;
}

// The menu bar's menus show the prompts on the status bar while an item is highlighted; an item
// without one leaves the idle text, and so does a closed menu. (A right click's menu is tried through
// the X server, as a hand opens it.)
TEST_F(StatusTexts, AHighlightedItemShowsItsPromptOnTheStatusBar) {
    ASSERT_TRUE(Start({Sample()}));
    auto* frame = dynamic_cast<CQueltFrame*>(Children().at(0));
    ASSERT_NE(frame, nullptr);
    auto* form = dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1));
    ASSERT_NE(form, nullptr);
    // A value has the keyboard: the commands on it are enabled.
    QApplication::setActiveWindow(Main()->GetWidget());
    form->m_pValues[0]->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(StatusText(), "レディ");
    const struct {
        Qt::Key letter;  // of the menu bar's menu
        UINT id;
        const char* status;
    } bar[] = {
        {Qt::Key_F, ID_FILE_PRINT_FORM, "印刷する形式を設定します"},
        {Qt::Key_F, ID_EXPORT_HATENA_COPY_ALL, "はてなダイアリーの表組み"},
        {Qt::Key_F, ID_WEB_UPLOAD, "レディ"},
        {Qt::Key_E, ID_EDIT_INSERT_DATE_TIME, "今日の日付を挿入します"},
        {Qt::Key_E, ID_EDIT_INSERT_FILE_NAME, "ファイル名を入力します"},
        {Qt::Key_D, ID_DATA_OPEN_AS_FILE, "項目内容をファイル名として開く"},
    };
    CMenu* menuBar = CMenu::FromHandle(Main()->GetMenuBarMenu());
    for (const auto& b : bar) {
        PressLikeKeyboard(Main()->GetWidget(), b.letter, Qt::AltModifier);
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(shown, nullptr) << b.id;
        EXPECT_EQ(WhileHighlighted(shown, menuBar, b.id), b.status) << b.id;
        while (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
        QApplication::processEvents();
    }
}

}  // namespace
