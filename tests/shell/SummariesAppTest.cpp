// Counting, aggregation and cross tabulation through the program: the commands on the Data menu,
// the current column of the list as the counted item, results opened in list frames, File/New
// afterwards an ordinary new file, the source file untouched. The cross-tabulation result is
// saved as a screenshot for review by eye.
#include "ShellFixture.h"

#include <QApplication>

#include "CheckListBox.h"
#include "Codec932.h"
#include "ComboBox.h"
#include "CommandIds.h"
#include "CompileDlg.h"
#include "CountDlg.h"
#include "CrossCompileDlg.h"
#include "Dialog.h"
#include "ListBox.h"
#include "ListFrame.h"
#include "MDIChildWnd.h"
#include "Menu.h"
#include "QueltDoc.h"
#include "QueltGridView.h"
#include "Screenshot.h"
#include "StandardIds.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Reads a document as the user sees its cards: row 0 holds the item names, then one row per card
// that DisplayCardCount counts. Each value is converted to UTF-8 so the expected tables can be
// written as string literals.
Table TableOf(CQueltData& data) {
    Table table(1);
    for (int i = 0; i < data.GetItemCount(); ++i) table[0].push_back(CStringToUtf8(data.m_header.GetValue(i)));
    for (int c = 0; c < data.DisplayCardCount(); ++c) {
        table.emplace_back();
        for (int i = 0; i < data.GetItemCount(); ++i)
            table.back().push_back(CStringToUtf8(CString(data.CardAt(c)->ValueView(i))));
    }
    return table;
}

class SummariesApp : public Shell {
protected:
    // Clears the dialog observer before the shell goes down, so no later dialog reaches a lambda
    // that captured a finished test's locals by reference, such as the rows vector of the counting
    // test.
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        Shell::TearDown();
    }
    // The Data menu of the active frame, its items' states brought up to date.
    CMenu* DataMenu() { return BarMenu("データ(&D)"); }
    // Three cards whose city values include Tokyo and tokyo, which differ only in case. The
    // aggregate and the cross tabulation fold them into one key, while the value count keeps them
    // apart. The result is null if the opened document is not a CQueltDoc.
    CQueltDoc* OpenSales() {
        const CString path =
            WriteFile("sales.csv", "name,city,amount\r\nA,Tokyo,10\r\nB,Osaka,5\r\nC,tokyo,2\r\n");
        return dynamic_cast<CQueltDoc*>(app->OpenDocumentFile(path));
    }
};

