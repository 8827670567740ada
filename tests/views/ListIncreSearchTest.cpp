// The list's incremental search: with ID_OPTION_INCREMENTAL_SEARCH on, typing opens the search bar and moves to the
// first row whose value begins with the text; a double-byte character arrives whole; an input
// method's composition opens the bar empty; the bar closes into the grid and goes with it.
// With ID_OPTION_INCREMENTAL_SEARCH off typing edits.
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "CommandIds.h"
#include "IncreSearchDlg.h"
#include "InputMethod.h"
#include "ListFixture.h"

using namespace listtest;

namespace {

class ListIncreSearch : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        platform_testing::SetDialogObserver([this](UINT id, CDialog&) { opened.push_back(id); });
    }
    void TearDown() override {
        platform_testing::SetDialogObserver(nullptr);
        ListFixture::TearDown();
    }
    void OpenNames() {
        OpenText(S932("Name,Town\nxa,1\nAz,2\nabc,3\n東京,4\n").GetString());
        grid().MoveToCell(0, 0);
    }
    static CString S932(const char* utf8) { return CStringFromUtf8(utf8); }
    // Types bytes into the grid as the layer delivers characters.
    void TypeBytes(const std::string& bytes) {
        for (unsigned char c : bytes) grid().m_cellArea->SendMessage(WM_CHAR, c, 1);
        QApplication::processEvents();
    }
    CIncreSearchDlg* Bar() { return grid().GetSearchDialog(); }
    std::string BarText() { return Bar() ? CStringToUtf8(Bar()->GetText()) : "<none>"; }

    std::vector<UINT> opened;
};

TEST_F(ListIncreSearch, TypingWithTheSwitchOnSearchesFromTheBar) {
    OpenNames();
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "ListIncreSearch", 9), 9);
    Command(ID_OPTION_INCREMENTAL_SEARCH);
    EXPECT_EQ(GetProfileStore().GetProfileInt("System", "ListIncreSearch", 0), 1);
    EXPECT_TRUE(grid().IsIncrementalSearchOn());

    TypeBytes("a");
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(opened, std::vector<UINT>{122});
    EXPECT_EQ(BarText(), "a");
    EXPECT_EQ(grid().CurrentRow(), 1) << "Az";
    EXPECT_EQ(doc->ActiveCardIndex(), 1);
    EXPECT_FALSE(grid().IsEditing());

    // The bar has the focus, the caret after the text: the next letter goes on the text.
    QWidget* edit = Bar()->GetDlgItem(CIncreSearchDlg::kTextEdit)->GetWidget();
    QApplication::setActiveWindow(Bar()->GetWidget());
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(BarText(), "ab");
    EXPECT_EQ(grid().CurrentRow(), grid().FindRowByPrefix(-1, "ab"));
    EXPECT_EQ(grid().CurrentRow(), 2) << "abc";

    // Typing into the grid after a close that has not arrived yet opens a new bar, which the
    // late close leaves alone.
    Bar()->ClickButton(IDCANCEL);
    TypeBytes("a");
    ASSERT_NE(Bar(), nullptr);
    EXPECT_NE(Bar()->m_hWnd, nullptr);
    EXPECT_EQ(BarText(), "a");

    // Cancel: the bar's window goes, the grid deletes it and takes the focus back.
    Bar()->ClickButton(IDCANCEL);
    QApplication::processEvents();
    EXPECT_EQ(Bar(), nullptr);
    QWidget* cells = grid().m_cellArea->GetWidget();
    EXPECT_EQ(cells->window()->focusWidget(), cells);

    // A double-byte character typed in two bytes reaches the bar whole.
    const std::string tou = S932("東").GetString();
    ASSERT_EQ(tou.size(), 2u);
    grid().MoveToCell(0, 0);
    TypeBytes(tou);
    EXPECT_EQ(BarText(), "東");
    EXPECT_EQ(grid().CurrentRow(), 3);
    // Typed into the grid again, the character replaces the bar's text.
    TypeBytes("x");
    EXPECT_EQ(BarText(), "x");
    EXPECT_EQ(grid().CurrentRow(), 0);
}

TEST_F(ListIncreSearch, ACompositionStartingInTheGridOpensTheBarEmpty) {
    SetProfile("System", "ListIncreSearch", 1);
    OpenNames();
    ASSERT_TRUE(view->m_increSearch);
    grid().m_cellArea->SendMessage(WM_IME_NOTIFY, IMN_GUIDELINE, 0);
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(BarText(), "");
    EXPECT_EQ(grid().CurrentRow(), 0);
    // Another notification while it is open opens nothing more.
    grid().m_cellArea->SendMessage(WM_IME_NOTIFY, IMN_GUIDELINE, 0);
    EXPECT_EQ(opened.size(), 1u);
    // Next candidate: from the current row on.
    Bar()->SetText(S932("a"));
    EXPECT_EQ(grid().CurrentRow(), 1);
    grid().MoveToCell(0, 1);
    Bar()->ClickButton(CIncreSearchDlg::kNextButton);
    EXPECT_EQ(grid().CurrentRow(), 2);
}

TEST_F(ListIncreSearch, TheBarGoesWithItsGrid) {
    SetProfile("System", "ListIncreSearch", 1);
    OpenNames();
    TypeBytes("a");
    ASSERT_NE(Bar(), nullptr);
    QPointer<QWidget> bar = Bar()->GetWidget();
    view->DestroyWindow();
    view = nullptr;
    QApplication::processEvents();
    EXPECT_TRUE(bar.isNull() || !bar->isVisible());
}

TEST_F(ListIncreSearch, WithTheSwitchOffTypingEditsAndCompositionsOpenNothing) {
    OpenNames();
    grid().m_cellArea->SendMessage(WM_IME_NOTIFY, IMN_GUIDELINE, 0);
    TypeBytes("q");
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(grid().IsEditing());
    CString typed;
    grid().m_editor.GetWindowText(typed);
    EXPECT_EQ(typed, "q");
}

}  // namespace
