// The frame slots between the display thread and the window thread: claiming, taking, retiring
// and buffers, alone and with both threads at work.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "console/frame_slots.h"

namespace tervala {
namespace {

TEST(FrameSlots, ClaimsHighestFreeThenOldestReady) {
    frame_slots slots;
    for (int expected : {2, 1, 0}) {
        const int s = slots.claim();
        ASSERT_EQ(s, expected);
        EXPECT_EQ(slots[s].state, slot_building);
        slots.prepare(s, 4, 2);
        slots.finish(s);
    }
    EXPECT_EQ(slots[2].order, 1u);
    EXPECT_EQ(slots[0].order, 3u);
    // No slot free: the oldest ready frame is rebuilt with the next order.
    EXPECT_EQ(slots.claim(), 2);
    EXPECT_EQ(slots[2].order, 4u);
    EXPECT_EQ(slots.newest_finished(2), 0);
    // Nothing claimable while one is building and the others are shown or building.
    slots[0].state = slot_shown;
    slots[1].state = slot_building;
    EXPECT_EQ(slots.claim(), -1);
}

TEST(FrameSlots, WindowTakesNewestAndRetiresOlder) {
    frame_slots slots;
    bool taken = true;
    EXPECT_FALSE(slots.newer_frame_ready());
    EXPECT_EQ(slots.take_newest(taken), -1);
    EXPECT_FALSE(taken);
    int built[3];
    for (int& s : built) {
        s = slots.claim();
        if (&s == built) {
            EXPECT_FALSE(slots.newer_frame_ready()) << "a building frame is not ready";
        }
        slots.finish(s);
        EXPECT_TRUE(slots.newer_frame_ready());
    }
    EXPECT_EQ(slots.take_newest(taken), built[2]);
    EXPECT_FALSE(slots.newer_frame_ready());
    EXPECT_TRUE(taken);
    EXPECT_EQ(slots[built[0]].state, slot_free);
    EXPECT_EQ(slots[built[1]].state, slot_free);
    EXPECT_EQ(slots[built[2]].state, slot_shown);
    // Nothing newer: the shown frame stays.
    EXPECT_EQ(slots.take_newest(taken), built[2]);
    EXPECT_FALSE(taken);
    // A newer frame replaces the shown one, which becomes free.
    const int next = slots.claim();
    slots.finish(next);
    EXPECT_TRUE(slots.newer_frame_ready());
    EXPECT_EQ(slots.take_newest(taken), next);
    EXPECT_TRUE(taken);
    EXPECT_FALSE(slots.newer_frame_ready());
    EXPECT_EQ(slots[built[2]].state, slot_free);
}

TEST(FrameSlots, BuffersOnlyGrow) {
    frame_slots slots;
    const int s = slots.claim();
    slots.prepare(s, 640, 400);
    const uint32_t* first = slots[s].pixels.get();
    EXPECT_EQ(slots[s].capacity, 640 * 400 * 4);
    slots.prepare(s, 320, 200);
    EXPECT_EQ(slots[s].pixels.get(), first);
    EXPECT_EQ(slots[s].capacity, 640 * 400 * 4);
    EXPECT_EQ(slots[s].width, 320);
    slots.prepare(s, 1280, 800);
    EXPECT_EQ(slots[s].capacity, 1280 * 800 * 4);
}

// A producer fills each frame with its order; the consumer must only ever see whole frames, in
// increasing order.
TEST(FrameSlots, ThreadsNeverShareAFrame) {
    frame_slots slots;
    constexpr int pixels = 4096;
    // The producer goes on until the consumer has taken frames enough, however the two threads
    // are scheduled: on a busy machine a fixed count could all be made before the first take.
    constexpr int frames_wanted = 200;
    std::atomic<int> taken_frames{0};
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < 20000 || taken_frames.load() < frames_wanted; ++i) {
            const int s = slots.claim();
            if (s < 0) {
                std::this_thread::yield();
                continue;
            }
            slots.prepare(s, pixels, 1);
            const auto value = static_cast<uint32_t>(slots[s].order.load());
            for (int p = 0; p < pixels; ++p)
                slots[s].pixels[p] = value;
            slots.finish(s);
        }
        done = true;
    });
    uint64_t last_order = 0;
    int frames = 0, torn = 0, backwards = 0;
    while (!done) {
        bool taken = false;
        const int s = slots.take_newest(taken);
        if (!taken) continue;
        const uint64_t order = slots[s].order.load();
        if (order <= last_order) ++backwards;
        last_order = order;
        for (int p = 0; p < pixels; ++p)
            if (slots[s].pixels[p] != static_cast<uint32_t>(order)) {
                ++torn;
                break;
            }
        taken_frames.store(++frames);
    }
    producer.join();
    EXPECT_GE(frames, frames_wanted);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
}

} // namespace
} // namespace tervala
