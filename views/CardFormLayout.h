#pragma once
// The card form's layout as pure functions: the label and value rectangles, the width of a
// value in characters, the edit style of a value, which controls are visible, and the page an
// HTML item shows. Stored rectangles, line counts and widths from a foreign file are clamped
// here, where they are used, so that no computation overflows.
#include "CString.h"
#include "Geometry.h"
#include "PathUtil.h"
#include "WinTypes.h"

class CItemProperty;
struct CardFormSwitches;

// The metrics of a font as the layout uses them.
struct FormFontMetrics {
    int textHeight = 16;
    int aveCharWidth = 8;
};

// The line height of a font: text height and a quarter.
int FormLineHeight(const FormFontMetrics& m);

// A stored rectangle made usable: coordinates within the toolkit's limits, normalised.
CRect ClampStoredRect(const RECT& r);

// The label's rectangle: the stored one when the item has its own settings and one is stored,
// else (5, top) wide enough for the name and one average character.
CRect CalcLabelRectFor(const CItemProperty& prop, int nameWidth, const FormFontMetrics& m, int top);

// Everything the value rectangle depends on besides the item's settings.
struct ValueRectInput {
    FormFontMetrics metrics;
    CRect client;       // the view's client area
    int top = 0;
    int left = 0;
    int widthChars = 12;  // GetValueWidthChars
    int maxLineCount = 1; // the item's largest line count over the header and displayed cards
    int maxTate = 8;
    int noEnterSingle = 0;
    int htmlWidth = 500, htmlHeight = 300;
    int previewWidth = 300, previewHeight = 300;
};

// The value's rectangle and whether it is tall (more than one line).
CRect CalcValueRectFor(const CItemProperty& prop, const ValueRectInput& in, int& tall);

// The width of a value in characters for a width mode (0 longest, 1 shortest, 2 average,
// 3 fixed) from the item's lengths in bytes.
int ValueWidthChars(int mode, int maxLength, int minLength, int averageLength, int fixLength);

// The style of a text or linked item's edit.
struct EditStyleInput {
    int multiLine = 0;
    int tall = 0;
    int align = 0;
    int enterMode = 0;
    int maxLineCount = 1;
    int computed = 0;
    int hiddenItem = 0;  // hiding hidden items is on and the item's IsView is 0
    int labelViewMode = 0;
};
DWORD EditControlStyle(const EditStyleInput& in);

// Visibility of an item's label and value control.
bool IsLabelVisible(const CItemProperty& prop, BOOL hideHiddenItems);
bool IsValueVisible(const CItemProperty& prop, BOOL hideHiddenItems);

// The page an HTML item shows: its value in a body, with the card file as the base of
// relative links (a quoted, percent-encoded file URL).
CString MakeHtmlItemPage(const CString& documentPath, const CString& value);
