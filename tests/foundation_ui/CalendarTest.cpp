// The month calendar: its date steps, notifications, input, hit test and painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <ctime>
#include <vector>

#include "CalendarMonth.h"
#include "Clock.h"
#include "ClientDC.h"
#include "Dc.h"
#include "PaintDC.h"
#include "HaskoCalenderCtrl.h"

namespace {

std::time_t LocalTime(int y, int m, int d) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

COleDateTime Day(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

// A window that records the calendar's notifications.
class Host : public CWnd {
public:
    std::vector<int> codes;
    void OnCalendar(NMHDR* hdr, LRESULT*) { codes.push_back(hdr->code); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Host, CWnd)
ON_NOTIFY(1, 1200, OnCalendar)
ON_NOTIFY(2, 1200, OnCalendar)
ON_NOTIFY(-3, 1200, OnCalendar)
END_MESSAGE_MAP()

// Today is 15 July 2021 for the whole test.
struct ClockAtJuly2021 {
    ClockAtJuly2021() { platform_testing::SetClock(LocalTime(2021, 7, 15)); }
    ~ClockAtJuly2021() { platform_testing::SetClock(std::nullopt); }
};

class Calendar : public ClockAtJuly2021, public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPED | WS_VISIBLE,
                                  CRect(0, 0, 260, 240), nullptr, 0));
        ASSERT_TRUE(cal.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                               CRect(0, 0, 240, 220), &host, 1200));
        host.codes.clear();
    }
    void TearDown() override {
        cal.DestroyWindow();
        host.DestroyWindow();
    }
    // The centre of a day cell's number (row 0 is the first week).
    CPoint CellPoint(int row, int col) {
        CRect client;
        cal.GetClientRect(&client);
        CClientDC dc(&cal);
        dc.SelectObject(&cal.m_Font);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        const calendar::Layout layout(tm.tmHeight, tm.tmAveCharWidth, client);
        const CPoint p = layout.TextPos(row + 1, col);
        return CPoint(p.x + tm.tmAveCharWidth, p.y + tm.tmHeight / 2);
    }
    Host host;
    CHaskoCalenderCtrl cal;  // made after the clock is set (the base comes first): it starts today
};

TEST_F(Calendar, TodayComesFromTheClock) {
    EXPECT_EQ(cal.m_Date.GetYear(), 2021);
    EXPECT_EQ(cal.m_Date.GetMonth(), 7);
    EXPECT_EQ(cal.m_Date.GetDay(), 15);
}

TEST_F(Calendar, MonthAndYearStepsClampTheDay) {
    const struct {
        COleDateTime from;
        void (CHaskoCalenderCtrl::*step)();
        COleDateTime to;
    } cases[] = {
        {Day(2021, 3, 31), &CHaskoCalenderCtrl::NextMonth, Day(2021, 4, 30)},
        {Day(2020, 2, 29), &CHaskoCalenderCtrl::NextYear, Day(2021, 2, 28)},
        {Day(2021, 1, 1), &CHaskoCalenderCtrl::PrevMonth, Day(2020, 12, 1)},
        {Day(2021, 1, 31), &CHaskoCalenderCtrl::NextMonth, Day(2021, 2, 28)},
        {Day(2020, 2, 29), &CHaskoCalenderCtrl::PrevYear, Day(2019, 2, 28)},
    };
    for (const auto& c : cases) {
        cal.SetDate(c.from);
        host.codes.clear();
        (cal.*c.step)();
        EXPECT_EQ(cal.m_Date, c.to)
            << c.to.GetYear() << "/" << c.to.GetMonth() << "/" << c.to.GetDay();
        EXPECT_EQ(host.codes, (std::vector<int>{2, 1}));  // the month, then the date
    }
}

TEST_F(Calendar, NotificationsForTheSameAndAnotherMonth) {
    cal.SetDate(Day(2021, 7, 20));
    EXPECT_EQ(host.codes, std::vector<int>{1});
    host.codes.clear();
    cal.MoveDays(12);  // 1 August
    EXPECT_EQ(host.codes, (std::vector<int>{2, 1}));
    EXPECT_EQ(cal.m_Date, Day(2021, 8, 1));
}

