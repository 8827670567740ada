/*
 * Shows and edits a very large text through LargeTextLayout, with painting and hit testing done
 * here. Keys, mouse and input method events end in either MoveCaret, which moves m_caret and
 * m_anchor, or Edit, which replaces text in the layout and collapses the selection. Both then call
 * EnsureCaretVisible and repaint. The vertical scroll bar's value is the index of the first row
 * shown, and the horizontal one's is a pixel offset. Because rows are laid out and measured only
 * as they are drawn or visited, m_widest and the row count grow as the user looks around, and
 * paintEvent refreshes the scroll ranges after drawing.
 */
#include "LargeTextWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <cmath>

#include "Cp932Input.h"
#include "EditUndoTracker.h"
#include "KeyText.h"

namespace {

// The most text the input method is shown around the caret.
constexpr int kSurroundingReach = 512;

// A scroll bar holds ints: a row wider than some billion pixels scrolls only that far.
int ScrollPixels(double x) { return static_cast<int>(std::min(std::ceil(x), 1e9)); }

// Word moves treat a run of characters of one class as one word; isSpace also holds for '\n', so
// line breaks count as Space here.
enum class CharClass { Space, Word, Wide, Other };

CharClass ClassOf(QChar c) {
    if (c.isSpace()) return CharClass::Space;
    if (c.unicode() >= 0x2E80) return CharClass::Wide;
    if (c.isLetterOrNumber() || c == QLatin1Char('_')) return CharClass::Word;
    return CharClass::Other;
}

}  // namespace

// The advance function reads m_textFont each time it is called, so after a font change the layout
// only needs ForgetAdvances. Kerning is off so that single-character advances add up to the width
// of a run drawn as one string.
LargeTextWidget::LargeTextWidget(QWidget* parent)
    : QAbstractScrollArea(parent), m_layout([this](char16_t c) {
          return static_cast<float>(QFontMetricsF(m_textFont).horizontalAdvance(QChar(c)));
      }) {
    m_textFont = font();
    m_textFont.setKerning(false);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    // The bars are hidden but still hold the scroll state: the vertical value is a row index, the
    // horizontal one pixels.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UpdateWrapWidth();
}

// ---- Text and selection ---------------------------------------------------------------------

void LargeTextWidget::SetText(const QString& text) {
    m_layout.SetText(text);
    // The new text's rows are unmeasured, so the horizontal range starts again from nothing.
    m_widest = 0;
    Restart();
}

// Collapses the selection to 0, empties undo and scrolls to the top; SetText calls it after
// replacing the text.
void LargeTextWidget::Restart() {
    m_anchor = m_caret = 0;
    m_caretAtRowEnd = false;
    m_preferredX = -1;
    ClearUndo();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
    emit textChanged();
}

