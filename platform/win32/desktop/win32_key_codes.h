// Windows' keyboard messages as intake key codes, reported as the X11 edge reports the same
// keys. Kept free of <windows.h> so that the mapping can be tested on any platform;
// window_win32.cpp checks the numbers against the header.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace tervala::win32 {

// Windows' virtual-key numbers (checked against its header where the messages are handled).
namespace vk {
inline constexpr int cancel = 0x03; // Ctrl+Pause
inline constexpr int shift = 0x10;
inline constexpr int control = 0x11;
inline constexpr int menu = 0x12; // Alt
inline constexpr int pause = 0x13;
inline constexpr int prior = 0x21;
inline constexpr int next = 0x22;
inline constexpr int end = 0x23;
inline constexpr int home = 0x24;
inline constexpr int left = 0x25;
inline constexpr int up = 0x26;
inline constexpr int right = 0x27;
inline constexpr int down = 0x28;
inline constexpr int insert = 0x2D;
inline constexpr int del = 0x2E;
inline constexpr int f1 = 0x70;
inline constexpr int f10 = 0x79;
inline constexpr int f11 = 0x7A;
inline constexpr int f12 = 0x7B;
inline constexpr int scroll = 0x91;
} // namespace vk

// The scan code of the right Shift key (the left one is 0x2A); both arrive as vk::shift.
inline constexpr int right_shift_scan = 0x36;

// A key press or release (WM_KEYDOWN, WM_SYSKEYDOWN and their releases): the intake code of a
// key that brings no character of its own, or 0 for a key whose character follows as WM_CHAR
// and for a key the intake ignores. `extended` is bit 24 of the message's lParam, `scan` its
// bits 16-23.
int32_t virtual_key_code(int virtual_key, int scan, bool extended, bool ctrl);

// A character (WM_CHAR, WM_SYSCHAR; one UTF-16 unit): its intake code, or -1 for a character the
// X11 edge cannot report either (past Latin-1). With Ctrl held, 1-26 become their letter again
// (capital with Shift) and 10 becomes Enter, so that the translation table applies the Ctrl
// column itself; 127 (Ctrl+Backspace) is Backspace again for the same reason.
int32_t character_code(uint32_t unit, bool ctrl, bool shift);

// Windows' keyboard messages turned into key presses and releases for the intake, as the
// window procedure receives them (window thread). Each release reports the code its press
// reported, so that a key released without its modifier (Ctrl+Pause) or whose character came in
// a later message is released as it was pressed.
class keyboard_messages {
  public:
    using sink = std::function<void(int32_t code)>;
    keyboard_messages(sink key_down, sink key_up)
        : key_down_(std::move(key_down)), key_up_(std::move(key_up)) {}

    // WM_KEYDOWN and WM_SYSKEYDOWN; ctrl tells whether a Ctrl key is down.
    void key_pressed(int virtual_key, uint32_t lparam, bool ctrl);
    // WM_KEYUP and WM_SYSKEYUP.
    void key_released(uint32_t lparam);
    // WM_CHAR and WM_SYSCHAR, with the modifiers down when it came.
    void character(uint32_t unit, bool ctrl, bool shift);
    // The window lost the keyboard: its releases go to another window, and a Shift or Alt that
    // stayed held would change every later key, so every key still down is released now.
    void focus_lost();

  private:
    sink key_down_;
    sink key_up_;
    std::map<uint32_t, int32_t> pressed_; // key (scan code and extended bit) -> code reported
    uint32_t character_key_ = 0; // the key whose WM_CHAR may follow (scan code + 1); 0 none
};

} // namespace tervala::win32
