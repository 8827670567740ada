/*
 * Draws and measures cells of the normal type: Draw frames the cell with DrawBorder, then
 * DrawCellText writes the text into what the frame leaves. For an empty cell that lets text run
 * into it, GetOverflowOffset asks the data source which cell to the left runs on, and that cell's
 * text is drawn shifted left by the widths of the columns between. Before any text is measured or
 * drawn, ShownPart cuts it to the bytes that ShownBytes says the area can show. The event handlers
 * here answer 0, not handled. Sheet() stays null until SetOwner gives the type a control, and
 * drawing then falls back to fixed margins and depths.
 */
#include "UGCellType.h"

#include <algorithm>

#include "Dc.h"
#include "Font.h"
#include "Mbcs.h"
#include "Pen.h"
#include "UGCell.h"
#include "UGCtrl.h"
#include "UGDataSource.h"
#include "UGGridInfo.h"

IMPLEMENT_DYNAMIC(CUGCellType, CObject)

CUGCellType::~CUGCellType() = default;

void CUGCellType::SetOwner(CUGCtrl* ctrl, int index) {
    m_ctrl = ctrl;
    m_typeIndex = index;
}

CUGGridInfo* CUGCellType::Sheet() const { return m_ctrl ? m_ctrl->m_GI : nullptr; }

// A selected cell is always highlighted. The current cell is highlighted only when bit 2 of the
// sheet's current-cell marking is set, and never before registration.
BOOL CUGCellType::Highlighted(int selected, int current) const {
    if (selected) return TRUE;
    const CUGGridInfo* gi = Sheet();
    return current && gi && (gi->m_currentCellMarking & 2);
}

int CUGCellType::AdjustEditRect(RECT*) { return 0; }
int CUGCellType::OnSysColorChange() { return 0; }
int CUGCellType::OnLeftButton(int, int, BOOL, const RECT*, const POINT*) { return 0; }
int CUGCellType::OnRightButton(int, int, BOOL, const RECT*, const POINT*) { return 0; }
int CUGCellType::OnDoubleClick(int, int, const RECT*, const POINT*) { return 0; }
int CUGCellType::OnKeyDown(int, int, UINT*) { return 0; }
int CUGCellType::OnCharacter(int, int, UINT*) { return 0; }
int CUGCellType::OnMouseMove(int, int, const POINT*, UINT) { return 0; }
void CUGCellType::OnBecameCurrent(int, int, CUGCell*) {}
void CUGCellType::OnLostCurrent(int, int, CUGCell*) {}

CString CUGCellType::ShownPart(const CString& text, int maxBytes, ShownEnd end) {
    const int n = text.GetLength();
    if (n <= maxBytes) return text;
    // A budget below 2 is raised to 2, so even a two-byte character can be shown.
    maxBytes = std::max(maxBytes, 2);
    // The wanted start for n = 10 and maxBytes = 4 is 0 for Start, 6 for End and 3 for Middle.
    const int want = end == ShownEnd::Start ? 0 : end == ShownEnd::End ? n - maxBytes : (n - maxBytes) / 2;
    // Characters are found from the start: a trail byte can look like a lead byte. Past a byte
    // below 0x40 (never a trail byte) a character starts, so the search starts at the last such
    // byte before the wanted start.
    const char* p = text.GetString();
    int from = want;
    while (from > 0 && static_cast<unsigned char>(p[from - 1]) >= 0x40) --from;
    while (from < want) from += CharLen932(p + from, n - from);
    int to = from;
    while (to < n && to - from + CharLen932(p + to, n - to) <= maxBytes) to += CharLen932(p + to, n - to);
    return CString(p + from, to - from);
}

// One line unless wrapped, otherwise as many lines as the height holds plus 2. Heights and line
// heights below 1 count as 1, and a negative width counts as 0. For example, width 100 on one line
// gives 204 + 16 = 220 bytes; wrapped, with height 40 and line height 16, it gives 4 lines, so 4 *
// 204 + 16 = 832. The result is capped at 2^30.
int CUGCellType::ShownBytes(int width, int height, int lineHeight, bool wrapped) {
    const long long lines = wrapped ? std::max(1, height) / std::max(1, lineHeight) + 2 : 1;
    const long long bytes = lines * (2LL * std::max(width, 0) + 4) + 16;
    return static_cast<int>(std::min<long long>(bytes, 1 << 30));
}

