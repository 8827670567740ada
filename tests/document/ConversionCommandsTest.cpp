// The commands that rewrite one item over many cards, through the document's message map: the
// width conversions, text before or after the values, line breaks, grouped numbers, dates and
// times, the two quote commands, one text for an item and serial numbers. For each: the dialog
// or question, the values, the count message, the snapshot (taken only when a value changes),
// the hint, the card form's calls, and undo back to the state before.
#include <gtest/gtest.h>

#include <QPushButton>

#include <cstdlib>
#include <cstring>

#include "ComboBox.h"
#include "CommandIds.h"
#include "DateNormalizeDlg.h"
#include "InputDlg.h"
#include "ItemCard.h"
#include "MoniDlg.h"
#include "QueltHints.h"
#include "RenoDlg.h"
#include "ThreeDlg.h"
#include "ValueCommandFixture.h"

namespace {

// `before` holds a text form of the card data to compare with after a command. `undoBefore` holds
// the undo copy when one was made beforehand, and is empty otherwise.
class ConversionCommands : public ValueCommandFixture {
protected:
    // The card data as a previous command left it, with its own undo copy: a command that
    // changes nothing keeps both.
    void StartAfterAnEarlierChange(const std::string& text, int currentItem) {
        // The order matters. SaveUndo copies the loaded data first, then card 0 changes, so the
        // undo copy and the data differ. Clearing the modified flag lets ExpectUntouched tell
        // whether the command set it again.
        Start(text, currentItem);
        doc.SaveUndo();
        doc.m_data.WritableCardAt(0)->SetValue(0, "earlier");
        doc.SetModifiedFlag(FALSE);
        before = DescribeData(doc.m_data);
        undoBefore = DescribeData(doc.m_undo);
    }
    // Writes one UTF-8 value per displayed card into the given item, starting at card 0, and
    // records the result as `before`. Cards past the end of the vector keep their values.
    void SetValues(int item, const std::vector<const char*>& utf8) {
        for (std::size_t i = 0; i < utf8.size(); ++i)
            doc.m_data.WritableCardAt(static_cast<int>(i))->SetValue(item, CStringFromUtf8(utf8[i]));
        before = DescribeData(doc.m_data);
    }
    // Changed: one snapshot of the state before, modified, the hint to every view, and undo
    // gives that state back.
    void ExpectChanged(LPARAM hint) {
        // A changing command arms undo exactly once, and its snapshot equals the data before the
        // command.
        EXPECT_EQ(doc.m_nUndoArmed, 1);
        EXPECT_EQ(DescribeData(doc.m_undo), before);
        EXPECT_TRUE(doc.IsModified());
        for (FakeView* v : {&form, &list, &pane}) {
            ASSERT_EQ(v->updates.size(), 1u);
            EXPECT_EQ(v->updates[0].hint, hint);
        }
        // Undo swaps the data with its copy. The first call restores `before`; the second brings
        // the changed data back.
        const std::string after = DescribeData(doc.m_data);
        doc.Undo();
        EXPECT_EQ(DescribeData(doc.m_data), before);
        doc.Undo();
        EXPECT_EQ(DescribeData(doc.m_data), after);
    }
    // Nothing changed: the values, the undo copy, the modified flag and the views as they were.
    void ExpectUntouched() {
        EXPECT_EQ(DescribeData(doc.m_data), before);
        // An empty undoBefore means no undo copy existed beforehand, so only the armed count can
        // show that none was made.
        if (undoBefore.empty()) {
            EXPECT_EQ(doc.m_nUndoArmed, 0);
        } else {
            EXPECT_EQ(DescribeData(doc.m_undo), undoBefore);
        }
        EXPECT_FALSE(doc.IsModified());
        for (FakeView* v : {&form, &list, &pane}) EXPECT_TRUE(v->updates.empty());
    }
    // Empty unless StartAfterAnEarlierChange ran for the current case; Start alone leaves it as it
    // was.
    std::string undoBefore;
};

// ---- Width conversions --------------------------------------------------------------------------

TEST_F(ConversionCommands, WidthConversionsOnAllCardsAndOnTheSelectedCards) {
    // Item v: a full-width card, a half-width card, a card with neither.
    const char* const kFile = "id,v\n1,ＡＢ１２カ\n2,AB12ｶ\n3,ひら\n";
    // Each case answers dialog 232 with IDOK (every card) or button 358 (selected cards only, here
    // card 0). It then checks the caption, the message, item v of the three cards and the count.
    // For example, full width on the selection: card 0 is already full width, so the count is 0.
    const struct {
        UINT command;
        bool selectedOnly;  // the selection holds the first card only
        const char* caption;
        const char* message;
        const char* values;
        int count;
    } cases[] = {
        {ID_CONVERT_TO_HALF_WIDTH, false, "全角半角変換", "vの全角文字を半角に変換します（英数カナ）", "AB12ｶ|AB12ｶ|ひら", 1},
        {ID_CONVERT_TO_HALF_WIDTH_DIGITS, false, "全角半角変換", "vの全角文字を半角に変換します（数字）", "ＡＢ12カ|AB12ｶ|ひら", 1},
        {ID_CONVERT_TO_HALF_WIDTH_ALNUM, false, "全角半角変換", "vの全角文字を半角に変換します（英数字）", "AB12カ|AB12ｶ|ひら", 1},
        {ID_CONVERT_TO_FULL_WIDTH, false, "半角全角変換", "vの半角文字を全角に変換します（英数カナ）", "ＡＢ１２カ|ＡＢ１２カ|ひら", 1},
        {ID_CONVERT_TO_FULL_WIDTH_KANA, false, "半角全角変換", "vの半角文字を全角に変換します（カナ）", "ＡＢ１２カ|AB12カ|ひら", 1},
        {ID_CONVERT_TO_HALF_WIDTH, true, "全角半角変換", "vの全角文字を半角に変換します（英数カナ）", "AB12ｶ|AB12ｶ|ひら", 1},
        // The half-width card is not selected: nothing to change, and the count says so.
        {ID_CONVERT_TO_FULL_WIDTH, true, "半角全角変換", "vの半角文字を全角に変換します（英数カナ）", "ＡＢ１２カ|AB12ｶ|ひら", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + (c.selectedOnly ? " selected" : " all"));
        // Item 1 (v) is made current, and the pane selects only the first card.
        Start(kFile, 1);
        pane.selection = {0};
        std::string caption, message;
        OnDialog(232, [&](CDialog& d) {
            auto& three = static_cast<CThreeDlg&>(d);
            caption = CStringToUtf8(three.m_strTitle);
            message = CStringToUtf8(three.m_strMessage);
            EXPECT_EQ(CStringToUtf8(three.m_strButton1), "全カード");
            EXPECT_EQ(CStringToUtf8(three.m_strButton2), "選択カードのみ");
            if (c.command == ID_CONVERT_TO_HALF_WIDTH && !c.selectedOnly) SaveDialogShot(d, "dialog-232-width");
            d.ClickButton(c.selectedOnly ? 358 : IDOK);
        });
        // IDOK is queued for the message box that reports the replacement count.
        host.Answer(IDOK);
        ASSERT_TRUE(Run(c.command));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(Values(1), c.values);
        EXPECT_EQ(Messages().back(), std::to_string(c.count) + "個の置換を行いました");
        // With no replacement the count is still shown, but no snapshot is taken and the form gets
        // no FocusItem.
        if (c.count == 0) {
            ExpectUntouched();
            EXPECT_EQ(Joined(form.calls), "WriteBackEdits; GetActiveItem; TakeFocus");
            continue;
        }
        // The changed item's control, then the view the command came from.
        EXPECT_EQ(Joined(form.calls), std::string("WriteBackEdits; GetActiveItem; FocusItem 1; TakeFocus"));
        // The pane is asked for its selection only when the selected-only button was chosen.
        EXPECT_EQ(Joined(pane.calls), c.selectedOnly ? "GetSelectedCards" : "");
        ExpectChanged(kHintItemsChanged);
    }
}

// The list view is active, so its selection {2, 0} decides the cards, not the pane's {1}. The
// full-width a and c become half width, b stays as it was, and the count is 2.
TEST_F(ConversionCommands, TheListsSelectionWhenTheListIsActive) {
    Start("v\nａ\nｂ\nｃ\n", 0);
    doc.active = &list;
    list.activeItem = 0;
    list.selection = {2, 0};
    pane.selection = {1};
    OnDialog(232, [](CDialog& d) { d.ClickButton(358); });
    host.Answer(IDOK);
    ASSERT_TRUE(Run(ID_CONVERT_TO_HALF_WIDTH_ALNUM));
    EXPECT_EQ(Values(0), "a|ｂ|c");
    EXPECT_EQ(Messages().back(), "2個の置換を行いました");
    // The list is active: the focus goes to the form's control, then back to the list.
    EXPECT_EQ(Joined(form.calls), "WriteBackEdits; FocusItem 0");
    // The item, the selection and the final focus all come from the active view, the list.
    EXPECT_EQ(Joined(list.calls), "GetActiveItem; GetSelectedCards; TakeFocus");
}

// ---- Cancelled, or nothing to change ----------------------------------------------------------

TEST_F(ConversionCommands, ACancelledCommandKeepsThePreviousUndoCopy) {
    // Dialog 0 means the command asks a question first and the host answers Cancel; otherwise the
    // dialog with that id is cancelled. Every case must leave the data, the undo copy, the flag
    // and the views as the earlier change left them.
    const char* const kFile = "v\nx\ny\n";
    const struct {
        UINT command;
        UINT dialog;  // 0: a question answered with Cancel
    } cases[] = {
        {ID_CONVERT_TO_HALF_WIDTH, 232}, {ID_CONVERT_TO_FULL_WIDTH_KANA, 232}, {ID_CONVERT_INSERT_AT_START, 102}, {ID_CONVERT_INSERT_AT_END, 102}, {ID_CONVERT_GROUP_DIGITS, 0}, {ID_CONVERT_UNGROUP_DIGITS, 0}, {ID_CONVERT_REMOVE_LINE_BREAKS, 0},
        {ID_CONVERT_QUOTE_PAIRS, 0},   {ID_CONVERT_QUOTE_RUNS, 0},   {ID_CONVERT_NORMALIZE_DATES, 215}, {ID_CONVERT_NORMALIZE_TIMES, 0},   {ID_DATA_UNIFY_ITEM, 1538}, {ID_DATA_SERIAL_NUMBERS, 137},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        StartAfterAnEarlierChange(kFile, 0);
        if (c.dialog)
            OnDialog(c.dialog, [](CDialog& d) { d.ClickButton(IDCANCEL); });
        else
            host.Answer(IDCANCEL);
        ASSERT_TRUE(Run(c.command));
        ExpectUntouched();
        // Answers set up for this case are cleared before the next one starts.
        StopAnswering();
    }
}

// OK with an empty edit inserts nothing. No count message follows, so no host answer is queued.
TEST_F(ConversionCommands, AnEmptyTextInsertsNothing) {
    for (UINT command : {ID_CONVERT_INSERT_AT_START, ID_CONVERT_INSERT_AT_END}) {
        StartAfterAnEarlierChange("v\nx\ny\n", 0);
        OnDialog(102, [](CDialog& d) { d.ClickButton(IDOK); });
        ASSERT_TRUE(Run(command));
        ExpectUntouched();
    }
}

// ---- Texts, line breaks, numbers, dates and times ---------------------------------------------

TEST_F(ConversionCommands, EachValueOfTheItemRewritten) {
    // A null question means input dialog 102 is shown instead of a question. A count of -1 means
    // no count message. For example, ungrouping turns 12,345.5 into 12345.5, abc into 0 and -1,234
    // into -1234, which counts as 3 replacements.
    const struct {
        const char* name;
        UINT command;
        std::vector<const char*> values;  // item v of the three cards
        const char* question;             // null: a dialog instead
        const char* typed;                // the text of the input dialog
        const char* result;
        int count;  // -1: no count message
    } cases[] = {
        {"insert at the start", ID_CONVERT_INSERT_AT_START, {"a", "", "b"}, nullptr, "前,\"\r\n", "前,\"\r\na|前,\"\r\n|前,\"\r\nb", -1},
        {"insert at the end", ID_CONVERT_INSERT_AT_END, {"a", "", "b"}, nullptr, "末", "a末|末|b末", -1},
        {"line breaks", ID_CONVERT_REMOVE_LINE_BREAKS, {"a\r\nb", "c\rd", "e\nf\n"}, "v の改行を削除します", nullptr, "ab|cd|ef", -1},
        {"without grouping", ID_CONVERT_UNGROUP_DIGITS, {"12,345.5", "abc", "-1,234"}, "v をカンマ無し数字に変換します", nullptr,
         "12345.5|0|-1234", 3},
        {"times", ID_CONVERT_NORMALIZE_TIMES, {"0930", "午後3時", "会議中"}, "v の時刻を正規化します", nullptr, "09:30|15:00|会議中", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three cards with empty v, filled per case by SetValues so values with line breaks go
        // straight into the cards.
        Start("id,v\n1,\n2,\n3,\n", 1);
        SetValues(1, c.values);
        // A typed text goes through dialog 102, whose prompt depends on start or end and whose
        // edit starts empty. A question is answered with OK instead.
        if (c.typed) {
            OnDialog(102, [&](CDialog& d) {
                auto& input = static_cast<CInputDlg&>(d);
                EXPECT_EQ(CStringToUtf8(input.m_strPrompt),
                          c.command == ID_CONVERT_INSERT_AT_START ? "最初に挿入する文字を入力してください" : "最後に挿入する文字を入力してください");
                EXPECT_TRUE(input.m_strText.IsEmpty());
                d.SetDlgItemText(104, CStringFromUtf8(c.typed));
                d.ClickButton(IDOK);
            });
        } else {
            host.Answer(IDOK);
        }
        // One more OK for the count message, queued after the first answer.
        if (c.count >= 0) host.Answer(IDOK);
        ASSERT_TRUE(Run(c.command));
        EXPECT_EQ(Values(1), c.result);
        // The messages are expected in order: the question if any, then the count.
        std::vector<std::string> expected;
        if (c.question) expected.push_back(c.question);
        if (c.count >= 0) expected.push_back(std::to_string(c.count) + "個の置換を行いました");
        EXPECT_EQ(Messages(), expected);
        EXPECT_EQ(Joined(form.calls), "WriteBackEdits; GetActiveItem; FocusItem 1; TakeFocus");
        ExpectChanged(kHintItemsChanged);
        StopAnswering();
    }
}

// Card 4 is hidden and every quote flag is cleared, so the test sees the command set quote mode
// and flags on displayed cards only. The values go abc→0, 12345.5→12,345.5, empty→0, and 1,234
// stays, so the count is 3.
TEST_F(ConversionCommands, GroupedNumbersQuoteEveryDisplayedValue) {
    Start("n,m\nabc,x\n12345.5,y\n,z\n1234,w\n99999,h\n", 0);
    SetValues(0, {"abc", "12345.5", "", "1,234"});
    // The last card is hidden; the file writes values unquoted.
    doc.m_data.WritableAllCard(4)->SetSelected(0);
    doc.m_data.RebuildDisplayList();
    doc.m_data.SetQuoteMode(0);
    for (int i = 0; i < 2; ++i) doc.m_data.m_header.SetQuoted(i, 0);
    for (int p = 0; p < doc.m_data.GetAllCardCount(); ++p)
        for (int i = 0; i < 2; ++i) doc.m_data.WritableAllCard(p)->SetQuoted(i, 0);
    before = DescribeData(doc.m_data);
    host.Answer(IDOK);
    // Two answers: the question first, then the count.
    host.Answer(IDOK);
    ASSERT_TRUE(Run(ID_CONVERT_GROUP_DIGITS));
    EXPECT_EQ(Values(0), "0|12,345.5|0|1,234");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"n をカンマ付き数字に変換します", "3個の置換を行いました"}));
    EXPECT_EQ(doc.m_data.GetQuoteMode(), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(doc.m_data.m_header.GetQuoteFlag(i), 1);
        for (int c = 0; c < doc.m_data.DisplayCardCount(); ++c) EXPECT_EQ(doc.m_data.CardAt(c)->GetQuoteFlag(i), 1);
        EXPECT_EQ(doc.m_data.GetAllCard(4)->GetQuoteFlag(i), 0) << "hidden";
    }
    EXPECT_EQ(CStringToUtf8(doc.m_data.GetAllCard(4)->GetValue(0)), "99999");
    ExpectChanged(kHintItemsChanged);

    // Again: every value grouped and quoted already, so nothing changes.
    doc.SetModifiedFlag(FALSE);
    // Clearing the flag and the armed count gives the second run a fresh start. undoBefore is
    // still empty, so ExpectUntouched checks that the armed count stays 0.
    doc.m_nUndoArmed = 0;
    before = DescribeData(doc.m_data);
    ClearLogs();
    host.Answer(IDOK);
    host.Answer(IDOK);
    ASSERT_TRUE(Run(ID_CONVERT_GROUP_DIGITS));
    EXPECT_EQ(Messages().back(), "0個の置換を行いました");
    ExpectUntouched();
}

