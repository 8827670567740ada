#pragma once
// The answers of the page script of the HTML item editor, read without any window: each answer
// is a JSON text (UTF-8) that the script gives back for a question of the control; texts of the
// page come back in code page 932. A text that is no JSON, or JSON of another shape, reads as
// an answer without content.
#include <string>
#include <vector>

#include "CString.h"
#include "ITableRow.h"
#include "WinTypes.h"

namespace pageanswers {

// The table at the selection: its rows with each cell's column and row span (at least 1, at most
// the browser's 1,000 columns and 65,534 rows), and the selection's row and cell (-1 when
// outside). False when the selection is in no table.
bool ReadTableState(const std::string& json, std::vector<CITableRow>& rows, int& row, int& cell);

// The selection's kind ("text", "control", or empty for none), its HTML and its text. False
// when the kind is empty.
bool ReadSelection(const std::string& json, std::string& kind, CString& html, CString& text);

// One element of a list the page gives: its handle (-1 when missing), its tag, its attributes.
struct Element {
    int handle = -1;
    CString tag;
    std::vector<std::pair<CString, CString>> attributes;
};
// A list of elements; an element operation's list comes as an array of one array.
std::vector<Element> ReadElements(const std::string& json);

// The font at the selection: face, size 1 to 7 (3 when missing), colour.
struct FontState {
    CString face;
    int size = 3;
    COLORREF color = 0;
};
FontState ReadFontState(const std::string& json);

// The answer of an element operation, an array of one value: false when that value is null or
// missing (an answer of another shape); a text gives the result, anything else an empty one.
bool ReadOperationAnswer(const std::string& json, CString& result);

}  // namespace pageanswers
