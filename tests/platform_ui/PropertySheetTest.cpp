// Property sheets: pages made when first shown, data exchanged when a page is left, Apply,
// Help, buttons added at run time and messages from the pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "Button.h"
#include "Dialog.h"
#include "MessageMap.h"
#include "PropertyPage.h"
#include "PropertySheet.h"
#include "ScriptedHost.h"
#include "StandardIds.h"
#include "TextSupport.h"
#include "WinUser.h"

namespace {

class NumberPage : public CPropertyPage {
public:
    NumberPage() : CPropertyPage(901) {}
    int number = 3;
    int flag = 0;
    int oks = 0;
    int cancels = 0;
    int helps = 0;
    // Control 101 is exchanged as text and checked against 1..10, so a typed "50" makes the
    // exchange fail and the sheet refuses to leave the page; control 102 is the check box read
    // into flag.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 101, number);
        DDV_MinMaxInt(pDX, number, 1, 10);
        DDX_Check(pDX, 102, flag);
    }
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
    // OnHelp is not virtual, so the ID_HELP entry in the map below is the only way the Help
    // command reaches it.
    void OnHelp() { ++helps; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(NumberPage, CPropertyPage)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

class NamePage : public CPropertyPage {
public:
    // The name starts as "caller", so a page that was never shown can be told apart from one that
    // was edited and left.
    NamePage() : CPropertyPage(902) {}
    CString name = "caller";
    int oks = 0;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 201, name); }
    void OnOK() override { ++oks; }
};

// TearDown clears the observer because each test's lambda captures that test's locals, which are
// gone once the test ends; host records the questions raised while a sheet runs, which Questions()
// returns.
class PropertySheets : public ::testing::Test {
protected:
    void TearDown() override { platform_testing::SetDialogObserver(nullptr); }
    CScriptedHost host;
};

// The observer is called for each dialog as it is made: page 901 first, then the sheet itself as
// id 0, then 902 only when SetActivePage(1) shows it; the third page is never shown, so it gets no
// window.
TEST_F(PropertySheets, PagesAreMadeWhenFirstShownAndExchangeTheirDataWhenLeft) {
    NumberPage numbers;
    NamePage first, never;
    CPropertySheet sheet(S("設定"));
    sheet.AddPage(&numbers);
    sheet.AddPage(&first);
    sheet.AddPage(&never);
    std::vector<UINT> made;
    CString title;
    // Only the call for id 0, the sheet, drives the test; the page calls are just recorded in
    // made.
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        made.push_back(id);
        if (id != 0) return;
        d.GetWindowText(title);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(numbers.GetDlgItem(101)->IsWindowVisible(), TRUE);
        EXPECT_EQ(first.m_hWnd, nullptr);
        numbers.SetDlgItemText(101, "5");
        numbers.CheckDlgButton(102, 1);
        // Leaving page 0 runs its exchange before page 1 is shown, so "5" and the checked box
        // reach number and flag at this point, not at OK.
        ASSERT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(numbers.number, 5);  // exchanged as it was left
        EXPECT_EQ(numbers.flag, 1);
        CString shown;
        first.GetDlgItemText(201, shown);
        EXPECT_EQ(shown, "caller");
        first.SetDlgItemText(201, "typed");
        // Coming back fills the page from its members again.
        numbers.number = 7;
        // Leaving page 1 here saves "typed" into first.name, and showing page 0 again moves the
        // members into the controls, so the 7 set directly shows as "7".
        ASSERT_TRUE(sheet.SetActivePage(0));
        numbers.GetDlgItemText(101, shown);
        EXPECT_EQ(shown, "7");
        // OK runs OnOK on each page that has a window (numbers and first, not never), and DoModal
        // returns IDOK.
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(title, S("設定"));
    EXPECT_EQ(made, (std::vector<UINT>{901, 0, 902}));
    EXPECT_EQ(first.name, "typed");
    EXPECT_EQ(never.name, "caller");
    EXPECT_EQ(numbers.oks, 1);
    EXPECT_EQ(first.oks, 1);
    EXPECT_EQ(never.oks, 0);
    EXPECT_EQ(numbers.m_hWnd, nullptr);  // the pages' windows went with the sheet
}

