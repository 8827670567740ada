// A randomised walk through the running program that types as people do: capitals with Shift
// pressed and released as keys of their own, digits and signs, input-method commits with and
// without a pre-edit, Ctrl+C/X/V/A/Z, BackSpace, caret keys, Tab and Enter; card changes and
// card additions by key and through the menu bar with typing sent at once after them (before
// the program has run its queued events); edits in the list's cells; Ctrl+S. After each step
// the card form is compared with a plain model of the text (per card, per item, a string with a
// caret and a selection), and each saved file is read back as bytes by the file's rules.
//
// The test command walks a few hundred steps from a fixed seed. A longer walk by hand:
//   QUELT_WALK_SEED=<n> QUELT_WALK_STEPS=<n> build/tests/shell/shell_tests --gtest_filter='TypingWalk.*'
// On a difference the test prints the seed and the shortest failing list of steps it finds.
//
// Home and End in a long value go to the ends of its line on the screen: the model takes the
// caret they leave.
// Ctrl+Z is the program's own undo (the edit's undo while it has one, else the document's);
// the model does not replay it: after an undo it takes the texts as the program shows them.
#include "ShellFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <array>
#include <sstream>

#include "Codec932.h"
#include "KeyboardInput.h"
#include "KeyboardPress.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "TypingWalk.h"
#include "VirtualKeys.h"

namespace {

constexpr int kItems = 3;
constexpr const char* kLastCardQuestion = "最後のカードです。カードを追加しますか？";
// 氏名,ふりがな,郵便番号 and two cards.
const std::string kStartFile =
    "\x8E\x81\x96\xBC,\x82\xD3\x82\xE8\x82\xAA\x82\xC8,\x97\x58\x95\xD6\x94\xD4\x8D\x86\r\n"
    "Sato,\x82\xB3\x82\xC6\x82\xA4,100-0001\r\n"
    "Kato,,\r\n";

using walk::Op;
using walk::Step;

bool ChangesCard(Op op) {
    return op == Op::kNextCard || op == Op::kPrevCard || op == Op::kAddCardMenu || op == Op::kEnter;
}

std::vector<Step> Generate(unsigned long seed, std::size_t count) {
    walk::Dice dice(seed);
    std::vector<Step> steps;
    while (steps.size() < count) {
        const int r = dice(100);
        Step s;
        if (r < 55) {
            s = walk::TypingStep(dice, true);
        } else if (r < 70) {
            static const Op kCommands[] = {Op::kCtrlA, Op::kCtrlC, Op::kCtrlX, Op::kCtrlV, Op::kCtrlZ};
            s.op = dice.Of(kCommands);
        } else if (r < 77) {
            s.op = Op::kTab;
        } else if (r < 85) {
            s.op = Op::kEnter;
        } else if (r < 90) {
            s.op = dice(2) ? Op::kNextCard : Op::kPrevCard;
        } else if (r < 93) {
            s.op = Op::kAddCardMenu;
        } else if (r < 97) {
            s.op = Op::kListCell;
            s.a = dice(kItems);
            s.b = dice(8);
            s.text = dice.Of(walk::kAscii);
        } else {
            s.op = Op::kSave;
        }
        steps.push_back(s);
        // Typing at once after a card change or a card addition, as a fast typist does.
        if (ChangesCard(s.op)) {
            for (int n = 1 + dice(3); n > 0 && steps.size() < count; --n) {
                Step t = walk::TypingStep(dice, true);
                t.atOnce = true;
                steps.push_back(t);
            }
        }
    }
    return steps;
}

// The plain model: per card, per item, the text; the focused value edited as a plain string
// editor does.
struct Model {
    std::vector<std::array<QString, kItems>> cards;
    int card = 0;
    int item = 0;
    walk::Editor editor;

