#pragma once
// The Japanese eras from Meiji on, newest first, shared by the era functions and the date-text
// normaliser.
#include "CString.h"

struct Era {
    CString name;
    int firstYear, firstMonth, firstDay;
    int offset;    // era year + offset = Western year
    char initial;  // the letter of abbreviated dates
};

// The five eras, newest first.
const Era* GetEras(int& count);
// The era of a date; null before 25 January 1868.
const Era* FindEra(int year, int month, int day);
