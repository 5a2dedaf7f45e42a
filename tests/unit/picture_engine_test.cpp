// Picture formatting: the calculator's pictures and the other fields, signs and rounding, several
// items through one picture, string fields and the errors an item can meet.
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
    const picture_outcome r = lay_out_picture(picture, 0, {&d, {}}, out);
    EXPECT_EQ(r.error, error_code::none);
    EXPECT_EQ(r.next, 0);
    return out;
}

TEST(picture_layout, calculator_pictures) {
    for (const picture_row& r : calculator_rows) {
        SCOPED_TRACE(std::string(r.picture) + " with " + r.item);
        EXPECT_EQ(lay_out_one(r.picture, r.type, r.item), r.expected);
    }
}

TEST(picture_layout, other_fields) {
    for (const picture_row& r : other_field_rows) {
        SCOPED_TRACE(std::string(r.picture) + " with " + r.item);
        EXPECT_EQ(lay_out_one(r.picture, r.type, r.item), r.expected);
    }
}

// Edge cases around the sign, rounding, integers, the exponent letter and extended items.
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
        // Single items show the E letter, doubles D, integers E.
        {"#.##^^^^", kind::s, "1.5", "0.15E+01"},
        {"##^^^^", kind::i, "125", " 1E+02"},
        {"##.#^^^^", kind::i, "125", " 1.3E+02"}, // integers do round in exponential fields
        {"##.##^^^^", kind::d, "0", " 0.00D+00"},
        {"##.##^^^^", kind::d, "-0.000123", "-1.23D-04"},
        {"+#.#^^^^", kind::d, "9.96", "+1.0D+01"},
        {"#.#^^^^-", kind::d, "-9.96", "1.0D+01-"},
        {"##", kind::d, "0", " 0"},
        {"##", kind::s, "0", " 0"},
        // Overflow with commas keeps grouping the whole number.
        {"#,###.#", kind::d, "123456789", "%123,456,789.0"},
        // Dollar and asterisks on a number without integer digits.
        {"$$.##", kind::d, "0.25", "$0.25"},
        {"**.##", kind::d, "0.25", "*0.25"},
        // Characters that complete no field are literals around it.
        {"-##", kind::d, "5", "- 5"},
        {"#^^^", kind::d, "5", "5^^^"},
        {"##_", kind::d, "5", " 5_"},
        // Digits beyond double precision are the item's exact ones (0.1 lies above one tenth).
        {"#.#################", kind::d, "0.1", "0.10000000000000001"},
        {"#.##################", kind::d, "0.1", "0.100000000000000006"},
    };
    for (const picture_row& r : rows) {
        SCOPED_TRACE(std::string(r.picture) + " with " + r.item);
        EXPECT_EQ(lay_out_one(r.picture, r.type, r.item), r.expected);
    }
}

struct item_value {
    bool is_string;
    int64_t number;
    const char* text;
};

// Formats several items through one picture the way a statement does: each call starts where
// the previous one said the next field is.
struct run_result {
    std::string out;
    std::vector<picture_outcome> outcomes;
};

run_result run_items(std::string_view picture, std::initializer_list<item_value> items) {
    run_result r;
    int32_t start = 0;
    for (const item_value& v : items) {
        const digit_string d = digits_of_int64(v.number);
        const picture_item item =
            v.is_string ? picture_item{nullptr, v.text} : picture_item{&d, {}};
        const picture_outcome o = lay_out_picture(picture, start, item, r.out);
        r.outcomes.push_back(o);
        start = o.next;
    }
    return r;
}

item_value num(int64_t n) {
    return {false, n, ""};
}
item_value str(const char* t) {
    return {true, 0, t};
}

TEST(picture_sequence, the_picture_is_reused_for_further_items) {
    run_result r = run_items("Alpha ## deg, ", {num(5), num(10), num(15)});
    EXPECT_EQ(r.out, "Alpha  5 deg, Alpha 10 deg, Alpha 15 deg, ");
    for (const picture_outcome& o : r.outcomes) {
        EXPECT_EQ(o.next, 0);
        EXPECT_EQ(o.error, error_code::none);
    }

    r = run_items("(## / ##)", {num(1), num(2), num(3)});
    EXPECT_EQ(r.out, "( 1 /  2)( 3 / ");
    ASSERT_EQ(r.outcomes.size(), 3u);
    EXPECT_EQ(r.outcomes[0].next, 6);
    EXPECT_EQ(r.outcomes[1].next, 0);
    EXPECT_EQ(r.outcomes[2].next, 6);
}

