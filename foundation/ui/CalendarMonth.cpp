/*
 * Month stepping, the first grid cell, month equality and the calendar's layout rectangles, all
 * computed from the given dates and sizes.
 */
#include "CalendarMonth.h"

#include "JapaneseDate.h"

namespace calendar {

COleDateTime AddMonths(const COleDateTime& date, int months) {
    int year = date.GetYear();
    int month = date.GetMonth() - 1 + months;
    // Carries whole years from a zero-based month: January minus one month gives month -1, so year
    // drops by (11 + 1) / 12 = 1 and month becomes ((-1 % 12) + 12) % 12 + 1 = 12.
    year += month >= 0 ? month / 12 : -((11 - month) / 12);
    month = ((month % 12) + 12) % 12 + 1;
    const int day = std::min(date.GetDay(), GetDaysInMonth(year, month));
    return COleDateTime(year, month, day, date.GetHour(), date.GetMinute(), date.GetSecond());
}

COleDateTime FirstCellDate(int year, int month) {
    const COleDateTime first(year, month, 1, 0, 0, 0);
    // GetDayOfWeek counts Sunday as 1, so a 1st on Wednesday (4) steps back 3 days.
    return first - COleDateTimeSpan(first.GetDayOfWeek() - 1, 0, 0, 0);
}

bool SameMonth(const COleDateTime& a, const COleDateTime& b) {
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth();
}

Layout::Layout(int textHeight, int aveWidth, const CRect& clientRect)
    : h(textHeight), w(aveWidth), client(clientRect) {
    header = CRect(client.left, client.top, client.right, client.top + 2 * h);
    nextButton = CRect(client.right - 5 * w, h / 4, client.right - w, 2 * h - h / 4);
    prevButton = CRect(w, h / 4, 5 * w, 2 * h - h / 4);
    gridTop = header.bottom;
    columnWidth = client.Width() / 7;
    // Seven equal rows: weekday names, then six weeks.
    rowHeight = (client.bottom - gridTop) / 7;
}

CPoint Layout::TextPos(int row, int column) const {
    return CPoint(client.left + 3 + column * columnWidth, gridTop + row * rowHeight);
}

}  // namespace calendar
