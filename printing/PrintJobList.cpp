// The list form: one row per displayed card, one column per printed item, a number column, a
// heading row with the item names and, with Keisen 1, ruled lines.
#include <algorithm>

#include "Dc.h"
#include "Pen.h"
#include "PrintJob.h"
#include "PrintJobView.h"
#include "ImageKit.h"
#include "PrintProp.h"
#include "ProfileStore.h"
#include "SysColors.h"
#include "PrintTextRun.h"
#include "QueltDoc.h"

namespace {
// Column edges stay far inside int: what lies past the page is clipped anyway.
constexpr long long kFarEdge = 1LL << 24;

// TRUE for a preview item. Its cells print a picture instead of text, and in the card form view
// with screen widths its column is as wide as the picture.
bool IsImageItem(CQueltData& data, int n) {
    return data.m_header.GetItemProperty(n).m_type == CItemProperty::kTypePreview;
}

// Turns a record's Align into a DrawText flag: 1 centres, 2 right-aligns, and any other value,
// negative or unknown, left-aligns.
UINT AlignFormat(int align) {
    switch (align) {
        case 1:
            return DT_CENTER;
        case 2:
            return DT_RIGHT;
        default:
            return DT_LEFT;
    }
}
}  // namespace

// Gives the table's right edge, so that ruled lines stop there. It is the last stored column edge,
// or rect.left when none were computed, and never lies past rect.right.
int CPrintJob::LastColumnEdge(const CRect& rect) const {
    const int last = m_columns.empty() ? rect.left : m_columns.back();
    return std::min(last, static_cast<int>(rect.right));
}

// Gives the header rectangle's size, with a zero side taken from the profile (default 300), scaled
// by printer width over screen width in whole numbers. Example: 6000 printer pixels over a 1920
// screen gives 3, so 300 x 200 prints as 900 x 600. Both sides use the horizontal ratio, and an
// item out of range gives 0 x 0.
CSize CPrintJob::GetPrintImageSize(CDC* pDC, int item) {
    CQueltData& data = Doc().GetData();
    if (item < 0 || item >= data.GetItemCount()) return CSize(0, 0);
    const CRect& r = data.m_header.GetItemProperty(item).GetRect();
    long long w = r.Width(), v = r.Height();
    CProfileStore& profile = GetProfileStore();
    if (w == 0) w = static_cast<int>(profile.GetProfileInt("View", "PreviewWidth", 300));
    if (v == 0) v = static_cast<int>(profile.GetProfileInt("View", "PreviewHeight", 300));
    // Integer division: a printer narrower than the screen gives 0 and an empty picture.
    const long long ratio =
        pDC->GetDeviceCaps(HORZRES) / std::max(1, GetSystemMetrics(SM_CXSCREEN));
    w = std::clamp(w * ratio, 0LL, kFarEdge);
    v = std::clamp(v * ratio, 0LL, kFarEdge);
    return CSize(static_cast<int>(w), static_cast<int>(v));
}

// The item's m_previewItem names the item that holds the path: its value in the list view, the
// preview file path in the card form view. Pictures are cached by path for the job. A file that
// fails to load is cached as null, so it is read once and later calls return null at once.
CImageKit* CPrintJob::PictureFor(int card, int item) {
    CQueltDoc& doc = Doc();
    CQueltData& data = doc.GetData();
    const int p = data.m_header.GetItemProperty(item).m_previewItem;
    if (p < 0 || p >= data.GetItemCount()) return nullptr;
    CString path;
    if (m_view.IsListPrintView())
        path = doc.ResolveItemPath(data.GetItemValue(card, p, FALSE, FALSE));
    else
        path = doc.ResolveItemPath(data.GetPreviewFilePath(card, item, doc.GetPathName()));
    // An empty path is not cached and gives no picture.
    if (path.IsEmpty()) return nullptr;
    auto it = m_pictures.find(path);
    if (it == m_pictures.end()) {
        auto picture = std::make_shared<CImageKit>();
        if (!picture->LoadFile(path, FALSE)) picture.reset();
        it = m_pictures.emplace(path, std::move(picture)).first;
    }
    return it->second.get();
}