QString LargeTextWidget::SelectedText() const {
    return Text().mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

// Both ends are clamped to the text, so out-of-range values select up to its end.
void LargeTextWidget::SetSelection(int anchor, int caret) {
    const int n = m_layout.Length();
    m_anchor = std::clamp(anchor, 0, n);
    m_caret = std::clamp(caret, 0, n);
    m_caretAtRowEnd = false;
    m_preferredX = -1;
    m_undo.Break();
    EnsureCaretVisible();
    RestartBlink();
}

void LargeTextWidget::InsertText(const QString& text) {
    Edit(SelectionStart(), SelectionEnd() - SelectionStart(), text, EditUndo::Kind::Whole);
}

void LargeTextWidget::Copy() const {
    if (m_caret != m_anchor) QGuiApplication::clipboard()->setText(SelectedText());
}

void LargeTextWidget::Cut() {
    if (m_readOnly || m_caret == m_anchor) return;
    Copy();
    InsertText(QString());
}

void LargeTextWidget::Undo() {
    if (!m_undo.CanUndo() || m_readOnly) return;
    // The edit taken back is the one the next undo brings back.
    const EditUndo::Change back = m_undo.Undo();
    m_layout.Replace(back.pos, static_cast<int>(back.removed.size()), back.inserted);
    m_anchor = m_caret = back.pos + static_cast<int>(back.inserted.size());
    m_caretAtRowEnd = false;
    m_preferredX = -1;
    UpdateScrollBars();
    EnsureCaretVisible();
    emit textChanged();
}

void LargeTextWidget::ClearUndo() {
    m_undo.Empty();
}

// An empty edit is dropped without touching undo. The removed text is read before Replace, which
// would otherwise have discarded it. The caret goes after the inserted text: pos 5, length 3, text
// "xy" leaves it at 7.
void LargeTextWidget::Edit(int pos, int length, const QString& text, EditUndo::Kind kind) {
    if (length == 0 && text.isEmpty()) return;
    m_undo.Record({pos, Text().mid(pos, length), text}, kind);
    m_layout.Replace(pos, length, text);
    m_anchor = m_caret = pos + static_cast<int>(text.size());
    m_caretAtRowEnd = false;
    m_preferredX = -1;
    UpdateScrollBars();
    EnsureCaretVisible();
    RestartBlink();
    emit textChanged();
}

void LargeTextWidget::TypeText(const QString& text) {
    if (m_readOnly) return;
    Edit(SelectionStart(), SelectionEnd() - SelectionStart(), text, EditUndo::Kind::Typing);
}

// A selection is deleted whole, whatever the range. Otherwise the range is clamped and ordered, so
// Backspace at 0 gives from -1 → 0 and to 0, and nothing happens.
void LargeTextWidget::DeleteSelectionOr(int from, int to) {
    if (m_readOnly) return;
    if (m_caret != m_anchor) {
        Edit(SelectionStart(), SelectionEnd() - SelectionStart(), QString(), EditUndo::Kind::Whole);
        return;
    }
    from = std::clamp(from, 0, m_layout.Length());
    to = std::clamp(to, 0, m_layout.Length());
    if (from > to) std::swap(from, to);
    if (from < to) Edit(from, to - from, QString(), EditUndo::Kind::Deletion);
}

// ---- Styles ---------------------------------------------------------------------------------

void LargeTextWidget::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    viewport()->update();
}

void LargeTextWidget::SetWrap(bool wrap) {
    if (wrap == m_wrap) return;
    m_wrap = wrap;
    UpdateWrapWidth();
}

void LargeTextWidget::SetSingleLine(bool single) {
    // A single-line edit never wraps.
    m_singleLine = single;
    if (single) SetWrap(false);
    viewport()->update();
}

void LargeTextWidget::SetAlignment(Qt::Alignment align) {
    // Only the horizontal flags are kept; RowLeft tests only Right and HCenter, anything else is
    // left-aligned.
    m_align = align & Qt::AlignHorizontal_Mask;
    viewport()->update();
}

void LargeTextWidget::SetEdge(EditEdge edge) {
    m_edge = edge;
    setFrameStyle(edge == EditEdge::None ? QFrame::NoFrame : QFrame::Box | QFrame::Plain);
    setLineWidth(EditEdgeWidth(edge));
    // Only the no-edge style sets the margin; other edges keep the margin in effect.
    if (edge == EditEdge::None) m_margin = 1;
    UpdateWrapWidth();
    update();
}

// ---- Geometry -------------------------------------------------------------------------------

int LargeTextWidget::LineHeight() const {
    // At least 1, so the row arithmetic that divides by it never divides by zero.
    return std::max(1, static_cast<int>(std::ceil(QFontMetricsF(m_textFont).lineSpacing())));
}

int LargeTextWidget::VisibleRows() const {
    if (m_singleLine) return 1;
    // The whole rows that fit between the margins, and at least one.
    return std::max(1, (viewport()->height() - 2 * m_margin) / LineHeight());
}

int LargeTextWidget::FirstVisibleRow() const { return verticalScrollBar()->value(); }

void LargeTextWidget::ScrollRows(int rows) {
    verticalScrollBar()->setValue(verticalScrollBar()->value() + rows);
}

int LargeTextWidget::RowTop(int row) const {
    // The one row of a single-line edit is centred vertically, whatever row is asked for.
    if (m_singleLine) return (viewport()->height() - LineHeight()) / 2;
    return m_margin + (row - FirstVisibleRow()) * LineHeight();
}

