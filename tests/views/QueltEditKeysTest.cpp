// The value edit's key routing: which keys stay with the edit, which leave the item, which go
// to the key table; Enter in its forms; the wheel over an edit that cannot scroll.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <map>
#include <tuple>
#include <vector>

#include "CardFormHost.h"
#include "CommandIds.h"
#include "Menu.h"
#include "../platform_core/ProfileFixture.h"
#include "QueltEdit.h"
#include "QueltView.h"
#include "StandardIds.h"
#include "VirtualKeys.h"

namespace {

// Records the commands it receives; it runs every command unless told to run none.
class Recorder : public CWnd {
public:
    std::vector<UINT> commands;
    bool runsNone = false;
    // Only LOWORD(wParam), the command id, is kept; returning TRUE reports each command as
    // handled.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    // Asked whether a handler exists (the handler information is given): yes, unless it runs none.
    BOOL OnCmdMsg(UINT, int, void*, void* pHandlerInfo) override {
        // Returning FALSE while runsNone is set makes every command look unhandled, which the
        // select-all case relies on.
        return pHandlerInfo != nullptr && !runsNone;
    }
};

// The card form, counting what reaches it.
class Form : public CQueltView {
public:
    int wheels = 0;
    int keyboardFocus = 0;
    // ID_FORM_FOCUS_BY_KEYBOARD is counted, and every command still goes on to CQueltView.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == ID_FORM_FOCUS_BY_KEYBOARD) ++keyboardFocus;
        return CQueltView::OnCommand(wParam, lParam);
    }
    // Counts each wheel event and returns TRUE without calling the base, so the event stops at the
    // form.
    BOOL OnMouseWheel(UINT, short, CPoint) {
        ++wheels;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
// The message map routes WM_MOUSEWHEEL to OnMouseWheel; without it the counter would stay 0.
BEGIN_MESSAGE_MAP(Form, CQueltView)
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

class KeyHost : public ICardFormHost {
public:
    CardFormSwitches switches;
    // Keyed by (virtual key, alt, shift, ctrl); FindKeyCommand returns 0 for an unbound
    // combination.
    std::map<std::tuple<int, int, int, int>, int> keys;
    CWnd* main = nullptr;
    // Returned by value on each call, so switches changed between cases take effect with the next
    // key.
    CardFormSwitches Switches() override { return switches; }
    int FindKeyCommand(int vk, int alt, int shift, int ctrl) override {
        const auto it = keys.find({vk, alt, shift, ctrl});
        return it == keys.end() ? 0 : it->second;
    }
    CWnd* MainWindow() override { return main; }
};

constexpr DWORD kBase = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
// kSingle and kMulti both carry ES_MULTILINE; only kMulti can scroll vertically.
constexpr DWORD kSingle = kBase | ES_AUTOHSCROLL | ES_MULTILINE;
constexpr DWORD kMulti = kBase | WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;

class EditKeys : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // The visible top window holds the form, while main stays hidden and only receives
        // commands through host.main.
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE,
                                 CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
        form = new Form;
        ASSERT_TRUE(form->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &top, 1));
        // Activating the top window lets the QTest key clicks reach the focused edit.
        QApplication::setActiveWindow(top.GetWidget());
        host.main = &main;
        // SetCardFormHost returns the host it replaces, which TearDown puts back first.
        previous = SetCardFormHost(&host);
    }
    void TearDown() override {
        SetCardFormHost(previous);
        // The edit, a child of the form, is destroyed and freed before top, which holds the form.
        if (edit) edit->DestroyWindow();
        delete edit;
        top.DestroyWindow();
        main.DestroyWindow();
        ProfileFixture::TearDown();
    }
    // A fresh edit with this style, text and caret.
    CQueltEdit& Edit(DWORD style, const char* text, int caret) {
        // Any earlier edit is destroyed first so that only one control in the form has id 6000.
        if (edit) edit->DestroyWindow();
        delete edit;
        edit = new CQueltEdit;
        EXPECT_TRUE(edit->Create(style, CRect(10, 10, 300, 120), form, 6000));
        edit->SetWindowText(text);
        edit->SetFocus();
        edit->SetSel(caret, caret);
        // Commands from creating and focusing the edit are cleared, so a case sees only those from
        // its key.
        main.commands.clear();
        return *edit;
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(edit->GetWidget(), key, mods);
        // Processing events lets anything the key posted be handled before the checks.
        QApplication::processEvents();
    }
    CString Text() const {
        CString s;
        edit->GetWindowText(s);
        return s;
    }
    int Caret() const {
        int s = 0, e = 0;
        edit->GetSel(s, e);
        // After a collapsed SetSel, the end of the selection is the caret.
        return e;
    }

    CWnd top;
    Recorder main;
    Form* form = nullptr;
    CQueltEdit* edit = nullptr;
    KeyHost host;
    ICardFormHost* previous = nullptr;
};

using Commands = std::vector<UINT>;

