// The keyboard intake: held keys, the translation into the key ring, and the system keys.
#include "console/keyboard.h"

#include <algorithm>
#include <string>

#include "console/key_table.h"
#include "console/window_state.h"
#include "core/host_state.h"
#include "platform/lock_keys.h"
#include "platform/window.h"

namespace tervala {

namespace {

// The ring entry for a produced table code; nothing for a combination without a key.
std::optional<key_entry> entry_for(int32_t produced, int32_t scan) {
    // A table code of 0 means the combination gives no key, so nothing goes into the ring.
    if (produced == 0) return std::nullopt;
    // An extended code carries its scan in bits 8-15: ext(30) = 7680 gives the entry {0, 30}.
    if (produced >= 256) return key_entry{0, static_cast<uint8_t>(produced >> 8)};
    return key_entry{static_cast<uint8_t>(produced), static_cast<uint8_t>(scan)};
}

} // namespace

// Linear search over a short list; held_keys_ never holds duplicates because add_held checks
// first.
bool keyboard::held(int32_t code) const {
    return std::find(held_keys_.begin(), held_keys_.end(), code) != held_keys_.end();
}

void keyboard::add_held(int32_t code) {
    if (!held(code)) held_keys_.push_back(code);
}

void keyboard::remove_held(int32_t code) {
    auto it = std::find(held_keys_.begin(), held_keys_.end(), code);
    if (it != held_keys_.end()) held_keys_.erase(it);
}

// Used for the Insert and Scroll Lock state codes, which flip once per fresh press instead of
// following the key.
void keyboard::toggle_held(int32_t code) {
    if (held(code))
        remove_held(code);
    else
        held_keys_.push_back(code);
}

// Later checks override earlier ones, so Alt beats Ctrl beats Shift: Ctrl+Alt gives 3. The numbers
// match key_translation::produced.
int keyboard::modifier_state() const {
    int state = 0;
    if (held(key_code::left_shift) || held(key_code::right_shift)) state = 1;
    if (held(key_code::left_ctrl) || held(key_code::right_ctrl)) state = 2;
    if (held(key_code::left_alt) || held(key_code::right_alt)) state = 3;
    return state;
}

keyboard::intake_action keyboard::take_key(int32_t code, key_entry& out) {
    // Code 0 is held as key_code::nul, and key_up maps it the same way, so a release finds the
    // entry; it becomes 0 again before the table lookup.
    if (code == 0) code = key_code::nul;
    // Read before add_held, which would otherwise always report the key as held; a repeat press
    // while still down must not toggle the Insert or Scroll Lock state again.
    const bool insert_was_held = code == key_code::insert && held(key_code::insert);
    const bool scroll_was_held = code == key_code::scroll_lock && held(key_code::scroll_lock);
    add_held(code);
    const bool ctrl = held(key_code::left_ctrl) || held(key_code::right_ctrl);

    // Break or Ctrl+Scroll Lock asks for exit and wakes the display; the key is not stored.
    if (code == key_code::break_key || (code == key_code::scroll_lock && ctrl)) {
        host_state.exit_requested.store(true);
        host_state.display_wake.notify();
        return intake_action::none;
    }
    if (code == key_code::pause || (code == key_code::num_lock && ctrl)) {
        host_state.paused.store(true);
        host_state.event_pending.store(true);
        return intake_action::none;
    }
    // While paused, the next press of any key only resumes and is used up. The Pause press itself
    // returned above before reaching this check.
    if (host_state.paused.load()) {
        host_state.paused.store(false);
        return intake_action::none;
    }
    // Alt+Enter is handled by the caller after the lock is released; nothing is stored.
    if (code == key_code::enter && modifier_state() == 3) return intake_action::full_screen;

    if (code == key_code::nul) code = 0;
    const auto& table = key_table();
    std::optional<key_entry> entry;
    // A code below 256 indexes the table by character. A row with scan 0 has no key of its own, so
    // the character goes in unchanged with scan 0.
    if (code < 256) {
        const key_translation& row = table[static_cast<std::size_t>(code)];
        if (row.scan_code == 0) {
            entry = key_entry{static_cast<uint8_t>(code), 0};
        } else {
            entry = entry_for(row.produced(modifier_state()), row.scan_code);
        }
    } else if (code <= 0xFFFF) {
        // Example: Ctrl+Left is ext(75), so scan 75 selects row 256+75, whose Ctrl column ext(115)
        // becomes {0, 115}. Extended rows with plain 0 are not in the table and pass through as
        // {0, scan}.
        const int32_t scan = code >> 8;
        const key_translation& row = table[key_table_extended + static_cast<std::size_t>(scan)];
        if (row.plain == 0) {
            entry = key_entry{0, static_cast<uint8_t>(scan)};
        } else {
            const int state = modifier_state();
            if (code == key_code::insert && !insert_was_held && state == 0)
                toggle_held(key_code::insert_state);
            entry = entry_for(row.produced(state), row.scan_code);
        }
    } else {
        // Codes above 0xFFFF never reach the ring; only a first Scroll Lock press without Ctrl
        // flips its state.
        if (code == key_code::scroll_lock && !scroll_was_held && !ctrl)
            toggle_held(key_code::scroll_lock_state);
        return intake_action::none;
    }
    if (!entry) return intake_action::none;
    out = *entry;
    return intake_action::store;
}

void keyboard::reset() {
    std::lock_guard guard(intake_lock_);
    held_keys_.clear();
    ring_.reset();
}

void keyboard::key_down(int32_t code) {
    key_entry entry{};
    intake_action action;
    {
        // The lock serialises every producer, so the ring still has a single pusher; key_wake_ is
        // rung only when the push succeeded.
        std::lock_guard guard(intake_lock_);
        action = take_key(code, entry);
        // A full ring drops the key silently.
        if (action == intake_action::store && ring_.push(entry)) key_wake_.notify();
    }
    // The full-screen work runs after the lock is released, so the intake lock covers only the
    // held keys and the ring.
    if (action == intake_action::full_screen) {
        window_.advance_fullscreen_cycle();
        wake_window();
    }
}

void keyboard::key_up(int32_t code) {
    if (code == 0) code = key_code::nul;
    std::lock_guard guard(intake_lock_);
    remove_held(code);
}

bool keyboard::shift_held() {
    std::lock_guard guard(intake_lock_);
    return held(key_code::left_shift) || held(key_code::right_shift);
}

// The held keys are compared under the lock, but key_down and key_up take intake_lock_ themselves,
// so they must be called with it released; std::mutex is not recursive.
void keyboard::poll_lock_keys() {
    const lock_key_states states = read_lock_keys();
    // Only this caller adds or removes the two lock codes after start-up, so the state cannot
    // change between the look and the report.
    bool caps_held, num_held;
    {
        std::lock_guard guard(intake_lock_);
        caps_held = held(key_code::caps_lock);
        num_held = held(key_code::num_lock);
    }
    if (caps_held != states.caps_lock)
        states.caps_lock ? key_down(key_code::caps_lock) : key_up(key_code::caps_lock);
    if (num_held != states.num_lock)
        states.num_lock ? key_down(key_code::num_lock) : key_up(key_code::num_lock);
    // The Scroll Lock state is set directly rather than through key_down, so it stores no key and
    // skips the exit check.
    std::lock_guard guard(intake_lock_);
    if (states.scroll_lock)
        add_held(key_code::scroll_lock_state);
    else
        remove_held(key_code::scroll_lock_state);
}

std::optional<key_entry> keyboard::read_key() {
    return ring_.pop();
}

void keyboard::wait_for_key(std::chrono::milliseconds timeout) {
    // With a key already waiting there is nothing to sleep for.
    if (!ring_.empty()) return;
    key_wake_.wait_for(timeout);
}

std::string key_text(const key_entry& entry) {
    // A plain character, or a character stored with scan 0, is one byte; an extended key is two
    // bytes, 0 then its scan code.
    if (entry.character != 0 || entry.scan == 0)
        return std::string(1, static_cast<char>(entry.character));
    return std::string{'\0', static_cast<char>(entry.scan)};
}

} // namespace tervala
