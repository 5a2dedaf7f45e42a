/*
 * Tests the runtime string functions together with the temporary-slot bookkeeping from
 * string_test_support: position search, concatenation, left, right and mid, chr, space and
 * equality. For each function the tests check both the text produced and whether an operand's
 * temporary slot was consumed, meaning it was replaced by dead_entry. Each row takes
 * string_temp_mark first and calls string_cleanup back to that mark, so the temporaries one row
 * makes do not reach the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/string_test_support.h"
#include "text/string_functions.h"

using namespace tervala;
using namespace tervala::testing;

namespace {

using string_functions_test = fresh_strings;

// A consumed temporary leaves dead_entry in its slot of temp_slots.
bool slot_is_dead(uint32_t slot) {
    return string_pool_state().temp_slots[slot] == dead_entry;
}

// Positions are 1-based and 0 means not found. An empty pattern is found at the start itself, from
// 1 up to the length, but gives 0 at start 0, past the end or in an empty string. A start of -7
// searches from the beginning. Matches may overlap, as "aa" in "aaa" from 2 gives 2.
TEST_F(string_functions_test, instr_positions) {
    struct row {
        const char* s;
        const char* pattern;
        int32_t start;
        bool start_given;
        int32_t expected;
    };
    const row rows[] = {
        {"12,5", ",", 0, false, 3},    {"abc", "", 1, true, 1},       {"abc", "", 0, true, 0},
        {"abc", "", 3, true, 3},       {"abc", "", 4, true, 0},       {"abc", "c", 4, true, 0},
        {"", "", 1, true, 0},          {"", "", 0, false, 0},         {"abcabc", "bc", 3, true, 5},
        {"abcabc", "bc", -7, true, 2}, {"abcab", "abc", 2, true, 0},  {"aab", "ab", 0, false, 2},
        {"abc", "abcd", 1, true, 0},   {"abc", "c", 3, true, 3},      {"abc", "x", 1, true, 0},
        {"aaa", "aa", 2, true, 2},     {"xyxyz", "xyz", 0, false, 3}, {"abc", "ca", 1, true, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.s) + " / " + r.pattern + " from " + std::to_string(r.start));
        uint32_t mark = string_temp_mark();
        rt_string* s = string_new_literal(r.s);
        rt_string* p = string_new_literal(r.pattern);
        EXPECT_EQ(string_instr(r.start, s, p, r.start_given), r.expected);
        // Unlike concatenation, instr leaves both operands alive.
        EXPECT_FALSE(slot_is_dead(s->temp_index) || slot_is_dead(p->temp_index))
            << "operands are not consumed";
        string_cleanup(mark, 0);
    }
}

// An empty side returns the other operand's own pointer, even for a permanent string. When both
// sides are empty, the left operand comes back.
TEST_F(string_functions_test, concat_with_an_empty_side_returns_the_other_operand_itself) {
    rt_string* variable = permanent_string("gain");
    EXPECT_EQ(string_concat(variable, string_new_literal("")), variable);
    rt_string* empty_a = string_new_literal("");
    EXPECT_EQ(string_concat(empty_a, string_new_literal("")), empty_a);
    rt_string* b = temporary_string("tail");
    EXPECT_EQ(string_concat(string_new_literal(""), b), b);
    EXPECT_EQ(text_of(variable), "gain");
}

// The literal also takes a temporary slot: a is at mark and the literal at mark + 1. Both are
// consumed, and the result takes mark + 2.
TEST_F(string_functions_test, concat_makes_a_new_temporary_and_consumes_temporary_operands) {
    rt_string* variable = permanent_string("sky ");
    uint32_t mark = string_temp_mark();
    rt_string* a = temporary_string("290");
    rt_string* b = string_new_literal(" K");
    rt_string* joined = string_concat(a, b);
    EXPECT_EQ(text_of(joined), "290 K");
    EXPECT_TRUE(joined->temporary);
    EXPECT_EQ(joined->temp_index, mark + 2);
    EXPECT_TRUE(slot_is_dead(mark) && slot_is_dead(mark + 1));

    rt_string* line = string_concat(variable, joined);
    EXPECT_EQ(text_of(line), "sky 290 K");
    EXPECT_EQ(text_of(variable), "sky ") << "a permanent operand is never freed";
    // The permanent operand is still registered in the heap list at its own pool_index.
    EXPECT_EQ(string_pool_state().heap_list.entries[variable->pool_index], variable);
    // string_cleanup returns its second argument, here 0, after freeing the temporaries from mark
    // upward.
    EXPECT_EQ(string_cleanup(mark, 0), 0);
    EXPECT_EQ(string_temp_mark(), mark);
}

// The same temporary appears on both sides, so free_count may rise by only one.
TEST_F(string_functions_test, concat_of_a_temporary_with_itself_frees_it_once) {
    rt_string* t = temporary_string("ab");
    uint32_t released = string_pool_state().free_count;
    EXPECT_EQ(text_of(string_concat(t, t)), "abab");
    EXPECT_EQ(string_pool_state().free_count, released + 1);
}

enum class part_op { left, right, mid, mid_to_end };

struct part_row {
    part_op op;
    const char* source;
    int32_t a; // n for left/right, start for mid
    int32_t b; // n for mid
    const char* expected;
};

// mid_to_end passes false for the length-given flag, so its 0 is not taken as a length.
rt_string* apply(const part_row& r, rt_string* s) {
    switch (r.op) {
    case part_op::left:
        return string_left(s, r.a);
    case part_op::right:
        return string_right(s, r.a);
    case part_op::mid:
        return string_mid(s, r.a, r.b, true);
    case part_op::mid_to_end:
        return string_mid(s, r.a, 0, false);
    }
    return nullptr;
}

enum class source_kind { heap_temporary, literal, permanent, low_temporary };

rt_string* make_source(source_kind kind, const char* text) {
    std::string t(text);
    switch (kind) {
    case source_kind::heap_temporary:
        return temporary_string(t);
    case source_kind::literal:
        return string_new_literal(text);
    case source_kind::permanent:
        return permanent_string(t);
    case source_kind::low_temporary: {
        // The low-pool string is filled by hand; memcpy is skipped for the empty text.
        rt_string* s = string_new_low(static_cast<uint32_t>(t.size()), true);
        if (!t.empty()) std::memcpy(s->data, t.data(), t.size());
        return s;
    }
    }
    return nullptr;
}

// Every row runs on all four kinds of source. A heap temporary is cut in place: it keeps its slot,
// and its data pointer may move forward, never back. Any kind whose whole text is kept also comes
// back itself. Otherwise the result is a new temporary; a permanent source keeps its text while a
// literal or low temporary is consumed. For example, mid of "abcdef" from 0 for 3 covers positions
// 0 to 2, of which only 1 and 2 exist, giving "ab". INT32_MIN and INT32_MAX must give "" without
// overflowing.
TEST_F(string_functions_test, left_right_and_mid_clamp_and_reuse_only_heap_temporaries) {
    const part_row rows[] = {
        {part_op::left, "abc", -5, 0, ""},
        {part_op::left, "abc", 100, 0, "abc"},
        {part_op::left, "abcdef", 2, 0, "ab"},
        {part_op::left, "abc", 0, 0, ""},
        {part_op::right, "abc", 2, 0, "bc"},
        {part_op::right, "abc", -1, 0, ""},
        {part_op::right, "abc", 3, 0, "abc"},
        {part_op::mid, "abcdef", 0, 3, "ab"},
        {part_op::mid, "abc", -1, 5, "abc"},
        {part_op::mid, "abcdef", 3, 2, "cd"},
        {part_op::mid, "abcdef", 5, 10, "ef"},
        {part_op::mid, "abc", 2, 0, ""},
        {part_op::mid, "abc", 4, 1, ""},
        {part_op::mid, "abc", INT32_MIN, INT32_MAX, ""},
        {part_op::mid, "abc", 1, INT32_MAX, "abc"},
        {part_op::mid, "abc", 3, INT32_MAX, "c"},
        {part_op::mid_to_end, "abc", 5, 0, ""},
        {part_op::mid_to_end, "abc", 2, 0, "bc"},
        {part_op::mid_to_end, "abc", -3, 0, "abc"},
        {part_op::mid_to_end, "abc", 4, 0, ""},
    };
    const source_kind kinds[] = {source_kind::heap_temporary, source_kind::literal,
                                 source_kind::permanent, source_kind::low_temporary};
    for (const auto& r : rows) {
        for (source_kind kind : kinds) {
            SCOPED_TRACE(std::string("op ") + std::to_string(static_cast<int>(r.op)) + " of " +
                         r.source + " with " + std::to_string(r.a) + ", " + std::to_string(r.b) +
                         ", source kind " + std::to_string(static_cast<int>(kind)));
            uint32_t mark = string_temp_mark();
            rt_string* s = make_source(kind, r.source);
            uint32_t slot = s->temp_index;
            const uint8_t* text = s->data;
            rt_string* result = apply(r, s);
            EXPECT_EQ(text_of(result), r.expected);
            bool whole = std::string(r.expected) == r.source;
            if (whole || kind == source_kind::heap_temporary) {
                EXPECT_EQ(result, s) << "the operand itself is the result";
                if (kind == source_kind::heap_temporary) {
                    EXPECT_EQ(result->temp_index, slot);
                    EXPECT_GE(result->data, text);
                }
            } else {
                EXPECT_NE(result, s);
                EXPECT_TRUE(result->temporary);
                if (kind == source_kind::permanent) {
                    EXPECT_EQ(text_of(s), r.source) << "a permanent operand stays";
                } else {
                    EXPECT_TRUE(slot_is_dead(slot)) << "a temporary operand is consumed";
                }
            }
            string_cleanup(mark, 0);
        }
    }
}

TEST_F(string_functions_test, chr_makes_one_byte_and_rejects_codes_outside_a_byte) {
    struct row {
        int32_t code;
        int32_t length;
        int32_t error;
    };
    const row rows[] = {{0, 1, 0}, {65, 1, 0}, {255, 1, 0}, {256, 0, 5}, {-1, 0, 5}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        // The error state is cleared per row, so pending_error reflects this call alone.
        error_state = {};
        // Codes 0 to 255 give one byte. 256 and -1 give an empty temporary and error 5.
        rt_string* s = string_chr(r.code);
        EXPECT_TRUE(s->temporary);
        ASSERT_EQ(s->length, r.length);
        if (r.length == 1) {
            EXPECT_EQ(s->data[0], r.code);
        }
        EXPECT_EQ(pending_error(), r.error);
    }
}

TEST_F(string_functions_test, space_makes_n_spaces_and_none_for_negative_n) {
    EXPECT_EQ(text_of(string_space(3)), "   ");
    EXPECT_EQ(text_of(string_space(0)), "");
    // A negative count gives an empty string rather than an error.
    EXPECT_EQ(text_of(string_space(-2)), "");
}

// Equality gives -1 for equal and 0 otherwise. It is case-sensitive and compares every byte,
// including NUL and 0xff. The mark at mark + 2 afterwards shows that only the two operands hold
// slots, and neither was consumed.
TEST_F(string_functions_test, equality_compares_length_then_bytes_and_consumes_nothing) {
    struct row {
        std::string a;
        std::string b;
        int32_t equal;
    };
    const row rows[] = {
        {"", "", -1},      {"A", "a", 0},
        {"ab", "abc", 0},  {"abc", "abc", -1},
        {"abd", "abc", 0}, {std::string("a\0b", 3), std::string("a\0c", 3), 0},
        {"abc", "ab", 0},  {"\xff", "\xff", -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.a + " vs " + r.b);
        uint32_t mark = string_temp_mark();
        rt_string* a = temporary_string(r.a);
        rt_string* b = temporary_string(r.b);
        EXPECT_EQ(string_equal(a, b), r.equal);
        EXPECT_EQ(string_not_equal(a, b), r.equal == 0 ? -1 : 0);
        EXPECT_EQ(string_temp_mark(), mark + 2);
        string_cleanup(mark, 0);
    }
}

// string_equal runs as an argument before string_cleanup starts. Its result, -1, is handed back
// after cleanup frees both temporaries: the "12" cut from the permanent answer and the literal.
// That is why free_count rises by two while answer stays whole.
TEST_F(string_functions_test, condition_result_survives_the_cleanup_that_frees_its_temporaries) {
    rt_string* answer = permanent_string("12,5");
    uint32_t mark = string_temp_mark();
    uint32_t released = string_pool_state().free_count;
    int32_t result =
        string_cleanup(mark, string_equal(string_left(answer, 2), string_new_literal("12")));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(string_temp_mark(), mark);
    EXPECT_EQ(string_pool_state().free_count, released + 2);
    EXPECT_EQ(text_of(answer), "12,5");
}

} // namespace