// Row x positions are relative to this left edge. A right or centred row is shifted into the spare
// room: room 200, row 50 gives +150 right or +75 centred. A row wider than the room stays at the
// left.
double LargeTextWidget::RowLeft(int row) const {
    double left = static_cast<double>(m_margin - horizontalScrollBar()->value());
    if (m_align & (Qt::AlignRight | Qt::AlignHCenter)) {
        const double room = static_cast<double>(viewport()->width() - 2 * m_margin);
        const double width = m_layout.RowWidth(row);
        if (width < room) left += (m_align & Qt::AlignRight) ? room - width : (room - width) / 2;
    }
    return left;
}

// A position where a row wraps is both the end of one row and the start of the next.
// m_caretAtRowEnd picks the earlier row, so End on a wrapped row keeps the caret on that row
// instead of the next one's start.
int LargeTextWidget::CaretRow() const {
    const int row = m_layout.RowOf(m_caret);
    if (m_caretAtRowEnd && row > 0 && m_layout.RowStart(row) == m_caret && m_layout.RowWraps(row - 1))
        return row - 1;
    return row;
}

QRect LargeTextWidget::CaretRect() const {
    const int row = CaretRow();
    const double x = RowLeft(row) + m_layout.XOf(row, m_caret);
    return QRect(static_cast<int>(std::floor(x)), RowTop(row), 1, LineHeight());
}

// A single-line edit always hits the caret's row. Otherwise the row comes from y, and a point
// above the top margin takes the row before the first visible one. Integer division would give the
// first row for small negative offsets, so a drag above the view could not move up.
void LargeTextWidget::PosAtPoint(const QPoint& p, int& pos, bool& atRowEnd) const {
    int row = m_singleLine ? CaretRow() : FirstVisibleRow() + (p.y() - m_margin) / LineHeight();
    if (!m_singleLine && p.y() < m_margin) row = FirstVisibleRow() - 1;
    row = m_layout.ClampRow(row);
    pos = m_layout.PosAt(row, static_cast<double>(p.x()) - RowLeft(row));
    // A hit at the end of a wrapping row stays on that row, as End does.
    atRowEnd = pos == m_layout.RowEnd(row) && m_layout.RowWraps(row);
}

void LargeTextWidget::UpdateWrapWidth() {
    // 0 turns wrapping off; when wrapping, the width is at least 1 pixel.
    const double width = m_wrap ? std::max(1.0, static_cast<double>(viewport()->width() - 2 * m_margin)) : 0.0;
    // The row at the top stays at the top: its text is found again among the new rows (which
    // are laid out only as far as that).
    const int top = width != m_layout.WrapWidth() && FirstVisibleRow() > 0 ? m_layout.RowStart(FirstVisibleRow()) : 0;
    // The top row's start is read before this call, because new wrapping makes old row indices
    // meaningless.
    m_layout.SetWrapWidth(width);
    UpdateScrollBars();
    // RowOf lays rows out only as far as that position, so keeping the view costs layout up to the
    // top row only.
    if (top > 0) verticalScrollBar()->setValue(m_layout.RowOf(top));
    viewport()->update();
}

void LargeTextWidget::UpdateScrollBars() {
    const int visible = VisibleRows();
    QScrollBar* v = verticalScrollBar();
    // The vertical range counts rows and may rest on an estimated row count, so it is set again as
    // layout proceeds.
    v->setRange(0, std::max(0, m_layout.RowCount() - visible));
    v->setPageStep(visible);
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width();
    // Unwrapped, as wide as the widest row shown so far.
    const int widest = m_wrap ? 0 : ScrollPixels(m_widest) + 2 * m_margin + 1;
    h->setRange(0, std::max(0, widest - width));
    h->setPageStep(std::max(1, width));
    h->setSingleStep(std::max(1, LineHeight()));
}

