// The formula dialogs: BS and DEL on texts with double-byte characters, the formula editor's pad,
// items, functions and help, the function picker, compute-and-enter and the initial-value
// functions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <deque>
#include <functional>
#include <string>

#include "../platform_core/ProfileFixture.h"
#include "CalcEditDlg.h"
#include "CalcInputDlg.h"
#include "DialogShots.h"
#include "Edit.h"
#include "FunctionDlg.h"
#include "InitFuncDlg.h"
#include "ItemCard.h"
#include "ListBox.h"
#include "QueltDocHost.h"
#include "TextSupport.h"

namespace {

// Stands in as the document host while a test runs, so help requests are recorded instead of
// shown. Each topic is stored as its numeric value, which lets tests compare against plain
// integers.
class HelpRecorder : public IQueltDocHost {
public:
    // Topics are kept in call order and duplicates are kept, so one button click plus one F1 press
    // gives two entries.
    std::vector<UINT> topics;
    void ShowHelpTopic(HelpTopic topic) override { topics.push_back(static_cast<UINT>(topic)); }
};

// Tests that open modal dialogs queue their steps with Then before calling DoModal, in the exact
// order the dialogs will open, nested ones included.
class FormulaDialogs : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // The host in place before the test is kept so TearDown can put it back.
        previous = SetQueltDocHost(&help);
        // Each opened modal dialog is handed to the front queued step, first in first out. The
        // step is popped before it runs, so a dialog opened from inside a step, like the function
        // picker opened by the editor, gets the following step. With nothing queued, the assertion
        // fails and the lambda returns without touching the dialog.
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
    }
    // The observer is cleared before the host is restored. A step still queued afterwards means a
    // dialog that was expected never opened.
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        SetQueltDocHost(previous);
        EXPECT_TRUE(steps.empty());
        ProfileFixture::TearDown();
    }
    // Steps run in the order they are added.
    void Then(std::function<void(UINT, CDialog&)> step) { steps.push_back(std::move(step)); }
    static std::string Text(CWnd& d, int id) {
        CString s;
        d.GetDlgItemText(id, s);
        return U(s);
    }
    // A button's label as the layout gives it.
    static std::string Label(CWnd& d, int id) {
        // Reads the Qt widget's own "text" property rather than the control text, so the label is
        // checked as laid out.
        return d.GetDlgItem(id)->GetWidget()->property("text").toString().toStdString();
    }
    // Collects every line from top to bottom; an empty list gives an empty vector.
    static std::vector<std::string> Lines(CWnd& d, int id) {
        auto* list = static_cast<CListBox*>(d.GetDlgItem(id));
        std::vector<std::string> out;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString s;
            list->GetText(i, s);
            out.push_back(U(s));
        }
        return out;
    }
    // Setting the selection alone sends no notification, so the WM_COMMAND is sent by hand. The
    // notification code goes in the high word and the list's handle in lParam, as when a user
    // selects or double-clicks.
    static void Pick(CWnd& d, int id, int line, UINT code) {
        auto* list = static_cast<CListBox*>(d.GetDlgItem(id));
        list->SetCurSel(line);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(list->m_hWnd));
    }
    std::deque<std::function<void(UINT, CDialog&)>> steps;
    HelpRecorder help;
    IQueltDocHost* previous = nullptr;
};

// DeleteBefore and DeleteAfter edit both the text and the caret in place and report whether
// anything changed. The caret counts whole characters: in "a合b" with the caret at 2, BS removes 合
// and leaves "ab" with the caret at 1. A caret past the end, 5 on "ab", changes nothing and
// returns FALSE.
TEST(FormulaEditing, BackspaceAndDeleteTakeWholeCharacters) {
    const struct {
        const char* text;
        int caret;
        bool backspace;
        const char* after;  // null: nothing happens
        int caretAfter;
    } cases[] = {
        {"合計", 1, false, "合", 1},
        {"合計", 0, false, "計", 0},
        {"合計", 2, false, nullptr, 2},  // DEL at the end
        {"合計", 2, true, "合", 1},
        {"a合b", 2, true, "ab", 1},      // after a double-byte character
        {"合計", 0, true, nullptr, 0},   // BS at the start
        {"ｱｲ", 1, true, "ｲ", 0},
        {"%[金額]*2", 5, true, "%[金額*2", 4},
        {"", 0, true, nullptr, 0},
        {"", 0, false, nullptr, 0},
        {"ab", 5, true, nullptr, 5},  // a caret beyond the text
    };
    for (const auto& c : cases) {
        CString text = S(c.text);
        int caret = c.caret;
        const BOOL done = c.backspace ? CCalcEditDlg::DeleteBefore(text, caret)
                                      : CCalcEditDlg::DeleteAfter(text, caret);
        EXPECT_EQ(done != FALSE, c.after != nullptr) << c.text << " " << c.caret;
        // When nothing should happen, the text must equal the input unchanged.
        EXPECT_EQ(U(text), c.after ? c.after : c.text) << c.text << " " << c.caret;
        EXPECT_EQ(caret, c.caretAfter) << c.text << " " << c.caret;
    }
}

