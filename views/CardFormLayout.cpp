/*
 * Computes the card form's rectangles, edit styles and visibility from an item's settings and
 * plain inputs, with no window involved. Every coordinate passes through ClampCoord and every
 * count through a fixed range, so the long long intermediate sums stay small. CalcValueRectFor
 * picks one of three rectangles. An item with its own settings uses its stored rectangle. An HTML
 * or preview item without one gets the configured box size. Anything else becomes a text box whose
 * line count comes from the value width, the largest line count and the window height.
 * EditControlStyle turns the same multi-line mode and tall result into edit style bits.
 */
#include "CardFormLayout.h"

#include <algorithm>
#include <climits>

#include "Codec932.h"
#include "ItemProperty.h"
#include "WinUser.h"

namespace {

// Coordinates beyond this are taken as this: far larger than any screen, far from overflow.
constexpr int kMaxCoord = 30000;
// Most lines a value is given, whatever a file stores.
constexpr int kMaxLines = 1000;

// Narrows a wide intermediate to an int within ±30000; for example, 40000 becomes 30000 and -50000
// becomes -30000.
int ClampCoord(long long v) {
    return static_cast<int>(std::clamp<long long>(v, -kMaxCoord, kMaxCoord));
}

// An all-zero rectangle is taken as no stored rectangle.
bool IsAllZero(const RECT& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

}  // namespace

int FormLineHeight(const FormFontMetrics& m) {
    const int h = std::clamp(m.textHeight, 1, kMaxCoord);
    // Example: a text height of 16 gives 16 + 4 = 20. A height of 0 or less is treated as 1,
    // giving 1 + 0 = 1.
    return h + h / 4;
}

CRect ClampStoredRect(const RECT& r) {
    CRect c(ClampCoord(r.left), ClampCoord(r.top), ClampCoord(r.right), ClampCoord(r.bottom));
    // Normalising swaps reversed edges, so width and height are never negative in later
    // arithmetic.
    c.NormalizeRect();
    return c;
}

CRect CalcLabelRectFor(const CItemProperty& prop, int nameWidth, const FormFontMetrics& m,
                       int top) {
    if (prop.m_isProperty && !IsAllZero(prop.GetLabelRect()))
        return ClampStoredRect(prop.GetLabelRect());
    // The sum is done in long long so that large widths cannot overflow before clamping; name
    // width 60 and average character 8 give a right edge of 73.
    const long long right = 5LL + std::max(nameWidth, 0) + std::max(m.aveCharWidth, 0);
    const int h = std::clamp(m.textHeight, 1, kMaxCoord);
    return CRect(5, ClampCoord(top), ClampCoord(right), ClampCoord(static_cast<long long>(top) + h));
}

CRect CalcValueRectFor(const CItemProperty& prop, const ValueRectInput& in, int& tall) {
    const long long H = FormLineHeight(in.metrics);
    const long long C = std::clamp(in.metrics.aveCharWidth, 0, kMaxCoord);
    const long long left = in.left;
    const long long top = in.top;
    const bool own = prop.m_isProperty != 0;
    tall = 0;
    // Lines that fit the window, at least one even in a window shorter than two lines.
    long long M = in.client.bottom / (H + H / 4) - 1;
    M = std::min<long long>(M, in.maxTate);
    M = std::clamp<long long>(M, 1, kMaxLines);

    if (own && !IsAllZero(prop.GetRect())) {
        CRect r = ClampStoredRect(prop.GetRect());
        // A stored rectangle shorter than a line and a quarter is stretched downward; top 10 with
        // H 20 gets bottom 35.
        if (r.Height() < H + H / 4) r.bottom = ClampCoord(r.top + H + H / 4);
        // A stored rectangle is tall only in multi-line modes 0 and 2 and only when some card's
        // value has more than one line.
        tall = ((prop.m_multiLine == 0 || prop.m_multiLine == 2) && in.maxLineCount > 1) ? 1 : 0;
        return r;
    }
    const long long w = std::clamp(in.widthChars, 0, 100000);
    const auto limitRight = [&](long long right) {
        // Keeps the right edge one average character inside the client area, but never left of the
        // value's own left edge.
        return std::max(left, std::min(right, static_cast<long long>(in.client.right) - C));
    };
    const bool emptyRect = IsAllZero(prop.GetRect());
    // An HTML or preview item with no stored rectangle gets the configured width and height, still
    // cut at the client's right edge.
    if (emptyRect && (prop.m_type == CItemProperty::kTypeHtml ||
                      prop.m_type == CItemProperty::kTypePreview)) {
        const bool html = prop.m_type == CItemProperty::kTypeHtml;
        const long long width = std::clamp(html ? in.htmlWidth : in.previewWidth, 0, kMaxCoord);
        const long long height = std::clamp(html ? in.htmlHeight : in.previewHeight, 0, kMaxCoord);
        return CRect(ClampCoord(left), ClampCoord(top), ClampCoord(limitRight(left + width)),
                     ClampCoord(top + height));
    }
    long long lines = 1;
    // Only text items, or items without their own settings, in mode 0 or 2 get a computed line
    // count; everything else stays one line high.
    if ((!own || prop.m_type == CItemProperty::kTypeText) &&
        (!own || prop.m_multiLine == 0 || prop.m_multiLine == 2)) {
        // The client width, at least one pixel while a narrow window is resized.
        const long long clientWidth = std::max<long long>(in.client.right - left, 1);
        // Counts the lines the value wraps to at C + 2 pixels per character. For example, 8-pixel
        // characters, 50 characters and a 300-pixel width give 500 / 300 + 1 = 2.
        lines = (C + 2) * w / clientWidth + 1;
        const long long n = std::clamp(in.maxLineCount, 0, kMaxLines);
        // With noEnterSingle on, a value that is one line on every card stays one line whatever
        // its width; otherwise the largest stored line count can only raise the count.
        if (in.noEnterSingle && n == 1)
            lines = 1;
        else
            lines = std::max(lines, n);
        lines = std::min(lines, M);
        // A line count set on the item overrides the computed one, including the window limit M.
        if (prop.m_valueLines != 0) lines = std::clamp(prop.m_valueLines, 1, kMaxLines);
        tall = lines > 1 ? 1 : 0;
    }
    // The height is lines times the line height plus a quarter line; 2 lines at H 20 give 45.
    return CRect(ClampCoord(left), ClampCoord(top), ClampCoord(limitRight(left + (C + 2) * w)),
                 ClampCoord(top + lines * H + H / 4));
}

int ValueWidthChars(int mode, int maxLength, int minLength, int averageLength, int fixLength) {
    // (A length near the largest int stays the largest width rather than overflowing.)
    const auto widen = [](int len) { return len < 10 ? 12 : std::min(len, INT_MAX - 2) + 2; };
    switch (mode) {
        case 0:
            return widen(maxLength);
        case 1:
            return widen(minLength);
        case 2:
            return widen(averageLength);
        case 3:
            return fixLength;
        default:
            return 0;
    }
}

DWORD EditControlStyle(const EditStyleInput& in) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    // Enter inserts a line break in enter mode 2, or in mode 0 when some card's value already has
    // several lines.
    const bool wantReturn = in.enterMode == 2 || (in.enterMode == 0 && in.maxLineCount > 1);
    // The single-line set still carries ES_MULTILINE. Right alignment below removes it unless the
    // multi-line mode is 2.
    const DWORD single = ES_AUTOHSCROLL | ES_MULTILINE;
    const DWORD multi = WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE;
    switch (in.multiLine) {
        case 0:
            // In mode 0, the tall result from CalcValueRectFor decides between the two sets.
            if (in.tall) {
                style |= multi;
                if (wantReturn) style |= ES_WANTRETURN;
            } else {
                style |= single;
            }
            break;
        case 1:
            style |= single;
            break;
        case 2:
            style |= multi;
            if (wantReturn) style |= ES_WANTRETURN;
            break;
        default:
            break;
    }
    // Hidden items and label view mode 2 keep the edit control but drop WS_VISIBLE.
    if (in.hiddenItem || in.labelViewMode == 2) style &= ~DWORD{WS_VISIBLE};
    if (in.computed) style |= ES_READONLY;
    if (in.align == 1) style |= ES_CENTER;
    if (in.align == 2) {
        style |= ES_RIGHT;
        if (in.multiLine != 2) style &= ~DWORD{ES_MULTILINE};
    }
    return style;
}

bool IsLabelVisible(const CItemProperty& prop, BOOL hideHiddenItems) {
    if (hideHiddenItems && prop.m_isView == 0) return false;
    // Label view mode 1 hides the label, while mode 2 hides the value instead.
    return prop.m_labelViewMode != 1;
}

bool IsValueVisible(const CItemProperty& prop, BOOL hideHiddenItems) {
    if (hideHiddenItems && prop.m_isView == 0) return false;
    // Check and HTML items show their value even in label view mode 2.
    if (prop.m_type == CItemProperty::kTypeCheck || prop.m_type == CItemProperty::kTypeHtml)
        return true;
    return prop.m_labelViewMode != 2;
}

CString MakeHtmlItemPage(const CString& documentPath, const CString& value) {
    CString page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
        "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
        "<html><head><base href=\"";
    page += FileUrlFromPath(documentPath);
    page += "\"></head><body style=\"margin: 5px;padding: 0px;\">";
    page += value;
    page += "</body></html>";
    return page;
}
