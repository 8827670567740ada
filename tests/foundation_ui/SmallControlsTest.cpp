// The file dialog, the folder chooser, the hyperlink label and the report list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <unistd.h>

#include "Codec932.h"
#include "FileDialogEx.h"
#include "FolderChooser.h"
#include "FolderDialog.h"
#include "ListCtrlBox.h"
#include "Paths.h"
#include "StaticLink.h"

namespace {

// The observer is cleared after each test because its lambdas capture that test's locals by
// reference.
class Observed : public ::testing::Test {
protected:
    void TearDown() override { platform_testing::SetDialogObserver(nullptr); }
};

// The observer runs once the dialog is up and presses Cancel, so DoModal returns without any user.
TEST_F(Observed, FileDialogCancelGivesTwo) {
    CFileDialogEx dlg(TRUE, "qcsv", nullptr, OFN_FILEMUSTEXIST, "CSV (*.csv)|*.csv||");
    platform_testing::SetDialogObserver([](UINT, CDialog& d) { d.ClickButton(IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(CFileDialogEx::IsPlacesBarSupported());
}

TEST_F(Observed, FolderChooserTitleStartAndCancel) {
    QTemporaryDir dir;
    CString folder;
    // The temporary folder's path must convert to a CString, and the loop below reuses it as both
    // the preset and the chosen folder.
    ASSERT_TRUE(FromFsPath(dir.path().toStdString(), folder));
    CString cwd;
    {
        char buf[4096];
        // getcwd returns null if the path does not fit in the 4096-byte buffer.
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        FromFsPath(buf, cwd);
    }
    const struct {
        const char* title;
        bool startInCurrent;
        bool setPath;
        bool cancel;
    } cases[] = {
        {"", false, false, true},       // empty title: the default one; nothing preselected
        {"出力先", false, true, true},  // the path preselected; cancelling keeps it
        {"", true, true, false},        // the current folder preselected; the choice comes out
    };
    // Each case gets a new chooser, so no title or path carries over from the previous case.
    for (const auto& c : cases) {
        CFolderChooser chooser;
        chooser.m_strTitle = CStringFromUtf8(c.title);
        chooser.m_bStartInCurrentDirectory = c.startInCurrent;
        if (c.setPath) chooser.m_strPath = folder;
        CString seenTitle, seenStart;
        // The lambda holds seenTitle, seenStart and c by reference, and it is only valid during
        // this iteration's DoModal. It reads what the dialog shows, then either cancels or types
        // the folder and confirms.
        platform_testing::SetDialogObserver([&](UINT, CDialog& d) {
            auto& f = static_cast<CFolderDialog&>(d);
            seenTitle = f.GetTitle();
            seenStart = f.GetStartFolder();
            if (c.cancel) {
                d.ClickButton(IDCANCEL);
            } else {
                f.SetFolderText(folder);
                d.ClickButton(IDOK);
            }
        });
        const int result = chooser.DoModal();
        // 2 and 1 are the values of IDCANCEL and IDOK.
        EXPECT_EQ(result, c.cancel ? 2 : 1);
        EXPECT_EQ(seenTitle, *c.title ? CStringFromUtf8(c.title) : CStringFromUtf8("フォルダ選択"));
        // The current folder takes priority over a preset path, so the third case expects cwd even
        // though m_strPath was set.
        EXPECT_EQ(seenStart, c.startInCurrent ? cwd : (c.setPath ? folder : CString()));
        // The path stays empty only in the first case, where nothing was preset and the dialog was
        // cancelled.
        EXPECT_EQ(chooser.m_strPath, c.setPath || !c.cancel ? folder : CString());
    }
}

// The fixture installs an opener that records each target and returns `answer`. Because the lambda
// captures this, changing `answer` during a test changes the outcome of the next click.
class Links : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE,
                                 CRect(0, 0, 300, 100), nullptr, 0));
        platform_testing::SetLinkOpener([this](const CString& target) {
            opened.push_back(target);
            return answer;
        });
    }
    // The opener is removed before the window, so no later click can reach this fixture.
    void TearDown() override {
        platform_testing::SetLinkOpener(nullptr);
        top.DestroyWindow();
    }
    CWnd top;
    std::vector<CString> opened;
    // In these tests 2 behaves as a failed open (the link stays blue and beeps) and 42 as a
    // successful one (the link turns purple).
    INT_PTR answer = 2;
};

