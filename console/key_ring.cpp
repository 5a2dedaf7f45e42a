// The single-producer, single-consumer key ring.
#include "console/key_ring.h"

namespace tervala {

void key_ring::reset() {
    head_.store(0, std::memory_order_relaxed);
    tail_.store(0, std::memory_order_release);
}

bool key_ring::push(key_entry entry) {
    // The tail is ours; the head is the consumer's and tells which slots it has finished with.
    const int tail = tail_.load(std::memory_order_relaxed);
    const int next = advance(tail);
    if (next == head_.load(std::memory_order_acquire)) return false;
    bytes_[2 * tail].store(entry.character, std::memory_order_relaxed);
    bytes_[2 * tail + 1].store(entry.scan, std::memory_order_relaxed);
    tail_.store(next, std::memory_order_release);
    return true;
}

std::optional<key_entry> key_ring::pop() {
    const int head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return std::nullopt;
    const key_entry entry{bytes_[2 * head].load(std::memory_order_relaxed),
                          bytes_[2 * head + 1].load(std::memory_order_relaxed)};
    head_.store(advance(head), std::memory_order_release);
    return entry;
}

bool key_ring::empty() const {
    return head_.load(std::memory_order_relaxed) == tail_.load(std::memory_order_acquire);
}

} // namespace tervala
