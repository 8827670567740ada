// The card form's move mode: selecting labels and values with trackers, dragging, nudging and
// the alignment, size and spacing commands, each move stored as the item's own place; and the
// form's two display switches.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "Button.h"
#include "CardFormHost.h"
#include "ClientDC.h"
#include "CmdUI.h"
#include "CommandIds.h"
#include "Edit.h"
#include "ItemCard.h"
#include "QueltDoc.h"
#include "QueltView.h"
#include "VirtualKeys.h"

namespace {

// Trackers made by clicking get a hatched border and resize handles outside the rectangle;
// SelectControl removes the handles once two or more are selected, so only a lone selection can be
// resized.
constexpr UINT kClickStyle = CRectTracker::hatchedBorder | CRectTracker::resizeOutside;
// Trackers caught by a rubber band have no resize handles; TrackInMoveMode gives them back only
// when the band catches a single control.
constexpr UINT kBandStyle = CRectTracker::hatchedBorder;
// Handle size, in pixels, given to every tracker this file makes.
constexpr int kTrackerHandle = 6;

// Sums are done in 64 bits and then clamped into the LONG range, so INT_MAX + 5 becomes INT_MAX
// instead of wrapping to a negative coordinate.
LONG ClampCoord(std::int64_t v) { return static_cast<LONG>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// A rectangle moved so that its left (or top) edge is at a place, its size kept.
CRect MovedTo(const CRect& r, std::int64_t left, std::int64_t top) {
    // Width and height are added in 64 bits before clamping: r = (10,20,40,30) moved to left 5,
    // top 20 gives (5,20,35,30).
    return CRect(ClampCoord(left), ClampCoord(top), ClampCoord(left + r.Width()),
                 ClampCoord(top + r.Height()));
}

// The trackers' order by an edge, ascending: an exchange sort that swaps only when the later
// one is strictly smaller.
std::vector<std::size_t> OrderBy(const std::vector<CRect>& rects, bool vertical) {
    // Starts as the identity order and is sorted by index, so the rectangles themselves are never
    // reordered and stay paired with m_trackers and m_selectedControls.
    std::vector<std::size_t> order(rects.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto edge = [&](std::size_t k) { return vertical ? rects[k].top : rects[k].left; };
    // Left edges [30,10,20] give order [1,0,2] after the first pass and [1,2,0] after the second,
    // smallest edge first.
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j)
            if (edge(order[j]) < edge(order[i])) std::swap(order[i], order[j]);
    return order;
}

// Equal spacing: the gaps between neighbours (in the order of their top or left edge) made
// equal, the first one staying where it is.
void SpaceEvenly(std::vector<CRect>& rects, bool vertical) {
    // One rectangle or none has no gap to even out.
    if (rects.size() < 2) return;
    const std::vector<std::size_t> order = OrderBy(rects, vertical);
    auto start = [&](const CRect& r) -> std::int64_t { return vertical ? r.top : r.left; };
    auto end = [&](const CRect& r) -> std::int64_t { return vertical ? r.bottom : r.right; };
    std::int64_t sum = 0;
    // The sum of the gaps is the first start to the last end minus the sizes; overlapping
    // neighbours add negative gaps.
    for (std::size_t k = 1; k < order.size(); ++k) sum += start(rects[order[k]]) - end(rects[order[k - 1]]);
    // Integer division truncates: horizontal spans [0,10], [30,40], [45,55] have gaps 20 and 5, so
    // 25 / 2 gives a gap of 12.
    const std::int64_t gap = sum / static_cast<std::int64_t>(order.size() - 1);
    std::int64_t at = start(rects[order[0]]);
    // Continuing the example: the first stays at [0,10], then at = 22 puts the second at [22,32],
    // and at = 44 puts the third at [44,54]; sizes are kept.
    for (std::size_t k : order) {
        CRect& r = rects[k];
        const std::int64_t size = end(r) - start(r);
        r = vertical ? MovedTo(r, r.left, at) : MovedTo(r, at, r.top);
        at += size + gap;
    }
}

}  // namespace

// ---- Move mode ------------------------------------------------------------------------------

void CQueltView::OnMoveMode() {
    // The next arrow nudge, in either mode, takes a fresh undo snapshot.
    m_nLastNudgeKey = -1;
    const int focused = GetFocusedItem();
    // The layout bar is shown on entering move mode and hidden on leaving it.
    GetCardFormHost().ShowLayoutBar(m_nMoveMode ? FALSE : TRUE);
    m_nMoveMode = m_nMoveMode ? 0 : 1;
    // Leaving move mode drops every tracker and refreshes every view, this one included, so no
    // selection frame is left drawn.
    if (!m_nMoveMode) {
        ClearSelection();
        if (CQueltDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0);
    }
    Invalidate();
    // A focus that did not move is not given again: in move mode it would select.
    if (focused >= 0 && GetFocusedItem() != focused) FocusItem(focused);
}

void CQueltView::OnUpdateMoveMode(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nMoveMode ? 1 : 0); }

