// The beep through the running host: the program thread queues the tone and pauses, and the
// display loop hands its blocks to the sound device, the tail once the program has gone idle.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "core/delay_seconds.h"
#include "core/runtime_error.h"
#include "core/statement_event.h"
#include "platform/clock.h"
#include "services/tone_stream.h"
#include "support/fake_audio_output.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// Delay services that record how long the program paused: the clock moves only by the sleeps.
struct recording_delays {
    static inline std::atomic<int64_t> now{0};
    static int64_t clock() { return now.load(); }
    static void sleep(int32_t ms) { now += ms; }
    static void serve() {}
};
constexpr delay_services recording{recording_delays::clock, recording_delays::sleep,
                                   recording_delays::serve};

TEST(beep, display_loop_plays_the_tone_while_the_program_pauses) {
    for (bool error_first : {false, true}) {
        SCOPED_TRACE(error_first);
        std::atomic<int64_t> paused_ms{-1};
        function_logic logic([&](runtime& rt) {
            if (error_first) raise_error(error_code::file_not_found); // pending until step end
            recording_delays::now = 0;
            set_delay_services(&recording);
            beep(rt.tones);
            set_delay_services(nullptr);
            paused_ms = recording_delays::now.load();
            if (error_first) reset_error_state(); // nothing to dispatch: the beep is watched
            for (;;) {
                sleep_ms(5);
                step_end(2);
            }
        });
        auto device = std::make_shared<fake_audio_output>(true);
        harness_options options;
        options.instant_delays = false; // the logic installs its own
        options.audio = std::make_unique<forwarding_audio_output>(device);
        {
            host_harness host(logic, std::move(options));
            EXPECT_TRUE(wait_until([&] { return device->block_count() == 3; }));
            EXPECT_TRUE(wait_until([&] { return paused_ms >= 0; }));
        }
        // The pause is skipped while an error is pending; the tone plays either way.
        EXPECT_EQ(paused_ms, error_first ? 0 : 250);
        const auto blocks = device->blocks();
        ASSERT_EQ(blocks.size(), 3u);
        EXPECT_EQ(blocks[0][2], 2'329);
        EXPECT_EQ(blocks[2][2 * 583], -259); // the last tone frame, then silence
        EXPECT_EQ(blocks[2][2 * 584], 0);
    }
}

} // namespace