void LargeTextWidget::EnsureCaretVisible() {
    const int row = CaretRow();
    if (!m_singleLine) {
        QScrollBar* v = verticalScrollBar();
        // Vertical scrolling is as small as possible: only enough to bring the caret's row to the
        // top or bottom edge.
        if (row < v->value())
            v->setValue(row);
        else if (row >= v->value() + VisibleRows())
            v->setValue(row - VisibleRows() + 1);
    }
    // Horizontally the view jumps so the caret ends a third in from the edge it crossed. Width
    // 600, caret past the right edge: the value becomes x − 400, putting the caret two thirds
    // across.
    if (!m_wrap) {
        // The scroll range reaches at least as far as the caret and its row.
        const double caretX = m_layout.XOf(row, m_caret);
        const double rowWidth = std::max(caretX, m_layout.RowWidthEstimate(row));
        if (rowWidth > m_widest) {
            m_widest = rowWidth;
            UpdateScrollBars();
        }
        QScrollBar* h = horizontalScrollBar();
        const int x = ScrollPixels(caretX) + m_margin;
        const int width = viewport()->width() - 2 * m_margin;
        if (x < h->value() + m_margin)
            h->setValue(std::max(0, x - width / 3));
        else if (x >= h->value() + m_margin + width)
            h->setValue(x - 2 * width / 3);
    }
    viewport()->update();
}

// Painting reads the scroll values directly, so a scroll only needs a repaint.
void LargeTextWidget::scrollContentsBy(int, int) { viewport()->update(); }

void LargeTextWidget::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateWrapWidth();
}

void LargeTextWidget::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        m_textFont = font();
        m_textFont.setKerning(false);
        // The layout's cached advances came from the old font; with them goes the widest row
        // measured.
        m_layout.ForgetAdvances();
        m_widest = 0;
        UpdateScrollBars();
        viewport()->update();
    }
}

// ---- Painting -------------------------------------------------------------------------------

bool LargeTextWidget::event(QEvent* e) {
    // The frame is painted by the widget itself, the text by its viewport.
    const bool done = QAbstractScrollArea::event(e);
    // The frame is drawn after the base class paint so it lies over whatever that painted.
    if (e->type() == QEvent::Paint && m_edge) {
        QPainter painter(this);
        DrawEditEdge(this, painter, *m_edge);
    }
    return done;
}

void LargeTextWidget::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().brush(QPalette::Base));
    painter.setFont(m_textFont);
    // Rows are laid out as far as they are drawn (a scroll bar that reached past the estimated
    // count shows the last rows).
    const int first = m_singleLine ? CaretRow() : m_layout.ClampRow(FirstVisibleRow());
    const int last = m_singleLine ? first : m_layout.ClampRow(first + VisibleRows());
    const double widest = m_widest;
    for (int row = first; row <= last; ++row) {
        DrawRow(painter, row);
        if (!m_wrap) m_widest = std::max(m_widest, m_layout.RowWidthEstimate(row));
    }
    const QRect caret = CaretRect();
    // The composition is painted over a Base-filled box so the text beneath does not show through;
    // no caret is drawn while it is shown.
    if (!m_preedit.isEmpty()) {
        // The composition is shown over the text at the caret, underlined.
        const QFontMetricsF fm(m_textFont);
        const QRectF box(caret.left(), caret.top(), fm.horizontalAdvance(m_preedit), caret.height());
        painter.fillRect(box, palette().brush(QPalette::Base));
        QFont underlined = m_textFont;
        underlined.setUnderline(true);
        painter.setFont(underlined);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QPointF(box.left(), box.top() + fm.ascent()), m_preedit);
        painter.setFont(m_textFont);
    } else if (hasFocus() && m_caretShown && !m_readOnly) {
        painter.fillRect(caret, palette().color(QPalette::Text));
    }
    // The scroll bars follow what the rows laid out and measured have shown of the text.
    const QScrollBar* v = verticalScrollBar();
    // Drawing may have laid out more rows and refined the row count, or found a wider row; the
    // ranges follow only when either changed.
    if (m_widest != widest || v->maximum() != std::max(0, m_layout.RowCount() - VisibleRows()))
        UpdateScrollBars();
}