void CQueltView::ClearSelection() {
    // The tracker and control vectors are parallel (index k in one belongs to index k in the
    // other) and are always cleared together.
    m_trackers.clear();
    m_selectedControls.clear();
    m_pPrimaryControl = m_pFirstSelected = m_pLastSelected = nullptr;
    m_nLastNudgeKey = -1;
    // Guarded so that it can be called when the view has no window.
    if (m_hWnd) Invalidate();
}

int CQueltView::TextHeightOf(CWnd* pWnd) {
    CClientDC dc(this);
    // The control's own font is measured, or the value font when the control has none or no
    // control is given.
    return MetricsOf(&dc, pWnd && pWnd->GetFont() ? pWnd->GetFont() : &m_valueFont).textHeight;
}

void CQueltView::OnLabelCommand(UINT id) {
    // Label command ids run from kLabelIdBase, one per item, in item order.
    const int item = static_cast<int>(id - kLabelIdBase);
    if (item < 0 || item >= m_nControlCount || !m_pLabels[item]) return;
    if (!m_nMoveMode) {
        // Outside move mode a click on a label goes to its value.
        SaveEditControl();
        FocusItem(item);
        return;
    }
    SelectControl(m_pLabels[item], false, true);
}

void CQueltView::SelectValueControl(int item) {
    // Out-of-range items and items without a value control are ignored.
    if (item < 0 || item >= m_nControlCount || !m_pValues[item]) return;
    // A check box clicked in move mode shows the card's value again.
    if (dynamic_cast<CButton*>(m_pValues[item])) SetEditControlItem(item);
    // Value trackers are selected without taking the focus; labels (OnLabelCommand) take it.
    SelectControl(m_pValues[item], true, false);
}

void CQueltView::SelectControl(CWnd* pWnd, bool value, bool takeFocus) {
    // Not while the controls are made again: the focus wanders over controls about to go.
    if (!m_nReady) return;
    const CRect rect = GetControlRectInForm(pWnd);
    // Without Shift held (the key state is not negative), a new click replaces the selection; with
    // Shift it is added to it.
    if (GetKeyState(VK_SHIFT) >= 0 && !m_trackers.empty()) ClearSelection();
    // A control already selected is not taken twice.
    if (std::find(m_selectedControls.begin(), m_selectedControls.end(), pWnd) == m_selectedControls.end()) {
        CRectTracker tracker(&rect, kClickStyle);
        tracker.m_nHandleSize = kTrackerHandle;
        // A value tracker's minimum height is raised by one text height, so resizing cannot make
        // it shorter than a line of its text.
        if (value) tracker.m_sizeMin.cy += TextHeightOf(pWnd);
        m_trackers.push_back(tracker);
        m_selectedControls.push_back(pWnd);
        // The first selected control becomes both primary and first; each later one becomes the
        // last, and the first is reset to the primary.
        if (m_trackers.size() == 1) {
            m_pPrimaryControl = m_pFirstSelected = pWnd;
        } else {
            // With two or more selected, the handles are removed from the front and newest
            // trackers; earlier ones lost theirs when they were newest, so none keeps handles.
            m_trackers.front().m_nStyle &= ~UINT{CRectTracker::resizeOutside};
            m_trackers.back().m_nStyle &= ~UINT{CRectTracker::resizeOutside};
            m_pFirstSelected = m_pPrimaryControl;
            m_pLastSelected = pWnd;
        }
    }
    m_nLastNudgeKey = -1;
    if (takeFocus) pWnd->SetFocus();
    Invalidate();
}

