/*
 * Tests the fixed-storage allocator, the array element access and the return-point stack, checking
 * exact sizes, addresses and the pending error code each misuse leaves. The fixture clears
 * error_state and the pending-event flag and restarts fixed storage, so every test begins from a
 * fresh block.
 */
#include <gtest/gtest.h>

#include "host/host_state.h"
#include "services/array_descriptor.h"
#include "services/fixed_storage.h"
#include "services/return_points.h"
#include "services/runtime_error.h"

using namespace tervala;

namespace {

struct array_memory_test : ::testing::Test {
    void SetUp() override {
        error_state = {};
        host_state.event_pending = 0;
        fixed_storage_startup();
    }
};

TEST_F(array_memory_test, allocations_are_rounded_up_to_multiples_of_8) {
    // The second 1-byte allocation marks where the first one ended. Size 9 rounds up to 16, so
    // second - first is 16, while size 8 stays 8.
    for (int32_t size : {1, 7, 8, 9, 16}) {
        SCOPED_TRACE(size);
        auto* first = static_cast<uint8_t*>(fixed_alloc(size));
        auto* second = static_cast<uint8_t*>(fixed_alloc(1));
        EXPECT_EQ(second - first, (size + 7) / 8 * 8);
    }
}

TEST_F(array_memory_test, an_allocation_that_exactly_reaches_the_end_starts_a_new_block) {
    uint8_t* const old_block = fixed_pool.fixed_block;
    const int32_t old_size = fixed_pool.fixed_block_size;
    // room is the number of bytes left in the current block after startup.
    const auto room = static_cast<int32_t>(fixed_pool.fixed_end - fixed_pool.fixed_next);

    // One 8-byte unit short of the end still fits in the current block.
    auto* fits = static_cast<uint8_t*>(fixed_alloc(room - 8));
    EXPECT_EQ(fixed_pool.fixed_block, old_block);
    EXPECT_EQ(fixed_pool.fixed_next, fits + room - 8);

    // Taking exactly the last 8 bytes does not use up the old block. Instead a new block is
    // started, sized 8 plus twice the old size, and its first bytes are handed out.
    auto* exact = static_cast<uint8_t*>(fixed_alloc(8));
    EXPECT_NE(fixed_pool.fixed_block, old_block);
    EXPECT_EQ(exact, fixed_pool.fixed_block);
    EXPECT_EQ(fixed_pool.fixed_block_size, 8 + 2 * old_size);
    EXPECT_EQ(fixed_pool.fixed_next, exact + 8);
    EXPECT_EQ(fixed_pool.fixed_end, exact + fixed_pool.fixed_block_size);
    EXPECT_EQ(pending_error(), 0);
}

TEST_F(array_memory_test, index_one_above_the_bound_raises_9_and_uses_the_lower_bound_element) {
    array_descriptor* a = array_create(-2, 5, sizeof(double));
    EXPECT_EQ(a->element_count, 8u);
    EXPECT_EQ(a->flags, 3);
    EXPECT_EQ(a->multiplier, 1);
    for (int32_t i = -2; i <= 5; ++i)
        EXPECT_EQ(array_element<double>(*a, i), 0.0);
    array_element<double>(*a, -2) = 1.5;
    array_element<double>(*a, 5) = 7.25;
    EXPECT_EQ(pending_error(), 0);

    // Index 6 is one past the upper bound. It raises error 9, and the read lands on the
    // lower-bound element, which holds 1.5.
    EXPECT_EQ(array_element<double>(*a, 6), 1.5);
    EXPECT_EQ(pending_error(), 9);
    // Clearing the error state here means the next check sees only the error raised by the low
    // index.
    error_state = {};
    EXPECT_EQ(array_element<double>(*a, -3), 1.5); // below the bound wraps to a huge offset
    EXPECT_EQ(pending_error(), 9);
}

TEST_F(array_memory_test, return_points_pop_in_reverse_and_a_return_without_call_raises_3) {
    return_stack.return_depth = 0;
    return_push(4);
    return_push(9);
    EXPECT_EQ(return_pop(), 9);
    EXPECT_EQ(return_pop(), 4);
    EXPECT_EQ(pending_error(), 0);
    // Popping an empty stack yields 0 and raises error 3, and the depth stays at 0.
    EXPECT_EQ(return_pop(), 0);
    EXPECT_EQ(pending_error(), 3);
    EXPECT_EQ(return_stack.return_depth, 0u);
}

TEST_F(array_memory_test, the_16384th_nested_call_doubles_the_stack) {
    // The restart puts the capacity at 16384. Pushes 1 to 16383 fit, and the 16384th push doubles
    // it to 32768.
    return_points_startup();
    return_stack.return_depth = 0;
    for (int32_t i = 1; i < 16384; ++i)
        return_push(i);
    EXPECT_EQ(return_stack.return_capacity, 16384);
    return_push(16384);
    EXPECT_EQ(return_stack.return_capacity, 32768);
    // Popping all 16384 entries in reverse shows the doubling kept every earlier entry.
    for (int32_t i = 16384; i >= 1; --i)
        ASSERT_EQ(return_pop(), i);
    EXPECT_EQ(pending_error(), 0);
}

} // namespace
