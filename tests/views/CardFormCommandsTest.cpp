// The card form's commands beside a real item list pane: moving between cards and items, a card
// added past the last item, delete and mark of the pane's selection, the card clipboard, undo.
#include <cstring>

#include "Clipboard.h"
#include "CommandIds.h"
#include "Edit.h"
#include "Menu.h"
#include "Process.h"
#include "ScrollView.h"
#include "StandardIds.h"

#include <QClipboard>
#include <QScrollBar>
#include "ItemListFixture.h"
#include "PaintCounter.h"

namespace itemlist {
namespace {

// Helpers that drive the real card form through the same window messages and document hints the
// program uses, then let Qt run its queued events so each assertion sees the settled form, pane
// and document.
class CardFormCommands : public ItemListFixture {
protected:
    // Eight cards of three items: card n holds "c<n>", "<n>", "m<n>".
    void OpenEight(const std::function<void(CQueltData&)>& prepare = {}) {
        // The first line names the three items, so the eight lines after it become cards 0 to 7,
        // each with values "c<n>", "<n>" and "m<n>".
        std::string text = "名前,番号,メモ\n";
        for (int n = 0; n < 8; ++n)
            text += "c" + std::to_string(n) + "," + std::to_string(n) + ",m" + std::to_string(n) + "\n";
        // kReal opens the real card form beside the pane, and the helpers below reach it through
        // realForm.
        OpenText(text.c_str(), prepare, FormKind::kReal);
    }
    void FormCommand(UINT id) {
        // Sending WM_COMMAND to the form runs the form's own command handling, as a menu or
        // accelerator would, rather than calling a handler directly.
        realForm->SendMessage(WM_COMMAND, id, 0);
        QApplication::processEvents();
    }
    void GoTo(int card) {
        // Setting the current card and broadcasting kHintCurrentCard moves the form without any
        // command, so it takes no snapshot and leaves the document unmodified;
        // CardMovesStopAtTheEnds relies on this to keep its snapshot count at zero.
        doc->m_nCurrentCard = card;
        doc->UpdateAllViews(nullptr, kHintCurrentCard);
    }
    void Focus(int item) {
        realForm->FocusItem(item);
        QApplication::processEvents();
    }
    std::string Shown(int item) {
        CString text;
        // Reads what the edit control shows, which may differ from what the card stores; Value
        // reads the stored value instead.
        realForm->GetEditControl(item)->GetWindowText(text);
        return U(text);
    }
    std::string Value(int card, int item) { return U(doc->m_data.CardAt(card)->GetValue(item)); }
    void SelectRows(std::initializer_list<int> rows) {
        // Clears every row's selection first, so afterwards only the listed rows are selected.
        List().SetSel(-1, FALSE);
        for (int row : rows) List().SetSel(row, TRUE);
    }
    static void PutClipboardBytes(const std::string& bytes) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // GHND gives a zeroed block one byte longer than the data, so the copied bytes are always
        // followed by a terminating NUL.
        HGLOBAL block = GlobalAlloc(GHND, bytes.size() + 1);
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        // Once set, the clipboard owns the block, which is why it is not freed here.
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }
    static std::string ClipboardBytes() {
        std::string out;
        // An empty string also stands for a clipboard that could not be opened.
        if (!OpenClipboard(nullptr)) return out;
        if (HGLOBAL h = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))) {
            const auto* p = static_cast<const char*>(GlobalLock(h));
            // strnlen is bounded by the block's size, so a block without a NUL is never read past
            // its end.
            if (p) out.assign(p, strnlen(p, GlobalSize(h)));
            GlobalUnlock(h);
        }
        CloseClipboard();
        return out;
    }
};

