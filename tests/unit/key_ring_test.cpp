// The key ring: capacity, order across the wrap, and one producer beside one consumer.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "console/key_ring.h"

using namespace tervala;

namespace {

TEST(key_ring_test, starts_empty) {
    key_ring ring;
    // An empty ring yields an empty optional.
    EXPECT_FALSE(ring.pop());
}

TEST(key_ring_test, holds_fifteen_drops_the_sixteenth_and_takes_one_after_a_read) {
    key_ring ring;
    // The ring holds fifteen entries, and a sixteenth push returns false: the new key is dropped,
    // and no old one is overwritten.
    for (uint8_t i = 0; i < 15; ++i)
        ASSERT_TRUE(ring.push({static_cast<uint8_t>('a' + i), i}));
    EXPECT_FALSE(ring.push({'!', 0}));
    auto first = ring.pop();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->character, 'a');
    EXPECT_EQ(first->scan, 0);
    // One pop frees exactly one slot, so '#' fits and '$' is refused.
    EXPECT_TRUE(ring.push({'#', 7}));
    EXPECT_FALSE(ring.push({'$', 0}));
    // Order survives the wrap from the last slot back to the first; the dropped keys never
    // appear, and each key keeps its scan code.
    std::string order;
    while (auto e = ring.pop()) {
        order.push_back(static_cast<char>(e->character));
        if (e->character != '#') {
            EXPECT_EQ(e->scan, e->character - 'a');
        } else {
            EXPECT_EQ(e->scan, 7);
        }
    }
    EXPECT_EQ(order, "bcdefghijklmno#");
    EXPECT_FALSE(ring.pop());
}

TEST(key_ring_test, reset_empties_a_full_ring) {
    key_ring ring;
    for (uint8_t i = 0; i < 20; ++i)
        ring.push({static_cast<uint8_t>('a' + i), 0});
    // Twenty pushes with five dropped, then reset: the ring is empty and takes fifteen entries
    // again.
    ring.reset();
    EXPECT_FALSE(ring.pop());
    for (uint8_t i = 0; i < 15; ++i)
        ASSERT_TRUE(ring.push({static_cast<uint8_t>('A' + i), 0}));
    EXPECT_EQ(ring.pop()->character, 'A');
}

TEST(key_ring_test, one_producer_and_one_consumer_lose_and_reorder_nothing) {
    key_ring ring;
    constexpr int total = 20000;
    // The producer yields while the ring is full, so no key is dropped, and the consumer must see
    // every index from 0 to 19999 in order.
    std::thread producer([&] {
        for (int i = 0; i < total; ++i) {
            const key_entry e{static_cast<uint8_t>(i & 0xFF),
                              static_cast<uint8_t>((i >> 8) & 0xFF)};
            while (!ring.push(e))
                std::this_thread::yield();
        }
    });
    int expected = 0;
    bool in_order = true;
    while (expected < total) {
        if (auto e = ring.pop()) {
            // Each index is split into character (low byte) and scan (high byte); put back
            // together it must equal expected & 0xFFFF, which for total = 20000 is expected
            // itself.
            const int got = e->character | (e->scan << 8);
            if (got != (expected & 0xFFFF)) in_order = false;
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
    EXPECT_TRUE(in_order);
    EXPECT_FALSE(ring.pop());
}

} // namespace
