#pragma once
// A key pressed as a keyboard sends it: each modifier goes down on its own, the key comes with
// the modifiers held, the modifiers come up again. Each event goes where the keyboard is at that
// moment: an open menu, else the focused widget, else the given window.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <iterator>
#include <utility>

inline void PressLikeKeyboard(QWidget* fallback, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const auto target = [fallback]() -> QWidget* {
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : fallback;
    };
    static const std::pair<Qt::KeyboardModifier, Qt::Key> kModifiers[] = {
        {Qt::ControlModifier, Qt::Key_Control},
        {Qt::ShiftModifier, Qt::Key_Shift},
        {Qt::AltModifier, Qt::Key_Alt},
    };
    Qt::KeyboardModifiers held;
    for (const auto& [modifier, modifierKey] : kModifiers) {
        if (!(mods & modifier)) continue;
        held |= modifier;
        QTest::keyPress(target(), modifierKey, held);
    }
    QTest::keyPress(target(), key, mods);
    QApplication::processEvents();
    QTest::keyRelease(target(), key, mods);
    for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it) {
        if (!(mods & it->first)) continue;
        held &= ~Qt::KeyboardModifiers(it->first);
        QTest::keyRelease(target(), it->second, held);
    }
    QApplication::processEvents();
}
