#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "console/key_ring.h"

using namespace tervala;

namespace {

struct key_ring_test : ::testing::Test {
    std::array<uint8_t, 0x500> memory{};
    key_ring ring{memory.data()};
    void SetUp() override { ring.reset(); }
};

TEST_F(key_ring_test, indexes_and_slots_sit_at_the_bios_offsets) {
    EXPECT_EQ(memory[0x41A], 30);
    EXPECT_EQ(memory[0x41C], 30);
    ASSERT_TRUE(ring.push({'x', 45}));
    EXPECT_EQ(memory[0x41E], 'x');
    EXPECT_EQ(memory[0x41F], 45);
    EXPECT_EQ(memory[0x41C], 32);
    EXPECT_EQ(memory[0x41A], 30);
}

TEST_F(key_ring_test, holds_fifteen_drops_the_sixteenth_and_takes_one_after_a_read) {
    for (uint8_t i = 0; i < 15; ++i)
        ASSERT_TRUE(ring.push({static_cast<uint8_t>('a' + i), i}));
    EXPECT_FALSE(ring.push({'!', 0}));
    auto first = ring.pop();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->character, 'a');
    EXPECT_TRUE(ring.push({'#', 7}));
    EXPECT_FALSE(ring.push({'$', 0}));
    // Order survives the wrap from slot 60 back to 30; the dropped keys never appear.
    std::string order;
    while (auto e = ring.pop())
        order.push_back(static_cast<char>(e->character));
    EXPECT_EQ(order, "bcdefghijklmno#");
    EXPECT_TRUE(ring.empty());
}

TEST_F(key_ring_test, advancing_wraps_62_to_30) {
    EXPECT_EQ(key_ring::advance(30), 32);
    EXPECT_EQ(key_ring::advance(58), 60);
    EXPECT_EQ(key_ring::advance(60), 30);
}

TEST_F(key_ring_test, one_producer_and_one_consumer_lose_and_reorder_nothing) {
    constexpr int total = 20000;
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
            const int got = e->character | (e->scan << 8);
            if (got != (expected & 0xFFFF)) in_order = false;
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
    EXPECT_TRUE(in_order);
    EXPECT_TRUE(ring.empty());
}

} // namespace
