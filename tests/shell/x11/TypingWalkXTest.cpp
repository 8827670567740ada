// The card-form typing walk with its keys sent through the X server to the real program, at a
// practised hand's pace: the toolkit's own focus, menu and shortcut handling is what the keys
// meet. The steps and the model are CardFormWalk.h's, typing ASCII keys only (through the
// private display's input method, which is off). The walk waits for the program where a person
// waits for the screen (after a menu opens, before reading where the caret stands) and types
// ahead elsewhere, also right after a menu's item key.
//
// The test command walks a few hundred steps from a fixed seed. Another seed or length by hand:
//   QUELT_WALK_SEED=<n> QUELT_WALK_STEPS=<n> build/tests/shell/x11/shell_x11_tests --gtest_filter='TypingWalkX.*'
// On a difference the test prints the seed and the shortest failing list of steps it finds.
#include <X11/keysym.h>

#include <QApplication>
#include <QTest>

#include <array>
#include <optional>

#include "CardFormWalk.h"
#include "Dialog.h"
#include "MouseDrag.h"
#include "TwoWindows.h"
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

// ---- Two windows on one file ------------------------------------------------------------------
// The walk in two windows on one file, side by side: text typed at the end of a value of either
// window (or in place of it, Ctrl+A first, where it would grow longer than the window is wide), a click into a value of either, Ctrl+F6 between them, and the card commands (next and
// previous card, add, insert, duplicate, delete, one place down and up) given in the window the
// keys are in; and drags of a value's first characters with the mouse, within the value, into
// another value of either window, onto the item list pane and out of the main window, each
// followed by typing and Ctrl+S (a drag that outlives its release fails the walk). The model: what is typed stays in its value until the focus leaves it or a command
// runs, except in 氏名, which the item list panes show and so takes each key at once; a command
// that finds nothing to do (a card moved past an end) writes nothing back, nor does a click into
// the value that has the keys. After each step every
// window shows the current card (the value being typed into what was typed), the keys are in the
// value the model has them in, in the window it has active, and every card holds its values; each
// save is read back by the file's rules.
//   QUELT_WALK_SEED=<n> QUELT_WALK_STEPS=<n> build/tests/shell/x11/shell_x11_tests --gtest_filter='TwoWindowWalkX.*'
namespace two_window_walk {

using two_windows::kFile;

enum class Act { kType, kClick, kNextWindow, kNextCard, kPrevCard, kAdd, kInsert, kDuplicate, kDelete, kDown, kUp, kSave, kDrag };

// A drag's drop off the values: out of the main window, onto the item list pane of the window
// dragged from.
constexpr int kOutside = 8;
constexpr int kItemList = 9;

// a: the window clicked or dragged from (0 the first, 1 the second); b: the item clicked or
// dragged from; to: where a drag drops, window * kItems + item for a value, else kOutside or
// kItemList; text: what is typed (after a drag too).
struct WalkStep {
    Act act;
    int a = 0;
    int b = 0;
    std::string text;
    int to = 0;
};

std::string Describe(const WalkStep& s) {
    static const char* const kNames[] = {"kType", "kClick",  "kNextWindow", "kNextCard", "kPrevCard", "kAdd",
                                         "kInsert", "kDuplicate", "kDelete", "kDown", "kUp", "kSave", "kDrag"};
    std::string text;
    for (const char c : s.text) text += c == '"' ? std::string("\\\"") : std::string(1, c);
    return std::string("  {Act::") + kNames[static_cast<int>(s.act)] + ", " + std::to_string(s.a) + ", " +
           std::to_string(s.b) + ", \"" + text + "\", " + std::to_string(s.to) + "},";
}

constexpr int kItems = 4;
using Card = std::array<QString, kItems>;

std::vector<WalkStep> Generate(unsigned long seed, std::size_t count) {
    walk::Dice dice(seed);
    std::vector<WalkStep> steps;
    while (steps.size() < count) {
        const int r = dice(100);
        WalkStep s{Act::kType};
        if (r < 40) {
            s.text = dice.Of(walk::kAscii);
        } else if (r < 55) {
            s = {Act::kClick, dice(2), dice(kItems)};
        } else if (r < 62) {
            s.act = Act::kNextWindow;
        } else if (r < 70) {
            s.act = dice(2) ? Act::kNextCard : Act::kPrevCard;
        } else if (r < 89) {
            static const Act kCommands[] = {Act::kAdd, Act::kInsert, Act::kDuplicate, Act::kDelete, Act::kDown, Act::kUp};
            s.act = dice.Of(kCommands);
        } else if (r < 97) {
            s = {Act::kDrag, dice(2), dice(kItems), dice.Of(walk::kAscii)};
            // Within the value, into another value of either window, out of the window, onto
            // the item list pane.
            const int where = dice(10);
            s.to = where < 2 ? s.a * kItems + s.b : where < 7 ? dice(2 * kItems) : where < 9 ? kOutside : kItemList;
            // Not into the same value of the other window: the two windows' edits of one value
            // would race to the card.
            if (s.to == (1 - s.a) * kItems + s.b) s.to = s.a * kItems + s.b;
        } else {
            s.act = Act::kSave;
        }
        steps.push_back(s);
    }
    return steps;
}

struct Model {
    std::vector<Card> cards{{"A", "060", "Sapporo", "011"}, {"B", "980", "Sendai", "022"}};
    std::vector<Card> saved = cards;
    int card = 0;
    int active = 1;
    std::array<int, 2> focus{0, 0};
    std::optional<QString> typed;  // the keys' value, typed into and not written back

