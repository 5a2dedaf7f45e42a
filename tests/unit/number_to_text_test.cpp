// The display text of numbers: singles in their shortest form, 32-bit integers in full, each
// with its sign position.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "text/number_to_text.h"

using namespace tervala;

namespace {

// Each row pairs a single with its expected text: a leading space holds the sign position of a
// non-negative value, and a zero integer part is dropped, so 0.5 shows as " .5". Seven significant
// digits stay in fixed form (9999999 gives " 9999999") while 10000000 becomes " 1E+07".
TEST(number_to_text, singles_in_their_shortest_form) {
    struct row {
        const char* value;
        // Rows are built from float arithmetic, so 0.3f + 0.6f is checked as the single it rounds
        // to; negative zero shows as " 0", without its minus sign.
        float single;
        const char* text;
    };
    const row rows[] = {
        {"0", 0.0f, " 0"},
        {"-0", -0.0f, " 0"},
        {"1", 1.0f, " 1"},
        {"-1", -1.0f, "-1"},
        {"0.5", 0.5f, " .5"},
        {"-0.5", -0.5f, "-.5"},
        {"2.5", 2.5f, " 2.5"},
        {"290", 290.0f, " 290"},
        {"0.1", 0.1f, " .1"},
        {"1/3", 1.0f / 3.0f, " .3333333"},
        {"123456.7", 123456.7f, " 123456.7"},
        {"1000000", 1000000.0f, " 1000000"},
        {"7 digits", 1234567.0f, " 1234567"},
        {"largest fixed", 9999999.0f, " 9999999"},
        {"10000000", 10000000.0f, " 1E+07"},
        {"12345678", 12345678.0f, " 1.234568E+07"},
        {"rounds to 7 digits", 0.123456789f, " .1234568"},
        {"0.00001", 0.00001f, " .00001"},
        {"0.000012345", 0.000012345f, " 1.2345E-05"},
        {"0.0000001", 0.0000001f, " .0000001"},
        {"needing 8 places", -1.5E-7f, "-1.5E-07"},
        {"0.00000001", 0.00000001f, " 1E-08"},
        {"1E+16", 1E+16f, " 1E+16"},
        {"1.5E-16", 1.5E-16f, " 1.5E-16"},
        {"0.3 + 0.6", 0.3f + 0.6f, " .9"},
        {"largest below 1", std::nextafter(1.0f, 0.0f), " .9999999"},
        {"largest", FLT_MAX, " 3.402823E+38"},
        {"smallest normal", FLT_MIN, " 1.175494E-38"},
        {"infinity", INFINITY, " INF"},
        {"minus infinity", -INFINITY, "-INF"},
    };
    for (const auto& r : rows) {
        // Names the failing row by its label, since the texts alone can look alike.
        SCOPED_TRACE(r.value);
        EXPECT_EQ(string_from_single(r.single), r.text);
    }
}

// Every digit of the full 32-bit range is written, as INT32_MIN gives "-2147483648"; unsigned
// values keep the leading sign space too.
TEST(number_to_text, integers_are_written_in_full_with_a_sign_position) {
    struct row {
        const char* value;
        // Filled by the conversion when the table is built, so the loop below only compares texts.
        std::string text;
        const char* expected;
    };
    const row rows[] = {
        {"int32 min", string_from_int32(INT32_MIN), "-2147483648"},
        {"int32 max", string_from_int32(INT32_MAX), " 2147483647"},
        {"int32 306", string_from_int32(306), " 306"},
        {"int32 0", string_from_int32(0), " 0"},
        {"int32 -1", string_from_int32(-1), "-1"},
        {"uint32 0", string_from_uint32(0), " 0"},
        {"uint32 max", string_from_uint32(UINT32_MAX), " 4294967295"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(r.text, r.expected);
    }
}

} // namespace
