#include "console/key_ring.h"

#include <atomic>

#include "host/conventional_memory.h"

namespace tervala {

namespace {

uint8_t load(uint8_t* memory, uint32_t offset, std::memory_order order) {
    return std::atomic_ref<uint8_t>(memory[offset]).load(order);
}

void store(uint8_t* memory, uint32_t offset, uint8_t value, std::memory_order order) {
    std::atomic_ref<uint8_t>(memory[offset]).store(value, order);
}

} // namespace

void key_ring::reset() {
    store(memory_, head_offset, first_index, std::memory_order_relaxed);
    store(memory_, tail_offset, first_index, std::memory_order_release);
}

bool key_ring::push(key_entry entry) {
    // The tail is ours; the head is the consumer's and tells which slots it has finished with.
    const uint8_t tail = load(memory_, tail_offset, std::memory_order_relaxed);
    const uint8_t next = advance(tail);
    if (next == load(memory_, head_offset, std::memory_order_acquire)) return false;
    store(memory_, slot_base + tail, entry.character, std::memory_order_relaxed);
    store(memory_, slot_base + tail + 1, entry.scan, std::memory_order_relaxed);
    store(memory_, tail_offset, next, std::memory_order_release);
    return true;
}

std::optional<key_entry> key_ring::pop() {
    const uint8_t head = load(memory_, head_offset, std::memory_order_relaxed);
    if (head == load(memory_, tail_offset, std::memory_order_acquire)) return std::nullopt;
    key_entry entry{load(memory_, slot_base + head, std::memory_order_relaxed),
                    load(memory_, slot_base + head + 1, std::memory_order_relaxed)};
    store(memory_, head_offset, advance(head), std::memory_order_release);
    return entry;
}

bool key_ring::empty() const {
    return load(memory_, head_offset, std::memory_order_relaxed) ==
           load(memory_, tail_offset, std::memory_order_acquire);
}

key_ring& system_key_ring() {
    static key_ring ring(conventional_memory);
    return ring;
}

} // namespace tervala
