#pragma once
// Time formatting as the Windows C runtime's strftime does it under the program's Japanese
// locale, written out here so that glibc's own conversions and locale never take part.
//
// Conversions: %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%.
// The "#" flag ("%#d") removes the leading zeros of a number and asks %c and %x for their long
// forms; on other conversions it changes nothing. A "%" followed by any other character gives
// nothing (the character is dropped whole, never half of a double-byte character), and a "%" or
// "%#" at the end of the format gives nothing.
//
// The Japanese texts, in code page 932:
//   %a  日 月 火 水 木 金 土              %A  日曜日 ... 土曜日
//   %b  1 ... 12                          %B  1月 ... 12月
//   %p  午前 (hours 0-11), 午後 (12-23)
//   %c  %Y/%m/%d %H:%M:%S                 %#c %Y年%#m月%#d日 %H:%M:%S
//   %x  %Y/%m/%d                          %#x %Y年%#m月%#d日
//   %X  %H:%M:%S (also with "#")
//   %z, %Z  the time zone's name ("JST"), as the runtime of the program's days gives both
//   %Y  at least four digits; %y two; %d %H %I %m %M %S %U %W two; %j three; %w one.
#include <ctime>

#include "CString.h"
#include "WinTypes.h"

// Formats a broken-down local time with the conversions above.
CString FormatTime932(LPCTSTR format, const std::tm& time);

// Puts the program's time zone ("TZ=JST-9") into the environment and lets the C runtime read it
// again; the application calls it at start, before any time is converted.
void SetProcessTimeZone();