void CQueltView::TrackInMoveMode(CPoint point) {
    CQueltDoc* doc = GetDocument();
    if (!doc) return;
    // Trackers hold form coordinates; the mouse point is in client coordinates, so the scroll
    // offset is taken off a copy before hit-testing.
    const CPoint scroll(FormScrollX(), FormScrollY());
    // Only a lone selection can be dragged or resized; with more, any press starts a rubber band.
    if (m_trackers.size() == 1) {
        CRectTracker tracker = m_trackers.front();
        tracker.m_rect.NormalizeRect();
        tracker.m_rect -= scroll;
        if (tracker.HitTest(point) != CRectTracker::hitNothing) {
            // Only a committed track changes anything: the undo snapshot is taken just before the
            // move is stored, and the tracker is given back its form coordinates.
            if (tracker.Track(this, point, FALSE)) {
                const CRect moved = tracker.m_rect + scroll;
                doc->SaveUndo();
                m_nLastNudgeKey = -1;
                m_trackers.front().m_rect = moved;
                CWnd* control = m_pPrimaryControl ? m_pPrimaryControl : m_selectedControls.front();
                MoveControlItem(control, moved);
                doc->SetModifiedFlag(TRUE);
                Invalidate();
            }
            // A press on the lone tracker never falls through to the rubber band, whether or not
            // the track was committed.
            return;
        }
    }
    // The old selection is dropped before the band starts, so a band that is cancelled leaves
    // nothing selected.
    ClearSelection();
    CRectTracker band;
    if (!band.TrackRubberBand(this, point, TRUE)) return;
    CRect caught = band.m_rect;
    caught.NormalizeRect();
    // The band is turned into form coordinates to compare with the controls' form rectangles.
    caught += scroll;
    for (int i = 0; i < m_nControlCount; ++i) {
        // Labels and values are both candidates; missing, windowless and hidden controls are
        // skipped, and any overlap with the band selects.
        for (CWnd* control : {m_pLabels[i], m_pValues[i]}) {
            if (!control || !control->m_hWnd || !control->IsWindowVisible()) continue;
            const CRect r = GetControlRectInForm(control);
            CRect common;
            if (!common.IntersectRect(&r, &caught)) continue;
            CRectTracker tracker(&r, kBandStyle);
            tracker.m_nHandleSize = kTrackerHandle;
            // Band trackers of values get exactly one text height as minimum height, not added to
            // the default as in SelectControl.
            if (control == m_pValues[i]) tracker.m_sizeMin.cy = TextHeightOf(control);
            m_trackers.push_back(tracker);
            m_selectedControls.push_back(control);
        }
    }
    // A band that caught a single control makes it primary and gives back its resize handles, as
    // for a click.
    if (m_trackers.size() == 1) {
        m_trackers.front().m_nStyle |= CRectTracker::resizeOutside;
        m_pPrimaryControl = m_pFirstSelected = m_selectedControls.front();
    }
    doc->UpdateAllViews(nullptr, 0);
}

void CQueltView::OnDraw(CDC* pDC) {
    // Trackers are drawn only in move mode and never when printing.
    if (!m_nMoveMode || !pDC || pDC->IsPrinting() || m_trackers.empty()) return;
    // The trackers are in form coordinates: drawn at their place less the scroll position.
    pDC->SetViewportOrg(0, 0);
    const CPoint scroll(FormScrollX(), FormScrollY());
    for (const CRectTracker& t : m_trackers) {
        CRectTracker shown = t;
        shown.m_rect -= scroll;
        shown.Draw(pDC);
    }
}

BOOL CQueltView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Only a lone tracker sets the cursor, matching the fact that only a lone selection can be
    // tracked.
    if (m_nMoveMode && pWnd == this && m_trackers.size() == 1) {
        CRectTracker tracker = m_trackers.front();
        tracker.m_rect -= CPoint(FormScrollX(), FormScrollY());
        if (tracker.SetCursor(this, nHitTest)) return TRUE;
    }
    return CFormView::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Moving ---------------------------------------------------------------------------------

void CQueltView::MoveControlItem(CWnd* pWnd, const CRect& rect) {
    CQueltData* data = Data();
    if (!pWnd || !pWnd->m_hWnd || !data) return;
    // Within what the toolkit can place, normalised.
    const CRect r = ClampStoredRect(rect);
    const int sx = FormScrollX();
    CRect before;
    pWnd->GetWindowRect(&before);
    // The window is placed in client coordinates: r = (100,50,200,70) with scroll (0,30) goes to
    // (100,20,200,40).
    pWnd->MoveWindow(CRect(r) - CPoint(sx, FormScrollY()), TRUE);
    const int item = ItemIndexOfControl(pWnd);
    // Controls that map to no item of the data are moved on screen but nothing is stored.
    if (item < 0 || item >= data->GetItemCount()) return;
    // A value resized shows its text from its start: the caret goes there, so that no scroll
    // kept from a selection up to the end leaves the text out of view.
    if (pWnd == m_pValues[item] && before.Size() != r.Size())
        if (CEdit* edit = GetEditControl(item)) edit->SetSel(0, 0);
    // The stored rect keeps the form's vertical coordinates and takes the horizontal ones less the
    // current horizontal scroll.
    const CRect stored(r.left - sx, r.top, r.right - sx, r.bottom);
    CItemProperty& prop = data->m_header.GetItemProperty(item);
    // The moved control's rect and its partner's current rect are both written, so the item's
    // label and value places are stored together.
    if (pWnd == m_pLabels[item]) {
        prop.m_labelRect = stored;
        if (m_pValues[item]) prop.m_rect = GetControlRectInFormY(m_pValues[item]);
    } else {
        prop.m_rect = stored;
        if (m_pLabels[item]) prop.m_labelRect = GetControlRectInFormY(m_pLabels[item]);
    }
    // Marks the item as having a place of its own.
    prop.m_isProperty = 1;
}