TEST_F(EditKeys, ArrowsLeaveTheItemAtItsEdges) {
    struct Case {
        const char* what;
        int cursorMove, cursorRightMove;
        int caret;
        Qt::Key key;
        Commands commands;
        int caretAfter;  // -1: not checked
    };
    // "ab\r\ncd\r\nef": line 1 holds 0-1, line 2 holds 4-5, line 3 holds 8-9.
    const Case cases[] = {
        {"Up inside moves the caret", 1, 0, 5, Qt::Key_Up, {}, 1},
        {"Down inside moves the caret", 1, 0, 5, Qt::Key_Down, {}, 9},
        {"Up on the first line", 1, 0, 1, Qt::Key_Up, {ID_ITEM_PREV}, 1},
        {"Down on the last line", 1, 0, 9, Qt::Key_Down, {ID_ITEM_NEXT_BY_ARROW}, 9},
        {"System/CursorMove 0 keeps Up", 0, 0, 1, Qt::Key_Up, {}, -1},
        {"Right at the end, CursorRightMove 1", 1, 1, 10, Qt::Key_Right, {ID_ITEM_NEXT_BY_ARROW}, 10},
        {"Left at the start, CursorRightMove 1", 1, 1, 0, Qt::Key_Left, {ID_ITEM_PREV}, 0},
        {"Left inside moves the caret", 1, 1, 5, Qt::Key_Left, {}, 4},
        {"Right at the end, CursorRightMove 0", 1, 0, 10, Qt::Key_Right, {}, 10},
    };
    for (const Case& c : cases) {
        host.switches.cursorMove = c.cursorMove;
        host.switches.cursorRightMove = c.cursorRightMove;
        Edit(kMulti, "ab\r\ncd\r\nef", c.caret);
        Press(c.key);
        EXPECT_EQ(main.commands, c.commands) << c.what;
        // The CursorMove 0 case leaves the caret unchecked.
        if (c.caretAfter >= 0) {
            EXPECT_EQ(Caret(), c.caretAfter) << c.what;
        }
    }
    EXPECT_GT(form->keyboardFocus, 0) << "each key-down tells the form";
}

TEST_F(EditKeys, KeysReachTheKeyTableOnlyWhereTheEditHasNoUseForThem) {
    // Keys as (key, alt, shift, ctrl): plain A, Ctrl+A, Home, and VK_F1 + 4, which is F5.
    host.keys[{'A', 0, 0, 0}] = ID_CARD_NEXT;
    host.keys[{'A', 0, 0, 1}] = ID_CARD_PREV;
    host.keys[{VK_HOME, 0, 0, 0}] = ID_EDIT_HISTORY;
    host.keys[{VK_F1 + 4, 0, 0, 0}] = ID_EDIT_INSERT_DATE_TIME;
    struct Case {
        const char* what;
        int editKeyNormal;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        Commands commands;
        const char* text;
    };
    const Case cases[] = {
        {"a plain letter is typed", 1, Qt::Key_A, Qt::NoModifier, {}, "xya"},
        {"Ctrl and a letter runs its command", 1, Qt::Key_A, Qt::ControlModifier, {ID_CARD_PREV}, "xy"},
        {"a function key runs its command", 1, Qt::Key_F5, Qt::NoModifier, {ID_EDIT_INSERT_DATE_TIME}, "xy"},
        {"Home stays with the edit", 1, Qt::Key_Home, Qt::NoModifier, {}, "xy"},
        {"Home without System/EditKeyNormal", 0, Qt::Key_Home, Qt::NoModifier, {ID_EDIT_HISTORY}, "xy"},
    };
    for (const Case& c : cases) {
        host.switches.editKeyNormal = c.editKeyNormal;
        // The caret sits at 2, the end of "xy": a typed letter appends, and a key that runs a
        // command leaves the text as it was.
        Edit(kSingle, "xy", 2);
        Press(c.key, c.mods);
        EXPECT_EQ(main.commands, c.commands) << c.what;
        EXPECT_EQ(Text(), c.text) << c.what;
    }
}

TEST_F(EditKeys, Enter) {
    struct Case {
        const char* what;
        DWORD style;
        bool bound;
        int editKeyNormal;
        Commands commands;
        const char* text;
    };
    const Case cases[] = {
        {"single line, unbound: next item", kSingle, false, 1, {ID_ITEM_NEXT}, "ab"},
        {"single line, bound: its command", kSingle, true, 1, {ID_CARD_NEXT}, "ab"},
        {"want-return: a line break", kMulti | ES_WANTRETURN, false, 1, {}, "ab\r\n"},
        {"want-return beats a binding", kMulti | ES_WANTRETURN, true, 1, {}, "ab\r\n"},
        {"want-return, bound, no EditKeyNormal", kMulti | ES_WANTRETURN, true, 0, {ID_CARD_NEXT}, "ab"},
        {"tall without want-return: next item", kMulti, false, 1, {ID_ITEM_NEXT}, "ab"},
        {"right-aligned, unbound", kBase | ES_AUTOHSCROLL | ES_RIGHT, false, 1,
         {ID_ITEM_NEXT}, "ab"},
        {"right-aligned, bound", kBase | ES_AUTOHSCROLL | ES_RIGHT, true, 1, {ID_CARD_NEXT}, "ab"},
        {"right-aligned multi-line never gets Enter", kMulti | ES_WANTRETURN | ES_RIGHT, false, 1,
         {ID_ITEM_NEXT}, "ab"},
    };
    for (const Case& c : cases) {
        // Cleared for each case because only the bound cases map Enter to ID_CARD_NEXT.
        host.keys.clear();
        if (c.bound) host.keys[{VK_RETURN, 0, 0, 0}] = ID_CARD_NEXT;
        host.switches.editKeyNormal = c.editKeyNormal;
        Edit(c.style, "ab", 2);
        Press(Qt::Key_Return);
        EXPECT_EQ(main.commands, c.commands) << c.what;
        EXPECT_EQ(Text(), c.text) << c.what;
    }
}

