// The text page: printing, the held wrap, scrolling, clearing, colours and cursor placement.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/text_page.h"
#include "core/host_state.h"
#include "core/runtime_error.h"
#include "support/text_page.h"

namespace tervala {
namespace {

using test::page_row_trimmed;

// Fixture holding one text_page in an optional, so fresh() can build a new page in place between
// the cases of a loop. Every test starts and ends with the error state and host_state cleared,
// because while an error is pending the page operations do nothing, as the invalid-argument test
// shows.
class TextPage : public ::testing::Test {
  protected:
    void SetUp() override { forget_errors(); }
    void TearDown() override { forget_errors(); }
    static void forget_errors() {
        reset_error_state();
        host_state.reset();
    }
    // The held wrap is checked with the position: after a row is filled to column 80 the cursor
    // stays there with the wrap held, and the move to the next row waits for the next output.
    void expect_cursor(int row, int col, bool wrap) {
        EXPECT_EQ(page().cursor_row(), row);
        EXPECT_EQ(page().cursor_col(), col);
        EXPECT_EQ(page().wrap_pending(), wrap);
    }
    // A printing statement: fit check and item, then the row end unless it ends with a separator.
    void print_item(const std::string& item) {
        // The fit check comes first, so an item that does not fit in the rest of the row starts on
        // the next row; print_text with false leaves the row open for the next item.
        page().print_fit_check(static_cast<int32_t>(item.size()));
        page().print_text(item, false);
    }
    std::string row(int r) { return page_row_trimmed(page(), r); }
    text_page& page() { return *current; }
    void fresh() { current.emplace(); }

