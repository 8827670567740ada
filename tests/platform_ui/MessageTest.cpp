// Messages: maps, send and post order, notifications, focus pairs, pre-translation, handlers
// that destroy their window or throw.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "Button.h"
#include "Edit.h"
#include "HandlerErrors.h"
#include "MessagePump.h"
#include "VirtualKeys.h"
#include "Wnd.h"

namespace {

// Every LogWnd handler appends "name:event:details" here, and the tests compare against it, so
// SetUp clears it.
std::vector<std::string> g_log;

// The entries of the log that contain a text.
std::vector<std::string> Logged(const std::string& needle) {
    // Keeps the log's order. It matches substrings, so ":l" catches ldown, lup and ldbl alike.
    std::vector<std::string> out;
    for (const auto& e : g_log)
        if (e.find(needle) != std::string::npos) out.push_back(e);
    return out;
}

// A private message whose handler returns twice its wParam, so the result of a send can be
// checked.
constexpr UINT WM_APP_TEST = WM_USER + 10;

// The three flags switch on extra behaviour: taking Alt+F during pre-translation, destroying
// itself on a click, and throwing from the timer handler.
class LogWnd : public CWnd {
public:
    std::string name;
    bool consumeAltF = false;
    bool destroyOnClick = false;
    bool throwOnTimer = false;

    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_KEYDOWN) {
            // Bit 29 of a key message's lParam is the context code, set while Alt is held, and it
            // is logged as "+alt".
            g_log.push_back(name + ":pre:" + std::to_string(pMsg->wParam) +
                            ((pMsg->lParam >> 29) & 1 ? "+alt" : ""));
            // Returning TRUE stops the key there, before any later pre-translation, the toolkit's
            // shortcut or OnKeyDown.
            if (consumeAltF && pMsg->wParam == 'F' && ((pMsg->lParam >> 29) & 1)) return TRUE;
        }
        return FALSE;
    }

    void OnSetFocus(CWnd* pOld) {
        // Each focus pair names the other window by its control ID, or "none" when there is no
        // other window.
        g_log.push_back(name +
                        ":setfocus:" + (pOld ? std::to_string(pOld->GetDlgCtrlID()) : "none"));
        CWnd::OnSetFocus(pOld);
    }
    void OnKillFocus(CWnd* pNew) {
        g_log.push_back(name +
                        ":killfocus:" + (pNew ? std::to_string(pNew->GetDlgCtrlID()) : "none"));
        CWnd::OnKillFocus(pNew);
    }
    void OnKeyDown(UINT nChar, UINT, UINT) {
        g_log.push_back(name + ":keydown:" + std::to_string(nChar));
    }
    void OnChar(UINT nChar, UINT, UINT) {
        g_log.push_back(name + ":char:" + std::to_string(nChar));
    }
    void OnLButtonDown(UINT nFlags, CPoint pt) {
        // nFlags holds the MK_ bits, for example MK_LBUTTON | MK_SHIFT. The point is in client
        // coordinates.
        g_log.push_back(name + ":ldown:" + std::to_string(nFlags) + "@" + std::to_string(pt.x) +
                        "," + std::to_string(pt.y));
        if (destroyOnClick) {
            DestroyWindow();
            // The log shows whether the window still exists when DestroyWindow returns inside its
            // own handler.
            g_log.push_back(name + ":after-destroy:" + (m_hWnd ? "alive" : "gone"));
        }
    }
    void OnLButtonDblClk(UINT, CPoint) { g_log.push_back(name + ":ldbl"); }
    void OnLButtonUp(UINT, CPoint) { g_log.push_back(name + ":lup"); }
    void OnTimer(UINT_PTR id) {
        g_log.push_back(name + ":timer:" + std::to_string(id));
        // The exception leaves the handler. The test expects the handler error reporter to receive
        // it.
        if (throwOnTimer) throw std::runtime_error("boom");
    }
    LRESULT OnAppTest(WPARAM w, LPARAM l) {
        g_log.push_back(name + ":app:" + std::to_string(w) + ":" + std::to_string(l));
        // SendMessage(WM_APP_TEST, 21, 1) returns 42.
        return static_cast<LRESULT>(w * 2);
    }
    void OnEditChange(UINT id) { g_log.push_back(name + ":en_change:" + std::to_string(id)); }
    void OnEditKill() { g_log.push_back(name + ":en_killfocus"); }
    void OnClicked() { g_log.push_back(name + ":clicked"); }
    void OnDestroy() {
        g_log.push_back(name + ":destroy");
        CWnd::OnDestroy();
    }
    void PostNcDestroy() override { g_log.push_back(name + ":ncdestroy"); }

    DECLARE_MESSAGE_MAP()
};