    int Count() const { return static_cast<int>(cards.size()); }
    Card& Current() { return cards[static_cast<std::size_t>(card)]; }
    QString& Stored() { return Current()[static_cast<std::size_t>(focus[static_cast<std::size_t>(active)])]; }
    // What the keys' value shows.
    QString Shown() { return typed ? *typed : Stored(); }
    void WriteBack() {
        if (typed) Stored() = *typed;
        typed.reset();
    }
    // A value stays shorter than its window is wide, where End goes to its end: typing that
    // would make it longer replaces it (Ctrl+A first).
    bool Replaces(const std::string& text) { return Shown().size() + static_cast<qsizetype>(text.size()) > 16; }
    void Type(const std::string& text) {
        typed = (Replaces(text) ? QString() : Shown()) + QString::fromStdString(text);
        if (focus[static_cast<std::size_t>(active)] == 0) WriteBack();
    }
    // The keys' value's first `length` characters, selected, dragged and dropped at `to`: within
    // the value the word goes to its end; into another value it goes to that value's end, and
    // that value takes the keys (its window the active one), its caret after the word; a drop
    // nothing takes (out of the window, onto the item list pane) leaves it where it was. The
    // values dragged from and dropped into hold other text than the card until their windows
    // write their values back (the save that ends a drag step at the latest): here they are
    // stored at once, and the walk compares only after that save.
    void Drop(int to, qsizetype length) {
        const QString shown = Shown();
        const QString word = shown.left(length);
        const QString rest = shown.mid(length);
        if (to == active * kItems + focus[static_cast<std::size_t>(active)]) {
            typed = rest + word;
        } else if (to < kOutside) {
            typed = rest;
            WriteBack();
            active = to / kItems;
            focus[static_cast<std::size_t>(active)] = to % kItems;
            typed = Stored() + word;
        } else {
            return;
        }
        if (focus[static_cast<std::size_t>(active)] == 0) WriteBack();
    }
    void Do(const WalkStep& s) {
        const auto at = [](int i) { return static_cast<std::ptrdiff_t>(i); };
        switch (s.act) {
        case Act::kType: Type(s.text); return;
        case Act::kDown:
        case Act::kUp: {
            const int other = card + (s.act == Act::kDown ? 1 : -1);
            if (other < 0 || other >= Count()) return;
            WriteBack();
            std::swap(cards[static_cast<std::size_t>(card)], cards[static_cast<std::size_t>(other)]);
            card = other;
            return;
        }
        case Act::kClick:
            // A click into the value that has the keys leaves them there: nothing is written.
            if (s.a == active && s.b == focus[static_cast<std::size_t>(active)]) return;
            break;
        default: break;
        }
        WriteBack();
        switch (s.act) {
        case Act::kClick:
            active = s.a;
            focus[static_cast<std::size_t>(s.a)] = s.b;
            break;
        case Act::kNextWindow: active = 1 - active; break;
        case Act::kNextCard: card = std::min(card + 1, Count() - 1); break;
        case Act::kPrevCard: card = std::max(card - 1, 0); break;
        case Act::kAdd:
            cards.push_back({});
            card = Count() - 1;
            focus[static_cast<std::size_t>(active)] = 0;
            break;
        case Act::kInsert: cards.insert(cards.begin() + at(card), Card{}); break;
        case Act::kDuplicate:
            cards.insert(cards.begin() + at(card) + 1, Current());
            ++card;
            break;
        case Act::kDelete:
            cards.erase(cards.begin() + at(card));
            if (cards.empty()) cards.push_back({});
            card = std::min(card, Count() - 1);
            break;
        case Act::kSave: saved = cards; break;
        default: break;
        }
    }
};

class TwoWindowWalkX : public two_windows::TwoWindows {
protected:
    walk::Failure Run(const std::vector<WalkStep>& steps) {
        failure = {};
        model = Model();
        if (!StartTwo()) {
            Differ("the two windows did not open");
        } else {
            // Room beside the main window for a drop out of it.
            QWidget* main = Main()->GetWidget();
            main->showNormal();
            main->setGeometry(40, 40, 1000, 760);
            keys.WaitIdle();
            Menu(XK_w, XK_i);  // 左右に並べて表示
            // Each window's keys in its first value.
            ClickValue(first, 0);
            ClickValue(second, 0);
            Compare();
            for (std::size_t i = 0; i < steps.size() && !failure; ++i) {
                Do(steps[i]);
                if (failure) failure.steps = i + 1;
            }
            if (!failure) {
                Do(WalkStep{Act::kSave});
                if (failure) failure.steps = steps.size();
            }
        }
        Stop();
        return failure;
    }

    void Stop() {
        if (!app) return;
        keys.WaitIdle();
        app->StopIdleProcessing();
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    }

    void Do(const WalkStep& s) {
        const std::size_t asked = host.Questions().size();
        switch (s.act) {
        case Act::kType:
            if (model.Replaces(s.text))
                keys.Press(XK_a, XKeyboard::kCtrl);
            else
                keys.Press(XK_End);
            keys.Type(s.text);
            break;
        case Act::kClick: ClickValue(s.a ? second : first, s.b); break;
        case Act::kNextWindow: keys.Press(XK_F6, XKeyboard::kCtrl); break;
        case Act::kNextCard: keys.Press(XK_Right, XKeyboard::kAlt); break;
        case Act::kPrevCard: keys.Press(XK_Left, XKeyboard::kAlt); break;
        case Act::kAdd: Menu(XK_c, XK_a); break;
        case Act::kInsert: Menu(XK_c, XK_i); break;
        case Act::kDuplicate: Menu(XK_c, XK_u); break;
        case Act::kDelete:
            host.Answer(IDOK);  // カードを削除します
            keys.Press(XK_Delete, XKeyboard::kCtrl);
            break;
        case Act::kDown: keys.Press(XK_Page_Down, XKeyboard::kAlt); break;
        case Act::kUp: keys.Press(XK_Page_Up, XKeyboard::kAlt); break;
        case Act::kSave: keys.Press(XK_s, XKeyboard::kCtrl); break;
        case Act::kDrag: return DragStep(s);
        }
        keys.WaitIdle();
        model.Do(s);
        if (host.PendingAnswers() != 0 || host.Questions().size() != asked + (s.act == Act::kDelete ? 1 : 0))
            return Differ("the delete question was not asked once");
        Compare();
        if (s.act == Act::kSave && !failure) CompareFile();
    }

