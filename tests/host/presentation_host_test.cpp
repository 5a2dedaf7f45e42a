#include <gtest/gtest.h>

#include "console/display_update.h"
#include "console/print_text.h"
#include "console/screen_control.h"
#include "host/statement_event.h"
#include "platform/clock.h"
#include "support/frame_check.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// Prints one line in bright white and then idles step by step.
void greeting_logic() {
    set_color(15, 0, 0, color_fore_given);
    print_bytes("Hello", true);
    step_end(1);
    for (;;) {
        sleep_ms(10);
        step_end(2);
    }
}

// With the subsystems' own hooks, the display loop turns what the program prints into frames
// and keeps the blink counter going.
TEST(presentation_host, display_loop_builds_frames_of_the_printed_page) {
    host_harness run(&greeting_logic);
    const bool shown = wait_until([] {
        const frame_slot* frame = newest_frame();
        if (frame == nullptr || frame->width != 640) return false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                if (cell_pixel(*frame, 1, 1, x, y) != reference_pixel('H', 15, x, y)) return false;
        return true;
    });
    EXPECT_TRUE(shown);
    const int32_t blink = blink_counter.load();
    EXPECT_TRUE(wait_until([blink] { return blink_counter.load() >= blink + 8; }));
    run.request_close();
    EXPECT_EQ(run.wait_for_exit(), 0);
}

} // namespace
