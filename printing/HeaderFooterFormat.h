#pragma once
// The text a header or footer of a print setting prints on one page: "&p" becomes the page
// number, then the date and time conversions ("%Y", "%#d", "%A", "%%", ...) are filled in from
// the time given. Nothing is cut; an unknown conversion and a final lone "%" give nothing.
#include "CString.h"
#include "Time.h"

CString FormatHeaderFooter(const CString& text, int page, const CTime& now);
