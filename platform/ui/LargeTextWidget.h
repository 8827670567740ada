#pragma once
// LargeTextWidget: the edit widget that holds a text too large for the toolkit's text edits
// (which lay out a long line or a million short ones for minutes). An edit control takes it
// instead of its line or multi-line widget while its text is longer than kLargeTextLength; it
// lays out and draws only the rows in view (LargeTextLayout) and edits the text in place, with
// the keys, mouse, input method, clipboard and one level of undo of an edit. Text holds '\n'
// line breaks.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <optional>

#include "EditEdge.h"
#include "EditUndo.h"
#include "LargeTextLayout.h"

// Texts longer than this many UTF-16 units go into a LargeTextWidget (a line edit holds no more).
constexpr int kLargeTextLength = 32767;

class LargeTextWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LargeTextWidget(QWidget* parent);

    void SetText(const QString& text);
    // What setting the text does besides: the caret at the start, no undo, scrolled to the top.
    void Restart();
    const QString& Text() const { return m_layout.Text(); }
    const LargeTextLayout& Layout() const { return m_layout; }

    int CaretPosition() const { return m_caret; }
    int SelectionStart() const { return std::min(m_anchor, m_caret); }
    int SelectionEnd() const { return std::max(m_anchor, m_caret); }
    QString SelectedText() const;
    // Selects from anchor to caret (clamped to the text) and brings the caret into view.
    void SetSelection(int anchor, int caret);
    // Puts text in place of the selection, as one edit.
    void InsertText(const QString& text);
    void Copy() const;
    void Cut();
    bool CanUndo() const { return m_undo.CanUndo(); }
    // Takes the last edit back; the next undo brings it back again.
    void Undo();
    void ClearUndo();

    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }
    // Rows wrap at the widget's width, or run on (scrolled sideways).
    void SetWrap(bool wrap);
    // One row centred in the height, and Enter puts no line break in: a one-line edit's ways.
    void SetSingleLine(bool single);
    void SetAlignment(Qt::Alignment align);
    // Draws this edge in place of the toolkit's frame.
    void SetEdge(EditEdge edge);

    int FirstVisibleRow() const;
    void ScrollRows(int rows);

signals:
    void textChanged();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Edit(int pos, int length, const QString& text, EditUndo::Kind kind);
    void TypeText(const QString& text);
    void DeleteSelectionOr(int from, int to);
    // Moves the caret (and the anchor too unless extending); atRowEnd: a position where a row
    // wraps shows at the end of the upper row.
    void MoveCaret(int pos, bool extend, bool atRowEnd = false);
    bool MoveByKey(QKeyEvent* e);
    int CaretRow() const;
    int WordStartBefore(int pos) const;
    int WordEndAfter(int pos) const;
    int VisibleRows() const;
    int LineHeight() const;
    double RowLeft(int row) const;  // x in the viewport where the row's text starts
    int RowTop(int row) const;     // y in the viewport where the row starts
    QRect CaretRect() const;       // in the viewport
    void PosAtPoint(const QPoint& p, int& pos, bool& atRowEnd) const;
    void EnsureCaretVisible();
    void UpdateScrollBars();
    void UpdateWrapWidth();
    void DrawRow(QPainter& painter, int row);
    void RestartBlink();

    LargeTextLayout m_layout;
    QFont m_textFont;  // the widget's font without kerning: drawn as measured
    int m_anchor = 0;
    int m_caret = 0;
    bool m_caretAtRowEnd = false;
    double m_preferredX = -1;
    bool m_readOnly = false;
    bool m_wrap = true;
    bool m_singleLine = false;
    Qt::Alignment m_align = Qt::AlignLeft;
    int m_margin = 4;
    double m_widest = 0;  // unwrapped: the widest row shown so far (long rows estimated)
    QString m_preedit;
    EditUndo m_undo;
    bool m_dragging = false;
    bool m_caretShown = true;
    QBasicTimer m_blink;
    std::optional<EditEdge> m_edge;
};
