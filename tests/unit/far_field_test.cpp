// The gains of a far-field table: the gain column and its comma rules, the label and last-line
// checks, the cell weights and the maximum search.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/far_field.h"
#include "text/string_to_number.h"

using namespace tervala;

namespace {

// A data line whose columns 26 onwards hold `gain`.
std::string line_with_gain(const std::string& gain) {
    return std::string(25, 'x') + gain;
}

struct table_fixture {
    std::vector<double> gains = std::vector<double>(cell_array_size);
    std::vector<double> weights = std::vector<double>(cell_array_size);
    far_field table{gains, weights};

    // Loads every direction with gain_of(theta, phi) in reading order.
    template <class F> void load(F gain_of) {
        begin_loading(table);
        for (int theta = 180; theta >= 0; --theta)
            for (int phi = 0; phi <= 360; ++phi)
                record_gain(table, theta, phi, gain_of(theta, phi));
        finish_loading(table);
    }
};

} // namespace

TEST(gain_field, cut_at_column_26_with_the_comma_rules) {
    struct row {
        std::string line;
        std::string field;
        bool replaced;
    };
    const row rows[] = {
        {line_with_gain("     -3.25"), "     -3.25", false},
        {line_with_gain("     -3.25   trailing"), "     -3.25", false},
        {line_with_gain("  -3,25"), "  -3.25", true},       // 7 characters, comma at 5
        {line_with_gain("     -3,25"), "     -3.25", true}, // 10 characters, comma at 8
        {line_with_gain("  -12,345"), "  -12,345", false},  // comma at 6 stays
        {line_with_gain("-123,45678"), "-123.78", true},    // only the last two characters stay
        {line_with_gain(" 1,5"), " 1,5", false},
        {line_with_gain("12"), "12", false},
        {std::string(25, 'x'), "", false},
        {std::string(25, ' ') + "-", "-", false}, // 26 characters: one in the field
        {"short", "", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        gain_field f = cut_gain_field(r.line);
        EXPECT_EQ(f.view(), r.field);
        EXPECT_EQ(f.comma_replaced, r.replaced);
    }
}

TEST(gain_field, values_read_from_the_cut_fields) {
    struct row {
        std::string gain;
        long double value;
    };
    const row rows[] = {
        {"  -3,25", -3.25L},   // seven characters, comma at 5
        {"     12,50", 12.5L}, // ten characters, comma at 8
        {"  -12,345", -12},    // comma at 6: the number ends at the comma
        {"", 0},               // a line shorter than 26 characters
        {"   -999.99", -999.99L},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.gain);
        gain_field f = cut_gain_field(line_with_gain(r.gain));
        EXPECT_EQ(static_cast<double>(string_to_number(f.view())), static_cast<double>(r.value));
    }
}

TEST(table_checks, labels_and_last_line) {
    EXPECT_TRUE(one_degree_apart(0, 1));
    EXPECT_FALSE(one_degree_apart(0, 0));
    EXPECT_FALSE(one_degree_apart(0, 2));
    EXPECT_FALSE(one_degree_apart(0, 0.5f));
    EXPECT_TRUE(is_last_data_line("360        6.99      6.99     10.00"));
    EXPECT_FALSE(is_last_data_line("359        6.99      6.99     10.00"));
    EXPECT_FALSE(is_last_data_line(" 360"));
    EXPECT_FALSE(is_last_data_line("36"));
    EXPECT_EQ(azimuth_label("  0     -3.01"), "  0");
}

TEST(cell_weight, linear_gain_times_sine_times_square_degree) {
    const double square_degree = (std::numbers::pi / 180) * (std::numbers::pi / 180);
    EXPECT_EQ(cell_weight_of(0, 0), 0);   // the zenith has no solid angle
    EXPECT_GT(cell_weight_of(0, 180), 0); // sin of the rounded 180 degrees is not 0
    EXPECT_LT(cell_weight_of(0, 180), 1e-18);
    EXPECT_NEAR(cell_weight_of(0, 90), square_degree, 1e-18);
    EXPECT_NEAR(cell_weight_of(10, 30), 10 * 0.5 * square_degree, 1e-16);
    EXPECT_NEAR(cell_weight_of(-3, 60),
                std::pow(10, -0.3) * std::sin(std::numbers::pi / 3) * square_degree, 1e-17);
}

