#pragma once
// Numbers as card values hold them, read and written the same way whatever the process locale:
// the C library's number forms with '.' as the decimal point, a leading yen sign, digit grouping.
#include <string_view>

#include "CString.h"
#include "WinTypes.h"

// atof as the "C" locale reads: leading white space, a sign, then the longest number form.
double AtofC(const char* text);
double AtofC(std::string_view text);
// atoi as the "C" locale reads, saturated at the 32-bit limits instead of overflowing.
int AtoiC(const char* text);
int AtoiC(std::string_view text);
// A double truncated toward zero to a 32-bit int, saturated at the limits; NaN gives 0.
int DoubleToInt32(double value);
// "%.<precision>g" as the "C" locale writes it.
CString FormatDoubleG(double value, int precision);

// The number at the start of a card value: a leading '+' or '-' is kept and a leading yen sign
// '\' skipped, commas are skipped anywhere, and reading stops at the first character that is
// neither a digit nor '.'; only the first 100 bytes count. No number gives 0.
double ParseNumber(LPCTSTR text);
// A non-empty text of an optional leading '+', '-' or yen sign '\', then digits and commas with
// at most one '.'.
bool IsNumberText(LPCTSTR text);
// Every character an ASCII digit (true for an empty text).
bool IsAllDigits(LPCTSTR text);
// "%.10g" with a comma before every group of three digits of the integer part.
CString FormatNumberWithCommas(double value);

// The whole text matches the pattern character for character: '#' one digit, '&' one ASCII
// letter, any other character itself.
bool MatchDigitLetterPattern(LPCTSTR text, LPCTSTR pattern);
// The value of a hexadecimal digit, without a check: the low four bits, plus 9 for codes of 64
// and above (so 'A' and 'a' give 10).
int HexDigitValue(int ch);
// Exactly six characters, each a digit or a letter a-f in either case.
bool IsHexColor6(LPCTSTR text);
// A colour value 0x00BBGGRR as six upper-case hexadecimal digits RRGGBB.
CString ColorRefToHex(COLORREF color);
