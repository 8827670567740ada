// The list's commands that write one text into the current cell: the date-time dialog (ID_EDIT_INSERT_DATE_TIME),
// the date and time in the saved format (ID_EDIT_INSERT_NOW), compute-and-enter (ID_EDIT_CALCULATE) and a file name
// (ID_EDIT_INSERT_FILE_NAME); each takes its undo snapshot only when it writes something new.
#include <ctime>
#include <deque>
#include <functional>

#include "CalcInputDlg.h"
#include "Clock.h"
#include "CmdUI.h"
#include "CommandIds.h"
#include "DateTimeDlg.h"
#include "FileDialog.h"
#include "ListFixture.h"
#include "QueltHints.h"

using namespace listtest;

namespace {

// Fixture for the commands that write one text into the current cell: it pins the clock, hands
// each dialog that opens to the next queued step, and opens a file with the card view attached, so
// tests can check both the cell and the hints the card form receives.
class ListInsert : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        std::tm t{};
        // mktime reads these fields as local time, with tm_mon zero-based and tm_year counted from
        // 1900, and tm_isdst -1 lets it pick daylight saving, so the pinned instant is 15:07 local
        // whatever the machine's zone.
        t.tm_year = 2019 - 1900;
        t.tm_mon = 4;
        t.tm_mday = 1;
        t.tm_hour = 15;
        t.tm_min = 7;
        t.tm_isdst = -1;
        platform_testing::SetClock(std::mktime(&t));  // Wednesday, 1 May 2019, 15:07
        // Steps run in the order they were queued; a dialog with no step left fails here and is
        // left untouched.
        platform_testing::SetDialogObserver([this](UINT id, CDialog& d) {
            ASSERT_FALSE(steps.empty()) << "dialog " << id << " was not expected";
            auto step = std::move(steps.front());
            steps.pop_front();
            step(id, d);
        });
        withCardView = true;
        // Two cards, ann and bob, whose second and third values are empty, so the first write into
        // either is always a change.
        OpenText(CStringToUtf8(CStringFromUtf8("名前,日付,金額\nann,,\nbob,,\n")));
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        platform_testing::SetClock(std::nullopt);
        // Checked after the hooks are removed: a leftover step means a dialog the test expected
        // never opened.
        EXPECT_TRUE(steps.empty());
        ListFixture::TearDown();
    }
    void Then(std::function<void(UINT, CDialog&)> step) { steps.push_back(std::move(step)); }
    // The undo copy's value, or "-" while undo is not armed.
    std::string UndoValue(int item, int row) {
        // The flag is cleared by hand in the tests, so "-" means no command took a snapshot since
        // then.
        if (!doc->m_nUndoArmed) return "-";
        return CStringToUtf8(doc->m_undo.CardAt(row)->GetValue(item));
    }
    std::deque<std::function<void(UINT, CDialog&)>> steps;
};

TEST_F(ListInsert, TheCommandsAreEnabled) {
    for (UINT id : {ID_EDIT_INSERT_DATE_TIME, ID_EDIT_INSERT_NOW, ID_EDIT_CALCULATE, ID_EDIT_INSERT_FILE_NAME}) EXPECT_TRUE(IsCommandEnabled(view, id)) << id;
}

// The default settings give month/day with the weekday and no time; the snapshot holds bob's empty
// value from before the write.
TEST_F(ListInsert, TheCurrentSettingsWriteTheDateOnceAndTellTheCardForm) {
    grid().MoveToCell(1, 1);
    Command(ID_EDIT_INSERT_NOW);
    EXPECT_EQ(Value(1, 1), "05/01(水)");
    EXPECT_EQ(Cell(1, 1), "05/01(水)");
    EXPECT_EQ(UndoValue(1, 1), "");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_FALSE(cardView->hints.empty());
    EXPECT_EQ(cardView->hints.back(), kHintFormShowValues);

    // The same text again changes nothing and takes no snapshot.
    doc->m_nUndoArmed = 0;
    doc->SetModifiedFlag(FALSE);
    const std::size_t hints = cardView->hints.size();
    Command(ID_EDIT_INSERT_NOW);
    EXPECT_EQ(UndoValue(1, 1), "-");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(cardView->hints.size(), hints);

    // With the hour and the minute, and without the weekday.
    GetProfileStore().WriteProfileInt("DateOpt", "Week", 0);
    GetProfileStore().WriteProfileInt("DateOpt", "Hour", 1);
    GetProfileStore().WriteProfileInt("DateOpt", "Minute", 1);
    Command(ID_EDIT_INSERT_NOW);
    EXPECT_EQ(Value(1, 1), "05/01 15:07");
    EXPECT_EQ(UndoValue(1, 1), "05/01(水)");
}

