// The frame builder: frames of the text page, redrawn only where something visible changed, the
// blinking underline cursor, and the alerts when no slot or no earlier frame can be had.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/frame_builder.h"
#include "console/frame_slots.h"
#include "console/text_page.h"
#include "core/host_state.h"
#include "core/runtime_error.h"
#include "support/frame_check.h"

namespace tervala {
namespace {

using test::cell_matches;
using test::cell_pixel;

constexpr uint32_t black = 0xFF000000u;
// The display loop builds at most one frame every 32 ms: the cursor turns every eighth pass.
constexpr int64_t pass_ms = 32;
constexpr uint32_t light_grey = 0xFFAAAAAAu;

// A fresh page, three fresh slots and a builder over them; passes made like the display loop's.
class FrameBuilder : public ::testing::Test {
  protected:
    void TearDown() override {
        reset_error_state();
        host_state.reset();
    }

    // One display-loop pass that builds, pass_ms after the one before. True for a new frame.
    bool pass() {
        const bool built = builder.build(passes * pass_ms);
        ++passes;
        return built;
    }
    // Passes until the pass counter reaches n.
    void run_until_counter(int n) {
        while (passes < n)
            pass();
    }
    const frame_slot& newest() {
        const frame_slot* frame = test::newest_frame(frames);
        EXPECT_NE(frame, nullptr);
        return frame != nullptr ? *frame : frames[0];
    }
    // Every pixel of the newest frame equals the page drawn cell by cell from the glyph table,
    // without the cursor.
    void expect_frame_matches_page() {
        const frame_slot* frame = test::newest_frame(frames);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->width, 640);
        ASSERT_EQ(frame->height, 400);
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 80; ++col)
                ASSERT_TRUE(cell_matches(*frame, row, col, page.code_at(row, col),
                                         page.attribute_at(row, col)))
                    << "row " << row << " col " << col;
    }

    test::alert_capture capture;
    text_page page;
    frame_slots frames;
    frame_builder builder{page, frames};
    int passes = 0; // passes made so far
};

TEST_F(FrameBuilder, FirstFrameDrawsEveryCellLightGreyOnBlack) {
    EXPECT_TRUE(builder.build(0));
    const frame_slot& frame = newest();
    EXPECT_EQ(frame.state, slot_ready);
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 400);
    for (int i = 0; i < 640 * 400; ++i)
        ASSERT_EQ(frame.pixels[i], black) << i;
    EXPECT_TRUE(capture.alerts.empty());
}

TEST_F(FrameBuilder, TextIsDrawnFromTheGlyphsInTheStandardColours) {
    page.print_text("Tervala \x01\x02\x03 \xB0\xB1\xB2\xDB", false);
    page.set_color(12);
    page.print_text("\xDB", false);
    page.set_color(15);
    page.print_text("\xDB", false);
    page.set_color(1);
    page.print_text("\xDB", true);
    EXPECT_TRUE(builder.build(0));
    expect_frame_matches_page();
    const frame_slot& frame = newest();
    // Full blocks in light grey, light red, white and blue.
    EXPECT_EQ(cell_pixel(frame, 1, 16, 0, 0), light_grey);
    EXPECT_EQ(cell_pixel(frame, 1, 17, 3, 7), 0xFFFF5555u);
    EXPECT_EQ(cell_pixel(frame, 1, 18, 7, 15), 0xFFFFFFFFu);
    EXPECT_EQ(cell_pixel(frame, 1, 19, 4, 4), 0xFF0000AAu);
    EXPECT_EQ(cell_pixel(frame, 1, 20, 4, 4), black);
    EXPECT_TRUE(capture.alerts.empty());
}

TEST_F(FrameBuilder, IncrementalFramesEqualAFullRedraw) {
    pass();
    for (int step = 0; step < 6; ++step) {
        page.set_color(9 + step);
        page.locate_cursor(3 + step * 4, 1 + step * 9);
        page.print_text("step " + std::to_string(step) + " \x0f\xc9\xcd\xbb", false);
        if (step == 4) page.print_text(std::string(300, '#'), true); // scrolls
        pass();
        if (step % 2 == 1) {
            bool taken = false;
            frames.take_newest(taken); // the window shows every other frame
        }
        SCOPED_TRACE(step);
        expect_frame_matches_page();
    }
    EXPECT_TRUE(capture.alerts.empty());
}

TEST_F(FrameBuilder, NewFramesOnlyWhenTheVisibleCursorBlinks) {
    // The cursor is on for eight passes and off for eight; while it is hidden, the phase alone
    // changes nothing visible.
    struct cursor_case {
        const char* name;
        bool visible;
        std::vector<int> frame_counters;
    };
    for (const cursor_case& c :
         {cursor_case{"visible", true, {0, 8, 16, 24}}, cursor_case{"hidden", false, {0}}}) {
        SCOPED_TRACE(c.name);
        text_page own_page;
        frame_slots own_frames;
        frame_builder own_builder{own_page, own_frames};
        own_page.print_text("X", false);
        own_page.show_cursor(c.visible);
        std::vector<int> counters;
        for (int counter = 0; counter < 26; ++counter)
            if (own_builder.build(counter * pass_ms)) counters.push_back(counter);
        EXPECT_EQ(counters, c.frame_counters);
    }
}

