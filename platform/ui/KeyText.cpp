#include "KeyText.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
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
    // A widget that takes text says so to the input method; a password's edit does not.
    const bool takesText = w && (w->testAttribute(Qt::WA_InputMethodEnabled) || qobject_cast<QLineEdit*>(w));
    // Alt without Ctrl (with it, it is AltGr): a key with Ctrl alone keeps its text, of which
    // a window of ours takes the control code.
    const bool alt = (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == Qt::AltModifier;
    if (e == g_sending || e->type() != QEvent::KeyPress || !alt || !takesText || !IsPrintable(e->text()))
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
