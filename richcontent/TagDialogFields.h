#pragma once
// The fields of the tag dialogs as plain records: Load reads a tag's attributes into the fields,
// Store writes them back. A record touches only the attributes it maps; the rest of the tag
// passes through. A choice field holds -1 when the tag's value is none the control offers:
// Store then leaves that attribute as it was, so opening a dialog and pressing OK never drops a
// value the dialog cannot show. Likewise a length in a number field that cannot show it exactly
// (50% in a pixel field, 12.5%, 1e3, a number out of range) stays as it stood until the user
// changes the field.
#include "CString.h"
#include "CssStyle.h"
#include "HtmlElement.h"
#include "WinTypes.h"

namespace tagfields {

// Index of the attribute's value in the list (case-insensitive): 0 when absent or empty, -1 when
// not listed.
int LoadChoice(const CHtmlElement& tag, LPCTSTR name, const LPCTSTR* choices, int count);
// -1 leaves the attribute; 0 removes it; any other index writes its keyword.
void StoreChoice(CHtmlElement& tag, LPCTSTR name, const LPCTSTR* choices, int count, int index);
// atoi of the value (80% gives 80; absent or not a number gives 0).
int LoadInt(const CHtmlElement& tag, LPCTSTR name);

}  // namespace tagfields

// CLASS and the declarations of STYLE.
struct StyleFields {
    CString classText;
    CStyle style;
    void Load(const CHtmlElement& tag);
    void Store(CHtmlElement& tag);
};

// The records leave CLASS and STYLE to StyleFields, which the dialogs store after them.

// Headings: the level comes from the caller (0 to 5 for H1 to H6) and names the tag on Store.
struct HeadingFields {
    int level = 0;
    int align = 0;  // left (removed), center, right
    void Load(const CHtmlElement& tag);
    void Store(CHtmlElement& tag);
};

struct ImageFields {
    CString src, alt;
    int align = 0;  // none, top, middle, bottom, left, right
    int vspace = 0, hspace = 0;
    int border = FALSE;  // BORDER present
    int borderWidth = 0;
    int width = 0, height = 0;
    void Load(const CHtmlElement& tag);
    void Store(CHtmlElement& tag);
};

struct LinkFields {
    CString link, anchor, target;  // target as shown: a label of the list or the value itself
    // The tag had NAME when loaded: HREF and TARGET were not read, and Store writes them only
    // when the user typed them.
    bool hrefUnread = false;
    void Load(const CHtmlElement& tag);
    void Store(CHtmlElement& tag);
};
// The four labels of the target list and the keywords they stand for (exact comparison).
CString TargetLabelOf(const CString& value);
CString TargetValueOf(const CString& label);
// Splits at the last "#": the part before and the part after (empty without "#").
void SplitHref(const CString& href, CString& link, CString& anchor);

struct RuleFields {
    UINT size = 0;
    UINT width = 0;
    int widthPercent = FALSE;
    int noShade = FALSE;
    int align = 0;  // none, left, center, right
    void Load(const CHtmlElement& tag);
    void Store(CHtmlElement& tag);
};

struct TableFields {
    CString border, cellSpacing, cellPadding, width, height;
    int align = 0;  // none, left, center, right
    int rules = 0;  // none, all, none, rows, cols
    CString bgColor, borderColor, borderColorLight, borderColorDark;
    void Load(const CHtmlElement& tag);
    void Store(CHtmlElement& tag);
};

struct RowFields {
    int align = 0;   // none, left, center, right
    int valign = 0;  // none, top, middle, bottom, baseline
    CString bgColor;
    void Load(const CHtmlElement& tag);
    void Store(CHtmlElement& tag);
};

struct CellFields {
    int rowSpan = 0, colSpan = 0;  // written only from 2
    int align = 0, valign = 0;
    int noWrap = FALSE;
    CString bgColor;
    UINT width = 0;
    int widthPercent = FALSE;
    UINT height = 0;
    int heightPercent = FALSE;
    void Load(const CHtmlElement& tag);
    void Store(CHtmlElement& tag);
};

struct CaptionFields {
    int align = 0;  // none, top, bottom
    void Load(const CHtmlElement& tag);
    void Store(CHtmlElement& tag);
};

struct FontFields {
    int baseSize = 3;
    CString face;
    int size = 0;  // entry of the size list: 0 none, 1 to 7, -1 a value outside the list
    int relative = FALSE;
    CString color;
    void Load(const CHtmlElement& tag);
    void Store(CHtmlElement& tag);
};
// The text of entry 1 to 7 of the size list ("指定なし" for 0).
CString FontSizeLabel(int entry, BOOL relative, int baseSize);

struct SingleAttributeFields {
    CString name;  // the attribute the dialog edits
    CString value;
    void Load(const CHtmlElement& tag);
    void Store(CHtmlElement& tag);
};

// The table the wizard inserts: a bordered table of rows x columns empty cells, each holding the
// line break that keeps its line until it gets text.
CString BuildWizardTable(int rows, int columns);
