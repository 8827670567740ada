/*
 * Checks how toolkit key codes and modifier flags become virtual keys, and that the tracked
 * keyboard state answers GetKeyState, GetKeyboardState and GetAsyncKeyState as key events and test
 * helpers change it. The state test resets it before and after, so it starts known and leaves
 * nothing behind.
 */
#include <gtest/gtest.h>

#include "QtKeys.h"
#include "VirtualKeys.h"

namespace {

// One table row: a toolkit key, its modifiers and the expected virtual key, whose flags follow the
// code in the order Alt, Shift, Control, as Shift+Control+Z giving {'Z', false, true, true} shows.
struct KeyCase {
    int qt;
    Qt::KeyboardModifiers mods;
    VirtualKey want;
};

TEST(Keys, ToolkitKeysGiveVirtualKeysWithModifiers) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // Function keys run on from one code, F1 112 to F10 121 and F24 135; the keypad modifier picks
    // a separate code rather than a flag, so plain 5 is '5' but keypad 5 is 101, while Return and
    // the keypad's Enter share 13.
    const KeyCase cases[] = {
        {Qt::Key_F1, none, {112, false, false, false}},
        {Qt::Key_F10, none, {121, false, false, false}},
        {Qt::Key_F24, none, {135, false, false, false}},
        {Qt::Key_A, none, {'A', false, false, false}},
        {Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier, {'Z', false, true, true}},
        {Qt::Key_F, Qt::AltModifier, {'F', true, false, false}},
        {Qt::Key_5, none, {'5', false, false, false}},
        {Qt::Key_5, pad, {101, false, false, false}},  // NUMPAD5
        {Qt::Key_0, pad, {96, false, false, false}},   // NUMPAD0
        {Qt::Key_Asterisk, pad, {106, false, false, false}},
        {Qt::Key_Plus, pad, {107, false, false, false}},
        {Qt::Key_Minus, pad, {109, false, false, false}},
        {Qt::Key_Slash, pad, {111, false, false, false}},
        {Qt::Key_Minus, none, {VK_OEM_MINUS, false, false, false}},  // not the keypad's
        {Qt::Key_At, none, {192, false, false, false}},              // '@' of a Japanese layout
        {Qt::Key_Return, none, {13, false, false, false}},
        {Qt::Key_Enter, pad, {13, false, false, false}},
        {Qt::Key_Escape, none, {27, false, false, false}},
        {Qt::Key_Backspace, none, {8, false, false, false}},
        {Qt::Key_Tab, none, {9, false, false, false}},
        {Qt::Key_Space, none, {32, false, false, false}},
        {Qt::Key_PageUp, none, {33, false, false, false}},
        {Qt::Key_PageDown, Qt::ShiftModifier, {34, false, true, false}},
        {Qt::Key_Home, Qt::ControlModifier, {36, false, false, true}},
        {Qt::Key_Left, none, {37, false, false, false}},
        {Qt::Key_Down, none, {40, false, false, false}},
        {Qt::Key_Insert, none, {45, false, false, false}},
        {Qt::Key_Delete, none, {46, false, false, false}},
    };
    for (const KeyCase& c : cases) {
        // The key's hex value names a failing row.
        EXPECT_EQ(VirtualKeyFromEvent(c.qt, c.mods), c.want) << "Qt key " << std::hex << c.qt;
    }
}

TEST(Keys, KeyStateFollowsEventsAndTests) {
    platform_testing::ResetKeyboardState();
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    NoteKeyEvent(VK_SHIFT, true);
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    // The down state is the top bit of a 16-bit signed result, so a pressed key reads as negative.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);  // negative while down, as callers test it
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    // In the 256-byte array the down state is each byte's top bit, 0x80.
    EXPECT_TRUE(keys[VK_SHIFT] & 0x80);
    NoteKeyEvent(VK_SHIFT, false);
    // After release the asynchronous state reads zero as a whole, not only in its top bit.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    // Sets the state directly, with no key event, for tests that need a key held.
    platform_testing::SetKeyDown(VK_CONTROL, true);
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL), 0);
    platform_testing::ResetKeyboardState();
}

}  // namespace
