// The display loop of a running host turns the printed page into frames and blinks the cursor.
#include <gtest/gtest.h>

#include "console/frame_builder.h"
#include "core/statement_event.h"
#include "platform/clock.h"
#include "support/frame_check.h"
#include "support/host_harness.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// Prints one line in bright white, shows the cursor below it and then idles step by step.
void greet(runtime& rt) {
    rt.con.page.set_color(15);
    rt.con.page.print_text("Hello", true);
    rt.con.page.show_cursor(true);
    step_end(1);
    for (;;) {
        sleep_ms(10);
        step_end(2);
    }
}

// The test plays the window thread: it takes the newest frame, which the display thread then
// leaves alone, and looks at it.
bool newest_shown_frame_is(frame_slots& frames, bool (*wanted)(const frame_slot&)) {
    bool taken = false;
    const int slot = frames.take_newest(taken);
    return slot >= 0 && frames[slot].width == frame_width && wanted(frames[slot]);
}

bool cursor_drawn(const frame_slot& frame) {
    return cell_matches(frame, 2, 1, ' ', 7, true);
}
bool cursor_not_drawn(const frame_slot& frame) {
    return cell_matches(frame, 2, 1, ' ', 7);
}

TEST(presentation_host, display_loop_builds_frames_of_the_printed_page_and_blinks_the_cursor) {
    function_logic logic(&greet);
    host_harness run(logic);
    frame_slots& frames = run.con().frames;
    EXPECT_TRUE(wait_until([&] {
        return newest_shown_frame_is(frames, [](const frame_slot& frame) {
            return cell_matches(frame, 1, 1, 'H', 15) && cell_matches(frame, 1, 5, 'o', 15);
        });
    }));
    // The cursor under the H, in the colour of its cell, comes and goes.
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        EXPECT_TRUE(wait_until(
            [&] { return newest_shown_frame_is(frames, on ? &cursor_drawn : &cursor_not_drawn); }));
    }
    run.request_close();
    EXPECT_EQ(run.wait_for_exit(), 0);
}

} // namespace
