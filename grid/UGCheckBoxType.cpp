/*
 * A check-box cell type. Draw frames the cell, fills a strip at its left, draws a box there that
 * is crossed while the number is above 0, and then draws the label to the right through the base's
 * text drawing. A left-button release inside the box, or a Space character, flips the value
 * between 1 and 0. The handler then writes the cell back, repaints it and sends the control a
 * checked event with the new value. m_scratch holds the cell these handlers read and write.
 */
#include "UGCheckBoxType.h"

#include <algorithm>

#include "Brush.h"
#include "Dc.h"
#include "GdiData.h"
#include "SysColors.h"
#include "UGCtrl.h"

IMPLEMENT_DYNAMIC(CUGCheckBoxType, CUGCellType)

CUGCheckBoxType::CUGCheckBoxType() {
    // Check boxes are not edited as text, and no text from the left runs into them.
    m_editAllowed = FALSE;
    m_overflowAllowed = FALSE;
}

CUGCheckBoxType::~CUGCheckBoxType() = default;

// For an inner height of 20 the side is min(14, 12) = 12, with the box 4 pixels down and 3 in. For
// a height of 14 the side is 8, and the box is 3 down. Short cells give a side of 0 or less.
CRect CUGCheckBoxType::BoxRect(const RECT& inner) {
    const int height = inner.bottom - inner.top;
    const int side = std::min(height - 6, 12);
    const int top = inner.top + (height - side) / 2;
    return CRect(inner.left + 3, top, inner.left + 3 + side, top + side);
}

void CUGCheckBoxType::Draw(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) {
    RECT inner;
    DrawBorder(dc, rect, &inner, cell);
    const int side = std::min(static_cast<int>(inner.bottom - inner.top) - 6, 12);
    // The strip is the box plus 6 pixels, clipped to the inner right edge. It is filled even when
    // the cell is too short for a box.
    const int strip = std::max(side + 6, 0);
    const CRect stripRect(inner.left, inner.top, std::min(inner.left + strip, inner.right), inner.bottom);
    dc->FillSolidRect(&stripRect, Highlighted(selected, current) ? cell->GetHighlightBackColor() : cell->GetBackColor());
    // The box is drawn only when its side is at least 6, which needs an inner height of 12 or
    // more.
    if (side >= 6) {
        const CRect box = BoxRect(inner);
        CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
        HGDIOBJ oldBrush = dc->SelectObject(static_cast<HGDIOBJ>(GetSysColorBrush(COLOR_WINDOW)));
        dc->Rectangle(&box);
        // Only a number above 0 is crossed; 0 and negative numbers leave the box empty.
        if (cell->GetNumber() > 0) {
            // The cross: two diagonals inside the frame, three pixels thick in a larger box.
            const int l = box.left, t = box.top, s = side;
            dc->MoveTo(l + 1, t + 1);
            dc->LineTo(l + s - 1, t + s - 1);
            dc->MoveTo(l + s - 2, t + 1);
            dc->LineTo(l, t + s - 1);
            // Boxes wider than 9 pixels get two extra lines beside each diagonal.
            if (s > 9) {
                dc->MoveTo(l + 2, t + 1);
                dc->LineTo(l + s - 1, t + s - 2);
                dc->MoveTo(l + 1, t + 2);
                dc->LineTo(l + s - 2, t + s - 1);
                dc->MoveTo(l + s - 3, t + 1);
                dc->LineTo(l, t + s - 2);
                dc->MoveTo(l + s - 2, t + 2);
                dc->LineTo(l + 1, t + s - 1);
            }
        }
        if (oldBrush) dc->SelectObject(oldBrush);
        if (oldPen) dc->SelectObject(oldPen->m_hObject);
    }
    RECT label = inner;
    label.left = std::min(inner.left + strip, inner.right);
    const BOOL drawLabel = m_drawLabel;
    // Label mode is forced for the text call and then restored, so the label, not the text, shows
    // to the right of the strip.
    m_drawLabel = TRUE;
    DrawCellText(dc, &label, 0, column, row, cell, selected, current);
    m_drawLabel = drawLabel;
}

int CUGCheckBoxType::OnLeftButton(int column, int row, BOOL down, const RECT* rect, const POINT* point) {
    // Only the release acts. The merged cell is read so that the frame depth matches what Draw
    // used.
    if (down || !m_ctrl || !rect || !point) return 0;
    m_ctrl->GetCellMerged(column, row, &m_scratch);
    RECT inner;
    InnerRect(rect, &inner, &m_scratch);
    const CRect box = BoxRect(inner);
    // The edges of the box count as inside.
    if (point->x < box.left || point->x > box.right || point->y < box.top || point->y > box.bottom) return 0;
    // A value of 0 becomes 1, and any other value becomes 0.
    const double value = m_scratch.GetNumber() == 0 ? 1.0 : 0.0;
    m_scratch.SetNumber(value);
    m_ctrl->WriteCell(column, row, &m_scratch);
    m_ctrl->RepaintCell(column, row);
    m_ctrl->NotifyCellTypeEvent(m_typeIndex, column, row, UG_CT_EVENT_CHECKED, static_cast<intptr_t>(value));
    return 1;
}

// The call is passed on as a press, which OnLeftButton ignores, so a double click answers 0.
int CUGCheckBoxType::OnDoubleClick(int column, int row, const RECT* rect, const POINT* point) {
    // A press does nothing: the releases of the two clicks toggle.
    return OnLeftButton(column, row, TRUE, rect, point);
}

int CUGCheckBoxType::OnCharacter(int, int, UINT* character) {
    // Space acts on the current cell, whatever column and row are passed, and does nothing while
    // there is no current cell.
    if (!m_ctrl || !character || *character != ' ') return 0;
    const int column = m_ctrl->CurrentColumn();
    const int row = m_ctrl->CurrentRow();
    if (column < 0 || row < 0) return 0;
    m_ctrl->ReadCell(column, row, &m_scratch);
    // A true value, by GetBool, becomes 0, and anything else becomes 1.
    const int value = m_scratch.GetBool() ? 0 : 1;
    m_scratch.SetNumber(value);
    m_ctrl->WriteCell(column, row, &m_scratch);
    m_ctrl->RepaintCell(column, row);
    m_ctrl->NotifyCellTypeEvent(m_typeIndex, column, row, UG_CT_EVENT_CHECKED, value);
    return 1;
}
