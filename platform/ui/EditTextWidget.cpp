#include "EditTextWidget.h"

#include <QDrag>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTimerEvent>
#include <algorithm>

#include "Cp932Input.h"
#include "EditUndoTracker.h"

EditTextWidget::EditTextWidget(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    new EditUndoTracker(this);
    connect(this, &QPlainTextEdit::textChanged, this, &EditTextWidget::KeepTopLineInText);
}

void EditTextWidget::scrollContentsBy(int dx, int dy) {
    QPlainTextEdit::scrollContentsBy(dx, dy);
    KeepTopLineInText();
}

void EditTextWidget::KeepTopLineInText() {
    if (firstVisibleBlock().isValid()) return;
    QScrollBar* bar = verticalScrollBar();
    const int last = std::max(0, document()->lineCount() - 1);
    {
        const QSignalBlocker quiet(bar);
        bar->setValue(std::min(bar->value(), last));
    }
    // The top line follows the bar.
    QPlainTextEdit::scrollContentsBy(0, 0);
}

void EditTextWidget::SetEdge(EditEdge edge) {
    m_edge = edge;
    // The frame keeps the edge's room; the edge itself is drawn over it.
    setFrameStyle(edge == EditEdge::None ? QFrame::NoFrame : QFrame::Box | QFrame::Plain);
    setLineWidth(EditEdgeWidth(edge));
    // Without an edge the text starts where a cell's text does (an edit laid over a cell).
    if (edge == EditEdge::None) document()->setDocumentMargin(1);
    update();
}

bool EditTextWidget::event(QEvent* e) {
    // The frame is painted by the widget itself, the text by its viewport.
    const bool done = QPlainTextEdit::event(e);
    if (e->type() == QEvent::Paint && m_edge) {
        QPainter painter(this);
        DrawEditEdge(this, painter, *m_edge);
    }
    return done;
}

void EditTextWidget::keyPressEvent(QKeyEvent* e) {
    if (EditUndoTracker::TakeUndoKey(this, e)) return;
    const EditUndoTracker::Scope scope(this, EditUndoTracker::KindOfKey(e));
    if (TypeFitted(this, isReadOnly(), e, [this](const QString& text) { textCursor().insertText(text); }))
        return;
    // A line break is a plain one (Shift+Enter would give a line separator).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & Qt::ShiftModifier)) {
        textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void EditTextWidget::inputMethodEvent(QInputMethodEvent* e) {
    const EditUndoTracker::Scope scope(this, EditUndo::Kind::Typing);
    CommitFitted(this, isReadOnly(), e, [this](QInputMethodEvent* f) { QPlainTextEdit::inputMethodEvent(f); });
}

bool EditTextWidget::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void EditTextWidget::insertFromMimeData(const QMimeData* source) {
    QString text = source->hasText() ? source->text() : QString();
    // Nothing to paste or drop replaces nothing: the selection stays.
    if (text.isEmpty()) return;
    const QPointer<EditTextWidget> alive(this);
    if (!FitForCodePage932(text, TextArrival::Pasted) || !alive) return;
    PutTextIntoEdit(this, text);
}

void EditTextWidget::dropEvent(QDropEvent* e) {
    const QPointer<EditTextWidget> alive(this);
    {
        // Text moved inside the edit leaves its place and goes in at the drop: one edit.
        const EditUndoTracker::Scope scope(this, EditUndo::Kind::Whole);
        QPlainTextEdit::dropEvent(e);
    }
    // The edit that took the text takes the keyboard, its caret at the end of the text: what is
    // typed next goes on after it, not into the edit the text came from.
    if (alive && e->isAccepted() && !hasFocus()) setFocus(Qt::OtherFocusReason);
}

void EditTextWidget::mousePressEvent(QMouseEvent* e) {
    m_pressSpent = false;
    m_stopAutoScroll = false;
    QPlainTextEdit::mousePressEvent(e);
}

void EditTextWidget::mouseMoveEvent(QMouseEvent* e) {
    if (m_pressSpent && (e->buttons() & Qt::LeftButton)) {
        // The autoscroll's own moves claim the button held; so does a hand that still holds it
        // after the drag was cancelled.
        m_stopAutoScroll = true;
        return;
    }
    // A drag runs inside the move that starts it, and its object is a child of the edit's.
    const QList<QDrag*> before = findChildren<QDrag*>();
    const QPointer<EditTextWidget> alive(this);
    QPlainTextEdit::mouseMoveEvent(e);
    if (!alive) return;
    const QList<QDrag*> after = findChildren<QDrag*>();
    const bool dragged =
        std::any_of(after.begin(), after.end(), [&](QDrag* d) { return !before.contains(d); });
    if (!dragged) return;
    m_pressSpent = true;
    // The move that started the drag may have started the autoscroll after it (or be the
    // autoscroll's own, which starts again when this returns).
    m_stopAutoScroll = true;
    EndPressAfterDrag();
}

void EditTextWidget::mouseReleaseEvent(QMouseEvent* e) {
    m_pressSpent = false;
    QPlainTextEdit::mouseReleaseEvent(e);
}

void EditTextWidget::timerEvent(QTimerEvent* e) {
    m_stopAutoScroll = false;
    const QPointer<EditTextWidget> alive(this);
    QPlainTextEdit::timerEvent(e);
    if (alive && m_stopAutoScroll) {
        m_stopAutoScroll = false;
        EndPressAfterDrag();
    }
}

void EditTextWidget::EndPressAfterDrag() {
    const QTextCursor kept = textCursor();
    // Outside the edit, where a release calls up no on-screen keyboard; the caret it sets goes
    // back to where the drag left it.
    const QPointF away(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, away, viewport()->mapToGlobal(away), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QPlainTextEdit::mouseReleaseEvent(&release);
    if (textCursor() != kept) setTextCursor(kept);
}
