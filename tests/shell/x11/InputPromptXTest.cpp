// The one-line prompt that asks for a name opens with the present name selected, as a dialog's
// first edit opens on the desktop: typing replaces the name, it is not added to it. Keys go
// through the X server, dialogs nested as the program nests them.
#include <X11/keysym.h>

#include <QTest>

#include "Codec932.h"
#include "Dialog.h"
#include "InputDlg.h"
#include "ListBox.h"
#include "XShell.h"

namespace {

class InputPrompt : public XShell {
protected:
    // The dialog brought to the keyboard, as a person waits for it to show; false when it did
    // not become active.
    bool Active(CDialog& d) {
        d.GetWidget()->activateWindow();
        keys.WaitIdle();
        return QTest::qWaitForWindowActive(d.GetWidget());
    }
    // Enter in the prompt: OK takes the text. One that did not (a key gone astray) fails the
    // test rather than leave the dialog waiting.
    void Enter(CDialog& d) {
        auto& prompt = dynamic_cast<CInputDlg&>(d);
        const CString before = prompt.m_strText;
        keys.Press(XK_Return);
        keys.WaitIdle();
        if (prompt.m_strText == before) {
            ADD_FAILURE() << "Enter did not answer the prompt";
            d.EndDialog(IDCANCEL);
        }
    }
    // A button pressed by its letter, and the time its press takes on screen (the toolkit shows
    // it pressed for a moment before it acts) waited for until 'done'.
    template <class Done>
    bool PressButton(unsigned long letter, Done done) {
        keys.Press(letter, XKeyboard::kAlt);
        keys.WaitIdle();
        return QTest::qWaitFor(done, 3000);
    }
};

// 新規データベース作成: two items added, the first chosen in the list, 修正 by its letter; the
// prompt shows "abc", and "xyz" typed over it is the item's new name.
TEST_F(InputPrompt, TheNewFilesItemPromptReplacesTheName) {
    ASSERT_TRUE(StartActive(WriteFile("cards.csv", "name,note\r\nabc,x\r\n")));
    std::string prompted, listed;
    bool newFile = false, answered = false;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id == 110) {
            newFile = true;
            if (!Active(d)) {
                ADD_FAILURE() << "the new-file dialog did not become active";
            } else {
                auto* list = static_cast<CListBox*>(d.GetDlgItem(123));
                keys.Type("abc");
                EXPECT_TRUE(PressButton(XK_a, [&] { return list->GetCount() == 1; }));  // 追加
                keys.Type("def");
                EXPECT_TRUE(PressButton(XK_a, [&] { return list->GetCount() == 2; }));
                keys.Press(XK_i, XKeyboard::kAlt);  // the list of items
                keys.Press(XK_Home);
                EXPECT_TRUE(PressButton(XK_e, [&] { return answered; }));  // 修正
                CString first;
                if (list->GetCount() > 0) list->GetText(0, first);
                listed = CStringToUtf8(first);
            }
            d.EndDialog(IDCANCEL);
        } else if (id == 102) {
            if (!Active(d)) {
                ADD_FAILURE() << "the prompt did not become active";
                d.EndDialog(IDCANCEL);
            } else {
                prompted = Text(d.GetDlgItem(104));
                keys.Type("xyz");
                Enter(d);
            }
            answered = true;
        } else {
            ADD_FAILURE() << "dialog " << id << " opened";
            d.EndDialog(IDCANCEL);
        }
    });
    keys.Press(XK_n, XKeyboard::kCtrl);
    keys.WaitIdle();
    ASSERT_TRUE(newFile);
    EXPECT_EQ(prompted, "abc");
    EXPECT_EQ(listed, "xyz");
}

// カード › 項目名の変更 from the menu by its letters: the name typed over the present one is the
// item's name, and Ctrl+S saves it.
TEST_F(InputPrompt, TheItemRenamePromptReplacesTheName) {
    saved = files + "/cards.csv";
    CQueltView* form = StartActive(WriteFile("cards.csv", "name,note\r\nabc,x\r\n")) ? CardFormOf(0) : nullptr;
    ASSERT_NE(form, nullptr);
    form->FocusItem(0);
    keys.WaitIdle();
    bool prompted = false;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != 102) {
            ADD_FAILURE() << "dialog " << id << " opened";
            d.EndDialog(IDCANCEL);
        } else if (!Active(d)) {
            ADD_FAILURE() << "the prompt did not become active";
            d.EndDialog(IDCANCEL);
        } else {
            prompted = true;
            keys.Type("title");
            Enter(d);
        }
    });
    keys.Press(XK_c, XKeyboard::kAlt);
    keys.WaitIdle();  // the menu shown
    keys.Press(XK_n);
    keys.WaitIdle();
    ASSERT_TRUE(prompted);
    keys.Press(XK_s, XKeyboard::kCtrl);
    keys.WaitIdle();
    EXPECT_EQ(Saved(), "title,note\r\nabc,x\r\n");
}

}  // namespace
