// Sky tables: what the reader takes and refuses, the decimal words they are written in, and the
// interpolation between points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "analysis/noise_integration.h"
#include "analysis/sky_table.h"
#include "text/decimal_word.h"

using namespace tervala;

// Each row gives a word, the fault read_decimal must report and the value it must leave. Refused
// words leave 0. Words beyond range leave a signed infinity. "-1e-400" underflows to 0 with no
// fault. Hex, nan, inf, commas and inner blanks are all not_decimal. The last two rows are on
// either side of the length limit: the longer digit string is too_long rather than rounded, and
// the shorter one still reads as 1 even with blanks around it.
TEST(decimal_word, reads_decimals_and_names_what_is_not_one) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct row {
        const char* word;
        number_fault fault;
        double value;
    };
    const row rows[] = {
        {"10", number_fault::none, 10},
        {" 10", number_fault::none, 10},
        {"10 ", number_fault::none, 10},
        {"\t+10.5\t ", number_fault::none, 10.5},
        {".5", number_fault::none, 0.5},
        {"5.", number_fault::none, 5},
        {"-2.5E+2", number_fault::none, -250},
        {"-0", number_fault::none, 0},
        {"-0.0e7", number_fault::none, 0},
        {"-1e-400", number_fault::none, 0},
        {"1.7976931348623157e308", number_fault::none, 1.7976931348623157e308},
        {"1e10000000", number_fault::beyond_range, inf},
        {"-1e999", number_fault::beyond_range, -inf},
        {"", number_fault::empty, 0},
        {" \t ", number_fault::empty, 0},
        {"0x10", number_fault::not_decimal, 0},
        {"0x1p3", number_fault::not_decimal, 0},
        {"nan", number_fault::not_decimal, 0},
        {"-inf", number_fault::not_decimal, 0},
        {"infinity", number_fault::not_decimal, 0},
        {"1 0", number_fault::not_decimal, 0},
        {"1,5", number_fault::not_decimal, 0},
        {"1e", number_fault::not_decimal, 0},
        {".", number_fault::not_decimal, 0},
        {"+-1", number_fault::not_decimal, 0},
        {"10\x1b[31m", number_fault::not_decimal, 0},
        {"1.0000000000000000000000000000000000000001", number_fault::too_long, 0},
        {"  1.00000000000000000000000000000000000001  ", number_fault::none, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.word);
        // The 99 is a value no row expects, so each row shows that read_decimal wrote value on
        // every path, including faults, which must write 0.
        double value = 99;
        EXPECT_EQ(read_decimal(r.word, value), r.fault);
        EXPECT_EQ(value, r.value);
        // EXPECT_EQ treats -0 and 0 as equal, so this check is what makes "-0", "-0.0e7" and
        // "-1e-400" come back as +0 rather than negative zero.
        EXPECT_FALSE(std::signbit(value) && value == 0);
        // decimal_word is the yes/no form of the same reading: true exactly when read_decimal
        // reports no fault.
        EXPECT_EQ(decimal_word(r.word, value), r.fault == number_fault::none);
    }
}

// CR LF, lone CR and LF line ends are mixed with blank lines, tabs and '#' comments, including an
// empty one. The 0x1a byte (Ctrl-Z) ends the text, so the line after it is never read and cannot
// be refused.
TEST(sky_table, reads_points_with_comments_blank_lines_and_any_line_end) {
    sky_profile p;
    const std::string text = "# elevation kelvin\r\n\r\n 0\t120.5  # horizon\r\n10 40\n\n"
                             "45 12 #\r90 6.5\n\x1a"
                             "99 this is after the end";
    const sky_table_result r = read_sky_table(text, highest_temperature_k, p);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(p.elevation_deg, (std::vector<double>{0, 10, 45, 90}));
    EXPECT_EQ(p.t_k, (std::vector<float>{120.5f, 40, 12, 6.5f}));
    // The temperatures differ from point to point, so the profile is not constant.
    EXPECT_FALSE(p.constant());
}

