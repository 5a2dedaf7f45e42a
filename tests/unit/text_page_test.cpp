#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/print_text.h"
#include "console/screen_control.h"
#include "console/screen_image.h"
#include "services/runtime_error.h"
#include "support/text_page.h"

namespace tervala {
namespace {

using test::page_attribute;
using test::page_char;
using test::page_row_trimmed;

class TextPage : public ::testing::Test {
  protected:
    void SetUp() override { test::reset_text_screen(); }
    screen_image& page() { return screen_pages[0]; }
    void at(int row, int col) {
        locate_cursor(row, col, 0, 0, 0, locate_row_given | locate_col_given);
    }
    void expect_cursor(int row, int col, int wrap) {
        EXPECT_EQ(page().cursor_row, row);
        EXPECT_EQ(page().cursor_col, col);
        EXPECT_EQ(page().pending_wrap, wrap);
    }
};

// A printing statement: fit check and item, then the row end unless it ends with a separator.
void print_item(const std::string& item) {
    print_fit_check_length(static_cast<int32_t>(item.size()));
    print_bytes(item, false);
}

TEST_F(TextPage, StartupPageIsEightBlankPagesOnPageZero) {
    for (std::size_t i = 0; i < text_block_size; i += 2) {
        ASSERT_EQ(text_block[i], 32) << i;
        ASSERT_EQ(text_block[i + 1], 7) << i;
    }
    for (int n = 0; n < screen_page_count; ++n)
        EXPECT_EQ(screen_pages[n].cells, text_block + n * text_page_stride);
    EXPECT_EQ(write_page, &screen_pages[0]);
    EXPECT_EQ(display_page.load(), &screen_pages[0]);
    EXPECT_EQ(page().width * font_width(page().font), 640);
    EXPECT_EQ(page().height * font_height(page().font), 400);
    EXPECT_EQ(page().bottom_row, 24);
    EXPECT_EQ(page().color_mask, 65535u);
    EXPECT_EQ(page().palette[7], 0xFFAAAAAAu);
    EXPECT_EQ(page().palette[12], 0xFFFF5555u);
    expect_cursor(1, 1, 0);
}

TEST_F(TextPage, EightyCharacterItem) {
    const std::string item(80, 'A');
    struct row_case {
        const char* name;
        bool newline;
        std::string follow; // printed afterwards; "\n" means an empty print with newline
        int row, col, wrap;
    };
    const std::vector<row_case> cases = {
        {"with newline", true, "", 2, 1, 0},
        {"without newline", false, "", 1, 80, 1},
        {"then empty newline", false, "\n", 2, 1, 0},
        {"then an item", false, "B", 2, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::reset_text_screen();
        print_bytes(item, c.newline);
        if (c.follow == "\n")
            print_bytes("", true);
        else if (!c.follow.empty())
            print_item(c.follow);
        expect_cursor(c.row, c.col, c.wrap);
        EXPECT_EQ(page_row_trimmed(1), item);
        EXPECT_EQ(page_row_trimmed(2), c.follow == "B" ? "B" : "");
    }
}

TEST_F(TextPage, FitCheckMovesOnlyItemsThatDoNotFit) {
    struct row_case {
        int col, row, end_col, wrap;
    };
    for (const row_case c :
         {row_case{76, 1, 80, 1}, row_case{77, 2, 6, 0}, row_case{1, 1, 80, 1}}) {
        SCOPED_TRACE(c.col);
        test::reset_text_screen();
        at(1, c.col);
        print_item(c.col == 1 ? std::string(80, 'x') : "abcde");
        expect_cursor(c.row, c.end_col, c.wrap);
    }
    // An item longer than the row starts on a new row and wraps there.
    test::reset_text_screen();
    at(1, 10);
    print_item(std::string(90, 'y'));
    EXPECT_EQ(page_row_trimmed(1), "");
    EXPECT_EQ(page_row_trimmed(2), std::string(80, 'y'));
    EXPECT_EQ(page_row_trimmed(3), std::string(10, 'y'));
}

TEST_F(TextPage, HundredByteItemWraps) {
    std::string item;
    for (int i = 0; i < 100; ++i)
        item.push_back(static_cast<char>('0' + i % 10));
    at(5, 1);
    print_bytes(item, false);
    EXPECT_EQ(page_row_trimmed(5), item.substr(0, 80));
    EXPECT_EQ(page_row_trimmed(6), item.substr(80));
    expect_cursor(6, 21, 0);
}

TEST_F(TextPage, ScrollingMovesRowsOneToTwentyFourOnly) {
    for (int row = 1; row <= 25; ++row) {
        at(row, 1);
        print_bytes("row " + std::to_string(row), false);
    }
    set_color(14, 1, 0, color_fore_given | color_back_given);
    at(24, 30);
    print_bytes("", true);
    for (int row = 1; row <= 23; ++row)
        EXPECT_EQ(page_row_trimmed(row), "row " + std::to_string(row + 1));
    EXPECT_EQ(page_row_trimmed(24), "");
    for (int col = 1; col <= 80; ++col)
        ASSERT_EQ(page_attribute(24, col), 0x1E) << col;
    EXPECT_EQ(page_row_trimmed(25), "row 25");
    EXPECT_EQ(page_attribute(25, 1), 7);
    expect_cursor(24, 1, 0);
}

TEST_F(TextPage, PrintingOnTheLastRow) {
    at(1, 1);
    print_bytes("top", false);
    at(25, 1);
    const std::string item(27, 'z');
    print_item(item);
    EXPECT_EQ(page_row_trimmed(25), item);
    EXPECT_EQ(page_row_trimmed(1), "top");
    expect_cursor(25, 28, 0);
    // A newline there scrolls the region and leaves the cursor on row 24; row 25 stays.
    print_bytes("", true);
    EXPECT_EQ(page_row_trimmed(1), "");
    EXPECT_EQ(page_row_trimmed(25), item);
    expect_cursor(24, 1, 0);
}

TEST_F(TextPage, TabsStopAtColumnsEightKPlusOne) {
    struct row_case {
        int col;
        bool newline;
        int row, end_col, wrap;
        int spaces; // spaces stored from col on
    };
    const std::vector<row_case> cases = {
        {1, false, 1, 9, 0, 8},   {8, false, 1, 9, 0, 1}, {9, false, 1, 17, 0, 8},
        {75, false, 1, 80, 1, 6}, {75, true, 2, 1, 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        test::reset_text_screen();
        set_color(0, 0, 0, color_fore_given); // spaces stored with attribute 0 show where
        at(1, c.col);
        print_bytes("\t", c.newline);
        expect_cursor(c.row, c.end_col, c.wrap);
        for (int col = 1; col <= 80; ++col) {
            const bool stored = col >= c.col && col < c.col + c.spaces;
            ASSERT_EQ(page_attribute(1, col), stored ? 0 : 7) << col;
        }
    }
    // A tab inside an item wraps like a glyph in column 80.
    test::reset_text_screen();
    at(1, 75);
    print_bytes("\tX", false);
    EXPECT_EQ(page_char(2, 1), 'X');
    expect_cursor(2, 2, 0);
}

TEST_F(TextPage, BellPausesAndStoresNothing) {
    at(3, 5);
    const auto start = std::chrono::steady_clock::now();
    print_bytes("\a", false);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(250));
    expect_cursor(3, 5, 0);
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(page_row_trimmed(row), "");
}

TEST_F(TextPage, FormFeedClearsAndHomes) {
    at(10, 10);
    print_bytes("abc\fX", false);
    EXPECT_EQ(page_row_trimmed(10), "");
    EXPECT_EQ(page_row_trimmed(1), "X");
    expect_cursor(1, 2, 0);
}

TEST_F(TextPage, CursorMovementCodes) {
    struct row_case {
        const char* name;
        int row, col;
        char code;
        int end_row, end_col;
    };
    const std::vector<row_case> cases = {
        {"right", 5, 5, 28, 5, 6},
        {"right wraps to next row", 5, 80, 28, 6, 1},
        {"right in bottom row", 24, 79, 28, 24, 80},
        {"right at bottom-right corner", 24, 80, 28, 24, 80},
        {"right below region", 25, 10, 28, 25, 10},
        {"left", 5, 5, 29, 5, 4},
        {"left wraps to previous row", 5, 1, 29, 4, 80},
        {"left at top-left", 1, 1, 29, 1, 1},
        {"left in column 1 below region", 25, 1, 29, 25, 1},
        {"up", 5, 5, 30, 4, 5},
        {"up at top row", 1, 5, 30, 1, 5},
        {"up below region", 25, 5, 30, 25, 5},
        {"down", 5, 5, 31, 6, 5},
        {"down at bottom row", 24, 5, 31, 24, 5},
        {"home", 7, 9, 11, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::reset_text_screen();
        at(c.row, c.col);
        print_bytes(std::string(1, c.code), false);
        expect_cursor(c.end_row, c.end_col, 0);
        for (int row = 1; row <= 25; ++row)
            ASSERT_EQ(page_row_trimmed(row), "") << row;
    }
}

TEST_F(TextPage, LineEndCodesAndStoredControlCodes) {
    print_bytes("a\rb\nc", false);
    EXPECT_EQ(page_row_trimmed(1), "a");
    EXPECT_EQ(page_row_trimmed(2), "b");
    EXPECT_EQ(page_row_trimmed(3), "c");
    // A line end as the last byte with newline set ends two rows.
    print_bytes("d\n", true);
    expect_cursor(5, 1, 0);
    // Codes without an action are glyphs.
    const std::string glyphs = {0, 1, 6, 8, 14, 27, 127};
    print_bytes(glyphs, false);
    EXPECT_EQ(page_row_trimmed(5), glyphs);
}

TEST_F(TextPage, ColoursApplyToLaterCells) {
    print_bytes("old", false);
    set_color(12, 0, 0, color_fore_given);
    clear_screen();
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
            ASSERT_EQ(page_char(row, col), 32);
            ASSERT_EQ(page_attribute(row, col), 12);
        }
    set_color(20, 0, 0, color_fore_given);
    print_bytes("x", false);
    EXPECT_EQ(page_attribute(1, 1), 0x84);
    EXPECT_EQ(page_attribute(1, 2), 12);
    set_color(0, 9, 0, color_back_given);
    EXPECT_EQ(page().background, 1u);
    expect_cursor(1, 2, 0);
}

TEST_F(TextPage, ClearScreenMethods) {
    struct row_case {
        int32_t method;
        uint32_t given;
        bool region_cleared, last_row_cleared;
    };
    for (const row_case c :
         {row_case{0, 0, true, true}, row_case{0, clear_method_given, true, true},
          row_case{1, clear_method_given, false, false},
          row_case{2, clear_method_given, true, false}}) {
        SCOPED_TRACE(c.method * 10 + static_cast<int>(c.given));
        test::reset_text_screen();
        at(3, 3);
        print_bytes("mid", false);
        at(25, 1);
        print_bytes("last", false);
        clear_screen(c.method, 2, c.given | clear_fill_given);
        EXPECT_EQ(page_row_trimmed(3), c.region_cleared ? "" : "  mid");
        EXPECT_EQ(page_row_trimmed(25), c.last_row_cleared ? "" : "last");
        if (c.region_cleared) {
            EXPECT_EQ(page_attribute(3, 3), 0x27);
        }
        expect_cursor(1, 1, 0);
    }
}

TEST_F(TextPage, InvalidArgumentsRaiseFiveAndChangeNothing) {
    struct row_case {
        const char* name;
        void (*call)();
    };
    const std::vector<row_case> cases = {
        {"foreground 32", [] { set_color(32, 0, 0, color_fore_given); }},
        {"background 16", [] { set_color(1, 16, 0, color_fore_given | color_back_given); }},
        {"negative background",
         [] { set_color(1, static_cast<uint32_t>(-1), 0, color_back_given); }},
        {"clear method 3", [] { clear_screen(3, 0, clear_method_given); }},
        {"clear method -1", [] { clear_screen(-1, 0, clear_method_given); }},
        {"clear fill 65536", [] { clear_screen(0, 65536, clear_fill_given); }},
        {"row 0", [] { locate_cursor(0, 1, 0, 0, 0, locate_row_given | locate_col_given); }},
        {"row 26", [] { locate_cursor(26, 1, 0, 0, 0, locate_row_given); }},
        {"row 51", [] { locate_cursor(51, 1, 0, 0, 0, locate_row_given); }},
        {"column 0", [] { locate_cursor(2, 0, 0, 0, 0, locate_row_given | locate_col_given); }},
        {"column 81", [] { locate_cursor(2, 81, 0, 0, 0, locate_row_given | locate_col_given); }},
        {"visible 2", [] { locate_cursor(2, 2, 2, 0, 0, 7); }},
        {"start 32", [] { locate_cursor(2, 2, 1, 32, 0, 15); }},
        {"stop -1", [] { locate_cursor(2, 2, 1, 0, -1, 31); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::reset_text_screen();
        at(4, 6);
        print_bytes("ab", false);
        c.call();
        EXPECT_EQ(pending_error(), 5);
        expect_cursor(4, 8, 0);
        EXPECT_EQ(page().foreground, 7u);
        EXPECT_EQ(page().background, 0u);
        EXPECT_EQ(page().cursor_visible, 0);
        EXPECT_EQ(page().cursor_start, 4);
        EXPECT_EQ(page_row_trimmed(4), "     ab");
        // While the error is pending, page operations do nothing.
        print_bytes("zz", true);
        clear_screen();
        set_color(1, 1, 0, color_fore_given | color_back_given);
        at(1, 1);
        expect_cursor(4, 8, 0);
        EXPECT_EQ(page_row_trimmed(4), "     ab");
        EXPECT_EQ(page().foreground, 7u);
    }
}

TEST_F(TextPage, LocateHoldsWrapAndSharesTheCursorShape) {
    at(25, 80);
    expect_cursor(25, 80, 0);
    at(3, 1);
    print_bytes(std::string(80, 'q'), false);
    locate_cursor(0, 0, 1, 0, 0, locate_visible_given);
    expect_cursor(3, 80, 2);
    EXPECT_EQ(page().cursor_visible, 1);
    locate_cursor(0, 0, 0, 6, 0, locate_start_given);
    for (const screen_image& other : screen_pages) {
        EXPECT_EQ(other.cursor_visible, 1);
        EXPECT_EQ(other.cursor_start, 6);
        EXPECT_EQ(other.cursor_stop, 4);
    }
    // Held in wrap state 2, the next item still starts a new row.
    print_bytes("r", false);
    EXPECT_EQ(page_char(4, 1), 'r');
    expect_cursor(4, 2, 0);
    locate_cursor(0, 40, 0, 0, 0, locate_col_given);
    expect_cursor(4, 40, 0);
}

} // namespace
} // namespace tervala