TEST_F(Links, ColourFollowsFailedAndSuccessfulOpens) {
    CStaticLink link;
    ASSERT_TRUE(link.Create("https://example.org/", WS_CHILD | WS_VISIBLE | SS_LEFT,
                            CRect(0, 0, 200, 20), &top, 1001));
    link.GetWidget()->grab();  // paints: the reflected colour request gives blue, underlined
    // The link widget is a QLabel whose palette and font carry the link style.
    auto* label = qobject_cast<QLabel*>(link.GetWidget());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(label->font().underline());

    // The beep count is taken before the click so that exactly one beep can be checked for the
    // failed open.
    const int beeps = platform_testing::BeepCount();
    QTest::mouseClick(link.GetWidget(), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<CString>{"https://example.org/"});  // its own caption
    EXPECT_EQ(link.m_color, RGB(0, 0, 255));                          // failed: still blue
    EXPECT_EQ(platform_testing::BeepCount(), beeps + 1);

    answer = 42;
    QTest::mouseClick(link.GetWidget(), Qt::LeftButton);
    EXPECT_EQ(link.m_color, RGB(128, 0, 128));
    // A later failure does not undo the visited colour.
    answer = 2;
    QTest::mouseClick(link.GetWidget(), Qt::LeftButton);
    EXPECT_EQ(link.m_color, RGB(128, 0, 128));  // stays purple
    // The grab repaints the label so its palette picks up purple.
    link.GetWidget()->grab();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(128, 0, 128));
}

// With no target and an empty caption, a click opens nothing. A target given to the constructor is
// opened instead of the caption.
TEST_F(Links, AnEmptyLabelWithoutLinkDoesNothing) {
    CStaticLink empty;
    ASSERT_TRUE(empty.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 30, 200, 50), &top, 1002));
    QTest::mouseClick(empty.GetWidget(), Qt::LeftButton);
    EXPECT_TRUE(opened.empty());
    CStaticLink withLink("mailto:someone@example.org");
    ASSERT_TRUE(withLink.Create(CStringFromUtf8("メール"), WS_CHILD | WS_VISIBLE,
                                CRect(0, 60, 200, 80), &top, 1003));
    QTest::mouseClick(withLink.GetWidget(), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<CString>{"mailto:someone@example.org"});
}

