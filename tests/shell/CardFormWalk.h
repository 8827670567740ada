#pragma once
// The card-form typing walk, shared by the walk on the toolkit's key events and the walk on the X
// server's: randomised steps typed into the running program's card form, each compared with a
// model of the document and the form that follows their rules, not the program. The keys reach
// the program through the test's own driver.
//
// The model:
// - A value's edit holds what is typed until the write-back, which the focus leaving the value,
//   a card change and every command run first. A write-back marks the document modified when a
//   value changed, and takes the undo copy of the cards before its first changed value. The
//   item list pane shows the first item, so its keystrokes are written back as they come; the
//   copy of a run of them is the one taken at its first.
// - A card added (カード › カードの追加, or Enter past the last value of the last card) and a list
//   cell changed take the copy too. The document's undo swaps the cards with the copy, so that a
//   second undo redoes, and marks the document modified; the card form then shows its card anew,
//   its values with nothing to undo, the focus and the selection where they were.
// - Ctrl+Z undoes the focused value's last edit while it has one (OneEditUndo), else the
//   document.
// - A pre-edit left standing in a value or in a list cell's editor is committed by any command
//   that ends the edit, a tool-bar button or a menu command chosen with the mouse: it is typed
//   text when the command runs.
// - Closing (Ctrl+F4, ファイル › 閉じる, 終了) writes back and, when the document is modified, asks
//   "<file> への変更を保存しますか?"; はい saves, いいえ drops the changes, キャンセル keeps the document
//   open. After a close the walk opens the file again. 全て保存 saves a modified document.
// After each step the form and every card are compared with the model, and each saved file is
// read back as bytes by the file's rules.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <array>
#include <memory>
#include <optional>

#include "Codec932.h"
#include "CommandIds.h"
#include "MyCug.h"
#include "ProfileStore.h"
#include "QueltDoc.h"
#include "QueltFrame.h"
#include "QueltGridView.h"
#include "QueltView.h"
#include "ScriptedHost.h"
#include "ShellFixture.h"
#include "ToolButtons.h"
#include "TypingWalk.h"
#include "UGTopHdg.h"

