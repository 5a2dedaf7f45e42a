// Random statements over heap, low-pool and fixed-length variables, checked against plain
// std::string values after every statement together with the pools' invariants. Built with
// tiny pools as well, where every few statements trim a list, compact or grow a pool.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/string_test_support.h"
#include "text/number_to_text.h"
#include "text/string_functions.h"
#include "text/string_limits.h"

using namespace tervala;
using namespace tervala::testing;

namespace {

// An expression's string paired with the text the model says it must hold.
struct value {
    rt_string* s;
    std::string expected;
};

// An assignment target paired with the text it must hold after every statement.
struct variable {
    rt_string* s;
    std::string expected;
};

// Runs random statements on seven variables: four heap strings, two low-pool strings and one
// fixed-length string of six bytes in fixed_storage_. It checks each result against a std::string
// model.
class statement_runner {
  public:
    explicit statement_runner(uint32_t seed) : random_(seed) {
        for (int i = 0; i < 4; ++i)
            variables_.push_back({string_new(0, false), ""});
        for (int i = 0; i < 2; ++i)
            variables_.push_back({string_new_low(0, false), ""});
        variables_.push_back({string_new_fixed(fixed_storage_, 6, false), "      "});
        std::memset(fixed_storage_, ' ', sizeof fixed_storage_);
    }

    // Half of the statements assign to a variable. A quarter assign to a fresh string that is then
    // freed. The rest compare with a second expression inside string_cleanup. A fixed-length
    // target keeps at most six characters and pads with blanks, so "sky" is expected as "sky   ".
    // Every statement ends with the cleanup to mark, all variables rechecked and the pool
    // invariants.
    void run_one() {
        uint32_t mark = string_temp_mark();
        value v = expression(3);
        ASSERT_EQ(text_of(v.s), v.expected);
        switch (pick(4)) {
        case 0:
        case 1: {
            variable& target = variables_[pick(static_cast<int>(variables_.size()))];
            string_assign(target.s, v.s);
            if (target.s->fixed_length) {
                std::string padded = v.expected.substr(0, 6);
                padded.resize(6, ' ');
                target.expected = padded;
            } else {
                target.expected = v.expected;
            }
            break;
        }
        case 2: {
            rt_string* printed = string_new(0, false);
            string_assign(printed, v.s);
            ASSERT_EQ(text_of(printed), v.expected);
            string_free(printed);
            break;
        }
        default: {
            value other = expression(1);
            // The comparison's result passes through the cleanup that frees both expressions'
            // temporaries, as a condition would.
            int32_t same = string_cleanup(mark, string_equal(v.s, other.s));
            ASSERT_EQ(same, v.expected == other.expected ? -1 : 0);
            break;
        }
        }
        string_cleanup(mark, 0);
        ASSERT_EQ(string_temp_mark(), mark);
        for (const auto& var : variables_)
            ASSERT_EQ(text_of(var.s), var.expected);
        check_invariants();
    }

  private:
    // Uniform over 0 to n - 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    value expression(int depth) {
        // At depth 0 only leaves are chosen (choices 0 to 5). Deeper levels may also concatenate
        // or cut subexpressions, which bounds the nesting at three.
        int choice = depth == 0 ? pick(6) : pick(11);
        switch (choice) {
        case 0: {
            static const char* const texts[] = {"", "a", "sky", "Tot_dB", "12,5", "far field"};
            const char* t = texts[pick(6)];
            return {string_new_literal(t), t};
        }
        case 1: {
            // Values from -100,000 to 99,999. The expected text is read from the produced string
            // itself, so the model checks that the text survives later statements, not how it is
            // formatted.
            auto n = static_cast<int32_t>(pick(200000)) - 100000;
            rt_string* s = string_from_int32(n);
            return {s, text_of(s)};
        }
        case 2: {
            int n = pick(40);
            return {string_space(n), std::string(static_cast<std::size_t>(n), ' ')};
        }
        case 3: {
            // A variable used as an operand is not a temporary, which exercises the paths where
            // operands must not be consumed.
            const variable& var = variables_[pick(static_cast<int>(variables_.size()))];
            return {var.s, var.expected};
        }
        case 4: {
            int n = pick(30);
            rt_string* s = string_new_low(static_cast<uint32_t>(n), true);
            std::string t(static_cast<std::size_t>(n), 'L');
            if (n != 0) std::memcpy(s->data, t.data(), t.size());
            return {s, t};
        }
        case 5: {
            int n = pick(300);
            rt_string* s = string_new(static_cast<uint32_t>(n), true);
            std::string t;
            for (int i = 0; i < n; ++i)
                t.push_back(static_cast<char>('A' + i % 26));
            if (n != 0) std::memcpy(s->data, t.data(), t.size());
            return {s, t};
        }
        case 6:
        case 7: {
            value a = expression(depth - 1);
            value b = expression(depth - 1);
            return {string_concat(a.s, b.s), a.expected + b.expected};
        }
        case 8: {
            value a = expression(depth - 1);
            int n = pick(40) - 5;
            // Negative n keeps nothing; n beyond the length keeps the whole text.
            std::size_t keep = n < 0 ? 0 : std::min<std::size_t>(n, a.expected.size());
            return {string_left(a.s, n), a.expected.substr(0, keep)};
        }
        case 9: {
            value a = expression(depth - 1);
            int n = pick(40) - 5;
            std::size_t keep = n < 0 ? 0 : std::min<std::size_t>(n, a.expected.size());
            return {string_right(a.s, n), a.expected.substr(a.expected.size() - keep)};
        }
        default: {
            value a = expression(depth - 1);
            int start = pick(30) - 3;
            int n = pick(30) - 3;
            // Model: positions start .. start + n - 1 (1-based) that lie inside the text.
            long first = std::max(start, 1);
            long last = std::min<long>(static_cast<long>(start) + n - 1,
                                       static_cast<long>(a.expected.size()));
            // For example, start 0 and n 3 on "abcdef" give first 1 and last 2, so "ab".
            std::string part = last >= first ? a.expected.substr(first - 1, last - first + 1) : "";
            return {string_mid(a.s, start, n, true), part};
        }
        }
    }

