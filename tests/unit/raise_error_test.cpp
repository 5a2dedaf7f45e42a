// Raising errors: the first error of a step wins, the message table, and the critical errors
// that end the process whatever is pending.
#include <gtest/gtest.h>

#include "core/host_state.h"
#include "core/runtime_error.h"

using namespace tervala;

namespace {

struct raise_error_test : ::testing::Test {
    // The constructor and the destructor both clear the error and host state, so no pending error
    // leaks into or out of a test.
    raise_error_test() {
        reset_error_state();
        host_state.reset();
    }
    ~raise_error_test() override {
        reset_error_state();
        host_state.reset();
    }
};

TEST_F(raise_error_test, first_error_of_a_step_wins) {
    EXPECT_FALSE(error_pending());
    raise_error(error_code::file_not_found);
    // Ignored, because an error is already pending.
    raise_error(error_code::input_past_end_of_file);
    EXPECT_EQ(pending_error(), error_code::file_not_found);
    // Raising also flags a pending event on the host state.
    EXPECT_TRUE(host_state.event_pending.load());
}

TEST(error_message, table_rows_and_unprintable_numbers) {
    struct row {
        int32_t number;
        const char* text;
    };
    // Numbers absent from the table, including 0 and negatives, all get the same fallback text.
    const row rows[] = {
        {5, "Illegal function call"},   {14, "Out of string space"}, {53, "File not found"},
        {62, "Input past end of file"}, {76, "Path not found"},      {20, "RESUME without error"},
        {65, "Unprintable error"},      {66, "Unprintable error"},   {0, "Unprintable error"},
        {-4, "Unprintable error"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.number);
        EXPECT_EQ(error_message(r.number), r.text);
    }
}

TEST(raise_error_death, critical_division_by_zero_ends_with_code_0_even_while_an_error_is_pending) {
    // EXPECT_EXIT runs the block in a child process. The critical error ends it with exit code 0
    // and its message, though file_not_found was already pending.
    EXPECT_EXIT(
        {
            raise_error(error_code::file_not_found);
            raise_error(error_code::division_by_zero);
        },
        ::testing::ExitedWithCode(0), "\\[Critical Error\\] Division by zero");
}

TEST(raise_error_death, numbered_out_of_memory_boxes) {
    // Critical out-of-memory errors carry their number in the message, whether raised through
    // raise_error or through critical_error directly.
    EXPECT_EXIT(raise_error(error_code::entry_page_copy_failed), ::testing::ExitedWithCode(0),
                "\\[Critical Error #16\\] Out of memory");
    EXPECT_EXIT(critical_error(error_code::entry_scratch_copy_failed), ::testing::ExitedWithCode(0),
                "\\[Critical Error #17\\] Out of memory");
}

} // namespace
