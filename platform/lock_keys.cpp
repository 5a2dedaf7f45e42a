// The lock-key reader seam and its default, all locks off.
#include "platform/lock_keys.h"

#include <atomic>

namespace tervala {
namespace {

lock_key_states all_off() {
    return {};
}

std::atomic<lock_key_reader> current_reader{&all_off};

} // namespace

void set_lock_key_reader(lock_key_reader reader) {
    current_reader.store(reader ? reader : &all_off);
}

lock_key_states read_lock_keys() {
    return current_reader.load()();
}

} // namespace tervala