// Each case starts at a card, sends one command and expects the card it ends on. Ten-card jumps
// clamp to the ends: from card 5, forward ten would be 15 and stops at 7; from card 3, back ten
// would be -7 and stops at 0.
TEST_F(CardFormCommands, CardMovesStopAtTheEnds) {
    const struct {
        int from;
        UINT command;
        int to;
    } cases[] = {
        {5, ID_CARD_FORWARD_TEN, 7}, {3, ID_CARD_BACK_TEN, 0}, {1, ID_CARD_FORWARD_TEN, 7}, {7, ID_CARD_BACK_TEN, 0}, {7, ID_CARD_NEXT, 7}, {0, ID_CARD_PREV, 0},
        {2, ID_CARD_NEXT, 3}, {2, ID_CARD_PREV, 1}, {4, ID_CARD_FIRST, 0}, {1, ID_CARD_LAST, 7}, {0, ID_CARD_BACK_TEN, 0}, {7, ID_CARD_FORWARD_TEN, 7},
    };
    OpenEight();
    for (const auto& c : cases) {
        GoTo(c.from);
        FormCommand(c.command);
        EXPECT_EQ(doc->m_nCurrentCard, c.to) << c.from << " " << c.command;
        EXPECT_EQ(Shown(0), "c" + std::to_string(c.to)) << c.from << " " << c.command;
    }
    // Moving between cards is not an edit: no undo snapshot is taken and the file stays
    // unmodified.
    EXPECT_EQ(doc->snapshots, 0);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(CardFormCommands, NextCardKeepsTheFocusedItemAndTheTypedValue) {
    OpenEight();
    Focus(2);
    // SetModify marks the edit as changed, as typing would, so the form has a pending value to
    // store before it leaves card 0.
    realForm->GetEditControl(2)->SetWindowText("typed");
    realForm->GetEditControl(2)->SetModify(TRUE);
    FormCommand(ID_CARD_NEXT);
    EXPECT_EQ(Value(0, 2), "typed") << "written back before the move";
    EXPECT_EQ(doc->m_nCurrentCard, 1);
    // The focused item index carries over to the new card.
    EXPECT_EQ(realForm->GetFocusedItem(), 2);
}

TEST_F(CardFormCommands, NextItemSkipsComputedItemsAndAddsACardPastTheLast) {
    // Five items; items 2 and 3 are computed.
    OpenText("a,b,c,d,e\n1,2,3,4,5\nx,y,z,w,v\n",
             [](CQueltData& data) {
                 // Each of items 2 and 3 gets a calc string and m_isProperty set to 1, which is
                 // what makes them computed items for the focus moves below.
                 for (int i : {2, 3}) {
                     data.m_header.GetItemProperty(i).m_calcString = "1+1";
                     data.m_header.GetItemProperty(i).m_isProperty = 1;
                 }
             },
             FormKind::kReal);
    Focus(1);
    // Before focusSkip is cleared, moving on from item 1 passes over computed items 2 and 3 and
    // lands on item 4.
    FormCommand(ID_ITEM_NEXT_BY_ARROW);
    EXPECT_EQ(realForm->GetFocusedItem(), 4) << "FocusSkip 1";
    // With focusSkip 0, computed items take focus like any other, so the next item after 1 is 2.
    keys.switches.focusSkip = 0;
    Focus(1);
    FormCommand(ID_ITEM_NEXT);
    EXPECT_EQ(realForm->GetFocusedItem(), 2) << "FocusSkip 0";

    // The last item of the first card goes on to the second card.
    Focus(4);
    FormCommand(178);
    EXPECT_EQ(doc->m_nCurrentCard, 1);
    EXPECT_EQ(realForm->GetFocusedItem(), 0);
    // Moving on to an existing card takes no snapshot.
    EXPECT_EQ(doc->snapshots, 0);

    // The last item of the last card: Cancel keeps everything, a typed value stays in the card.
    Focus(4);
    realForm->GetEditControl(4)->SetWindowText("typed");
    realForm->GetEditControl(4)->SetModify(TRUE);
    // Sets the reply the host gives when the form asks a question.
    host.Answer(IDCANCEL);
    FormCommand(178);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "最後のカードです。カードを追加しますか？");
    // Card 1 is the last of the two cards. Cancel adds no card, but the typed text was still
    // stored in card 1.
    EXPECT_EQ(doc->m_data.DisplayCardCount(), 2);
    EXPECT_EQ(Value(1, 4), "typed");

    // OK: one card, current, its first item that is not computed focused; undoable.
    const int before = doc->snapshots;
    host.Answer(IDOK);
    FormCommand(178);
    EXPECT_EQ(doc->m_data.DisplayCardCount(), 3);
    EXPECT_EQ(doc->m_nCurrentCard, 2);
    // Item 0 is not computed, so it is the first item to take focus on the new card.
    EXPECT_EQ(realForm->GetFocusedItem(), 0);
    EXPECT_EQ(doc->snapshots, before + 1);
    EXPECT_TRUE(doc->IsModified());

    // CardAdd 0 adds without asking.
    GetProfileStore().WriteProfileInt("System", "CardAdd", 0);
    Focus(4);
    FormCommand(178);
    // Still two questions, the Cancel and OK questions above, so the card was added without a new
    // one being asked.
    EXPECT_EQ(host.Questions().size(), 2u);
    EXPECT_EQ(doc->m_data.DisplayCardCount(), 4);
}

