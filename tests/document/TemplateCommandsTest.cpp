// The template card (set, use, edit with its dialog 239), applying calculation results, and the
// dialogs of the card commands (233, 176), saved as screenshots for review by eye.
#include <gtest/gtest.h>

#include "AddCardDlg.h"
#include "CalcSession.h"
#include "CardNoDlg.h"
#include "CommandFixture.h"
#include "CommandIds.h"
#include "InputDlg.h"
#include "ListCtrl.h"
#include "Parallel.h"
#include "QueltHints.h"

namespace {

// Commands run on doc, form records the view calls and updates each command makes, and host
// scripts the answers to questions and messages.
class TemplateCommands : public CommandFixture {
protected:
    // Items name, city and a computed total; cards 1..5.
    void Start() {
        // Item total is computed from n, so its stored value stays empty while GetItemValue gives
        // n × 10. The logs are cleared after loading so each test sees only its own commands'
        // calls.
        Load("name,city,n,total\nA1,C1,1,\nA2,C2,2,\nA3,C3,3,\nA4,C4,4,\nA5,C5,5,\n");
        doc.m_data.m_header.GetItemProperty(3).m_calcString = "%[n]*10";
        before = DescribeData(doc.m_data);
        ClearLogs();
    }
    // Stored values only, joined by commas; a computed item shows as empty here.
    std::string Card(int i) {
        std::string out;
        const Quelt* c = doc.m_data.CardAt(i);
        for (int k = 0; k < c->GetCount(); ++k) out += (k ? "," : "") + CStringToUtf8(c->GetValue(k));
        return out;
    }
    std::string before;
};

// Use and edit stay disabled until a template exists. Card 2 (the third) becomes the template, so
// the added card 5 copies its stored values, and its total is computed from its own n as 30.
TEST_F(TemplateCommands, ACardAddedAfterSettingCardThreeEqualsIt) {
    Start();
    EXPECT_FALSE(Enabled(ID_TEMPLATE_USE));
    EXPECT_FALSE(Enabled(ID_TEMPLATE_EDIT));
    EXPECT_TRUE(Enabled(ID_TEMPLATE_SET));
    doc.m_nCurrentCard = 2;
    ASSERT_TRUE(Run(ID_TEMPLATE_SET));
    // No snapshot, nothing marked, no hint; the pending edit was written back first.
    EXPECT_EQ(doc.m_nUndoArmed, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(form.updates.empty());
    EXPECT_EQ(Joined(form.calls), "WriteBackEdits; TakeFocus");
    EXPECT_TRUE(Enabled(ID_TEMPLATE_USE));
    EXPECT_TRUE(Enabled(ID_TEMPLATE_EDIT));
    ASSERT_TRUE(Run(ID_CARD_ADD));
    // Its computed item gives its own result.
    EXPECT_EQ(Card(5), "A3,C3,3,");
    EXPECT_EQ(CStringToUtf8(doc.m_data.GetItemValue(5, 3, FALSE, FALSE)), "30");

    // Use off: the items' initial values again; the template stays.
    ASSERT_TRUE(Run(ID_TEMPLATE_USE));
    EXPECT_EQ(doc.m_data.m_property.m_useTemplate, 0);
    ASSERT_TRUE(Run(ID_CARD_ADD));
    EXPECT_EQ(Card(6), ",,,");
    EXPECT_TRUE(Enabled(ID_TEMPLATE_EDIT));
    ASSERT_TRUE(Run(ID_TEMPLATE_USE));
    EXPECT_EQ(doc.m_data.m_property.m_useTemplate, 1);
}

// Setting the template arms no snapshot of its own, so undo goes back to the one taken by the
// insert, which has no template, and a second Undo returns the state described with the template.
TEST_F(TemplateCommands, TheTemplateGoesAndComesWithUndo) {
    Start();
    ASSERT_TRUE(Run(ID_CARD_INSERT));  // a snapshot without a template
    doc.m_nCurrentCard = 3;
    ASSERT_TRUE(Run(ID_TEMPLATE_SET));
    const std::string withTemplate = DescribeData(doc.m_data);
    doc.Undo();
    EXPECT_EQ(doc.m_data.m_property.m_templateCard, nullptr);
    EXPECT_EQ(doc.m_data.m_property.m_useTemplate, 0);
    doc.Undo();
    EXPECT_EQ(DescribeData(doc.m_data), withTemplate);
}

// Dialog 239 lists one row per item, with the name in column 0 and the template value in column 1.
// Button 131 edits the selected row through input dialog 102, and 366 clears it after a confirmed
// question; only OK stores the changes into the template.
TEST_F(TemplateCommands, TheDialogChangesAndClearsValuesOnlyOnOk) {
    Start();
    doc.m_nCurrentCard = 0;
    ASSERT_TRUE(Run(ID_TEMPLATE_SET));
    // As a click selects a row: that row alone.
    auto select = [](CDialog& d, int row) {
        auto* values = static_cast<CListCtrl*>(d.GetDlgItem(109));
        for (int i = 0; i < values->GetItemCount(); ++i) values->SetItemState(i, 0, LVIS_SELECTED);
        values->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    };
    // Cancel after a clear leaves the template as it was.
    OnDialog(239, [&](CDialog& d) {
        auto* values = static_cast<CListCtrl*>(d.GetDlgItem(109));
        EXPECT_EQ(values->GetItemCount(), 4);
        EXPECT_EQ(CStringToUtf8(values->GetItemText(1, 0)), "city");
        EXPECT_EQ(CStringToUtf8(values->GetItemText(1, 1)), "C1");
        d.ClickButton(131);  // nothing selected: nothing happens
        select(d, 1);
        host.Answer(IDOK);
        d.ClickButton(366);
        EXPECT_EQ(CStringToUtf8(host.Questions().back().text), "city をクリアしますか？");
        EXPECT_EQ(CStringToUtf8(values->GetItemText(1, 1)), "");
        d.ClickButton(IDCANCEL);
    });
    ASSERT_TRUE(Run(ID_TEMPLATE_EDIT));
    EXPECT_EQ(CStringToUtf8(doc.m_data.m_property.m_templateCard->GetValue(1)), "C1");

    // A change and a clear, then OK.
    std::string prompt;
    OnDialog(102, [&](CDialog& d) {
        prompt = CStringToUtf8(static_cast<CInputDlg&>(d).m_strPrompt);
        CString text;
        d.GetDlgItemText(104, text);
        EXPECT_EQ(CStringToUtf8(text), "A1");
        d.SetDlgItemText(104, CStringFromUtf8("新しい名前"));
        d.ClickButton(IDOK);
    });
    OnDialog(239, [&](CDialog& d) {
        select(d, 0);
        d.ClickButton(131);
        select(d, 2);
        host.Answer(IDOK);
        d.ClickButton(366);
        SaveDialogShot(d, "dialog-239");
        d.ClickButton(IDOK);
    });
    ASSERT_TRUE(Run(ID_TEMPLATE_EDIT));
    EXPECT_EQ(prompt, "name を変更");
    const Quelt* t = doc.m_data.m_property.m_templateCard.get();
    EXPECT_EQ(CStringToUtf8(t->GetValue(0)), "新しい名前");
    EXPECT_EQ(CStringToUtf8(t->GetValue(1)), "C1");
    EXPECT_EQ(CStringToUtf8(t->GetValue(2)), "");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_nUndoArmed, 0);
}

// onWriteBack stands for a value being typed into card 0 when the command writes back edits; the
// recalculation uses the 7, giving 70.
TEST_F(TemplateCommands, ApplyingCalculationResultsStoresThemAfterTheWriteBack) {
    Start();
    // The value being typed changes what is computed.
    form.onWriteBack = [this] { doc.m_data.WritableCardAt(0)->SetValue(2, "7"); };
    ASSERT_TRUE(Run(ID_VIEW_RECALCULATE));
    EXPECT_EQ(Card(0), "A1,C1,7,70");
    EXPECT_EQ(Card(4), "A5,C5,5,50");
    EXPECT_EQ(Joined(form.calls), "WriteBackEdits; TakeFocus");
    ASSERT_EQ(form.updates.size(), 1u);
    EXPECT_EQ(form.updates[0].hint, kHintItemsChanged);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_nUndoArmed, 0);
    EXPECT_TRUE(Enabled(ID_VIEW_RECALCULATE));
}

