/*
 * Replaces every "&p" with the page number, then formats the result as a time pattern.
 */
#include "HeaderFooterFormat.h"

CString FormatHeaderFooter(const CString& text, int page, const CTime& now) {
    CString number;
    number.Format("%d", page);
    CString withPage = text;
    withPage.Replace("&p", number);
    return now.Format(withPage);
}
