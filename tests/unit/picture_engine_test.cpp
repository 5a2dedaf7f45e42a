// Picture formatting: the calculator's pictures, fields without an integer part, signs and
// rounding, pictures that are not one numeric field, and the digits of extreme items.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "support/picture_rows.h"
#include "text/picture_engine.h"

using namespace tervala;
using namespace tervala::test;

namespace {

digit_string digits_for(kind type, const char* item) {
    switch (type) {
    case kind::i:
        return digits_of_int64(std::strtoll(item, nullptr, 10));
    case kind::s:
        return *digits_of_single(std::strtof(item, nullptr));
    case kind::d:
        return *digits_of_double(std::strtod(item, nullptr));
    }
    return {};
}

std::string lay_out_one(const char* picture, kind type, const char* item) {
    const digit_string d = digits_for(type, item);
    std::string out;
    EXPECT_EQ(lay_out_picture(picture, d, out), error_code::none);
    return out;
}

TEST(picture_layout, calculator_pictures) {
    for (const picture_row& r : calculator_rows) {
        SCOPED_TRACE(std::string(r.picture) + " with " + r.item);
        EXPECT_EQ(lay_out_one(r.picture, r.type, r.item), r.expected);
    }
}

TEST(picture_layout, fields_without_an_integer_part) {
    for (const picture_row& r : fraction_only_rows) {
        SCOPED_TRACE(std::string(r.picture) + " with " + r.item);
        EXPECT_EQ(lay_out_one(r.picture, r.type, r.item), r.expected);
    }
}

// Edge cases around the sign, rounding, integers and extended items.
TEST(picture_layout, signs_rounding_and_item_types) {
    const picture_row rows[] = {
        // A value that rounds to zero keeps its minus sign.
        {"+##.###", kind::d, "-0.0004", "- 0.000"},
        // Integer items are never rounded in a fixed field: their fractions are zeros.
        {"###.##", kind::i, "5", "  5.00"},
        {"##", kind::i, "-9223372036854775808", "%-9223372036854775808"},
        // Half away from zero, decided by the exact digits: 0.125 is exact, 0.375 too.
        {"#.##", kind::d, "0.125", "0.13"},
        {"#.##", kind::d, "-0.375", "-.38"},
        {"#.##", kind::d, "2.675", "2.67"}, // the double lies just below 2.675
        // An item whose first digit lies beyond the field shows zeros.
        {"#.##", kind::d, "0.0005", "0.00"},
        {"##", kind::d, "0", " 0"},
        {"##", kind::s, "0", " 0"},
        // Overflow with commas keeps grouping the whole number.
        {"#,###.#", kind::d, "123456789", "%123,456,789.0"},
        // Digits beyond double precision are the item's exact ones (0.1 lies above one tenth).
        {"#.#################", kind::d, "0.1", "0.10000000000000001"},
        {"#.##################", kind::d, "0.1", "0.100000000000000006"},
    };
    for (const picture_row& r : rows) {
        SCOPED_TRACE(std::string(r.picture) + " with " + r.item);
        EXPECT_EQ(lay_out_one(r.picture, r.type, r.item), r.expected);
    }
}

TEST(picture_layout, a_picture_that_is_not_one_numeric_field_is_refused) {
    const char* const pictures[] = {"",    "+",    ".",   "+.",    "x##", "##x", "##-",
                                    "##+", "$$##", "**#", "#^^^^", "_##", "## ", "+##,#+"};
    const digit_string d = digits_of_int64(1);
    for (const char* picture : pictures) {
        SCOPED_TRACE(picture);
        std::string out = "kept";
        EXPECT_EQ(lay_out_picture(picture, d, out), error_code::illegal_function_call);
        EXPECT_EQ(out, "kept");
    }
}

TEST(picture_digits, infinities_and_not_a_number_have_no_digit_string) {
    for (double v :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(v);
        EXPECT_FALSE(digits_of_double(v).has_value());
        EXPECT_FALSE(digits_of_single(static_cast<float>(v)).has_value());
    }
    for (const char* text : {" 1.5E+0x", " 1.5E+", " 1.5", " 15E+01", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read_scientific_writing(text).has_value());
    }
}

TEST(picture_digits, double_extremes_keep_every_digit) {
    const digit_string big = *digits_of_double(std::numeric_limits<double>::max());
    std::string out;
    lay_out_picture("#", big, out);
    EXPECT_EQ(out.substr(0, 17), "%1797693134862315");
    EXPECT_EQ(out.size(), 1u + 309u);

    // Below the 255th place a double shows as zero, with its sign.
    const digit_string tiny = *digits_of_double(-std::numeric_limits<double>::denorm_min());
    out.clear();
    lay_out_picture("#.##", tiny, out);
    EXPECT_EQ(out, "-.00");
}

TEST(picture_digits, sign_digits_and_power) {
    const digit_string d = *digits_of_double(-1234.5);
    EXPECT_TRUE(d.negative);
    EXPECT_EQ(d.digits.size(), 256u);
    EXPECT_EQ(d.digits.substr(0, 6), "123450");
    EXPECT_EQ(static_cast<int32_t>(d.digits.size()) + d.power, 4);

    // A negative zero is written with its sign, and counts as negative.
    EXPECT_TRUE(digits_of_double(-0.0)->negative);

    const digit_string s = *digits_of_single(0.0625f);
    EXPECT_EQ(s.digits.substr(0, 4), "6250");
    EXPECT_EQ(static_cast<int32_t>(s.digits.size()) + s.power, -1);

    const digit_string z = *digits_of_double(0.0);
    EXPECT_EQ(z.digits, "0");
    EXPECT_EQ(z.power, 0);

    const digit_string i = digits_of_int64(0);
    EXPECT_EQ(i.digits, "0");
    EXPECT_FALSE(i.negative);
    const digit_string m = digits_of_int64(INT64_MIN);
    EXPECT_TRUE(m.negative);
    EXPECT_EQ(m.digits, "9223372036854775808");
}

} // namespace
