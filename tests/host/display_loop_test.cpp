#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "host/host_state.h"
#include "host/statement_event.h"
#include "platform/clock.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// One letter per hook call, appended by the display thread.
std::array<std::atomic<char>, 4096> calls;
std::atomic<std::size_t> call_count{0};

void note(char c) {
    const std::size_t i = call_count.fetch_add(1);
    if (i < calls.size()) calls[i].store(c);
}

void idle_logic() {
    for (;;) {
        sleep_ms(5);
        step_end(1);
    }
}

// The hook calls of each display-loop pass, split at the sound update that starts a pass.
std::vector<std::string> recorded_passes() {
    std::vector<std::string> passes;
    const std::size_t n = std::min(call_count.load(), calls.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char c = calls[i].load();
        if (c == 's')
            passes.emplace_back();
        else if (!passes.empty())
            passes.back() += c;
    }
    return passes;
}

TEST(display_loop, sound_every_pass_frame_and_blink_every_second_pass_lock_keys_between) {
    struct row {
        int32_t auto_display;
        const char* frame_pass;
    };
    for (const row& r : {row{1, "db"}, row{0, "b"}, row{-1, "db"}}) {
        SCOPED_TRACE(r.auto_display);
        call_count = 0;
        host_hooks_t hooks;
        hooks.sound_update = [] { note('s'); };
        hooks.display_update = [] { note('d'); };
        hooks.blink_tick = [] { note('b'); };
        hooks.lock_key_poll = [] { note('l'); };
        host_harness host(&idle_logic, hooks);
        host_state.auto_display.store(r.auto_display);
        const std::size_t from = call_count.load();
        ASSERT_TRUE(wait_until([&] { return call_count.load() > from + 20; }));
        host.request_close();
        EXPECT_EQ(host.wait_for_exit(), 0);

        // Skip the passes that may have run before auto_display was set.
        const std::vector<std::string> passes = recorded_passes();
        ASSERT_GT(passes.size(), 8u);
        for (std::size_t i = 3; i + 1 < passes.size(); ++i) {
            SCOPED_TRACE(i);
            const bool frame_pass = passes[i] != "l";
            EXPECT_EQ(passes[i], frame_pass ? r.frame_pass : "l");
            EXPECT_EQ(passes[i + 1], frame_pass ? "l" : r.frame_pass);
        }
    }
}

} // namespace