// Dialog 215 opens on item 0; the test picks item 1 and the second form from the combos. Only
// R1.5.1 is rewritten, so the count is 1, and no question comes before it.
TEST_F(ConversionCommands, DatesInTheItemChosenInTheDialog) {
    Start("id,d\n1,R1.5.1\n2,2019年10月17日\n3,未定\n", 0);
    OnDialog(215, [](CDialog& d) {
        auto& dates = static_cast<CDateNormalizeDlg&>(d);
        EXPECT_EQ(dates.m_nItem, 0);
        static_cast<CComboBox*>(d.GetDlgItem(CDateNormalizeDlg::kItemCombo))->SetCurSel(1);
        static_cast<CComboBox*>(d.GetDlgItem(CDateNormalizeDlg::kFormCombo))->SetCurSel(1);
        d.ClickButton(IDOK);
    });
    host.Answer(IDOK);
    ASSERT_TRUE(Run(ID_CONVERT_NORMALIZE_DATES));
    EXPECT_EQ(Values(1), "2019年05月01日|2019年10月17日|未定");
    EXPECT_EQ(Messages(), std::vector<std::string>{"1個の置換を行いました"});
    EXPECT_EQ(Joined(form.calls), "WriteBackEdits; GetActiveItem; FocusItem 1; TakeFocus");
    ExpectChanged(kHintItemsChanged);
}

