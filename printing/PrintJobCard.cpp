// The card form: the cards of the card set one below the other, each either itemised (name and
// value per printed item, in the print font) or in a card layout (labels and values where the
// card form places them, scaled to the printer, with the items' own fonts, frames, check boxes
// and vertical writing).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Dc.h"
#include "FormSet.h"
#include "ItemProperty.h"
#include "Mbcs.h"
#include "PrintJob.h"
#include "PrintJobView.h"
#include "ImageKit.h"
#include "PrintProp.h"
#include "QueltDoc.h"
#include "QueltDocView.h"
#include "SysColors.h"
#include "TextWidth.h"

namespace {
// Printer coordinates of a layout stay far inside int.
constexpr long long kLayoutFar = 1LL << 24;
// A stored rectangle as used: each edge within what a form can hold.
constexpr long long kFormEdge = 1LL << 20;
// Text of itemised cards and labels: word breaks, tabs, no clipping to the box.
constexpr UINT kFlowFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_NOCLIP;
// Text of a layout value: clipped to its rectangle.
constexpr UINT kValueFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

// Values past ±16777216 are pinned there. For example, 2^25 becomes 2^24.
int ClampFar(long long v) { return static_cast<int>(std::clamp(v, -kLayoutFar, kLayoutFar)); }

CRect ClampFormRect(const CRect& r) {
    // Each stored edge is pinned within ±1048576 before ScaleFormRect multiplies it.
    auto c = [](LONG v) { return static_cast<int>(std::clamp<long long>(v, -kFormEdge, kFormEdge)); };
    return CRect(c(r.left), c(r.top), c(r.right), c(r.bottom));
}

// An all-zero stored rectangle sends the layout getters to the form's controls instead.
bool IsAllZero(const CRect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// LabelViewMode as printed: 0 label and value, 1 value only, 2 label only (others as 0).
int LabelMode(const CItemProperty& p) {
    // Any other value, for example 3, prints as label and value.
    return p.m_labelViewMode == 1 || p.m_labelViewMode == 2 ? p.m_labelViewMode : 0;
}

// A font of the printer made from an item's own font, selected until the object goes.
class ScopedItemFont {
public:
    ScopedItemFont(CDC* pDC, BOOL own, const FontDescription& desc) : m_dc(pDC) {
        // Without an own font nothing is created or selected, and the destructor leaves the device
        // alone.
        if (!own) return;
        // Item fonts are scaled without the zoom division.
        m_font = CPrintJob::CreatePrinterFont(desc, pDC, FALSE);
        // The previous font is kept so the destructor can select it back.
        m_old = pDC->SelectObject(m_font.get());
    }
    ~ScopedItemFont() {
        if (m_font) m_dc->SelectObject(m_old);
    }
    ScopedItemFont(const ScopedItemFont&) = delete;
    ScopedItemFont& operator=(const ScopedItemFont&) = delete;

private:
    CDC* m_dc;
    std::unique_ptr<CFont> m_font;
    CFont* m_old = nullptr;
};
}  // namespace

// Height of a text laid into a box: drawn when the box is visible, else only measured.
int CPrintJob::FlowText(CDC* pDC, const CString& text, const CRect& box) {
    CRect r = box;
    // A box with its right left of its left gets zero width: left 500 and right 400 becomes 500 to
    // 500.
    if (r.right < r.left) r.right = r.left;
    // When the box is outside the clip, DT_CALCRECT measures instead of drawing and returns the
    // same height.
    return pDC->DrawText(text, &r, kFlowFormat | (pDC->RectVisible(&r) ? 0 : DT_CALCRECT));
}

// Height of a text laid into a box, only measured.
int CPrintJob::FlowHeight(CDC* pDC, const CString& text, const CRect& box) {
    CRect r = box;
    if (r.right < r.left) r.right = r.left;
    return pDC->DrawText(text, &r, kFlowFormat | DT_CALCRECT);
}

// Width a text takes when laid into a box.
int CPrintJob::FlowWidth(CDC* pDC, const CString& text, const CRect& box) {
    CRect r = box;
    if (r.right < r.left) r.right = r.left;
    // DT_CALCRECT moves r's right edge to the laid text's extent, so r's width is the text's
    // width.
    pDC->DrawText(text, &r, kFlowFormat | DT_CALCRECT);
    return r.Width();
}

const CPrintItemProp& CPrintJob::RecordOf(int i) {
    // A missing record reads as one default-constructed record shared for the program's lifetime.
    static const CPrintItemProp fallback;
    const CPrintItemProp* record = Prop().GetItemProp(i);
    return record ? *record : fallback;
}

int CPrintJob::PrintedItem(int i) {
    const int n = static_cast<int>(Prop().PrintItem[i]);
    // Item numbers outside the file's items give -1, which every caller here skips.
    return n >= 0 && n < Doc().GetData().GetItemCount() ? n : -1;
}

CString CPrintJob::NameWithSeparator(int n) {
    CString name(Doc().GetData().m_header.GetValue(n));
    name += m_view.IsListPrintView() ? "\x81\x46" : ":";  // a full-width or a half-width colon
    return name;
}

int CPrintJob::NameWidth(CDC* pDC, BOOL shownOnly) {
    // One cache for each value of shownOnly, measured once per run with the font selected at that
    // moment; ForgetRunCaches resets both.
    int& cached = shownOnly ? m_nameWidthShown : m_nameWidthAll;
    if (cached >= 0) return cached;
    int widest = 0;
    for (int i = 0; i < Prop().GetItemCount(); ++i) {
        const int n = PrintedItem(i);
        // Items outside the file are always skipped; shownOnly also skips records with IsItem off.
        if (n < 0 || (shownOnly && !RecordOf(i).IsItem)) continue;
        widest = std::max(widest, static_cast<int>(pDC->GetTextExtent(NameWithSeparator(n)).cx));
    }
    cached = widest;
    return cached;
}

// ---- The card loop ---------------------------------------------------------------------------

BOOL CPrintJob::PrintsCardLayout() {
    // m_cardForm of -1 or above prints the layout. In the list view it does so only when the view
    // also has a card form.
    if (m_view.IsListPrintView()) return m_cardForm >= -1 && m_view.GetPrintCardForm(FALSE);
    return m_cardForm >= -1;
}

void CPrintJob::PrintCardBody(CDC* pDC, CRect& rect) {
    const CPrintProp& prop = Prop();
    const int displayed = Doc().GetData().DisplayCardCount();
    const int count = static_cast<int>(m_cardSet.GetSize());
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int h = tm.tmHeight;
    long long y = rect.top;
    // The loop stops at the rectangle's bottom, at the end of the card set, or once m_next reaches
    // the displayed count.
    while (y < rect.bottom && m_next < count && m_next < displayed) {
        const int card = static_cast<int>(m_cardSet[m_next]);
        if (card < 0 || card >= displayed) {  // a card that is no longer displayed
            ++m_next;
            continue;
        }
        const BOOL layout = PrintsCardLayout();
        // A layout's estimate is the layout height; an itemised card's is the measured heights of
        // its items.
        const long long estimate = layout ? MeasureCardLayout(pDC) : MeasureItemisedCard(pDC, rect, card);
        // A page's first card is printed whatever its height (cut at the bottom).
        if (y + estimate >= rect.bottom && y != rect.top) break;
        // The card is reached here only when it fits or starts the page. With bottom 3000, y 2500
        // and estimate 600, for example, the card waits for the next page with m_next unchanged.
        const int used = layout ? DrawCardLayout(pDC, static_cast<int>(y), rect, card)
                                : PrintItemisedCard(pDC, static_cast<int>(y), rect, card);
        ++m_next;
        // With a page break per card outside the list view, each page holds one card.
        if (!m_view.IsListPrintView() && prop.GetPageBreakPerCard()) break;
        // Cards are spaced one print-font line apart.
        y += static_cast<long long>(used) + h;
    }
}

// ---- Itemised cards --------------------------------------------------------------------------

int CPrintJob::PrintItemisedCard(CDC* pDC, int top, const CRect& R, int card) {
    CQueltData& data = Doc().GetData();
    const CPrintProp& prop = Prop();
    const BOOL list = m_view.IsListPrintView();
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const long long h = tm.tmHeight;
    // Names are drawn only when the whole rectangle is visible; FlowText and pictures test their
    // own boxes.
    const BOOL visible = pDC->RectVisible(&R);
    long long y = top;
    // The rule between cards is not drawn at a page's top; when it is drawn, it adds a quarter
    // line.
    if (!list && y != R.top && prop.GetRuleEachCard()) {
        pDC->MoveTo(R.left, top);
        pDC->LineTo(R.right, top);
        y += h / 4;
    }
    const long long y0 = y;
    const int x0 = R.left;
    long long x = x0;
    // The name column is as wide as the widest name: over all printed items in the list view, over
    // items with IsItem otherwise.
    const int nw = NameWidth(pDC, !list);
    // The loop stops once y reaches kLayoutFar, so every coordinate stays within ClampFar's range.
    for (int i = 0; i < prop.GetItemCount() && y < kLayoutFar; ++i) {
        const int n = PrintedItem(i);
        if (n < 0) continue;
        const CPrintItemProp& r = RecordOf(i);
        // IsLine, kept within 0 to 1000, adds that many blank lines after an item that ends its
        // line.
        const long long lines = std::clamp(r.IsLine, 0, 1000);
        if ((list || r.IsItem) && visible)
            pDC->TextOut(ClampFar(x), ClampFar(y), NameWithSeparator(n));
        // A picture sits after the name column. y moves down by its height, or by one line without
        // a picture, then by the blank lines and a quarter line.
        if (data.m_header.GetItemProperty(n).m_type == CItemProperty::kTypePreview) {
            if (CImageKit* picture = PictureFor(card, n)) {
                const CSize s = GetPrintImageSize(pDC, n);
                const CRect box(ClampFar(x + nw), ClampFar(y), ClampFar(x + nw + s.cx), ClampFar(y + s.cy));
                CRect shown = box;
                // Outside the list view, visibility is tested from one line below the name to the
                // rectangle's bottom right.
                if (!list) shown.SetRect(ClampFar(r.IsItem ? x + nw : x), ClampFar(y + h), R.right, R.bottom);
                if (pDC->RectVisible(&shown))
                    picture->Draw(pDC, box.left, box.top, box.Width(), box.Height(), 1, 0);
                y += s.cy;
            } else {
                y += h;
            }
            y += h * lines + h / 4;
            continue;
        }
        const CString text = r.FirstStr + data.GetItemValue(card, n, FALSE, FALSE) + r.EndStr;
        // In the list view each item takes its own line after the name column, at least one line
        // tall.
        if (list) {
            const CRect box(ClampFar(x + nw), ClampFar(y), R.right, R.bottom);
            y += std::max<long long>(FlowText(pDC, text, box), h) + h / 4;
            continue;
        }
        // Outside the list view only named items indent by the name column. With x0 100, a 200
        // name column and a 150-wide text, for example, the next item starts at 450.
        if (r.IsItem) x += nw;
        const CRect box(ClampFar(x), ClampFar(y), R.right, R.bottom);
        const int t = FlowText(pDC, text, box);
        if (r.IsEnter) {
            x = x0;
            y += std::max<long long>(t, h) + h * lines + h / 4;
        } else {
            x += FlowWidth(pDC, text, box);  // the next item goes on along the line
        }
    }
    // The height returned runs from y0, so the rule's quarter line is not counted.
    return ClampFar(y - y0);
}

int CPrintJob::MeasureItemisedCard(CDC* pDC, const CRect& R, int card) {
    CQueltData& data = Doc().GetData();
    const CPrintProp& prop = Prop();
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const long long h = tm.tmHeight;
    // Each item is measured on its own line after the all-items name column, whatever IsItem,
    // IsEnter or pictures say.
    const int nw = NameWidth(pDC, FALSE);
    long long sum = 0;
    for (int i = 0; i < prop.GetItemCount() && sum < kLayoutFar; ++i) {
        const int n = PrintedItem(i);
        if (n < 0) continue;
        const CPrintItemProp& r = RecordOf(i);
        // A name column wider than the rectangle leaves a zero-width box at its right edge.
        CRect box(std::min<long long>(R.left + nw, R.right), R.top, R.right, R.bottom);
        pDC->DrawText(r.FirstStr + data.GetItemValue(card, n, FALSE, FALSE) + r.EndStr, &box,
                      kFlowFormat | DT_CALCRECT);
        // For example, items 40, 120 and 10 high with h 40 give (40+10) + (120+10) + (40+10) =
        // 230.
        sum += std::max<long long>(box.Height(), h) + h / 4;
    }
    return ClampFar(sum);
}

// ---- Card layouts ----------------------------------------------------------------------------

CRect CPrintJob::ScaleFormRect(const CRect& rect, CDC* pDC) {
    CDC screen;
    // Whole ratios as the card form's positions are kept; a device coarser than the screen
    // still gets 1 rather than folding the layout into a point.
    const long long rx = std::max(1, pDC->GetDeviceCaps(LOGPIXELSX) /
                                         std::max(1, screen.GetDeviceCaps(LOGPIXELSX)));
    // For example, 600 dpi over 96 gives 6, with the 6.25 truncated.
    const long long ry = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY) /
                                         std::max(1, screen.GetDeviceCaps(LOGPIXELSY)));
    CQueltDoc& doc = Doc();
    // The document receives the ratios used; SetPageMargins sets the other pair.
    doc.m_dPrintScaleX = static_cast<double>(rx);
    doc.m_dPrintScaleY = static_cast<double>(ry);
    // For example, (10,20,110,60) at ratio 6 becomes (60,120,660,360).
    return CRect(ClampFar(rect.left * rx), ClampFar(rect.top * ry), ClampFar(rect.right * rx),
                 ClampFar(rect.bottom * ry));
}