// Records the point of each right-button press to show that the list passes it up unchanged.
class RClickParent : public CWnd {
public:
    std::vector<CPoint> clicks;
    void OnRButtonDown(UINT, CPoint p) { clicks.push_back(p); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RClickParent, CWnd)
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

TEST(ListCtrlBoxes, RowsCellsAndTheParentsRightClick) {
    RClickParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200),
                                nullptr, 0));
    CListCtrlBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 180), &parent, 1500));
    // Create adds single selection, gridlines and full-row selection by itself.
    EXPECT_TRUE(list.GetStyle() & LVS_SINGLESEL);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    list.AddColumn(CStringFromUtf8("順位"), 40);
    list.AddColumn(CStringFromUtf8("内容"), 100);
    list.AddColumn(CStringFromUtf8("数"), 40);
    // Three calls with indexes 0, 1 and 2 fill the cells of one row, so the item count is 1 and
    // cell 1 holds "a".
    list.AddRowText(0, "1");
    list.AddRowText(1, "a");
    list.AddRowText(2, "10");
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 1), "a");
    // Sub-item 2 past the end changes nothing; sub-item 0 there inserts a row.
    EXPECT_FALSE(list.SetCellText(2, 5, "x"));
    EXPECT_EQ(list.GetItemCount(), 1);
    // Row 5 does not exist, so sub-item 0 appends a row, which lands at index 1 and not at 5; that
    // is why the next call edits row 1.
    EXPECT_TRUE(list.SetCellText(0, 5, "2"));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_TRUE(list.SetCellText(1, 1, "b"));
    EXPECT_EQ(list.GetItemText(1, 1), "b");
    // Nothing is selected until SelectItem.
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    list.SelectItem(1);
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    list.SetColumnRightAligned(2);
    LVCOLUMN col{};
    col.mask = LVCF_FMT;
    list.GetColumn(2, &col);
    EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
    list.AutoSizeColumns(1);
    EXPECT_GT(list.GetColumnWidth(1), 0);
    // The right-button message sent to the list reaches the parent with the same point, (12, 34).
    list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(12, 34));
    EXPECT_EQ(parent.clicks, std::vector<CPoint>{CPoint(12, 34)});
    EXPECT_TRUE(list.DeleteRow(0));
    EXPECT_EQ(list.GetItemCount(), 1);
    list.DeleteAllRows();
    EXPECT_EQ(list.GetItemCount(), 0);
    list.DestroyWindow();
    parent.DestroyWindow();
}

TEST(ListCtrlBoxes, AnOwnerDataListAsksOnlyForTheTextsItShows) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200),
                                nullptr, 0));
    CListCtrlBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_OWNERDATA, CRect(0, 0, 280, 180), &parent, 1500));
    list.AddColumn("n", 40);
    list.AddColumn("text", 40);
    list.SetColumnRightAligned(0);
    long long asked = 0;
    const int rows = 100000;
    // The callback counts every request. Row 4321 holds the widest text in column 1, so autosizing
    // has to look beyond the last row.
    ASSERT_TRUE(list.SetOwnerData(rows, [&](int row, int column) {
        ++asked;
        CString text;
        text.Format("%d", row + 1);
        // The widest text is not the last row's.
        return column == 0 ? text : CString(row == 4321 ? CStringFromUtf8("ＷＩＤＥＳＴ") : CString("w"));
    }));
    EXPECT_EQ(list.GetItemCount(), rows);
    // The last row is 99999, shown as "100000"; the index equal to the row count gives an empty
    // text.
    EXPECT_EQ(list.GetItemText(99999, 0), "100000");
    EXPECT_EQ(list.GetItemText(rows, 0), "");
    // Rows are the owner's: none can be inserted or given a text.
    EXPECT_EQ(list.InsertItem(0, "x"), -1);
    EXPECT_FALSE(list.SetItemText(0, 1, "x"));

    // The counter is reset so that only the paint's requests are counted, and they must be far
    // fewer than the 100000 rows.
    asked = 0;
    parent.GetWidget()->grab();
    EXPECT_GT(asked, 0);
    EXPECT_LT(asked, 1000);  // the rows in sight, not every row

    QTreeView* view = qobject_cast<QTreeView*>(list.GetWidget());
    ASSERT_NE(view, nullptr);
    // The alignment is read back from the model for row 5 of the right-aligned column 0.
    EXPECT_EQ(view->model()->index(5, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    list.AutoSizeColumns(1);
    const QFontMetrics fm(view->font());
    EXPECT_GE(list.GetColumnWidth(1), fm.horizontalAdvance(QStringLiteral("ＷＩＤＥＳＴ")));
    EXPECT_GE(list.GetColumnWidth(0), fm.horizontalAdvance(QStringLiteral("100000")));

    // Selecting and scrolling work on a row far from the top without the rows having been fetched
    // first.
    list.SelectItem(70000);
    EXPECT_EQ(list.GetSelectedIndex(), 70000);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_TRUE(list.EnsureVisible(70000, FALSE));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    list.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace
