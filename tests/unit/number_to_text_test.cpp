#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "support/string_test_support.h"
#include "text/number_to_text.h"
#include "text/string_limits.h"

using namespace tervala;
using namespace tervala::testing;

namespace {

using number_to_text_test = fresh_strings;

// Shows the conversion as text and checks that it is a temporary.
std::string shown(rt_string* s) {
    EXPECT_TRUE(s->temporary);
    return text_of(s);
}

TEST_F(number_to_text_test, worked_results_in_single_and_double_precision) {
    struct row {
        const char* value;
        float single;
        double dbl;
        const char* single_text; // null: no single-precision result given
        const char* double_text;
    };
    const double below_one = std::nextafter(1.0, 0.0);
    const double near_1e21 = 9.999999999999999E+20;
    const row rows[] = {
        {"0", 0.0f, 0.0, " 0", " 0"},
        {"1", 1.0f, 1.0, " 1", " 1"},
        {"-1", -1.0f, -1.0, "-1", "-1"},
        {"0.5", 0.5f, 0.5, " .5", " .5"},
        {"-0.5", -0.5f, -0.5, "-.5", "-.5"},
        {"2.5", 2.5f, 2.5, " 2.5", " 2.5"},
        {"290", 290.0f, 290.0, " 290", " 290"},
        {"0.1", 0.1f, 0.1, " .1", " .1"},
        {"1/3", 1.0f / 3.0f, 1.0 / 3.0, " .3333333", " .3333333333333333"},
        {"123456.7", 123456.7f, 123456.7, " 123456.7", " 123456.7"},
        {"1000000", 1000000.0f, 1000000.0, " 1000000", " 1000000"},
        {"10000000", 10000000.0f, 10000000.0, " 1E+07", " 10000000"},
        {"12345678", 12345678.0f, 12345678.0, " 1.234568E+07", " 12345678"},
        {"0.00001", 0.00001f, 0.00001, " .00001", " .00001"},
        {"0.000012345", 0.000012345f, 0.000012345, " 1.2345E-05", " .000012345"},
        {"0.0000001", 0.0000001f, 0.0000001, " .0000001", " .0000001"},
        {"0.00000001", 0.00000001f, 0.00000001, " 1E-08", " .00000001"},
        {"1E+16", 1E+16f, 1E+16, " 1E+16", " 1D+16"},
        {"1.5E-16", 1.5E-16f, 1.5E-16, " 1.5E-16", " 1.5D-16"},
        {"0.3 + 0.6", 0.3f + 0.6f, 0.3 + 0.6, " .9", " .9"},
        {"nearest 9.999999999999999E+20", static_cast<float>(near_1e21), near_1e21, nullptr,
         " 1D+21"},
        {"just below 1", static_cast<float>(below_one), below_one, " 1", " 1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        if (r.single_text != nullptr) {
            EXPECT_EQ(shown(string_from_single(r.single)), r.single_text);
        }
        EXPECT_EQ(shown(string_from_double(r.dbl)), r.double_text);
        EXPECT_EQ(shown(string_from_float80(static_cast<long double>(r.dbl))), r.double_text);
    }
}

TEST_F(number_to_text_test, real_edge_cases) {
    struct row {
        const char* value;
        std::function<rt_string*()> convert;
        const char* expected;
    };
    const row rows[] = {
        {"single -0", [] { return string_from_single(-0.0f); }, " 0"},
        {"double -0", [] { return string_from_double(-0.0); }, " 0"},
        {"single 7 digits", [] { return string_from_single(1234567.0f); }, " 1234567"},
        {"single rounds to 7 digits", [] { return string_from_single(0.123456789f); }, " .1234568"},
        {"double rounds to 16 digits", [] { return string_from_double(0.12345678901234567); },
         " .1234567890123457"},
        {"double 16 integer digits", [] { return string_from_double(1234567890123456.0); },
         " 1234567890123456"},
        {"double 1D+100", [] { return string_from_double(1E+100); }, " 1D+100"},
        {"double 2.5D-300", [] { return string_from_double(2.5E-300); }, " 2.5D-300"},
        {"double -1.25D-99", [] { return string_from_double(-1.25E-99); }, "-1.25D-99"},
        {"single largest", [] { return string_from_single(FLT_MAX); }, " 3.402823E+38"},
        {"single smallest normal", [] { return string_from_single(FLT_MIN); }, " 1.175494E-38"},
        {"double largest", [] { return string_from_double(DBL_MAX); }, " 1.797693134862316D+308"},
        {"single needing 8 places", [] { return string_from_single(-1.5E-7f); }, "-1.5E-07"},
        {"single 1E+06 boundary", [] { return string_from_single(9999999.0f); }, " 9999999"},
        {"single infinity", [] { return string_from_single(INFINITY); }, " INF"},
        {"double minus infinity", [] { return string_from_double(-INFINITY); }, "-INF"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(shown(r.convert()), r.expected);
    }
}

TEST_F(number_to_text_test, integers_are_written_in_full_with_a_sign_position) {
    struct row {
        const char* value;
        std::function<rt_string*()> convert;
        const char* expected;
        std::size_t reserved;
    };
    const row rows[] = {
        {"int64 min", [] { return string_from_int64(INT64_MIN); }, "-9223372036854775808", 20},
        {"int64 max", [] { return string_from_int64(INT64_MAX); }, " 9223372036854775807", 20},
        {"int64 0", [] { return string_from_int64(0); }, " 0", 20},
        {"int32 min", [] { return string_from_int32(INT32_MIN); }, "-2147483648", 11},
        {"int32 306", [] { return string_from_int32(306); }, " 306", 11},
        {"int16 min", [] { return string_from_int16(INT16_MIN); }, "-32768", 6},
        {"int8 min", [] { return string_from_int8(INT8_MIN); }, "-128", 4},
        {"int8 -1", [] { return string_from_int8(-1); }, "-1", 4},
        {"uint64 max", [] { return string_from_uint64(UINT64_MAX); }, " 18446744073709551615", 21},
        {"uint32 0", [] { return string_from_uint32(0); }, " 0", 11},
        {"uint32 max", [] { return string_from_uint32(UINT32_MAX); }, " 4294967295", 11},
        {"uint16 max", [] { return string_from_uint16(UINT16_MAX); }, " 65535", 6},
        {"uint8 255", [] { return string_from_uint8(255); }, " 255", 4},
    };
    const auto& p = string_pool_state();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        std::size_t used = p.heap_used;
        rt_string* s = r.convert();
        EXPECT_EQ(shown(s), r.expected);
        EXPECT_EQ(p.heap_used, used + r.reserved + string_slack) << "storage reserved for type";
    }
}

TEST_F(number_to_text_test, reals_reserve_their_fixed_storage) {
    const auto& p = string_pool_state();
    std::size_t used = p.heap_used;
    string_from_single(0.5f);
    EXPECT_EQ(p.heap_used, used + 16 + string_slack);
    string_from_double(0.5);
    EXPECT_EQ(p.heap_used, used + 16 + 32 + 2 * string_slack);
}

} // namespace