// Only the characters in view are walked and drawn. SeekX starts near the view's left edge, then
// single advances find the first character reaching into view and the last one past its right
// edge.
void LargeTextWidget::DrawRow(QPainter& painter, int row) {
    const int start = m_layout.RowStart(row);
    const int end = m_layout.RowEnd(row);
    const double left = RowLeft(row);
    const int top = RowTop(row);
    const double ascent = static_cast<double>(QFontMetricsF(m_textFont).ascent());
    // Only the part in view: a row that runs on may be millions of characters long.
    const double viewLeft = -left;
    const double viewRight = viewLeft + static_cast<double>(viewport()->width());
    const QString& text = m_layout.Text();
    double x = 0;
    int i = m_layout.SeekX(row, viewLeft, x);
    while (i < end) {
        const double w = m_layout.AdvanceAt(i, x);
        if (x + w >= viewLeft) break;
        x += w;
        ++i;
    }
    const int from = i;
    const double fromX = x;
    while (i < end && x <= viewRight) x += m_layout.AdvanceAt(i++, x);
    const int to = i;

    // Text is drawn in runs between TABs; each TAB is skipped and the next run starts at the x
    // XFrom gives after it. The pass at k == to draws the last run.
    auto drawText = [&](const QPen& pen) {
        painter.setPen(pen);
        double runX = fromX;
        int runStart = from;
        for (int k = from; k <= to; ++k) {
            if (k < to && text.at(k) != QLatin1Char('\t')) continue;
            if (k > runStart)
                painter.drawText(QPointF(left + runX, top + ascent), text.mid(runStart, k - runStart));
            if (k < to) {
                runX = m_layout.XFrom(runStart, runX, k + 1);
                runStart = k + 1;
            }
        }
    };
    drawText(QPen(palette().color(QPalette::Text)));

    // The selection: its part of the row, and its line break as a little room after the text.
    const int selStart = SelectionStart();
    const int selEnd = SelectionEnd();
    // No selection, or one that does not touch this row, draws nothing more.
    if (selStart == selEnd || selEnd < start || selStart > end) return;
    const int a = std::clamp(selStart, from, to);
    const int b = std::clamp(selEnd, from, to);
    const double xa = m_layout.XFrom(from, fromX, a);
    double xb = m_layout.XFrom(a, xa, b);
    // A selection running past a row that ends a line shows its line break as a space's width.
    // That happens only when the row's end is in view and the row is not the last of the text.
    if (selEnd > end && end == to && !m_layout.RowWraps(row) && end < m_layout.Length())
        xb += static_cast<double>(QFontMetricsF(m_textFont).horizontalAdvance(QLatin1Char(' ')));
    if (xb <= xa) return;
    const QRectF band(left + xa, top, xb - xa, LineHeight());
    // The highlight draws the same runs again in HighlightedText, clipped to the band, so only the
    // selected part changes colour.
    painter.save();
    painter.setClipRect(band);
    painter.fillRect(band, palette().brush(QPalette::Highlight));
    drawText(QPen(palette().color(QPalette::HighlightedText)));
    painter.restore();
}

// ---- Keys -----------------------------------------------------------------------------------

void LargeTextWidget::MoveCaret(int pos, bool extend, bool atRowEnd) {
    // Without extend the anchor follows the caret; with it, the anchor stays and the selection
    // grows or shrinks.
    m_caret = std::clamp(pos, 0, m_layout.Length());
    if (!extend) m_anchor = m_caret;
    m_caretAtRowEnd = atRowEnd;
    m_undo.Break();
    EnsureCaretVisible();
    RestartBlink();
}

// Skips spaces before pos, line breaks included, and then one run of the class before them,
// stopping at a line break. "foo bar" from 7 gives 4; "foo  " from 5 gives 0.
int LargeTextWidget::WordStartBefore(int pos) const {
    const QString& t = Text();
    while (pos > 0 && ClassOf(t.at(pos - 1)) == CharClass::Space) --pos;
    if (pos == 0) return 0;
    const CharClass c = ClassOf(t.at(pos - 1));
    while (pos > 0 && ClassOf(t.at(pos - 1)) == c && t.at(pos - 1) != QLatin1Char('\n')) --pos;
    return pos;
}

// Passes a run of one class, or a single line break alone, then the spaces after it on the same
// line. "foo bar" from 0 gives 4.
int LargeTextWidget::WordEndAfter(int pos) const {
    const QString& t = Text();
    const int n = m_layout.Length();
    if (pos < n && t.at(pos) != QLatin1Char('\n')) {
        const CharClass c = ClassOf(t.at(pos));
        while (pos < n && ClassOf(t.at(pos)) == c && t.at(pos) != QLatin1Char('\n')) ++pos;
    } else if (pos < n) {
        ++pos;
    }
    while (pos < n && ClassOf(t.at(pos)) == CharClass::Space && t.at(pos) != QLatin1Char('\n')) ++pos;
    return pos;
}

