#include "DocumentSubWindow.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

DocumentSubWindow::DocumentSubWindow() {
    // The window's menu holds what a document window's menu holds: not the toolkit's 常に手前に表示.
    if (QMenu* menu = systemMenu())
        for (QAction* a : menu->actions())
            if (a->text() == QCoreApplication::translate("QMdiSubWindow", "Stay on &Top")) menu->removeAction(a);
}

void DocumentSubWindow::ShowNormalKeepingFocus() {
    m_keepFocus = true;
    showNormal();
    m_keepFocus = false;
}

bool DocumentSubWindow::focusNextPrevChild(bool next) {
    return m_keepFocus || QMdiSubWindow::focusNextPrevChild(next);
}

bool DocumentSubWindow::OnFrame(const QMouseEvent* e) const {
    if (e->button() != Qt::RightButton) return false;
    const QWidget* client = widget();
    return !client || !client->geometry().contains(e->position().toPoint());
}

void DocumentSubWindow::mousePressEvent(QMouseEvent* e) {
    if (OnFrame(e)) {
        e->accept();
        return;
    }
    QMdiSubWindow::mousePressEvent(e);
}

void DocumentSubWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (OnFrame(e)) {
        e->accept();
        return;
    }
    QMdiSubWindow::mouseReleaseEvent(e);
}

void DocumentSubWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    if (OnFrame(e)) {
        e->accept();
        return;
    }
    QMdiSubWindow::mouseDoubleClickEvent(e);
}
