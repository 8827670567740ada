#include "KeyText.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace {

bool IsPrintable(const QString& text) {
    return !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
}

// The copies without text on their way (a handler of one may send another).
const QEvent* g_sending = nullptr;

}  // namespace

bool KeyTypesText(const QKeyEvent& e) {
    const Qt::KeyboardModifiers held = e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool altGr = held == (Qt::ControlModifier | Qt::AltModifier);
    return IsPrintable(e.text()) && (held == Qt::NoModifier || altGr);
}

bool SendKeyWithoutText(QObject* receiver, QKeyEvent* e) {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (e == g_sending || e->type() != QEvent::KeyPress || !w || !w->testAttribute(Qt::WA_InputMethodEnabled) ||
        !IsPrintable(e->text()) || KeyTypesText(*e))
        return false;
    QKeyEvent bare(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                   e->nativeModifiers(), QString(), e->isAutoRepeat(), static_cast<quint16>(e->count()),
                   e->device());
    const QEvent* before = g_sending;
    g_sending = &bare;
    QCoreApplication::sendEvent(receiver, &bare);
    g_sending = before;
    // The copy went on to the parents itself.
    e->accept();
    return true;
}

bool SendingKeyWithoutText(const QEvent* e) { return e && e == g_sending; }
