#pragma once
// The date arithmetic and the geometry of the month calendar, apart from its painting.
#include "Geometry.h"
#include "OleDateTime.h"

namespace calendar {

// The date moved by whole months, the day clamped to the new month's length (31 January plus
// one month is the last day of February).
COleDateTime AddMonths(const COleDateTime& date, int months);
// The first of the 42 cells: the Sunday on or before the 1st of the month.
COleDateTime FirstCellDate(int year, int month);
// Whether two dates lie in the same month of the same year.
bool SameMonth(const COleDateTime& a, const COleDateTime& b);

// The places of the calendar from the text height H, the average character width W and the
// client rectangle.
struct Layout {
    int h = 0;
    int w = 0;
    CRect client;
    CRect header;      // the band with the month and the buttons
    CRect nextButton;  // ">"
    CRect prevButton;  // "<"
    int gridTop = 0;
    int columnWidth = 0;
    int rowHeight = 0;

    Layout(int textHeight, int aveWidth, const CRect& clientRect);
    // Where the text of a cell starts: row 0 holds the weekday names, rows 1-6 the days.
    CPoint TextPos(int row, int column) const;
};

}  // namespace calendar
