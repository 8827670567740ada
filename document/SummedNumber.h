#pragma once
// A cell of an aggregation or a cross tabulation that is summed the way its text is: each new
// sum is written with FormatNumber and the next addition reads that text back with
// ParseNumber. The writing rounds to ten significant digits, and a written "1e+20" reads back as
// 1, so the cell keeps both the number its text shows and the number read back from it.
#include "CString.h"

class CQueltData;

class CSummedNumber {
public:
    // The cell's text becomes FormatNumber(value).
    void Set(double value);
    // The cell's text becomes FormatNumber(what its text reads as + value); a cell never
    // written reads as 0.
    void Add(double value) { Set(m_read + value); }

    bool IsWritten() const { return m_written; }
    // ParseNumber of the cell's text (0 while it was never written).
    double Read() const { return m_read; }
    // The text; empty while it was never written.
    CString Text(const CQueltData& data) const;

    // ParseNumber(FormatNumber(value)), whatever the digit grouping.
    static double ReadBack(double value);

private:
    double m_shown = 0;  // the number the text was written from
    double m_read = 0;
    bool m_written = false;
};