// The keys of a sheet: the focus starts on the page's first control, Ctrl+Tab and Ctrl+Page Up
// turn the pages, and Enter presses OK (never Help, the sheet's first button made).
TEST_F(PropertySheets, TheFocusStartsOnThePageAndEnterPressesOk) {
    NumberPage numbers;
    NamePage names;
    CPropertySheet sheet(S("設定"));
    sheet.AddPage(&numbers);
    sheet.AddPage(&names);
    std::vector<int> pages;
    // Return is only pressed after the page turns, so the sheet is still on page 1 when it is
    // pressed.
    platform_testing::SetDialogObserver([&](UINT id, CDialog&) {
        if (id != 0) return;
        // Events are processed first so that the focus the sheet sets when it opens has settled
        // before it is checked.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), numbers.GetDlgItem(101)->GetWidget());
        auto press = [](int key, Qt::KeyboardModifiers mods) {
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), mods);
            QApplication::processEvents();
        };
        // Ctrl+Tab goes forward to page 1 and Ctrl+Page Up back to 0; the second Ctrl+Page Up,
        // from page 0, wraps to the last page, which gives {1, 0, 1}.
        press(Qt::Key_Tab, Qt::ControlModifier);
        pages.push_back(sheet.GetActiveIndex());
        press(Qt::Key_PageUp, Qt::ControlModifier);
        pages.push_back(sheet.GetActiveIndex());
        press(Qt::Key_PageUp, Qt::ControlModifier);
        pages.push_back(sheet.GetActiveIndex());
        // Return goes to the default button; numbers.oks shows that OK reached the first page even
        // though page 1 was active.
        press(Qt::Key_Return, Qt::NoModifier);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(pages, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(numbers.helps, 0);
    EXPECT_EQ(numbers.oks, 1);
}

TEST_F(PropertySheets, AValueThatFailsItsCheckKeepsThePage) {
    NumberPage numbers;
    NamePage name;
    // The third argument chooses the page the sheet opens on, and GetActiveIndex reports it even
    // before the sheet has a window.
    CPropertySheet sheet(S("設定"), nullptr, 1);
    sheet.AddPage(&numbers);
    sheet.AddPage(&name);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // Each failed range check raises a message; this handler accepts them without a script, and
    // they are counted later through Questions().
    host.OnUnscripted([](const std::string&) {});  // the range messages
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != 0) return;
        // Leaving page 1 passes because its only control is plain text; putting "50" on page 0
        // then makes the exchange fail when leaving, so the index stays 0.
        ASSERT_TRUE(sheet.SetActivePage(0));
        numbers.SetDlgItemText(101, "50");
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // The user's click on the other tab does not take either.
        auto* tabs = d.GetWidget()->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        // A tab click takes the same path as SetActivePage, so the tab widget is set back to 0
        // when the exchange fails.
        tabs->setCurrentIndex(1);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // OK also exchanges the active page; the failure keeps the sheet open and OnOK is not
        // called.
        d.ClickButton(IDOK);
        EXPECT_TRUE(d.IsWindowVisible());  // still open
        // Cancel closes without an exchange, so it succeeds despite the bad value and calls
        // OnCancel once.
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Three questions, one for each refused attempt: SetActivePage(1), the tab click and OK.
    EXPECT_EQ(host.Questions().size(), 3u);
    EXPECT_EQ(numbers.oks, 0);
    EXPECT_EQ(numbers.cancels, 1);
}

TEST_F(PropertySheets, ApplyIsEnabledByAModifiedPageAndAppliesWithoutClosing) {
    NumberPage numbers;
    CPropertySheet sheet(S("設定"));
    sheet.AddPage(&numbers);
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != 0) return;
        // Apply starts disabled and is enabled only once a page calls SetModified.
        CWnd* apply = d.GetDlgItem(ID_APPLY_NOW);
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(apply->IsWindowEnabled());
        numbers.SetDlgItemText(101, "9");
        numbers.SetModified();
        EXPECT_TRUE(apply->IsWindowEnabled());
        // Apply exchanges the page and calls its OnOK (number 9, oks 1), then disables itself
        // again while the sheet stays open.
        d.ClickButton(ID_APPLY_NOW);
        EXPECT_EQ(numbers.number, 9);
        EXPECT_EQ(numbers.oks, 1);
        EXPECT_FALSE(apply->IsWindowEnabled());
        EXPECT_TRUE(d.IsWindowVisible());
        // IDHELP on the sheet reaches the active page's ID_HELP entry, so helps goes to 1.
        d.ClickButton(IDHELP);
        EXPECT_EQ(numbers.helps, 1);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // The later Cancel does not undo what Apply already stored in the member.
    EXPECT_EQ(numbers.number, 9);  // applied stays applied
}