void CQueltView::MoveSelection(int dx, int dy) {
    // Takes no undo snapshot; HandleMoveModeKey takes it before calling.
    if (m_trackers.empty()) return;
    // All or nothing: if any tracker is already at the left or top edge, a move towards that edge
    // moves none, so their relative places are kept.
    for (const CRectTracker& t : m_trackers) {
        if (dx < 0 && t.m_rect.left <= 0) return;
        if (dy < 0 && t.m_rect.top <= 0) return;
    }
    for (std::size_t k = 0; k < m_trackers.size(); ++k) {
        CRect& r = m_trackers[k].m_rect;
        r = MovedTo(r, std::int64_t{r.left} + dx, std::int64_t{r.top} + dy);
        MoveControlItem(m_selectedControls[k], r);
    }
    if (CQueltDoc* doc = GetDocument()) {
        doc->SetModifiedFlag(TRUE);
        doc->UpdateAllViews(nullptr, 0);
    }
}

bool CQueltView::HandleMoveModeKey(const MSG* pMsg) {
    if (!m_nMoveMode || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return false;
    // Arrow keys with Ctrl, Shift or Alt held go to the control as usual.
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0) return false;
    const int key = static_cast<int>(pMsg->wParam);
    if (key == VK_ESCAPE) {
        // Escape leaves move mode through the same command as the menu, layout bar and selection
        // included.
        SendMessage(WM_COMMAND, ID_OPTION_MOVE_MODE);
        return true;
    }
    int dx = 0, dy = 0;
    switch (key) {
        case VK_LEFT: dx = -1; break;
        case VK_UP: dy = -1; break;
        case VK_RIGHT: dx = 1; break;
        case VK_DOWN: dy = 1; break;
        default: return false;
    }
    // A nudge that moves nothing (no tracker, an edge in the way) takes no undo step.
    const bool blocked = std::any_of(m_trackers.begin(), m_trackers.end(), [&](const CRectTracker& t) {
        return (dx < 0 && t.m_rect.left <= 0) || (dy < 0 && t.m_rect.top <= 0);
    });
    // Arrow keys are consumed in move mode even when nothing moves, so they never reach the
    // focused control.
    if (m_trackers.empty() || blocked) return true;
    // A run of the same arrow key shares one undo snapshot: Right, Right, Right is undone in one
    // step, and a Down after it takes another.
    if (m_nLastNudgeKey != key) {
        if (CQueltDoc* doc = GetDocument()) doc->SaveUndo();
        m_nLastNudgeKey = key;
    }
    MoveSelection(dx, dy);
    return true;
}

// ---- Alignment, size and spacing ------------------------------------------------------------

void CQueltView::OnUpdateLayoutCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(m_trackers.size() >= 2); }