BOOL CUGCellType::CanOverflow(const CUGCell* cell) const {
    // Any nonzero cell-type style stops text running into the cell. A null cell leaves only the
    // type's own flag.
    if (cell && cell->GetCellTypeStyle() != 0) return FALSE;
    return m_overflowAllowed;
}

void CUGCellType::Draw(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) {
    RECT inner;
    const CUGGridInfo* gi = Sheet();
    // Overflow is tried only for an empty text, with overflow on in the sheet and allowed for this
    // cell.
    if (cell->GetTextLength() == 0 && gi && gi->m_textOverflow && CanOverflow(cell)) {
        CUGCell source;
        int sourceColumn = 0, offset = 0;
        if (GetOverflowOffset(dc, column, row, &sourceColumn, &source, &offset)) {
            DrawBorder(dc, rect, &inner, cell);
            // The source cell's text, colours and alignment are drawn inside this cell's own
            // border, shifted by the negative offset.
            DrawCellText(dc, &inner, offset, column, row, &source, selected, current);
            return;
        }
    }
    DrawBorder(dc, rect, &inner, cell);
    DrawCellText(dc, &inner, 0, column, row, cell, selected, current);
}

BOOL CUGCellType::GetOverflowOffset(CDC* dc, int column, int row, int* sourceColumn, CUGCell* source, int* offset) {
    CUGGridInfo* gi = Sheet();
    // Column 0 has nothing to its left, so no text can run into it.
    if (!gi || column <= 0 || column >= gi->m_columnCount) return FALSE;
    int dsColumn = 0;
    CUGDataSource* ds = m_ctrl->DataSourceFor(column, &dsColumn);
    int found = dsColumn;
    // found goes in as this cell's data-source column and comes back as the source's. Any nonzero
    // answer means there is no source.
    if (!ds || ds->FindOverflowSource(&found, row) != 0) return FALSE;
    // The grid column that shows what the source calls column found.
    int src = -1;
    if (found < gi->m_columnCount && gi->m_columns[static_cast<size_t>(found)].dataSourceColumn == found &&
        gi->m_columns[static_cast<size_t>(found)].dataSource == ds) {
        src = found;
    } else {
        // When the grid column with the same index does not show it, the columns left of this one
        // are scanned, and the rightmost match wins.
        for (int c = 0; c < column; ++c) {
            const CUGColumnInfo& info = gi->m_columns[static_cast<size_t>(c)];
            if (info.dataSource == ds && info.dataSourceColumn == found) src = c;
        }
    }
    if (src < 0 || src >= column) return FALSE;
    // A hidden column shows its text nowhere, not even beside it.
    if (gi->ColumnWidth(src) <= 0) return FALSE;
    m_ctrl->GetCellMerged(src, row, source);
    // Text wider than the columns up to this one is all the test needs to know of.
    int reach = 0;
    // reach sums the widths from the source column through this one, inclusive.
    for (int c = src; c <= column; ++c) reach += gi->ColumnWidth(c);
    const CString shown = ShownPart(source->GetTextString(), ShownBytes(reach, 0, 1, false));
    const int textWidth = dc->GetTextExtent(shown).cx + gi->m_textMargin;
    // A text that fits in its own column runs on nowhere.
    if (gi->ColumnWidth(src) >= textWidth) return FALSE;
    // Only text that starts at the left edge runs on into the cells to its right.
    if (source->GetAlignment() & (UG_ALIGN_CENTER | UG_ALIGN_RIGHT)) return FALSE;
    // The source's own cell type must allow overflow as well, so a nonzero style on the source
    // also stops it.
    if (!m_ctrl->CellTypeByIndex(source->GetCellType())->CanOverflow(source)) return FALSE;
    int sum = 0;
    // If the columns between already cover the text, it ends before this column. For example, with
    // widths 50 and 40 and textWidth 80, the sum reaches 90 > 80 two columns on, but one column on
    // the answer is TRUE with offset -50.
    for (int c = src; c < column; ++c) {
        sum += gi->ColumnWidth(c);
        if (sum > textWidth) return FALSE;
    }
    *sourceColumn = src;
    *offset = -sum;
    return TRUE;
}

