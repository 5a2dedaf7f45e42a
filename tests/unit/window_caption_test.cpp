// The window caption: stored by the program thread, taken by the window thread.
#include <gtest/gtest.h>

#include <string>

#include "core/host_state.h"
#include "core/runtime_error.h"
#include "host/window_caption.h"

using namespace tervala;

namespace {

struct window_caption_test : ::testing::Test {
    void SetUp() override { reset_error_state(); }
    void TearDown() override {
        reset_error_state();
        host_state.reset();
    }
    window_caption caption;
};

TEST_F(window_caption_test, without_a_stored_caption_the_window_is_untitled) {
    EXPECT_FALSE(caption.take().has_value());
    EXPECT_EQ(caption.current(), "Untitled");
}

TEST_F(window_caption_test,
       the_latest_caption_before_the_window_is_its_caption_and_later_ones_are_taken_once) {
    caption.set("First");
    caption.set("G/T calculator");
    // The window is created with the latest; that one is not taken again.
    EXPECT_EQ(caption.current(), "G/T calculator");
    EXPECT_FALSE(caption.take().has_value());
    caption.set("table.txt");
    EXPECT_EQ(caption.take(), "table.txt");
    EXPECT_FALSE(caption.take().has_value());
    EXPECT_EQ(caption.current(), "table.txt");
    // Two captions before the window thread looks: only the newest is applied.
    caption.set("a");
    caption.set("b");
    EXPECT_EQ(caption.take(), "b");
    EXPECT_FALSE(caption.take().has_value());
}

TEST_F(window_caption_test, the_caption_ends_at_a_zero_byte) {
    caption.set(std::string_view("ab\0cd", 5));
    EXPECT_EQ(caption.take(), "ab");
    caption.set(std::string_view("\0x", 2));
    EXPECT_EQ(caption.take(), "");
}

TEST_F(window_caption_test, with_an_error_pending_nothing_changes) {
    caption.set("Kept");
    raise_error(error_code::file_not_found);
    caption.set("Lost");
    EXPECT_EQ(caption.take(), "Kept");
    EXPECT_EQ(caption.current(), "Kept");
    EXPECT_EQ(pending_error(), error_code::file_not_found);
}

} // namespace
