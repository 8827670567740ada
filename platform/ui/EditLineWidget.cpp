#include "EditLineWidget.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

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

void EditLineWidget::FitText(const QString& sample) {
    ensurePolished();
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Beside the text the edit keeps its text and contents margins, two pixels on either side,
    // and room for the caret after the last character.
    const QMargins text = textMargins();
    const QMargins contents = contentsMargins();
    const int caret = style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, this);
    const int inner = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(sample))) +
                      1 + caret + 2 * 2 + text.left() + text.right() + contents.left() +
                      contents.right();
    const QSize outer = style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                  QSize(inner, fontMetrics().height()), this);
    setMinimumWidth(std::max(minimumWidth(), outer.width()));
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
