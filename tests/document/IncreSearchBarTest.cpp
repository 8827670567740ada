// The incremental-search bar: laid over the top edge of the main window by its pixel rule, and
// what its owner hears: the text at the start and at every change, the next candidate, and the
// close posted as command 123.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "DialogShots.h"
#include "IncreSearchDlg.h"
#include "TextSupport.h"

namespace {

// A window that notes the bar's messages, the text copied while it is valid.
class RecordingOwner : public CWnd {
public:
    std::vector<std::string> heard;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CIncreSearchDlg::kSearchMessage) {
            heard.push_back(std::to_string(wParam) + " " + U(reinterpret_cast<LPCTSTR>(lParam)));
            return 0;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == CIncreSearchDlg::kClosedCommand) {
            heard.push_back("closed");
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class IncreSearchBar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPED | WS_VISIBLE, CRect(40, 30, 1040, 630), nullptr, 0));
        // 1000 pixels wide with its frame.
        CRect frame, client;
        main.GetWindowRect(&frame);
        main.GetClientRect(&client);
        main.MoveWindow(40, 30, 1000 - (frame.Width() - client.Width()), 600);
        ASSERT_TRUE(owner.Create(nullptr, "grid", WS_CHILD | WS_VISIBLE, CRect(0, 100, 600, 500), &main, 1234));
    }
    void TearDown() override { main.DestroyWindow(); }
    static CRect Place(CWnd& bar, int id) {
        CRect r;
        bar.GetDlgItem(id)->GetWindowRect(&r);
        bar.ScreenToClient(&r);
        return r;
    }
    CWnd main;
    RecordingOwner owner;
};

TEST_F(IncreSearchBar, ItLiesOverTheMainWindowsTopEdgeByThePixelRule) {
    CIncreSearchDlg bar;
    ASSERT_TRUE(bar.Start(&owner, "a"));
    CRect over, self, client;
    main.GetWindowRect(&over);
    bar.GetWindowRect(&self);
    bar.GetClientRect(&client);
    ASSERT_EQ(over.Width(), 1000);
    EXPECT_EQ(self.left, over.left);
    EXPECT_EQ(self.top, over.top);
    EXPECT_EQ(self.Width(), 1000);
    EXPECT_LT(self.Height(), 100) << "its own height";
    const CRect cancel = Place(bar, IDCANCEL), next = Place(bar, CIncreSearchDlg::kNextButton),
                edit = Place(bar, CIncreSearchDlg::kTextEdit);
    EXPECT_EQ(cancel.right, client.right - 10);
    EXPECT_EQ(next.right, cancel.left - 5);
    EXPECT_EQ(edit.right, next.left - 5);
    EXPECT_LT(edit.left, 30);
    EXPECT_TRUE(bar.GetDlgItem(CIncreSearchDlg::kTextEdit)->GetWidget()->isVisible());
    SaveDialogShot(bar, "dialog-122");
    bar.DestroyWindow();
}

TEST_F(IncreSearchBar, TheOwnerHearsTheStartEachChangeTheNextCandidateAndTheClose) {
    auto* bar = new CIncreSearchDlg;
    ASSERT_TRUE(bar->Start(&owner, S("東")));
    QWidget* edit = bar->GetDlgItem(CIncreSearchDlg::kTextEdit)->GetWidget();
    QApplication::setActiveWindow(bar->GetWidget());
    QTest::keyClick(edit, Qt::Key_X);
    QTest::keyClick(edit, Qt::Key_Backspace);
    bar->SetText("q");
    bar->SetText("q");  // the same text again is searched again
    bar->ClickButton(CIncreSearchDlg::kNextButton);
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"0 東", "0 東x", "0 東", "0 q", "0 q", "1 q"}));
    bar->ClickButton(IDCANCEL);
    EXPECT_EQ(bar->m_hWnd, nullptr) << "the window goes at once";
    EXPECT_EQ(owner.heard.back(), "1 q") << "the close is posted";
    QApplication::processEvents();
    EXPECT_EQ(owner.heard.back(), "closed");
    delete bar;  // the owner's part

    // Enter closes it as OK does.
    CIncreSearchDlg second;
    ASSERT_TRUE(second.Start(&owner, CString()));
    EXPECT_EQ(owner.heard.back(), "0 ");
    QApplication::setActiveWindow(second.GetWidget());
    QTest::keyClick(second.GetDlgItem(CIncreSearchDlg::kTextEdit)->GetWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(second.m_hWnd, nullptr);
    EXPECT_EQ(owner.heard.back(), "closed");
}

}  // namespace