    void Differ(const std::string& what) {
        if (failure.what.empty()) failure.what = what;
    }

    // A click into the value dragged from, its first characters selected (Home, Shift+Right; an
    // empty value first gets a word), pressed on and dragged, leaving the value's box below it,
    // to the drop; then typing and Ctrl+S, compared with the model after the save.
    void DragStep(const WalkStep& s) {
        Do(WalkStep{Act::kClick, s.a, s.b});
        if (failure) return;
        if (model.Shown().isEmpty()) Do(WalkStep{Act::kType, 0, 0, "dr"});
        if (failure) return;
        CMDIChildWnd* frames[] = {first, second};
        QPlainTextEdit* from = Edit(frames[s.a], s.b);
        if (!from) return Differ("no edit to drag from");
        const qsizetype length = std::min<qsizetype>(3, model.Shown().size());
        keys.Press(XK_Home);
        for (qsizetype i = 0; i < length; ++i) keys.Press(XK_Right, XKeyboard::kShift);
        keys.WaitIdle();
        if (from->textCursor().selectedText() != model.Shown().left(length))
            return Differ("the selection to drag is \"" + from->textCursor().selectedText().toStdString() + "\"");
        int drop = s.to;
        QPoint to;
        if (drop < kOutside) {
            QPlainTextEdit* target = Edit(frames[drop / kItems], drop % kItems);
            to = mouse::At(target, target->document()->characterCount() - 1);
            // A value too long to show its end in its box takes no drop there: the hand, which
            // lingers a pixel either side, lets go out of the window instead.
            const QRect box = target->viewport()->rect();
            if (!box.contains(target->viewport()->mapFromGlobal(to)) ||
                !box.contains(target->viewport()->mapFromGlobal(to + QPoint(1, 0))))
                drop = kOutside;
        }
        if (drop == kOutside) {
            const QRect frame = Main()->GetWidget()->frameGeometry();
            to = QPoint(frame.right() + 120, frame.center().y());
        } else if (drop == kItemList) {
            QWidget* pane = dynamic_cast<CQueltFrame*>(frames[s.a])->m_wndSplitter.GetPane(0, 0)->GetWidget();
            to = pane->mapToGlobal(pane->rect().center());
        }
        // Armed until the save: a drag that outlives its release takes the keys typed next.
        watch.Arm(15);
        mouse::Drag(keys, mouse::At(from, length > 1 ? 1 : 0), from->viewport(), to);
        keys.WaitIdle();
        // The autoscroll of the value the drag left would start a second drag after this.
        QTest::qWait(300);
        keys.WaitIdle();
        model.Drop(drop, length);
        if (model.Replaces(s.text))
            keys.Press(XK_a, XKeyboard::kCtrl);
        else
            keys.Press(XK_End);
        keys.Type(s.text);
        keys.Press(XK_s, XKeyboard::kCtrl);
        keys.WaitIdle();
        watch.Disarm();
        if (watch.Expired()) return Differ("a drag outlived its release");
        model.Do(WalkStep{Act::kType, 0, 0, s.text});
        model.Do(WalkStep{Act::kSave});
        Compare();
        if (!failure) CompareFile();
    }
    static QPlainTextEdit* Edit(CMDIChildWnd* frame, int item) {
        return qobject_cast<QPlainTextEdit*>(FormOf(frame)->GetEditControl(item)->GetWidget());
    }