bool LargeTextWidget::MoveByKey(QKeyEvent* e) {
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        int what;
    };
    enum { kLeft, kRight, kWordLeft, kWordRight, kUp, kDown, kHome, kEnd, kTop, kBottom, kPageUp, kPageDown };
    static const Move moves[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, kLeft},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, kRight},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, kWordLeft},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, kWordRight},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, kUp},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, kDown},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, kHome},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, kEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, kTop},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, kBottom},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, kPageUp},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, kPageDown},
    };
    for (const Move& m : moves) {
        // The select sequence is tested first, so a key that extends is never taken as a plain
        // move.
        const bool extend = e->matches(m.select);
        if (!extend && !e->matches(m.move)) continue;
        const int row = CaretRow();
        // Left or Right with a selection collapse it to its near edge instead of moving one
        // character.
        const bool collapse = !extend && m_caret != m_anchor;
        // Up and Down aim at the x the caret had when vertical moving began and keep it across
        // moves. At x 120 through a row 40 wide, the caret stops at 40, but the next Down aims at
        // 120 again.
        auto vertical = [&](int rows) {
            const int target = m_layout.ClampRow(row + rows);
            if (m_preferredX < 0) m_preferredX = m_layout.XOf(row, m_caret);
            const double keepX = m_preferredX;
            const int pos = m_layout.PosAt(target, keepX);
            MoveCaret(pos, extend, pos == m_layout.RowEnd(target) && m_layout.RowWraps(target));
            m_preferredX = keepX;
        };
        switch (m.what) {
            case kLeft:
                MoveCaret(collapse ? SelectionStart() : m_caret - 1, extend);
                break;
            case kRight:
                MoveCaret(collapse ? SelectionEnd() : m_caret + 1, extend);
                break;
            case kWordLeft:
                MoveCaret(WordStartBefore(m_caret), extend);
                break;
            case kWordRight:
                MoveCaret(WordEndAfter(m_caret), extend);
                break;
            case kUp:
                vertical(-1);
                break;
            case kDown:
                vertical(1);
                break;
            case kHome:
                MoveCaret(m_layout.RowStart(row), extend);
                break;
            case kEnd:
                MoveCaret(m_layout.RowEnd(row), extend, m_layout.RowWraps(row));
                break;
            case kTop:
                MoveCaret(0, extend);
                break;
            case kBottom:
                MoveCaret(m_layout.Length(), extend);
                break;
            case kPageUp:
                // The view moves a page and the caret the same number of rows, so it keeps its
                // place in the view.
                ScrollRows(-VisibleRows());
                vertical(-VisibleRows());
                break;
            case kPageDown:
                ScrollRows(VisibleRows());
                vertical(VisibleRows());
                break;
            default:
                break;
        }
        return true;
    }
    return false;
}

void LargeTextWidget::keyPressEvent(QKeyEvent* e) {
    // Undo keys are taken before anything else.
    if (EditUndoTracker::TakeUndoKey(e, [this] { Undo(); })) return;
    if (TypeFitted(this, m_readOnly, e, [this](const QString& text) { TypeText(text); })) return;
    e->accept();
    if (MoveByKey(e)) return;
    if (e->matches(QKeySequence::SelectAll)) {
        m_anchor = 0;
        MoveCaret(m_layout.Length(), true);
    } else if (e->matches(QKeySequence::Copy)) {
        Copy();
    } else if (e->matches(QKeySequence::Cut)) {
        Cut();
    } else if (e->matches(QKeySequence::Paste)) {
        PasteClipboardText(this);
    } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
        DeleteSelectionOr(WordStartBefore(m_caret), m_caret);
    } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
        DeleteSelectionOr(m_caret, WordEndAfter(m_caret));
    } else if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)) {
        DeleteSelectionOr(m_caret - 1, m_caret);
    } else if (e->matches(QKeySequence::Delete)) {
        DeleteSelectionOr(m_caret, m_caret + 1);
    } else if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !m_singleLine &&
               !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        TypeText(QStringLiteral("\n"));
    } else if (KeyTypesText(*e)) {
        TypeText(e->text());
    } else {
        // Unhandled keys are ignored so the event goes on to the parent.
        e->ignore();
    }
}

