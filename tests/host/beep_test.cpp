#include <atomic>
#include <gtest/gtest.h>

#include "host/statement_event.h"
#include "platform/clock.h"
#include "services/beep.h"
#include "services/runtime_error.h"
#include "services/sound_stream.h"
#include "support/fake_audio_backend.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;

namespace {

std::atomic<int64_t> beep_took_ms{-1};
std::atomic<bool> raise_first{false};

// Beeps once as a step of its own and then idles.
void beep_logic() {
    if (raise_first) raise_error(53); // pending until the end of the step
    const int64_t start = clock_ms();
    beep();
    beep_took_ms = clock_ms() - start;
    if (raise_first) error_state = {}; // nothing to dispatch: the beep is what is watched
    for (;;) {
        sleep_ms(5);
        step_end(2);
    }
}

// The program thread queues the beep and pauses; the display loop's sound update hands its two
// blocks to the source at once and the silence-completed tail after the program went idle.
TEST(beep, display_loop_plays_the_tone_while_the_program_pauses) {
    for (bool error_pending : {false, true}) {
        SCOPED_TRACE(error_pending);
        reset_runtime_state();
        reset_sound_streams();
        tervala::testing::fake_audio_backend al;
        al.play_instantly = true;
        set_audio_backend(&al);
        beep_took_ms = -1;
        raise_first = error_pending;
        {
            host_hooks_t hooks;
            hooks.sound_update = &sound_update;
            host_harness host(&beep_logic, hooks);
            ASSERT_TRUE(wait_until([&] { return al.submitted().size() == 3; }));
            ASSERT_TRUE(wait_until([] { return beep_took_ms >= 0; }));
        }
        if (error_pending)
            EXPECT_LT(beep_took_ms, 200); // the pause is skipped, the tone still plays
        else
            EXPECT_GE(beep_took_ms, 250);
        const auto subs = al.submitted();
        EXPECT_EQ(subs[0].samples[2], 2'329);
        EXPECT_EQ(subs[2].samples[2 * 583], -259); // last tone frame, then silence
        EXPECT_EQ(subs[2].samples[2 * 584], 0);
        EXPECT_EQ(al.plays(), 1);
        set_audio_backend(nullptr);
    }
    reset_sound_streams();
}

} // namespace