// EN_CHANGE from any control 6000 to 6299 goes to one range handler, EN_KILLFOCUS is mapped only
// for 6001, and BN_CLICKED only for id 1.
BEGIN_MESSAGE_MAP(LogWnd, CWnd)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(WM_APP_TEST, OnAppTest)
ON_CONTROL_RANGE(EN_CHANGE, 6000, 6299, OnEditChange)
ON_EN_KILLFOCUS(6001, OnEditKill)
ON_BN_CLICKED(1, OnClicked)
END_MESSAGE_MAP()

class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        top.name = "top";
        // The top window is made visible and active so that focus and key events reach it. The log
        // is cleared again after the events run, because creating and activating it logs messages
        // of its own.
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED | WS_VISIBLE,
                                 CRect(0, 0, 400, 300), nullptr, 0));
        QApplication::setActiveWindow(top.GetWidget());
        QCoreApplication::processEvents();
        g_log.clear();
    }
    void TearDown() override {
        // The reporter is reset because its lambda captures a test's locals. The window is
        // destroyed only if a test has not already done so.
        platform_testing::SetHandlerErrorReporter(nullptr);
        if (top.m_hWnd) top.DestroyWindow();
    }
    LogWnd top;
};

TEST_F(Messages, SendCallsAtOncePostQueuesInOrder) {
    // A send runs the handler at once and returns its value.
    EXPECT_EQ(top.SendMessage(WM_APP_TEST, 21, 1), 42);
    ASSERT_EQ(g_log.size(), 1u);
    top.PostMessage(WM_APP_TEST, 1, 0);
    top.PostMessage(WM_APP_TEST, 2, 0);
    EXPECT_EQ(g_log.size(), 1u);
    // Both posts wait in the queue. DispatchOneMessage runs exactly the first one, and
    // processEvents runs the rest.
    EXPECT_EQ(PostedMessageCount(), 2);
    DispatchOneMessage();
    EXPECT_EQ(g_log.back(), "top:app:1:0");
    QCoreApplication::processEvents();
    EXPECT_EQ(g_log.back(), "top:app:2:0");
    EXPECT_EQ(PostedMessageCount(), 0);
}

TEST_F(Messages, ControlNotificationsReachTheParentWithTheirCodes) {
    CEdit edit1, edit2;
    ASSERT_TRUE(edit1.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 100, 20), &top, 6000));
    ASSERT_TRUE(
        edit2.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 30, 100, 50), &top, 6001));
    g_log.clear();
    // SetWindowText raises EN_CHANGE through the range handler but leaves the modify flag clear.
    edit1.SetWindowText("abc");
    EXPECT_EQ(g_log, (std::vector<std::string>{"top:en_change:6000"}));
    EXPECT_FALSE(edit1.GetModify());

    CButton ok;
    ASSERT_TRUE(
        ok.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 60, 80, 80), &top, 1));
    g_log.clear();
    // A real mouse click on the button's widget reaches the parent as BN_CLICKED.
    QTest::mouseClick(ok.GetWidget(), Qt::LeftButton);
    EXPECT_EQ(Logged("clicked"), (std::vector<std::string>{"top:clicked"}));

    // Focus leaving edit 6001 notifies EN_KILLFOCUS; the range handler does not take it.
    edit2.SetFocus();
    // Clearing after edit 6001 takes focus means only the move to edit 6000 is counted.
    g_log.clear();
    edit1.SetFocus();
    EXPECT_EQ(Logged("en_"), (std::vector<std::string>{"top:en_killfocus"}));
}

TEST_F(Messages, FocusChangesNameTheOtherWindow) {
    LogWnd a, b;
    a.name = "a";
    b.name = "b";
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 11));
    ASSERT_TRUE(b.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(60, 0, 110, 50), &top, 12));
    a.SetFocus();
    g_log.clear();
    b.SetFocus();
    // The window losing focus is told first and names the new one (12). Then the window gaining
    // focus names the old one (11).
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:killfocus:12", "b:setfocus:11"}));
    EXPECT_EQ(CWnd::GetFocus(), &b);
}

TEST_F(Messages, MouseFlagsAndDoubleClickInPlaceOfSecondPress) {
    LogWnd a;
    a.name = "a";
    ASSERT_TRUE(
        a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &top, 11));
    g_log.clear();
    QTest::mouseClick(a.GetWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 7));
    QTest::mouseDClick(a.GetWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 7));
    QTest::mouseRelease(a.GetWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 7));
    // A double click: press, release, then the double click instead of the second press.
    const auto mouse = Logged(":l");
    ASSERT_EQ(mouse.size(), 4u) << ::testing::PrintToString(g_log);
    // The flags are MK_LBUTTON | MK_SHIFT, and the point is (5, 7) in a's client coordinates.
    EXPECT_EQ(mouse[0], "a:ldown:" + std::to_string(MK_LBUTTON | MK_SHIFT) + "@5,7");
    EXPECT_EQ(mouse[1], "a:lup");
    EXPECT_EQ(mouse[2], "a:ldbl");
    EXPECT_EQ(mouse[3], "a:lup");
}

