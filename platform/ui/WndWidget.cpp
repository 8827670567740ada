/*
 * Sets up the widget of a class-less window (input method on, opaque painting, mouse tracking,
 * strong focus) and keeps the window's own scroll bars laid out. Each resize, and each added child
 * that is not a scroll bar, calls LayoutWindowScrollBars, but only when the widget has a
 * registered state.
 */
#include "WndWidget.h"

#include <QChildEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include "WndState.h"

void LayoutWindowScrollBars(WndState* st);

WndWidget::WndWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // The toolkit does not clear the background before painting; the window's handlers paint all
    // of it.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

QVariant WndWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImCursorRectangle) {
        // Where the window shows the composition (ImmSetCompositionWindow), else its corner.
        const QVariant area = property("quelt_composition_rect");
        if (area.isValid()) return area;
        // Without a rectangle set, the composition sits at the top-left corner, one font line
        // tall.
        return QRect(0, 0, 1, fontMetrics().height());
    }
    if (query == Qt::ImEnabled) return true;
    if (query == Qt::ImHints) return static_cast<int>(inputMethodHints());
    if (query == Qt::ImFont && property("quelt_composition_font").isValid())
        return property("quelt_composition_font");
    return QWidget::inputMethodQuery(query);
}

void WndWidget::resizeEvent(QResizeEvent* e) {
    // The window's own scroll bars sit at its right and bottom edges.
    if (WndState* st = WndState::Of(this)) LayoutWindowScrollBars(st);
    QWidget::resizeEvent(e);
}

void WndWidget::childEvent(QChildEvent* e) {
    QWidget::childEvent(e);
    // Adding a scroll bar triggers no layout; any other added child does.
    if (e->type() != QEvent::ChildAdded || qobject_cast<QScrollBar*>(e->child())) return;
    if (WndState* st = WndState::Of(this)) LayoutWindowScrollBars(st);
}