// ---- Quotes in every value of the file ----------------------------------------------------------

TEST_F(ConversionCommands, TheQuoteCommandsReachHiddenCardsAndTheEditBeingTyped) {
    // Both quote commands cover every card of the file, hidden ones included, with no item choice.
    // They show the question and no count.
    const struct {
        UINT command;
        const char* question;
        const char* values;  // every card of the file
    } cases[] = {
        {ID_CONVERT_QUOTE_PAIRS, "全項目に対し\"\"を\"に変換します。よろしいですか？", "a\"b|c\"\"d|e\"f"},
        {ID_CONVERT_QUOTE_RUNS, "全項目に対し複数\"を\"に変換します。よろしいですか？", "a\"b|c\"d|e\"f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Start("v\nx\ny\nz\n", 0);
        SetValues(0, {"a\"\"b", "c\"\"\"\"d", "z"});
        // Hiding card 1 makes CardAt(1) the third card, so the written-back text replaces z. Pairs
        // then turns a""b, c""""d and e""f into a"b, c""d and e"f; runs turns c""""d into c"d.
        doc.m_data.WritableAllCard(1)->SetSelected(0);
        doc.m_data.RebuildDisplayList();
        before = DescribeData(doc.m_data);
        // The text typed into the card form: written back before the values are read.
        form.onWriteBack = [this] { doc.m_data.WritableCardAt(1)->SetValue(0, "e\"\"f"); };
        host.Answer(IDOK);
        ASSERT_TRUE(Run(c.command));
        // Cleared so the next Start does not write back again.
        form.onWriteBack = nullptr;
        std::string all;
        for (int p = 0; p < doc.m_data.GetAllCardCount(); ++p)
            all += (p ? "|" : "") + CStringToUtf8(doc.m_data.GetAllCard(p)->GetValue(0));
        EXPECT_EQ(all, c.values);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.question});
        // The snapshot holds the written-back text: undo gives back the file as the user saw it.
        doc.Undo();
        EXPECT_EQ(CStringToUtf8(doc.m_data.CardAt(1)->GetValue(0)), "e\"\"f");
        // The second undo swaps the converted data back in, so the document stays modified and the
        // form receives the cards-changed hint.
        doc.Undo();
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(form.updates.back().hint, kHintCardsChanged);

        // No doubled quote left (pairs) or no run (runs): nothing changes.
        Start("v\nx\n", 0);
        // One quote alone is neither a pair nor a run, so nothing is converted.
        SetValues(0, {"a\"b"});
        host.Answer(IDOK);
        ASSERT_TRUE(Run(c.command));
        ExpectUntouched();
        StopAnswering();
    }
}

