/*
 * Tests display_update and display_pass, which turn text page screen_pages[0] into 640 by 400
 * pixel frames kept in the screen_frames slots. Each test resets the shared presentation state,
 * writes text or moves the cursor through the console calls, runs passes, then compares frame
 * pixels through cell_pixel with reference_pixel, which draws one cell from the glyph table.
 * Frames carry an order number and a slot state, and last_completed_order tracks finished passes.
 * The blink phase of the cursor and of blinking cells follows blink_counter, which each pass
 * advances.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/display_update.h"
#include "console/print_text.h"
#include "console/screen_control.h"
#include "console/screen_image.h"
#include "host/host_state.h"
#include "platform/message_box.h"
#include "support/frame_check.h"

namespace tervala {
namespace {

using test::cell_pixel;
using test::display_pass;
using test::newest_frame;
using test::reference_pixel;

class DisplayUpdate : public ::testing::Test {
  protected:
    void SetUp() override { test::reset_presentation(); }
    // Removes any message-box presenter so it does not carry into later tests.
    void TearDown() override { set_message_box_presenter(nullptr); }
    void at(int row, int col) {
        // Only the row and column flags are passed, so the visibility and shape arguments carry no
        // request.
        locate_cursor(row, col, 0, 0, 0, locate_row_given | locate_col_given);
    }
    // Passes until blink_counter reaches n (each pass builds at most one frame).
    void run_until_counter(int n) {
        // Relies on each display_pass advancing blink_counter; a pass that did not would leave
        // this loop running forever.
        while (blink_counter.load() < n)
            display_pass();
    }
    // Every pixel of the newest frame equals the page drawn cell by cell from the glyph table
    // (no cursor, blink phase 0).
    void expect_frame_matches_page() {
        const frame_slot* frame = newest_frame();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->width, 640);
        ASSERT_EQ(frame->height, 400);
        const screen_image& page = screen_pages[0];
        // 25 rows of 80 cells, each 8 by 16 pixels, fill the 640 by 400 frame; a cell is two
        // bytes, its character then its attribute.
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 80; ++col) {
                const uint8_t* cell = page.cells + cell_offset(page, row, col);
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 8; ++x)
                        ASSERT_EQ(cell_pixel(*frame, row, col, x, y),
                                  reference_pixel(cell[0], cell[1], x, y))
                            << "row " << row << " col " << col << " x " << x << " y " << y;
            }
    }
};

// A blank page gives opaque black everywhere, and the pass that built the frame is recorded as the
// last completed one.
TEST_F(DisplayUpdate, FirstFrameIsLightGreyOnBlack) {
    display_update();
    const frame_slot* frame = newest_frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->state, slot_ready);
    EXPECT_EQ(frame->width, 640);
    EXPECT_EQ(frame->height, 400);
    for (int i = 0; i < 640 * 400; ++i)
        ASSERT_EQ(frame->pixels[i], 0xFF000000u) << i;
    EXPECT_EQ(last_completed_order.load(), frame->order.load());
    // Text drawn in the start-up colours: light grey glyph pixels on black.
    test::reset_presentation();
    // "Tervala " fills columns 1 to 8, the three control glyphs 9 to 11, a space 12, the shade
    // glyphs 13 to 15, so the full block lands in column 16.
    print_bytes("Tervala \x01\x02\x03 \xB0\xB1\xB2\xDB", true);
    display_update();
    expect_frame_matches_page();
    EXPECT_EQ(cell_pixel(*newest_frame(), 1, 16, 0, 0), 0xFFAAAAAAu); // full block
    EXPECT_TRUE(test::captured_alerts().empty());
}

// Each step changes colours, moves and prints, so every frame is built from the one before it;
// each must still equal the page drawn from scratch.
TEST_F(DisplayUpdate, IncrementalFramesEqualAFullRedraw) {
    display_pass();
    for (int step = 0; step < 6; ++step) {
        set_color(static_cast<uint32_t>(9 + step), static_cast<uint32_t>(step), 0,
                  color_fore_given | color_back_given);
        // Step 5 puts the cursor at row 23, column 46, still on the page.
        at(3 + step * 4, 1 + step * 9);
        print_bytes("step " + std::to_string(step) + " \x0f\xc9\xcd\xbb", false);
        if (step == 4) print_bytes(std::string(300, '#'), true); // scrolls
        display_pass();
        if (step % 2 == 1) {
            bool taken = false;
            // Taking the newest frame at odd steps changes which frame the next pass finds as its
            // predecessor.
            screen_frames.take_newest(taken); // the window shows every other frame
        }
        SCOPED_TRACE(step);
        expect_frame_matches_page();
    }
    EXPECT_TRUE(test::captured_alerts().empty());
}

// A red-on-blue blinking X on an otherwise unchanged page: a new frame appears only when the blink
// phase changes.
TEST_F(DisplayUpdate, BlinkingCellChangesEveryEightPasses) {
    set_color(20, 1, 0, color_fore_given | color_back_given);
    print_bytes("X", false);
    std::vector<int> frame_counters;
    std::vector<uint32_t> glyph_pixel;
    uint64_t last_order = 0;
    for (int pass = 0; pass < 26; ++pass) {
        const int counter = blink_counter.load();
        display_pass();
        const frame_slot* frame = newest_frame();
        // A changed order means the pass built a frame; passes that built none leave the newest
        // frame as it was.
        if (frame->order != last_order) {
            last_order = frame->order;
            frame_counters.push_back(counter);
            glyph_pixel.push_back(cell_pixel(*frame, 1, 1, 2, 5)); // a pixel of the X
        }
    }
    // Over 26 passes new frames start only at counters 0, 8, 16 and 24, so the phase flips every
    // eight passes.
    EXPECT_EQ(frame_counters, (std::vector<int>{0, 8, 16, 24}));
    // Red on blue; in phase 1 the character takes its background colour.
    EXPECT_EQ(glyph_pixel, (std::vector<uint32_t>{0xFFAA0000, 0xFF0000AA, 0xFFAA0000, 0xFF0000AA}));
    // Phase 0 draws with attribute 0x14, the cell's colours without the blink.
    EXPECT_EQ(reference_pixel('X', 0x14, 2, 5), 0xFFAA0000u);
}

// A visible cursor with no shape requested is drawn as pixel row 14 only, and only in odd phases,
// at counters 8 and 24.
TEST_F(DisplayUpdate, CursorBlinksAtPixelRowFourteen) {
    locate_cursor(3, 5, 1, 0, 0, locate_row_given | locate_col_given | locate_visible_given);
    struct phase_case {
        int counter;
        bool cursor;
    };
    for (const phase_case c :
         {phase_case{0, false}, phase_case{8, true}, phase_case{16, false}, phase_case{24, true}}) {
        SCOPED_TRACE(c.counter);
        run_until_counter(c.counter);
        display_pass();
        const frame_slot& frame = *newest_frame();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(cell_pixel(frame, 3, 5, x, y),
                          c.cursor && y == 14 ? 0xFFAAAAAAu : 0xFF000000u)
                    << x << "," << y;
        // The cell to the right stays black, so the cursor covers one cell.
        EXPECT_EQ(cell_pixel(frame, 3, 6, 0, 14), 0xFF000000u);
    }
}

TEST_F(DisplayUpdate, CursorShapes) {
    struct shape_case {
        int start, stop;
        uint32_t rows;
    };
    // Bit y of a mask stands for pixel row y: start 6, stop 7 gives 0x6000, bits 13 and 14, which
    // are the rows the frame below draws.
    const std::vector<shape_case> cases = {
        {0, 0, 0x0001}, {0, 7, 0xFFFF}, {6, 7, 0x6000}, {5, 4, 0xFFF0},  {1, 0, 0x0000},
        {4, 4, 0x4000}, {2, 2, 0x0004}, {3, 6, 0xFF00}, {2, 3, 0x000C},  {2, 4, 0x7000},
        {2, 9, 0xFFFC}, {1, 3, 0x000E}, {3, 5, 0x7000}, {20, 0, 0x0000}, {17, 16, 0x0000},
    };
    for (const shape_case c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.stop));
        EXPECT_EQ(cursor_row_mask(c.start, c.stop, 16), c.rows);
    }
    // In an 8-row cell the same 4,4 shape sets bit 7, the last row.
    EXPECT_EQ(cursor_row_mask(4, 4, 8), 0x80u); // 1 row from the bottom of an 8-row cell
    // The frame draws exactly the rows of the shape, across the whole cell.
    locate_cursor(2, 2, 1, 6, 7, 31);
    run_until_counter(8);
    display_pass();
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(cell_pixel(*newest_frame(), 2, 2, 7, y),
                  y == 13 || y == 14 ? 0xFFAAAAAAu : 0xFF000000u)
            << y;
}

// Filling a row from column 1 with 80 characters leaves the wrap held (pending_wrap 2) rather than
// moving down.
TEST_F(DisplayUpdate, HeldWrapPutsTheCursorOnTheNextRow) {
    struct wrap_case {
        int row, drawn_row, drawn_col;
    };
    // On row 10 the cursor is drawn at row 11, column 1, which shows a space; on row 25 there is
    // no next row, so it is drawn on the held cell, row 25 column 80.
    for (const wrap_case c : {wrap_case{10, 11, 1}, wrap_case{25, 25, 80}}) {
        SCOPED_TRACE(c.row);
        test::reset_presentation();
        at(c.row, 1);
        print_bytes(std::string(80, '_'), false);
        locate_cursor(0, 0, 1, 0, 0, locate_visible_given);
        ASSERT_EQ(screen_pages[0].pending_wrap, 2);
        run_until_counter(8);
        display_pass();
        const frame_slot& frame = *newest_frame();
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(cell_pixel(frame, c.drawn_row, c.drawn_col, x, 14), 0xFFAAAAAAu);
            EXPECT_EQ(cell_pixel(frame, c.drawn_row, c.drawn_col, x, 12),
                      reference_pixel(c.drawn_row == c.row ? '_' : ' ', 7, x, 12));
        }
        if (c.drawn_row != c.row) {
            // The held cell itself shows only its glyph.
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(cell_pixel(frame, c.row, 80, x, 14), reference_pixel('_', 7, x, 14));
        }
    }
}

// Once the page stops changing, passes still count as completed but touch no slot: states and
// orders stay put, and free buffers keep the 0x12345678 sentinel.
TEST_F(DisplayUpdate, UnchangedPageBuildsNoFrameAndWritesNoPixels) {
    for (int i = 0; i < 3; ++i) {
        print_bytes("frame", true);
        display_update(); // gives every slot a buffer
    }
    bool taken = false;
    screen_frames.take_newest(taken); // the window frees the two older frames
    ASSERT_TRUE(taken);
    int32_t states[frame_slots::count];
    uint64_t orders[frame_slots::count];
    for (int i = 0; i < frame_slots::count; ++i) {
        states[i] = screen_frames[i].state;
        orders[i] = screen_frames[i].order;
        if (states[i] == slot_free)
            std::fill(screen_frames[i].pixels.get(), screen_frames[i].pixels.get() + 640 * 400,
                      0x12345678u);
    }
    const uint64_t completed = last_completed_order.load();
    for (int pass = 0; pass < 5; ++pass)
        display_update(); // same phase, same page
    EXPECT_GT(last_completed_order.load(), completed);
    for (int i = 0; i < frame_slots::count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(screen_frames[i].state, states[i]);
        if (states[i] != slot_free) {
            EXPECT_EQ(screen_frames[i].order, orders[i]);
            continue;
        }
        for (int p = 0; p < 640 * 400; ++p)
            ASSERT_EQ(screen_frames[i].pixels[p], 0x12345678u) << p;
    }
}

// Freeing every slot loses the previous frame, so the changed page is drawn in full and one alert
// is raised.
TEST_F(DisplayUpdate, AlertsWhenNoSlotOrNoPreviousFrame) {
    display_update();
    // The finished frame vanishes (as if freed) before the next changed page: drawn in full.
    for (int i = 0; i < frame_slots::count; ++i)
        screen_frames[i].state = slot_free;
    print_bytes("again", false);
    display_update();
    EXPECT_EQ(test::captured_alerts(),
              (std::vector<std::string>{"Alert: Text Screen Update: Failed to locate previous "
                                        "frame's data for comparison"}));
    expect_frame_matches_page();
    test::captured_alerts().clear();
    // With every slot building no frame can be started: the alert is raised and the pass is not
    // counted as completed.
    for (int i = 0; i < frame_slots::count; ++i)
        screen_frames[i].state = slot_building;
    const uint64_t completed = last_completed_order.load();
    display_update();
    EXPECT_EQ(test::captured_alerts(),
              (std::vector<std::string>{"Alert: Software frame buffer: Failed to find "
                                        "available frame"}));
    EXPECT_EQ(last_completed_order.load(), completed);
}

// A request of -1 is used up by one update and becomes 0; a setting of 1 stays as it is.
TEST_F(DisplayUpdate, OneMoreFrameRequestIsConsumed) {
    host_state.auto_display = -1;
    display_update();
    EXPECT_EQ(host_state.auto_display, 0);
    host_state.auto_display = 1;
    display_update();
    EXPECT_EQ(host_state.auto_display, 1);
}

} // namespace
} // namespace tervala