CRect CPrintJob::GetLayoutLabelRect(int item) {
    const CItemCard& header = Doc().GetData().m_header;
    // An item outside the file's items gives an empty rectangle.
    if (item < 0 || item >= header.GetCount()) return CRect();
    const CRect& stored = header.GetItemProperty(item).GetLabelRect();
    if (header.HasItemProperty(item) && !IsAllZero(stored)) return ClampFormRect(stored);
    IQueltDocView* form = m_view.GetPrintCardForm(m_view.IsListPrintView());
    return form ? form->GetLabelRectInForm(item) : CRect();
}

CRect CPrintJob::GetLayoutValueRect(int item) {
    const CItemCard& header = Doc().GetData().m_header;
    if (item < 0 || item >= header.GetCount()) return CRect();
    const CItemProperty& p = header.GetItemProperty(item);
    if (header.HasItemProperty(item) && !IsAllZero(p.GetRect())) {
        CRect r = ClampFormRect(p.GetRect());
        // A value with its own scroll bar prints without the bar's width.
        if (p.m_multiLine == 2) r.right -= static_cast<int>(1.2 * GetSystemMetrics(SM_CXVSCROLL));
        return r;
    }
    IQueltDocView* form = m_view.GetPrintCardForm(m_view.IsListPrintView());
    return form ? form->GetValueRectInForm(item) : CRect();
}

