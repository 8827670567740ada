#include "KeysBehindCommand.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <memory>
#include <vector>

#include "DesktopInputMethod.h"
#include "KeyAndClickQueue.h"
#include "RequestedFocus.h"

namespace {

QWidget* ModalFocus(QWidget* modal) { return modal->focusWidget() ? modal->focusWidget() : modal; }

// Keys typed behind a command chosen in a menu (or posted by a key) wait for it, as on Windows,
// where the command the menu posts is taken from the queue before the input behind it. Here
// the keys typed at once come first: to the menu's window, which holds the keyboard until its
// closing reaches the server (the closed menu took a letter for one of its own, or dropped
// it), or to the control the menu gave the focus back to, which the command then refreshes or
// leaves. They are held until the command has run, and then go, in order, to the focus it set
// (through the input method, by way of the server, when the keys go through one).
class KeysBehindCommand : public QObject {
public:
    // The one made by the first command held for; none before.
    static KeysBehindCommand* Instance(bool make = false) {
        static QPointer<KeysBehindCommand> keys;
        if (!keys && make && QCoreApplication::instance()) {
            keys = new KeysBehindCommand;
            keys->setParent(QCoreApplication::instance());
        }
        return keys;
    }
    // A command was posted: the keys wait until the event posted now, behind it, comes.
    void Hold() {
        ++m_holds;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    // Posted by a key: its own press, still on its way, goes on (its command took it).
    void Hold(int key, Qt::KeyboardModifiers mods) {
        m_own = {key, mods, true};
        Hold();
    }
    bool Take(QObject* o, QEvent* e) {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease &&
            e->type() != QEvent::ShortcutOverride)
            return false;
        if ((m_holds == 0 && m_keys.empty()) || !e->spontaneous() || m_sending) return false;
        if (m_own.valid && e->type() != QEvent::KeyRelease) {
            const auto* ke = static_cast<QKeyEvent*>(e);
            if (ke->key() == m_own.key && ke->modifiers() == m_own.mods) {
                if (e->type() == QEvent::KeyPress) m_own.valid = false;
                return false;
            }
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || QApplication::activePopupWidget()) return false;
        // The key once, where it starts (not again as it goes on to the parents).
        if (w != QApplication::focusWidget() && !qobject_cast<QMenu*>(w) &&
            w != w->window()->focusWidget())
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();  // no shortcut now: the key press comes, and waits
            return true;
        }
        auto* ke = static_cast<QKeyEvent*>(e);
        QWidget* window = w->window();
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            QWidget* owner = menu->parentWidget();
            while (owner && qobject_cast<QMenu*>(owner)) owner = owner->parentWidget();
            if (!owner) return false;
            window = owner->window();
        }
        m_keys.push_back(
            Held{window, std::make_unique<QKeyEvent>(
                             ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(),
                             ke->nativeVirtualKey(), ke->nativeModifiers(), ke->text(),
                             ke->isAutoRepeat(), static_cast<quint16>(ke->count()))});
        return true;
    }

private:
    struct Held {
        QPointer<QWidget> window;
        std::unique_ptr<QKeyEvent> key;
    };
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (m_holds > 0) --m_holds;
        if (m_holds > 0) return true;
        m_own.valid = false;
        std::deque<Held> keys;
        keys.swap(m_keys);
        if (KeysGoThroughDesktopInputMethod()) {
            // By way of the server, to the window that has the keyboard once it may have them: the
            // input method there turns them into its text, as it would have had they come there.
            std::vector<const QKeyEvent*> ahead;
            for (const Held& held : keys) ahead.push_back(held.key.get());
            SendKeysAheadThroughTheServer(ahead);
            return true;
        }
        m_sending = true;
        for (Held& held : keys) {
            if (!held.window) continue;
            // The focus the command set; in a window that is not active yet, the one it asked for.
            QWidget* target = RequestedFocusIn(held.window);
            if (!target)
                target = QApplication::focusWidget() ? QApplication::focusWidget()
                                                     : held.window->focusWidget();
            // A dialog the command opened has them, whether or not it has the keyboard yet.
            if (QWidget* modal = ModalWindowOver(target ? target : held.window.data()))
                target = ModalFocus(modal);
            QCoreApplication::sendEvent(target ? target : held.window.data(), held.key.get());
        }
        m_sending = false;
        return true;
    }

public:
    bool Holding() const { return m_holds > 0 || !m_keys.empty(); }
    bool CommandPending() const { return m_holds > 0; }

private:
    int m_holds = 0;
    bool m_sending = false;
    struct {
        int key = 0;
        Qt::KeyboardModifiers mods;
        bool valid = false;
    } m_own;
    std::deque<Held> m_keys;
};

}  // namespace

bool TakenBehindCommand(QObject* o, QEvent* e) {
    KeysBehindCommand* held = KeysBehindCommand::Instance();
    return held && held->Take(o, e);
}

void HoldKeysBehindCommand() {
    if (KeysBehindCommand* keys = KeysBehindCommand::Instance(true)) keys->Hold();
}

void HoldKeysBehindCommand(int key, Qt::KeyboardModifiers mods) {
    if (KeysBehindCommand* keys = KeysBehindCommand::Instance(true)) keys->Hold(key, mods);
}

bool CommandPending() {
    const KeysBehindCommand* command = KeysBehindCommand::Instance();
    return command && command->CommandPending();
}

bool KeysHeldBehindCommand() {
    const KeysBehindCommand* command = KeysBehindCommand::Instance();
    return command && command->Holding();
}
