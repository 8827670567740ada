#pragma once
// Translation of the toolkit's key events into virtual-key codes with Alt, Shift and Ctrl.
#include <Qt>

#include "WinTypes.h"

class QKeyEvent;
class QObject;

struct VirtualKey {
    UINT vk = 0;  // 0 when the key has no virtual-key code
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
    bool operator==(const VirtualKey&) const = default;
};

// The virtual key of a toolkit key; keypad keys (Qt::KeypadModifier) get their own codes.
UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
VirtualKey VirtualKeyFromEvent(int qtKey, Qt::KeyboardModifiers modifiers);
VirtualKey VirtualKeyFromEvent(const QKeyEvent& e);
// The lParam of a key message: repeat count 1, and Alt in bit 29.
LPARAM KeyMessageLParam(const VirtualKey& key, bool release = false);
// Records a key press or release in the keyboard state.
void NoteKeyEvent(UINT vk, bool down);
// Whether a key event delivered to the object is where the key starts: the focused widget, else
// a window when nothing has the focus. A key a child ignores travels on to its parents, and the
// copies a page's engine hands back to its parent come late; neither is the key itself.
bool IsWhereKeyStarts(const QObject* receiver);