    // Built in place so the fixture has a page before SetUp runs; fresh() destroys the old page
    // and builds a new one.
    std::optional<text_page> current{std::in_place};
};

TEST_F(TextPage, StartsBlankInLightGreyWithTheCursorHiddenAtTheTop) {
    for (int r = 1; r <= page_rows; ++r)
        for (int col = 1; col <= page_columns; ++col) {
            ASSERT_EQ(page().code_at(r, col), 32) << r << "," << col;
            ASSERT_EQ(page().attribute_at(r, col), 7) << r << "," << col;
        }
    expect_cursor(1, 1, false);
    EXPECT_FALSE(page().cursor_visible());
    EXPECT_EQ(page().foreground(), 7);
}

TEST(TextPageLayout, AttributeByteHoldsForegroundLowAndBackgroundHigh) {
    // Foreground in the low nibble, background in the high one: 14 on 1 gives 0x1E. The
    // out-of-range parts are masked, 31 to 15 and 9 to 1, giving 0x1F.
    EXPECT_EQ(attribute_of(7, 0), 0x07);
    EXPECT_EQ(attribute_of(14, 1), 0x1E);
    EXPECT_EQ(attribute_of(31, 9), 0x1F); // out-of-range parts are masked
}

TEST_F(TextPage, EightyCharacterItem) {
    const std::string item(80, 'A');
    struct row_case {
        const char* name;
        bool newline;
        std::string follow; // printed afterwards; "\n" means an empty print with newline
        int row, col;
        bool wrap;
    };
    // Eighty characters fill row 1 and hold the wrap. An empty print with newline then only
    // completes that wrap, landing on row 2 column 1 and not on row 3. An item completes it too
    // and prints at row 2, leaving the cursor at column 2.
    const std::vector<row_case> cases = {
        {"with newline", true, "", 2, 1, false},
        {"without newline", false, "", 1, 80, true},
        {"then empty newline", false, "\n", 2, 1, false},
        {"then an item", false, "B", 2, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        page().print_text(item, c.newline);
        if (c.follow == "\n")
            page().print_text("", true);
        else if (!c.follow.empty())
            print_item(c.follow);
        expect_cursor(c.row, c.col, c.wrap);
        EXPECT_EQ(row(1), item);
        EXPECT_EQ(row(2), c.follow == "B" ? "B" : "");
    }
}

TEST_F(TextPage, FitCheckMovesOnlyItemsThatDoNotFit) {
    struct row_case {
        int col, row, end_col;
        bool wrap;
    };
    // From column 76 the five characters fill columns 76 to 80 exactly and stay, with the wrap
    // held. From column 77 only four cells remain, so the item moves to row 2 and ends at column
    // 6. Eighty characters from column 1 fit exactly.
    for (const row_case c :
         {row_case{76, 1, 80, true}, row_case{77, 2, 6, false}, row_case{1, 1, 80, true}}) {
        SCOPED_TRACE(c.col);
        fresh();
        page().locate_cursor(1, c.col);
        print_item(c.col == 1 ? std::string(80, 'x') : "abcde");
        expect_cursor(c.row, c.end_col, c.wrap);
    }
    // An item longer than the row starts on a new row and wraps there.
    fresh();
    page().locate_cursor(1, 10);
    // Ninety characters from column 10: the fit check moves the item to row 2 first, then 80 fill
    // row 2 and the last 10 wrap onto row 3.
    print_item(std::string(90, 'y'));
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(2), std::string(80, 'y'));
    EXPECT_EQ(row(3), std::string(10, 'y'));
}

TEST_F(TextPage, HundredByteItemWraps) {
    std::string item;
    for (int i = 0; i < 100; ++i)
        item.push_back(static_cast<char>('0' + i % 10));
    page().locate_cursor(5, 1);
    // Without a fit check the item simply wraps: 80 digits fill row 5 and 20 go to row 6. The
    // cursor ends at column 21 with no held wrap, because row 6 is not full.
    page().print_text(item, false);
    EXPECT_EQ(row(5), item.substr(0, 80));
    EXPECT_EQ(row(6), item.substr(80));
    expect_cursor(6, 21, false);
}

// Rows 1 to 24 scroll and row 25 lies outside them. A newline on row 24 moves rows 2 to 24 up one
// and blanks row 24, while row 25 keeps its text and attribute 7.
TEST_F(TextPage, ScrollingMovesRowsOneToTwentyFourOnly) {
    for (int r = 1; r <= 25; ++r) {
        page().locate_cursor(r, 1);
        page().print_text("row " + std::to_string(r), false);
    }
    // Set before the newline, so the blank row scrolled in takes colour 14 on 0, attribute 0x0E.
    page().set_color(14);
    page().locate_cursor(24, 30);
    page().print_text("", true);
    for (int r = 1; r <= 23; ++r)
        EXPECT_EQ(row(r), "row " + std::to_string(r + 1));
    EXPECT_EQ(row(24), "");
    // The row scrolled in is blank in the colour printing uses now.
    for (int col = 1; col <= 80; ++col)
        ASSERT_EQ(page().attribute_at(24, col), 0x0E) << col;
    EXPECT_EQ(row(25), "row 25");
    EXPECT_EQ(page().attribute_at(25, 1), 7);
    expect_cursor(24, 1, false);
}

TEST_F(TextPage, PrintingOnTheLastRow) {
    page().locate_cursor(1, 1);
    page().print_text("top", false);
    page().locate_cursor(25, 1);
    const std::string item(27, 'z');
    // Twenty-seven characters fit on row 25 from column 1, so the cursor ends at column 28 and
    // nothing scrolls.
    print_item(item);
    EXPECT_EQ(row(25), item);
    EXPECT_EQ(row(1), "top");
    expect_cursor(25, 28, false);
    // A newline there scrolls the region and leaves the cursor on row 24; row 25 stays.
    page().print_text("", true);
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(25), item);
    expect_cursor(24, 1, false);
}

TEST_F(TextPage, PrintRegionOfTheBottomRowAloneScrollsOnlyThatRow) {
    page().locate_cursor(24, 1);
    page().print_text("kept", false);
    page().locate_cursor(25, 1);
    page().print_text("gone", false);
    // With the print region set to row 25 alone, a newline there blanks only that row, leaves row
    // 24, and keeps the cursor on row 25.
    page().set_print_region(page_rows, page_rows);
    page().place_cursor(page_rows, 1);
    page().print_text("", true);
    EXPECT_EQ(row(24), "kept");
    EXPECT_EQ(row(25), "");
    expect_cursor(25, 1, false);
}

TEST_F(TextPage, BellStoresNothingAndLeavesTheCursor) {
    page().locate_cursor(3, 5);
    page().print_text("\a", false);
    expect_cursor(3, 5, false);
    for (int r = 1; r <= 25; ++r)
        EXPECT_EQ(row(r), "") << r;
    // Inside an item the bell takes no cell either.
    page().print_text("a\ab", false);
    EXPECT_EQ(row(3), "    ab");
    expect_cursor(3, 7, false);
}

TEST_F(TextPage, EveryOtherCodeIsStoredAsItsGlyph) {
    // Tab, line ends, form feed and the cursor codes have no action of their own when printed.
    std::string codes;
    // Codes 0 to 31 without the bell, then 0x7F and 0xFF: 33 bytes stored in columns 5 to 37, so
    // the cursor ends at column 38.
    for (int c = 0; c < 32; ++c)
        if (c != 7) codes.push_back(static_cast<char>(c));
    codes += "\x7f\xff";
    page().locate_cursor(5, 5);
    page().print_text(codes, false);
    for (std::size_t i = 0; i < codes.size(); ++i)
        ASSERT_EQ(page().code_at(5, 5 + static_cast<int>(i)), static_cast<uint8_t>(codes[i])) << i;
    expect_cursor(5, 5 + static_cast<int>(codes.size()), false);
    for (int r = 1; r <= 25; ++r) {
        if (r != 5) {
            EXPECT_EQ(row(r), "") << r;
        }
    }
}

TEST_F(TextPage, ColoursApplyToLaterCells) {
    page().print_text("old", false);
    // set_color changes only cells written later: the "old" cells keep 7. The screen cleared next
    // is blank in 12, and 4 then applies only to the 'x'.
    page().set_color(12);
    EXPECT_EQ(page().attribute_at(1, 1), 7);
    page().clear_screen();
    for (int r = 1; r <= 25; ++r)
        for (int col = 1; col <= 80; ++col) {
            ASSERT_EQ(page().code_at(r, col), 32);
            ASSERT_EQ(page().attribute_at(r, col), 12);
        }
    page().set_color(4);
    page().print_text("x", false);
    EXPECT_EQ(page().attribute_at(1, 1), 4);
    EXPECT_EQ(page().attribute_at(1, 2), 12);
    EXPECT_EQ(page().foreground(), 4);
    expect_cursor(1, 2, false);
}

TEST_F(TextPage, ClearScreenClearsRegionAndLastRowAndHomes) {
    page().locate_cursor(3, 3);
    page().print_text("mid", false);
    page().locate_cursor(25, 1);
    page().print_text("last", false);
    page().set_color(2);
    // Clearing blanks the scrolling rows and row 25 in the current colour and homes the cursor to
    // row 1, column 1.
    page().clear_screen();
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(page().attribute_at(3, 3), 2);
    EXPECT_EQ(page().attribute_at(25, 80), 2);
    expect_cursor(1, 1, false);
}

TEST_F(TextPage, InvalidArgumentsRaiseFiveAndChangeNothing) {
    struct row_case {
        const char* name;
        void (*call)(text_page&);
    };
    const std::vector<row_case> cases = {
        {"foreground 16", [](text_page& p) { p.set_color(16); }},
        {"foreground 32", [](text_page& p) { p.set_color(32); }},
        {"negative foreground", [](text_page& p) { p.set_color(-1); }},
        {"row 0", [](text_page& p) { p.locate_cursor(0, 1); }},
        {"row 26", [](text_page& p) { p.locate_cursor(26, 1); }},
        {"row 51", [](text_page& p) { p.locate_cursor(51, 1); }},
        {"column 0", [](text_page& p) { p.locate_cursor(2, 0); }},
        {"column 81", [](text_page& p) { p.locate_cursor(2, 81); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the error left by the one before, since a pending error would make the
        // setup calls do nothing.
        forget_errors();
        fresh();
        page().locate_cursor(4, 6);
        page().print_text("ab", false);
        c.call(page());
        EXPECT_EQ(pending_error(), error_code::illegal_function_call);
        EXPECT_TRUE(host_state.event_pending.load());
        // "ab" printed from column 6 leaves the cursor at column 8; the rejected call must leave
        // it, the colour and the row as they were.
        expect_cursor(4, 8, false);
        EXPECT_EQ(page().foreground(), 7);
        EXPECT_EQ(row(4), "     ab");
        // While the error is pending, page operations do nothing.
        page().print_text("zz", true);
        page().clear_screen();
        page().set_color(1);
        page().locate_cursor(1, 1);
        expect_cursor(4, 8, false);
        EXPECT_EQ(row(4), "     ab");
        EXPECT_EQ(page().foreground(), 7);
    }
}

TEST_F(TextPage, LocateAcceptsRowTwentyFiveAndEndsAHeldWrap) {
    // Row 25 is accepted even though it lies outside the scrolling rows.
    page().locate_cursor(25, 80);
    expect_cursor(25, 80, false);
    EXPECT_EQ(pending_error(), error_code::none);
    page().locate_cursor(3, 1);
    page().print_text(std::string(80, 'q'), false);
    expect_cursor(3, 80, true);
    // Placing the cursor ends the held wrap, so the next item prints at row 3 column 40 and row 4
    // stays blank.
    page().locate_cursor(3, 40);
    expect_cursor(3, 40, false);
    // The next item prints where the cursor was put, not on a new row.
    page().print_text("r", false);
    EXPECT_EQ(page().code_at(3, 40), 'r');
    EXPECT_EQ(row(4), "");
    expect_cursor(3, 41, false);
}

TEST_F(TextPage, CopiesTakeCellsCursorAndColours) {
    page().set_color(5);
    page().locate_cursor(7, 3);
    // Seventy-eight characters from column 3 fill the row to column 80 and hold the wrap, so the
    // copy can be checked for a held wrap.
    page().print_text(std::string(78, 'c'), false);
    page().show_cursor(true);

    text_page copy;
    copy.copy_from(page());
    EXPECT_EQ(page_row_trimmed(copy, 7), "  " + std::string(78, 'c'));
    EXPECT_EQ(copy.attribute_at(7, 3), 5);
    EXPECT_EQ(copy.cursor_row(), 7);
    EXPECT_EQ(copy.cursor_col(), 80);
    EXPECT_TRUE(copy.wrap_pending());
    EXPECT_TRUE(copy.cursor_visible());
    EXPECT_EQ(copy.foreground(), 5);

    // Showing another page takes its cells and cursor position only.
    text_page shown;
    // show_from takes cells and cursor position only; the new page keeps its own held wrap off,
    // cursor hidden and foreground 7.
    shown.show_from(page());
    EXPECT_EQ(page_row_trimmed(shown, 7), "  " + std::string(78, 'c'));
    EXPECT_EQ(shown.cursor_row(), 7);
    EXPECT_EQ(shown.cursor_col(), 80);
    EXPECT_FALSE(shown.wrap_pending());
    EXPECT_FALSE(shown.cursor_visible());
    EXPECT_EQ(shown.foreground(), 7);
}

} // namespace
} // namespace tervala