TEST_F(ListInsert, WithoutACurrentColumnTheCurrentSettingsDoNothing) {
    grid().m_GI->m_currentColumn = -1;
    Command(ID_EDIT_INSERT_NOW);
    // The queue is empty, so a dialog opening here would fail the observer.
    Command(ID_EDIT_INSERT_DATE_TIME);  // no dialog either
    Command(ID_EDIT_CALCULATE);
    EXPECT_EQ(Value(1, 0), "");
    EXPECT_FALSE(doc->m_nUndoArmed);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ListInsert, TheDateTimeDialogWritesOnOkOnly) {
    grid().MoveToCell(1, 0);
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 177u);
        // One day on from the pinned 1 May gives 2 May, a Thursday.
        static_cast<CDateTimeDlg&>(d).m_calendar.MoveDays(1);
        d.ClickButton(IDOK);
    });
    Command(ID_EDIT_INSERT_DATE_TIME);
    EXPECT_EQ(Value(1, 0), "05/02(木)");
    EXPECT_EQ(Cell(1, 0), "05/02(木)");
    EXPECT_EQ(UndoValue(1, 0), "");

    // Cancelled: the undo copy is the one there was.
    Then([](UINT, CDialog& d) {
        // The typed text is discarded with Cancel, and the snapshot from the OK above stays as it
        // was.
        d.SetDlgItemText(264, "x");
        d.ClickButton(IDCANCEL);
    });
    Command(ID_EDIT_INSERT_DATE_TIME);
    EXPECT_EQ(Value(1, 0), "05/02(木)");
    EXPECT_EQ(UndoValue(1, 0), "");

    // A typed text goes in as typed.
    Then([](UINT, CDialog& d) {
        // A text typed into this control replaces the calendar's date and is stored as typed.
        d.SetDlgItemText(264, CStringFromUtf8("五月二日"));
        d.ClickButton(IDOK);
    });
    Command(ID_EDIT_INSERT_DATE_TIME);
    EXPECT_EQ(Value(1, 0), "五月二日");
    EXPECT_EQ(UndoValue(1, 0), "05/02(木)");
}

TEST_F(ListInsert, ComputeAndEnterWritesTheAnswer) {
    grid().MoveToCell(2, 1);
    Then([](UINT id, CDialog& d) {
        EXPECT_EQ(id, 212u);
        // The grouping button makes the answer "2,000" rather than "2000".
        d.SetDlgItemText(CCalcInputDlg::kFormulaEdit, "1,000*2");
        d.ClickButton(CCalcInputDlg::kGrouping);
        d.ClickButton(IDOK);
    });
    Command(ID_EDIT_CALCULATE);
    EXPECT_EQ(Value(2, 1), "2,000");
    EXPECT_EQ(Cell(2, 1), "2,000");
    EXPECT_EQ(UndoValue(2, 1), "");

    // Disarmed so that Cancel on an unfinished formula can be seen to take no snapshot.
    doc->m_nUndoArmed = 0;
    Then([](UINT, CDialog& d) {
        d.SetDlgItemText(CCalcInputDlg::kFormulaEdit, "1+");
        d.ClickButton(IDCANCEL);
    });
    Command(ID_EDIT_CALCULATE);
    EXPECT_EQ(Value(2, 1), "2,000");
    EXPECT_EQ(UndoValue(2, 1), "-");

    Then([](UINT, CDialog& d) {
        // OK on a formula that cannot be computed stores the message text itself as the cell's
        // value.
        d.SetDlgItemText(CCalcInputDlg::kFormulaEdit, "1/0");
        d.ClickButton(IDOK);
    });
    Command(ID_EDIT_CALCULATE);
    EXPECT_EQ(Value(2, 1), "式が不正です");
}

TEST_F(ListInsert, TheFileNameIsWrittenAsBefore) {
    // The path holds a space and is written whole, with no quotes added.
    const std::string file = dir + "/a b.txt";
    Put(file, "x");
    grid().MoveToCell(0, 1);
    for (int round = 0; round < 2; ++round) {
        doc->m_nUndoArmed = 0;
        // The step captures file by reference; it stays alive because the step runs inside Command
        // within the same round.
        Then([&](UINT id, CDialog& d) {
            EXPECT_EQ(id, 0u);
            static_cast<CFileDialog&>(d).SetFileNameText(file.c_str());
            d.ClickButton(IDOK);
        });
        Command(ID_EDIT_INSERT_FILE_NAME);
        EXPECT_EQ(Value(0, 1), file);
        EXPECT_EQ(Cell(0, 1), file);
        // The second time the card holds the name already: no snapshot.
        EXPECT_EQ(UndoValue(0, 1), round == 0 ? "bob" : "-");
    }
}

}  // namespace
