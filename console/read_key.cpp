/*
 * Polls the system key ring once, without waiting, and returns the key as a string, which is empty
 * when no key is queued or an error is pending.
 */
#include <optional>
#include <thread>

#include "console/key_ring.h"
#include "console/keyboard.h"
#include "services/runtime_error.h"

namespace tervala {

rt_string* read_key() {
    if (pending_error() != 0) return string_new(0, true);
    std::this_thread::yield();
    const std::optional<key_entry> entry = system_key_ring().pop();
    if (!entry) return string_new(0, true);
    // A key with only a scan code gives two bytes: 0, then the scan.
    if (entry->character != 0 || entry->scan == 0) {
        rt_string* s = string_new(1, true);
        s->data[0] = entry->character;
        return s;
    }
    rt_string* s = string_new(2, true);
    s->data[0] = 0;
    s->data[1] = entry->scan;
    return s;
}

} // namespace tervala
