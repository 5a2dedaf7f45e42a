// The elementary functions that give the same bits on every platform, against quadruple
// precision: each result must be the double nearest the exact value, except where that value
// lies so close to a point halfway between two doubles that the functions' own error may tip it.
#include <gtest/gtest.h>

#include <quadmath.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/portable_math.h"

using namespace tervala;

namespace {

using quad = __float128;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// Whether `got` is the double nearest `exact`, or within a millionth of a unit of a tie.
::testing::AssertionResult rounded_from(double got, quad exact) {
    // The exact value rounded to the nearest double is what a correctly rounded function must
    // return; two NaNs count as a match whatever their bits.
    const auto nearest = static_cast<double>(exact);
    if (got == nearest || (std::isnan(got) && std::isnan(nearest)))
        return ::testing::AssertionSuccess();
    // unit is the spacing of doubles just above nearest, and off is the distance from got to the
    // exact value in those units.
    const double unit = std::fabs(std::nextafter(nearest, inf) - nearest);
    const auto off = static_cast<double>(fabsq(static_cast<quad>(got) - exact) / unit);
    // Here got is the other neighbour of a value almost halfway between two doubles. For example,
    // an exact value 0.5000001 units above a double d rounds to d's upper neighbour, yet d itself
    // passes, since off is 0.5000001.
    if (std::fabs(off - 0.5) < 1e-6) return ::testing::AssertionSuccess();
    char text[64];
    // Thirty-six significant digits show the exact value well past double precision in the failure
    // message.
    quadmath_snprintf(text, sizeof text, "%.36Qg", exact);
    return ::testing::AssertionFailure()
           << "got " << std::hexfloat << got << ", nearest " << nearest << " (exact " << text
           << ", " << off << " units off)";
}

// Arguments spread over [low, high]: evenly, and as many again at random (one fixed seed).
std::vector<double> spread(double low, double high, int count) {
    std::vector<double> values;
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> uniform(low, high);
    // Each of the count + 1 steps adds one evenly placed value and one random draw, so the result
    // holds 2 * (count + 1) arguments with both ends included; the fixed seed 29 makes every run
    // test the same arguments.
    for (int k = 0; k <= count; ++k) {
        values.push_back(low + (high - low) * k / count);
        values.push_back(uniform(random));
    }
    return values;
}

// One row of the one-argument test: the function under test, its quadruple-precision reference and
// the arguments to try.
struct one_argument {
    const char* name;
    double (*got)(double);
    quad (*exact)(quad);
    std::vector<double> arguments;
};

TEST(portable_math, one_argument_functions_round_the_exact_value) {
    std::vector<double> near_one = spread(0.5, 2, 2000);
    // Steps of 0x1p-52 around 1 give the adjacent doubles above 1 but only every second double
    // below it, where the spacing halves.
    for (int k = -40; k <= 40; ++k)
        near_one.push_back(1 + k * 0x1p-52);
    // Exponents from -300 to 300 spread the log arguments over most of the double range.
    std::vector<double> positive = spread(-300, 300, 2000);
    for (double& x : positive)
        x = std::pow(10.0, x); // any bits will do: the exact value is taken of the argument
    // The smallest subnormal and other subnormals, the largest finite double, exact powers of ten,
    // and a few other values.
    positive.insert(positive.end(), {0x1p-1074, 0x1.8p-1070, 1e-310, 0x1.fffffffffffffp+1023, 10,
                                     100, 1e22, 0.1, 290});
    std::vector<double> degrees;
    // Every whole degree from -720 to 720, converted to radians: two full turns each way,
    // including the multiples of a right angle where sin or cos is near zero.
    for (int k = -720; k <= 720; ++k)
        degrees.push_back(k * (3.141592653589793 / 180));
    std::vector<double> angles = spread(-8, 8, 3000);
    angles.insert(angles.end(), degrees.begin(), degrees.end());
    // Tiny and large arguments, where the angle has to be reduced by many turns.
    angles.insert(angles.end(), {1e-300, 0x1p-30, 1e5, -123456.789});
    // Arguments near 0 for exp and expm1, plus a few larger ones.
    std::vector<double> small = spread(-0.01, 0.01, 1000);
    for (double x : {1e-17, -3e-12, 2e-9, -0x1p-40, 0.00541, -0.00542, 0.7, 1.0, 35.0})
        small.push_back(x);
    // Captureless lambdas convert to the quad(*)(quad) pointer that the row holds.
    const std::vector<one_argument> rows = {
        {"exp", portable::exp, [](quad x) { return expq(x); }, spread(-708, 709.78, 4000)},
        {"exp of small arguments", portable::exp, [](quad x) { return expq(x); }, small},
        {"expm1", portable::expm1, [](quad x) { return expm1q(x); }, spread(-45, 50, 3000)},
        {"expm1 of small arguments", portable::expm1, [](quad x) { return expm1q(x); }, small},
        {"log", portable::log, [](quad x) { return logq(x); }, positive},
        {"log near 1", portable::log, [](quad x) { return logq(x); }, near_one},
        {"log10", portable::log10, [](quad x) { return log10q(x); }, positive},
        {"log10 near 1", portable::log10, [](quad x) { return log10q(x); }, near_one},
        {"sin", portable::sin, [](quad x) { return sinq(x); }, angles},
        {"cos", portable::cos, [](quad x) { return cosq(x); }, angles},
        {"asin", portable::asin, [](quad x) { return asinq(x); }, spread(-1, 1, 3000)},
        {"asin near 1",
         portable::asin,
         [](quad x) { return asinq(x); },
         {1 - 0x1p-53, 1 - 0x1p-40, -1 + 0x1p-30, 0.99999, 1e-20, -0x1p-31}},
    };
    for (const one_argument& row : rows) {
        SCOPED_TRACE(row.name);
        // The double argument converts to quad exactly, so the function and the reference see the
        // same value.
        for (const double x : row.arguments)
            EXPECT_TRUE(rounded_from(row.got(x), row.exact(x))) << std::hexfloat << "of " << x;
    }
}

TEST(portable_math, two_argument_functions_round_the_exact_value) {
    // Sixty steps give 122 bases and 122 exponents, so 14,884 pairs.
    const std::vector<double> bases = spread(1e-3, 100, 60);
    const std::vector<double> exponents = spread(-12, 12, 60);
    for (const double x : bases)
        for (const double y : exponents)
            EXPECT_TRUE(rounded_from(portable::pow(x, y), powq(x, y)))
                << std::hexfloat << "pow(" << x << ", " << y << ")";
    // Decibels, as the receiving chain and the gains take them.
    for (const double db : spread(-200, 200, 2000))
        EXPECT_TRUE(rounded_from(portable::pow(10, db / 10), powq(10, db / 10))) << db;
    // Negative bases only with whole exponents, where the result is real and its sign follows the
    // exponent's parity.
    for (const double x : {-2.5, -0.3, -7.0})
        for (const double y : {-3.0, -2.0, 2.0, 5.0})
            EXPECT_TRUE(rounded_from(portable::pow(x, y), powq(x, y))) << x << ' ' << y;
    // The even grid includes 0, since -10 + 20 * 35 / 70 is exactly 0, so both axes and the origin
    // are tried along with all four quadrants.
    const std::vector<double> sides = spread(-10, 10, 70);
    for (const double y : sides)
        for (const double x : sides)
            EXPECT_TRUE(rounded_from(portable::atan2(y, x), atan2q(y, x)))
                << std::hexfloat << "atan2(" << y << ", " << x << ")";
    // Ratios near the ends of the double range, subnormal arguments and an exact diagonal.
    for (const auto& [y, x] : std::vector<std::pair<double, double>>{
             {1e300, 1e-300}, {1e-300, 1e300}, {-1e300, -3e300}, {1e-310, 2e-310}, {5, 5}})
        EXPECT_TRUE(rounded_from(portable::atan2(y, x), atan2q(y, x))) << y << ' ' << x;
}

TEST(portable_math, special_arguments_give_what_the_c_functions_give) {
    // Pi rounded to double; the expected asin and atan2 values are built from it.
    const double pi = 0x1.921fb54442d18p+1;
    struct row {
        std::string call;
        double got, expected; // the same bits, signs of 0 included; any NaN for NaN
    };
    const std::vector<row> rows = {
        {"exp(-inf)", portable::exp(-inf), 0},
        {"exp(inf)", portable::exp(inf), inf},
        {"exp(710)", portable::exp(710), inf},
        {"exp(-746)", portable::exp(-746), 0},
        {"exp(0)", portable::exp(0), 1},
        {"expm1(-0)", portable::expm1(-0.0), -0.0},
        {"expm1(-inf)", portable::expm1(-inf), -1},
        {"expm1(inf)", portable::expm1(inf), inf},
        {"log(0)", portable::log(0), -inf},
        {"log(-1)", portable::log(-1), nan_value},
        {"log(1)", portable::log(1), 0},
        {"log(inf)", portable::log(inf), inf},
        {"log10(1000)", portable::log10(1000), 3},
        {"log10(1e-5)", portable::log10(1e-5), -5},
        {"log10(-0)", portable::log10(-0.0), -inf},
        {"pow(10, 2)", portable::pow(10, 2), 100},
        {"pow(2, -1074)", portable::pow(2, -1074), 0x1p-1074},
        {"pow(-8, 1/3)", portable::pow(-8, 1.0 / 3), nan_value},
        {"pow(-2, 3)", portable::pow(-2, 3), -8},
        {"pow(0, -1)", portable::pow(0, -1), inf},
        {"pow(-0, -1)", portable::pow(-0.0, -1), -inf},
        {"pow(-0, 3)", portable::pow(-0.0, 3), -0.0},
        {"pow(-0, 2)", portable::pow(-0.0, 2), 0},
        {"pow(nan, 0)", portable::pow(nan_value, 0), 1},
        {"pow(1, nan)", portable::pow(1, nan_value), 1},
        {"pow(-1, inf)", portable::pow(-1, inf), 1},
        {"pow(0.5, inf)", portable::pow(0.5, inf), 0},
        {"pow(0.5, -inf)", portable::pow(0.5, -inf), inf},
        {"pow(inf, -1)", portable::pow(inf, -1), 0},
        {"pow(-inf, 3)", portable::pow(-inf, 3), -inf},
        {"pow(-inf, -3)", portable::pow(-inf, -3), -0.0},
        {"pow(10, 400)", portable::pow(10, 400), inf},
        {"pow(-10, 401)", portable::pow(-10, 401), -inf},
        {"pow(10, -400)", portable::pow(10, -400), 0},
        {"sin(-0)", portable::sin(-0.0), -0.0},
        {"sin(inf)", portable::sin(inf), nan_value},
        {"cos(0)", portable::cos(0), 1},
        {"cos(-inf)", portable::cos(-inf), nan_value},
        {"asin(-1)", portable::asin(-1), -pi / 2},
        {"asin(-0)", portable::asin(-0.0), -0.0},
        {"asin(1.5)", portable::asin(1.5), nan_value},
        {"atan2(0, -0)", portable::atan2(0, -0.0), pi},
        {"atan2(-0, -1)", portable::atan2(-0.0, -1), -pi},
        {"atan2(-0, 1)", portable::atan2(-0.0, 1), -0.0},
        {"atan2(1, 0)", portable::atan2(1, 0), pi / 2},
        {"atan2(inf, -inf)", portable::atan2(inf, -inf), 0x1.2d97c7f3321d2p+1},
        {"atan2(-1, inf)", portable::atan2(-1, inf), -0.0},
        {"atan2(nan, 1)", portable::atan2(nan_value, 1), nan_value},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.call);
        // A NaN never compares equal, so NaN rows only check that some NaN came back.
        if (std::isnan(r.expected)) {
            EXPECT_TRUE(std::isnan(r.got)) << r.got;
        } else {
            EXPECT_EQ(r.got, r.expected);
            // EXPECT_EQ holds for 0 and -0 alike, so the sign of zero is checked on its own.
            EXPECT_EQ(std::signbit(r.got), std::signbit(r.expected));
        }
    }
}

} // namespace