TEST_F(FrameBuilder, CursorBlinksAtPixelRowFourteen) {
    page.locate_cursor(3, 5);
    page.show_cursor(true);
    struct phase_case {
        int counter;
        bool cursor;
    };
    for (const phase_case c :
         {phase_case{0, false}, phase_case{8, true}, phase_case{16, false}, phase_case{24, true}}) {
        SCOPED_TRACE(c.counter);
        run_until_counter(c.counter);
        pass();
        const frame_slot& frame = newest();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(cell_pixel(frame, 3, 5, x, y), c.cursor && y == 14 ? light_grey : black)
                    << x << "," << y;
        EXPECT_EQ(cell_pixel(frame, 3, 6, 0, 14), black);
    }
}

TEST_F(FrameBuilder, CursorTakesTheForegroundOfItsCellAndFollowsTheCursor) {
    page.set_color(14);
    page.print_text("ab", false);
    page.show_cursor(true);
    page.locate_cursor(1, 2); // over the yellow b
    run_until_counter(8);
    pass();
    EXPECT_TRUE(cell_matches(newest(), 1, 2, 'b', 14, true));
    EXPECT_TRUE(cell_matches(newest(), 1, 1, 'a', 14));
    // Moved within the same phase: a new frame, the old cell shows only its glyph again.
    page.locate_cursor(1, 1);
    EXPECT_TRUE(pass());
    EXPECT_TRUE(cell_matches(newest(), 1, 1, 'a', 14, true));
    EXPECT_TRUE(cell_matches(newest(), 1, 2, 'b', 14));
    // Hidden in the on phase: drawn without it.
    page.show_cursor(false);
    EXPECT_TRUE(pass());
    EXPECT_TRUE(cell_matches(newest(), 1, 1, 'a', 14));
}

TEST_F(FrameBuilder, CursorHeldInTheLastColumnIsDrawnThere) {
    for (int row : {10, 25}) {
        SCOPED_TRACE(row);
        text_page own_page;
        frame_slots own_frames;
        frame_builder own_builder{own_page, own_frames};
        own_page.locate_cursor(row, 1);
        own_page.print_text(std::string(80, '_'), false);
        ASSERT_TRUE(own_page.wrap_pending());
        own_page.show_cursor(true);
        for (int counter = 0; counter <= 8; ++counter)
            own_builder.build(counter * pass_ms);
        const frame_slot& frame = *test::newest_frame(own_frames);
        EXPECT_TRUE(cell_matches(frame, row, 80, '_', 7, true));
        EXPECT_TRUE(cell_matches(frame, row, 79, '_', 7));
        if (row < 25) {
            EXPECT_TRUE(cell_matches(frame, row + 1, 1, ' ', 7));
        }
    }
}

TEST_F(FrameBuilder, UnchangedPageBuildsNoFrameAndWritesNoPixels) {
    for (int i = 0; i < 3; ++i) {
        page.print_text("frame", true);
        ASSERT_TRUE(builder.build(0)); // gives every slot a buffer
    }
    bool taken = false;
    frames.take_newest(taken); // the window frees the two older frames
    ASSERT_TRUE(taken);
    int32_t states[frame_slots::count];
    uint64_t orders[frame_slots::count];
    for (int i = 0; i < frame_slots::count; ++i) {
        states[i] = frames[i].state;
        orders[i] = frames[i].order;
        if (states[i] == slot_free)
            std::fill(frames[i].pixels.get(), frames[i].pixels.get() + 640 * 400, 0x12345678u);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(builder.build(0)); // same phase, same page
    for (int i = 0; i < frame_slots::count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].state, states[i]);
        if (states[i] != slot_free) {
            EXPECT_EQ(frames[i].order, orders[i]);
            continue;
        }
        for (int p = 0; p < 640 * 400; ++p)
            ASSERT_EQ(frames[i].pixels[p], 0x12345678u) << p;
    }
    EXPECT_TRUE(capture.alerts.empty());
}

TEST_F(FrameBuilder, AlertsWhenNoSlotOrNoPreviousFrame) {
    ASSERT_TRUE(builder.build(0));
    // The finished frame vanishes (as if freed) before the next changed page: drawn in full.
    for (int i = 0; i < frame_slots::count; ++i)
        frames[i].state = slot_free;
    page.print_text("again", false);
    EXPECT_TRUE(builder.build(0));
    EXPECT_EQ(capture.alerts,
              (std::vector<std::string>{"Alert: Text Screen Update: Failed to locate previous "
                                        "frame's data for comparison"}));
    expect_frame_matches_page();
    capture.alerts.clear();
    for (int i = 0; i < frame_slots::count; ++i)
        frames[i].state = slot_building;
    page.print_text("more", false);
    EXPECT_FALSE(builder.build(0));
    EXPECT_EQ(capture.alerts, (std::vector<std::string>{"Alert: Software frame buffer: Failed to "
                                                        "find available frame"}));
    // Once a slot is free again, the change still reaches a frame, drawn over the last one.
    frames[1].state = slot_free;
    frames[2].state = slot_ready;
    capture.alerts.clear();
    EXPECT_TRUE(builder.build(0));
    expect_frame_matches_page();
    EXPECT_TRUE(capture.alerts.empty());
}

} // namespace
} // namespace tervala