    // Live heap texts must sit in list order without overlapping, each with its own list index and
    // outside conventional memory. Live low-pool texts must do the same above the first text
    // offset, inside conventional memory, with any near record matching their length and offset.
    // Every live temporary slot from 1 upward must name a string that knows that slot. Dead
    // entries are skipped throughout.
    void check_invariants() {
        const auto& p = string_pool_state();
        ASSERT_LE(p.heap_used, p.heap_size);
        const uint8_t* end_of_previous = p.heap;
        for (uint32_t i = 0; i < p.heap_list.count; ++i) {
            const rt_string* s = p.heap_list.entries[i];
            if (s == dead_entry) continue;
            ASSERT_EQ(s->pool_index, i);
            ASSERT_FALSE(s->in_conventional);
            // Each live text must start at or after the end of the previous live text.
            ASSERT_GE(s->data, end_of_previous) << "heap texts in list order, not overlapping";
            end_of_previous = s->data + s->length;
        }
        ASSERT_LE(end_of_previous, p.heap + p.heap_size);
        ASSERT_LE(p.low_used, p.low_record_top);
        const uint8_t* low_previous = low_segment() + low_first_text_offset;
        for (uint32_t i = 0; i < p.low_list.count; ++i) {
            const rt_string* s = p.low_list.entries[i];
            if (s == dead_entry) continue;
            ASSERT_EQ(s->pool_index, i);
            ASSERT_TRUE(s->in_conventional);
            ASSERT_GE(s->data, low_previous);
            low_previous = s->data + s->length;
            if (s->near_record != nullptr) {
                ASSERT_EQ(read_near_record(s).length, s->length);
                ASSERT_EQ(read_near_record(s).offset, low_offset(s));
            }
        }
        ASSERT_LE(low_previous, low_segment() + p.low_used);
        // Slots start at 1, so slot 0 is never checked.
        for (uint32_t slot = 1; slot < p.temp_next; ++slot) {
            const rt_string* s = p.temp_slots[slot];
            if (s != dead_entry) {
                ASSERT_EQ(s->temp_index, slot);
            }
        }
    }

    std::mt19937 random_;
    std::vector<variable> variables_;
    uint8_t fixed_storage_[6];
};

using string_stress_test = fresh_strings;

// Three seeds with 5,000 statements each. run_one returns at its first failing ASSERT, and
// ASSERT_NO_FATAL_FAILURE then ends the test there, with the seed and statement number in the
// trace.
TEST_F(string_stress_test, random_statements_keep_every_value_and_the_pool_invariants) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        statement_runner runner(seed);
        for (int i = 0; i < 5000; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NO_FATAL_FAILURE(runner.run_one());
        }
    }
#ifdef TERVALA_TINY_STRING_POOLS
    // With tiny pools the statements must have driven the growth paths.
    EXPECT_GT(string_pool_state().heap_size, string_heap_initial_size);
    EXPECT_GT(string_pool_state().heap_list.capacity, string_list_initial_capacity);
    EXPECT_GT(string_pool_state().temp_capacity, string_list_initial_capacity);
#endif
    // The shared space and empty constants must still hold their text after all the statements.
    EXPECT_EQ(text_of(string_space_constant()), " ");
    EXPECT_EQ(text_of(string_empty_constant()), "");
}

} // namespace