// Measured on the card count, but at least 55, so the column is never narrower than two digits
// plus the space. Example: 1234 cards measure "1234" and the space in the current font.
int CPrintJob::GetNumberColumnWidth(CDC* pDC) {
    CString text;
    text.Format("%d", std::max(Doc().GetData().DisplayCardCount(), 55));
    text += "\x81\x40";  // a full-width space
    return pDC->GetTextExtent(text).cx;
}

// Fills m_columns with each printed column's left edge and then the last right edge, so it holds
// one entry more than the printed items. Column widths count in units of a: in the list view
// screen width + 1 or record width + 1; in the card form view a picture width + 2a for images when
// following the screen, else screen width + 1 or record width + 2. Example: a = 10 and record
// width 8 in the card form view gives 100.
void CPrintJob::ComputeColumns(CDC* pDC, int a) {
    const CPrintProp& prop = Prop();
    CQueltDoc& doc = Doc();
    const int items = doc.GetData().GetItemCount();
    const BOOL followScreen = prop.GetListWidthFollowsScreen();
    m_columns.clear();
    long long x = m_rect.left;
    if (prop.GetNumberMode() != 0) x += GetNumberColumnWidth(pDC);
    for (int i = 0; i < prop.GetItemCount(); ++i) {
        const int n = static_cast<int>(prop.PrintItem[i]);
        if (n < 0 || n >= items) continue;  // an item the file no longer has
        m_columns.push_back(static_cast<int>(x));
        const CPrintItemProp* record = prop.GetItemProp(i);
        // A missing record counts as width 0, so its column is still one or two characters wide.
        const long long width = record ? std::clamp(record->Width, 0, 1 << 20) : 0;
        long long chars = 0;
        long long add;
        if (m_view.IsListPrintView()) {
            chars = followScreen ? doc.GetListPrintWidth(n) + 1 : width + 1;
            add = chars * a;
        } else if (followScreen && IsImageItem(doc.GetData(), n)) {
            add = GetPrintImageSize(pDC, n).cx + 2LL * a;
        } else {
            chars = followScreen ? doc.GetListPrintWidth(n) + 1 : width + 2;
            add = chars * a;
        }
        x = std::min(x + add, kFarEdge);
    }
    m_columns.push_back(static_cast<int>(x));
}

// Prints the heading row from the header values and moves m_rect.top below it, so body rows start
// under it. m_headingY keeps where CloseListTable's vertical lines begin. With Keisen 1 a rule
// goes over the heading, a quarter line lower when a page header came first, and names are
// centred. The rule under the heading ends at the table's edge with rules, at the page's edge
// without.
void CPrintJob::PrintHeadingBlock(CDC* pDC, CPen* framePen, BOOL headerPrinted, int h) {
    const CPrintProp& prop = Prop();
    const BOOL keisen = prop.Keisen == 1;
    int top = m_rect.top;
    m_headingY = top;
    if (keisen) {
        if (headerPrinted) {
            top += h / 4;
            m_headingY = top;
        }
        // When the page is not visible the rules are skipped but top still advances, so the layout
        // matches the drawn one.
        if (pDC->RectVisible(&m_rect)) {
            pDC->SelectObject(framePen);
            pDC->MoveTo(m_rect.left, top);
            pDC->LineTo(LastColumnEdge(m_rect), top);
        }
        top += h / 4;
    }
    top += PrintListRow(pDC, top, -1, keisen, FALSE);
    if (pDC->RectVisible(&m_rect)) {
        pDC->SelectObject(framePen);
        pDC->MoveTo(m_rect.left, top - 1);
        pDC->LineTo(keisen ? LastColumnEdge(m_rect) : static_cast<int>(m_rect.right), top - 1);
    }
    top += h / 4;
    m_rect.top = top;
}

