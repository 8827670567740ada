#pragma once
// CDateOptions: the format in which dates and times are inserted (profile section DateOpt), and
// the texts it makes of a date and time. The date-time dialog, the example of its settings dialog
// and the views' insertion of the current time all compose their text here.
#include "CString.h"
#include "OleDateTime.h"

class CDateOptions {
public:
    CString m_strMark = "/";  // after the year and the month, when Nengappi is off
    int m_nYear = 0;
    int m_nMonth = 1;
    int m_nDay = 1;
    int m_nYear4 = 0;     // "%Y" instead of "%y"
    int m_nWeek = 1;      // the weekday in parentheses
    int m_nNengo = 0;     // the year as a Japanese era year
    int m_nNengappi = 0;  // 年, 月 and 日 instead of the separator
    int m_nHour = 0;
    int m_nMinute = 0;
    int m_nTimeKanji = 0;  // 時 and 分 instead of ':'
    int m_nTime24 = 1;
    int m_nTimeAMPM = 0;  // with the 12-hour clock: 0 nothing, 1 AM/PM, 2 午前/午後

    // Reads the thirteen values; a missing value, or one of another type, gives its default. A
    // flag other than 0 counts as on, and a TimeAMPM outside 0 to 2 as 0.
    void Load();
    // Writes Mark, Year, Month, Day, Year4, Week, Nengo, Nengappi, Hour, Minute, TimeKanji,
    // Time24 and TimeAMPM, in this order.
    void Save() const;

    // The date part: the chosen parts with their separators, the weekday, the era in front.
    CString FormatDate(const COleDateTime& time) const;
    // The time part: the hour (24 or 12 hours, with its marker) and the minute.
    CString FormatTime(const COleDateTime& time) const;
    // The date part, then, when the hour or the minute is on, a blank and the time part.
    CString ComposeText(const COleDateTime& time) const;
    BOOL HasTime() const { return m_nHour || m_nMinute; }
};