TEST_F(EditKeys, AKeyWhoseCommandNoWindowRunsStaysWithTheEditAndLeavingMovesTheFocus) {
    // With runsNone, OnCmdMsg reports no handler, so Ctrl+A, bound to ID_EDIT_SELECT_ALL, is not
    // sent and the edit selects all by itself.
    main.runsNone = true;
    host.keys[{'A', 0, 0, 1}] = ID_EDIT_SELECT_ALL;
    Edit(kSingle, "xy", 2);
    Press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(main.commands, Commands{});
    int start = -1, end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2) << "the edit selected all itself";
    EXPECT_EQ(Text(), "xy");

    enum { kBefore, kAfter };
    const struct {
        const char* what;
        DWORD style;
        Qt::Key key;
        bool last;  // no control after the edit
        int focus;
    } cases[] = {
        {"Enter goes on to the next control", kSingle, Qt::Key_Return, false, kAfter},
        {"so does a right-aligned edit's Enter", kBase | ES_AUTOHSCROLL | ES_RIGHT, Qt::Key_Return,
         false, kAfter},
        {"Down on the last line", kMulti, Qt::Key_Down, false, kAfter},
        {"Up on the first line goes back", kMulti, Qt::Key_Up, false, kBefore},
        {"Enter in the last control comes round to the first", kSingle, Qt::Key_Return, true,
         kBefore},
    };
    for (const auto& c : cases) {
        // The edit after another one and, unless it is the last, before a third, in tab order.
        CEdit before, after;
        // before is created ahead of the edit and after follows it, which gives the tab order
        // before, edit, after.
        ASSERT_TRUE(before.Create(kSingle, CRect(10, 130, 100, 150), form, 6001));
        Edit(c.style, "ab", 0);
        if (!c.last) {
            ASSERT_TRUE(after.Create(kSingle, CRect(10, 160, 100, 180), form, 6002));
        }
        Press(c.key);
        // runsNone is still set, so no command is recorded and only the edit's own focus move is
        // checked; with no after, Enter wraps round to before.
        EXPECT_EQ(CWnd::GetFocus(), c.focus == kAfter ? &after : &before) << c.what;
        EXPECT_EQ(main.commands, Commands{}) << c.what;
        before.DestroyWindow();
        // after exists only when the case created it.
        if (after.m_hWnd) after.DestroyWindow();
    }
}

TEST_F(EditKeys, TheWheelOverAnEditThatCannotScrollGoesToTheForm) {
    const auto wheel = [&](int delta) {
        const QPoint at(20, 20);
        // A delta of 120 is one notch up and -120 one notch down; both are sent straight to the
        // edit's widget.
        QWheelEvent e(at, edit->GetWidget()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(edit->GetWidget(), &e);
    };
    Edit(kSingle, "one line", 0);
    wheel(-120);
    wheel(120);
    // A single line cannot scroll either way, so both notches reach the form.
    EXPECT_EQ(form->wheels, 2);

    CString lines;
    for (int i = 0; i < 60; ++i) lines += "line\r\n";
    Edit(kMulti, lines, 0);
    QApplication::processEvents();
    // Reset because the two notches above were already counted.
    form->wheels = 0;
    wheel(120);
    EXPECT_EQ(form->wheels, 1) << "at the top it cannot scroll up";
    wheel(-120);
    EXPECT_EQ(form->wheels, 1) << "it scrolls itself down";
}

}  // namespace

namespace {

TEST_F(EditKeys, TheRightButtonShowsTheCardEditMenuForTheMainWindow) {
    Edit(kSingle, "text", 0);
    std::vector<UINT> shown;
    // The observer records each item id of the popup and returns ID_EDIT_COPY as the chosen item.
    platform_testing::SetPopupMenuObserver([&](CMenu& menu, CPoint) -> UINT {
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) shown.push_back(menu.GetMenuItemID(i));
        return ID_EDIT_COPY;
    });
    QTest::mousePress(edit->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(edit->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QApplication::processEvents();
    // Cleared before the ASSERT, which would end the test early and leave the observer set.
    platform_testing::SetPopupMenuObserver(nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), ID_EDIT_UNDO);
    EXPECT_EQ(shown.back(), ID_ITEM_PROPERTIES);
    // The chosen item is sent to the main window, not to the edit.
    EXPECT_EQ(main.commands, std::vector<UINT>{ID_EDIT_COPY});
}

}  // namespace