const std::vector<CPrintJob::LayoutItem>& CPrintJob::Layout(CDC* pDC) {
    // Built once per run and reused for every card until ForgetRunCaches drops it.
    if (m_layoutReady) return m_layout;
    const CItemCard& header = Doc().GetData().m_header;
    const CPrintProp& prop = Prop();
    m_layout.clear();
    long long height = 0;
    for (int i = 0; i < prop.GetItemCount(); ++i) {
        const int n = PrintedItem(i);
        if (n < 0) continue;
        // Rectangles are scaled from screen to printer pixels here, once, rather than per card.
        LayoutItem item{n, &RecordOf(i), ScaleFormRect(GetLayoutLabelRect(n), pDC),
                        ScaleFormRect(GetLayoutValueRect(n), pDC)};
        const int mode = LabelMode(header.GetItemProperty(n));
        // A label counts only for named items whose mode shows labels, and a value unless the mode
        // is label only. Label bottom 300 and value bottom 540, for example, give 540.
        if (item.record->IsItem && mode != 1) height = std::max<long long>(height, item.label.bottom);
        if (mode != 2) height = std::max<long long>(height, item.value.bottom);
        m_layout.push_back(item);
    }
    m_layoutHeight = ClampFar(height);
    m_layoutReady = TRUE;
    return m_layout;
}

