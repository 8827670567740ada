/*
 * A one-line edit that checks each way text arrives (keys, input-method commits, drops,
 * middle-button pastes and the menu's paste) against the number style before the toolkit acts, and
 * passes typed text through the code page 932 fitting helpers. Keys and commits run inside an
 * EditUndoTracker::Scope, so the tracker made in the constructor records each change as one undo
 * step. The context menu's undo, cut and delete are pointed at that tracker.
 */
#include "EditLineWidget.h"

#include <QComboBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

#include "Cp932Input.h"
#include "Cp932Validator.h"
#include "EditUndoTracker.h"
#include "NumberStyle.h"

EditLineWidget::EditLineWidget(QWidget* parent) : QLineEdit(parent) {
    setValidator(new Cp932Validator(this));
    setFrame(true);
    // The tracker is a child of the edit; EditUndoTracker::Of finds it among the edit's direct
    // children, so no pointer to it is kept here.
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
    // Example: a sample 40.3 pixels wide, a 1-pixel caret and no text or contents margins give 41
    // + 1 + 1 + 4 = 47 pixels, before the style adds its frame.
    const int inner = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(sample))) +
                      1 + caret + 2 * 2 + text.left() + text.right() + contents.left() +
                      contents.right();
    const QSize outer = style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                  QSize(inner, fontMetrics().height()), this);
    // The width only ever grows: a larger minimum width set earlier stays.
    setMinimumWidth(std::max(minimumWidth(), outer.width()));
}

void EditLineWidget::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    if (!m_edge) return;
    QPainter painter(this);
    DrawEditEdge(this, painter, *m_edge);
}

void EditLineWidget::keyPressEvent(QKeyEvent* e) {
    // Undo and redo keys never reach QLineEdit: undo goes to the tracker, and redo is swallowed.
    if (EditUndoTracker::TakeUndoKey(this, e)) return;
    if (e->matches(QKeySequence::Paste)) {
        PasteClipboardText(this);
        e->accept();
        return;
    }
    // A typed character (not a control key) other than a digit stays out of a number edit.
    const QString typed = e->text();
    // Chords with Control or Alt are shortcuts, so they are not checked against the number style
    // even when they carry text.
    const bool printable = !typed.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                           std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
    if (printable && !isReadOnly() && RefusedByNumberStyle(this, typed)) {
        e->accept();
        return;
    }
    // The scope lives until the method returns, so the undo step is recorded after either the
    // fitted insert or the toolkit's own handling.
    const EditUndoTracker::Scope scope(this, EditUndoTracker::KindOfKey(e));
    if (TypeFitted(this, isReadOnly(), e, [this](const QString& text) { insert(text); })) return;
    QLineEdit::keyPressEvent(e);
}

void EditLineWidget::inputMethodEvent(QInputMethodEvent* e) {
    if (!isReadOnly() && RefusedByNumberStyle(this, e->commitString())) {
        // The composition ends; nothing of it goes in.
        QInputMethodEvent none(QString(), {});
        QLineEdit::inputMethodEvent(&none);
        return;
    }
    const EditUndoTracker::Scope scope(this, EditUndo::Kind::Typing);
    CommitFitted(this, isReadOnly(), e, [this](QInputMethodEvent* f) { QLineEdit::inputMethodEvent(f); });
}

void EditLineWidget::dropEvent(QDropEvent* e) {
    const QMimeData* data = e->mimeData();
    if (!isReadOnly() && data && data->hasText() && RefusedByNumberStyle(this, data->text())) {
        e->ignore();
        return;
    }
    QLineEdit::dropEvent(e);
}

void EditLineWidget::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the desktop's selection.
    if (e->button() == Qt::MiddleButton && !isReadOnly()) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection() &&
            RefusedByNumberStyle(this, clipboard->text(QClipboard::Selection))) {
            e->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(e);
}

void EditLineWidget::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // The guard makes the paste action do nothing if the edit is destroyed while the menu runs its
    // own event loop.
    const QPointer<EditLineWidget> self(this);
    EditUndoTracker::RouteMenu(menu, this);
    RoutePasteAction(menu, [self] {
        if (self) PasteClipboardText(self);
    });
    menu->exec(e->globalPos());
    delete menu;
}

void UseEditLineWidget(QComboBox* combo) {
    // A combo that is not editable has no line edit to replace, and a second call finds this
    // widget already in place and returns.
    if (!combo->isEditable() || qobject_cast<EditLineWidget*>(combo->lineEdit())) return;
    const QString text = combo->currentText();
    combo->setLineEdit(new EditLineWidget(combo));
    combo->lineEdit()->setFrame(false);
    combo->setEditText(text);
}