void CUGCellType::InnerRect(const RECT* rect, RECT* inner, const CUGCell* cell) const {
    *inner = *rect;
    const CUGGridInfo* gi = Sheet();
    // This mirrors DrawBorder. Plain grid lines take one pixel on the right and bottom; a raised
    // or recessed frame takes its depth on every side, which is 1 before registration.
    if (!(cell->GetBorder() & (UG_BORDER_RECESSED | UG_BORDER_RAISED))) {
        if (gi && gi->m_gridLines) {
            inner->right -= 1;
            inner->bottom -= 1;
        }
        return;
    }
    const int depth = gi ? gi->m_borderThickness : 1;
    inner->left += depth;
    inner->top += depth;
    inner->right -= depth;
    inner->bottom -= depth;
}

void CUGCellType::DrawBorder(CDC* dc, const RECT* rect, RECT* inner, const CUGCell* cell) {
    *inner = *rect;
    const CUGGridInfo* gi = Sheet();
    const short border = cell->GetBorder();
    if (!(border & (UG_BORDER_RECESSED | UG_BORDER_RAISED))) {
        // Without grid lines nothing is drawn, and inner stays the whole rectangle.
        if (!gi || !gi->m_gridLines) return;
        CPen* pen = cell->GetBorderPen();
        if (!pen) pen = const_cast<CPen*>(&gi->m_gridLinePen);
        CPen* old = dc->SelectObject(pen);
        // Only the right and bottom edges are lined: the last pixel column and the last pixel row
        // of the rectangle.
        dc->MoveTo(rect->right - 1, rect->top);
        dc->LineTo(rect->right - 1, rect->bottom);
        dc->MoveTo(rect->left, rect->bottom - 1);
        dc->LineTo(rect->right, rect->bottom - 1);
        if (old) dc->SelectObject(old);
        inner->right -= 1;
        inner->bottom -= 1;
        return;
    }
    const int depth = gi ? gi->m_borderThickness : 1;
    if (m_ctrl) {
        CPen* lightPen = &m_ctrl->m_whitePen;
        CPen* darkPen = &m_ctrl->m_shadowPen;
        // A recessed frame is dark at the top left and light at the bottom right; a raised frame
        // is the reverse.
        CPen* topLeft = (border & UG_BORDER_RECESSED) ? darkPen : lightPen;
        CPen* bottomRight = (border & UG_BORDER_RECESSED) ? lightPen : darkPen;
        CPen* old = dc->SelectObject(topLeft);
        // Pass i draws one ring i pixels in: up the left edge and along the top, then down the
        // right edge and back along the bottom.
        for (int i = 0; i < depth; ++i) {
            dc->SelectObject(topLeft);
            dc->MoveTo(rect->left + i, rect->bottom - i - 1);
            dc->LineTo(rect->left + i, rect->top + i);
            dc->LineTo(rect->right - i - 1, rect->top + i);
            dc->SelectObject(bottomRight);
            dc->MoveTo(rect->right - i - 1, rect->top + i);
            dc->LineTo(rect->right - i - 1, rect->bottom - i - 1);
            dc->LineTo(rect->left + i, rect->bottom - i - 1);
        }
        if (old) dc->SelectObject(old);
    }
    // The inner rectangle shrinks by the depth even when no control lets the frame be drawn, so it
    // always matches InnerRect.
    inner->left += depth;
    inner->top += depth;
    inner->right -= depth;
    inner->bottom -= depth;
}