// A sheet that is widened and given a button of its own, hears its pages and remembers its
// last page when it goes.
class ItemSheet : public CPropertySheet {
public:
    ItemSheet() : CPropertySheet(S("項目")) {}
    CButton next;
    int clicks = 0;
    int pageMessages = 0;
    int activeAtDestroy = -1;
    CRect before, after;
    // The base call comes first so that before holds the sheet's laid-out size; the sheet is then
    // widened by 120 with its position and z-order kept, and the button goes into the new strip:
    // 115 to 5 pixels in from the client's right edge, 30 to 60 down.
    BOOL OnInitDialog() override {
        CPropertySheet::OnInitDialog();
        GetWindowRect(&before);
        SetWindowPos(nullptr, 0, 0, before.Width() + 120, before.Height(),
                     SWP_NOMOVE | SWP_NOZORDER);
        GetWindowRect(&after);
        CRect client;
        GetClientRect(&client);
        next.Create(S("次の項目へ(&N)"), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                    CRect(client.right - 115, 30, client.right - 5, 60), this, 501);
        return TRUE;
    }
    void OnNext() { ++clicks; }
    // Handler for message 405, which the test sends to a page's parent; it returns 0 and only
    // counts.
    LRESULT OnPageChanged(WPARAM, LPARAM) {
        ++pageMessages;
        return 0;
    }
    // The index is read before the base OnDestroy runs, while the sheet still knows its active
    // page.
    void OnDestroy() {
        activeAtDestroy = GetActiveIndex();
        CPropertySheet::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ItemSheet, CPropertySheet)
ON_BN_CLICKED(501, OnNext)
ON_MESSAGE(405, OnPageChanged)
ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST_F(PropertySheets, ARunTimeButtonOnAWidenedSheetReachesItsMessageMap) {
    NumberPage numbers;
    NamePage name;
    ItemSheet sheet;
    sheet.AddPage(&numbers);
    sheet.AddPage(&name);
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != 0) return;
        // before and after were measured inside OnInitDialog, so only the width differs, by
        // exactly 120.
        EXPECT_EQ(sheet.after.Width(), sheet.before.Width() + 120);
        // The tabs keep their width: the new room is the button's.
        auto* tabs = d.GetWidget()->findChild<QTabWidget*>();
        CRect button;
        sheet.next.GetWindowRect(&button);
        d.ScreenToClient(&button);
        // The button's left edge, in the sheet's client coordinates, is at or right of the tab
        // widget's right edge, so the tabs did not grow into the new strip.
        EXPECT_GE(button.left, tabs->geometry().right());
        EXPECT_TRUE(sheet.next.IsWindowVisible());
        d.ClickButton(501);
        EXPECT_EQ(sheet.clicks, 1);
        // A message sent to the page's parent reaches ItemSheet's own map, so pageMessages becomes
        // 1.
        numbers.GetParent()->SendMessage(405, 0, 0);
        EXPECT_EQ(sheet.pageMessages, 1);
        // SetTitle on a running sheet changes the window's text at once.
        sheet.SetTitle(S("住所 のプロパティ"));
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, S("住所 のプロパティ"));
        // Page 1 is left active so that OnDestroy, run when Cancel closes the sheet, records 1.
        sheet.SetActivePage(1);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(sheet.activeAtDestroy, 1);
}

// Pages that are the sheet's own members leave it in its destructor, before they go; while the
// sheet runs none can leave.
TEST_F(PropertySheets, OwnPagesLeaveTheSheetBeforeTheyGo) {
    // Members are destroyed after the destructor body runs, so the destructor removes every page
    // from the last index down while the pages still exist.
    struct OwningSheet : CPropertySheet {
        NamePage name;
        NumberPage number;
        OwningSheet() {
            AddPage(&name);
            AddPage(&number);
        }
        ~OwningSheet() override {
            while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
        }
    };
    auto sheet = std::make_unique<OwningSheet>();
    platform_testing::SetDialogObserver([&](UINT id, CDialog& d) {
        if (id != 0) return;
        // While the sheet runs, RemovePage leaves the page in place: the count stays 2.
        sheet->RemovePage(1);
        EXPECT_EQ(sheet->GetPageCount(), 2);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(sheet->DoModal(), IDCANCEL);
    // Once DoModal has returned, removal takes effect: name no longer has a sheet, while number
    // still has this one.
    sheet->RemovePage(0);
    EXPECT_EQ(sheet->GetPageCount(), 1);
    EXPECT_EQ(sheet->name.GetSheet(), nullptr);
    EXPECT_EQ(sheet->number.GetSheet(), sheet.get());
    // The destructor removes the remaining page before the member pages are destroyed.
    sheet.reset();
}

}  // namespace