TEST(picture_sequence, a_start_past_the_last_field_goes_round_to_the_first) {
    const digit_string d = digits_of_int64(12);
    std::string out;
    const picture_outcome o = lay_out_picture("## and", 3, {&d, {}}, out);
    EXPECT_EQ(out, "and12 and");
    EXPECT_EQ(o.next, 0);
    EXPECT_EQ(o.error, error_code::none);
}

TEST(picture_sequence, underscore_makes_the_next_character_literal) {
    const run_result r = run_items("_##: ##", {num(7), num(8)});
    EXPECT_EQ(r.out, "#7:  8");
    EXPECT_EQ(r.outcomes[0].next, 5);
}

TEST(picture_sequence, string_fields) {
    struct string_row {
        const char* picture;
        const char* item;
        const char* expected;
    };
    const string_row rows[] = {
        {"[&]", "abc", "[abc]"},      {"[!]", "abc", "[a]"},
        {"[!]", "", "[ ]"},           {"[\\  \\]", "abcdef", "[abcd]"},
        {"[\\  \\]", "ab", "[ab  ]"}, {"[\\\\]", "xyz", "[xy]"},
        {"&\\x\\", "a", "a\\x\\"},    {"&", "", ""},
    };
    for (const string_row& row : rows) {
        SCOPED_TRACE(row.picture);
        const run_result r = run_items(row.picture, {str(row.item)});
        EXPECT_EQ(r.out, row.expected);
        EXPECT_EQ(r.outcomes[0].error, error_code::none);
    }
    const run_result r = run_items("& = &; ", {str("a"), str("b"), str("c")});
    EXPECT_EQ(r.out, "a = b; c = ");
}

TEST(picture_sequence, type_mismatch_after_the_literals_before_the_field) {
    run_result r = run_items("Name: & ##", {num(5)});
    EXPECT_EQ(r.out, "Name: ");
    EXPECT_EQ(r.outcomes[0].error, error_code::type_mismatch);
    EXPECT_EQ(r.outcomes[0].next, 0);

    r = run_items("x ## &", {str("s")});
    EXPECT_EQ(r.out, "x ");
    EXPECT_EQ(r.outcomes[0].error, error_code::type_mismatch);
}

TEST(picture_sequence, a_picture_without_a_field_is_an_illegal_call) {
    struct no_field_row {
        const char* picture;
        int32_t start;
        const char* expected;
    };
    const no_field_row rows[] = {
        {"+. $*", 0, "+. $*"},                      // characters that begin no field are literals
        {"", 0, ""},           {"abc", 1, "bcabc"}, // round once from its start, then give up
        {"", 4, ""},           {"abc", -1, ""},     // a negative start places nothing
    };
    for (const no_field_row& row : rows) {
        SCOPED_TRACE(std::string(row.picture) + " from " + std::to_string(row.start));
        const digit_string d = digits_of_int64(1);
        std::string out;
        const picture_outcome o = lay_out_picture(row.picture, row.start, {&d, {}}, out);
        EXPECT_EQ(o.error, error_code::illegal_function_call);
        EXPECT_EQ(o.next, 0);
        EXPECT_EQ(out, row.expected);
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
    lay_out_picture("#", 0, {&big, {}}, out);
    EXPECT_EQ(out.substr(0, 17), "%1797693134862315");
    EXPECT_EQ(out.size(), 1u + 309u);

    // Below the 255th place a double shows as zero, with its sign.
    const digit_string tiny = *digits_of_double(-std::numeric_limits<double>::denorm_min());
    out.clear();
    lay_out_picture("#.##", 0, {&tiny, {}}, out);
    EXPECT_EQ(out, "-.00");
}

TEST(picture_digits, sign_digits_and_power) {
    const digit_string d = *digits_of_double(-1234.5);
    EXPECT_TRUE(d.negative);
    EXPECT_EQ(d.digits.size(), 256u);
    EXPECT_EQ(d.digits.substr(0, 6), "123450");
    EXPECT_EQ(static_cast<int32_t>(d.digits.size()) + d.power, 4);
    EXPECT_EQ(d.exponent_letter, 'D');

    // A negative zero is written with its sign, and counts as negative.
    EXPECT_TRUE(digits_of_double(-0.0)->negative);

    const digit_string s = *digits_of_single(0.0625f);
    EXPECT_EQ(s.digits.substr(0, 4), "6250");
    EXPECT_EQ(static_cast<int32_t>(s.digits.size()) + s.power, -1);
    EXPECT_EQ(s.exponent_letter, 'E');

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
