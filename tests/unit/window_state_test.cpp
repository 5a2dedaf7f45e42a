// The window size rule, the full-screen cycle and where a frame goes in the window.
#include <vector>

#include <gtest/gtest.h>

#include "console/window_state.h"

namespace tervala {
namespace {

// A fresh window state whose window has appeared at its requested size.
class WindowState : public ::testing::Test {
  protected:
    // The window is reported at 640 by 400, the same size the tests pass as the frame, so the
    // first apply_window_rules sees no difference and asks for no reshape.
    void SetUp() override { window.note_window_size(640, 400); }
    window_state window;
};

TEST_F(WindowState, DraggedWindowIsReshapedBackToTheFrame) {
    EXPECT_FALSE(window.apply_window_rules(640, 400).reshape);
    // note_window_size keeps the old width in previous_width and sets resized. With window_locked
    // as SetUp leaves it, the next rules pass asks to reshape back to the frame, asks for a
    // redisplay and sets reshape_pending until the new size is seen.
    window.note_window_size(900, 700);
    EXPECT_EQ(window.previous_width, 640);
    EXPECT_EQ(window.resized, 1);
    const window_actions a = window.apply_window_rules(640, 400);
    EXPECT_TRUE(a.reshape);
    EXPECT_EQ(a.reshape_width, 640);
    EXPECT_EQ(a.reshape_height, 400);
    EXPECT_TRUE(a.redisplay);
    EXPECT_EQ(window.reshape_pending, 1);
    // An unlocked window keeps the user's size while the frame size stays.
    window.window_locked = 0;
    // Unlocked, the window stays at the user's 900 by 700 while the frame is still 640 by 400;
    // only a frame change, here to 1280 wide, asks for a reshape.
    EXPECT_FALSE(window.apply_window_rules(640, 400).reshape);
    // but follows a new frame size.
    EXPECT_TRUE(window.apply_window_rules(1280, 400).reshape);
}

TEST_F(WindowState, FullScreenCycleVisitsFourVariants) {
    struct step {
        int32_t mode;
        int32_t smooth;
        bool enter, reshape;
    };
    // Presses step through mode 1 sharp, mode 1 smooth, mode 2 sharp, mode 2 smooth, and then back
    // to mode 0. Only the first press enters full screen, and only the return to a window
    // reshapes. smooth_fullscreen stays 1 after the window returns.
    const std::vector<step> expected = {
        {1, 0, true, false},  {1, 1, false, false}, {2, 0, false, false},
        {2, 1, false, false}, {0, 1, false, true},
    };
    for (std::size_t press = 0; press < expected.size(); ++press) {
        SCOPED_TRACE(press + 1);
        window.advance_fullscreen_cycle();
        const window_actions a = window.apply_window_rules(640, 400);
        EXPECT_EQ(window.fullscreen_mode, expected[press].mode);
        EXPECT_EQ(window.smooth_fullscreen, expected[press].smooth);
        // Each rules pass consumes the request that advance_fullscreen_cycle left, putting it back
        // to -1.
        EXPECT_EQ(window.fullscreen_request, -1);
        EXPECT_EQ(a.enter_fullscreen, expected[press].enter);
        EXPECT_EQ(a.reshape, expected[press].reshape);
        // The loop reports the size the window then takes: the frame after a reshape, a 1920 by
        // 1080 screen after entering full screen. That way the next press starts from a settled
        // window.
        if (a.reshape) {
            EXPECT_EQ(a.reshape_width, 640);
            EXPECT_EQ(a.reshape_height, 400);
            window.note_window_size(640, 400);
        } else if (a.enter_fullscreen) {
            window.note_window_size(1920, 1080);
        }
    }
    // A sixth press starts the cycle again.
    window.advance_fullscreen_cycle();
    // A sixth press asks for mode 1 again and clears smoothing, before any rules pass runs.
    EXPECT_EQ(window.fullscreen_request, 1);
    EXPECT_EQ(window.smooth_fullscreen, 0);
}

TEST_F(WindowState, PressesCountFromTheWaitingRequest) {
    // No rules pass runs between these presses, so each one builds on the waiting request rather
    // than on fullscreen_mode, which stays 0 throughout.
    window.advance_fullscreen_cycle(); // request 1
    window.advance_fullscreen_cycle(); // same request, smooth
    window.advance_fullscreen_cycle(); // request 2, sharp
    EXPECT_EQ(window.fullscreen_request, 2);
    EXPECT_EQ(window.smooth_fullscreen, 0);
    EXPECT_EQ(window.fullscreen_mode, 0);
    // A request waits while a reshape is pending.
    window.reshape_pending = 1;
    // While a reshape is pending, the rules pass neither enters full screen nor consumes request
    // 2.
    EXPECT_FALSE(window.apply_window_rules(640, 400).enter_fullscreen);
    EXPECT_EQ(window.fullscreen_request, 2);
}

TEST(FrameDestination, Rectangles) {
    struct dest_case {
        const char* name;
        int32_t window_w, window_h, mode;
        bool smooth;
        frame_placement expected;
    };
    // Corners are inclusive, so x1 is the width minus 1. Mode 0 draws the frame unscaled at the
    // origin. Mode 1 stretches it to the window. Mode 2 keeps the aspect: at 1920 by 1080 the
    // scale is 1080/400 = 2.7, giving a width of 1728 and bars of (1920-1728)/2 = 96. At 1280 by
    // 1024 the scale is 2, giving a height of 800 and bars of 112. linear is set only when the
    // frame is scaled and smoothing is on.
    const std::vector<dest_case> cases = {
        {"same size", 640, 400, 0, false, {0, 0, 639, 399, false, false}},
        {"same size in full screen", 640, 400, 2, true, {0, 0, 639, 399, false, false}},
        {"larger window, unscaled", 900, 700, 0, true, {0, 0, 639, 399, false, false}},
        {"stretched", 1920, 1080, 1, false, {0, 0, 1919, 1079, false, false}},
        {"stretched smooth", 1920, 1080, 1, true, {0, 0, 1919, 1079, false, true}},
        {"kept aspect, bars left and right",
         1920,
         1080,
         2,
         false,
         {96, 0, 1823, 1079, true, false}},
        {"kept aspect, bars top and bottom", 1280, 1024, 2, true, {0, 112, 1279, 911, true, true}},
        {"kept aspect, same aspect", 1280, 800, 2, false, {0, 0, 1279, 799, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const frame_placement d =
            frame_destination(c.window_w, c.window_h, 640, 400, c.mode, c.smooth);
        EXPECT_EQ(d.x0, c.expected.x0);
        EXPECT_EQ(d.y0, c.expected.y0);
        EXPECT_EQ(d.x1, c.expected.x1);
        EXPECT_EQ(d.y1, c.expected.y1);
        EXPECT_EQ(d.letterbox, c.expected.letterbox);
        EXPECT_EQ(d.linear, c.expected.linear);
    }
}

} // namespace
} // namespace tervala
