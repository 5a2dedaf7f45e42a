/*
 * Checks the print forms of picture formatting, which write the formatted text at the current
 * cursor of the first screen page instead of into a string, with no line end after an item. Rows
 * and columns are counted from 1, and text that reaches the right edge wraps to the next row with
 * no check that the item fits. print_picture takes a list of items of mixed types and reuses the
 * picture for each one, stopping at the first item that raises an error. While an error is
 * pending, nothing is printed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "console/picture_print.h"
#include "console/screen_control.h"
#include "console/screen_image.h"
#include "host/host_state.h"
#include "services/runtime_error.h"
#include "support/text_page.h"
#include "text/rt_string.h"

using namespace tervala;
using namespace tervala::test;

namespace {

struct picture_print_test : ::testing::Test {
    void SetUp() override {
        reset_text_screen();
        strings_startup();
    }

    rt_string* permanent(std::string_view text) {
        rt_string* s = string_new(static_cast<uint32_t>(text.size()), false);
        if (!text.empty()) std::memcpy(s->data, text.data(), text.size());
        return s;
    }
};

TEST_F(picture_print_test, a_results_row_prints_at_the_cursor_without_line_ends) {
    rt_string* alpha = permanent("##");
    rt_string* temperature = permanent("#,###,###.##");
    rt_string* gt = permanent("+##.###");
    print_picture_int64(alpha, 30);
    print_picture_double(temperature, 1234.5);
    print_picture_single(gt, -1.2345f); // the single lies just above 1.2345
    // The widths add up: 2 + 12 + 7 characters fill columns 1 to 21, which leaves the cursor at
    // column 22 of row 1.
    EXPECT_EQ(page_row_trimmed(1), "30    1,234.50- 1.235");
    EXPECT_EQ(screen_pages[0].cursor_row, 1);
    EXPECT_EQ(screen_pages[0].cursor_col, 22);
    // The picture strings are the caller's and stay as they were.
    EXPECT_EQ(string_view_of(temperature), "#,###,###.##");
}

TEST_F(picture_print_test, no_fit_check_an_item_wraps_at_the_right_edge) {
    // Column 78 leaves three columns before the right edge, so the six characters of " 12.35"
    // split three and three across rows 1 and 2.
    locate_cursor(0, 78, 0, 0, 0, locate_col_given);
    print_picture_double(permanent("###.##"), 12.345);
    EXPECT_EQ(page_row_text(1).substr(77), " 12");
    EXPECT_EQ(page_row_trimmed(2), ".35");
}

TEST_F(picture_print_test, several_items_share_the_picture) {
    rt_string* picture = permanent("[##] ");
    // One item of each of the five numeric types; the picture's trailing space separates the
    // results.
    print_picture(picture, {int64_t{1}, 2.0, 3.0f, uint64_t{4}, 5.0L});
    EXPECT_EQ(page_row_trimmed(1), "[ 1] [ 2] [ 3] [ 4] [ 5]");
    EXPECT_EQ(pending_error(), 0);
}

TEST_F(picture_print_test, items_before_a_failing_item_still_appear) {
    rt_string* picture = permanent("<##>");
    // The infinite double raises 5 and ends the list, so 9 is never printed.
    print_picture(picture,
                  {int64_t{5}, int64_t{7}, std::numeric_limits<double>::infinity(), int64_t{9}});
    EXPECT_EQ(page_row_trimmed(1), "< 5>< 7>");
    EXPECT_EQ(pending_error(), 5);
    EXPECT_EQ(host_state.event_pending.load(), 1);

    reset_text_screen();
    rt_string* name = permanent("Tot");
    // 1.25 fills ##.# as " 1.3"; 2.5 then wraps back to the & field and raises 13.
    print_picture(permanent("& = ##.#"), {name, 1.25, 2.5});
    EXPECT_EQ(page_row_trimmed(1), "Tot =  1.3");
    EXPECT_EQ(pending_error(), 13);

    reset_text_screen();
    // A picture with no field prints its literals and then raises 5 for the item.
    print_picture(permanent("T = "), {int64_t{1}});
    EXPECT_EQ(page_row_trimmed(1), "T =");
    EXPECT_EQ(pending_error(), 5);
}

TEST_F(picture_print_test, nothing_happens_while_an_error_is_pending) {
    raise_error(53);
    print_picture_int64(permanent("##"), 42);
    EXPECT_EQ(page_row_trimmed(1), "");
    EXPECT_EQ(pending_error(), 53);
}

} // namespace
