// The key codes a window reports to the keyboard intake, whatever the window system: 0-255 are
// characters, 256-65535 extended keys (scan code * 256), and the codes from 100000 up are the
// system, modifier and lock keys and states.
#pragma once

#include <cstdint>

namespace tervala::key_code {

// Characters with a role of their own.
inline constexpr int32_t bell = 7;
inline constexpr int32_t backspace = 8;
inline constexpr int32_t tab = 9;
inline constexpr int32_t line_feed = 10;
inline constexpr int32_t enter = 13;
inline constexpr int32_t escape = 27;
inline constexpr int32_t del_character = 127; // what a window reports for the Delete key

// Extended keys.
inline constexpr int32_t f1 = 0x3B00; // F2-F10 follow at steps of 0x100
inline constexpr int32_t f10 = 0x4400;
inline constexpr int32_t f11 = 0x8500;
inline constexpr int32_t f12 = 0x8600;
inline constexpr int32_t home = 0x4700;
inline constexpr int32_t up = 0x4800;
inline constexpr int32_t page_up = 0x4900;
inline constexpr int32_t left = 0x4B00;
inline constexpr int32_t right = 0x4D00;
inline constexpr int32_t end = 0x4F00;
inline constexpr int32_t down = 0x5000;
inline constexpr int32_t page_down = 0x5100;
inline constexpr int32_t insert = 0x5200;
inline constexpr int32_t del = 0x5300;

// System and modifier keys.
inline constexpr int32_t pause = 100019;
inline constexpr int32_t num_lock = 100300;    // Num Lock on
inline constexpr int32_t caps_lock = 100301;   // Caps Lock on
inline constexpr int32_t scroll_lock = 100302; // the Scroll Lock key itself
inline constexpr int32_t right_shift = 100303;
inline constexpr int32_t left_shift = 100304;
inline constexpr int32_t right_ctrl = 100305;
inline constexpr int32_t left_ctrl = 100306;
inline constexpr int32_t right_alt = 100307;
inline constexpr int32_t left_alt = 100308;
inline constexpr int32_t break_key = 100318;

// States the intake keeps among the held keys.
inline constexpr int32_t scroll_lock_state = 200011; // Scroll Lock on
inline constexpr int32_t insert_state = 200012;      // Insert mode on
inline constexpr int32_t nul = 200013;               // character 0 inside the intake

} // namespace tervala::key_code
