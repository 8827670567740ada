#include "EditLineWidget.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include "Cp932Input.h"
#include "Cp932Validator.h"

EditLineWidget::EditLineWidget(QWidget* parent) : QLineEdit(parent) {
    setValidator(new Cp932Validator(this));
    setFrame(true);
}

void EditLineWidget::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        PasteClipboardText(this);
        e->accept();
        return;
    }
    if (TypeFitted(this, isReadOnly(), e, [this](const QString& text) { insert(text); })) return;
    QLineEdit::keyPressEvent(e);
}

void EditLineWidget::inputMethodEvent(QInputMethodEvent* e) {
    CommitFitted(this, isReadOnly(), e, [this](QInputMethodEvent* f) { QLineEdit::inputMethodEvent(f); });
}

void EditLineWidget::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    const QPointer<EditLineWidget> self(this);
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
