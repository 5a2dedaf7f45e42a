// Three frame slots that pass finished pixel frames from the display thread, which builds them,
// to the window thread, which shows them, without a lock.
//
// Rules that keep the two threads apart:
// - A slot's state is one atomic word: free, building, ready or shown. `order` is the frame
//   number given when the slot was claimed; a higher order is a newer frame.
// - Only the display thread claims slots (free -> building, or ready -> building when no slot
//   is free, taking the oldest ready one) and finishes them (building -> ready or -> free). A
//   building slot is the display thread's alone: only then are its pixels, size and capacity
//   written, and they are written before the release store that makes the slot ready.
// - Only the window thread takes a frame (newest ready -> shown) and retires older ones
//   (ready or shown -> free). A shown slot is the window thread's: the display thread never
//   writes it, though it may read its pixels as the base of the next frame.
// - Transitions out of ready are compare-and-swap, since both threads may act on a ready slot;
//   a thread that loses such a race looks again.
// - At most one slot is building and at most one is shown; pixel buffers only grow.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace tervala {

enum frame_slot_state : int32_t {
    slot_free = 1,
    slot_building = 2,
    slot_ready = 3,
    slot_shown = 4
};

struct frame_slot {
    std::atomic<int32_t> state{slot_free};
    std::atomic<uint64_t> order{0};
    std::unique_ptr<uint32_t[]> pixels; // width x height words 0xAARRGGBB, top row first
    int32_t width = 0;
    int32_t height = 0;
    int32_t capacity = 0; // bytes allocated for pixels
    // The pixel rows first_changed..last_changed differ from the frame built before this one
    // (the whole frame when there was none); written with the pixels.
    int32_t first_changed = 0;
    int32_t last_changed = -1;
};

class frame_slots {
  public:
    static constexpr int count = 3;

    // Display thread. Claims the free slot with the highest index, or when none is free the
    // ready slot with the lowest order; marks it building with the next order. -1 when no slot
    // qualifies.
    int claim();
    // Makes the building slot's buffer hold width x height pixels and records the size.
    void prepare(int slot, int32_t width, int32_t height);
    void finish(int slot) { slots_[slot].state.store(slot_ready, std::memory_order_release); }
    void release(int slot) { slots_[slot].state.store(slot_free, std::memory_order_release); }
    // The ready or shown slot with the highest order other than `except`; -1 when none.
    int newest_finished(int except) const;

    // Window thread. Takes the newest ready frame newer than the shown one and frees the older
    // ones. Returns the slot to show (-1 when there is none at all); `taken` tells whether it
    // changed.
    int take_newest(bool& taken);
    // Whether take_newest would change the frame on screen: a ready frame newer than the shown
    // one. Only a look; a slot may become ready right after it returns false.
    bool newer_frame_ready() const;

    frame_slot& operator[](int slot) { return slots_[slot]; }
    const frame_slot& operator[](int slot) const { return slots_[slot]; }

  private:
    frame_slot slots_[count];
    uint64_t next_order_ = 1; // display thread
};

} // namespace tervala
