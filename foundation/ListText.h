#pragma once
// Splitting list texts at separators, with or without bracket and quote nesting, and joining
// them again. Every split steps by character, so a separator byte never matches a trail byte.
#include "Collections.h"
#include "CString.h"
#include "WinTypes.h"

// Appends the pieces between occurrences of the separator text: an empty piece between two
// separators is kept, nothing follows a final separator, an empty text appends nothing.
void SplitByString(LPCTSTR text, LPCTSTR separator, CStringArray& pieces);
// Appends the pieces between runs of separator bytes; runs at the ends give no empty piece; an
// empty text appends one empty piece.
void SplitByAnyChar(LPCTSTR text, LPCTSTR separators, CStringArray& pieces);
// Splits at separator bytes at bracket depth 0. Every separator ends a piece (so two in a row
// give an empty piece and a leading one an empty first piece); a final separator gives no piece
// after it.
void SplitOutsideBrackets(LPCTSTR text, LPCTSTR separators, char open, char close, CStringArray& pieces);
// The same, ignoring separators between an opening and a closing quote byte.
void SplitOutsideQuotes(LPCTSTR text, LPCTSTR separators, char quote, CStringArray& pieces);
// Index of the first close byte at depth 0 (open bytes raise the depth, close bytes above depth
// 0 lower it); -1 when there is none.
int FindMatchingClose(LPCTSTR text, char close, char open);
// Trims white space at both ends of every element.
void TrimStringArray(CStringArray& pieces);
// Splits by SplitByString, encloses every piece that contains a blank and does not begin with
// the quote text in the quote text, and joins the pieces again with the separator.
CString QuoteItemsWithSpaces(LPCTSTR text, LPCTSTR separator, LPCTSTR quote);