TEST_F(SummariesApp, ResultsOpenInListFramesAndFileNewIsOrdinaryAfterThem) {
    ASSERT_TRUE(Start());
    CQueltDoc* sales = OpenSales();
    ASSERT_NE(sales, nullptr);
    CMenu* data = DataMenu();
    ASSERT_NE(data, nullptr);
    // With a file open, each of the four summary commands must be enabled; the id is printed to
    // name any that is not.
    for (UINT id : {ID_DATA_COUNT_VALUES, ID_DATA_SUM_AVERAGE, ID_DATA_AGGREGATE, ID_DATA_CROSS_TABULATE})
        EXPECT_EQ(data->GetMenuState(id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u) << id;
    // The number of frames before any result opens; each later step must add exactly one.
    const std::size_t windows = Children().size();

    // The aggregate dialog is modal inside SendMessage, so the observer fills it. In the name,
    // city, amount item order, key row 1 is city and value check 2 is amount; then it presses OK.
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        ASSERT_EQ(id, 154u);
        static_cast<CListBox*>(d.GetDlgItem(CCompileDlg::kKeyList))->SetCurSel(1);
        static_cast<CCheckListBox*>(d.GetDlgItem(CCompileDlg::kValueList))->SetCheck(2, 1);
        d.ClickButton(IDOK);
    });
    Main()->SendMessage(WM_COMMAND, ID_DATA_AGGREGATE, 0);
    QApplication::processEvents();
    ASSERT_EQ(Children().size(), windows + 1);
    EXPECT_NE(dynamic_cast<CListFrame*>(Main()->MDIGetActive()), nullptr);
    CQueltDoc* aggregated = ActiveDoc();
    ASSERT_NE(aggregated, sales);
    // Tokyo and tokyo make 2 of 3 cards (66.7%) and 10 + 2 = 12 of the 17 total (70.6%). Osaka is
    // 1 of 3 cards (33.3%) and 5 of 17 (29.4%).
    EXPECT_EQ(TableOf(aggregated->GetData()), (Table{{"city", "件数", "件数割合", "amount", "amount割合"},
                                                     {"Tokyo", "2", "66.7%", "12", "70.6%"},
                                                     {"Osaka", "1", "33.3%", "5", "29.4%"}}));
    // A result is a new untitled document that is not marked modified and has a grid view of its
    // own.
    EXPECT_FALSE(aggregated->IsModified());
    EXPECT_TRUE(aggregated->GetPathName().IsEmpty());
    EXPECT_NE(aggregated->FindGridView(), nullptr);

    // Cross tabulation from the source file again.
    app->ActivateDocument(sales);
    // The combos are chosen by index, which gives city across the columns and amount in the cells,
    // as the expected table shows.
    platform_testing::SetDialogObserver([](UINT id, CDialog& d) {
        ASSERT_EQ(id, 1546u);
        static_cast<CComboBox*>(d.GetDlgItem(CCrossCompileDlg::kColumnItem))->SetCurSel(1);
        static_cast<CComboBox*>(d.GetDlgItem(CCrossCompileDlg::kValueItem))->SetCurSel(3);
        d.ClickButton(IDOK);
    });
    Main()->SendMessage(WM_COMMAND, ID_DATA_CROSS_TABULATE, 0);
    QApplication::processEvents();
    ASSERT_EQ(Children().size(), windows + 2);
    CQueltDoc* crossed = ActiveDoc();
    ASSERT_NE(dynamic_cast<CListFrame*>(Main()->MDIGetActive()), nullptr);
    // Rows come from name and columns from city, with tokyo folded into Tokyo, so C's 2 lands
    // under Tokyo. Empty crossings read 0, and the 合計 row and column sum to 12, 5 and 17.
    EXPECT_EQ(TableOf(crossed->GetData()), (Table{{"name", "Tokyo", "Osaka", "合計"},
                                                  {"A", "10", "0", "10"},
                                                  {"B", "0", "5", "5"},
                                                  {"C", "2", "0", "2"},
                                                  {"合計", "12", "5", "17"}}));
    EXPECT_EQ(crossed->GetData().m_property.m_fixed, 1);
    host.Answer(IDOK);
    Main()->SendMessage(WM_COMMAND, ID_VIEW_FIT_WIDTHS, 0);  // fit the columns to their texts
    QApplication::processEvents();
    EXPECT_TRUE(SaveScreenshot(Main()->GetWidget(), "crosstab-result"));

    // File/New makes an ordinary new file, not another copy of a result.
    AnswerNewFileWith("項目１");
    // The new file holds only the one item name answered above and a single empty card.
    Main()->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    QApplication::processEvents();
    ASSERT_EQ(Children().size(), windows + 3);
    EXPECT_EQ(TableOf(ActiveDoc()->GetData()), (Table{{"項目１"}, {""}}));

    // The source file is as it was.
    EXPECT_FALSE(sales->IsModified());
    // Neither summary changed the source's cards; the lowercase tokyo is still there.
    EXPECT_EQ(TableOf(sales->GetData()),
              (Table{{"name", "city", "amount"}, {"A", "Tokyo", "10"}, {"B", "Osaka", "5"}, {"C", "tokyo", "2"}}));
}

TEST_F(SummariesApp, TheListsCurrentColumnIsCountedByteForByte) {
    ASSERT_TRUE(Start());
    CQueltDoc* sales = OpenSales();
    ASSERT_NE(sales, nullptr);
    Main()->SendMessage(WM_COMMAND, ID_VIEW_LIST, 0);  // the list
    QApplication::processEvents();
    auto* list = dynamic_cast<CQueltGridView*>(sales->FindGridView());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ActiveDoc(), sales);
    // Makes column 1, city, the list's current column, which the count then takes as its item.
    list->m_grid.MoveToCell(1, 0);
    Table rows;
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        ASSERT_EQ(id, 162u);
        auto& count = static_cast<CCountDlg&>(d);
        // Each row has four columns: ordinal, value, count, and share of the three cards.
        for (int r = 0; r < count.m_list.GetItemCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < 4; ++c) rows.back().push_back(CStringToUtf8(count.m_list.GetItemText(r, c)));
        }
        d.ClickButton(IDCANCEL);
    });
    Main()->SendMessage(WM_COMMAND, ID_DATA_COUNT_VALUES, 0);
    // One selected row: no question; Tokyo and tokyo are two values.
    EXPECT_TRUE(host.Questions().empty());
    // Each city value is 1 of 3 cards, 33.3%. The case difference keeps Tokyo and tokyo in
    // separate rows, listed in the order the cards hold them.
    EXPECT_EQ(rows, (Table{{"1", "Tokyo", "1", "33.3%"}, {"2", "Osaka", "1", "33.3%"}, {"3", "tokyo", "1", "33.3%"}}));
}

}  // namespace