// The average of n over 1 to 30000 is 15000.5, so card n expects n × 10 + 15000 followed by ".5";
// for card 1 that is 15010.5. The parallel count is checked only when more than one worker exists.
TEST_F(TemplateCommands, ApplyingCalculationToALargeFileComputesEveryCardOnEveryCore) {
    constexpr int kCards = 30000;
    std::string text = "name,n,total\n";
    for (int i = 1; i <= kCards; ++i) text += "A" + std::to_string(i) + "," + std::to_string(i) + ",old\n";
    Load(text);
    doc.m_data.m_header.GetItemProperty(2).m_calcString = "%[n]*10+AVERAGE(%[n])";
    const long long before = calc_testing::CardsComputedInParallel();
    ASSERT_TRUE(Run(ID_VIEW_RECALCULATE));
    std::vector<int> wrong;
    for (int i = 0; i < kCards; ++i) {
        const long long n = i + 1;
        const std::string expected = std::to_string(n * 10 + (kCards + 1) / 2) + ".5";
        if (CStringToUtf8(doc.m_data.CardAt(i)->GetValue(2)) != expected) wrong.push_back(i);
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " cards, the first " << wrong.front();
    if (ParallelWorkers() > 1) {
        EXPECT_GT(calc_testing::CardsComputedInParallel() - before, kCards / 2);
    }
}

// With m_nMax 24 the edit box 260 takes 1 to 24. Both 0 and 25 are refused with the same message,
// counted through the unscripted handler, before 24 closes the dialog.
TEST_F(TemplateCommands, TheCardNumberDialogTakesOnlyADisplayedCard) {
    int refusals = 0;
    host.OnUnscripted([&](const std::string& text) {
        ++refusals;
        EXPECT_EQ(text, "有効な値を入れてください");
    });
    CCardNoDlg dlg;
    dlg.m_nMax = 24;
    dlg.m_nNumber = 5;
    OnDialog(176, [](CDialog& d) {
        CString shown;
        d.GetDlgItemText(260, shown);
        EXPECT_EQ(shown, "5");
        SaveDialogShot(d, "dialog-176");
        for (const char* wrong : {"0", "25"}) {
            d.SetDlgItemText(260, wrong);
            d.ClickButton(IDOK);
        }
        d.SetDlgItemText(260, "24");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(dlg.m_nNumber, 24u);
}

// Dialog 233 opens with a count of 2 in box 362, option 360 checked and 361 unchecked, and
// cancelling returns IDCANCEL.
TEST_F(TemplateCommands, TheSeveralCardsDialogOpensWithTwoAfterTheLastCard) {
    CAddCardDlg dlg;
    OnDialog(233, [](CDialog& d) {
        CString count;
        d.GetDlgItemText(362, count);
        EXPECT_EQ(count, "2");
        EXPECT_EQ(d.IsDlgButtonChecked(360), 1u);
        EXPECT_EQ(d.IsDlgButtonChecked(361), 0u);
        SaveDialogShot(d, "dialog-233");
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