// ---- One text for an item ---------------------------------------------------------------------

TEST_F(ConversionCommands, UnifyAsksAboutSeveralSelectedCards) {
    // The text holds a comma, quotes and a line break. Each place it occurs in the values is
    // replaced by T to keep the expectations short.
    const char* const kText = "a,\"b\"\r\nc";
    const struct {
        const char* name;
        std::vector<UINT> selected;
        int answer;  // 0: no question
        const char* values;
    } cases[] = {
        {"one card selected: every card", {1}, 0, "T|T|T|T"},
        {"yes: the selected cards", {1, 3}, IDYES, "1|T|3|T"},
        {"no: every card", {1, 3}, IDNO, "T|T|T|T"},
        {"cancel", {1, 3}, IDCANCEL, "1|2|3|4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start("n,v\nx,1\ny,2\nz,3\nw,4\n", 1);
        pane.selection = c.selected;
        OnDialog(1538, [&](CDialog& d) {
            EXPECT_EQ(DialogListLines(d, CMoniDlg::kItemList), (std::vector<std::string>{"n", "v"}));
            EXPECT_EQ(static_cast<CListBox*>(d.GetDlgItem(CMoniDlg::kItemList))->GetCurSel(), 1);
            CString caption;
            d.GetWindowText(caption);
            EXPECT_EQ(CStringToUtf8(caption), "項目の内容の統一");
            auto* ok = qobject_cast<QPushButton*>(d.GetDlgItem(IDOK)->GetWidget());
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->text().toStdString(), "ＯＫ");
            if (c.answer == IDYES) SaveDialogShot(d, "dialog-1538");
            d.SetDlgItemText(CMoniDlg::kText, CStringFromUtf8(kText));
            d.ClickButton(IDOK);
        });
        // The question comes only with more than one card selected; one selected card means every
        // card, without asking.
        if (c.answer) host.Answer(c.answer);
        ASSERT_TRUE(Run(ID_DATA_UNIFY_ITEM));
        std::string values = Values(1);
        for (std::size_t at; (at = values.find(kText)) != std::string::npos;) values.replace(at, std::strlen(kText), "T");
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(Messages(), c.answer ? std::vector<std::string>{"選択カードのみを同一にしますか？"} : std::vector<std::string>{});
        // Cancel on the question changes nothing, and the form gets no layout calls.
        if (c.answer == IDCANCEL) {
            ExpectUntouched();
            EXPECT_EQ(Joined(form.calls), "WriteBackEdits; GetActiveItem; TakeFocus");
        } else {
            // The form places its controls again and shows the names; the focus goes back to
            // the active view only.
            EXPECT_EQ(Joined(form.calls), "WriteBackEdits; GetActiveItem; LayoutControls; ShowItemNames; TakeFocus");
            ExpectChanged(kHintCardsChanged);
        }
        StopAnswering();
    }
}