TEST_F(FormulaDialogs, TheEditorInsertsItemsDigitsOperatorsAndFunctions) {
    CItemCard header;
    // The parsed header supplies the two item names that fill the editor's item list, with the
    // first selected.
    header.ParseLine(S("金額,数量\n"), FALSE);
    CCalcEditDlg dlg;
    dlg.m_pHeader = &header;
    dlg.m_strFormula = S("合計");
    Then([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 164u);
        EXPECT_EQ(Lines(d, CCalcEditDlg::kItemList), (std::vector<std::string>{"金額", "数量"}));
        EXPECT_EQ(static_cast<CListBox*>(d.GetDlgItem(CCalcEditDlg::kItemList))->GetCurSel(), 0);
        auto* edit = static_cast<CEdit*>(d.GetDlgItem(CCalcEditDlg::kFormulaEdit));
        QApplication::setActiveWindow(d.GetWidget());
        // DEL and BS at the caret between the two characters.
        edit->SetSel(1, 1);
        d.ClickButton(CCalcEditDlg::kDelete);
        EXPECT_EQ(Text(d, CCalcEditDlg::kFormulaEdit), "合");
        d.ClickButton(CCalcEditDlg::kBackspace);
        EXPECT_EQ(Text(d, CCalcEditDlg::kFormulaEdit), "");
        // The item button and a double click on an item.
        d.ClickButton(CCalcEditDlg::kInsertItem);
        EXPECT_EQ(CWnd::GetFocus(), edit);
        Pick(d, CCalcEditDlg::kItemList, 1, LBN_DBLCLK);
        EXPECT_EQ(Text(d, CCalcEditDlg::kFormulaEdit), "%[金額]%[数量]");
        EXPECT_EQ(CWnd::GetFocus(), edit);
        // Every pad button, in id order.
        for (int id = CCalcEditDlg::kFirstPadButton; id <= CCalcEditDlg::kLastPadButton; ++id)
            d.ClickButton(id);
        EXPECT_EQ(Text(d, CCalcEditDlg::kFormulaEdit), "%[金額]%[数量]0123456789+-*/^(),.");
        // The four arithmetic buttons keep their full-width labels.
        EXPECT_EQ(Label(d, CCalcEditDlg::kFirstPadButton + 10), "＋");
        EXPECT_EQ(Label(d, CCalcEditDlg::kFirstPadButton + 13), "／");
        // A selection is replaced, and BS and DEL clear it.
        static_cast<CListBox*>(d.GetDlgItem(CCalcEditDlg::kItemList))->SetCurSel(0);
        d.SetDlgItemText(CCalcEditDlg::kFormulaEdit, "1+2*3");
        // Selecting 2..3 covers the "2" in "1+2*3", so the item replaces it. Selecting 0..2 then
        // covers "1+", which BS removes.
        edit->SetSel(2, 3);
        d.ClickButton(CCalcEditDlg::kInsertItem);
        EXPECT_EQ(Text(d, CCalcEditDlg::kFormulaEdit), "1+%[金額]*3");
        edit->SetSel(0, 2);
        d.ClickButton(CCalcEditDlg::kBackspace);
        EXPECT_EQ(Text(d, CCalcEditDlg::kFormulaEdit), "%[金額]*3");
        // The function picker runs inside (the next step) and its choice goes in with "(";
        // the edit's own undo takes it out again.
        d.SetDlgItemText(CCalcEditDlg::kFormulaEdit, S("%[金額]*3"));
        edit->SetSel(0, 0);
        d.ClickButton(CCalcEditDlg::kFunction);
        EXPECT_EQ(Text(d, CCalcEditDlg::kFormulaEdit), "ROUND(%[金額]*3");
        // Undo reverts to the text from just before the function was inserted.
        d.ClickButton(CCalcEditDlg::kUndo);
        EXPECT_EQ(Text(d, CCalcEditDlg::kFormulaEdit), "%[金額]*3");
        SaveDialogShot(d, "dialog-164");
        d.ClickButton(IDOK);
    });
    Then([&](UINT id, CDialog& d) {
        EXPECT_EQ(id, 185u);
        Pick(d, CFunctionDlg::kFunctionList, 7, LBN_SELCHANGE);
        d.ClickButton(IDOK);
    });
    // On OK the edit's text becomes m_strFormula, so the undone text is what comes back.
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(U(dlg.m_strFormula), "%[金額]*3");
}