// Every card in a layout gets the same estimate, whatever its content.
int CPrintJob::MeasureCardLayout(CDC* pDC) {
    Layout(pDC);
    return m_layoutHeight;
}

int CPrintJob::DrawCardLayout(CDC* pDC, int y, const CRect& R, int card) {
    CQueltData& data = Doc().GetData();
    const CPrintProp& prop = Prop();
    const BOOL list = m_view.IsListPrintView();
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    // h and w are at least 1, as they divide and size the check square and the vertical columns.
    const int h = std::max(1, static_cast<int>(tm.tmHeight));
    const int w = std::max(1, static_cast<int>(tm.tmMaxCharWidth));
    // The rule between cards is not drawn at a page's top and, unlike on itemised cards, adds no
    // space.
    if (y != R.top && prop.GetRuleEachCard()) {
        pDC->MoveTo(R.left, y);
        pDC->LineTo(R.right, y);
    }
    const BOOL visible = pDC->RectVisible(&R);
    // The card's height is its layout's, drawn or not, so that pages break the same when they
    // are only paginated.
    long long m = y;
    for (const LayoutItem& item : Layout(pDC)) {
        const CItemProperty& p = data.m_header.GetItemProperty(item.n);
        const CPrintItemProp& r = *item.record;
        const int mode = LabelMode(p);
        CRect L = item.label;
        CRect V = item.value;
        // Layout rectangles are relative to the card; offsetting by the rectangle's left and the
        // card's y places them on the page.
        L.OffsetRect(R.left, y);
        V.OffsetRect(R.left, y);
        if (r.IsItem && mode != 1) {
            if (visible) {
                ScopedItemFont font(pDC, p.m_isItemFont, p.m_itemFont);
                CRect box = L;
                pDC->DrawText(CString(data.m_header.GetValue(item.n)) + ":", &box, DT_LEFT | DT_NOPREFIX);
            }
            // The label's bottom counts even when nothing was drawn.
            m = std::max<long long>(m, L.bottom);
        }
        // In label-only mode the value is neither drawn nor counted.
        if (mode == 2) continue;
        if (p.m_type == CItemProperty::kTypePreview) {
            if (CImageKit* picture = PictureFor(card, item.n)) {
                if (pDC->RectVisible(&V)) {
                    if (r.IsBoxed()) pDC->Rectangle(&V);
                    picture->Draw(pDC, V.left, V.top, V.Width(), V.Height(), 1, 0);
                }
                // A picture's bottom counts only when the picture loads.
                m = std::max<long long>(m, V.bottom);
            }
            continue;
        }
        const CString value = data.GetItemValue(card, item.n, FALSE, FALSE);
        // A check item prints m_checkText, and its value decides only whether the square is
        // crossed.
        const BOOL check = p.m_type == CItemProperty::kTypeCheck;
        const CString text = r.FirstStr + (check ? p.m_checkText : value) + r.EndStr;
        m = std::max<long long>(m, V.bottom);
        if (!pDC->RectVisible(&V)) continue;
        ScopedItemFont font(pDC, p.m_isFont, p.m_font);
        // Spacing is kept within ±1000 and is reset on every path that reaches the end of the
        // loop.
        const int spacing = std::clamp(r.CharSpace, -1000, 1000);
        const int oldSpacing = pDC->GetTextCharacterExtra();
        if (spacing != 0) pDC->SetTextCharacterExtra(spacing);
        CRect box = V;
        // A boxed value is framed, and its text is inset by a quarter character each way.
        if (r.IsBoxed()) {
            pDC->Rectangle(&box);
            box.DeflateRect(w / 4, h / 4);
        }
        if (check) {
            // The check square is w wide and tall, 3 pixels in from the box's top left; a value of
            // "1" crosses it.
            CRect square = box;
            square.DeflateRect(3, 3);
            square.right = square.left + w;
            square.bottom = square.top + w;
            pDC->Rectangle(&square);
            if (value == "1") {
                pDC->MoveTo(square.left, square.top);
                pDC->LineTo(square.right, square.bottom);
                pDC->MoveTo(square.right, square.top);
                pDC->LineTo(square.left, square.bottom);
            }
            // The text starts one and a quarter character widths right of the box: 50 for w 40.
            box.left += w + w / 4;
            pDC->DrawText(text, &box, kValueFormat);
        } else if (r.IsVert) {
            DrawVerticalText(pDC, box, text, h, w);
        } else if (spacing != 0) {
            pDC->TextOut(box.left, box.top, text);
        } else if (!list && prop.GetItemFrame()) {
            pDC->Rectangle(&box);
            box.DeflateRect(w / 8, h / 8);
            pDC->DrawText(text, &box, kValueFormat);
        } else {
            pDC->DrawText(text, &box, kValueFormat);
        }
        pDC->SetTextCharacterExtra(oldSpacing);
    }
    return ClampFar(m - y);
}

