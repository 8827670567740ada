#include "EditLineWidget.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>

#include "Cp932Input.h"
#include "Cp932Validator.h"
#include "EditUndoTracker.h"

EditLineWidget::EditLineWidget(QWidget* parent) : QLineEdit(parent) {
    setValidator(new Cp932Validator(this));
    setFrame(true);
    new EditUndoTracker(this);
}

void EditLineWidget::SetEdge(EditEdge edge) {
    m_edge = edge;
    setFrame(false);
    // The text keeps clear of the edge.
    const int width = EditEdgeWidth(edge);
    setContentsMargins(width, width, width, width);
    update();
}

void EditLineWidget::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    if (!m_edge) return;
    QPainter painter(this);
    DrawEditEdge(this, painter, *m_edge);
}

void EditLineWidget::keyPressEvent(QKeyEvent* e) {
    if (EditUndoTracker::TakeUndoKey(this, e)) return;
    if (e->matches(QKeySequence::Paste)) {
        PasteClipboardText(this);
        e->accept();
        return;
    }
    const EditUndoTracker::Scope scope(this, EditUndoTracker::KindOfKey(e));
    if (TypeFitted(this, isReadOnly(), e, [this](const QString& text) { insert(text); })) return;
    QLineEdit::keyPressEvent(e);
}

void EditLineWidget::inputMethodEvent(QInputMethodEvent* e) {
    const EditUndoTracker::Scope scope(this, EditUndo::Kind::Typing);
    CommitFitted(this, isReadOnly(), e, [this](QInputMethodEvent* f) { QLineEdit::inputMethodEvent(f); });
}

void EditLineWidget::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    const QPointer<EditLineWidget> self(this);
    EditUndoTracker::RouteMenu(menu, this);
    RoutePasteAction(menu, [self] {
        if (self) PasteClipboardText(self);
    });
    menu->exec(e->globalPos());
    delete menu;
}

void UseEditLineWidget(QComboBox* combo) {
    if (!combo->isEditable() || qobject_cast<EditLineWidget*>(combo->lineEdit())) return;
    const QString text = combo->currentText();
    combo->setLineEdit(new EditLineWidget(combo));
    combo->lineEdit()->setFrame(false);
    combo->setEditText(text);
}
