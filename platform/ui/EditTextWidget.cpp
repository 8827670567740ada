#include "EditTextWidget.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

#include "Cp932Input.h"

EditTextWidget::EditTextWidget(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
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