namespace walk {

constexpr int kItems = 3;
using Card = std::array<QString, kItems>;

// The answers a closing step gives to the save question, by its 'a'.
inline constexpr int kSaveAnswers[] = {IDYES, IDNO, IDCANCEL};

// The commands that end an open composition (kComposeEnd), each chosen with the mouse: a button
// of a shown tool bar, a menu command, or a double click on the list's column heading (a sort,
// in the list only, and the last of the table for that).
struct EndCommand {
    enum How { kButton, kMenu, kHeading };
    const char* name;
    How how;
    UINT id;  // 0: the other view's button (一覧表 from the form, カード from the list)
    const char* menu = nullptr;
    const char* item = nullptr;
};
inline const EndCommand kEndCommands[] = {
    {"the next card button", EndCommand::kButton, ID_CARD_NEXT},
    {"the previous card button", EndCommand::kButton, ID_CARD_PREV},
    {"the add card button", EndCommand::kButton, ID_CARD_ADD},
    {"the save button", EndCommand::kButton, ID_FILE_SAVE},
    {"the other view's button", EndCommand::kButton, 0},
    {"ファイル › 上書き保存", EndCommand::kMenu, ID_FILE_SAVE, "ファイル", "上書き保存"},
    {"カード › カードの追加", EndCommand::kMenu, ID_CARD_ADD, "カード", "カードの追加"},
    {"a sort by the list's heading", EndCommand::kHeading, 0},
};
constexpr int kEndCommandCount = static_cast<int>(std::size(kEndCommands));

inline bool ChangesCard(Op op) {
    return op == Op::kNextCard || op == Op::kPrevCard || op == Op::kAddCardMenu || op == Op::kEnter;
}

// The card-form walk's steps. 'extras' adds the closing roads and more undo, from a dice of
// their own, so that the steps of a seed without them stay those the kept cases were found with;
// without 'inputMethod' (keys through the X server, with no input method there) typing is ASCII
// keys only. After a card change, a card added and a menu command that leaves the focus in the
// form, typing follows at once, as a practised hand types.
inline std::vector<Step> GenerateCardFormSteps(unsigned long seed, std::size_t count, bool extras = true,
                                               bool inputMethod = true) {
    Dice dice(seed);
    Dice more(seed * 7919 + 1);
    Dice ime(seed * 104729 + 3);  // the compositions ended by a command, so that the rest stays
    std::vector<Step> steps;
    const auto typing = [&](Dice& d, bool atOnce) {
        Step t = TypingStep(d, true);
        if (!inputMethod && (t.op == Op::kCompose || t.op == Op::kShiftFirst)) {
            t = Step{Op::kType};
            t.text = d.Of(kAscii);
        }
        t.atOnce = atOnce;
        return t;
    };
    while (steps.size() < count) {
        const int r = dice(100);
        Step s;
        if (r < 55) {
            s = typing(dice, false);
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
            s.text = dice.Of(kAscii);
        } else {
            s.op = Op::kSave;
        }
        steps.push_back(s);
        if (ChangesCard(s.op)) {
            for (int n = 1 + dice(3); n > 0 && steps.size() < count; --n) steps.push_back(typing(dice, true));
        }
        if (!extras || steps.size() >= count) continue;
        const int e = more(100);
        if (e < 4) {
            static const Op kRoads[] = {Op::kCloseKey, Op::kCloseMenu, Op::kSaveAllMenu, Op::kSaveAllMenu,
                                        Op::kExitMenu};
            Step road{more.Of(kRoads), more(3)};
            steps.push_back(road);
            // The focus is back in the form after 全て保存 and after a キャンセル.
            if (road.op == Op::kSaveAllMenu || road.a == 2)
                for (int n = 1 + more(2); n > 0 && steps.size() < count; --n) steps.push_back(typing(more, true));
        } else if (e < 10) {
            steps.push_back(Step{Op::kCtrlZ});
        }
        if (!inputMethod || steps.size() >= count || ime(100) >= 3) continue;
        // A composition ended by a command, in the form or in a list cell.
        Step end{Op::kComposeEnd};
        const bool inList = ime(2) != 0;
        end.a = ime(inList ? kEndCommandCount : kEndCommandCount - 1);
        end.b = inList ? 1 + ime(kItems) * 8 + ime(8) : 0;
        end.text = kJapanese[ime(static_cast<int>(std::size(kJapanese)))][1];
        steps.push_back(end);
    }
    steps.resize(std::min(steps.size(), count));
    return steps;
}

// The document and its card form, as the rules above have them.
struct CardFormModel {
    struct Value {
        QString text;
        bool modify = false;  // typed into since it was shown or written back
        OneEditUndo undo;
        int caret = -1;  // the caret and the selection's other end when it last had the focus
        int anchor = -1;
    };
    static constexpr int kPaneItem = 0;

    std::vector<Card> data;
    std::optional<std::vector<Card>> undoCopy;
    bool modified = false;
    std::vector<Card> saved;  // what the file holds
    int card = 0;
    std::array<Value, kItems> values;
    int item = 0;
    int typingItem = -1;  // the value whose run of keystrokes is being written back as they come
    Editor editor;        // the focused value as a string editor, and the clipboard

    void Opened(const std::vector<Card>& file) {
        data = saved = file;
        undoCopy.reset();
        modified = false;
        card = 0;
        item = 0;
        Show();
    }
    // The current card's values shown anew: nothing typed, nothing to undo.
    void Show() {
        for (int i = 0; i < kItems; ++i) values[static_cast<std::size_t>(i)] = Value{data[Index(card)][Index(i)]};
        typingItem = -1;
        Focus(item);
    }
    // The focus comes to a value; the walk takes its caret from the program.
    void Focus(int to) {
        item = to;
        editor.text = &Focused().text;
        editor.caret = editor.anchor = -1;
    }
    Value& Focused() { return values[Index(item)]; }

