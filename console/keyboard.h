// The keyboard intake and the program's single-key read.
//
// key_down and key_up run on the window thread (the lock-state changes of the display thread's
// polling come through them too); the two threads are serialised by one lock over held_keys, so
// the key ring still sees a single producer. read_key runs on the program thread, the ring's
// only consumer. The system keys act through host_state: Pause sets bit 0 of `suspended` (the
// program waits in its next statement event until the next key, which is used up), Break and
// Ctrl+Scroll Lock raise `exit_requested`; Alt+Enter advances the full-screen cycle.
#pragma once

#include <cstdint>
#include <vector>

#include "text/rt_string.h"

namespace tervala {

// Key codes of the intake: 0-255 characters, 256-65535 extended keys (scan code * 256), and
// the system and modifier codes below.
namespace key_code {
inline constexpr int32_t f1 = 0x3B00;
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
inline constexpr int32_t scroll_lock_state = 200011; // Scroll Lock on
inline constexpr int32_t insert_state = 200012;      // Insert mode on
inline constexpr int32_t nul = 200013;               // character 0 inside the intake
} // namespace key_code

// Empties the key ring (both indexes 30) and forgets every held key. Start-up, after the low
// memory has been cleared and before the program thread starts.
void keyboard_startup();

// A key press: translates it and stores the result in the key ring, or acts on the system.
void key_down(int32_t code);
// A key release: forgets the key.
void key_up(int32_t code);

// Snapshot of held_keys, and single questions on it (any thread).
std::vector<int32_t> held_keys_snapshot();
bool key_is_held(int32_t code);
bool shift_held();
bool ctrl_held();
bool alt_held();

// The display thread's lock polling: reports a Caps Lock or Num Lock state that differs from
// held_keys through key_down/key_up, and keeps the Scroll Lock state (200011) directly.
void update_lock_states(bool caps_lock_on, bool num_lock_on, bool scroll_lock_on);
// The same with the states the platform reports.
void poll_lock_keys();

// The oldest waiting key as a temporary string of 0, 1 or 2 characters; never blocks.
rt_string* read_key();

} // namespace tervala
