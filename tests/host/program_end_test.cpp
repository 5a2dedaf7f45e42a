#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "console/key_ring.h"
#include "console/keyboard.h"
#include "console/print_text.h"
#include "console/screen_control.h"
#include "console/screen_image.h"
#include "host/host_state.h"
#include "host/program_end.h"
#include "platform/clock.h"
#include "support/host_harness.h"
#include "support/text_page.h"

using namespace tervala;
using namespace tervala::test;

namespace {

std::atomic<bool> screen_ready{false};
std::atomic<bool> may_end{false};
std::atomic<int> files_closed{0};

// Fills rows 1-25, leaves the cursor in the middle of the screen and ends with the prompt once
// the test lets it.
void end_logic() {
    for (int row = 1; row <= 25; ++row) {
        locate_cursor(row, 1, 0, 0, 0, locate_row_given | locate_col_given);
        print_bytes("row " + std::to_string(row) + " text", false);
    }
    locate_cursor(10, 30, 0, 0, 0, locate_row_given | locate_col_given);
    screen_ready.store(true);
    while (!may_end.load())
        sleep_ms(1);
    end_program();
}

void count_file_closing() {
    files_closed.fetch_add(1);
}

struct program_end_test : ::testing::Test {
    void SetUp() override {
        screen_ready = false;
        may_end = false;
        files_closed = 0;
    }
};

TEST_F(program_end_test, prompt_on_the_bottom_row_and_only_a_new_key_ends) {
    host_hooks_t hooks;
    hooks.close_all_files = &count_file_closing;
    host_harness host(&end_logic, hooks);
    ASSERT_TRUE(wait_until([] { return screen_ready.load(); }));
    // A key typed before the prompt appears is discarded.
    key_down('q');
    key_up('q');
    host_state.auto_display.store(0);
    may_end.store(true);
    ASSERT_TRUE(wait_until([] { return page_row_trimmed(25) == "Press any key to continue"; }));
    for (int row = 1; row <= 24; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(page_row_trimmed(row), "row " + std::to_string(row) + " text");
    }
    EXPECT_EQ(files_closed.load(), 1);
    EXPECT_TRUE(wait_until([] { return system_key_ring().empty(); }));
    EXPECT_TRUE(wait_until([] { return host_state.auto_display.load() == 1; }));
    EXPECT_FALSE(host.wait_for_exit(400ms));
    EXPECT_FALSE(host.program_parked());

    key_down(' ');
    key_up(' ');
    EXPECT_EQ(host.wait_for_exit(2s), 0);
    EXPECT_TRUE(host.program_parked());
    EXPECT_EQ(host_state.exit_requested.load(), 1);
    // The exit sequence closes whatever is still open once more.
    EXPECT_EQ(files_closed.load(), 2);
}

TEST_F(program_end_test, closing_the_window_at_the_prompt_ends_with_code_0) {
    host_harness host(&end_logic);
    may_end.store(true);
    ASSERT_TRUE(wait_until([] { return page_row_trimmed(25) == "Press any key to continue"; }));
    const int64_t started = clock_ms();
    host.request_close();
    EXPECT_EQ(host.wait_for_exit(2s), 0);
    EXPECT_LT(clock_ms() - started, 1000);
    EXPECT_EQ(host_state.exit_requested.load(), 0);
}

void exit_logic() {
    print_bytes("bye", false);
    exit_program();
}

TEST_F(program_end_test, exit_program_ends_at_once_with_code_0) {
    host_harness host(&exit_logic);
    EXPECT_EQ(host.wait_for_exit(2s), 0);
    EXPECT_TRUE(host.program_parked());
    EXPECT_EQ(page_row_trimmed(1), "bye");
}

} // namespace