// Returns the row's height: one text line h, or its tallest cell. Card -1 is the heading row;
// measure draws nothing. Cells lie between neighbouring m_columns entries, inset by half an
// average character on each side. The number cell, left of the first column, shows card + 1, or in
// mode 2 the card's index among all cards + 1.
int CPrintJob::PrintListRow(CDC* pDC, int y, int card, BOOL centre, BOOL measure) {
    const CPrintProp& prop = Prop();
    CQueltData& data = Doc().GetData();
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int h = tm.tmHeight;
    const int half = std::max(1, static_cast<int>(tm.tmAveCharWidth)) / 2;
    const int items = data.GetItemCount();
    if (m_columns.empty()) return h;
    const int mode = prop.GetNumberMode();
    if (mode != 0 && !measure && card >= 0) {
        CRect cell(m_columns[0] - GetNumberColumnWidth(pDC), y, m_columns[0] - half, y + h);
        if (pDC->RectVisible(&cell)) {
            const int number = mode == 2 ? data.GetAllCardIndex(card) + 1 : card + 1;
            CString text;
            text.Format("%d", number);
            pDC->DrawText(text, &cell, DT_RIGHT | DT_NOPREFIX | DT_SINGLELINE);
        }
    }
    int height = h;
    const UINT wrap = prop.GetListWrap() ? DT_WORDBREAK : DT_SINGLELINE;
    std::size_t column = 0;
    // Skips the same out-of-range items as ComputeColumns, so each item meets its own column;
    // column + 1 always stays within m_columns.
    for (int i = 0; i < prop.GetItemCount() && column + 1 < m_columns.size(); ++i) {
        const int n = static_cast<int>(prop.PrintItem[i]);
        if (n < 0 || n >= items) continue;
        const CPrintItemProp* record = prop.GetItemProp(i);
        const int left = m_columns[column] + half;
        const int right = m_columns[column + 1] - half;
        ++column;
        if (card >= 0 && IsImageItem(data, n)) {
            // An image cell: the picture at its printed size, or an empty cell of one line.
            if (CImageKit* picture = PictureFor(card, n)) {
                const CSize size = GetPrintImageSize(pDC, n);
                const CRect box(left, y, left + size.cx, y + size.cy);
                if (!measure && pDC->RectVisible(&box)) picture->Draw(pDC, box.left, box.top, box.Width(), box.Height(), 1, 0);
                height = std::max(height, static_cast<int>(size.cy));
            }
            continue;
        }
        // The heading row prints the header's value of the item.
        const CString value = card < 0 ? CString(data.m_header.GetValue(n))
                                       : data.GetItemValue(card, n, FALSE, FALSE);
        const UINT format = (centre ? DT_CENTER : AlignFormat(record ? record->Align : 0)) |
                            DT_NOPREFIX | DT_EXPANDTABS | wrap;
        // A column narrower than its insets gives an empty cell, not a reversed one.
        CRect cell(left, y, std::max(left, right), y + h);
        int cellHeight;
        const BOOL draw = !measure && pDC->RectVisible(&m_rect);
        if (!m_view.IsListPrintView() && prop.GetListWrap()) {
            // The card form view lays wrapped values out line by line, down to the page's end,
            // a quarter line apart. Measuring lays them out the same way without drawing, so
            // that a page breaks where its drawn rows end: no row runs past the bottom, and a
            // pagination that draws nothing (the preview's) finds the pages the printer prints.
            CRect area(cell.left, y, cell.right, y + m_rect.Height());
            // Measuring empties the clip region so the run lays out without leaving marks;
            // RestoreDC brings the clip back.
            const int saved = draw ? 0 : pDC->SaveDC();
            if (!draw) pDC->IntersectClipRect(0, 0, 0, 0);
            PrintTextRun run(value);
            run.DrawInRect(pDC, area, 0);
            if (!draw) pDC->RestoreDC(saved);
            cellHeight = area.Height() + h / 4;
        } else if (!m_view.IsListPrintView() && draw) {
            CRect area(cell.left, y, cell.right, y + h);
            pDC->DrawText(value, &area, format);
            cellHeight = h;
        } else if (measure || !pDC->RectVisible(&cell)) {
            CRect probe = cell;
            cellHeight = pDC->DrawText(value, &probe, format | DT_CALCRECT);
        } else {
            // The list view measures first, so a wrapped value is drawn in a rectangle as tall as
            // its text and as wide as the column.
            CRect drawn = cell;
            cellHeight = pDC->DrawText(value, &drawn, format | DT_CALCRECT);
            drawn.right = cell.right;
            drawn.bottom = drawn.top + cellHeight;
            pDC->DrawText(value, &drawn, format);
        }
        height = std::max(height, cellHeight);
    }
    return height;
}

