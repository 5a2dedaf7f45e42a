#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "console/display_update.h"
#include "console/key_ring.h"
#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/print_text.h"
#include "console/screen_control.h"
#include "console/screen_image.h"
#include "host/host_state.h"
#include "platform/clock.h"
#include "support/host_harness.h"
#include "support/text_page.h"
#include "text/rt_string.h"

using namespace tervala;
using namespace tervala::test;

namespace {

// What the entry logic is asked to do and what it saw; set by the test before the run.
struct entry_case {
    uint32_t type = entry_type::single_real;
    int32_t prompt_row = 2;
    int32_t prompt_col = 1;
    bool mark_row = false; // put "ZZZZ" at columns 10-13 of the prompt row first
};
entry_case current;
std::atomic<bool> entry_done{false};
float single_value = -99;
std::string string_value;
std::atomic<int32_t> auto_display_after_entry{99};

void entry_logic() {
    print_bytes("row one", true);
    if (current.mark_row) {
        locate_cursor(current.prompt_row, 10, 0, 0, 0, locate_row_given | locate_col_given);
        print_bytes("ZZZZ", false);
    }
    locate_cursor(current.prompt_row, current.prompt_col, 0, 0, 0,
                  locate_row_given | locate_col_given);
    print_bytes("? ", false);
    rt_string* text = string_new(0, false);
    single_value = -99;
    if (current.type & entry_type::is_string)
        input_variables[1] = {text, current.type};
    else
        input_variables[1] = {&single_value, current.type};
    input_line(1, true);
    auto_display_after_entry.store(host_state.auto_display.load());
    string_value = std::string(string_view_of(text));
    entry_done.store(true);
}

void press(int32_t code) {
    key_down(code);
    key_up(code);
}

// Types each key once the previous one has been taken off the ring.
void type(const std::string& keys) {
    for (char c : keys) {
        ASSERT_TRUE(wait_until([] { return system_key_ring().empty(); }));
        press(static_cast<uint8_t>(c));
    }
    ASSERT_TRUE(wait_until([] { return system_key_ring().empty(); }));
}

struct line_input_test : ::testing::Test {
    void SetUp() override {
        current = {};
        entry_done = false;
    }
};

bool prompt_shown() {
    return page_row_text(current.prompt_row).substr(current.prompt_col - 1, 2) == "? ";
}

// Types keys and Enter; returns the prompt row as the entry left it.
std::string run_entry(const std::string& keys) {
    host_harness host(&entry_logic);
    EXPECT_TRUE(wait_until([] { return prompt_shown(); }));
    type(keys);
    press(13);
    EXPECT_TRUE(wait_until([] { return entry_done.load(); }));
    EXPECT_EQ(auto_display_after_entry.load(), 1);
    return page_row_trimmed(current.prompt_row);
}

std::string zeros(int n) {
    return std::string(static_cast<std::size_t>(n), '0');
}

TEST_F(line_input_test, single_precision_entry_takes_back_invalid_keys) {
    struct row {
        std::string name, keys, shown;
        float value;
    };
    const std::vector<row> rows = {
        {"12.5", "12.5", "? 12.5", 12.5f},
        {"space, letter, second point, second minus", "-1 2x.5.-", "? -12.5", -12.5f},
        {"0 then 5 keeps 0", "05", "? 0", 0},
        {"1E5", "1E5", "? 1E5", 100000},
        {"1D5 refused at the D", "1D5", "? 15", 15},
        {"1E05 refused at the 5", "1E05", "? 1E0", 1},
        {"3402823 and 32 zeros", "3402823" + zeros(32), "? 3402823" + zeros(32), 3.402823e38f},
        {"35 and 37 zeros", "35" + zeros(37), "? 35" + zeros(36), 3.5e37f},
        {"40-digit integer", "1" + zeros(39), "? 1" + zeros(38), 1e38f},
        {"1.2345678", "1.2345678", "? 1.2345678", 1.2345678f},
        {"1.23456789", "1.23456789", "? 1.2345678", 1.2345678f},
        {"123456789", "123456789", "? 123456789", 123456789.0f},
        {"Enter on an empty line", "", "?", 0},
        {"backspace on an empty line", "\b\b7", "? 7", 7},
        {"backspace after 12", "12\b", "? 1", 1},
        {"a comma", "1,2", "? 12", 12},
        {"a tab gives spaces, all refused", "1\t2", "? 12", 12},
        {"ignored control keys",
         "1\n\x0b\x0c\x1c\x1d\x1e\x1f"
         "2",
         "? 12", 12},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        EXPECT_EQ(run_entry(r.keys), r.shown);
        EXPECT_EQ(single_value, r.value);
    }
}

TEST_F(line_input_test, string_entry_quotes_commas_and_tabs) {
    struct row {
        std::string name, keys, shown, value;
    };
    const std::vector<row> rows = {
        {"Enter on an empty line", "", "?", ""},
        {"a comma outside quotes", "a,b", "? ab", "ab"},
        {"a comma inside quotes", "\"a,b\"", "? \"a,b\"", "a,b"},
        {"text or a comma after the closing quote", "\"a\"b,", "? \"a\"", "a"},
        {"a tab at length 3 inserts 5 spaces", "abc\tx", "? abc     x", "abc     x"},
        {"backspace", "ab\bc", "? ac", "ac"},
    };
    current.type = entry_type::variable_string;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        current.type = entry_type::variable_string;
        EXPECT_EQ(run_entry(r.keys), r.shown);
        EXPECT_EQ(string_value, r.value);
    }
}

