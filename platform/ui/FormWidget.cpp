#include "FormWidget.h"

#include <QApplication>

#include "TabOrder.h"

bool FormWidget::focusNextPrevChild(bool next) {
    // A control's Tab comes here through its parents.
    QWidget* from = QApplication::focusWidget();
    if (!from || !isAncestorOf(from)) return WndWidget::focusNextPrevChild(next);
    // With no other control to go to, the focus stays where it is.
    if (QWidget* to = NextTabStop(from, next, this))
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
