/*
 * An application event filter: when a widget that holds the focused widget moves, resizes or
 * shows, it gives the input method the focused widget's offset in its window and its rectangle,
 * then has it read the caret, anchor and clip rectangles again.
 */
#include "InputItemTracking.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethod>
#include <QTransform>
#include <QWidget>

namespace {

// As the toolkit tells it for the focused widget: its place in its window, then its caret.
void Tell(QWidget* focus) {
    const QPoint origin = focus->mapTo(focus->window(), QPoint(0, 0));
    QInputMethod* im = QGuiApplication::inputMethod();
    im->setInputItemTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    im->setInputItemRectangle(focus->rect());
    im->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle | Qt::ImInputItemClipRectangle);
}

}  // namespace

bool InputItemTracker::eventFilter(QObject* o, QEvent* e) {
    const QEvent::Type type = e->type();
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) && o->isWidgetType()) {
        auto* moved = static_cast<QWidget*>(o);
        QWidget* focus = QApplication::focusWidget();
        // A top-level window moving leaves its contents' offsets within it unchanged, so it is
        // skipped.
        if (focus && moved != focus && !moved->isWindow() && moved->isAncestorOf(focus)) Tell(focus);
    }
    // The event always goes on to its widget.
    return false;
}