TEST_F(line_input_test, a_take_back_restores_what_the_screen_showed_under_the_key) {
    current.prompt_row = 3;
    current.mark_row = true;
    host_harness host(&entry_logic);
    ASSERT_TRUE(wait_until([] { return page_row_trimmed(3) == "?        ZZZZ"; }));
    type("1234567");
    EXPECT_TRUE(wait_until([] { return page_row_trimmed(3) == "? 1234567ZZZZ"; }));
    type("x");
    // The page looks the same before the x is echoed as after it is taken back. Line entry
    // drops an extended key unseen and reads it only once it is done with the x.
    press(key_code::f1);
    ASSERT_TRUE(wait_until([] { return system_key_ring().empty(); }));
    // The refused key's cell shows the Z it covered again, and the cursor stands on it.
    EXPECT_TRUE(wait_until([] { return page_row_trimmed(3) == "? 1234567ZZZZ"; }));
    EXPECT_EQ(screen_pages[0].cursor_col.load(), 10);
    EXPECT_EQ(screen_pages[0].cursor_row.load(), 3);
    EXPECT_EQ(page_row_trimmed(1), "row one");
    type("8");
    EXPECT_TRUE(wait_until([] { return page_row_trimmed(3) == "? 12345678ZZZ"; }));
    type("\b");
    EXPECT_TRUE(wait_until([] { return page_row_trimmed(3) == "? 1234567ZZZZ"; }));
    press(13);
    ASSERT_TRUE(wait_until([] { return entry_done.load(); }));
    EXPECT_EQ(single_value, 1234567.0f);
    EXPECT_EQ(screen_pages[0].cursor_row.load(), 4);
    EXPECT_EQ(screen_pages[0].cursor_col.load(), 1);
}

TEST_F(line_input_test, a_take_back_after_the_line_wrapped_and_scrolled_redraws_it_whole) {
    current.prompt_row = 24;
    current.prompt_col = 75;
    host_harness host(&entry_logic);
    ASSERT_TRUE(wait_until(prompt_shown));
    type("1234567");
    ASSERT_TRUE(wait_until([] { return page_row_trimmed(24) == "567"; }));
    type("y");
    EXPECT_TRUE(wait_until([] { return page_row_trimmed(24) == "567"; }));
    EXPECT_EQ(page_row_text(23).substr(74), "? 1234");
    EXPECT_EQ(page_row_trimmed(24), "567");
    EXPECT_EQ(screen_pages[0].cursor_col.load(), 4);
    EXPECT_EQ(page_row_trimmed(22), "");
    EXPECT_EQ(page_row_trimmed(1), ""); // "row one" scrolled away once, not twice
    press(13);
    ASSERT_TRUE(wait_until([] { return entry_done.load(); }));
    EXPECT_EQ(single_value, 1234567.0f);
}

TEST_F(line_input_test, the_line_holds_at_most_255_characters) {
    current.type = entry_type::variable_string;
    host_harness host(&entry_logic);
    ASSERT_TRUE(wait_until(prompt_shown));
    type(std::string(260, 'k'));
    press(13);
    ASSERT_TRUE(wait_until([] { return entry_done.load(); }));
    EXPECT_EQ(string_value, std::string(255, 'k'));
}

TEST_F(line_input_test, closing_the_window_during_entry_ends_with_code_0) {
    host_harness host(&entry_logic);
    ASSERT_TRUE(wait_until(prompt_shown));
    type("12");
    const int64_t started = clock_ms();
    host.request_close();
    EXPECT_EQ(host.wait_for_exit(2s), 0);
    EXPECT_LT(clock_ms() - started, 1000);
    EXPECT_FALSE(entry_done.load() && single_value != 12.0f);
}

} // namespace

namespace {

std::atomic<int> frame_passes{0};

void counting_display_update() {
    display_update();
    frame_passes.fetch_add(1);
}

void frames_off_logic() {
    host_state.auto_display.store(0);
    entry_logic();
}

TEST_F(line_input_test, frames_run_during_entry_and_one_more_follows_it) {
    frame_passes = 0;
    host_hooks_t hooks;
    hooks.display_update = &counting_display_update;
    host_harness host(&frames_off_logic, hooks);
    ASSERT_TRUE(wait_until(prompt_shown));
    EXPECT_EQ(host_state.auto_display.load(), 1);
    type("7");
    const int passes_before_enter = frame_passes.load();
    press(13);
    ASSERT_TRUE(wait_until([] { return entry_done.load(); }));
    // input_line returned only after a display pass turned its request for one more frame off.
    EXPECT_GT(frame_passes.load(), passes_before_enter);
    EXPECT_EQ(auto_display_after_entry.load(), 0);
    EXPECT_EQ(single_value, 7.0f);
}

} // namespace