    void WriteBack() {
        bool changed = false;
        for (int i = 0; i < kItems; ++i) {
            Value& v = values[Index(i)];
            if (!v.modify) continue;
            v.modify = false;
            QString& stored = data[Index(card)][Index(i)];
            if (v.text == stored) continue;
            if (!changed && typingItem != i) undoCopy = data;
            changed = true;
            modified = true;
            stored = v.text;
        }
    }
    // The focused value loses the focus (to another value, or to a menu the menu bar opens):
    // what was typed into it is written back, and its run of keystroke write-backs ends.
    void Leave() {
        Value& v = Focused();
        v.caret = editor.caret;
        v.anchor = editor.anchor;
        if (v.modify || typingItem == item) {
            v.modify = true;
            WriteBack();
        }
        typingItem = -1;
    }
    // The focused value's text changed by the user.
    void Changed() {
        Focused().modify = true;
        if (item != kPaneItem) return;
        WriteBack();
        typingItem = item;
        Focused().modify = true;
    }
    // An editing step in the focused value (the editor has taken it).
    void Edited(const Step& s, int caretBefore, int anchorBefore) {
        Value& v = Focused();
        if (editor.change.written) {
            v.undo.Record(editor.change, OneEditUndo::KindOf(s.op));
            Changed();
        } else if (editor.caret != caretBefore || editor.anchor != anchorBefore) {
            v.undo.Break();
        }
    }
    void Undo() {
        Value& v = Focused();
        if (v.undo.CanUndo()) {
            int caret = 0;
            v.undo.Undo(&v.text, &caret);
            editor.caret = editor.anchor = caret;
            Changed();
            return;
        }
        // The document's undo; the focused value keeps its selection when its card stays.
        const int start = editor.SelStart(), end = editor.SelEnd();
        const bool known = editor.caret >= 0;
        // The exchange marks the document modified: what it shows is no longer what was saved.
        if (undoCopy) {
            std::swap(data, *undoCopy);
            modified = true;
        }
        const int before = card;
        card = std::min(card, static_cast<int>(data.size()) - 1);
        Show();
        if (known && card == before) {
            const int length = static_cast<int>(Focused().text.size());
            editor.caret = std::min(end, length);
            editor.anchor = std::min(start, length);
        }
    }
    void Tab() {
        Leave();
        Focus((item + 1) % kItems);
    }
    // Enter: the next value, past the last one the next card, one added after the last card.
    void Next() {
        if (item + 1 < kItems) return Tab();
        WriteBack();
        if (card + 1 == static_cast<int>(data.size())) AddCard();
        ++card;
        Show();
        Focus(0);
    }
    void AddCard() {
        undoCopy = data;
        data.push_back({});
        modified = true;
    }
    void MoveCard(int by) {
        WriteBack();
        const int to = std::clamp(card + by, 0, static_cast<int>(data.size()) - 1);
        if (to == card) return;
        card = to;
        Show();
    }
    void AddCardCommand() {
        WriteBack();
        AddCard();
        card = static_cast<int>(data.size()) - 1;
        Show();
        Focus(0);
    }
    // A list cell edited: the text added at its end, Enter (which goes on to the next cell, in
    // a card added after the last card from the last cell), Escape; the form shows the card the
    // list stands on.
    void ListCell(int cell, int row, const QString& text) {
        Leave();
        undoCopy = data;
        data[Index(row)][Index(cell)] += text;
        modified = true;
        card = row;
        if (cell == kItems - 1) {
            if (row + 1 == static_cast<int>(data.size())) data.push_back({});
            ++card;
        }
        Show();
    }
    // A list cell's edit ended with 'text' added at its end; the list stands on its card.
    void ListCellEnded(int cell, int row, const QString& text) {
        undoCopy = data;
        data[Index(row)][Index(cell)] += text;
        modified = true;
        card = row;
    }
    void Save() {
        WriteBack();
        saved = data;
        modified = false;
    }
    // A road that asks to save: whether it asks, and whether the document closes.
    bool Asks() {
        WriteBack();
        return modified;
    }
    bool Close(int answer) {
        if (Asks()) {
            if (answer == IDCANCEL) return false;
            if (answer == IDYES) saved = data;
        }
        Opened(saved);
        return true;
    }

    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
};

// The walk: the program started on a file of three items and two cards, the steps, the
// comparison. The keys go through the driver's members.
class CardFormWalk : public Shell {
protected:
    // 氏名,ふりがな,郵便番号 and two cards.
    static constexpr const char* kStartFile =
        "\x8E\x81\x96\xBC,\x82\xD3\x82\xE8\x82\xAA\x82\xC8,\x97\x58\x95\xD6\x94\xD4\x8D\x86\r\n"
        "Sato,\x82\xB3\x82\xC6\x82\xA4,100-0001\r\n"
        "Kato,,\r\n";
    static constexpr const char* kLastCardQuestion = "最後のカードです。カードを追加しますか？";
    static constexpr const char* kSaveQuestion = "walk.csv への変更を保存しますか?";

