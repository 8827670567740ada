#include "DocumentSubWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>

namespace {
// Whether the widget is the window or one of its descendants.
bool WithinWindow(const QWidget* window, const QWidget* w) {
    return w && (w == window || window->isAncestorOf(w));
}

// Whether the control can be given the focus now.
bool CanTakeFocus(const QWidget* w) { return w->isVisible() && w->isEnabled(); }

// The caret of a multi-line edit; a null cursor for other controls.
QTextCursor TextCursorOf(QWidget* w) {
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->textCursor();
    if (auto* e = qobject_cast<QTextEdit*>(w)) return e->textCursor();
    return QTextCursor();
}
}  // namespace

DocumentSubWindow::DocumentSubWindow() {
    connect(qApp, &QApplication::focusChanged, this, &DocumentSubWindow::FocusChanged);
    // The window's menu holds what a document window's menu holds: not the toolkit's 常に手前に表示.
    if (QMenu* menu = systemMenu())
        for (QAction* a : menu->actions())
            if (a->text() == QCoreApplication::translate("QMdiSubWindow", "Stay on &Top")) menu->removeAction(a);
}

DocumentSubWindow::~DocumentSubWindow() {
    // Its controls go after it and may give the focus on as they go: not to this window any more.
    disconnect(qApp, nullptr, this, nullptr);
    if (m_watched) disconnect(m_watched, nullptr, this, nullptr);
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

bool DocumentSubWindow::focusNextPrevChild(bool next) {
    // Hidden for a moment, or changing its state: the focus stays where it is.
    return !Steady() || QMdiSubWindow::focusNextPrevChild(next);
}

void DocumentSubWindow::changeEvent(QEvent* e) {
    if (e->type() != QEvent::WindowStateChange) {
        QMdiSubWindow::changeEvent(e);
        return;
    }
    // The focus in the main window as the change begins: the user's or the program's latest
    // choice, which this window may not have heard of yet (the toolkit changes a window's state
    // as it hears of a focus change, before the window does).
    const bool outermost = m_changing == 0;
    QPointer<QWidget> before = outermost ? WindowFocus() : nullptr;
    if (before && Steady() && before != this && WithinWindow(this, before)) {
        Keep(before);
        if (QApplication::focusWidget() == before) TakeCaret();
    }
    ++m_changing;
    QMdiSubWindow::changeEvent(e);
    --m_changing;
    // The toolkit ends a change by giving the window the focus it remembered from when the
    // window was last left, which may be long out of date, even to a window it is leaving; the
    // hidden window may have given the focus on. The focus goes back where it was.
    if (before && CanTakeFocus(before)) {
        QWidget* now = WindowFocus();
        if (now != before && (WithinWindow(this, before) || WithinWindow(this, now)))
            before->setFocus(Qt::OtherFocusReason);
    }
    if (m_control && QApplication::focusWidget() == m_control) GiveCaretBack();
}

void DocumentSubWindow::focusInEvent(QFocusEvent* e) {
    QMdiSubWindow::focusInEvent(e);
    // The window itself took the focus (a click on its title bar or frame): its kept control
    // has it, not the one the toolkit would give it, which it remembered from when the window
    // was last left. Tab and Shift+Tab go on to the next control as the toolkit's way.
    const Qt::FocusReason reason = e->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || !Steady()) return;
    if (QWidget* control = Usable()) control->setFocus(Qt::OtherFocusReason);
}

QWidget* DocumentSubWindow::WindowFocus() const {
    QWidget* top = window();
    return top->isActiveWindow() ? QApplication::focusWidget() : top->focusWidget();
}

QWidget* DocumentSubWindow::Usable() const {
    QWidget* w = m_control.data();
    return w && WithinWindow(this, w) && CanTakeFocus(w) ? w : nullptr;
}

void DocumentSubWindow::Activated() {
    QWidget* control = Usable();
    if (!control) return;
    QWidget* focus = WindowFocus();
    // The program gave the focus to another control of the window as it became active: that
    // one. A view or frame around the kept control passes the focus on to it.
    if (WithinWindow(this, focus) && focus != this && focus != control &&
        !focus->isAncestorOf(control))
        return;
    if (!m_watched) {
        m_watched = window()->windowHandle();
        if (m_watched)
            connect(m_watched, &QWindow::focusObjectChanged, this,
                    &DocumentSubWindow::FocusObjectChanged);
    }
    if (focus != control) control->setFocus(Qt::OtherFocusReason);
    // With the main window active the control has the focus now, and the toolkit leaves it
    // there. Else the toolkit's own choice follows within this activation, as the next focus
    // given in the main window; after it (or this turn of the event loop) the window's focus is
    // the user's and the program's again.
    if (window()->isActiveWindow()) return;
    m_settled = control;
    QMetaObject::invokeMethod(
        this, [this] { m_settled = nullptr; }, Qt::QueuedConnection);
}