TEST_F(Messages, KeysArriveAsVirtualKeysThenCharacters) {
    LogWnd a;
    a.name = "a";
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 11));
    a.SetFocus();
    g_log.clear();
    QTest::keyClick(a.GetWidget(), Qt::Key_A);
    // The window itself first, then its parents, then the window's own handlers.
    ASSERT_EQ(g_log.size(), 4u) << ::testing::PrintToString(g_log);
    // 65 is the virtual key for A. The character is 97, a lower-case 'a', since Shift is not held.
    EXPECT_EQ(g_log[0], "a:pre:65");
    EXPECT_EQ(g_log[1], "top:pre:65");
    EXPECT_EQ(g_log[2], "a:keydown:65");
    EXPECT_EQ(g_log[3], "a:char:97");
}

TEST_F(Messages, BoundAltLetterBeatsTheMnemonic) {
    // A mnemonic Alt+F (mnemonics are the toolkit's shortcuts), and a window whose
    // pre-translation takes Alt+F.
    auto* mnemonic = new QShortcut(QKeySequence(QStringLiteral("Alt+F")), top.GetWidget());
    int activated = 0;
    // Counts how often the toolkit's shortcut fires.
    QObject::connect(mnemonic, &QShortcut::activated, [&] { ++activated; });
    LogWnd a;
    a.name = "a";
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 40, 50, 90), &top, 11));
    a.SetFocus();
    QTest::keyClick(a.GetWidget(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(activated, 1);  // nobody bound it yet: the mnemonic works
    // The parent now takes Alt+F in pre-translation: a still logs first, then top returns TRUE, so
    // neither the shortcut nor a's OnKeyDown runs. 70 is the key code for F.
    top.consumeAltF = true;
    g_log.clear();
    QTest::keyClick(a.GetWidget(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(Logged(":pre:70"), (std::vector<std::string>{"a:pre:70+alt", "top:pre:70+alt"}));
    EXPECT_TRUE(Logged("a:keydown").empty());
}

TEST_F(Messages, DestroyInsideOwnHandlerWaitsForTheHandler) {
    // The window is on the heap so it can be deleted after its destruction, since PostNcDestroy
    // here only logs.
    auto* a = new LogWnd;
    a->name = "a";
    ASSERT_TRUE(a->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 11));
    a->destroyOnClick = true;
    g_log.clear();
    QTest::mousePress(a->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // The handler ran to its end with its window; the destruction followed.
    const auto seen = Logged("a:");
    ASSERT_GE(seen.size(), 4u) << ::testing::PrintToString(g_log);
    // "alive" shows the destruction waited for the handler to return. Only then did OnDestroy and
    // PostNcDestroy run, in that order.
    const auto at = std::find(seen.begin(), seen.end(), "a:after-destroy:alive");
    ASSERT_NE(at, seen.end());
    EXPECT_EQ(*(at + 1), "a:destroy");
    EXPECT_EQ(*(at + 2), "a:ncdestroy");
    EXPECT_EQ(a->m_hWnd, nullptr);
    delete a;
}

TEST_F(Messages, ExceptionInHandlerIsReportedAndTheProgramGoesOn) {
    std::vector<std::string> reports;
    platform_testing::SetHandlerErrorReporter([&](const std::string& s) { reports.push_back(s); });
    top.throwOnTimer = true;
    // WM_TIMER is sent directly, with no timer running, so the throwing handler runs inside this
    // call.
    top.SendMessage(WM_TIMER, 7, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "boom");
    EXPECT_EQ(top.SendMessage(WM_APP_TEST, 2, 0), 4);  // still answering
}

TEST_F(Messages, TimerSendsWmTimer) {
    // Timer id 5, with a 1 ms interval.
    top.SetTimer(5, 1);
    // A loaded machine may take a while to run the loop: wait for the first tick, up to 5 s.
    const bool fired = QTest::qWaitFor(
        [] { return std::find(g_log.begin(), g_log.end(), "top:timer:5") != g_log.end(); }, 5000);
    // The timer is killed before the check so it stops even when the wait failed.
    top.KillTimer(5);
    EXPECT_TRUE(fired);
}

}  // namespace