    // The driver. Launch starts the program on 'path' with its main window active; the keys
    // are sent at once, in order, and the program has handled them after Idle.
    virtual bool Launch() = 0;
    virtual void Halt() {}
    virtual void SendEditorKeys(const Step& s) = 0;
    virtual void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) = 0;
    virtual void TypeAscii(const std::string& text) = 0;
    // A menu of the menu bar opened by its letter with Alt, then, once it shows, its item's letter.
    virtual void Menu(int menuKey, int itemKey) = 0;
    virtual void Idle() = 0;
    // Before the walk reads the program's caret: the keys sent so far handled.
    virtual void Settle() {}

    void SetUp() override {
        Shell::SetUp();
        GetProfileStore().WriteProfileString("System", "KeycustFile", QUELT_KEY_FILE);
    }
    void TearDown() override {
        Stop();
        Shell::TearDown();
    }

    // One walk from a fresh start of the program on the starting file; what differed, if anything.
    Failure Run(const std::vector<Step>& steps) {
        failure = {};
        // A host of the run's own, so that an answer a failed run left is not taken by the next.
        runHost = std::make_unique<CScriptedHost>();
        runHost->OnUnscripted([this](const std::string& text) {
            // The question before a card added at the end is answered OK; any other is a difference.
            if (text != kLastCardQuestion) Differ("the program asked: " + text);
        });
        path = WriteFile("walk.csv", kStartFile);
        QGuiApplication::clipboard()->setText(QString::fromUtf8("貼付A1"));
        model = CardFormModel();
        model.editor.clipboard = QString::fromUtf8("貼付A1");
        model.Opened({{"Sato", QString::fromUtf8("さとう"), "100-0001"}, {"Kato", "", ""}});
        if (!Launch() || !Form()) {
            Differ("the program did not start on the file");
        } else {
            ShowEveryButton();
            FocusFirstValue();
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
        runHost.reset();
        return failure;
    }

    void Stop() {
        platform_testing::SetDialogObserver(nullptr);
        if (app) Halt();
        if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    }

    CQueltView* Form() {
        auto* frame = Children().empty() ? nullptr : dynamic_cast<CQueltFrame*>(Children()[0]);
        return frame ? dynamic_cast<CQueltView*>(frame->m_wndSplitter.GetPane(0, 1)) : nullptr;
    }
    void FocusFirstValue() {
        if (CQueltView* form = Form()) form->FocusItem(0);
        Idle();
        Adopt();
    }
    void Differ(const std::string& what) {
        if (failure.what.empty()) failure.what = what;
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

    // Where the focus came to a value, its caret and selection as the program left them; a
    // caret that stands elsewhere than when the value had the focus before ends its typed run.
    void Adopt() {
        Editor& e = model.editor;
        if (e.caret >= 0) return;
        CardFormModel::Value& v = model.Focused();
        const int length = static_cast<int>(v.text.size());
        e.caret = e.anchor = length;
        // An empty value's caret stands at 0 wherever the program is: typing goes on at once.
        if (length > 0) Settle();
        if (length > 0 && ReadCaret(&e.caret, &e.anchor)) {
            e.caret = std::min(e.caret, length);
            e.anchor = std::min(e.anchor, length);
        }
        if (e.caret != v.caret || e.anchor != v.anchor) v.undo.Break();
    }

    void Do(const Step& s) {
        CardFormModel& m = model;
        if (IsEditorKey(s.op)) {
            Adopt();
            const int caret = m.editor.caret, anchor = m.editor.anchor;
            SendEditorKeys(s);
            m.editor.Apply(s);
            // A long value wraps: Home and End go to the ends of its line on the screen, which
            // the model does not know; it takes the caret they leave. A caret they leave where
            // it stood does not end the typed run.
            if (s.op == Op::kHome || s.op == Op::kEnd) {
                Idle();
                const int length = static_cast<int>(m.Focused().text.size());
                if (ReadCaret(&m.editor.caret, &m.editor.anchor)) {
                    m.editor.caret = std::min(m.editor.caret, length);
                    m.editor.anchor = std::min(m.editor.anchor, length);
                }
            }
            m.Edited(s, caret, anchor);
            return;
        }
        switch (s.op) {
        case Op::kCtrlZ:
            Adopt();
            SendEditorKeys(s);
            m.Undo();
            break;
        case Op::kTab:
            Adopt();
            Press(Qt::Key_Tab);
            m.Tab();
            break;
        case Op::kEnter:
            Adopt();
            Press(Qt::Key_Return);
            m.Next();
            break;
        case Op::kNextCard:
        case Op::kPrevCard:
            Press(s.op == Op::kNextCard ? Qt::Key_Right : Qt::Key_Left, Qt::AltModifier);
            m.MoveCard(s.op == Op::kNextCard ? 1 : -1);
            break;
        case Op::kAddCardMenu:
            Menu(Qt::Key_C, Qt::Key_A);
            m.AddCardCommand();
            break;
        case Op::kListCell:
            ListCell(s);
            break;
        case Op::kComposeEnd:
            if (s.b > 0)
                ListComposeEnd(s);
            else
                FormComposeEnd(s);
            break;
        case Op::kSave:
            Press(Qt::Key_S, Qt::ControlModifier);
            Idle();
            m.Save();
            CompareFile();
            break;
        case Op::kSaveAllMenu:
            Menu(Qt::Key_F, Qt::Key_L);
            m.Leave();
            if (m.Asks()) m.Save();
            break;
        case Op::kCloseKey:
        case Op::kCloseMenu:
        case Op::kExitMenu:
            CloseRoad(s);
            break;
        default:
            break;
        }
    }

    // A road that asks to save: the answer given when the model says it asks, the file as
    // the answer leaves it, and the program started or the file opened again after a close.
    void CloseRoad(const Step& s) {
        Adopt();
        const int answer = kSaveAnswers[s.a];
        const std::size_t asked = runHost->Questions().size();
        if (s.op != Op::kCloseKey) model.Leave();
        const bool asks = model.Asks();
        if (asks) runHost->Answer(answer);
        if (s.op == Op::kCloseKey)
            Press(Qt::Key_F4, Qt::ControlModifier);
        else
            Menu(Qt::Key_F, s.op == Op::kExitMenu ? Qt::Key_X : Qt::Key_C);
        Idle();
        const std::size_t expected = asked + (asks ? 1 : 0);
        if (runHost->Questions().size() != expected || runHost->PendingAnswers() != 0)
            return Differ(asks ? "no save question" : "a save question for an unmodified document");
        if (asks && CStringToUtf8(runHost->Questions().back().text) != kSaveQuestion)
            return Differ("the save question: " + CStringToUtf8(runHost->Questions().back().text));
        const bool closes = model.Close(answer);
        const bool open = s.op == Op::kExitMenu ? app && app->m_pMainWnd : ActiveDoc() != nullptr;
        if (open == closes) return Differ(closes ? "the document stayed open" : "the document closed");
        if (!closes) return;
        CompareFile();
        if (failure) return;
        if (s.op == Op::kExitMenu) {
            Stop();
            if (!Launch() || !Form()) return Differ("the program did not start again on the file");
            ShowEveryButton();
        } else if (!app->OpenDocumentFile(path) || !Form()) {
            return Differ("the file did not open again");
        }
        FocusFirstValue();
    }

    // F6 to the list, the arrow keys to the cell, F2, End, the text, Enter (which stores it and
    // edits the next cell), Escape, F6 back to the card form.
    void ListCell(const Step& s) {
        const int card = s.b % static_cast<int>(model.data.size());
        MyCug* grid = EditCell(s.a, card);
        if (!grid) return;
        TypeAscii(s.text);
        Idle();
        Press(Qt::Key_Return);
        Idle();
        Press(Qt::Key_Escape);
        Idle();
        Press(Qt::Key_F6);
        Idle();
        model.ListCell(s.a, card, QString::fromStdString(s.text));
        BackToForm();
    }

    // F6 to the list, the arrow keys to the cell, F2 and End: the list's grid with the cell in
    // edit, the caret at its end; null when it could not be reached.
    MyCug* EditCell(int cell, int card) {
        Adopt();
        Press(Qt::Key_F6);
        Idle();
        auto* list = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
        if (!list) return Differ("F6 showed no list"), nullptr;
        MyCug& grid = list->m_grid;
        for (int guard = 0; guard < 40 && grid.CurrentColumn() != cell; ++guard) {
            Press(grid.CurrentColumn() < cell ? Qt::Key_Right : Qt::Key_Left);
            Idle();
        }
        for (int guard = 0; guard < 40 && grid.CurrentRow() != card; ++guard) {
            Press(grid.CurrentRow() < card ? Qt::Key_Down : Qt::Key_Up);
            Idle();
        }
        if (grid.CurrentColumn() != cell || grid.CurrentRow() != card)
            return Differ("the arrow keys did not reach the list's cell"), nullptr;
        Press(Qt::Key_F2);
        Idle();
        if (!grid.IsEditing()) return Differ("F2 did not edit the list's cell"), nullptr;
        Press(Qt::Key_End);
        return &grid;
    }

    // Back in the card form from the list, which shows the model's card anew.
    void BackToForm() {
        model.Show();
        // Where the form's focus is after the list comes from the program; when it is on no
        // value, the first value is given it. A request made while the list is still giving up
        // the focus can be lost: it is made again.
        CQueltView* form = Form();
        for (int tries = 0; tries < 3 && form->GetFocusedItem() < 0; ++tries) {
            form->FocusItem(0);
            Idle();
        }
        model.Focus(std::max(0, form->GetFocusedItem()));
        Adopt();
    }

    // A pre-edit left standing in the focused value, ended by a command: the model commits it
    // as typed text, then runs the command.
    void FormComposeEnd(const Step& s) {
        CardFormModel& m = model;
        const EndCommand& c = kEndCommands[s.a];
        Adopt();
        keyboard::Compose(Focus, s.text.c_str(), nullptr);
        Idle();
        const Step commit{Op::kCompose, 0, 0, s.text};
        const int caret = m.editor.caret, anchor = m.editor.anchor;
        m.editor.Apply(commit);
        if (c.how == EndCommand::kMenu) {
            ClickMenu(c.menu, c.item);
            m.Edited(commit, caret, anchor);
            m.Leave();
        } else {
            ClickButton(c.id ? c.id : ID_VIEW_LIST);
            m.Edited(commit, caret, anchor);
        }
        Idle();
        switch (c.id) {
        case ID_CARD_NEXT: m.MoveCard(1); break;
        case ID_CARD_PREV: m.MoveCard(-1); break;
        case ID_CARD_ADD: m.AddCardCommand(); break;
        case ID_FILE_SAVE:
            m.Save();
            CompareFile();
            break;
        default:  // the list shown, the value written back
            m.Leave();
            ReturnFromList();
            break;
        }
    }

    // A list cell in edit with a pre-edit standing at its end, ended by a command: the cell
    // holds the pre-edit, then the command runs; the walk goes back to the card form.
    void ListComposeEnd(const Step& s) {
        CardFormModel& m = model;
        const EndCommand& c = kEndCommands[s.a];
        const int cell = (s.b - 1) / 8;
        const int row = (s.b - 1) % 8 % static_cast<int>(m.data.size());
        MyCug* grid = EditCell(cell, row);
        if (!grid) return;
        keyboard::Compose(Focus, s.text.c_str(), nullptr);
        Idle();
        m.Leave();
        m.ListCellEnded(cell, row, QString::fromStdString(s.text));
        const int last = static_cast<int>(m.data.size()) - 1;
        switch (c.how) {
        case EndCommand::kButton: ClickButton(c.id ? c.id : ID_VIEW_CARD); break;
        case EndCommand::kMenu: ClickMenu(c.menu, c.item); break;
        case EndCommand::kHeading: {
            int x = 0;
            for (int i = 0; i < cell; ++i) x += grid->ColumnWidthOf(i);
            QTest::mouseDClick(grid->m_topHeading->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                               QPoint(x + grid->ColumnWidthOf(cell) / 2, 5));
            break;
        }
        }
        Idle();
        if (grid->IsEditing()) return Differ(std::string(c.name) + " left the list's cell in edit");
        if (c.how == EndCommand::kHeading) {
            Sorted();
        } else {
            switch (c.id) {
            case ID_CARD_NEXT: m.card = std::min(row + 1, last); break;
            case ID_CARD_PREV: m.card = std::max(row - 1, 0); break;
            case ID_CARD_ADD:
                m.AddCard();
                m.card = last + 1;
                break;
            case ID_FILE_SAVE:
                m.Save();
                CompareFile();
                break;
            default: break;
            }
        }
        if (failure) return;
        ReturnFromList();
    }

    // A sort's order is the program's: the model takes it once the cards are its own, each
    // once, and the card the list stands on. A sort by the heading takes no undo copy: undo
    // afterwards gives back the one before, in the order before the sort.
    void Sorted() {
        CQueltDoc* doc = ActiveDoc();
        std::vector<Card> held;
        for (int c = 0; c < doc->m_data.DisplayCardCount(); ++c) {
            Card card;
            for (int i = 0; i < kItems; ++i)
                card[CardFormModel::Index(i)] = QString::fromStdString(CStringToUtf8(doc->m_data.CardAt(c)->GetValue(i)));
            held.push_back(card);
        }
        std::vector<Card> mine = model.data, theirs = held;
        std::sort(mine.begin(), mine.end());
        std::sort(theirs.begin(), theirs.end());
        if (mine != theirs) return Differ("the sort changed the cards, not only their order");
        model.data = held;
        model.card = doc->m_nCurrentCard;
    }

    // From the list to the card form by F6 when the command left the list with the keyboard.
    void ReturnFromList() {
        auto* list = dynamic_cast<CQueltGridView*>(ActiveDoc()->FindGridView());
        QWidget* focus = QApplication::focusWidget();
        if (list && focus && list->GetWidget()->isAncestorOf(focus)) {
            Press(Qt::Key_F6);
            Idle();
        }
        BackToForm();
    }

    // The main window wide enough for every tool-bar button, sized before any typing: a resize
    // shows every value anew, which the model does not follow.
    void ShowEveryButton() {
        Main()->GetWidget()->resize(1600, 1000);
        Idle();
    }
    // A tool-bar button clicked.
    void ClickButton(UINT id) {
        QToolButton* button = ShownToolButton(Main(), id);
        if (!button) return Differ("no tool-bar button shown for " + std::to_string(id));
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    // A menu of the menu bar opened and one of its commands chosen, both with the mouse.
    void ClickMenu(const char* title, const char* command) {
        auto* bar = Main()->GetMainWindowWidget()->findChild<QMenuBar*>();
        if (!bar) return Differ("no menu bar");
        QAction* menuAction = nullptr;
        for (QAction* a : bar->actions())
            if (a->text().startsWith(QString::fromUtf8(title))) menuAction = a;
        if (!menuAction) return Differ(std::string("no menu ") + title);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menuAction).center());
        Idle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return Differ(std::string("the menu ") + title + " did not open");
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QString::fromUtf8(command))) chosen = a;
        if (!chosen) return Differ(std::string("no command ") + command);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
    }

    // The card form against the model: the card shown, the focused item, its caret, the
    // modified flag, the values shown and every card of the document.
    void Compare() {
        CQueltDoc* doc = ActiveDoc();
        CQueltView* form = Form();
        if (!doc || !form) return Differ("the card form is gone");
        const CardFormModel& m = model;
        if (doc->m_data.DisplayCardCount() != static_cast<int>(m.data.size()))
            return Differ("cards: " + std::to_string(doc->m_data.DisplayCardCount()) + ", expected " +
                          std::to_string(m.data.size()));
        if (doc->m_nCurrentCard != m.card)
            return Differ("card shown: " + std::to_string(doc->m_nCurrentCard) + ", expected " + std::to_string(m.card));
        if (form->GetFocusedItem() != m.item)
            return Differ("focused item: " + std::to_string(form->GetFocusedItem()) + ", expected " +
                          std::to_string(m.item));
        int caret = 0, anchor = 0;
        if (m.editor.caret >= 0 && ReadCaret(&caret, &anchor) && (caret != m.editor.caret || anchor != m.editor.anchor))
            return Differ("caret and anchor " + std::to_string(caret) + ", " + std::to_string(anchor) + ", expected " +
                          std::to_string(m.editor.caret) + ", " + std::to_string(m.editor.anchor));
        for (int i = 0; i < kItems; ++i) {
            CString text;
            form->m_pValues[i]->GetWindowText(text);
            const std::string expected = Utf8(m.values[CardFormModel::Index(i)].text);
            if (CStringToUtf8(text) != expected)
                return Differ("item " + std::to_string(i) + " shows \"" + CStringToUtf8(text) + "\", expected \"" +
                              expected + "\"");
        }
        for (int c = 0; c < static_cast<int>(m.data.size()); ++c)
            for (int i = 0; i < kItems; ++i) {
                const std::string held = CStringToUtf8(doc->m_data.CardAt(c)->GetValue(i));
                const std::string expected = Utf8(m.data[CardFormModel::Index(c)][CardFormModel::Index(i)]);
                if (held != expected)
                    return Differ("card " + std::to_string(c) + " item " + std::to_string(i) + " holds \"" + held +
                                  "\", expected \"" + expected + "\"");
            }
        if ((doc->IsModified() != FALSE) != m.modified)
            return Differ(m.modified ? "the document is not modified" : "the document is modified");
    }

    // The file read back by its own rules against what the model last saved.
    void CompareFile() {
        if (ActiveDoc() && ActiveDoc()->IsModified() && !model.modified)
            return Differ("saving left the document modified");
        std::string why;
        const auto records = DecodeCardFile(Slurp(files + "/walk.csv"), &why);
        if (records.empty()) return Differ("the saved file: " + why);
        const std::vector<Card>& saved = model.saved;
        if (records.size() != saved.size() + 1)
            return Differ("the saved file holds " + std::to_string(records.size() - 1) + " cards, expected " +
                          std::to_string(saved.size()));
        for (std::size_t c = 0; c < saved.size(); ++c) {
            const auto& record = records[c + 1];
            if (record.size() != kItems) return Differ("the saved card " + std::to_string(c) + " has another value count");
            for (std::size_t i = 0; i < kItems; ++i)
                if (record[i] != saved[c][i])
                    return Differ("the saved card " + std::to_string(c) + " item " + std::to_string(i) + ": \"" +
                                  Utf8(record[i]) + "\", expected \"" + Utf8(saved[c][i]) + "\"");
        }
    }

    CString path;
    CardFormModel model;
    Failure failure;
    std::unique_ptr<CScriptedHost> runHost;
};

}  // namespace walk