TEST_F(ConversionCommands, AnInsertedTextIsWrittenWithTheWritersQuoting) {
    Start("n,v\nx,1\ny,2\n", 1);
    // The document is saved and reloaded. The comma, quotes and line break must come back intact,
    // which needs the writer to quote the value.
    const std::string path = dir + "/unified.csv";
    OnDialog(1538, [](CDialog& d) {
        d.SetDlgItemText(CMoniDlg::kText, CStringFromUtf8("a,\"b\"\r\nc"));
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(Run(ID_DATA_UNIFY_ITEM));
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    CQueltData back;
    // LoadFile reports success as 1.
    ASSERT_EQ(back.LoadFile(path.c_str(), 0, 0), 1);
    ASSERT_EQ(back.DisplayCardCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(CStringToUtf8(back.CardAt(i)->GetValue(1)), "a,\"b\"\r\nc");
}

// ---- Serial numbers -----------------------------------------------------------------------------

TEST_F(ConversionCommands, SerialNumbers) {
    // A width pads with zeros, or with spaces when the box is ticked. A negative width pads on the
    // right, and a width that is no number means no padding. More than 100 digits, of either sign,
    // is refused, and so is a step that is no integer. For example, 9 step 1 width 2 full width
    // gives No.０９番, No.１０番, No.１１番.
    const struct {
        const char* start;
        const char* plus;
        const char* width;
        bool spaces;
        bool fullWidth;
        const char* before;
        const char* after;
        std::vector<std::string> values;  // empty: refused with the message
        const char* refusal;
    } cases[] = {
        {"1", "1", "3", false, false, "", "", {"001", "002", "003"}, nullptr},
        {"1", "1", "3", true, false, "", "", {"  1", "  2", "  3"}, nullptr},
        {"0", "-1", "", false, false, "", "", {"0", "-1", "-2"}, nullptr},
        {"1", "1", "abc", false, false, "", "", {"1", "2", "3"}, nullptr},
        {"1", "1", "-3", false, false, "", "", {"1  ", "2  ", "3  "}, nullptr},
        {"5", "0", "", false, false, "", "", {"5", "5", "5"}, nullptr},
        {"-2147483648", "-1", "", false, false, "", "", {"-2147483648", "-2147483649", "-2147483650"}, nullptr},
        {"9", "1", "2", false, true, "No.", "番", {"No.０９番", "No.１０番", "No.１１番"}, nullptr},
        {"1", "1", "100", false, false, "", "", {std::string(99, '0') + "1", std::string(99, '0') + "2",
                                                  std::string(99, '0') + "3"}, nullptr},
        {"1", "1", "101", false, false, "", "", {}, "桁数が多すぎます"},
        {"1", "1", "-101", false, false, "", "", {}, "桁数が多すぎます"},
        {"1", "x", "", false, false, "", "", {}, "整数を入力してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.plus + " " + c.width);
        Start("n,v\nx,a\ny,b\nz,c\n", 1);
        OnDialog(137, [&](CDialog& d) {
            d.SetDlgItemText(CRenoDlg::kStart, c.start);
            d.SetDlgItemText(CRenoDlg::kPlus, c.plus);
            d.SetDlgItemText(CRenoDlg::kWidth, c.width);
            d.CheckDlgButton(CRenoDlg::kZeroSup, c.spaces);
            d.CheckDlgButton(CRenoDlg::kZen, c.fullWidth);
            d.SetDlgItemText(CRenoDlg::kBefore, CStringFromUtf8(c.before));
            d.SetDlgItemText(CRenoDlg::kAfter, CStringFromUtf8(c.after));
            if (c.fullWidth) SaveDialogShot(d, "dialog-137");
            d.ClickButton(IDOK);
            // A refusal keeps the dialog open.
            if (c.refusal) d.ClickButton(IDCANCEL);
        });
        // OK for the refusal message box, shown while the dialog stays open.
        if (c.refusal) host.Answer(IDOK);
        ASSERT_TRUE(Run(ID_DATA_SERIAL_NUMBERS));
        if (c.refusal) {
            EXPECT_EQ(Messages(), std::vector<std::string>{c.refusal});
            ExpectUntouched();
            StopAnswering();
            continue;
        }
        EXPECT_EQ(Values(1), c.values[0] + "|" + c.values[1] + "|" + c.values[2]);
        // Unlike the conversions, there is no FocusItem call and the hint is cards-changed.
        EXPECT_EQ(Joined(form.calls), "WriteBackEdits; GetActiveItem; TakeFocus");
        ExpectChanged(kHintCardsChanged);
        StopAnswering();
    }
}

// A width stored as a string is shown as it is, while one stored as an int is ignored. A step that
// is no number falls back to 1. The spaces box is enabled whenever the width field holds text.
TEST_F(ConversionCommands, SerialNumbersReadAndWriteTheirProfileValues) {
    const struct {
        const char* name;
        std::function<void(CProfileStore&)> stored;
        const char* start;
        const char* plus;
        const char* width;
        bool spacesEnabled;
    } cases[] = {
        {"none stored", [](CProfileStore&) {}, "1", "1", "", false},
        {"a width that is no number", [](CProfileStore& p) { p.WriteProfileString("RenoDlg", "Keta", "abc"); }, "1", "1", "abc", true},
        {"a negative width", [](CProfileStore& p) { p.WriteProfileString("RenoDlg", "Keta", "-3"); }, "1", "1", "-3", true},
        {"the wrong kinds", [](CProfileStore& p) {
             p.WriteProfileInt("RenoDlg", "Keta", 5);
             p.WriteProfileString("RenoDlg", "Plus", "abc");
         }, "1", "1", "", false},
        {"limits", [](CProfileStore& p) {
             p.WriteProfileInt("RenoDlg", "Plus", 0);
             p.WriteProfileInt("RenoDlg", "Start", -2147483647 - 1);
         }, "-2147483648", "0", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start("n,v\nx,a\n", 0);
        CProfileStore& profile = Store();
        for (const char* name : {"Plus", "Start", "ZeroSup", "Keta", "Before", "After", "Zen"})
            profile.WriteProfileString("RenoDlg", name, nullptr);
        c.stored(profile);
        OnDialog(137, [&](CDialog& d) {
            CString text;
            d.GetDlgItemText(CRenoDlg::kStart, text);
            EXPECT_EQ(std::string(text.GetString()), c.start);
            d.GetDlgItemText(CRenoDlg::kPlus, text);
            EXPECT_EQ(std::string(text.GetString()), c.plus);
            d.GetDlgItemText(CRenoDlg::kWidth, text);
            EXPECT_EQ(std::string(text.GetString()), c.width);
            EXPECT_EQ(d.GetDlgItem(CRenoDlg::kZeroSup)->IsWindowEnabled() != FALSE, c.spacesEnabled);
            // The box follows the width field as it is typed.
            d.SetDlgItemText(CRenoDlg::kWidth, c.spacesEnabled ? "" : "4");
            EXPECT_EQ(d.GetDlgItem(CRenoDlg::kZeroSup)->IsWindowEnabled() != FALSE, !c.spacesEnabled);
            d.SetDlgItemText(CRenoDlg::kWidth, "4");
            d.SetDlgItemText(CRenoDlg::kBefore, CStringFromUtf8("第"));
            d.CheckDlgButton(CRenoDlg::kZen, 1);
            d.ClickButton(IDOK);
        });
        // OK writes every field back: width 4, before 第, after empty, the shown start and step,
        // the spaces box unticked and full width ticked.
        ASSERT_TRUE(Run(ID_DATA_SERIAL_NUMBERS));
        EXPECT_EQ(CStringToUtf8(profile.GetProfileString("RenoDlg", "Keta", "?")), "4");
        EXPECT_EQ(CStringToUtf8(profile.GetProfileString("RenoDlg", "Before", "?")), "第");
        EXPECT_EQ(CStringToUtf8(profile.GetProfileString("RenoDlg", "After", "?")), "");
        // atoi turns the expected field text into the stored integer, including -2147483648.
        EXPECT_EQ(static_cast<int>(profile.GetProfileInt("RenoDlg", "Plus", 99)), std::atoi(c.plus));
        EXPECT_EQ(static_cast<int>(profile.GetProfileInt("RenoDlg", "Start", 99)), std::atoi(c.start));
        EXPECT_EQ(profile.GetProfileInt("RenoDlg", "ZeroSup", 99), 0u);
        EXPECT_EQ(profile.GetProfileInt("RenoDlg", "Zen", 99), 1u);
        StopAnswering();
    }
}

TEST_F(ConversionCommands, SerialNumbersOfAMillionCardsAreExact) {
    // 999,999 * 10,000 + 1 is beyond 32 bits.
    CRenoDlg dlg;
    dlg.m_nStart = 1;
    dlg.m_nPlus = 10000;
    dlg.m_strWidth.Empty();
    // With start 1, step 10000 and zero-based index 999999, the number is 1 + 999999 × 10000 =
    // 9999990001, which needs 64-bit arithmetic.
    EXPECT_EQ(std::string(dlg.SerialText(999999).GetString()), "9999990001");
    dlg.m_nPlus = -2147483647 - 1;
    dlg.m_nStart = -2147483647 - 1;
    // -2147483648 + 2147483647 × -2147483648 = -2^62 = -4611686018427387904, which still fits in
    // 64 bits.
    EXPECT_EQ(std::string(dlg.SerialText(2147483647).GetString()), "-4611686018427387904");
}

}  // namespace