void CQueltView::OnLayoutCommand(UINT id) {
    // Every command needs at least two trackers; OnUpdateLayoutCommand greys them out otherwise.
    if (m_trackers.size() < 2) return;
    std::vector<CRect> rects;
    rects.reserve(m_trackers.size());
    // Computed on normalised copies; the trackers themselves change only in ApplyTrackerRects.
    for (const CRectTracker& t : m_trackers) {
        CRect r = t.m_rect;
        r.NormalizeRect();
        rects.push_back(r);
    }
    // The smallest or largest value of a measure over every selected rect, in 64 bits.
    auto extreme = [&](auto value, bool largest) {
        std::int64_t best = value(rects.front());
        for (const CRect& r : rects) best = largest ? std::max(best, value(r)) : std::min(best, value(r));
        return best;
    };
    auto left = [](const CRect& r) -> std::int64_t { return r.left; };
    auto right = [](const CRect& r) -> std::int64_t { return r.right; };
    auto top = [](const CRect& r) -> std::int64_t { return r.top; };
    auto bottom = [](const CRect& r) -> std::int64_t { return r.bottom; };
    auto height = [](const CRect& r) -> std::int64_t { return std::int64_t{r.bottom} - r.top; };
    auto width = [](const CRect& r) -> std::int64_t { return std::int64_t{r.right} - r.left; };
    switch (id) {
        case ID_ALIGN_LEFT: {
            const std::int64_t ref = extreme(left, false);
            for (CRect& r : rects) r = MovedTo(r, ref, r.top);
            break;
        }
        case ID_ALIGN_RIGHT: {
            const std::int64_t ref = extreme(right, true);
            // Right edges 50 and 80, widths 20 and 30: the reference is 80, so the lefts become 60
            // and 50.
            for (CRect& r : rects) r = MovedTo(r, ref - width(r), r.top);
            break;
        }
        case ID_ALIGN_TOP: {
            const std::int64_t ref = extreme(top, false);
            for (CRect& r : rects) r = MovedTo(r, r.left, ref);
            break;
        }
        case ID_ALIGN_BOTTOM: {
            const std::int64_t ref = extreme(bottom, true);
            for (CRect& r : rects) r = MovedTo(r, r.left, ref - height(r));
            break;
        }
        case ID_ALIGN_SPACE_VERT: SpaceEvenly(rects, true); break;
        case ID_ALIGN_SPACE_HORZ: SpaceEvenly(rects, false); break;
        case ID_ALIGN_SIZE_TALLER:
        case ID_ALIGN_SIZE_SHORTER: {
            // Heights 10 and 25: Taller makes both 25 and Shorter both 10, each keeping its top.
            const std::int64_t ref = extreme(height, id == ID_ALIGN_SIZE_TALLER);
            for (CRect& r : rects) r.bottom = ClampCoord(r.top + ref);
            break;
        }
        case ID_ALIGN_SIZE_WIDER:
        case ID_ALIGN_SIZE_NARROWER: {
            const std::int64_t ref = extreme(width, id == ID_ALIGN_SIZE_WIDER);
            for (CRect& r : rects) r.right = ClampCoord(r.left + ref);
            break;
        }
        // Ids not listed here change nothing.
        default: return;
    }
    ApplyTrackerRects(rects);
}

void CQueltView::ApplyTrackerRects(const std::vector<CRect>& rects) {
    CQueltDoc* doc = GetDocument();
    // The rects must match the trackers one to one, in the same order.
    if (!doc || rects.size() != m_trackers.size()) return;
    bool changed = false;
    // Stops at the first rect that differs; a command that moves nothing takes no undo snapshot
    // and does not mark the document modified.
    for (std::size_t k = 0; k < rects.size() && !changed; ++k) changed = rects[k] != m_trackers[k].m_rect;
    if (!changed) return;
    doc->SaveUndo();
    m_nLastNudgeKey = -1;
    for (std::size_t k = 0; k < rects.size(); ++k) {
        // Only controls whose rect changed are moved and stored again.
        if (rects[k] == m_trackers[k].m_rect) continue;
        m_trackers[k].m_rect = rects[k];
        MoveControlItem(m_selectedControls[k], rects[k]);
    }
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(nullptr, 0);
}

// ---- Display switches -----------------------------------------------------------------------

void CQueltView::OnHideHiddenItems() {
    // The focused item is read before the rebuild destroys the controls, and the focus is given
    // back after it.
    const int focused = GetFocusedItem();
    SaveEditControl();
    m_bHideHiddenItems = !m_bHideHiddenItems;
    RebuildControls();
    if (focused >= 0) FocusItem(focused);
}

void CQueltView::OnUpdateHideHiddenItems(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bHideHiddenItems ? 1 : 0); }

void CQueltView::OnHScrollModeSwitch() {
    SaveEditControl();
    m_nHScrollMode = m_nHScrollMode ? 0 : 1;
    // The horizontal bar is kept when this mode is off.
    m_bKeepHorzBar = m_nHScrollMode ? FALSE : TRUE;
    if (!m_nHScrollMode) {
        // The bar becomes the card slider again, at its start until the rebuild sets the card.
        SetScrollRange(SB_HORZ, 0, std::max(m_nFinalCardIndex, 0));
        SetScrollPos(SB_HORZ, 0);
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        si.nMax = std::max(m_nFinalCardIndex, 0);
        si.nPage = 1;
        SetScrollInfo(SB_HORZ, &si, TRUE);
    }
    const int focused = GetFocusedItem();
    RebuildControls();
    // After the rebuild, the slider is moved to the card being shown.
    if (!m_nHScrollMode) SetCardSlider(m_nShownCard);
    if (focused >= 0) FocusItem(focused);
}

void CQueltView::OnUpdateHScrollMode(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nHScrollMode ? 1 : 0); }
