/*
 * Turns toolkit key codes into virtual-key codes and keeps a 256-byte keyboard state that the
 * GetKeyState family reads. A key is looked up in a fixed order: keypad codes first, then function
 * keys, letters and digits by offset, and then the table. Each state byte holds "down" in bit 0x80
 * and "toggled" in bit 0x01. The reads are right only while NoteKeyEvent is given every press and
 * release. The platform_testing functions write the same state directly.
 */
#include "QtKeys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QKeyEvent>
#include <array>

#include "KeyLocks.h"
#include "VirtualKeys.h"

namespace {

// One table row. The first row whose toolkit key matches wins, so several keys may share one code;
// Backtab and Tab both give VK_TAB.
struct KeyRow {
    int qt;
    UINT vk;
};

// Keys whose code does not follow from the character they type.
constexpr KeyRow kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Kana_Lock, VK_KANA},
    {Qt::Key_Kanji, VK_KANJI},
    {Qt::Key_Zenkaku_Hankaku, VK_KANJI},
    {Qt::Key_Henkan, VK_CONVERT},
    {Qt::Key_Muhenkan, VK_NONCONVERT},
    // The punctuation keys of a Japanese keyboard, by the character each types unshifted or
    // shifted (the code of the key, whichever of its two characters arrives).
    {Qt::Key_At, VK_OEM_3},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Asterisk, VK_OEM_1},
    {Qt::Key_Semicolon, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Equal, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_yen, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_AsciiCircum, VK_OEM_7},
    {Qt::Key_AsciiTilde, VK_OEM_7},
    {Qt::Key_Underscore, VK_OEM_102},
    // Shifted digits of a Japanese layout type these; the key is the digit's.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_QuoteDbl, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_Ampersand, '6'},
    {Qt::Key_Apostrophe, '7'},
    {Qt::Key_ParenLeft, '8'},
    {Qt::Key_ParenRight, '9'},
};

// Returns 0 for a key with no keypad code, and the caller then falls through to the ordinary
// mapping. For example, Key_7 gives VK_NUMPAD0 + 7 and Key_Comma gives VK_DECIMAL.
UINT KeypadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        case Qt::Key_Enter:
            return VK_RETURN;
        default:
            return 0;
    }
}

}  // namespace

// The keypad is tried first because keypad digits and operators would otherwise take the
// main-keyboard codes: Key_Asterisk is VK_MULTIPLY on the keypad but VK_OEM_1 from the table.
// Letters map by offset, so Key_C gives 'C'. A key found nowhere gives 0.
UINT VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::KeypadModifier) {
        if (const UINT vk = KeypadKey(qtKey)) return vk;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    for (const KeyRow& row : kKeys)
        if (row.qt == qtKey) return row.vk;
    return 0;
}

VirtualKey VirtualKeyFromEvent(int qtKey, Qt::KeyboardModifiers modifiers) {
    VirtualKey k;
    k.vk = VirtualKeyFromQt(qtKey, modifiers);
    k.alt = (modifiers & Qt::AltModifier) != 0;
    k.shift = (modifiers & Qt::ShiftModifier) != 0;
    k.ctrl = (modifiers & Qt::ControlModifier) != 0;
    return k;
}

VirtualKey VirtualKeyFromEvent(const QKeyEvent& e) {
    return VirtualKeyFromEvent(e.key(), e.modifiers());
}

// Repeat count 1 sits in the low word. A release also sets bit 30 (the key was down) and bit 31
// (the transition), so a release with Alt held has bits 0, 29, 30 and 31 set.
LPARAM KeyMessageLParam(const VirtualKey& key, bool release) {
    LPARAM l = 1;
    if (key.alt) l |= LPARAM(1) << 29;
    if (release) l |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    return l;
}

// ---------------------------------------------------------------------------------------------
// Keyboard state.

namespace {
// A function-local static, zeroed on first use and shared by every function below.
std::array<BYTE, 256>& State() {
    static std::array<BYTE, 256> state{};
    return state;
}
}  // namespace

// The toggle flips only on a press from up, so auto-repeat presses leave it alone. Traced: 0x00,
// press gives 0x81, a repeat stays 0x81, release gives 0x01, the next press gives 0x80. Codes of 0
// or above 255 are ignored.
void NoteKeyEvent(UINT vk, bool down) {
    if (vk == 0 || vk > 255) return;
    BYTE& b = State()[vk];
    if (down) {
        if (!(b & 0x80)) b ^= 0x01;
        b |= 0x80;
    } else {
        b &= static_cast<BYTE>(~0x80);
    }
}

bool IsWhereKeyStarts(const QObject* receiver) {
    const QWidget* focus = QApplication::focusWidget();
    if (focus) return receiver == focus;
    const auto* w = qobject_cast<const QWidget*>(receiver);
    return w && w->isWindow();
}

// Gives 0x8000 when the key is down, ORed with 1 when it is toggled. Out-of-range codes give 0. A
// negative answer from DesktopKeyLock keeps the recorded toggle.
short GetKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    const BYTE b = State()[vk];
    // A lock key's toggle is the desktop's, where it tells: the lock may have been switched
    // while another window had the keyboard.
    int toggled = b & 0x01;
    if (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL || vk == VK_KANA)
        if (const int lock = DesktopKeyLock(static_cast<UINT>(vk)); lock >= 0) toggled = lock;
    return static_cast<short>(((b & 0x80) ? 0x8000 : 0) | toggled);
}

// Keeps only the down bit; the toggle is dropped.
short GetAsyncKeyState(int vk) { return static_cast<short>(GetKeyState(vk) & 0x8000); }

// Writes all 256 bytes, so the buffer must hold that many; a null buffer gives FALSE.
BOOL GetKeyboardState(BYTE* keys) {
    if (!keys) return FALSE;
    for (int i = 0; i < 256; ++i) keys[i] = State()[i];
    return TRUE;
}

namespace platform_testing {
// Sets or clears only the down bit; the toggle is never changed. Code 0 is accepted here, unlike
// in NoteKeyEvent.
void SetKeyDown(UINT vk, bool down) {
    if (vk > 255) return;
    if (down)
        State()[vk] |= 0x80;
    else
        State()[vk] &= static_cast<BYTE>(~0x80);
}
void ResetKeyboardState() { State().fill(0); }
}  // namespace platform_testing