// The help button and F1 in the formula edit both request the same topic. Cancel leaves
// m_strFormula as it was set.
TEST_F(FormulaDialogs, HelpByButtonAndByF1) {
    CCalcEditDlg dlg;
    dlg.m_strFormula = "1";
    Then([](UINT, CDialog& d) {
        d.ClickButton(CCalcEditDlg::kHelp);
        QApplication::setActiveWindow(d.GetWidget());
        CWnd* edit = d.GetDlgItem(CCalcEditDlg::kFormulaEdit);
        edit->SetFocus();
        QTest::keyClick(edit->GetWidget(), Qt::Key_F1);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(help.topics, (std::vector<UINT>{170, 170}));
    EXPECT_EQ(dlg.m_strFormula, "1");
}

TEST_F(FormulaDialogs, ThePickerShowsCategoriesFunctionsAndTheirHelp) {
    CFunctionDlg dlg;
    // The picker opens on its first category with its first function selected, and shows that
    // function's usage and help.
    Then([](UINT, CDialog& d) {
        const std::vector<std::string> categories = Lines(d, CFunctionDlg::kCategoryList);
        ASSERT_GE(categories.size(), 6u);
        EXPECT_EQ(std::vector<std::string>(categories.begin(), categories.begin() + 6),
                  (std::vector<std::string>{"全て", "数学", "三角関数", "日付", "時間", "参照"}));
        EXPECT_EQ(static_cast<CListBox*>(d.GetDlgItem(CFunctionDlg::kCategoryList))->GetCurSel(), 0);
        EXPECT_EQ(Lines(d, CFunctionDlg::kFunctionList).front(), "ABS");
        EXPECT_EQ(Text(d, CFunctionDlg::kUsageText), "ABS(値)");
        EXPECT_EQ(Text(d, CFunctionDlg::kHelpText), "絶対値を求める");
        SaveDialogShot(d, "dialog-185");
        Pick(d, CFunctionDlg::kCategoryList, 3, LBN_SELCHANGE);
        EXPECT_EQ(Lines(d, CFunctionDlg::kFunctionList).size(), 8u);
        EXPECT_EQ(Text(d, CFunctionDlg::kUsageText), "DATESERIAL(年,月,日)");
        Pick(d, CFunctionDlg::kFunctionList, 1, LBN_SELCHANGE);
        EXPECT_EQ(Text(d, CFunctionDlg::kUsageText), "NOW()");
        EXPECT_EQ(Text(d, CFunctionDlg::kHelpText), "現在日付のシリアル値を求める");
        // Without a chosen function 挿入 does nothing.
        static_cast<CListBox*>(d.GetDlgItem(CFunctionDlg::kFunctionList))->SetCurSel(-1);
        // With no function selected OK leaves the dialog open, so its window handle is still set.
        d.ClickButton(IDOK);
        EXPECT_NE(d.m_hWnd, nullptr);
        Pick(d, CFunctionDlg::kFunctionList, 2, LBN_DBLCLK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strFunction, "NOWDAY");
}

// AnswerFor is static, so it is tested without a dialog. The grouping flag adds thousands
// separators, and every failure gives the same message. Full-width input with a trailing ＝ is
// accepted: 12345+1 gives 12346, shown as "12,346". 1/3 is shown with ten fractional digits.
TEST(ComputeAndEnter, Answers) {
    const struct {
        const char* formula;
        BOOL grouping;
        const char* answer;
    } cases[] = {
        {"1,000*2", FALSE, "2000"},
        {"1,000*2", TRUE, "2,000"},
        {"1/0", FALSE, "式が不正です"},
        {"1+", FALSE, "式が不正です"},
        {"(1+2", FALSE, "式が不正です"},
        {"FOO(1)", FALSE, "式が不正です"},
        {"", TRUE, ""},
        {"１２３４５＋１＝", TRUE, "12,346"},
        {"1/3", FALSE, "0.3333333333"},
        {"-1234567.5", TRUE, "-1,234,567.5"},
        // No finite number is no answer either.
        {"SQR(-1)", FALSE, "式が不正です"},
        {"10^400", FALSE, "式が不正です"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(CCalcInputDlg::AnswerFor(S(c.formula), c.grouping)), c.answer) << c.formula;
    // Hostile lengths come back as refusals, not hangs or crashes.
    EXPECT_EQ(U(CCalcInputDlg::AnswerFor(CString(std::string(100000, '(') + "1"), FALSE)), "式が不正です");
    EXPECT_EQ(U(CCalcInputDlg::AnswerFor(CString(std::string(100000, '9')), FALSE)), "式が不正です");
}

TEST_F(FormulaDialogs, ComputeAndEnterFillsTheAnswerBeforeItCloses) {
    CCalcInputDlg dlg;
    // Compute fills the answer field; the grouping button recomputes with separators, so "2000"
    // becomes "2,000".
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 212u);
        d.SetDlgItemText(CCalcInputDlg::kFormulaEdit, "1,000*2");
        d.ClickButton(CCalcInputDlg::kCompute);
        EXPECT_EQ(Text(d, CCalcInputDlg::kAnswerEdit), "2000");
        d.ClickButton(CCalcInputDlg::kGrouping);  // computes again
        EXPECT_EQ(Text(d, CCalcInputDlg::kAnswerEdit), "2,000");
        SaveDialogShot(d, "dialog-212");
        d.SetDlgItemText(CCalcInputDlg::kFormulaEdit, "1+");
        d.ClickButton(CCalcInputDlg::kCompute);
        EXPECT_EQ(Text(d, CCalcInputDlg::kAnswerEdit), "式が不正です");
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    CCalcInputDlg typed;
    // OK with an empty answer field computes from the formula first, so "12*12" returns "144".
    Then([](UINT, CDialog& d) {
        d.SetDlgItemText(CCalcInputDlg::kFormulaEdit, "12*12");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(typed.DoModal(), IDOK);
    EXPECT_EQ(typed.m_strAnswer, "144");

    // An answer already there is what OK returns.
    CCalcInputDlg kept;
    Then([](UINT, CDialog& d) {
        d.SetDlgItemText(CCalcInputDlg::kFormulaEdit, "12*12");
        d.SetDlgItemText(CCalcInputDlg::kAnswerEdit, "own");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(kept.DoModal(), IDOK);
    EXPECT_EQ(kept.m_strAnswer, "own");
}

TEST_F(FormulaDialogs, InitialValueFunctionsWithTheirHelp) {
    CInitFuncDlg dlg;
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 250u);
        // The list offers four entries in this order. The first is selected when the dialog opens,
        // so its help is shown and OK returns its text.
        EXPECT_EQ(Lines(d, CInitFuncDlg::kEntryList),
                  (std::vector<std::string>{"Today()", "Before()", "First()", "AutoNumber()"}));
        EXPECT_EQ(Text(d, CInitFuncDlg::kHelpText),
                  "今日の日付が入ります。書式を指定しないと 年/月/日 です。書式は %Y で年、%mで月、%dで日を指定できます。");
        SaveDialogShot(d, "dialog-250");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strResult, "Today()");

    CInitFuncDlg other;
    Then([](UINT, CDialog& d) {
        Pick(d, CInitFuncDlg::kEntryList, 3, LBN_SELCHANGE);
        EXPECT_EQ(Text(d, CInitFuncDlg::kHelpText), "その項目で自動的に番号を増やした数が入ります（最大値＋１）");
        Pick(d, CInitFuncDlg::kEntryList, 1, LBN_SELCHANGE);
        EXPECT_EQ(Text(d, CInitFuncDlg::kHelpText), "前のカードの項目が入ります");
        Pick(d, CInitFuncDlg::kEntryList, 2, LBN_DBLCLK);
    });
    ASSERT_EQ(other.DoModal(), IDOK);
    EXPECT_EQ(other.m_strResult, "First()");
}

}  // namespace