// ---- Input method ---------------------------------------------------------------------------

void LargeTextWidget::inputMethodEvent(QInputMethodEvent* e) {
    CommitFitted(this, m_readOnly, e, [this](QInputMethodEvent* f) {
        if (!f->commitString().isEmpty() || f->replacementLength() > 0) {
            if (f->replacementLength() > 0) {
                const int from = m_caret + f->replacementStart();
                m_anchor = std::clamp(from, 0, m_layout.Length());
                m_caret = std::clamp(from + f->replacementLength(), 0, m_layout.Length());
            }
            TypeText(f->commitString());
        }
        // The composition is kept for paintEvent to draw at the caret.
        m_preedit = f->preeditString();
        f->accept();
        viewport()->update();
    });
}

// The input method sees at most kSurroundingReach units each side of the caret, within the caret's
// row, with positions relative to that window. Caret 10000 in a row starting at 0 gives from 9488
// and a cursor position of 512.
QVariant LargeTextWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    const int row = CaretRow();
    const int from = std::max(m_layout.RowStart(row), m_caret - kSurroundingReach);
    const int to = std::min(m_layout.RowEnd(row), m_caret + kSurroundingReach);
    switch (query) {
        case Qt::ImEnabled:
            return !m_readOnly;
        case Qt::ImHints:
            return static_cast<int>(inputMethodHints());
        case Qt::ImCursorRectangle: {
            const QVariant area = property("quelt_composition_rect");
            if (area.isValid()) return area;
            return CaretRect().translated(viewport()->pos());
        }
        case Qt::ImFont:
            if (property("quelt_composition_font").isValid()) return property("quelt_composition_font");
            return m_textFont;
        case Qt::ImSurroundingText:
            return Text().mid(from, to - from);
        case Qt::ImCursorPosition:
            return m_caret - from;
        case Qt::ImAnchorPosition:
            // The anchor is clamped into the window, so a selection reaching beyond it is reported
            // only in part.
            return std::clamp(m_anchor, from, to) - from;
        case Qt::ImCurrentSelection:
            // A selection longer than the whole window is reported as empty.
            return SelectionEnd() - SelectionStart() <= 2 * kSurroundingReach ? SelectedText() : QString();
        case Qt::ImAbsolutePosition:
            return m_caret;
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- Mouse and focus ------------------------------------------------------------------------

void LargeTextWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    int pos = 0;
    bool atRowEnd = false;
    PosAtPoint(e->position().toPoint(), pos, atRowEnd);
    // Shift-click extends the selection from the anchor it already had.
    MoveCaret(pos, e->modifiers() & Qt::ShiftModifier, atRowEnd);
    m_dragging = true;
}

void LargeTextWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging || !(e->buttons() & Qt::LeftButton)) return;
    int pos = 0;
    bool atRowEnd = false;
    PosAtPoint(e->position().toPoint(), pos, atRowEnd);
    MoveCaret(pos, true, atRowEnd);
}

void LargeTextWidget::mouseReleaseEvent(QMouseEvent*) { m_dragging = false; }

void LargeTextWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    int pos = 0;
    bool atRowEnd = false;
    PosAtPoint(e->position().toPoint(), pos, atRowEnd);
    // The word under the pointer.
    const int end = WordEndAfter(pos);
    // WordStartBefore(pos + 1) finds the start of the word containing the character at pos. At the
    // end of the text the anchor is pos itself.
    m_anchor = pos < m_layout.Length() ? WordStartBefore(pos + 1) : pos;
    MoveCaret(std::max(end, m_anchor), true);
}

void LargeTextWidget::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    RestartBlink();
}

void LargeTextWidget::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    m_blink.stop();
    m_dragging = false;
    viewport()->update();
}

// Each blink phase is half the flash time. A flash time of 0, or no focus, stops the timer and
// leaves the caret shown.
void LargeTextWidget::RestartBlink() {
    m_caretShown = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
    viewport()->update();
}

void LargeTextWidget::timerEvent(QTimerEvent* e) {
    if (e->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(e);
        return;
    }
    m_caretShown = !m_caretShown;
    // Only the caret's rectangle, widened a pixel each side, is repainted on each blink.
    viewport()->update(CaretRect().adjusted(-1, 0, 1, 0));
}
