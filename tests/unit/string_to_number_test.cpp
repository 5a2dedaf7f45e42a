// Reading the numeric value at the start of a text: decimals through blanks, exponents, the
// exact integer path and the prefixed integers.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/host_state.h"
#include "core/runtime_error.h"
#include "text/string_to_number.h"

using namespace tervala;

namespace {

struct row {
    const char* text;
    long double expected;
};

void check_rows(const row* first, const row* last) {
    for (const row* r = first; r != last; ++r) {
        SCOPED_TRACE(std::string("text \"") + r->text + "\"");
        // Each value is the nearest extended value to the decimal: compare exactly.
        EXPECT_EQ(string_to_number(std::string_view(r->text)), r->expected);
    }
}

TEST(string_to_number, worked_results) {
    const row rows[] = {
        {"", 0},
        {"  12", 12},
        {"-12.5", -12.5L},
        {"  -12.34", -12.34L},
        {"1,5", 1},
        {"1.5E3", 1500},
        {"1d2", 100},
        {"15e-3", 0.015L},
        {"0.05E-1", 0.005L},
        {".5", 0.5L},
        {"-.5", -0.5L},
        {"1 2 3", 123},
        {"  -  3", -3},
        {"007", 7},
        {"5.", 5},
        {"12abc", 12},
        {"1.2.3", 1.2L},
        {"1e", 1},
        {"1e--2", 1},
        {"e5", 0},
        {"+5", 5},
        {"+-5", 0},
        {"--5", 0},
        {"&H1F", 31},
        {"&hff", 255},
        {"&O17", 15},
        {"&B101", 5},
        {"&H", 0},
        {"&X12", 0},
        {"&H10000000000000000", 0}, // too long for 64 bits
    };
    check_rows(std::begin(rows), std::end(rows));
}

TEST(string_to_number, edges_of_the_reading_rules) {
    const row rows[] = {
        // Blanks before a sign, after the exponent letter, and tabs.
        {" \t- 1 . 5 e - 1", -0.15L},
        {"1-2", 1},
        {"1e2e3", 100},
        {"1.5+2", 1.5L},
        {"-0", 0},
        {"0.000", 0},
        {"5E0", 5},
        {"5.0", 5},
        {"1.5e", 1.5L},
        // Exact integer path up to 18 digits; 19 digits go through the decimal conversion.
        {"123456789012345678", 123456789012345678.0L},
        {"-999999999999999999", -999999999999999999.0L},
        {"1234567890123456789", 1234567890123456789.0L},
        {"12345678901234567891", 12345678901234567891.0L},
        {"0.1", 0.1L},
        {"100.25E-2", 1.0025L},
        // A 19th significant exponent digit ends the reading.
        {"1e0000000000000000001", 10},
        {"1e-1234567890123456789", 0},
        {"1e4933", std::numeric_limits<long double>::infinity()},
        {"-&H10", 0},
        {"  &H10", 16},
        {"&H 10", 0},
        {"&H1 0", 1},
        {"&HFFFFFFFFFFFFFFFF", -1},
        {"&H000000000000000001", 1},
        {"&HG", 0},
        {"&O1777777777777777777777", -1},
        {"&O2777777777777777777777", 0},
        {"&O777777777777777777777", 9223372036854775807.0L},
        {"&B1111111111111111111111111111111111111111111111111111111111111111", -1},
        {"&B11111111111111111111111111111111111111111111111111111111111111111", 0},
        {"&b12", 1},
        {"&o78", 7},
        {"1&H5", 1},
    };
    check_rows(std::begin(rows), std::end(rows));
}

TEST(string_to_number, digits_beyond_the_kept_ones_still_count_and_round) {
    // 300 integer digits: the exponent follows every digit, kept or not.
    std::string big = "1" + std::string(299, '0');
    EXPECT_EQ(string_to_number(std::string_view(big)), 1e299L);
    // Exactly halfway between two extended values, then a non-zero digit far beyond the kept
    // ones: the value must round up, not to even.
    // 2^64 + 2^0 lies halfway between 2^64 and 2^64 + 2 (spacing 2 at that scale).
    std::string halfway = "18446744073709551617";
    long double down = string_to_number(std::string_view(halfway));
    EXPECT_EQ(down, 18446744073709551616.0L);
    std::string above = halfway + "." + std::string(400, '0') + "1";
    EXPECT_EQ(string_to_number(std::string_view(above)), 18446744073709551618.0L);
}

// Pure: an overflowing prefixed integer reads as 0 without raising anything, and a pending error
// neither stops the reading nor changes.
TEST(string_to_number, raises_nothing_and_reads_while_an_error_is_pending) {
    reset_error_state();
    host_state.reset();
    EXPECT_EQ(string_to_number(std::string_view("&H10000000000000000")), 0);
    EXPECT_FALSE(error_pending());
    EXPECT_FALSE(host_state.event_pending.load());
    raise_error(error_code::file_not_found);
    EXPECT_EQ(string_to_number(std::string_view("42")), 42);
    EXPECT_EQ(pending_error(), error_code::file_not_found);
    reset_error_state();
    host_state.reset();
}

} // namespace