TEST_F(CardFormCommands, PreviousItemOnTheFirstItemShowsThePreviousCardsLastItem) {
    OpenEight();
    GoTo(5);
    Focus(2);
    // Inside a card, the previous item is just the one before it.
    FormCommand(ID_ITEM_PREV);
    EXPECT_EQ(realForm->GetFocusedItem(), 1);
    Focus(0);
    // From item 0 of card 5 the form goes back to card 4 and focuses its last item, item 2.
    FormCommand(ID_ITEM_PREV);
    EXPECT_EQ(doc->m_nCurrentCard, 4);
    EXPECT_EQ(Shown(0), "c4");
    EXPECT_EQ(realForm->GetFocusedItem(), 2);
    GoTo(0);
    Focus(0);
    // On the first item of the first card there is nothing before, so the card and the focus stay.
    FormCommand(ID_ITEM_PREV);
    EXPECT_EQ(doc->m_nCurrentCard, 0);
    EXPECT_EQ(realForm->GetFocusedItem(), 0);
}

TEST_F(CardFormCommands, TheEditsKeysReachTheItemCommands) {
    OpenEight();
    keys.main = realForm;  // the main window's road ends at the form
    // Down on the last item goes on to the next card (the edit alone would only tab on), up
    // on the first item back to the previous card's last item.
    Focus(2);
    // An lParam of 1 is a repeat count of one key press.
    realForm->GetEditControl(2)->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    QApplication::processEvents();
    EXPECT_EQ(doc->m_nCurrentCard, 1);
    EXPECT_EQ(realForm->GetFocusedItem(), 0);
    realForm->GetEditControl(0)->SendMessage(WM_KEYDOWN, VK_UP, 1);
    QApplication::processEvents();
    EXPECT_EQ(doc->m_nCurrentCard, 0);
    EXPECT_EQ(realForm->GetFocusedItem(), 2);
}

TEST_F(CardFormCommands, DeletingTheLastCardMakesTheNewLastCurrent) {
    OpenEight();
    // Card 7 is both current and the only selected row, so deleting it leaves card 6 as the new
    // last card, and that card becomes current.
    GoTo(7);
    SelectRows({7});
    host.Answer(IDOK);
    FormCommand(ID_CARD_DELETE);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "カードを削除します");
    EXPECT_EQ(doc->m_data.DisplayCardCount(), 7);
    EXPECT_EQ(doc->m_nCurrentCard, 6);
    EXPECT_EQ(Shown(0), "c6");
    EXPECT_EQ(doc->snapshots, 1);
    EXPECT_TRUE(doc->IsModified());

    // Every card deleted leaves one empty card; Cancel deletes nothing.
    SelectRows({0, 1, 2, 3, 4, 5, 6});
    host.Answer(IDCANCEL);
    FormCommand(ID_CARD_DELETE);
    EXPECT_EQ(doc->m_data.DisplayCardCount(), 7);
    host.Answer(IDOK);
    FormCommand(ID_CARD_DELETE);
    // Deleting every card leaves a single card whose first value is empty, and that card is
    // current.
    EXPECT_EQ(doc->m_data.DisplayCardCount(), 1);
    EXPECT_EQ(Value(0, 0), "");
    EXPECT_EQ(doc->m_nCurrentCard, 0);
}

