// The rules of line entry: how a typed line splits into items, and which single-precision items
// are accepted, keystroke by keystroke.
#include <gtest/gtest.h>

#include <string>

#include "console/entry_rules.h"

using namespace tervala;

namespace {

// Types the keys one at a time into a one-variable entry the way line entry does: a key that
// makes the line invalid is taken back at once.
std::string type_keys(const std::string& keys) {
    // Each key is tried on the line so far; the longer line is kept only if it splits into one
    // item that parses as a single, otherwise the key is dropped and later keys are still tried.
    // For "1x2", "1" is kept, "1x" is refused and "12" is kept.
    std::string line;
    for (char c : keys) {
        std::string candidate = line + c;
        auto item = split_entry_line(candidate, 1);
        if (item && parse_single_item(item->text)) line = candidate;
    }
    return line;
}

float value_of(const std::string& line) {
    // Failures are reported, and -1 is returned so the value comparison fails too.
    auto item = split_entry_line(line, 1);
    EXPECT_TRUE(item);
    auto value = parse_single_item(item ? item->text : "");
    EXPECT_TRUE(value);
    return value.value_or(-1.0f);
}

// Builds the long digit runs some rows need.
std::string repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

// Each row names a case, gives the keys typed, the line left afterwards and the value it parses
// to. For "1E05" the keys "1E0" pass and the 5 is refused, so "1E0" gives 1.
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
    // Both the kept line and its value must match, so a wrong key accepted shows in either.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string kept = type_keys(r.keys);
        EXPECT_EQ(kept, r.kept);
        EXPECT_EQ(value_of(kept), r.value);
    }
}

// Of these 39 keys only 38 are kept: the 39th digit would take the value past the largest single.
TEST(entry_rules, values_beyond_the_largest_single_never_become_infinite) {
    // The leading-digit test ends at seven equal digits; the conversion must still be finite.
    const std::string line = "34028239" + repeat('9', 31);
    EXPECT_EQ(type_keys(line).size(), 38u);
}

// split_entry_line(line, count) checks a line against count items. A line with more items than
// count is refused, and in every valid row the item returned is the last one, numbered count. A
// quoted item loses its quotes and keeps commas, an unclosed quote runs to the end, text after a
// closing quote is refused, and quotes or spaces inside an unquoted item stay as typed.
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
        // A refused line has no item to inspect.
        if (!item) continue;
        EXPECT_EQ(item->number, r.number);
        EXPECT_EQ(item->text, r.text);
    }
}

} // namespace
