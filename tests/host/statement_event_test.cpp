// The end-of-step service on a running program thread: the pause holds the program, a close
// request parks it, and the exit sequence shuts down only after it has parked.
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

#include "core/host_state.h"
#include "core/runtime_error.h"
#include "core/statement_event.h"
#include "host/program_end.h"
#include "platform/clock.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// A long computation: one step after another, each ending with the step check.
struct busy_logic final : program_logic {
    std::atomic<int64_t> steps{0};
    void main(runtime&) override {
        for (int32_t line = 1;; ++line) {
            steps.fetch_add(1);
            sleep_ms(1);
            step_end(line);
        }
    }
};

// The pause key, as the keyboard intake raises it.
void press_pause() {
    host_state.paused.store(true);
    host_state.event_pending.store(true);
}

// A held program finishes at most the step it was in; a program that is not held makes a step
// every millisecond, so a quarter of a second shows it many times over.
bool stays_held(const busy_logic& logic) {
    const int64_t at = logic.steps.load();
    return !wait_until([&] { return logic.steps.load() > at + 1; }, 250ms);
}

TEST(statement_event, pause_holds_the_program_until_the_next_key_clears_it) {
    busy_logic logic;
    host_harness host(logic);
    ASSERT_TRUE(wait_until([&] { return logic.steps.load() > 5; }));

    press_pause();
    EXPECT_TRUE(stays_held(logic));
    EXPECT_FALSE(host.program_parked());

    // The next key clears the pause; the program goes on with its next step.
    const int64_t held_at = logic.steps.load();
    host_state.paused.store(false);
    EXPECT_TRUE(wait_until([&] { return logic.steps.load() > held_at + 5; }));
}

TEST(statement_event, close_request_parks_the_program_and_ends_with_code_0) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "while paused" : "while busy");
        busy_logic logic;
        host_harness host(logic);
        ASSERT_TRUE(wait_until([&] { return logic.steps.load() > 5; }));
        if (paused) press_pause();
        host.request_close();
        EXPECT_EQ(host.wait_for_exit(), 0);
        EXPECT_TRUE(host.program_parked());
        EXPECT_TRUE(host_state.stop_now.load());
        EXPECT_TRUE(stays_held(logic));
    }
}

// A sound device that notes, when the exit sequence shuts it down, whether the program thread
// had parked and the program's file was closed by then.
struct shutdown_probe final : audio_output {
    runtime* rt = nullptr;
    std::shared_ptr<std::atomic<int>> seen = std::make_shared<std::atomic<int>>(0);

    int32_t take_played_blocks() override { return 0; }
    void queue_block(const int16_t*, int32_t) override {}
    ~shutdown_probe() override {
        int flags = 1;
        if (host_state.program_parked.load()) flags |= 2;
        // The thread that owns the file is parked, so this one may look at it.
        rt->file.line_input();
        if (pending_error() == error_code::bad_file_name_or_number) flags |= 4;
        seen->store(flags);
    }
};

TEST(statement_event, exit_sequence_closes_the_file_then_audio_after_the_program_parked) {
    const char* const name = "statement_event_exit.txt";
    std::FILE* f = std::fopen(name, "w");
    ASSERT_NE(f, nullptr);
    std::fputs("a line\n", f);
    std::fclose(f);

    std::atomic<bool> opened{false};
    std::atomic<bool> probe_ready{false};
    function_logic logic([&](runtime& rt) {
        while (!probe_ready.load())
            sleep_ms(1);
        rt.file.open_input(name);
        opened = !error_pending();
        step_end(1);
        exit_program();
    });
    auto probe = std::make_unique<shutdown_probe>();
    const auto seen = probe->seen;
    shutdown_probe& device = *probe;
    harness_options options;
    options.audio = std::move(probe);
    host_harness host(logic, std::move(options));
    device.rt = &host.rt();
    probe_ready = true;
    EXPECT_EQ(host.wait_for_exit(), 0);
    EXPECT_TRUE(opened.load());
    EXPECT_TRUE(host_state.exit_requested.load());
    EXPECT_EQ(seen->load(), 1 | 2 | 4) << "1: shut down, 2: after parking, 4: files closed first";
    std::remove(name);
}

} // namespace
