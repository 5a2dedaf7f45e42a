// The three frame slots between the display thread and the window thread.
#include "console/frame_slots.h"

namespace tervala {

// The loop repeats only when the compare-and-swap on a ready slot loses its race.
int frame_slots::claim() {
    for (;;) {
        int chosen = -1;
        // Scanning downward picks the free slot with the highest index.
        for (int i = count - 1; i >= 0; --i)
            if (slots_[i].state.load(std::memory_order_acquire) == slot_free) {
                chosen = i;
                break;
            }
        if (chosen >= 0) {
            // The window thread never acts on a free slot, so a plain store is enough here.
            slots_[chosen].state.store(slot_building, std::memory_order_relaxed);
        } else {
            // No slot is free: the oldest ready frame is taken, which leaves newer ready frames
            // for the window thread.
            uint64_t oldest = 0;
            for (int i = 0; i < count; ++i) {
                if (slots_[i].state.load(std::memory_order_acquire) != slot_ready) continue;
                const uint64_t order = slots_[i].order.load(std::memory_order_relaxed);
                if (chosen < 0 || order < oldest) {
                    chosen = i;
                    oldest = order;
                }
            }
            // No slot is free or ready.
            if (chosen < 0) return -1;
            int32_t expected = slot_ready;
            if (!slots_[chosen].state.compare_exchange_strong(expected, slot_building,
                                                              std::memory_order_acq_rel))
                continue; // the window thread took or retired it meanwhile
        }
        // Orders are given at claim time, so a later claim is always newer. next_order_ is touched
        // only by the display thread.
        slots_[chosen].order.store(next_order_++, std::memory_order_relaxed);
        return chosen;
    }
}

void frame_slots::prepare(int slot, int32_t width, int32_t height) {
    frame_slot& s = slots_[slot];
    // The byte count is computed in 64 bits: 640 x 400 x 4 = 1024000.
    const int64_t bytes = int64_t{width} * height * 4;
    // The buffer only grows. A smaller size reuses it, while a new buffer starts zeroed.
    if (bytes > s.capacity) {
        s.pixels.reset();
        s.pixels = std::make_unique<uint32_t[]>(static_cast<std::size_t>(width) * height);
        s.capacity = static_cast<int32_t>(bytes);
    }
    s.width = width;
    s.height = height;
}

// The result may be the shown slot; the display thread only reads its pixels.
int frame_slots::newest_finished(int except) const {
    int newest = -1;
    uint64_t newest_order = 0;
    for (int i = 0; i < count; ++i) {
        if (i == except) continue;
        const int32_t state = slots_[i].state.load(std::memory_order_acquire);
        const uint64_t order = slots_[i].order.load(std::memory_order_relaxed);
        if ((state == slot_ready || state == slot_shown) && (newest < 0 || order > newest_order)) {
            newest = i;
            newest_order = order;
        }
    }
    return newest;
}

bool frame_slots::newer_frame_ready() const {
    // Orders start at 1, so with nothing shown any ready frame counts as newer.
    uint64_t shown_order = 0;
    for (const frame_slot& slot : slots_)
        if (slot.state.load(std::memory_order_acquire) == slot_shown)
            shown_order = slot.order.load(std::memory_order_relaxed);
    for (const frame_slot& slot : slots_)
        if (slot.state.load(std::memory_order_acquire) == slot_ready &&
            slot.order.load(std::memory_order_relaxed) > shown_order)
            return true;
    return false;
}

int frame_slots::take_newest(bool& taken) {
    for (;;) {
        // taken is reset on each retry.
        taken = false;
        int current = -1;
        for (int i = 0; i < count; ++i)
            if (slots_[i].state.load(std::memory_order_acquire) == slot_shown) current = i;
        const uint64_t current_order =
            current >= 0 ? slots_[current].order.load(std::memory_order_relaxed) : 0;
        int newest = -1;
        // Starting from the shown frame's order, only ready frames newer than it qualify.
        uint64_t newest_order = current_order;
        for (int i = 0; i < count; ++i) {
            if (slots_[i].state.load(std::memory_order_acquire) != slot_ready) continue;
            const uint64_t order = slots_[i].order.load(std::memory_order_relaxed);
            if (order > newest_order) {
                newest = i;
                newest_order = order;
            }
        }
        // Nothing is newer, so the current frame stays, or -1 if none was ever shown, and taken
        // stays false.
        if (newest < 0) return current;
        // Retire the older frames first, so that at most one slot is ever shown.
        for (int i = 0; i < count; ++i) {
            if (i == newest) continue;
            int32_t state = slots_[i].state.load(std::memory_order_acquire);
            if ((state != slot_ready && state != slot_shown) ||
                slots_[i].order.load(std::memory_order_relaxed) >= newest_order)
                continue;
            // A shown slot belongs to the window thread, so a plain store frees it. A ready one
            // needs a compare-and-swap, because the display thread may reclaim it; if that fails,
            // the slot is now building and is left alone.
            if (state == slot_shown)
                slots_[i].state.store(slot_free, std::memory_order_release);
            else
                slots_[i].state.compare_exchange_strong(state, slot_free,
                                                        std::memory_order_acq_rel);
        }
        int32_t expected = slot_ready;
        // If the display thread reclaimed this slot, the search runs again; the older frames
        // already retired stay free.
        if (!slots_[newest].state.compare_exchange_strong(expected, slot_shown,
                                                          std::memory_order_acq_rel))
            continue; // reclaimed by the display thread meanwhile
        taken = true;
        return newest;
    }
}

} // namespace tervala
