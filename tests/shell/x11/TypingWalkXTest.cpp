// The card-form typing walk with its keys sent through the X server to the real program, at a
// practised hand's pace: the toolkit's own focus, menu and shortcut handling is what the keys
// meet. The steps and the model are CardFormWalk.h's, typing ASCII keys only (no input method
// runs on the private display). The walk waits for the program where a person waits for the
// screen (after a menu opens, before reading where the caret stands) and types ahead elsewhere,
// also right after a menu's item key.
//
// The test command walks a few hundred steps from a fixed seed. Another seed or length by hand:
//   QUELT_WALK_SEED=<n> QUELT_WALK_STEPS=<n> build/tests/shell/x11/shell_x11_tests --gtest_filter='TypingWalkX.*'
// On a difference the test prints the seed and the shortest failing list of steps it finds.
#include <X11/keysym.h>

#include <QApplication>
#include <QTest>

#include "CardFormWalk.h"
#include "Dialog.h"
#include "XKeyboard.h"

namespace {

using walk::Op;
using walk::Step;

class TypingWalkX : public walk::CardFormWalk {
protected:
    void SetUp() override {
        CardFormWalk::SetUp();
        ASSERT_TRUE(keys.Ok()) << "no XTest on the private display";
    }

    // The program as its own main loop runs it, its main window active on the desktop.
    bool Launch() override {
        // A key gone astray into a command that opens a dialog is a difference, never a hang.
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            Differ("dialog " + std::to_string(id) + " opened");
            d.EndDialog(IDCANCEL);
        });
        if (!Start({path})) return false;
        app->StartIdleProcessing();
        QWidget* main = Main()->GetWidget();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main)) return false;
        keys.WaitIdle();
        return true;
    }
    void Halt() override {
        keys.WaitIdle();
        app->StopIdleProcessing();
    }

    static unsigned long Sym(int key) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return XK_a + static_cast<unsigned long>(key - Qt::Key_A);
        switch (key) {
        case Qt::Key_Tab: return XK_Tab;
        case Qt::Key_Return: return XK_Return;
        case Qt::Key_Escape: return XK_Escape;
        case Qt::Key_Left: return XK_Left;
        case Qt::Key_Right: return XK_Right;
        case Qt::Key_Up: return XK_Up;
        case Qt::Key_Down: return XK_Down;
        case Qt::Key_End: return XK_End;
        case Qt::Key_F2: return XK_F2;
        case Qt::Key_F4: return XK_F4;
        case Qt::Key_F6: return XK_F6;
        default: ADD_FAILURE() << "no X key for " << key; return XK_VoidSymbol;
        }
    }
    static unsigned Modifiers(Qt::KeyboardModifiers mods) {
        return (mods & Qt::ShiftModifier ? XKeyboard::kShift : 0u) | (mods & Qt::ControlModifier ? XKeyboard::kCtrl : 0u) |
               (mods & Qt::AltModifier ? XKeyboard::kAlt : 0u);
    }

    void SendEditorKeys(const Step& s) override {
        switch (s.op) {
        case Op::kType:
        case Op::kShiftFirst: keys.Type(s.text); break;
        case Op::kBackSpace: keys.Press(XK_BackSpace); break;
        case Op::kLeft: keys.Press(XK_Left); break;
        case Op::kShiftLeft: keys.Press(XK_Left, XKeyboard::kShift); break;
        case Op::kHome: keys.Press(XK_Home); break;
        case Op::kEnd: keys.Press(XK_End); break;
        case Op::kCtrlA: keys.Press(XK_a, XKeyboard::kCtrl); break;
        case Op::kCtrlC: keys.Press(XK_c, XKeyboard::kCtrl); break;
        case Op::kCtrlX: keys.Press(XK_x, XKeyboard::kCtrl); break;
        case Op::kCtrlV: keys.Press(XK_v, XKeyboard::kCtrl); break;
        case Op::kCtrlZ: keys.Press(XK_z, XKeyboard::kCtrl); break;
        default: ADD_FAILURE() << "no X keys for" << walk::Describe(s); break;
        }
    }
    void Press(int key, Qt::KeyboardModifiers mods) override { keys.Press(Sym(key), Modifiers(mods)); }
    void TypeAscii(const std::string& text) override { keys.Type(text); }
    // A person waits for the menu to show, then presses its item's letter and types on at once.
    void Menu(int menuKey, int itemKey) override {
        keys.Press(Sym(menuKey), XKeyboard::kAlt);
        keys.WaitIdle();
        keys.Press(Sym(itemKey));
    }
    void Idle() override { keys.WaitIdle(); }
    void Settle() override { keys.WaitIdle(); }

    XKeyboard keys{12};
};

TEST_F(TypingWalkX, WhatIsTypedIsWhatTheFileHolds) {
    const unsigned long seed = walk::EnvNumber("QUELT_WALK_SEED", 60);
    const std::size_t count = walk::EnvNumber("QUELT_WALK_STEPS", 250);
    const std::vector<Step> steps = walk::GenerateCardFormSteps(seed, count, true, false);
    if (const walk::Failure first = Run(steps))
        walk::ReportShrunk(seed, steps, first, [this](const std::vector<Step>& s) { return Run(s); }, 16);
}

}  // namespace
