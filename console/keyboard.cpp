#include "console/keyboard.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "console/key_ring.h"
#include "console/key_table.h"
#include "console/window_state.h"
#include "host/host_state.h"
#include "platform/lock_keys.h"

namespace tervala {

namespace {

// held_keys: the codes currently down and the lock and Insert states currently on, without
// duplicates. The lock also serialises the whole intake, which keeps the ring single-producer.
std::mutex intake_lock;
std::vector<int32_t> held_keys;

bool held(int32_t code) {
    return std::find(held_keys.begin(), held_keys.end(), code) != held_keys.end();
}

void add_held(int32_t code) {
    if (!held(code)) held_keys.push_back(code);
}

void remove_held(int32_t code) {
    auto it = std::find(held_keys.begin(), held_keys.end(), code);
    if (it != held_keys.end()) held_keys.erase(it);
}

void toggle_held(int32_t code) {
    if (held(code))
        remove_held(code);
    else
        held_keys.push_back(code);
}

bool shift_locked() {
    return held(key_code::left_shift) || held(key_code::right_shift);
}
bool ctrl_locked() {
    return held(key_code::left_ctrl) || held(key_code::right_ctrl);
}
bool alt_locked() {
    return held(key_code::left_alt) || held(key_code::right_alt);
}

// 0 none, 1 Shift, 2 Ctrl, 3 Alt; the strongest held modifier wins.
int modifier_state() {
    int state = 0;
    if (shift_locked()) state = 1;
    if (ctrl_locked()) state = 2;
    if (alt_locked()) state = 3;
    return state;
}

// The ring entry for a produced table code; nothing for a combination without a key.
std::optional<key_entry> entry_for(int32_t produced, int32_t scan) {
    if (produced == 0) return std::nullopt;
    if (produced >= 256) return key_entry{0, static_cast<uint8_t>(produced >> 8)};
    return key_entry{static_cast<uint8_t>(produced), static_cast<uint8_t>(scan)};
}

enum class intake_action { none, store, full_screen };

// The part of key_down that runs under the intake lock.
intake_action take_key(int32_t code, key_entry& out) {
    if (code == 0) code = key_code::nul;
    const bool insert_was_held = code == key_code::insert && held(key_code::insert);
    const bool scroll_was_held = code == key_code::scroll_lock && held(key_code::scroll_lock);
    add_held(code);

    if (code == key_code::break_key || (code == key_code::scroll_lock && ctrl_locked())) {
        host_state.exit_requested.store(1);
        return intake_action::none;
    }
    if (code == key_code::pause || (code == key_code::num_lock && ctrl_locked())) {
        host_state.suspended.fetch_or(1);
        host_state.event_pending.store(1);
        return intake_action::none;
    }
    if (host_state.suspended.load() & 1) {
        host_state.suspended.fetch_and(static_cast<uint8_t>(~1u));
        return intake_action::none;
    }
    if (code == 13 && alt_locked()) return intake_action::full_screen;

    if (code == key_code::nul) code = 0;
    const auto& table = key_table();
    std::optional<key_entry> entry;
    if (code < 256) {
        const key_translation& row = table[static_cast<std::size_t>(code)];
        if (row.scan_code == 0) {
            entry = key_entry{static_cast<uint8_t>(code), 0};
        } else {
            entry = entry_for(row.produced(modifier_state()), row.scan_code);
        }
    } else if (code <= 0xFFFF) {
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
        if (code == key_code::scroll_lock && !scroll_was_held && !ctrl_locked())
            toggle_held(key_code::scroll_lock_state);
        return intake_action::none;
    }
    if (!entry) return intake_action::none;
    out = *entry;
    return intake_action::store;
}

} // namespace

void keyboard_startup() {
    std::lock_guard guard(intake_lock);
    held_keys.clear();
    system_key_ring().reset();
}

void key_down(int32_t code) {
    key_entry entry{};
    intake_action action;
    {
        std::lock_guard guard(intake_lock);
        action = take_key(code, entry);
        // A full ring drops the key silently.
        if (action == intake_action::store) system_key_ring().push(entry);
    }
    if (action == intake_action::full_screen) advance_fullscreen_cycle();
}

void key_up(int32_t code) {
    if (code == 0) code = key_code::nul;
    std::lock_guard guard(intake_lock);
    remove_held(code);
}

std::vector<int32_t> held_keys_snapshot() {
    std::lock_guard guard(intake_lock);
    return held_keys;
}

bool key_is_held(int32_t code) {
    std::lock_guard guard(intake_lock);
    return held(code);
}

bool shift_held() {
    std::lock_guard guard(intake_lock);
    return shift_locked();
}

bool ctrl_held() {
    std::lock_guard guard(intake_lock);
    return ctrl_locked();
}

bool alt_held() {
    std::lock_guard guard(intake_lock);
    return alt_locked();
}

void update_lock_states(bool caps_lock_on, bool num_lock_on, bool scroll_lock_on) {
    // Only this caller adds or removes the two lock codes after start-up, so the state cannot
    // change between the look and the report.
    if (key_is_held(key_code::caps_lock) != caps_lock_on)
        caps_lock_on ? key_down(key_code::caps_lock) : key_up(key_code::caps_lock);
    if (key_is_held(key_code::num_lock) != num_lock_on)
        num_lock_on ? key_down(key_code::num_lock) : key_up(key_code::num_lock);
    std::lock_guard guard(intake_lock);
    if (scroll_lock_on)
        add_held(key_code::scroll_lock_state);
    else
        remove_held(key_code::scroll_lock_state);
}

void poll_lock_keys() {
    const lock_key_states states = read_lock_keys();
    update_lock_states(states.caps_lock, states.num_lock, states.scroll_lock);
}

} // namespace tervala
