// The card form in the running program, with the shipped keys: find within an item through its
// dialog, a file without cards, a resize in move mode, and the key table's keys in a choice list.
#include "ShellFixture.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "Codec932.h"
#include "CustomFileSaveDlg.h"
#include "Dialog.h"
#include "Edit.h"
#include "ListBox.h"
#include "KeyboardPress.h"
#include "MDIChildWnd.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltHints.h"
#include "QueltView.h"
#include "Screenshot.h"
#include "VirtualKeys.h"

namespace {

class CardFormApp : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        platform_testing::ResetKeyboardState();
        GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::ResetKeyboardState();
        Shell::TearDown();
    }
    // The card form of the active document window, when it is a card window.
    CQueltView* CardForm() {
        auto* frame = dynamic_cast<CQueltFrame*>(Main()->MDIGetActive());
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        PressLikeKeyboard(Main()->GetWidget(), key, mods);
    }
    void Focus(CWnd* wnd) {
        QApplication::setActiveWindow(Main()->GetWidget());
        wnd->SetFocus();
        QApplication::processEvents();
    }
    static CString TextOf(CWnd* wnd) {
        CString s;
        wnd->GetWindowText(s);
        return s;
    }
    static std::pair<int, int> Selection(CWnd* edit) {
        int start = 0, end = 0;
        static_cast<CEdit*>(edit)->GetSel(start, end);
        return {start, end};
    }
    std::vector<std::string> QuestionsAsked() const {
        std::vector<std::string> texts;
        for (const auto& q : host.Questions()) texts.push_back(CStringToUtf8(q.text));
        return texts;
    }
};

// 項目内検索 opens its dialog and searches the value that had the focus before it; the next
// search goes on from the match it selected.
TEST_F(CardFormApp, FindInItemSearchesTheValueFocusedBeforeItsDialog) {
    ASSERT_TRUE(Start({WriteFile("find.qcsv", SJ("名前,メモ\r\nx,ABCabc\r\n").ToStdString())}));
    CQueltView* form = CardForm();
    ASSERT_NE(form, nullptr);
    CWnd* memo = form->m_pValues[1];
    Focus(memo);
    Press(Qt::Key_Home);
    int dialogs = 0;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != 235) return;
        ++dialogs;
        QApplication::processEvents();  // the dialog has become the active window
        ASSERT_EQ(QApplication::activeWindow(), d.GetWidget());
        d.SetDlgItemText(158, "abc");
        d.ClickButton(IDOK);
    });
    Press(Qt::Key_E, Qt::AltModifier);  // 編集
    Press(Qt::Key_Q);                   // 項目内検索(&Q)
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(QuestionsAsked(), std::vector<std::string>{}) << "no 項目を選択してください";
    EXPECT_EQ(Selection(memo), std::make_pair(0, 3)) << "letter case ignored: ABC";

    Press(Qt::Key_E, Qt::AltModifier);
    Press(Qt::Key_W);  // 項目内を次検索(&W)
    EXPECT_EQ(Selection(memo), std::make_pair(3, 6));
    host.Answer(IDOK);
    Main()->SendMessage(WM_COMMAND, 33126);
    EXPECT_EQ(QuestionsAsked(), std::vector<std::string>{"検索語が見つかりません"});
    EXPECT_EQ(dialogs, 1);
}

}  // namespace