TEST_F(CardFormCommands, MarkingTakesNoSnapshotAndLeavesTheFileUnmodified) {
    OpenEight();
    SelectRows({1, 3});
    // The toggle acts on each selected row, so card 1 and card 3 are marked and card 2, which lies
    // between them, is not.
    FormCommand(ID_MARK_TOGGLE);
    EXPECT_TRUE(doc->m_data.CardAt(1)->IsMarked());
    EXPECT_TRUE(doc->m_data.CardAt(3)->IsMarked());
    EXPECT_FALSE(doc->m_data.CardAt(2)->IsMarked());
    // Toggling the same selection again unmarks the cards.
    FormCommand(ID_MARK_TOGGLE);
    EXPECT_FALSE(doc->m_data.CardAt(1)->IsMarked());
    EXPECT_EQ(doc->snapshots, 0);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(CardFormCommands, CopiedCardsAreCommaLinesAndPasteBackInOrder) {
    OpenText("名前,メモ\na,1\nb,2\nc,3\nd,4\n",
             [](CQueltData& data) {
                 // The three values hold a comma, double quotes and a CR LF, the cases the copied
                 // text must encode. SetQuoted(0, 1) is called on each card, and the expected text
                 // shows these values in quotes.
                 const char* values[] = {"a,b", "say \"hi\"", "x\r\ny"};
                 for (int card = 0; card < 3; ++card) {
                     Quelt* q = data.WritableCardAt(card);
                     q->SetValue(0, S(values[card]));
                     q->SetQuoted(0, 1);
                 }
             },
             FormKind::kReal);
    SelectRows({0, 1, 2});
    FormCommand(ID_CARD_COPY);
    // Each value encoded as the card file holds it: quotes doubled inside quotes, a line break
    // as 0x01 0x02; one LF after each card.
    EXPECT_EQ(ClipboardBytes(), "\"a,b\",1\n\"say \"\"hi\"\"\",2\n\"x\x01\x02y\",3\n");

    GoTo(3);
    // With card 3 current, the three copied cards go in at card 3 and the old card 3, "d", moves
    // to card 6: four cards plus three make seven.
    FormCommand(ID_CARD_PASTE);
    ASSERT_EQ(doc->m_data.DisplayCardCount(), 7);
    EXPECT_EQ(Value(3, 0), "a,b");
    EXPECT_EQ(Value(4, 0), "say \"hi\"");
    EXPECT_EQ(Value(5, 0), "x\r\ny");
    EXPECT_EQ(Value(6, 0), "d");
    EXPECT_EQ(doc->m_nCurrentCard, 5) << "the last pasted card";
    EXPECT_EQ(Shown(0), "x\r\ny");
    // The whole paste is one snapshot, not one per card.
    EXPECT_EQ(doc->snapshots, 1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(CardFormCommands, PasteTakesWholeLinesWithTheItemCount) {
    std::string tooMany;
    // Builds one line of 301 values, "v,v,...,v", with no comma before the first.
    for (int i = 0; i < 301; ++i) tooMany += i ? ",v" : "v";
    const struct {
        const char* what;
        std::string text;
        UINT command;
        std::vector<std::string> added;  // first values of the cards that went in
    } cases[] = {
        {"CR LF lines", "p,1\r\nq,2\r\n", ID_CARD_PASTE, {"p", "q"}},
        {"text after the last LF", "p,1\nq,2", ID_CARD_PASTE, {"p"}},
        {"301 values", tooMany + "\n", ID_CARD_PASTE, {}},
        {"one value", "p\n", ID_CARD_PASTE, {}},
        {"append", "p,1\r\nbad\r\nq,2\n", ID_CARD_APPEND_PASTE, {"p", "q"}},
        {"Edit/Paste without a focused value", "p,1\n", ID_EDIT_PASTE, {"p"}},
        {"100,000 commas", std::string(100000, ',') + "\np,1\n", ID_CARD_PASTE, {"p"}},
        // 0x01 0x02 is the card line's line break.
        {"control bytes", "\x01\x02\x03,\x04\np,1\n", ID_CARD_PASTE, {"\r\n\x03", "p"}},
        {"a lone CR", "p\rq,1\n", ID_CARD_PASTE, {"p\rq"}},
    };
    // The cases accept lines of two values, the document's item count, and drop lines of one, 301
    // or 100,001 values. A line without a final LF is dropped too.
    for (const auto& c : cases) {
        // Each case starts from a fresh two-card document, so card counts, snapshots and the
        // modified flag begin anew.
        if (realForm) realForm->DestroyWindow();
        if (pane) pane->DestroyWindow();
        realForm = nullptr;
        pane = nullptr;
        delete doc;
        OpenText("名前,メモ\na,1\nb,2\n", {}, FormKind::kReal);
        // With focus on the list no form value is focused; this is what makes Edit/Paste paste
        // whole cards in its case.
        List().SetFocus();
        // Paste inserts at the current card, here card 1, while append paste adds after the last
        // card, at card 2.
        GoTo(1);
        PutClipboardBytes(c.text);
        FormCommand(c.command);
        const int added = static_cast<int>(c.added.size());
        ASSERT_EQ(doc->m_data.DisplayCardCount(), 2 + added) << c.what;
        const int first = c.command == ID_CARD_APPEND_PASTE ? 2 : 1;
        for (int k = 0; k < added; ++k) EXPECT_EQ(Value(first + k, 0), S(c.added[k].c_str()).GetString()) << c.what;
        // When nothing goes in, the paste leaves no trace. Otherwise it takes one snapshot and the
        // last added card becomes current; appending two cards makes card 2 + 2 - 1 = 3 current.
        if (added == 0) {
            EXPECT_EQ(doc->snapshots, 0) << c.what;
            EXPECT_FALSE(doc->IsModified()) << c.what;
            EXPECT_EQ(doc->m_nCurrentCard, 1) << c.what;
        } else {
            EXPECT_EQ(doc->snapshots, 1) << c.what;
            EXPECT_TRUE(doc->IsModified()) << c.what;
            EXPECT_EQ(doc->m_nCurrentCard, first + added - 1) << c.what;
        }
    }
}

TEST_F(CardFormCommands, CharactersCodePage932LacksAreAskedAboutBeforeTheyBecomeQuestionMarks) {
    // Runs once cancelling and once accepting, each on a fresh one-card document.
    for (int answer : {IDCANCEL, IDOK}) {
        if (realForm) realForm->DestroyWindow();
        if (pane) pane->DestroyWindow();
        realForm = nullptr;
        pane = nullptr;
        delete doc;
        OpenText("名前,メモ\na,1\n", {}, FormKind::kReal);
        // Put through Qt's clipboard as Unicode text, not as CF_TEXT bytes, with one character
        // that the expected question reports by its code point.
        QApplication::clipboard()->setText(QString::fromUtf8("x\xF0\x9F\x98\x80,2\n"));
        host.Answer(answer);
        FormCommand(ID_CARD_PASTE);
        EXPECT_EQ(U(host.Questions().back().text),
                  "貼り付けるテキストにはシフトJISで保存できない文字が1文字含まれています（U+1F600）。"
                  "「?」に置き換えて貼り付けますか？");
        // Cancel pastes nothing. OK inserts the line at the current card 0, with the lacking
        // character replaced by "?".
        EXPECT_EQ(doc->m_data.DisplayCardCount(), answer == IDOK ? 2 : 1);
        if (answer == IDOK) {
            EXPECT_EQ(Value(0, 0), "x?");
        }
    }
}

TEST_F(CardFormCommands, CutEveryCardLeavesOneEmptyCard) {
    OpenEight();
    SelectRows({0, 1, 2, 3, 4, 5, 6, 7});
    FormCommand(ID_CARD_CUT);
    EXPECT_EQ(doc->m_data.DisplayCardCount(), 1);
    EXPECT_EQ(Value(0, 0), "");
    // The clipboard holds the cut cards, starting with card 0's line and the first character of
    // card 1's.
    EXPECT_EQ(ClipboardBytes().substr(0, 9), "c0,0,m0\nc");
    EXPECT_EQ(doc->snapshots, 1);
    // Undo brings them back; a second undo is the redo.
    FormCommand(ID_EDIT_UNDO);
    EXPECT_EQ(doc->m_data.DisplayCardCount(), 8);
    EXPECT_EQ(Shown(0), "c0");
    FormCommand(ID_EDIT_REDO);
    EXPECT_EQ(doc->m_data.DisplayCardCount(), 8) << "redo changes no data";
    // This undo undoes the previous undo, so the cut is back and one card remains.
    FormCommand(ID_EDIT_UNDO);
    EXPECT_EQ(doc->m_data.DisplayCardCount(), 1);
}

TEST_F(CardFormCommands, UndoFirstUndoesInsideTheEdit) {
    OpenEight();
    Focus(0);
    CEdit* edit = realForm->GetEditControl(0);
    edit->SetSel(0, -1);
    // ReplaceSel with TRUE keeps the replacement undoable inside the edit.
    edit->ReplaceSel("new", TRUE);
    FormCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Shown(0), "c0") << "the edit's own undo";
    // The replacement was never written back, so the card still stores the old value.
    EXPECT_EQ(Value(0, 0), "c0");
}

TEST_F(CardFormCommands, ClearAndSelectAllActOnTheFocusedValue) {
    OpenEight();
    Focus(2);
    FormCommand(ID_EDIT_SELECT_ALL);
    int start = -1, end = -1;
    realForm->GetEditControl(2)->GetSel(start, end);
    EXPECT_EQ(start, 0);
    // Item 2 of card 0 shows "m0", so selecting all covers characters 0 to 2.
    EXPECT_EQ(end, 2);
    FormCommand(ID_EDIT_CLEAR);
    EXPECT_EQ(Shown(2), "");
    // This command records the focused item in the document's m_nActiveItem.
    FormCommand(ID_REPORT_ACTIVE_ITEM);
    EXPECT_EQ(doc->m_nActiveItem, 2);
}

TEST_F(CardFormCommands, WithoutAFocusedValueTheValueCommandsDoNothing) {
    OpenEight();
    List().SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(realForm->GetFocusedItem(), -1);
    // Each value command is sent with no value focused, and none of them may change the document.
    for (UINT id : {ID_EDIT_INSERT_TAB, ID_EDIT_INSERT_NOW, ID_EDIT_INSERT_LINE_BREAK, ID_EDIT_CLEAR, ID_EDIT_SELECT_ALL, ID_EDIT_COPY, ID_EDIT_CUT, ID_DATA_OPEN_AS_FILE, ID_ITEM_LIST_THIS_ITEM}) FormCommand(id);
    EXPECT_EQ(doc->snapshots, 0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(IsCommandEnabled(realForm, ID_EDIT_INSERT_LINE_BREAK));
    host.Answer(IDOK);
    // A search inside an item needs a chosen item, so the form asks for one instead.
    FormCommand(ID_SEARCH_IN_ITEM_NEXT);
    ASSERT_EQ(host.Questions().size(), 1u);
    EXPECT_EQ(U(host.Questions()[0].text), "項目を選択してください");
}

TEST_F(CardFormCommands, ThisItemBecomesThePanesItem) {
    OpenEight();
    Focus(2);
    FormCommand(ID_ITEM_LIST_THIS_ITEM);
    EXPECT_EQ(pane->GetChosenItem(), 2);
    // The chosen item is kept both by the pane and in the document's property m_itemList.
    EXPECT_EQ(doc->m_data.m_property.m_itemList, 2);
}

// The first line break in a value of one line stores the value and builds the form again; the
// pane, showing that item, draws the card's row anew (it showed the old value until the card
// was left).
TEST_F(CardFormCommands, ALineBreakInAOneLineValueRedrawsThePanesRow) {
    OpenEight();
    Focus(0);
    FormCommand(ID_ITEM_LIST_THIS_ITEM);
    ASSERT_EQ(pane->GetChosenItem(), 0);
    Focus(0);
    // The caret sits after "c", so the inserted line break splits "c0" into "c", CR LF, "0".
    realForm->GetEditControl(0)->SetSel(1, 1);
    QApplication::processEvents();
    PaintCounter paints;
    QWidget* list = List().GetWidget();
    list->installEventFilter(&paints);
    // The filter goes on the list's child widgets too, because the row can be painted on one of
    // them rather than on the list itself.
    for (QWidget* w : list->findChildren<QWidget*>()) w->installEventFilter(&paints);
    FormCommand(ID_EDIT_INSERT_LINE_BREAK);
    EXPECT_EQ(Value(0, 0), "c\r\n0");
    EXPECT_GT(paints.paints, 0) << "the pane's row of the card was not drawn again";
}

TEST_F(CardFormCommands, AWheelSetToPagesTurnsOneCardANotch) {
    OpenEight();
    GoTo(3);
    // With the wheel set to scroll pages, each notch turns one card.
    SetWheelScrollLines(WHEEL_PAGESCROLL);
    // The high word carries the wheel delta, so -WHEEL_DELTA cast to WORD is one notch toward the
    // user, which moves to the next card.
    realForm->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(doc->m_nCurrentCard, 4);
    // Two notches away from the user move back two cards, from 4 to 2.
    realForm->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA), 0);
    EXPECT_EQ(doc->m_nCurrentCard, 2);
    SetWheelScrollLines(3);
    realForm->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(doc->m_nCurrentCard, 2) << "lines scroll the form, not the cards";
}

TEST_F(CardFormCommands, TheSliderMovesByItsCodesWithinTheCards) {
    const struct {
        int from;
        UINT code;
        int to;
    } cases[] = {
        {5, SB_PAGERIGHT, 7}, {6, SB_PAGELEFT, 1}, {2, SB_PAGELEFT, 0}, {3, SB_LINERIGHT, 4},
        {3, SB_LINELEFT, 2}, {0, SB_LINELEFT, 0}, {4, SB_LEFT, 0}, {4, SB_RIGHT, 7}, {4, SB_ENDSCROLL, 4},
    };
    OpenEight();
    for (const auto& c : cases) {
        GoTo(c.from);
        realForm->SendMessage(WM_HSCROLL, MAKEWPARAM(c.code, 0), 0);
        EXPECT_EQ(doc->m_nCurrentCard, c.to) << c.from << " " << c.code;
        // The scroll position is kept equal to the current card's index.
        EXPECT_EQ(realForm->GetScrollPos(SB_HORZ), c.to) << c.from << " " << c.code;
        EXPECT_EQ(Shown(0), "c" + std::to_string(c.to));
    }
}

TEST_F(CardFormCommands, TheThumbReachesCardsPastSixteenBits) {
    std::string text = "名前,番号\n";
    for (int n = 0; n < 100000; ++n) text += "c" + std::to_string(n) + ",1\n";
    OpenText(text.c_str(), {}, FormKind::kReal);
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : realForm->GetWidget()->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Horizontal) bar = b;
    ASSERT_NE(bar, nullptr);
    // The range covers 100,000 cards, more than a 16-bit value can hold.
    EXPECT_EQ(bar->maximum(), 99999);
    // A WM_HSCROLL position word holds at most 65535, so 70000 is set on the Qt bar itself and the
    // test checks that the card follows it.
    bar->setSliderPosition(70000);
    bar->triggerAction(QAbstractSlider::SliderMove);
    QApplication::processEvents();
    EXPECT_EQ(doc->m_nCurrentCard, 70000);
    EXPECT_EQ(Shown(0), "c70000");
}

