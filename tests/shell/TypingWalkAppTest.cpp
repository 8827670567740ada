// A randomised walk through the running program that types as people do: capitals with Shift
// pressed and released as keys of their own, digits and signs, input-method commits with and
// without a pre-edit, Ctrl+C/X/V/A/Z, BackSpace, caret keys, Tab and Enter; card changes and
// card additions by key and through the menu bar with typing sent at once after them (before
// the program has run its queued events); edits in the list's cells; Ctrl+S; the roads that close
// or save the document, and the answers to their question; compositions left open in a value or
// a list cell and ended by a tool-bar button, a menu command chosen with the mouse or a sort.
// The keys are the toolkit's events, sent to the widget that has the focus at each event; the model and the steps are CardFormWalk.h's.
//
// The test command walks a few hundred steps from a fixed seed. A longer walk by hand:
//   QUELT_WALK_SEED=<n> QUELT_WALK_STEPS=<n> build/tests/shell/shell_tests --gtest_filter='TypingWalk.*'
// On a difference the test prints the seed and the shortest failing list of steps it finds.
#include <QApplication>

#include "CardFormWalk.h"
#include "KeyboardInput.h"
#include "KeyboardPress.h"

namespace {

using walk::Op;
using walk::Step;

class TypingWalk : public walk::CardFormWalk {
protected:
    bool Launch() override {
        typeAhead = false;
        return Start({path});
    }
    // Keys typed ahead after a menu command wait in the event queue behind the command the menu
    // posted, as a keyboard's do; other keys go at once, before the program runs its events.
    template <typename F>
    void Send(F keys) {
        if (typeAhead)
            QMetaObject::invokeMethod(qApp, keys, Qt::QueuedConnection);
        else
            keys();
    }
    void SendEditorKeys(const Step& s) override {
        Send([s] { walk::SendKeys(walk::Focus, s); });
    }
    // Where the keyboard's events go: an open menu, else the focused widget.
    static QWidget* Target() {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup : walk::Focus();
    }
    void Press(int key, Qt::KeyboardModifiers mods) override {
        QString text;
        if (mods == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
            text = QChar(key - Qt::Key_A + 1);
        else if (mods == Qt::NoModifier && key == Qt::Key_Tab)
            text = "\t";
        else if (mods == Qt::NoModifier && key == Qt::Key_Return)
            text = "\r";
        else if (mods == Qt::NoModifier && key == Qt::Key_Escape)
            text = "\x1b";
        Send([=] { keyboard::Chord(Target, key, mods, text); });
    }
    void TypeAscii(const std::string& text) override {
        Send([text] { keyboard::Type(Target, text.c_str()); });
    }
    // The menu opens on its letter and shows before the item's letter comes.
    void Menu(int menuKey, int itemKey) override {
        PressLikeKeyboard(Main()->GetWidget(), static_cast<Qt::Key>(menuKey), Qt::AltModifier);
        keyboard::Chord(Target, itemKey, Qt::NoModifier, QString(QChar(itemKey - Qt::Key_A + 'a')));
        typeAhead = true;
    }
    void Idle() override {
        typeAhead = false;
        QApplication::processEvents();
        if (!app) return;
        LONG count = 0;
        while (app->OnIdle(count++)) {
        }
    }

    bool typeAhead = false;

    std::vector<Step> Generate(unsigned long seed, std::size_t count, bool extras = true) {
        return walk::GenerateCardFormSteps(seed, count, extras);
    }
};

// Cases the walk found, each the shortest it reported for its seed.
TEST_F(TypingWalk, CasesItFound) {
    const struct {
        const char* fault;
        std::vector<Step> steps;
    } cases[] = {
        // Seed 8: the list opened on another card than the first showed the card again in the
        // form and dropped what was typed there and not yet written back.
        {"typing kept when the list opens", {{Op::kAddCardMenu}, {Op::kEnter}, {Op::kType, 0, 0, "7", true},
                                             {Op::kListCell, 2, 0, "\"q\""}}},
        // Shift pressed for the capital D, a key the edit has no use for, went on to the form,
        // which wrote "Abc " back in the middle of the edit: the document's undo then gave back
        // "Abc ", not the value before the edit.
        {"one write-back per edit", {{Op::kEnter}, {Op::kType, 0, 0, "Abc Def", true}, {Op::kTab}, {Op::kCtrlZ}}},
        // A commit into the value the item list pane shows, written back as it comes: its first
        // change notice found the text as stored and began the run without the undo copy, so
        // the document's undo gave back nothing.
        {"the commit's run keeps its undo copy", {{Op::kCompose, 0, 0, "日本"}, {Op::kTab}, {Op::kCtrlZ}}},
        // Seed 60: a pre-edit in a value, the list window already open, its tool-bar button
        // clicked: the value lost the focus with its composition open and nothing typed, so
        // nothing was written back and the word was gone.
        {"a composition kept when the list window comes to the front",
         {{Op::kListCell, 2, 6, "Q"}, {Op::kComposeEnd, 4, 0, "にほん"}}},
        // Seed 5: a value too long for the first layout at the open, single-line in the wider
        // window after it, took Enter as nothing at all.
        {"Enter goes on from a value the layout made single-line",
         {{Op::kEnter}, {Op::kType, 0, 0, "Abc Def Abc Def Abc Def Abc Def Abc Def"}, {Op::kSave},
          {Op::kCloseKey, 1}, {Op::kEnter}, {Op::kEnter}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.steps).what, "") << c.fault;
    // Seed 13, 974 steps: a value made single-line by a shorter text became a new edit at the
    // end of the Tab order, so Tab from the item before it skipped it.
    EXPECT_EQ(Run(Generate(13, 974, false)).what, "") << "Tab order kept when a value becomes single-line";
}

TEST_F(TypingWalk, WhatIsTypedIsWhatTheFileHolds) {
    const unsigned long seed = walk::EnvNumber("QUELT_WALK_SEED", 60);
    const std::size_t count = walk::EnvNumber("QUELT_WALK_STEPS", 300);
    const std::vector<Step> steps = Generate(seed, count);
    if (const walk::Failure first = Run(steps))
        walk::ReportShrunk(seed, steps, first, [this](const std::vector<Step>& s) { return Run(s); }, 80);
}

}  // namespace
