// The keyboard intake and the program's single-key read.
//
// key_down and key_up run on the window thread, and on the display thread for the keys and lock
// states it polls; one lock over the held keys serialises them, so the key ring still sees a
// single producer. read_key runs on the program thread, the ring's only consumer. The system keys
// act through host_state: Pause pauses the program until the next key (which is used up), Break
// and Ctrl+Scroll Lock raise exit_requested; Alt+Enter advances the window's full-screen cycle.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "console/key_ring.h"
#include "core/wake_signal.h"
#include "platform/key_codes.h"

namespace tervala {

class window_state;

// The longest a key wait sleeps before it looks again on its own: keys and stop requests end the
// wait at once, so this only bounds a wait that nothing ends.
inline constexpr std::chrono::milliseconds key_wait_limit{1000};

class keyboard {
  public:
    explicit keyboard(window_state& window) : window_(window) {}

    // Empties the key ring and forgets every held key. Start-up, before the program thread.
    void reset();

    // A key press: translates it and stores the result in the key ring, or acts on the system.
    void key_down(int32_t code);
    // A key release: forgets the key.
    void key_up(int32_t code);

    // Whether a Shift key is held (any thread).
    bool shift_held();

    // Display thread: reports a Caps Lock or Num Lock state that differs from the held keys
    // through key_down/key_up and keeps the Scroll Lock state, as the platform reads them.
    void poll_lock_keys();

    // The oldest waiting key, or none; never blocks. Program thread.
    std::optional<key_entry> read_key();

    // Program thread: returns once a key waits in the ring, interrupt_wait was called, or timeout
    // passed (whichever comes first); it may also return early without cause.
    void wait_for_key(std::chrono::milliseconds timeout);
    // Any thread: ends a wait_for_key at once (the exit sequence, to stop the program thread).
    void interrupt_wait() { key_wake_.notify(); }

  private:
    enum class intake_action { none, store, full_screen };
    intake_action take_key(int32_t code, key_entry& out); // under the lock
    bool held(int32_t code) const;
    void add_held(int32_t code);
    void remove_held(int32_t code);
    void toggle_held(int32_t code);
    int modifier_state() const; // 0 none, 1 Shift, 2 Ctrl, 3 Alt

    window_state& window_;
    key_ring ring_;
    wake_signal key_wake_; // rung when a key is stored
    std::mutex intake_lock_;
    std::vector<int32_t> held_keys_; // codes down and lock and Insert states on, no duplicates
};

// A key read as the program sees it: one character, or character 0 and the scan code of an
// extended key.
std::string key_text(const key_entry& entry);

} // namespace tervala
