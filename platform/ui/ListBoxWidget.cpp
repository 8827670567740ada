/*
 * ListBoxWidget keeps its rows as three parallel vectors (texts, item data, check states) indexed
 * by row. A no-data list keeps only the count that SetCount sets. The selection is a list of
 * sorted half-open ranges [first, last) in m_sel, next to a caret, an anchor and a top row. Each
 * edit shifts these ranges and the caret, then refreshes the scroll bars and repaints. Painting
 * draws only the rows from m_top that fit, each either by itself with system colours or through
 * WM_DRAWITEM to the parent. Mouse and key input end in MoveCaretTo, which applies the single,
 * extended or multiple selection rules and sends LBN_SELCHANGE.
 */
#include "ListBoxWidget.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "Dc.h"
#include "QtText.h"
#include "QuietScrollBar.h"
#include "SysColors.h"
#include "Wnd.h"
#include "WndState.h"

// The style flags kept here decide sorting, the selection kind, owner drawing and no-data
// behaviour throughout.
ListBoxWidget::ListBoxWidget(QWidget* parent, DWORD st) : QAbstractScrollArea(parent), style(st) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    // A list of a million rows moves its thumb a pixel only every few thousand rows.
    setVerticalScrollBar(new QuietScrollBar(Qt::Vertical, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The row height starts at the font's line height and is never below 1 pixel.
    m_itemHeight = std::max(1, QFontMetrics(font()).height());
    // The vertical bar counts rows, not pixels: its value is the top row, as scrollContentsBy
    // reads it.
    verticalScrollBar()->setSingleStep(1);
}

int ListBoxWidget::Insert(int index, const CString& text) {
    // A no-data list holds no texts, so inserting is refused.
    if (noData()) return LB_ERR;
    const int n = Count();
    // An out-of-range index such as -1 appends.
    if (index < 0 || index > n) index = n;
    // Only appended strings are sorted, and an explicit index is honoured as given. upper_bound
    // puts a string after rows equal to it ignoring case: inserting "b" into a, B, c gives index
    // 2.
    if (style & LBS_SORT && index == n) {
        auto it = std::upper_bound(
            m_texts.begin(), m_texts.end(), text,
            [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
        index = static_cast<int>(it - m_texts.begin());
    }
    m_texts.insert(m_texts.begin() + index, text);
    m_data.insert(m_data.begin() + index, 0);
    m_checks.insert(m_checks.begin() + index, 0);
    // Selection ranges and the caret move with their rows.
    std::vector<std::pair<int, int>> out;
    // A range at or after the new row moves down one, and a range around it is split so the new
    // row stays unselected. For example, [2,5) with an insert at 3 becomes [2,3) and [4,6).
    for (auto [a, b] : m_sel) {
        if (a >= index)
            out.emplace_back(a + 1, b + 1);
        else if (b > index) {
            out.emplace_back(a, index);
            out.emplace_back(index + 1, b + 1);
        } else {
            out.emplace_back(a, b);
        }
    }
    m_sel = out;
    if (m_caret >= index) ++m_caret;
    UpdateBars();
    viewport()->update();
    return index;
}

// Lines added at the end in one go: the texts shared, the bars and the view updated once.
int ListBoxWidget::Append(const CString* texts, int n) {
    if (noData()) return LB_ERR;
    // A sorted list falls back to one Insert per line, which updates the bars and repaints once
    // per line.
    if (style & LBS_SORT) {
        for (int k = 0; k < n; ++k) Insert(-1, texts[k]);
        return Count();
    }
    const std::size_t total = m_texts.size() + static_cast<std::size_t>(std::max(0, n));
    m_texts.reserve(total);
    // A count of zero or less adds nothing and just returns the count.
    m_texts.insert(m_texts.end(), texts, texts + std::max(0, n));
    // Data and check vectors grow with zeros to stay parallel to the texts.
    m_data.resize(total, 0);
    m_checks.resize(total, 0);
    UpdateBars();
    viewport()->update();
    return Count();
}

int ListBoxWidget::Delete(int index) {
    // Returns the number of rows left, or LB_ERR for a bad index or a no-data list.
    if (noData() || index < 0 || index >= Count()) return LB_ERR;
    m_texts.erase(m_texts.begin() + index);
    m_data.erase(m_data.begin() + index);
    m_checks.erase(m_checks.begin() + index);
    std::vector<std::pair<int, int>> out;
    // Ranges before the row stay, ranges after it move up, and a range holding the row shrinks by
    // one. For example, [2,5) loses row 3 to become [2,4), while [3,4) is dropped.
    for (auto [a, b] : m_sel) {
        if (b <= index)
            out.emplace_back(a, b);
        else if (a > index)
            out.emplace_back(a - 1, b - 1);
        else if (b - 1 > a)
            out.emplace_back(a, b - 1);
    }
    m_sel = out;
    if (m_caret > index) --m_caret;
    // Deleting the last row leaves the caret at -1, meaning no caret.
    if (m_caret >= Count()) m_caret = Count() - 1;
    UpdateBars();
    viewport()->update();
    return Count();
}

// m_count is also cleared here, so a no-data list becomes empty too. -1 marks that there is no
// caret or anchor.
void ListBoxWidget::Reset() {
    m_texts.clear();
    m_data.clear();
    m_checks.clear();
    m_count = 0;
    m_sel.clear();
    m_caret = -1;
    m_anchor = -1;
    m_top = 0;
    UpdateBars();
    viewport()->update();
}

int ListBoxWidget::SetCount(int n) {
    // Only no-data lists take a count. The removal drops any selection at or past the new end.
    if (!noData() || n < 0) return LB_ERR;
    m_count = n;
    RemoveRange(n, INT32_MAX);
    if (m_caret >= n) m_caret = n - 1;
    // The top row is pulled back inside the list, to 0 when it empties.
    if (m_top >= n) m_top = std::max(0, n - 1);
    UpdateBars();
    viewport()->update();
    return 0;
}

CString ListBoxWidget::Text(int index) const {
    // For a no-data list or a bad index, the accessors return an empty string, LB_ERR, or 0
    // (unchecked).
    if (noData() || index < 0 || index >= Count()) return CString();
    return m_texts[static_cast<size_t>(index)];
}

DWORD_PTR ListBoxWidget::Data(int index) const {
    if (noData() || index < 0 || index >= Count()) return static_cast<DWORD_PTR>(LB_ERR);
    return m_data[static_cast<size_t>(index)];
}

int ListBoxWidget::SetData(int index, DWORD_PTR data) {
    if (noData() || index < 0 || index >= Count()) return LB_ERR;
    m_data[static_cast<size_t>(index)] = data;
    return 0;
}

int ListBoxWidget::Check(int index) const {
    if (noData() || index < 0 || index >= Count()) return 0;
    return m_checks[static_cast<size_t>(index)];
}

void ListBoxWidget::SetCheck(int index, int check) {
    if (noData() || index < 0 || index >= Count()) return;
    m_checks[static_cast<size_t>(index)] = check;
    // Only the changed row is repainted.
    viewport()->update(ItemRect(index));
}

// Any overlap is cut out first, then the range is added and sorted. Ranges that touch or overlap
// are merged: [0,2) and [2,4) become [0,4).
void ListBoxWidget::AddRange(int first, int last) {
    if (first >= last) return;
    RemoveRange(first, last);
    m_sel.emplace_back(first, last);
    std::sort(m_sel.begin(), m_sel.end());
    // Merge touching ranges.
    std::vector<std::pair<int, int>> out;
    for (auto r : m_sel) {
        if (!out.empty() && out.back().second >= r.first)
            out.back().second = std::max(out.back().second, r.second);
        else
            out.push_back(r);
    }
    m_sel = out;
}

// Cuts [first, last) out of every range, splitting one that straddles it: [0,10) minus [3,5) gives
// [0,3) and [5,10).
void ListBoxWidget::RemoveRange(int first, int last) {
    std::vector<std::pair<int, int>> out;
    for (auto [a, b] : m_sel) {
        if (b <= first || a >= last) {
            out.emplace_back(a, b);
            continue;
        }
        if (a < first) out.emplace_back(a, first);
        if (b > last) out.emplace_back(last, b);
    }
    m_sel = out;
}

int ListBoxWidget::CurSel() const {
    // A multiple-selection list reports its caret. A single-selection list reports the first
    // selected row, or LB_ERR when none is selected.
    if (multi()) return m_caret;
    return m_sel.empty() ? LB_ERR : m_sel.front().first;
}

int ListBoxWidget::SetCurSel(int index) {
    if (multi()) return LB_ERR;
    // The selection is cleared before the range check, so an index such as -1 deselects and
    // returns LB_ERR, leaving the caret and anchor where they were.
    m_sel.clear();
    if (index < 0 || index >= Count()) {
        viewport()->update();
        return LB_ERR;
    }
    m_sel.emplace_back(index, index + 1);
    m_caret = index;
    m_anchor = index;
    EnsureVisible(index);
    viewport()->update();
    return index;
}

bool ListBoxWidget::IsSelected(int index) const {
    for (auto [a, b] : m_sel)
        if (index >= a && index < b) return true;
    return false;
}

int ListBoxWidget::SetSel(int index, bool select) {
    if (!multi()) return LB_ERR;
    // -1 stands for every row. On an empty list it becomes SelectRange(0, -1), which swaps and
    // clamps to first 0 and last -1, and so returns LB_ERR.
    if (index == -1) return SelectRange(0, Count() - 1, select);
    if (index < 0 || index >= Count()) return LB_ERR;
    return SelectRange(index, index, select);
}

// The bounds are inclusive, may come in either order, and are clamped to the list, then turned
// half-open for AddRange and RemoveRange.
int ListBoxWidget::SelectRange(int first, int last, bool select) {
    if (first > last) std::swap(first, last);
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    if (first > last) return LB_ERR;
    if (select)
        AddRange(first, last + 1);
    else
        RemoveRange(first, last + 1);
    viewport()->update();
    return 0;
}

int ListBoxWidget::SelCount() const {
    if (!multi()) return LB_ERR;
    int n = 0;
    for (auto [a, b] : m_sel) n += b - a;
    return n;
}

// Rows are written in range order, stopping at max, so out must hold at least max entries.
int ListBoxWidget::SelItems(int max, int* out) const {
    int n = 0;
    for (auto [a, b] : m_sel)
        for (int i = a; i < b && n < max; ++i) out[n++] = i;
    return n;
}

// Only the caret moves; the selection stays as it is.
int ListBoxWidget::SetCaret(int index) {
    if (index < 0 || index >= Count()) return LB_ERR;
    m_caret = index;
    EnsureVisible(index);
    viewport()->update();
    return 0;
}

int ListBoxWidget::VisibleRows() const {
    // Only whole rows count, and at least 1: a 100-pixel viewport with 16-pixel rows shows 6.
    return std::max(1, viewport()->height() / std::max(1, m_itemHeight));
}

int ListBoxWidget::SetTop(int index) {
    // The top is clamped so the last page stays full: 50 rows with 6 visible allow a top of at
    // most 44.
    const int maxTop = std::max(0, Count() - VisibleRows());
    index = std::clamp(index, 0, maxTop);
    m_top = index;
    verticalScrollBar()->setValue(index);
    viewport()->update();
    return 0;
}

void ListBoxWidget::SetItemHeight(int h) {
    // Marking the height as set stops showEvent from asking the parent for one later.
    m_heightSet = true;
    m_itemHeight = std::max(1, h);
    UpdateBars();
    viewport()->update();
}

void ListBoxWidget::SetHorizontalExtent(int cx) {
    m_extent = std::max(0, cx);
    UpdateBars();
}

int ListBoxWidget::FindPrefix(int after, const CString& prefix) const {
    const int n = Count();
    if (noData() || n == 0) return LB_ERR;
    const std::string_view want = prefix.View();
    // The walk starts after the given row and wraps, visiting each row once. The + n keeps the
    // index non-negative when after is -1.
    for (int k = 1; k <= n; ++k) {
        const int i = (after + k + n) % n;
        // The line's first bytes, as long as the prefix, compared in place (no copy per line).
        std::string_view head = m_texts[static_cast<size_t>(i)].View();
        // Only the row's first prefix-length bytes are compared, and a shorter row is compared
        // whole.
        if (head.size() > want.size()) head = head.substr(0, want.size());
        if (CompareCodes932(head, want, true) == 0) return i;
    }
    return LB_ERR;
}

int ListBoxWidget::FindExact(int after, const CString& text) const {
    const int n = Count();
    if (noData() || n == 0) return LB_ERR;
    for (int k = 1; k <= n; ++k) {
        const int i = (after + k + n) % n;
        if (m_texts[static_cast<size_t>(i)].CompareNoCase(text) == 0) return i;
    }
    return LB_ERR;
}

QRect ListBoxWidget::ItemRect(int index) const {
    // Rows are placed relative to the top row, so rows above it get a negative y. With top 10 and
    // 16-pixel rows, row 12 starts at y 32. They are shifted left by the horizontal scroll and are
    // at least as wide as the extent.
    return QRect(-horizontalScrollBar()->value(), (index - m_top) * m_itemHeight,
                 std::max(viewport()->width(), m_extent), m_itemHeight);
}

int ListBoxWidget::ItemAt(QPoint p, bool* outside) const {
    // A point is outside when it lies above the rows, past the last row, or beyond the viewport's
    // width. The index is still clamped to a real row.
    const int i = m_top + p.y() / std::max(1, m_itemHeight);
    const bool out = p.y() < 0 || i >= Count() || p.x() < 0 || p.x() >= viewport()->width();
    if (outside) *outside = out;
    return std::clamp(i, 0, std::max(0, Count() - 1));
}

void ListBoxWidget::UpdateBars() {
    QScrollBar* v = verticalScrollBar();
    // The vertical range is in rows and the horizontal range in pixels. When the list shrinks, the
    // top is pulled back to the new maximum.
    v->setRange(0, std::max(0, Count() - VisibleRows()));
    v->setPageStep(VisibleRows());
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, m_extent - viewport()->width()));
    h->setPageStep(viewport()->width());
    if (m_top > v->maximum()) m_top = v->maximum();
}

void ListBoxWidget::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // A resize changes both the number of visible rows and the width, so both bars are recomputed.
    UpdateBars();
}

