// The states of the three lock keys as the window system reports them. The real reader talks to
// the X server; headless tests install one of their own.
#pragma once

namespace tervala {

struct lock_key_states {
    bool caps_lock = false;
    bool num_lock = false;
    bool scroll_lock = false;
};

using lock_key_reader = lock_key_states (*)();

// The reader used by read_lock_keys; null restores the default, which reports all three off.
void set_lock_key_reader(lock_key_reader reader);

// The current lock-key states.
lock_key_states read_lock_keys();

} // namespace tervala
