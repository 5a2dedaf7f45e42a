// The BIOS keyboard buffer: 16 slots of (character code, scan code) inside the emulated low
// memory, head index byte at 0x41A, tail index byte at 0x41C, slot i at 0x400 + i for the even
// indexes 30..60. Both indexes start at 30; advancing adds 2 and wraps 62 to 30.
//
// Invariants:
// - empty when head == tail; full when advancing the tail would reach the head, so at most 15
//   keys wait and a push onto a full ring is dropped;
// - exactly one producer (the keyboard intake, which serialises its callers) pushes, and exactly
//   one consumer (the program thread) pops;
// - the producer writes both bytes of the slot before it publishes the new tail (release); the
//   consumer reads the tail (acquire), then both bytes of the slot, and only then publishes the
//   new head (release), so the producer never overwrites a slot that is still being read;
// - each index byte is written by one side only and accessed atomically.
#pragma once

#include <cstdint>
#include <optional>

namespace tervala {

struct key_entry {
    uint8_t character;
    uint8_t scan;
};

class key_ring {
  public:
    static constexpr uint32_t head_offset = 0x41A;
    static constexpr uint32_t tail_offset = 0x41C;
    static constexpr uint32_t slot_base = 0x400;
    static constexpr uint8_t first_index = 30;
    static constexpr uint8_t end_index = 62; // one past the last slot
    static constexpr int capacity = 15;

    // A ring over a low-memory block of at least 0x43E bytes.
    explicit key_ring(uint8_t* low_memory) : memory_(low_memory) {}

    // Sets both indexes to 30 (empty). Only while no producer or consumer runs.
    void reset();

    // Producer side: stores the entry; false when the ring is full and the entry was dropped.
    bool push(key_entry entry);

    // Consumer side: takes the oldest entry, if any.
    std::optional<key_entry> pop();

    // Consumer side: true when no entry waits.
    bool empty() const;

    static constexpr uint8_t advance(uint8_t index) {
        return static_cast<uint8_t>(index + 2 == end_index ? first_index : index + 2);
    }

  private:
    uint8_t* memory_;
};

// The ring inside conventional_memory.
key_ring& system_key_ring();

} // namespace tervala
