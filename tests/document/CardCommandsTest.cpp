// The card commands through the document's message map: where new and moved cards go, the
// current card, the undo snapshot, the modified flag, the hints and what the views are asked.
#include <gtest/gtest.h>

#include "AddCardDlg.h"
#include "CommandFixture.h"
#include "CommandIds.h"
#include "QueltHints.h"

namespace {

class CardCommands : public CommandFixture {
protected:
    // n numbered cards whose new cards read "new" in item a.
    void Start(int cards, int current) {
        LoadNumbered(cards);
        doc.m_data.m_header.GetItemProperty(0).m_defaultStr = "new";
        doc.m_nCurrentCard = current;
        before = DescribeData(doc.m_data);
        ClearLogs();
    }
    // The several-cards dialog answered with a count and a position.
    void AnswerSeveral(const char* count, int position) {
        OnDialog(233, [count, position](CDialog& d) {
            d.SetDlgItemText(362, count);
            d.CheckRadioButton(360, 361, 360 + position);
            d.ClickButton(IDOK);
        });
    }
    bool TookSnapshot() { return doc.m_nUndoArmed == 1 && DescribeData(doc.m_undo) == before; }
    std::string before;
};

TEST_F(CardCommands, WhereTheCardsGoAndWhatIsToldOfThem) {
    const struct {
        const char* name;
        int cards, current;
        UINT command;
        const char* count;  // the several-cards dialog's answer, or null
        int position;
        const char* firsts;
        int currentAfter;
        LPARAM hint;
    } cases[] = {
        {"add to one card", 1, 0, ID_CARD_ADD, nullptr, 0, "1 new", 1, kHintCardAppended},
        {"insert at the first", 3, 0, ID_CARD_INSERT, nullptr, 0, "new 1 2 3", 0, kHintCardsInserted},
        {"insert in the middle", 3, 1, ID_CARD_INSERT, nullptr, 0, "1 new 2 3", 1, kHintCardsInserted},
        {"duplicate the last", 3, 2, ID_CARD_DUPLICATE, nullptr, 0, "1 2 3 3", 3, kHintCardsInserted},
        {"duplicate the first", 3, 0, ID_CARD_DUPLICATE, nullptr, 0, "1 1 2 3", 1, kHintCardsInserted},
        {"three at card 5", 8, 4, ID_CARD_INSERT_SEVERAL, "3", 1, "1 2 3 4 new new new 5 6 7 8", 4, kHintCardsInserted},
        {"three after 10", 10, 6, ID_CARD_INSERT_SEVERAL, "3", 0, "1 2 3 4 5 6 7 8 9 10 new new new", 10, kHintCardsInserted},
        {"up", 3, 2, ID_CARD_UP, nullptr, 0, "1 3 2", 1, kHintCardsChanged},
        {"down", 3, 0, ID_CARD_DOWN, nullptr, 0, "2 1 3", 1, kHintCardsChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_nUndoArmed = 0;
        Start(c.cards, c.current);
        if (c.count) AnswerSeveral(c.count, c.position);
        ASSERT_TRUE(Run(c.command));
        EXPECT_EQ(Firsts(), c.firsts);
        EXPECT_EQ(doc.ActiveCardIndex(), c.currentAfter);
        EXPECT_TRUE(TookSnapshot());
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(form.updates.size(), 1u);
        EXPECT_EQ(form.updates[0].hint, c.hint);
        EXPECT_EQ(form.updates[0].sender, nullptr);
        EXPECT_EQ(list.updates.size(), 1u);
        // The card form writes back first; the command gives the focus back to it.
        ASSERT_FALSE(form.calls.empty());
        EXPECT_EQ(form.calls.front(), "WriteBackEdits");
        EXPECT_EQ(form.calls.back(), "TakeFocus");
    }
}

TEST_F(CardCommands, AddingShowsTheNewCardInEveryViewBeforeTheHint) {
    Start(1, 0);
    ASSERT_TRUE(Run(ID_CARD_ADD));
    EXPECT_EQ(Joined(list.calls), "AppendCardRow; MoveToCell 0 1");
    EXPECT_EQ(Joined(pane.calls), "Command 33049");
    EXPECT_EQ(Joined(form.calls), "WriteBackEdits; ShowCardValues; FocusItem 0; TakeFocus");
    // The list had its row before the hint came.
    EXPECT_EQ(list.updates[0].currentCard, 1);
}

TEST_F(CardCommands, NothingToDoTakesNoSnapshotAndMarksNothing) {
    const struct {
        const char* name;
        int cards, current;
        UINT command;
        const char* count;
        int position;
    } cases[] = {
        {"up on the first", 3, 0, ID_CARD_UP, nullptr, 0},
        {"down on the last", 3, 2, ID_CARD_DOWN, nullptr, 0},
        {"insert none at the cursor", 3, 1, ID_CARD_INSERT_SEVERAL, "0", 1},
        {"append none", 3, 1, ID_CARD_INSERT_SEVERAL, "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.cards, c.current);
        if (c.count) AnswerSeveral(c.count, c.position);
        Run(c.command);
        EXPECT_EQ(DescribeData(doc.m_data), before);
        EXPECT_EQ(doc.m_nUndoArmed, 0);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(form.updates.empty());
    }
}

TEST_F(CardCommands, UpAndDownAreEnabledWhereTheyCanMove) {
    Start(3, 0);
    EXPECT_FALSE(Enabled(ID_CARD_UP));
    EXPECT_TRUE(Enabled(ID_CARD_DOWN));
    doc.m_nCurrentCard = 2;
    EXPECT_TRUE(Enabled(ID_CARD_UP));
    EXPECT_FALSE(Enabled(ID_CARD_DOWN));
    EXPECT_TRUE(Enabled(ID_CARD_DUPLICATE));
    EXPECT_TRUE(Enabled(ID_CARD_ADD));
    EXPECT_TRUE(Enabled(ID_CARD_INSERT_SEVERAL));
    // Without a displayed card there is nothing to duplicate, move or make the template.
    doc.m_data.DeleteDisplayedCards();
    doc.m_nCurrentCard = 0;
    for (UINT id : {ID_CARD_DUPLICATE, ID_CARD_UP, ID_CARD_DOWN, ID_TEMPLATE_SET}) {
        EXPECT_FALSE(Enabled(id)) << id;
        Run(id);
    }
    EXPECT_EQ(doc.m_nUndoArmed, 0);
    EXPECT_EQ(doc.m_data.m_property.m_templateCard, nullptr);
    // Adding and inserting still work.
    ASSERT_TRUE(Run(ID_CARD_INSERT));
    EXPECT_EQ(Firsts(), "new");
}

TEST_F(CardCommands, UndoTakesBackAMovedCardWithItsPendingEdit) {
    Start(3, 0);
    // The form holds "edited" typed into the current card's first item.
    form.onWriteBack = [this] {
        if (CStringToUtf8(doc.m_data.CardAt(doc.ActiveCardIndex())->GetValue(0)) == "edited") return;
        doc.SaveUndo();
        doc.m_data.WritableCardAt(doc.ActiveCardIndex())->SetValue(0, "edited");
    };
    ASSERT_TRUE(Run(ID_CARD_DOWN));
    EXPECT_EQ(Firsts(), "2 edited 3");
    form.onWriteBack = nullptr;
    doc.Undo();
    EXPECT_EQ(Firsts(), "1 2 3");
    EXPECT_EQ(DescribeData(doc.m_data), before);
    // An insert after an edit keeps the edit when undone: its snapshot follows the write-back.
    form.onWriteBack = [this] {
        if (CStringToUtf8(doc.m_data.CardAt(0)->GetValue(1)) == "typed") return;
        doc.SaveUndo();
        doc.m_data.WritableCardAt(0)->SetValue(1, "typed");
    };
    doc.m_nCurrentCard = 0;
    ASSERT_TRUE(Run(ID_CARD_INSERT));
    doc.Undo();
    EXPECT_EQ(Firsts(), "1 2 3");
    EXPECT_EQ(CStringToUtf8(doc.m_data.CardAt(0)->GetValue(1)), "typed");
}

TEST_F(CardCommands, EachCommandIsUndoneWhole) {
    for (UINT id : {ID_CARD_ADD, ID_CARD_INSERT, ID_CARD_DUPLICATE, ID_CARD_UP, ID_CARD_DOWN, ID_CARD_INSERT_SEVERAL}) {
        SCOPED_TRACE(id);
        Start(6, 3);
        if (id == ID_CARD_INSERT_SEVERAL) AnswerSeveral("4", 1);
        ASSERT_TRUE(Run(id));
        const std::string after = DescribeData(doc.m_data);
        doc.Undo();
        EXPECT_EQ(DescribeData(doc.m_data), before);
        doc.Undo();
        EXPECT_EQ(DescribeData(doc.m_data), after);
    }
}

TEST_F(CardCommands, TheSeveralCardsDialogRefusesMoreThanTenThousand) {
    Start(2, 0);
    int refused = 0;
    host.OnUnscripted([&](const std::string& text) {
        ++refused;
        EXPECT_NE(text.find("10000"), std::string::npos) << text;
    });
    OnDialog(233, [](CDialog& d) {
        d.SetDlgItemText(362, "10001");
        d.ClickButton(IDOK);
        // Still open after the refusal: a count it takes closes it.
        d.SetDlgItemText(362, "10000");
        d.ClickButton(IDOK);
    });
    CAddCardDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(dlg.m_nCount, 10000u);
    EXPECT_EQ(dlg.m_nPosition, 0);
}

}  // namespace
