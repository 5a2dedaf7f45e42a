// The keyboard buffer: 15 waiting keys of (character code, scan code) in a ring of 16 slots.
//
// Invariants:
// - empty when head == tail; full when advancing the tail would reach the head, so at most 15
//   keys wait and a push onto a full ring is dropped;
// - exactly one producer (the keyboard intake, which serialises its callers) pushes, and exactly
//   one consumer (the program thread) pops;
// - the producer writes both bytes of the slot before it publishes the new tail (release); the
//   consumer reads the tail (acquire), then both bytes of the slot, and only then publishes the
//   new head (release), so the producer never overwrites a slot that is still being read;
// - each index is written by one side only.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace tervala {

struct key_entry {
    uint8_t character;
    uint8_t scan;
};

class key_ring {
  public:
    static constexpr int slots = 16;
    static constexpr int capacity = slots - 1;

    // Empties the ring. Only while no producer or consumer runs.
    void reset();

    // Producer side: stores the entry; false when the ring is full and the entry was dropped.
    bool push(key_entry entry);

    // Consumer side: takes the oldest entry, if any.
    std::optional<key_entry> pop();
    // Consumer side: whether no entry waits.
    bool empty() const;

    static constexpr int advance(int index) { return (index + 1) % slots; }

  private:
    std::array<std::atomic<uint8_t>, slots * 2> bytes_{}; // character and scan of each slot
    std::atomic<int> head_{0};                            // next slot to pop; the consumer's
    std::atomic<int> tail_{0};                            // next slot to fill; the producer's
};

} // namespace tervala