void ListBoxWidget::scrollContentsBy(int, int) {
    // The offsets are ignored: the new top is read from the bar and the whole viewport repaints.
    m_top = verticalScrollBar()->value();
    viewport()->update();
}

// Scrolls as little as possible: a row above the top becomes the top, and a row below the view
// becomes the last visible row. With top 0 and 6 visible rows, row 8 makes the top 3.
void ListBoxWidget::EnsureVisible(int index) {
    if (index < 0) return;
    if (index < m_top)
        SetTop(index);
    else if (index >= m_top + VisibleRows())
        SetTop(index - VisibleRows() + 1);
}

void ListBoxWidget::NotifySelChange() {
    if (WndState* st = WndState::Of(this)) NotifyParent(st, LBN_SELCHANGE);
}

void ListBoxWidget::DrawRow(QPainter& p, int index, const QRect& r) {
    const bool selected = IsSelected(index);
    const bool focus = hasFocus() && index == m_caret;
    WndState* st = WndState::Of(this);
    // An owner-drawn row is drawn only by the parent: a DRAWITEMSTRUCT describing the row goes out
    // as WM_DRAWITEM with a CDC over this painter, and nothing is drawn here.
    if (ownerDraw() && st) {
        CDC dc;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = st->id;
        dis.itemID = static_cast<UINT>(index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) |
                        (isEnabled() ? 0 : ODS_DISABLED);
        dis.hwndItem = CWnd::HandleOf(this);
        // QRect right() and bottom() are inclusive, while a RECT ends one pixel past, hence the +
        // 1.
        dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        // A no-data list has no item data, so the parent gets 0.
        dis.itemData = noData() ? 0 : m_data[static_cast<size_t>(index)];
        dc.BeginOnPainter(&p);
        // The window's own font is selected so the parent draws with it.
        if (st->font) dc.SelectObject(static_cast<HGDIOBJ>(st->font));
        dis.hDC = dc.m_hDC;
        if (WndState* parent = ParentWindowState(this))
            DispatchToWindow(parent, WM_DRAWITEM, st->id, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    const COLORREF bg = selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW);
    const COLORREF fg = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    p.fillRect(r, QColor(GetRValue(bg), GetGValue(bg), GetBValue(bg)));
    int x = r.left() + 2;
    if (checkList) {
        // The check box is at most 13 pixels, smaller for short rows, and centred in the row. The
        // text starts 4 pixels to its right.
        const int box = std::min(13, m_itemHeight - 2);
        const QRect b(r.left() + 2, r.top() + (m_itemHeight - box) / 2, box, box);
        p.fillRect(b, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(b.adjusted(0, 0, -1, -1));
        // A checked row gets a tick drawn as two lines.
        if (m_checks[static_cast<size_t>(index)]) {
            p.drawLine(b.left() + 2, b.center().y(), b.center().x(), b.bottom() - 2);
            p.drawLine(b.center().x(), b.bottom() - 2, b.right() - 2, b.top() + 2);
        }
        x = b.right() + 4;
    }
    p.setPen(QColor(GetRValue(fg), GetGValue(fg), GetBValue(fg)));
    // One line per row, as the system's list box draws it: a text that holds line breaks shows
    // them as blanks, never as lines squeezed into the row.
    p.drawText(QRect(x, r.top(), r.width() - x, r.height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextExpandTabs | Qt::TextSingleLine,
               ToWindowText(m_texts[static_cast<size_t>(index)]));
    // A dotted focus rectangle surrounds the caret row while the list has focus.
    if (focus) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void ListBoxWidget::showEvent(QShowEvent* e) {
    QAbstractScrollArea::showEvent(e);
    // Only a fixed owner-drawn list whose height was never set asks its parent, and only once,
    // since the flag is set before the message goes out.
    if (m_heightSet || !(style & LBS_OWNERDRAWFIXED)) return;
    m_heightSet = true;
    WndState* st = WndState::Of(this);
    WndState* parent = st ? ParentWindowState(this) : nullptr;
    if (!parent) return;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = st->id;
    mis.itemHeight = static_cast<UINT>(m_itemHeight);
    DispatchToWindow(parent, WM_MEASUREITEM, st->id, reinterpret_cast<LPARAM>(&mis));
    // A reply of 0 or the same height keeps the current height.
    if (mis.itemHeight > 0 && static_cast<int>(mis.itemHeight) != m_itemHeight) {
        m_itemHeight = static_cast<int>(mis.itemHeight);
        UpdateBars();
        viewport()->update();
    }
}

QVariant ListBoxWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return isEnabled();
        case Qt::ImHints:
            return static_cast<int>(inputMethodHints());
        case Qt::ImCursorRectangle: {
            // The composition shows at the caret row.
            const QRect row = m_caret >= 0 ? ItemRect(m_caret) : QRect(0, 0, 1, m_itemHeight);
            return QRect(viewport()->mapTo(this, row.topLeft()), QSize(1, row.height()));
        }
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void ListBoxWidget::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    // Below the rows: the list colour its parent gave (WM_CTLCOLORLISTBOX), else the window's.
    const COLORREF bg = GetSysColor(COLOR_WINDOW);
    p.fillRect(viewport()->rect(), autoFillBackground()
                                       ? palette().color(QPalette::Base)
                                       : QColor(GetRValue(bg), GetGValue(bg), GetBValue(bg)));
    p.setFont(font());
    // The + 1 and the <= include a partly shown row at the bottom. Each row is clipped to its
    // rectangle so owner drawing cannot spill into a neighbour.
    const int rows = viewport()->height() / std::max(1, m_itemHeight) + 1;
    for (int i = m_top; i < Count() && i <= m_top + rows; ++i) {
        p.save();
        const QRect r = ItemRect(i);
        p.setClipRect(r);
        DrawRow(p, i, r);
        p.restore();
    }
}

void ListBoxWidget::MoveCaretTo(int index, Qt::KeyboardModifiers mods, bool fromMouse) {
    if (Count() == 0) return;
    // The index is clamped to the list, and an empty list is left alone.
    index = std::clamp(index, 0, Count() - 1);
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    if (!multi()) {
        SetCurSel(index);
    } else if (style & LBS_EXTENDEDSEL) {
        // Shift extends from the anchor, which stays put, and Ctrl+Shift keeps the other ranges.
        // With the anchor at 2 and the index at 5, [2,6) is selected.
        if (shift && m_anchor >= 0) {
            if (!ctrl) m_sel.clear();
            AddRange(std::min(m_anchor, index), std::max(m_anchor, index) + 1);
        } else if (ctrl && fromMouse) {
            if (IsSelected(index))
                RemoveRange(index, index + 1);
            else
                AddRange(index, index + 1);
            m_anchor = index;
        } else if (!ctrl) {
            m_sel.clear();
            AddRange(index, index + 1);
            m_anchor = index;
        }
    } else if (fromMouse) {  // LBS_MULTIPLESEL: a click toggles
        if (IsSelected(index))
            RemoveRange(index, index + 1);
        else
            AddRange(index, index + 1);
    }
    m_caret = index;
    EnsureVisible(index);
    viewport()->update();
    // LBN_SELCHANGE is sent after every call, even when the selection did not change.
    NotifySelChange();
}

void ListBoxWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Focus is taken before the hit test, so a click below the rows still focuses the list.
    setFocus(Qt::MouseFocusReason);
    bool outside = false;
    const int i = ItemAt(e->position().toPoint(), &outside);
    if (outside || Count() == 0) return;
    // The first 17 pixels of a check-list row (a 2-pixel margin, the 13-pixel box, and 2 more)
    // toggle the check, and the click then also selects the row.
    if (checkList && e->position().x() < 2 + 13 + 2) {
        SetCheck(i, !Check(i));
        if (WndState* st = WndState::Of(this)) NotifyParent(st, 9 /* CLBN_CHKCHANGE */);
    }
    MoveCaretTo(i, e->modifiers(), true);
}

void ListBoxWidget::mouseMoveEvent(QMouseEvent* e) {
    // Multiple-selection lists ignore drags. In an extended list a drag acts as Shift, extending
    // from the anchor. Because ItemAt clamps, dragging below the list picks the last row.
    if (!(e->buttons() & Qt::LeftButton) || (style & LBS_MULTIPLESEL)) return;
    const int i = ItemAt(e->position().toPoint(), nullptr);
    if (i != m_caret)
        MoveCaretTo(i, multi() ? (e->modifiers() | Qt::ShiftModifier) : e->modifiers(), true);
}

// QWidget's default handler ignores the release; accepting it here keeps it from reaching the
// parent.
void ListBoxWidget::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

// The double click notifies only over a row. The press before it has already selected the row.
void ListBoxWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    bool outside = false;
    ItemAt(e->position().toPoint(), &outside);
    if (!outside)
        if (WndState* st = WndState::Of(this)) NotifyParent(st, LBN_DBLCLK);
}

void ListBoxWidget::keyPressEvent(QKeyEvent* e) {
    const int n = Count();
    int target = -1;
    bool moves = true;  // a key that moves the caret
    // With no caret, moves count from row 0, and Down picks row 0 rather than row 1.
    const int from = m_caret < 0 ? 0 : m_caret;
    switch (e->key()) {
        case Qt::Key_Up:
            target = from - 1;
            break;
        case Qt::Key_Down:
            target = m_caret < 0 ? 0 : from + 1;
            break;
        case Qt::Key_PageUp:
            // Page keys move by one less than the visible rows, so one row stays in view: 6
            // visible rows move 5.
            target = from - (VisibleRows() - 1);
            break;
        case Qt::Key_PageDown:
            target = from + (VisibleRows() - 1);
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = n - 1;
            break;
        case Qt::Key_Space:
            // In a check list, Space toggles the caret row's check. Otherwise, in a
            // multiple-selection list, it toggles the caret row's selection, which is why
            // fromMouse is true.
            if (checkList && m_caret >= 0) {
                SetCheck(m_caret, !Check(m_caret));
                if (WndState* st = WndState::Of(this)) NotifyParent(st, 9);
                return;
            }
            if ((style & LBS_MULTIPLESEL) && m_caret >= 0) {
                MoveCaretTo(m_caret, Qt::NoModifier, true);
                return;
            }
            moves = false;
            break;
        default:
            moves = false;
            break;
    }
    if (moves) {
        // Targets are clamped to the list, and the modifiers pass through so Shift with an arrow
        // extends an extended selection.
        if (n > 0) MoveCaretTo(std::clamp(target, 0, n - 1), e->modifiers(), false);
        return;
    }
    // A typed character selects the next row whose text begins with it.
    const QString t = e->text();
    // The search starts after the caret and wraps: with the caret on row 3, typing b finds the
    // next row from 4 on that begins with b, wrapping back to row 0.
    if (!t.isEmpty() && t.at(0).isPrint() && hasStrings() && !noData()) {
        const int i = FindPrefix(m_caret, FromQString(t));
        if (i >= 0) MoveCaretTo(i, Qt::NoModifier, false);
        return;
    }
    // Any other key goes to the scroll area's default handling.
    QAbstractScrollArea::keyPressEvent(e);
}
