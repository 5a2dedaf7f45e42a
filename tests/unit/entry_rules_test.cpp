#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/entry_rules.h"

using namespace tervala;

namespace {

// Types the keys one at a time into a one-variable entry the way line entry does: a key that
// makes the line invalid is taken back at once.
std::string type_keys(const std::string& keys, uint32_t type) {
    std::string line;
    for (char c : keys) {
        std::string candidate = line + c;
        auto item = split_entry_line(candidate, 1);
        if (item && parse_number_item(item->text, type)) line = candidate;
    }
    return line;
}

template <typename T> T value_of(const std::string& line, uint32_t type) {
    auto item = split_entry_line(line, 1);
    EXPECT_TRUE(item);
    auto bytes = parse_number_item(item ? item->text : "", type);
    EXPECT_TRUE(bytes);
    T value{};
    if (bytes) std::memcpy(&value, bytes->bytes, sizeof value);
    return value;
}

std::string repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

TEST(entry_rules, single_precision_keystrokes) {
    struct row {
        const char* name;
        std::string keys;
        std::string kept;
        float value;
    };
    const row rows[] = {
        {"12.5", "12.5", "12.5", 12.5f},
        {"a space is refused", "1 2", "12", 12},
        {"a letter is refused", "1x2", "12", 12},
        {"a second point is refused", "1.2.5", "1.25", 1.25f},
        {"a second minus is refused", "--3", "-3", -3},
        {"a minus after digits is refused", "3-", "3", 3},
        {"0 then 5 keeps 0", "05", "0", 0},
        {"0.5", "0.5", "0.5", 0.5f},
        {"1E5", "1E5", "1E5", 100000},
        {"1D5 refused at the D", "1D5", "15", 15},
        {"1E05 refused at the 5", "1E05", "1E0", 1},
        {"1E-5", "1E-5", "1E-5", 1e-5f},
        {"exponent letter first", "E5", "5", 5},
        {"exponent letter after the point", "1.E5", "1.5", 1.5f},
        {"exponent before a non-zero digit", "0.0E1", "0.01", 0.01f},
        {"3402823 and 32 zeros", "3402823" + repeat('0', 32), "3402823" + repeat('0', 32),
         3.402823e38f},
        {"35 and 37 zeros refused at the last digit", "35" + repeat('0', 37),
         "35" + repeat('0', 36), 3.5e37f},
        {"40-digit integer", "1" + repeat('0', 39), "1" + repeat('0', 38), 1e38f},
        {"1.2345678", "1.2345678", "1.2345678", 1.2345678f},
        {"1.23456789 refused at the 9", "1.23456789", "1.2345678", 1.2345678f},
        {"123456789", "123456789", "123456789", 123456789.0f},
        {"0.12345678 then a ninth digit", "0.123456789", "0.12345678", 0.12345678f},
        {"smallest denormal", "0.1401298E-44", "0.1401298E-44", 1.401298e-45f},
        {"below the smallest denormal", "0.1401297E-44", "0.1401297E-4", 0.1401297e-4f},
        {"a lone minus", "-", "-", 0},
        {"hexadecimal literal", "&H1F", "&H1F", 31},
        {"octal literal", "&O17", "&O17", 15},
        {"other literal kinds", "&X1", "&", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string kept = type_keys(r.keys, entry_type::single_real);
        EXPECT_EQ(kept, r.kept);
        EXPECT_EQ(value_of<float>(kept, entry_type::single_real), r.value);
    }
}

TEST(entry_rules, values_beyond_the_largest_single_never_become_infinite) {
    // The leading-digit test ends at seven equal digits; the conversion must still be finite.
    const std::string line = "34028239" + repeat('9', 31);
    EXPECT_EQ(type_keys(line, entry_type::single_real).size(), 38u);
}

TEST(entry_rules, double_precision_limits) {
    struct row {
        std::string keys;
        std::string kept;
    };
    const row rows[] = {
        {"1D5", "1D5"},
        {"1.234567890123456", "1.234567890123456"},
        {"1.2345678901234567", "1.234567890123456"},
        {"17976931" + repeat('0', 301), "17976931" + repeat('0', 301)},
        {"18" + repeat('0', 307), "18" + repeat('0', 306)},
        {"1E309", "1E30"},
        {"1E308", "1E308"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.keys.substr(0, 20));
        EXPECT_EQ(type_keys(r.keys, entry_type::double_real), r.kept);
    }
    EXPECT_EQ(value_of<double>("1D5", entry_type::double_real), 100000.0);
}

TEST(entry_rules, integer_types) {
    struct row {
        uint32_t type;
        std::string keys;
        std::string kept;
        int64_t value;
    };
    const uint32_t i16 = 16, u16 = 16 | entry_type::is_unsigned, i32 = 32, i8 = 8;
    const row rows[] = {
        {i16, "32767", "32767", 32767},
        {i16, "32768", "3276", 3276},
        {i16, "-32768", "-32768", -32768},
        {i16, "-32769", "-3276", -3276},
        {u16, "65535", "65535", 65535},
        {u16, "-1", "1", 1},
        {i16, "05", "0", 0},
        {i16, "-", "-", 0},
        {i16, "1.5", "15", 15},
        {i16, "&HFFFF", "&HFFFF", -1},
        {i16, "&H0FFFF", "&H0FFF", 0xFFF},
        {i16, "&O177777", "&O177777", -1},
        {i16, "&O277777", "&O27777", 0x2FFF},
        {i8, "&O377", "&O377", -1},
        {i8, "&O477", "&O47", 39},
        {i32, "2147483647", "2147483647", 2147483647},
        {i32, "-2147483648", "-2147483648", -2147483648LL},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.keys);
        const std::string kept = type_keys(r.keys, r.type);
        EXPECT_EQ(kept, r.kept);
        auto bytes = parse_number_item(kept, r.type);
        ASSERT_TRUE(bytes);
        int64_t v = 0;
        std::memcpy(&v, bytes->bytes, number_size(r.type));
        if (!(r.type & entry_type::is_unsigned)) { // sign-extend
            const int shift = 64 - 8 * static_cast<int>(number_size(r.type));
            v = static_cast<int64_t>(static_cast<uint64_t>(v) << shift) >> shift;
        }
        EXPECT_EQ(v, r.value);
    }
}

TEST(entry_rules, sixty_four_bit_integers) {
    const uint32_t i64 = 64, u64 = 64 | entry_type::is_unsigned;
    EXPECT_EQ(type_keys("9223372036854775807", i64), "9223372036854775807");
    EXPECT_EQ(type_keys("9223372036854775808", i64), "922337203685477580");
    EXPECT_EQ(type_keys("-9223372036854775808", i64), "-9223372036854775808");
    EXPECT_EQ(type_keys("18446744073709551615", u64), "18446744073709551615");
    EXPECT_EQ(type_keys("18446744073709551616", u64), "1844674407370955161");
    EXPECT_EQ(type_keys("&HFFFFFFFFFFFFFFFFF", u64), "&HFFFFFFFFFFFFFFFF");
    EXPECT_EQ(type_keys("&O2777777777777777777777", u64), "&O277777777777777777777");
    EXPECT_EQ(type_keys("&O1777777777777777777777", u64), "&O1777777777777777777777");
    EXPECT_EQ(value_of<int64_t>("-9223372036854775808", i64), INT64_MIN);
    EXPECT_EQ(value_of<uint64_t>("&O1777777777777777777777", u64), UINT64_MAX);
}

TEST(entry_rules, descriptors_of_no_numeric_size_accept_nothing) {
    for (uint32_t type : {0u, 12u, entry_type::is_real | 16u, 128u | entry_type::is_unsigned}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(parse_number_item("1", type));
    }
}

TEST(entry_rules, items_and_quotes) {
    struct row {
        std::string line;
        int32_t count;
        bool valid;
        int32_t number;
        std::string text;
    };
    const row rows[] = {
        {"", 1, true, 1, ""},
        {"a,b", 1, false, 0, ""},
        {"a,b", 2, true, 2, "b"},
        {"a,", 2, true, 2, ""},
        {"\"a,b\"", 1, true, 1, "a,b"},
        {"\"a,b", 1, true, 1, "a,b"},
        {"\"a\"b", 1, false, 0, ""},
        {"\"a\",\"b\"", 2, true, 2, "b"},
        {"a\"b\"", 1, true, 1, "a\"b\""},
        {" 1 ", 1, true, 1, " 1 "},
        {"\"\"", 1, true, 1, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        auto item = split_entry_line(r.line, r.count);
        ASSERT_EQ(item.has_value(), r.valid);
        if (!item) continue;
        EXPECT_EQ(item->number, r.number);
        EXPECT_EQ(item->text, r.text);
    }
}

} // namespace
