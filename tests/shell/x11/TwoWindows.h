#pragma once
// Two windows on one card file, side by side, on the X server: the program started on a small
// file, a second window opened on it and the two laid side by side through the ウィンドウ menu's
// letters, with keys and clicks sent through the server (XKeyboard).
#include <X11/keysym.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTest>
#include <string>
#include <vector>

#include "Codec932.h"
#include "Dialog.h"
#include "Edit.h"
#include "MDIChildWnd.h"
#include "MouseClicks.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltView.h"
#include "ShellFixture.h"
#include "XKeyboard.h"
#include "XShell.h"

namespace two_windows {

constexpr const char* kFile = "name,zip,addr,tel\r\nA,060,Sapporo,011\r\nB,980,Sendai,022\r\n";
constexpr int kName = 0;
constexpr int kZip = 1;
constexpr int kAddr = 2;

class TwoWindows : public XShell {
protected:
    // The program on the file as its own main loop runs it, with a second window: a new window
    // on the file (ウィンドウ › 新しいウィンドウを開く), or a second file's; both maximised as a
    // fresh profile opens them, the second active.
    bool StartWithSecond(bool otherFile) {
        saved = files + "/cards.csv";
        if (!StartActive(WriteFile("cards.csv", kFile))) return false;
        if (otherFile) {
            if (!app->OpenDocumentFile(WriteFile("other.csv", "name,zip\r\nC,100\r\n"))) return false;
        } else {
            Menu(XK_w, XK_n);  // 新しいウィンドウを開く
        }
        keys.WaitIdle();
        const std::vector<CMDIChildWnd*> children = Children();
        if (children.size() != 2) return false;
        first = children[0];
        second = children[1];
        return FormOf(first) != nullptr;
    }
    // The program on the file as its own main loop runs it, a second window opened on it and
    // the two laid side by side, through the ウィンドウ menu's letters; the second is active.
    bool StartTwo() {
        if (!StartWithSecond(false)) return false;
        Menu(XK_w, XK_i);  // 左右に並べて表示
        keys.WaitIdle();
        return FormOf(second) && Main()->MDIGetActive() == second;
    }
    // A person waits for the menu to show, then presses its item's letter.
    void Menu(unsigned long menuKey, unsigned long itemKey) {
        keys.Press(menuKey, XKeyboard::kAlt);
        keys.WaitIdle();
        keys.Press(itemKey);
        keys.WaitIdle();
    }
    static CQueltView* FormOf(CMDIChildWnd* frame) {
        auto* cards = dynamic_cast<CQueltFrame*>(frame);
        return cards ? dynamic_cast<CQueltView*>(cards->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    // A click in the middle of the item's value, as a mouse makes it.
    void ClickValue(CMDIChildWnd* frame, int item) {
        QWidget* w = FormOf(frame)->GetEditControl(item)->GetWidget();
        const QPoint at = w->mapToGlobal(w->rect().center());
        keys.Click(at.x(), at.y());
        keys.WaitIdle();
    }
    // A click on a part of the window's title bar (a button, or the caption), or two.
    void ClickTitle(CMDIChildWnd* frame, QStyle::SubControl part, bool twice = false) {
        QMdiSubWindow* sub = frame->GetSubWindow();
        const QPoint at = sub->mapToGlobal(mouse::TitleBarPart(sub, part));
        keys.Click(at.x(), at.y());
        if (twice) keys.Click(at.x(), at.y());
    }
    // The item whose value holds the keyboard in the window, -1 when none does.
    static int Focused(CMDIChildWnd* frame) { return FormOf(frame)->GetFocusedItem(); }
    static std::string Shown(CMDIChildWnd* frame, int item) {
        CString s;
        FormOf(frame)->GetEditControl(item)->GetWindowText(s);
        return CStringToUtf8(s);
    }
    // Where a window's values differ from the card they are written into, else empty.
    std::string Stale(CMDIChildWnd* frame) {
        CQueltDoc* doc = ActiveDoc();
        const Quelt* card = doc->GetCursorCard();
        std::string what;
        for (int i = 0; i < doc->m_data.GetItemCount(); ++i) {
            const std::string value = CStringToUtf8(card->GetValue(i));
            if (Shown(frame, i) != value)
                what += " item " + std::to_string(i) + " shows \"" + Shown(frame, i) + "\" for \"" +
                        value + "\"";
        }
        return what;
    }
    CMDIChildWnd* first = nullptr;
    CMDIChildWnd* second = nullptr;
};

}  // namespace two_windows