void CPrintJob::DrawVerticalText(CDC* pDC, const CRect& V, const CString& text, int h, int w) {
    h = std::max(1, h);
    w = std::max(1, w);
    // For example, a 400-high box with h 40 holds 10 characters per column; a box under one line
    // draws nothing.
    const int k = V.Height() / h;  // characters per column
    if (k < 1) return;
    LOGFONT lf{};
    if (CFont* current = pDC->GetCurrentFont()) current->GetLogFont(&lf);
    // A face whose name already starts with '@' is used as it is.
    if (lf.lfFaceName[0] != '@') {
        // '@' before the face's name; a name too long for both loses its end, never half a
        // character.
        char face[LF_FACESIZE] = "@";
        // The room leaves one byte for '@' and one for the terminator.
        const int room = LF_FACESIZE - 2;
        const int len = LengthWithoutLoneLead932(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, room)));
        std::memcpy(face + 1, lf.lfFaceName, static_cast<std::size_t>(len));
        // face was zero-filled past the '@' and the copied name, so the result is always
        // terminated.
        std::memcpy(lf.lfFaceName, face, sizeof face);
    }
    // Escapement and orientation are in tenths of a degree: 270 degrees.
    lf.lfEscapement = lf.lfOrientation = 2700;
    CFont vertical;
    vertical.CreateFontIndirect(&lf);
    // The vertical font is selected only for this call; the old font goes back at the end.
    CFont* old = pDC->SelectObject(&vertical);
    // Full-width characters, with the full-width colon as a half-width one.
    const CString full = ToFullWidthStr(text);
    const std::string_view all = full.View();
    std::string t;
    t.reserve(all.size());
    for (std::size_t i = 0; i < all.size();) {
        // A lead byte at the end of the text, without its trail byte, is taken alone.
        const std::size_t len = IsLeadByte932(all[i]) && i + 1 < all.size() ? 2 : 1;
        if (len == 2 && all[i] == '\x81' && all[i + 1] == '\x46')
            t += ':';
        else
            t.append(all, i, len);
        i += len;
    }
    // Columns start at the right edge and step left by w. A new column begins only while more than
    // w remains between x and the left edge.
    long long x = V.right;
    std::size_t pos = 0;
    while (V.left < x - w && pos < t.size()) {
        std::string column;
        // A column takes up to k characters. A line feed ends it early and is consumed, and
        // carriage returns are dropped but still count toward k.
        for (int chars = 0; chars < k && pos < t.size(); ++chars) {
            const std::size_t len = IsLeadByte932(t[pos]) && pos + 1 < t.size() ? 2 : 1;
            const char c = t[pos];
            pos += len;
            if (c == '\n') break;  // a line feed ends its column
            if (c != '\r') column.append(t, pos - len, len);
        }
        // An empty column, such as one after two line feeds, draws nothing but still moves x left.
        if (!column.empty())
            pDC->TextOut(static_cast<int>(x), V.top, column.data(), static_cast<int>(column.size()));
        x -= w;
    }
    pDC->SelectObject(old);
}