TEST(maximum_search, first_of_equal_maxima_in_reading_order_wins) {
    table_fixture t;
    // Equal peaks at (theta 40, phi 7) and (theta 20, phi 3): theta 40 is read first.
    t.load([](int theta, int phi) {
        return (theta == 40 && phi == 7) || (theta == 20 && phi == 3) ? 12.5 : -3.0;
    });
    EXPECT_EQ(t.table.max_gain_db, 12.5f);
    EXPECT_EQ(t.table.max_phi, 7);
    EXPECT_EQ(t.table.max_theta, 40);
    EXPECT_EQ(t.gains[cell_index(7, 40)], 12.5);
    EXPECT_EQ(t.weights[cell_index(7, 40)], cell_weight_of(12.5, 40));
}

TEST(maximum_search, compared_in_single_precision) {
    table_fixture t;
    // 1 + 1e-9 and 1 are the same single value: the earlier direction stays the maximum.
    t.load([](int theta, int phi) {
        if (theta == 100 && phi == 0) return 1.0;
        if (theta == 50 && phi == 0) return 1.0 + 1e-9;
        return 0.0;
    });
    EXPECT_EQ(t.table.max_theta, 100);
}

TEST(maximum_search, horizon_at_azimuth_0_takes_the_polar_angle_only) {
    table_fixture t;
    // The maximum 6 dBi is first met at (theta 120, phi 200); (theta 90, phi 0) has it too.
    t.load([](int theta, int phi) {
        return (theta == 120 && phi == 200) || (theta == 90 && phi == 0) ? 6.0 : 0.0;
    });
    EXPECT_EQ(t.table.max_phi, 200);
    EXPECT_EQ(t.table.max_theta, 90);
}

TEST(maximum_search, nadir_maximum_and_a_later_table_without_gain_keeps_the_direction) {
    table_fixture t;
    t.load([](int theta, int) { return theta == 180 ? 9.0 : 0.0; });
    EXPECT_EQ(t.table.max_theta, 180);
    EXPECT_EQ(t.table.max_phi, 0);
    t.load([](int, int phi) { return phi == 5 ? -1000.0 : -1200.0; });
    EXPECT_EQ(t.table.max_gain_db, -1000.0f);
    EXPECT_EQ(t.table.max_theta, 180);
    EXPECT_EQ(t.table.max_phi, 0);
}

namespace {

uint64_t bits_of(double x) {
    return std::bit_cast<uint64_t>(x);
}

// Checks the fast weight against the long double one; counts the gains it leaves in doubt.
struct weight_check {
    long evaluated = 0, in_doubt = 0, wrong = 0;
    void operator()(double gain, int theta) {
        const double reference = cell_weight_reference(gain, theta);
        double fast = 0;
        ++evaluated;
        if (!cell_weight_if_certain(gain, theta, fast))
            ++in_doubt;
        else if (bits_of(fast) != bits_of(reference) && ++wrong <= 5)
            ADD_FAILURE() << "gain " << gain << " theta " << theta << ": " << fast << " instead of "
                          << reference;
        if (bits_of(cell_weight_of(gain, theta)) != bits_of(reference) && ++wrong <= 5)
            ADD_FAILURE() << "cell_weight_of, gain " << gain << " theta " << theta;
    }
};

} // namespace

