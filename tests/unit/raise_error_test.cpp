#include <gtest/gtest.h>

#include "host/host_state.h"
#include "services/runtime_error.h"

using namespace tervala;

namespace {

struct raise_error_test : ::testing::Test {
    void SetUp() override {
        error_state = {};
        host_state.event_pending = 0;
    }
};

TEST_F(raise_error_test, first_error_of_a_step_wins) {
    raise_error(53);
    raise_error(62);
    EXPECT_EQ(pending_error(), 53);
    EXPECT_EQ(host_state.event_pending.load(), 1);
}

TEST_F(raise_error_test, zero_and_negative_numbers_become_illegal_function_call) {
    for (int32_t n : {0, -4}) {
        SCOPED_TRACE(n);
        error_state = {};
        raise_error(n);
        EXPECT_EQ(pending_error(), 5);
    }
}

TEST(error_message, table_rows_and_unprintable_numbers) {
    struct row {
        int32_t number;
        const char* text;
    };
    const row rows[] = {
        {5, "Illegal function call"},   {53, "File not found"},
        {62, "Input past end of file"}, {76, "Path not found"},
        {65, "Unprintable error"},      {66, "Unprintable error"},
        {11, "Unprintable error"},      {313, "Source and destination memory have been freed"},
        {258, "Invalid handle"},        {0, "Unprintable error"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.number);
        EXPECT_EQ(error_message(r.number), r.text);
    }
}

TEST(raise_error_death, critical_division_by_zero_ends_with_code_0_even_while_an_error_is_pending) {
    EXPECT_EXIT(
        {
            raise_error(53);
            raise_error(11);
        },
        ::testing::ExitedWithCode(0), "\\[Critical Error\\] Division by zero");
}

TEST(raise_error_death, numbered_out_of_memory_boxes) {
    EXPECT_EXIT(raise_error(504), ::testing::ExitedWithCode(0),
                "\\[Critical Error #4\\] Out of memory");
    EXPECT_EXIT(raise_error(256), ::testing::ExitedWithCode(0),
                "\\[Critical Error\\] Out of stack space");
}

} // namespace
