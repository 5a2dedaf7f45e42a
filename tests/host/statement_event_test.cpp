#include <atomic>
#include <gtest/gtest.h>
#include <string>

#include "host/host_state.h"
#include "host/program_thread.h"
#include "host/statement_event.h"
#include "platform/clock.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;

namespace {

std::atomic<int64_t> steps_done{0};

// A long computation: one step after another, each ending with the step check.
void busy_logic() {
    for (int32_t line = 1;; ++line) {
        steps_done.fetch_add(1);
        sleep_ms(1);
        step_end(line);
    }
}

// True when the program thread made no step over a 100 ms window.
bool program_held() {
    const int64_t before = steps_done.load();
    sleep_ms(100);
    return steps_done.load() == before;
}

struct statement_event_test : ::testing::Test {
    void SetUp() override { steps_done = 0; }
};

TEST_F(statement_event_test, pause_holds_the_program_until_the_suspension_is_cleared) {
    host_harness host(&busy_logic);
    ASSERT_TRUE(wait_until([] { return steps_done.load() > 5; }));

    // The pause key, as the keyboard intake raises it.
    host_state.suspended.fetch_or(1);
    host_state.event_pending.store(1);
    ASSERT_TRUE(wait_until(program_held, 2s));
    EXPECT_TRUE(program_held());
    EXPECT_FALSE(host.program_parked());

    // The next key clears the bit; the program goes on with its next step.
    const int64_t held_at = steps_done.load();
    host_state.suspended.fetch_and(static_cast<uint8_t>(~1u));
    EXPECT_TRUE(wait_until([&] { return steps_done.load() > held_at + 5; }));
}

TEST_F(statement_event_test, close_request_parks_a_busy_program_and_ends_with_code_0) {
    host_harness host(&busy_logic);
    ASSERT_TRUE(wait_until([] { return steps_done.load() > 5; }));
    host.request_close();
    EXPECT_EQ(host.wait_for_exit(), 0);
    EXPECT_TRUE(host.program_parked());
    EXPECT_EQ(host_state.threads_finished.load(), 3u);
    EXPECT_TRUE(program_held());
}

TEST_F(statement_event_test, close_request_while_paused_parks_the_program) {
    host_harness host(&busy_logic);
    ASSERT_TRUE(wait_until([] { return steps_done.load() > 5; }));
    host_state.suspended.fetch_or(1);
    host_state.event_pending.store(1);
    ASSERT_TRUE(wait_until(program_held, 2s));
    host.request_close();
    EXPECT_EQ(host.wait_for_exit(), 0);
    EXPECT_TRUE(host.program_parked());
}

std::atomic<int> exit_path_steps{0};
std::string shutdown_calls;

void exit_requested_logic() {
    exit_path_steps = 1;
    step_end(1);
    host_state.exit_requested.store(1);
    park_program_thread();
}

void note_shutdown(char what) {
    // Both threads must have answered before anything is shut down.
    shutdown_calls += host_state.threads_finished.load() == 3 ? what : '!';
}

TEST_F(statement_event_test, exit_sequence_closes_files_then_audio_after_both_threads_answered) {
    shutdown_calls.clear();
    host_hooks_t hooks;
    hooks.close_all_files = [] { note_shutdown('f'); };
    hooks.audio_shutdown = [] { note_shutdown('a'); };
    host_harness host(&exit_requested_logic, hooks);
    EXPECT_EQ(host.wait_for_exit(), 0);
    EXPECT_EQ(exit_path_steps.load(), 1);
    EXPECT_EQ(shutdown_calls, "fa");
}

} // namespace
