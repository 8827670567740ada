#pragma once
// Input as a keyboard and an input method give it, not as QTest's key clicks: Shift, Ctrl and
// Alt pressed and released as keys of their own around the key they modify, and input-method
// commits with or without a preedit before them.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QList>
#include <QString>
#include <QWidget>
#include <cstring>
#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>

namespace keyboard {

// A key event. The toolkit runs a press's shortcut check itself before the press, once, for a
// press sent from the program as for one from the keyboard; a second check here ran a command
// bound to the key twice.
inline void Send(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                 const QString& text = QString()) {
    QKeyEvent event(type, key, mods, text);
    QApplication::sendEvent(target, &event);
}

// Where each event goes: a fixed widget, or wherever the keyboard's focus is at that event (a
// key can move the focus, or delete the widget that had it, before its own release).
class Target {
public:
    Target(QWidget* widget) : m_get([widget] { return widget; }) {}
    template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<QWidget*, F>>>
    Target(F get) : m_get(std::move(get)) {}
    QWidget* operator()() const { return m_get(); }

private:
    std::function<QWidget*()> m_get;
};

// One key with its modifiers held: each modifier pressed before it and released after it, the
// modifier state as the toolkit reports it after each event.
inline void Chord(const Target& target, int key, Qt::KeyboardModifiers mods, const QString& text = QString()) {
    const struct {
        Qt::KeyboardModifier flag;
        int key;
    } modifiers[] = {{Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt},
                     {Qt::ShiftModifier, Qt::Key_Shift}};
    Qt::KeyboardModifiers held;
    for (const auto& m : modifiers) {
        if (!(mods & m.flag)) continue;
        held |= m.flag;
        Send(target(), QEvent::KeyPress, m.key, held);
    }
    Send(target(), QEvent::KeyPress, key, held, text);
    Send(target(), QEvent::KeyRelease, key, held, text);
    for (int i = static_cast<int>(std::size(modifiers)) - 1; i >= 0; --i) {
        if (!(mods & modifiers[i].flag)) continue;
        held &= ~modifiers[i].flag;
        Send(target(), QEvent::KeyRelease, modifiers[i].key, held);
    }
}

// Printable ASCII typed key by key; capitals and the shifted signs of a US keyboard with Shift.
inline void Type(const Target& target, const char* ascii) {
    static const char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
    for (const char* p = ascii; *p; ++p) {
        const char c = *p;
        const bool shift = (c >= 'A' && c <= 'Z') || std::strchr(kShifted, c);
        // The key of a letter is its capital; of a sign, its own code.
        const int key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : static_cast<unsigned char>(c);
        Chord(target, key, shift ? Qt::ShiftModifier : Qt::NoModifier, QString(QChar(c)));
    }
}

// A capital typed with Shift let go before the letter, as fast typists do.
inline void CapitalShiftReleasedFirst(const Target& target, char capital) {
    Send(target(), QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    Send(target(), QEvent::KeyPress, capital, Qt::ShiftModifier, QString(QChar(capital)));
    Send(target(), QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    Send(target(), QEvent::KeyRelease, capital, Qt::NoModifier, QString(QChar(capital + 'a' - 'A')));
}

// An input method's preedit (shown, not yet text), then, when 'commit' is given, its commit.
inline void Compose(const Target& target, const char* preeditUtf8, const char* commitUtf8) {
    if (preeditUtf8) {
        const QString preedit = QString::fromUtf8(preeditUtf8);
        QList<QInputMethodEvent::Attribute> attributes{
            {QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1, QVariant()}};
        QInputMethodEvent event(preedit, attributes);
        QApplication::sendEvent(target(), &event);
    }
    if (commitUtf8) {
        QInputMethodEvent event;
        event.setCommitString(QString::fromUtf8(commitUtf8));
        QApplication::sendEvent(target(), &event);
    }
}

// A case of a table of tests: input given as the user gives it, and the value it leaves.
struct Case {
    const char* name;
    std::function<void(QWidget*)> input;
    const char* stored;
};

}  // namespace keyboard