// ---- Switching the card layout for the run ---------------------------------------------------

void CPrintJob::SwitchCardLayout() {
    CQueltData& data = Doc().GetData();
    // With that layout already in use nothing is saved, so RestoreCardLayout does nothing.
    if (m_cardForm == data.m_property.m_form) return;
    // The form's layout as it stands (positions not yet stored in a named layout included)
    // comes back when the run ends.
    auto saved = std::make_unique<CFormSet>();
    // The current layout is saved before the switch, so it can be restored.
    data.m_header.SaveFormLayout(*saved);
    // If the switch fails, nothing is kept to restore and the form is not rebuilt.
    if (!data.ApplyFormSet(m_cardForm)) return;
    m_savedLayout = std::move(saved);
    // The form's controls are rebuilt after the switch. GetLayoutLabelRect and GetLayoutValueRect
    // fall back to them for items without a stored rectangle.
    if (IQueltDocView* form = m_view.GetPrintCardForm(m_view.IsListPrintView())) form->RebuildControls();
}

void CPrintJob::RestoreCardLayout() {
    // Only a run that switched restores. Dropping the saved copy makes a second call do nothing.
    if (!m_savedLayout) return;
    Doc().GetData().m_header.LoadFormLayout(*m_savedLayout);
    m_savedLayout.reset();
    if (IQueltDocView* form = m_view.GetPrintCardForm(FALSE)) form->RebuildControls();
}