TEST_F(CardFormCommands, TheRightButtonShowsTheMenuOfWhatItHits) {
    OpenEight();
    std::vector<std::vector<UINT>> shown;
    // Records each popup's command IDs and returns 0, so no command is picked.
    platform_testing::SetPopupMenuObserver([&](CMenu& menu, CPoint) -> UINT {
        shown.emplace_back();
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) shown.back().push_back(menu.GetMenuItemID(i));
        return 0;
    });
    const auto clickAt = [&](CWnd* wnd) {
        CRect r;
        wnd->GetWindowRect(&r);
        // The window's screen rectangle is turned into form client coordinates, and the click goes
        // to its center.
        realForm->ScreenToClient(&r);
        const CPoint p = r.CenterPoint();
        realForm->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
    };
    clickAt(realForm->m_pLabels[1]);
    // A right click on an item's label also focuses that item.
    EXPECT_EQ(realForm->GetFocusedItem(), 1);
    clickAt(realForm->m_pValues[2]);
    EXPECT_EQ(realForm->GetFocusedItem(), 2);
    CRect client;
    realForm->GetClientRect(&client);
    // A point 30 pixels in from the client's bottom-right corner, which the test expects to hit
    // the form itself, not an item.
    realForm->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(client.right - 30, client.bottom - 30));
    platform_testing::SetPopupMenuObserver(nullptr);
    ASSERT_EQ(shown.size(), 3u);
    // Each menu is recognised by its first and last command; the streamed text names the menu.
    EXPECT_EQ(shown[0].front(), ID_ITEM_RENAME) << "カード項目名";
    EXPECT_EQ(shown[0].back(), ID_OPTION_LABEL_FONT);
    EXPECT_EQ(shown[1].front(), ID_EDIT_PASTE) << "Preview";
    EXPECT_EQ(shown[1].back(), ID_ITEM_PROPERTIES);
    EXPECT_EQ(shown[2].front(), ID_CARD_NEXT) << "カード";
    EXPECT_EQ(shown[2].back(), ID_OPTION_FONT);
}