    QString& Text() { return cards[static_cast<std::size_t>(card)][static_cast<std::size_t>(item)]; }
    void FocusMoved() { editor.caret = editor.anchor = -1; }
};

class TypingWalk : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);
        host.OnUnscripted([this](const std::string& text) {
            // The question before a card added at the end is answered OK; any other is a difference.
            if (text != kLastCardQuestion && failure.what.empty()) failure.what = "the program asked: " + text;
        });
    }

    // One walk from a fresh start of the program on the starting file; what differed, if anything.
    walk::Failure Run(const std::vector<Step>& steps) {
        failure = {};
        path = WriteFile("walk.csv", kStartFile);
        platform_testing::ResetKeyboardState();
        QGuiApplication::clipboard()->setText(QString::fromUtf8("貼付A1"));
        model = Model();
        model.editor.clipboard = QString::fromUtf8("貼付A1");
        model.cards = {{"Sato", QString::fromUtf8("さとう"), "100-0001"}, {"Kato", "", ""}};
        if (!Start({path}) || !Form()) {
            failure.what = "the program did not start on the file";
        } else {
            Form()->m_pValues[0]->SetFocus();
            Idle();
            Adopt();
            for (std::size_t i = 0; i < steps.size() && !failure; ++i) {
                const bool nextAtOnce = i + 1 < steps.size() && steps[i + 1].atOnce;
                Do(steps[i]);
                if (!nextAtOnce && !failure) {
                    Idle();
                    Compare();
                }
                if (failure) failure.steps = i + 1;
            }
            if (!failure) {
                Do(Step{Op::kSave});
                if (failure) failure.steps = steps.size();
            }
        }
        Stop();
        return failure;
    }

    void Stop() {
        platform_testing::SetDialogObserver(nullptr);
        if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        platform_testing::ResetKeyboardState();
    }

    void Idle() {
        QApplication::processEvents();
        LONG count = 0;
        while (app->OnIdle(count++)) {
        }
    }
    CQueltView* Form() {
        auto* frame = Children().empty() ? nullptr : dynamic_cast<CQueltFrame*>(Children()[0]);
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    void Chord(int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
        keyboard::Chord(walk::Focus, key, mods, text);
    }
    static std::string Utf8(const QString& s) { return s.toStdString(); }

    // The caret and the selection's other end in the focused edit; false when it is no edit.
    static bool ReadCaret(int* caret, int* anchor) {
        QWidget* focus = QApplication::focusWidget();
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            *caret = *anchor = line->cursorPosition();
            if (line->hasSelectedText()) {
                const int start = line->selectionStart();
                const int end = start + static_cast<int>(line->selectedText().size());
                *anchor = *caret == start ? end : start;
            }
            return true;
        }
        if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) {
            *caret = text->textCursor().position();
            *anchor = text->textCursor().anchor();
            return true;
        }
        return false;
    }

    // The caret and selection of the focused edit, when the model lost track of them.
    void Adopt() {
        walk::Editor& e = model.editor;
        e.text = &model.Text();
        if (e.caret >= 0) return;
        const int length = static_cast<int>(e.text->size());
        e.caret = e.anchor = length;
        if (ReadCaret(&e.caret, &e.anchor)) {
            e.caret = std::min(e.caret, length);
            e.anchor = std::min(e.anchor, length);
        }
    }

    void NextItem() {
        model.FocusMoved();
        if (model.item + 1 < kItems) {
            ++model.item;
            return;
        }
        model.item = 0;
        if (model.card + 1 == static_cast<int>(model.cards.size())) model.cards.push_back({});
        ++model.card;
    }

    void Do(const Step& s) {
        Model& m = model;
        if (walk::IsEditorKey(s.op)) {
            Adopt();
            walk::SendKeys(walk::Focus, s);
            m.editor.Apply(s);
            // A long value wraps: Home and End go to the ends of its line on the screen, which
            // the model does not know; it takes the caret they leave.
            if (s.op == Op::kHome || s.op == Op::kEnd) {
                m.FocusMoved();
                Adopt();
            }
            return;
        }
        switch (s.op) {
        case Op::kCtrlZ:
            walk::SendKeys(walk::Focus, s);
            Idle();
            Reread();
            break;
        case Op::kTab:
            Chord(Qt::Key_Tab, Qt::NoModifier, "\t");
            m.FocusMoved();
            m.item = (m.item + 1) % kItems;
            break;
        case Op::kEnter:
            Chord(Qt::Key_Return, Qt::NoModifier, "\r");
            NextItem();
            break;
        case Op::kNextCard:
        case Op::kPrevCard:
            Chord(s.op == Op::kNextCard ? Qt::Key_Right : Qt::Key_Left, Qt::AltModifier);
            m.FocusMoved();
            m.card = std::clamp(m.card + (s.op == Op::kNextCard ? 1 : -1), 0,
                                static_cast<int>(m.cards.size()) - 1);
            break;
        case Op::kAddCardMenu:
            PressLikeKeyboard(Main()->GetWidget(), Qt::Key_C, Qt::AltModifier);
            PressLikeKeyboard(Main()->GetWidget(), Qt::Key_A);
            m.cards.push_back({});
            m.card = static_cast<int>(m.cards.size()) - 1;
            m.item = 0;
            m.FocusMoved();
            break;
        case Op::kListCell:
            ListCell(s);
            break;
        case Op::kSave:
            walk::CtrlKey(walk::Focus, 'S');
            Idle();
            CompareFile();
            break;
        default:
            break;
        }
    }

    // F6 to the list, the arrow keys to the cell, F2, End, the text, Enter (which stores it and
    // edits the next cell), Escape, F6 back to the card form.
    void ListCell(const Step& s) {
        const int card = s.b % static_cast<int>(model.cards.size());
        QWidget* main = Main()->GetWidget();
        PressLikeKeyboard(main, Qt::Key_F6);
        auto* list = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
        if (!list) {
            failure.what = "F6 showed no list";
            return;
        }
        Idle();
        MyCug& grid = list->m_grid;
        for (int guard = 0; guard < 40 && grid.CurrentColumn() != s.a; ++guard)
            PressLikeKeyboard(main, grid.CurrentColumn() < s.a ? Qt::Key_Right : Qt::Key_Left);
        for (int guard = 0; guard < 40 && grid.CurrentRow() != card; ++guard)
            PressLikeKeyboard(main, grid.CurrentRow() < card ? Qt::Key_Down : Qt::Key_Up);
        if (grid.CurrentColumn() != s.a || grid.CurrentRow() != card) {
            failure.what = "the arrow keys did not reach the list's cell";
            return;
        }
        PressLikeKeyboard(main, Qt::Key_F2);
        if (!grid.IsEditing()) {
            failure.what = "F2 did not edit the list's cell";
            return;
        }
        PressLikeKeyboard(main, Qt::Key_End);
        keyboard::Type(walk::Focus, s.text.c_str());
        Idle();
        PressLikeKeyboard(main, Qt::Key_Return);
        PressLikeKeyboard(main, Qt::Key_Escape);
        model.cards[static_cast<std::size_t>(card)][static_cast<std::size_t>(s.a)] += QString::fromStdString(s.text);
        // Enter from the last cell of the last row goes on in a card added at the end.
        if (s.a == kItems - 1 && card + 1 == static_cast<int>(model.cards.size())) model.cards.push_back({});
        PressLikeKeyboard(main, Qt::Key_F6);
        Idle();
        // The form shows the card the list was on; where its focus is comes from the program.
        model.card = ActiveDoc()->m_nCurrentCard;
        model.item = std::max(0, Form()->GetFocusedItem());
        if (Form()->GetFocusedItem() < 0) {
            Form()->m_pValues[0]->SetFocus();
            Idle();
        }
        model.FocusMoved();
    }

    // After an undo: the texts, the card and the focus as the program shows them.
    void Reread() {
        CQueltDoc* doc = ActiveDoc();
        CQueltView* form = Form();
        model.cards.resize(static_cast<std::size_t>(doc->m_data.DisplayCardCount()));
        for (int c = 0; c < doc->m_data.DisplayCardCount(); ++c)
            for (int i = 0; i < kItems; ++i)
                model.cards[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                    QString::fromStdString(CStringToUtf8(doc->m_data.CardAt(c)->GetValue(i)));
        model.card = doc->m_nCurrentCard;
        for (int i = 0; i < kItems; ++i) {
            CString text;
            form->m_pValues[i]->GetWindowText(text);
            model.cards[static_cast<std::size_t>(model.card)][static_cast<std::size_t>(i)] =
                QString::fromStdString(CStringToUtf8(text));
        }
        if (form->GetFocusedItem() < 0) {
            form->m_pValues[0]->SetFocus();
            Idle();
        }
        model.item = std::max(0, form->GetFocusedItem());
        model.FocusMoved();
    }

    void Differ(const std::string& what) {
        if (failure.what.empty()) failure.what = what;
    }

    // The card form against the model: the card shown, the focused item, the texts of the card
    // shown (in its controls) and of every other card (in the document).
    void Compare() {
        CQueltDoc* doc = ActiveDoc();
        CQueltView* form = Form();
        if (!doc || !form) return Differ("the card form is gone");
        if (doc->m_data.DisplayCardCount() != static_cast<int>(model.cards.size()))
            return Differ("cards: " + std::to_string(doc->m_data.DisplayCardCount()) + ", expected " +
                          std::to_string(model.cards.size()));
        if (doc->m_nCurrentCard != model.card)
            return Differ("card shown: " + std::to_string(doc->m_nCurrentCard) + ", expected " +
                          std::to_string(model.card));
        if (form->GetFocusedItem() != model.item)
            return Differ("focused item: " + std::to_string(form->GetFocusedItem()) + ", expected " +
                          std::to_string(model.item));
        int caret = 0, anchor = 0;
        if (model.editor.caret >= 0 && ReadCaret(&caret, &anchor) &&
            (caret != model.editor.caret || anchor != model.editor.anchor))
            return Differ("caret and anchor " + std::to_string(caret) + ", " + std::to_string(anchor) + ", expected " +
                          std::to_string(model.editor.caret) + ", " + std::to_string(model.editor.anchor));
        for (int c = 0; c < static_cast<int>(model.cards.size()); ++c)
            for (int i = 0; i < kItems; ++i) {
                CString text;
                if (c == model.card)
                    form->m_pValues[i]->GetWindowText(text);
                else
                    text = doc->m_data.CardAt(c)->GetValue(i);
                const std::string shown = CStringToUtf8(text);
                const std::string expected = Utf8(model.cards[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)]);
                if (shown != expected)
                    return Differ("card " + std::to_string(c) + " item " + std::to_string(i) + ": \"" + shown +
                                  "\", expected \"" + expected + "\"");
            }
    }

    void CompareFile() {
        if (ActiveDoc() && ActiveDoc()->IsModified()) return Differ("Ctrl+S left the document modified");
        std::string why;
        const auto records = walk::DecodeCardFile(Slurp(files + "/walk.csv"), &why);
        if (records.empty()) return Differ("the saved file: " + why);
        if (records.size() != model.cards.size() + 1)
            return Differ("the saved file holds " + std::to_string(records.size() - 1) + " cards, expected " +
                          std::to_string(model.cards.size()));
        for (std::size_t c = 0; c < model.cards.size(); ++c) {
            const auto& record = records[c + 1];
            if (record.size() != kItems) return Differ("the saved card " + std::to_string(c) + " has another value count");
            for (std::size_t i = 0; i < kItems; ++i)
                if (record[i] != model.cards[c][i])
                    return Differ("the saved card " + std::to_string(c) + " item " + std::to_string(i) + ": \"" +
                                  Utf8(record[i]) + "\", expected \"" + Utf8(model.cards[c][i]) + "\"");
        }
    }

    CString path;
    Model model;
    walk::Failure failure;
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
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.steps).what, "") << c.fault;
    // Seed 13, 974 steps: a value made single-line by a shorter text became a new edit at the
    // end of the Tab order, so Tab from the item before it skipped it.
    EXPECT_EQ(Run(Generate(13, 974)).what, "") << "Tab order kept when a value becomes single-line";
}

TEST_F(TypingWalk, WhatIsTypedIsWhatTheFileHolds) {
    const unsigned long seed = walk::EnvNumber("QUELT_WALK_SEED", 60);
    const std::size_t count = walk::EnvNumber("QUELT_WALK_STEPS", 300);
    const std::vector<Step> steps = Generate(seed, count);
    if (const walk::Failure first = Run(steps))
        walk::ReportShrunk(seed, steps, first, [this](const std::vector<Step>& s) { return Run(s); }, 80);
}

}  // namespace