// Prints rows from m_next until the page or the cards run out, leaving m_next at the next page's
// first card. Each row is measured first. Example: bottom 1000, y 950, a 60-high row reaches 1010
// and moves to the next page. With rules each row gets half a line more, with its rule a quarter
// line below it.
void CPrintJob::PrintListBody(CDC* pDC, CRect& rect) {
    const CPrintProp& prop = Prop();
    const int count = Doc().GetData().DisplayCardCount();
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int h = tm.tmHeight;
    const BOOL keisen = prop.Keisen == 1;
    const int bodyHeight = rect.Height();
    int y = rect.top;
    while (y < rect.bottom && m_next < count) {
        const int m = PrintListRow(pDC, y, m_next, FALSE, TRUE);
        int d;
        // A row taller than the whole body is drawn wherever it falls, as no page could hold it.
        if (m > bodyHeight || y == rect.top) {
            // A row at the page's top is always drawn (clipped at the bottom when it is taller
            // than the page), so every page moves on.
            d = PrintListRow(pDC, y, m_next, FALSE, FALSE);
            ++m_next;
        } else if (y + m >= rect.bottom) {
            // A row ending exactly at the bottom also goes to the next page.
            break;
        } else {
            d = PrintListRow(pDC, y, m_next, FALSE, FALSE);
            ++m_next;
        }
        if (keisen) {
            if (pDC->RectVisible(&rect)) {
                const int lineY = y + d + h / 4;
                pDC->MoveTo(rect.left, lineY);
                pDC->LineTo(LastColumnEdge(rect), lineY);
            }
            y += h / 2;
        }
        y += d;
    }
    // The table is closed where the body's rows ended, even when no row fitted.
    if (keisen) CloseListTable(pDC, rect, y, h);
}

// Draws the closing rule and the vertical lines from m_headingY down to the last row's rule. The
// body left y at row bottom + h/2, so y - h/4 meets that rule. Example: h 20, last row at 500 with
// height 20: rule at 525, y 530, close at 525. Outer edges use the Sotowaku pen (1 to 100 wide),
// inner column lines the black stock pen.
void CPrintJob::CloseListTable(CDC* pDC, const CRect& rect, int y, int h) {
    const CPrintProp& prop = Prop();
    y -= h / 4;
    if (!pDC->RectVisible(&rect)) return;
    CPen framePen(PS_SOLID, std::clamp(prop.Sotowaku, 1, 100), RGB(0, 0, 0));
    CPen* oldPen = pDC->SelectObject(&framePen);
    const int right = LastColumnEdge(rect);
    pDC->MoveTo(rect.left, y);
    pDC->LineTo(right, y);
    const BOOL numbers = prop.GetNumberMode() != 0;
    if (numbers) {
        pDC->MoveTo(rect.left, m_headingY);
        pDC->LineTo(rect.left, y);
        pDC->SelectStockObject(BLACK_PEN);
    }
    for (std::size_t j = 0; j + 1 < m_columns.size(); ++j) {
        pDC->MoveTo(m_columns[j], m_headingY);
        pDC->LineTo(m_columns[j], y);
        // Without a number column the first column line is the table's left edge, so it alone uses
        // the frame pen.
        if (j == 0 && !numbers) pDC->SelectStockObject(BLACK_PEN);
    }
    pDC->SelectObject(&framePen);
    pDC->MoveTo(right, m_headingY);
    pDC->LineTo(right, y);
    pDC->SelectObject(oldPen);
}