    void Compare() {
        CQueltDoc* doc = ActiveDoc();
        if (!doc) return Differ("no active document");
        if (doc->m_data.DisplayCardCount() != model.Count())
            return Differ("cards: " + std::to_string(doc->m_data.DisplayCardCount()) + ", expected " +
                          std::to_string(model.Count()));
        if (doc->m_nCurrentCard != model.card)
            return Differ("current card " + std::to_string(doc->m_nCurrentCard) + ", expected " + std::to_string(model.card));
        for (int c = 0; c < model.Count(); ++c)
            for (int i = 0; i < kItems; ++i) {
                const QString held = QString::fromStdString(CStringToUtf8(doc->m_data.CardAt(c)->GetValue(i)));
                const QString& expected = model.cards[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
                if (held != expected)
                    return Differ("card " + std::to_string(c) + " item " + std::to_string(i) + " holds \"" +
                                  held.toStdString() + "\", expected \"" + expected.toStdString() + "\"");
            }
        CMDIChildWnd* frames[] = {first, second};
        if (Main()->MDIGetActive() != frames[model.active])
            return Differ("window " + std::to_string(model.active + 1) + " is not active");
        if (Focused(frames[model.active]) != model.focus[static_cast<std::size_t>(model.active)])
            return Differ("the keys are in item " + std::to_string(Focused(frames[model.active])) + " of window " +
                          std::to_string(model.active + 1));
        for (int w = 0; w < 2; ++w)
            for (int i = 0; i < kItems; ++i) {
                QString expected = model.Current()[static_cast<std::size_t>(i)];
                if (w == model.active && i == model.focus[static_cast<std::size_t>(w)]) expected = model.Shown();
                const std::string shown = Shown(frames[w], i);
                if (shown != expected.toStdString())
                    return Differ("window " + std::to_string(w + 1) + " item " + std::to_string(i) + " shows \"" +
                                  shown + "\", expected \"" + expected.toStdString() + "\"");
            }
    }

    void CompareFile() {
        std::string why;
        const auto records = walk::DecodeCardFile(Saved(), &why);
        if (records.empty()) return Differ("the saved file: " + why);
        if (records.size() != model.saved.size() + 1)
            return Differ("the saved file holds " + std::to_string(records.size() - 1) + " cards");
        for (std::size_t c = 0; c < model.saved.size(); ++c) {
            const auto& record = records[c + 1];
            if (record.size() != kItems) return Differ("the saved card " + std::to_string(c) + " has another value count");
            for (std::size_t i = 0; i < kItems; ++i)
                if (record[i] != model.saved[c][i])
                    return Differ("the saved card " + std::to_string(c) + " item " + std::to_string(i) + ": \"" +
                                  record[i].toStdString() + "\"");
        }
    }

    Model model;
    walk::Failure failure;
    mouse::DragWatch watch;
};

TEST_F(TwoWindowWalkX, EveryWindowShowsTheCardItsValuesGoInto) {
    const unsigned long seed = walk::EnvNumber("QUELT_WALK_SEED", 75);
    const std::size_t count = walk::EnvNumber("QUELT_WALK_STEPS", 150);
    const std::vector<WalkStep> steps = Generate(seed, count);
    const auto run = [this](const std::vector<WalkStep>& s) { return Run(s); };
    const walk::Failure found = Run(steps);
    if (!found) return;
    const std::vector<WalkStep> shortest = walk::Shrink<WalkStep>(steps, found, run, 16);
    const walk::Failure last = Run(shortest);
    std::string report = "seed " + std::to_string(seed) + ", " + std::to_string(steps.size()) + " steps: " + found.what +
                         " after step " + std::to_string(found.steps) + "\nthe shortest failing steps found (" +
                         std::to_string(shortest.size()) + "): " + (last ? last.what : std::string("(it passes alone)")) +
                         "\n";
    for (const WalkStep& s : shortest) report += Describe(s) + "\n";
    ADD_FAILURE() << report;
}

}  // namespace two_window_walk