TEST(sky_table, refuses_what_is_not_a_rising_table_from_0_to_90) {
    struct row {
        const char* text;
        long line; // 0: the table as a whole
        const char* reason;
    };
    const row rows[] = {
        {"", 0, "no points"},
        {"# only a comment\n\n", 0, "no points"},
        {"0 10\n45\n90 5\n", 2, "an elevation and a temperature"},
        {"0 10 3\n90 5\n", 1, "nothing more"},
        {"0 10\nfive 5\n90 5\n", 2, "elevation is not a number"},
        {"0 nan\n90 5\n", 1, "temperature is not a number"},
        {"0 inf\n90 5\n", 1, "temperature is not a number"},
        {"0 0x10\n90 5\n", 1, "temperature is not a number: \"0x10\""},
        {"0 1e\n90 5\n", 1, "temperature is not a number: \"1e\""},
        {"0 5\x1b[2J\n90 5\n", 1, "temperature is not a number: \"5\x1b[2J\""},
        {"0 1.00000000000000000000000000000000000000000000001\n90 5\n", 1,
         "temperature is longer than 40 characters: "
         "\"1.00000000000000000000000000000000000000...\""},
        {"0 1e999\n90 5\n", 1, "<= 9,999,999 K"},
        {"0 -1e999\n90 5\n", 1, ">= 0 K"},
        {"0 10\n1e999 5\n", 2, "0 to 90 degrees"},
        {"0 10\n0 11\n90 5\n", 2, "must rise"},
        {"0 10\n50 11\n40 5\n90 5\n", 3, "must rise"},
        {"0 10\n95 5\n", 2, "0 to 90 degrees"},
        {"-1 10\n90 5\n", 1, "0 to 90 degrees"},
        {"0 -0.5\n90 5\n", 1, ">= 0 K"},
        {"0 10000000\n90 5\n", 1, "<= 9,999,999 K"},
        {"5 10\n90 5\n", 0, "first point must be at 0"},
        {"0 10\n89.9 5\n", 0, "last point must be at 90"},
        {"0 10\n", 0, "last point must be at 90"},
        {"0 10\n90 5\x1a\n", 0, ""}, // Ctrl-Z ends the text: a table
        // As editors save text: a byte order mark, CR LF, blanks and tabs, no last line end.
        {"\xEF\xBB\xBF"
         "0 10\r\n90 5\r\n",
         0, ""},
        {"\xEF\xBB\xBF# sky\n0\t10 \t\n\t90\t5   ", 0, ""},
        {"0 -0\n90 -0.0\n", 0, ""},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "0 10\n90 5\n",
         1, "elevation is not a number"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        sky_profile p;
        const sky_table_result result = read_sky_table(r.text, highest_temperature_k, p);
        // An empty reason marks a table that must be accepted, so only ok is checked.
        if (std::string(r.reason).empty()) {
            EXPECT_TRUE(result.ok) << result.reason;
            continue;
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.line, r.line);
        // Only a fragment of the reason is matched. This lets a row check the offending word
        // quoted back, or its cut to 40 characters followed by "...".
        EXPECT_NE(result.reason.find(r.reason), std::string::npos) << result.reason;
    }
}

// Points (0,100), (10,40) and (90,8). At 2.5 the value is 100 + (40 - 100) x 2.5 / 10 = 85. At 50
// it is 40 + (8 - 40) x 40 / 80 = 24. Below 0 and above 90 the end temperatures hold.
TEST(sky_table, interpolates_linearly_and_holds_the_end_values_beyond) {
    sky_profile p;
    ASSERT_TRUE(read_sky_table("0 100\n10 40\n90 8\n", highest_temperature_k, p).ok);
    struct row {
        double elevation, kelvin;
    };
    const row rows[] = {{-5, 100}, {0, 100}, {2.5, 85}, {10, 40}, {50, 24}, {90, 8}, {120, 8}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.elevation);
        EXPECT_DOUBLE_EQ(p.at(r.elevation), r.kelvin);
    }
    // One temperature throughout is exactly that temperature everywhere.
    ASSERT_TRUE(read_sky_table("0 37.3\n20 37.3\n90 37.3\n", highest_temperature_k, p).ok);
    // Every point has the same temperature, so constant() is true.
    EXPECT_TRUE(p.constant());
    // t_k stores floats, so the expected value is 37.3f widened to double and compared exactly
    // rather than with EXPECT_DOUBLE_EQ.
    for (double e : {0.0, 7.77, 20.0, 63.1, 90.0})
        EXPECT_EQ(p.at(e), static_cast<double>(37.3f));
}