void DocumentSubWindow::FocusObjectChanged() {
    // (The object the signal names may be one going away: the window's focus is read instead.)
    QWidget* settled = m_settled.data();
    if (!settled) return;
    QWidget* w = WindowFocus();
    if (!w || !WithinWindow(this, w)) return;
    m_settled = nullptr;
    if (w != settled && CanTakeFocus(settled))
        settled->setFocus(Qt::OtherFocusReason);
}

void DocumentSubWindow::FocusChanged(QWidget* old, QWidget* now) {
    if (!WithinWindow(this, now) || now == this) return;
    if (!Steady()) return;
    // The focus came back into the window at its kept control: with the caret where it was.
    // Any other control the focus comes to (a click's, the program's choice) is kept from now.
    if (!WithinWindow(this, old) && now == m_control) {
        GiveCaretBack();
        return;
    }
    Keep(now);
}

void DocumentSubWindow::Keep(QWidget* control) {
    if (control == m_control) return;
    if (m_control) m_control->removeEventFilter(&m_watch);
    m_control = control;
    m_anchor = m_position = -1;
    control->installEventFilter(&m_watch);
}

bool DocumentSubWindow::CaretWatch::eventFilter(QObject* o, QEvent* e) {
    if (o != m_window->m_control || !m_window->Steady()) return false;
    // Before the control itself hears of it (a line edit drops its selection then).
    if (e->type() == QEvent::FocusOut) m_window->TakeCaret();
    // Before the toolkit passes the focus on (it has hidden the control already).
    if (e->type() == QEvent::Hide) m_window->ControlHidden();
    return false;
}

void DocumentSubWindow::ControlHidden() {
    QWidget* control = m_control.data();
    QWidget* focus = window()->focusWidget();
    // (A window minimised tells its controls that they hide, and they stay where they are.)
    if (!control || control->isVisible()) return;
    if (!focus || (focus != control && !control->isAncestorOf(focus))) return;
    for (QWidget* w = control->parentWidget(); w && w != this; w = w->parentWidget()) {
        if (CanTakeFocus(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void DocumentSubWindow::TakeCaret() {
    QWidget* w = m_control.data();
    if (!w) return;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        m_position = line->cursorPosition();
        m_anchor = m_position;
        if (line->hasSelectedText()) {
            const int start = line->selectionStart();
            m_anchor = start == m_position ? start + line->selectionLength() : start;
        }
        return;
    }
    const QTextCursor c = TextCursorOf(w);
    if (!c.isNull()) {
        m_anchor = c.anchor();
        m_position = c.position();
    }
}

void DocumentSubWindow::GiveCaretBack() {
    QWidget* w = m_control.data();
    if (!w || m_anchor < 0) return;
    // Only a caret the window lost is given back: one at the start of a value shown anew, or the
    // kept one without its selection (a line edit drops it with the focus). A caret the program
    // put elsewhere meanwhile (a found word selected) stands.
    const auto lost = [this](int anchor, int position) {
        return anchor == position && (position == 0 || position == m_position);
    };
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (!lost(line->hasSelectedText() ? -1 : line->cursorPosition(), line->cursorPosition()))
            return;
        const int length = static_cast<int>(line->text().size());
        const int anchor = std::min(m_anchor, length);
        const int position = std::min(m_position, length);
        if (anchor == position)
            line->setCursorPosition(position);
        else
            line->setSelection(anchor, position - anchor);
        return;
    }
    QTextCursor c = TextCursorOf(w);
    if (c.isNull() || !lost(c.anchor(), c.position())) return;
    c.movePosition(QTextCursor::End);
    const int length = c.position();
    c.setPosition(std::min(m_anchor, length));
    c.setPosition(std::min(m_position, length), QTextCursor::KeepAnchor);
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setTextCursor(c);
    else if (auto* e = qobject_cast<QTextEdit*>(w))
        e->setTextCursor(c);
}