TEST(cell_weight, the_fast_form_gives_the_long_double_result_or_stands_aside) {
    weight_check check;
    // Every two-decimal gain of real patterns (-40..+20 dBi) at every polar angle.
    for (int k = -4000; k <= 2000; ++k)
        for (int theta = 0; theta <= 180; ++theta)
            check(static_cast<double>(static_cast<long double>(k) / 100), theta);
    // Every two-decimal gain from -1000 to +200 dBi, at 90 degrees and at an angle that turns.
    for (int k = -100000; k <= 20000; ++k) {
        const double gain = static_cast<double>(static_cast<long double>(k) / 100);
        check(gain, 90);
        check(gain, 1 + (k % 180 + 180) % 180);
    }
    // Gains of any bits across the fast range and its edges.
    std::mt19937_64 random(2000);
    std::uniform_real_distribution<double> any_gain(-2000, 2000);
    std::uniform_int_distribution<int> any_theta(0, 180);
    for (int k = 0; k < 200000; ++k)
        check(any_gain(random), any_theta(random));
    for (double gain : {2000.0, -2000.0, 1e-300, -0.0, 3.0103, -999.99})
        for (int theta : {0, 1, 90, 179, 180})
            check(gain, theta);
    EXPECT_EQ(check.wrong, 0);
    // The doubt test does reject some, and only a few.
    EXPECT_GT(check.in_doubt, 0);
    EXPECT_LT(check.in_doubt, check.evaluated / 20);
}

TEST(cell_weight, outside_the_fast_range_the_long_double_form_decides) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double gain : {std::nextafter(2000.0, 3000.0), -2500.0, 3500.0, 1e9, inf, -inf, nan}) {
        SCOPED_TRACE(gain);
        double fast = 0;
        EXPECT_FALSE(cell_weight_if_certain(gain, 45, fast));
        EXPECT_EQ(bits_of(cell_weight_of(gain, 45)), bits_of(cell_weight_reference(gain, 45)));
    }
    // 10^350 is a long double but its weight no double; 10^6000 is not even a long double.
    EXPECT_EQ(cell_weight_of(3500, 90), inf);
    EXPECT_EQ(cell_weight_of(3500, 0), 0);
    EXPECT_TRUE(std::isnan(cell_weight_of(60000, 0))); // 0 x inf
    EXPECT_EQ(cell_weight_of(-3500, 90), 0);
}

#ifdef __GLIBC__
// The weights use the sines and the square degree written out; they are the values glibc's
// sin and powl give, so the weights are exactly those of the plain formula.
TEST(cell_weight, written_out_constants_are_the_c_library_values) {
    const long double square_degree = std::pow(pi / 180, 2.0L);
    for (double gain : {0.0, -3.01, 12.34, -999.99})
        for (int theta = 0; theta <= 180; ++theta) {
            SCOPED_TRACE(theta);
            const long double sine = std::sin(static_cast<double>(pi / 180 * theta));
            const long double power = std::pow(10.0L, static_cast<long double>(gain) / 10);
            EXPECT_EQ(bits_of(cell_weight_reference(gain, theta)),
                      bits_of(static_cast<double>(sine * power * square_degree)));
        }
}
#endif

TEST(gain_field, plain_decimals_read_as_string_to_number_reads_them) {
    struct row {
        const char* text;
        bool plain;
    };
    const row rows[] = {
        {"   -999.99", true},
        {"     12.5", true},
        {"+ 1 2 . 5", true},
        {"\t7", true},
        {"-0.00", true}, // no significant digit: +0 like string_to_number
        {"", true},
        {"   ", true},
        {"-", true},
        {".", true},
        {"007.50", true},
        {"123456789012345678", true},
        {"1234567890123456789", false},
        {"0.00000000000000001", true},
        {"-.5", true},
        {"1.5E+01", false},
        {"1.5d2", false},
        {"1,5", false},
        {"&H10", false},
        {"1.2.3", false},
        {"--1", false},
        {"1-", false},
        {".-1", false},
        {"12345678901234567890", false},
        {"12x", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        long double value = -1;
        ASSERT_EQ(plain_decimal(r.text, value), r.plain);
        if (!r.plain) continue;
        const long double expected = string_to_number(r.text);
        EXPECT_EQ(value, expected);
        EXPECT_EQ(std::signbit(value), std::signbit(expected));
    }
    // Every field of two decimals the tables write, and three-decimal ones.
    long mismatches = 0;
    char text[32];
    for (int k = -99999; k <= 99999; ++k) {
        for (const char* format : {"%10.2f", "%10.3f"}) {
            std::snprintf(text, sizeof text, format, k / (format[4] == '2' ? 100.0 : 1000.0));
            long double value = 0;
            if (!plain_decimal(text, value) || value != string_to_number(text)) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}