TEST_F(Calendar, ClicksSelectDaysAndBlanksSelectNothing) {
    cal.SetDate(Day(2021, 7, 15));
    host.codes.clear();
    // July 2021 starts on a Thursday: the first row's Friday is the 2nd.
    QTest::mouseClick(cal.GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(CellPoint(0, 5).x, CellPoint(0, 5).y));
    EXPECT_EQ(cal.m_Date, Day(2021, 7, 2));
    EXPECT_EQ(host.codes, std::vector<int>{1});
    host.codes.clear();
    // Between two numbers: nothing.
    const CPoint a = CellPoint(2, 2), b = CellPoint(2, 3);
    const QPoint between((a.x + b.x) / 2 + 6, a.y);
    EXPECT_EQ(cal.HitTestDay(CPoint(between.x(), between.y())).GetStatus(), COleDateTime::invalid);
    QTest::mouseClick(cal.GetWidget(), Qt::LeftButton, Qt::NoModifier, between);
    EXPECT_TRUE(host.codes.empty());
    // A grey day of the next month: the month changes.
    QTest::mouseClick(cal.GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(CellPoint(5, 0).x, CellPoint(5, 0).y));
    EXPECT_EQ(cal.m_Date, Day(2021, 8, 1));  // the sixth week begins on 1 August
    EXPECT_EQ(host.codes, (std::vector<int>{2, 1}));
    host.codes.clear();
    QTest::mouseDClick(cal.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(host.codes, std::vector<int>{-3});
}

TEST_F(Calendar, WheelAndKeys) {
    cal.SetDate(Day(2021, 7, 15));
    QWheelEvent away(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(cal.GetWidget(), &away);
    EXPECT_EQ(cal.m_Date, Day(2021, 7, 8));  // turned away from the user: a week back
    QWheelEvent towards(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(cal.GetWidget(), &towards);
    EXPECT_EQ(cal.m_Date, Day(2021, 7, 15));

    QApplication::setActiveWindow(host.GetWidget());
    cal.SetFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        COleDateTime to;
    } keys[] = {
        {Qt::Key_Right, Qt::NoModifier, Day(2021, 7, 16)},
        {Qt::Key_Left, Qt::NoModifier, Day(2021, 7, 15)},
        {Qt::Key_Down, Qt::NoModifier, Day(2021, 7, 22)},
        {Qt::Key_Up, Qt::NoModifier, Day(2021, 7, 15)},
        {Qt::Key_PageDown, Qt::NoModifier, Day(2021, 8, 15)},
        {Qt::Key_PageUp, Qt::ShiftModifier, Day(2020, 8, 15)},
    };
    for (const auto& k : keys) {
        QTest::keyClick(cal.GetWidget(), k.key, k.mods);
        EXPECT_EQ(cal.m_Date, k.to) << k.key;
    }
}

TEST(CalendarMonth, FirstCellIsTheSundayOnOrBeforeTheFirst) {
    EXPECT_EQ(calendar::FirstCellDate(2021, 8), Day(2021, 8, 1));  // the 1st is a Sunday
    EXPECT_EQ(calendar::FirstCellDate(2021, 7), Day(2021, 6, 27));
    // The 42 cells always end with at least five days of the next month.
    for (int m = 1; m <= 12; ++m) {
        const COleDateTime last = calendar::FirstCellDate(2021, m) + COleDateTimeSpan(41, 0, 0, 0);
        EXPECT_NE(last.GetMonth(), m);
        EXPECT_GE(last.GetDay(), 5) << m;
    }
}

TEST_F(Calendar, PaintsJuly2021WithItsMovedHolidays) {
    cal.SetDate(Day(2021, 7, 2));
    QImage image(240, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        cal.Draw(&dc);
    }
    // For review by eye: the window itself, with its buttons.
    QDir().mkpath(QStringLiteral("screenshots"));
    cal.GetWidget()->grab().save(QStringLiteral("screenshots/calendar-2021-07.png"));
    CClientDC mdc(&cal);
    mdc.SelectObject(&cal.m_Font);
    TEXTMETRIC tm{};
    mdc.GetTextMetrics(&tm);
    const calendar::Layout layout(tm.tmHeight, tm.tmAveCharWidth, CRect(0, 0, 240, 220));
    // The blue header band, outside the buttons.
    EXPECT_EQ(image.pixelColor(layout.header.CenterPoint().x, 2), QColor(0, 0, 255));
    auto cellHas = [&](int row, int col, auto want) {
        const CPoint p = layout.TextPos(row + 1, col);
        for (int y = p.y; y < p.y + tm.tmHeight; ++y)
            for (int x = p.x; x < p.x + 2 * tm.tmAveCharWidth; ++x)
                if (want(image.pixelColor(x, y))) return true;
        return false;
    };
    const CPoint sel = layout.TextPos(1, 5);  // 2 July, selected
    EXPECT_EQ(image.pixelColor(sel.x - 1, sel.y - 1), QColor(0, 0, 255));
    EXPECT_TRUE(
        cellHas(0, 5, [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }));
    // 15 July is today: framed in red.
    const CPoint today = layout.TextPos(3, 4);
    EXPECT_EQ(image.pixelColor(today.x - 2, today.y), QColor(255, 0, 0));
    // 22 and 23 July 2021 were holidays that year (moved for the games): red digits; the 19th,
    // the usual Monday, was not.
    const auto hasRedInk = [&](int row, int col) {
        const CPoint p = layout.TextPos(row + 1, col);
        for (int y = p.y; y < p.y + tm.tmHeight; ++y)
            for (int x = p.x; x < p.x + 2 * tm.tmAveCharWidth; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return true;
            }
        return false;
    };
    EXPECT_TRUE(hasRedInk(3, 4));   // Thursday 22 July
    EXPECT_TRUE(hasRedInk(3, 5));   // Friday 23 July
    EXPECT_FALSE(hasRedInk(3, 1));  // Monday 19 July
    EXPECT_TRUE(hasRedInk(1, 0));   // a Sunday
}

}  // namespace