TEST_F(CardFormCommands, KeysOnTheFormGoThroughTheKeyTable) {
    OpenEight();
    realForm->SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    // The space key on the form becomes ID_MARK_TOGGLE, sent once to the main window.
    EXPECT_EQ(main.commands, std::vector<UINT>{ID_MARK_TOGGLE});
}

TEST_F(CardFormCommands, ThePdaCommandLineBecomesAnArgumentVector) {
    // The path holds a space, a percent sign and double quotes, so every case checks that these
    // pass through untouched.
    const std::string path = "/tmp/my cards/100% \"a\".csv";
    const struct {
        const char* command;
        std::vector<std::string> words;
    } cases[] = {
        {"ZTERM", {"ZTERM", path}},
        {"ZTERM -COM1 -S -FN", {"ZTERM", "-COM1", "-S", "-FN" + path}},
        {"ZTERM -FN ", {"ZTERM", "-FN", path}},
        {"\"/opt/z term/zterm\" -x%1 -FN", {"/opt/z term/zterm", "-x%1", "-FN" + path}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words;
        for (const CString& w : CQueltView::TransferCommandWords(c.command, CString(path.c_str())))
            words.push_back(CStringToUtf8(w));
        EXPECT_EQ(words, c.words) << c.command;
    }

    // Through the command: the question, then the program started with the words.
    OpenEight();
    // The document's path is what the command passes to the program.
    doc->SetPathName(CString(path.c_str()), FALSE);
    std::vector<std::string> started;
    platform_testing::SetProgramStarter([&](const CString& program, const std::vector<CString>& args) -> INT_PTR {
        started.push_back(CStringToUtf8(program));
        for (const CString& a : args) started.push_back(CStringToUtf8(a));
        // Reports to the form that the program started.
        return PROGRAM_STARTED;
    });
    host.Answer(IDCANCEL);
    FormCommand(ID_PDA_SEND);
    // Cancel on the question starts nothing.
    EXPECT_TRUE(started.empty());
    host.Answer(IDOK);
    FormCommand(ID_PDA_SEND);
    platform_testing::SetProgramStarter(nullptr);
    EXPECT_EQ(U(host.Questions().back().text), "ザウルスを受信状態にしてボタンを押してください");
    // The program gets the same words as the second case above, with the document's path after
    // "-FN".
    EXPECT_EQ(started, (std::vector<std::string>{"ZTERM", "-COM1", "-S", "-FN" + path}));
}

TEST_F(CardFormCommands, TheCommandsAreEnabledOnTheForm) {
    OpenEight();
    // One selected row lets the commands that act on the pane's selection be enabled.
    SelectRows({1});
    for (UINT id : {ID_CARD_NEXT, ID_CARD_PREV, ID_CARD_FIRST, ID_CARD_LAST, ID_CARD_FORWARD_TEN, ID_CARD_BACK_TEN, ID_ITEM_NEXT, ID_ITEM_PREV, ID_ITEM_NEXT_BY_ARROW, ID_CARD_GO_TO_NUMBER,
                    ID_CARD_DELETE, ID_MARK_TOGGLE, ID_CARD_CUT, ID_CARD_COPY, ID_CARD_PASTE, ID_CARD_APPEND_PASTE, ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO,
                    ID_EDIT_REDO, ID_EDIT_CLEAR, ID_EDIT_SELECT_ALL})
        EXPECT_TRUE(IsCommandEnabled(realForm, id)) << id;
}

}  // namespace
}  // namespace itemlist