void CUGCellType::DrawCellText(CDC* dc, RECT* rect, int offset, int, int, const CUGCell* cell, int selected,
                               int current) {
    const CUGGridInfo* gi = Sheet();
    const int margin = gi ? gi->m_textMargin : 4;
    CString text;
    if (m_drawLabel) {
        // In label mode a cell without a label shows an empty text.
        if (const char* label = cell->GetLabelText()) text = label;
    } else {
        text = cell->GetTextString();
    }
    const short align = cell->GetAlignment();
    // Only what the cell can show is measured and drawn (text running on from the left shows
    // its part from -offset on).
    const bool wrapped = (cell->GetCellTypeStyle() & UG_STYLE_MULTILINE) != 0;
    // The part kept follows the alignment: a centred text keeps its middle, and a right-aligned
    // text keeps its end.
    const ShownEnd end = (align & UG_ALIGN_CENTER) ? ShownEnd::Middle
                         : (align & UG_ALIGN_RIGHT) ? ShownEnd::End
                                                     : ShownEnd::Start;
    // For run-on text the budget width adds -offset. For example, offset -50 in a 40-pixel cell
    // measures as 90 pixels. The height of "X" serves as the line height.
    text = ShownPart(text, ShownBytes(rect->right - rect->left - std::min(offset, 0), rect->bottom - rect->top,
                                      dc->GetTextExtent("X", 1).cy, wrapped),
                     end);
    const BOOL highlight = Highlighted(selected, current);
    const COLORREF fore = highlight ? cell->GetHighlightTextColor() : cell->GetTextColor();
    const COLORREF back = highlight ? cell->GetHighlightBackColor() : cell->GetBackColor();
    dc->SetTextColor(fore);
    dc->SetBkColor(back);
    // left is restored after drawing, because the rectangle is widened by one pixel for run-on
    // text.
    const LONG left = rect->left;

    if (cell->GetCellTypeStyle() & UG_STYLE_MULTILINE) {
        // Run-on text also covers the pixel column just left of the cell, where the column before
        // has its grid line when lines are drawn, so the text looks unbroken.
        if (offset < 0) rect->left -= 1;
        dc->FillSolidRect(rect, back);
        CRect lines(*rect);
        UINT format = DT_WORDBREAK | DT_NOPREFIX;
        if (align & UG_ALIGN_CENTER) {
            format |= DT_CENTER;
        } else if (align & UG_ALIGN_RIGHT) {
            format |= DT_RIGHT;
            // Wrapped text ignores the offset, and right-aligned lines keep 2 pixels clear of the
            // right edge.
            lines.right -= 2;
        }
        dc->DrawText(text, &lines, format);
        rect->left = left;
        return;
    }

    const CSize extent = dc->GetTextExtent(text);
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    int x;
    // A centred text ignores the margin and the offset, and a right-aligned text keeps the margin
    // from the right edge. A left-aligned text starts at the margin plus the offset: with left
    // 100, margin 4 and offset -50, x is 54.
    if (align & UG_ALIGN_CENTER) x = rect->left + (width - extent.cx) / 2;
    else if (align & UG_ALIGN_RIGHT) x = rect->right - extent.cx - margin;
    else x = rect->left + margin + offset;
    const int y = (align & UG_ALIGN_VCENTER) ? rect->top + (height - extent.cy) / 2 : rect->top + 1;
    if (offset < 0) rect->left -= 1;
    // ETO_OPAQUE fills the rectangle with the back colour, and the text is clipped to it.
    dc->ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, rect, text);
    rect->left = left;
}

void CUGCellType::MeasureCell(CDC* dc, SIZE* size, CUGCell* cell) {
    const CUGGridInfo* gi = Sheet();
    CFont* old = nullptr;
    // The sheet's font, when it has one, is what gets measured.
    if (gi && gi->m_sheetFont) old = dc->SelectObject(gi->m_sheetFont);
    if (cell->GetTextLength() > 0) {
        // No column is fitted wider than a few screens.
        const CSize extent = dc->GetTextExtent(ShownPart(cell->GetTextString(), ShownBytes(8192, 0, 1, false)));
        size->cx = extent.cx;
        size->cy = extent.cy;
    } else {
        size->cx = 3;
        size->cy = 3;
    }
    // Padding of 6 by 2 is added: a 40 by 16 text gives 46 by 18, and an empty cell gives 9 by 5.
    size->cx += 6;
    size->cy += 2;
    if (old) dc->SelectObject(old);
}
