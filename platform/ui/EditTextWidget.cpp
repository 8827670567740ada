#include "EditTextWidget.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "Beep.h"
#include "QtText.h"

EditTextWidget::EditTextWidget(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
}

void EditTextWidget::keyPressEvent(QKeyEvent* e) {
    if (!e->text().isEmpty() && !FitsCodePage932(e->text())) {
        LayerBeep();
        return;
    }
    // A line break is a plain one (Shift+Enter would give a line separator).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & Qt::ShiftModifier)) {
        textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void EditTextWidget::inputMethodEvent(QInputMethodEvent* e) {
    if (!e->commitString().isEmpty() && !FitsCodePage932(e->commitString())) {
        LayerBeep();
        QInputMethodEvent cleared(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&cleared);
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

bool EditTextWidget::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void EditTextWidget::insertFromMimeData(const QMimeData* source) {
    const QString text = source->text();
    if (!FitsCodePage932(text)) {
        LayerBeep();
        return;
    }
    textCursor().insertText(text);
}
