/*
 * Tests the runtime string pool. String descriptors point at text in a growable heap; temporaries
 * sit in numbered slots above a mark; released descriptors go on a free list. Literals point at
 * constant text, fixed-length strings use caller storage, and a low segment gives its strings near
 * records written downward from its top. Heap strings are laid out in order with 32 bytes of slack
 * behind each. A string grows in place over slack and dead text up to the next live string, and
 * otherwise moves to the fill mark. Freeing the newest strings rewinds the fill mark, and
 * compaction closes the larger gaps. Assignment copies text unless it can take over a temporary
 * from the same pool. Running out of low-segment room ends the process with a numbered critical
 * error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/string_test_support.h"
#include "text/string_limits.h"

using namespace tervala;
using namespace tervala::testing;

namespace {

using rt_string_test = fresh_strings;

TEST_F(rt_string_test, start_up_makes_the_two_constant_low_strings_with_near_records) {
    const auto& p = string_pool_state();
    // After start-up the heap is empty at its initial size. Slot 0 is never handed to a temporary,
    // and non-temporary strings keep temp_index 0.
    EXPECT_EQ(p.heap_size, string_heap_initial_size);
    EXPECT_EQ(p.heap_used, 0u);
    EXPECT_EQ(p.temp_next, 1u);
    // The empty and space constants share their text at low_first_text_offset, so only the space's
    // one byte is used.
    EXPECT_EQ(p.low_used, low_first_text_offset + 1);
    EXPECT_EQ(p.low_record_top, low_segment_size - low_reserved_top - 2 * near_record_size);

    rt_string* empty = string_empty_constant();
    rt_string* space = string_space_constant();
    EXPECT_EQ(text_of(empty), "");
    EXPECT_EQ(text_of(space), " ");
    EXPECT_TRUE(empty->in_conventional && space->in_conventional);
    EXPECT_FALSE(empty->temporary || space->temporary);
    // The empty constant's record sits 4 bytes below the reserved top and the space's 8 below, so
    // records are laid downward.
    EXPECT_EQ(empty->near_record_offset, low_segment_size - low_reserved_top - 4);
    EXPECT_EQ(space->near_record_offset, low_segment_size - low_reserved_top - 8);
    EXPECT_EQ(read_near_record(empty).length, 0);
    EXPECT_EQ(read_near_record(empty).offset, low_first_text_offset);
    EXPECT_EQ(read_near_record(space).length, 1);
    EXPECT_EQ(read_near_record(space).offset, low_first_text_offset);
    // The reserved bytes at the very top stay zero.
    for (uint32_t i = 0; i < low_reserved_top; ++i) {
        EXPECT_EQ(low_segment()[low_segment_size - 1 - i], 0);
    }
}

TEST_F(rt_string_test, new_heap_strings_leave_32_bytes_of_slack_and_are_listed_in_order) {
    uint32_t mark = string_temp_mark();
    rt_string* a = string_new(5, false);
    rt_string* b = string_new(0, true);
    const auto& p = string_pool_state();
    EXPECT_EQ(heap_offset(a), 0u);
    // b starts after a's 5 bytes and 32 bytes of slack. Even zero-length b takes its slack, so
    // heap_used is 5 + 64 = 69.
    EXPECT_EQ(heap_offset(b), 5u + string_slack);
    EXPECT_EQ(p.heap_used, 5u + 2 * string_slack);
    EXPECT_EQ(p.heap_list.entries[a->pool_index], a);
    EXPECT_EQ(b->pool_index, a->pool_index + 1);
    EXPECT_EQ(a->temp_index, 0u);
    EXPECT_TRUE(b->temporary);
    // A temporary takes the slot at the current mark, and that slot points back at it.
    EXPECT_EQ(b->temp_index, mark);
    EXPECT_EQ(p.temp_slots[mark], b);
}

TEST_F(rt_string_test, literal_is_a_read_only_temporary_over_the_constant_text) {
    static const char text[] = "far field";
    rt_string* all = string_new_literal(text);
    rt_string* part = string_new_literal(text, 3);
    rt_string* none = string_new_literal(nullptr);
    // There is no copy: the descriptor's data is the constant text itself.
    EXPECT_EQ(all->data, reinterpret_cast<const uint8_t*>(text));
    EXPECT_EQ(all->length, 9);
    EXPECT_EQ(text_of(part), "far");
    EXPECT_EQ(none->length, 0);
    EXPECT_TRUE(all->read_only && all->temporary);
    // Literals take no heap space and no heap list entry.
    EXPECT_EQ(string_pool_state().heap_list.count, 0u);
}

TEST_F(rt_string_test, released_descriptors_are_reused_first_and_come_back_cleared) {
    rt_string* t = string_new_literal("abc");
    string_free(t);
    rt_string* again = string_new(4, false);
    // The descriptor just released is the first one reused, here for a heap string of a different
    // kind.
    EXPECT_EQ(again, t);
    EXPECT_FALSE(again->read_only || again->temporary || again->fixed_length);
    EXPECT_EQ(again->temp_index, 0u);
}

TEST_F(rt_string_test, fixed_length_assignment_pads_with_spaces_and_cuts) {
    uint8_t storage[5];
    rt_string* f = string_new_fixed(storage, 5, false);
    uint32_t mark = string_temp_mark();
    string_assign(f, string_new_literal("abc"));
    // Three characters go into five places, and the rest is padded with spaces.
    EXPECT_EQ(text_of(f), "abc  ");
    string_assign(f, string_new_literal("abcdefg"));
    // Seven characters are cut to five; the length and storage never change.
    EXPECT_EQ(text_of(f), "abcde");
    EXPECT_EQ(f->length, 5);
    EXPECT_EQ(f->data, storage);
    EXPECT_EQ(string_temp_mark(), mark) << "the literal sources are consumed";
}

TEST_F(rt_string_test, assignment_steals_a_temporary_of_the_same_pool_without_copying) {
    rt_string* v = permanent_string("old");
    uint32_t mark = string_temp_mark();
    // t is the newest heap string and is a temporary, so its text and list entry can be handed to
    // v.
    rt_string* t = temporary_string("stolen text");
    uint8_t* text = t->data;
    uint32_t entry = t->pool_index;

    EXPECT_EQ(string_assign(v, t), v);
    const auto& p = string_pool_state();
    EXPECT_EQ(v->data, text);
    EXPECT_EQ(text_of(v), "stolen text");
    EXPECT_EQ(v->pool_index, entry);
    EXPECT_EQ(p.heap_list.entries[entry], v);
    // v was the first heap string, so its old entry at index 0 is the one marked dead.
    EXPECT_EQ(p.heap_list.entries[0], dead_entry) << "v's old entry is dead";
    // Taking over t also gives back t's slot, so temp_next returns to the mark.
    EXPECT_EQ(p.temp_next, mark);
    ASSERT_GT(p.free_count, 0u);
    EXPECT_EQ(p.free_descriptors[p.free_count - 1], t) << "t's descriptor was released";
}

TEST_F(rt_string_test, assignment_from_a_literal_or_another_pool_copies) {
    static const char text[] = "copied";
    rt_string* v = string_new(0, false);
    uint32_t mark = string_temp_mark();
    string_assign(v, string_new_literal(text));
    // Literal text is constant and not held in the pool, so it is copied into the heap.
    EXPECT_NE(v->data, reinterpret_cast<const uint8_t*>(text));
    EXPECT_EQ(text_of(v), "copied");

    rt_string* low = string_new_low(2, true);
    low->data[0] = 'l';
    low->data[1] = 'o';
    uint8_t* low_text = low->data;
    string_assign(v, low);
    // A temporary of the low pool is copied as well, since it lives in the other pool, and its
    // slot is still released.
    EXPECT_NE(v->data, low_text);
    EXPECT_EQ(text_of(v), "lo");
    EXPECT_EQ(string_temp_mark(), mark);
}

TEST_F(rt_string_test, longer_assignment_grows_in_place_or_relocates_behind_the_fill_mark) {
    rt_string* v = string_new(0, false);
    uint8_t* place = v->data;
    string_assign(v, string_new_literal("hello world"));
    EXPECT_EQ(v->data, place) << "the last string grows in place";
    // v is the last heap string, so it grows over its own slack, and the fill mark lands right
    // after its 11 bytes.
    EXPECT_EQ(string_pool_state().heap_used, heap_offset(v) + 11) << "no slack after growth";

    rt_string* w = permanent_string("next");
    // w follows v's 11 bytes directly, with no slack between them.
    EXPECT_EQ(w->data, v->data + 11);
    string_assign(v, string_new_literal("hello"));
    EXPECT_EQ(v->data, place) << "a shorter text stays";
    string_assign(v, string_new_literal("hello world"));
    EXPECT_EQ(v->data, place) << "grows over its own former text up to w";
    std::size_t fill = string_pool_state().heap_used;
    // Thirteen bytes would run into w, so v's text moves to the fill mark.
    string_assign(v, string_new_literal("hello world!!"));
    EXPECT_EQ(heap_offset(v), fill) << "blocked by w: relocated to the fill mark";
    EXPECT_EQ(text_of(v), "hello world!!");
    EXPECT_EQ(text_of(w), "next");
    EXPECT_EQ(string_pool_state().heap_list.entries[v->pool_index], v);
}

TEST_F(rt_string_test, a_string_grows_over_dead_space_before_the_next_live_one) {
    rt_string* v = permanent_string("v");
    rt_string* dead = permanent_string("dead");
    rt_string* w = permanent_string("w");
    string_free(dead);
    uint8_t* place = v->data;
    // longer reaches exactly to w's first byte, spanning v's place, v's slack and the freed string
    // with its slack.
    std::string longer(static_cast<std::size_t>(w->data - v->data), 'x');
    string_assign(v, string_new_literal(longer.c_str()));
    EXPECT_EQ(v->data, place);
    EXPECT_EQ(text_of(v), longer);
    EXPECT_EQ(text_of(w), "w");
}

TEST_F(rt_string_test, freeing_the_newest_heap_strings_rewinds_heap_used) {
    rt_string* a = permanent_string("first");
    rt_string* b = permanent_string("second");
    rt_string* c = permanent_string("third");
    const auto& p = string_pool_state();
    std::size_t used = p.heap_used;
    string_free(a);
    EXPECT_EQ(p.heap_used, used) << "freeing an older string waits for compaction";
    string_free(c);
    // Freeing c, the newest, rewinds the fill mark to b's end plus slack: the 6 bytes of "second"
    // and 32 more.
    EXPECT_EQ(p.heap_used, heap_offset(b) + 6 + string_slack);
    rt_string* d = permanent_string("fourth");
    EXPECT_EQ(heap_offset(d), heap_offset(b) + 6 + string_slack);
    string_free(d);
    // With b gone, the rewind also passes over a, which was freed earlier.
    string_free(b);
    EXPECT_EQ(p.heap_used, 0u) << "no heap string remains";
    EXPECT_EQ(p.heap_list.count, 0u);
}

TEST_F(rt_string_test, cleanup_frees_the_temporaries_above_the_mark_and_passes_the_value) {
    rt_string* before = temporary_string("kept");
    uint32_t mark = string_temp_mark();
    rt_string* kept_permanent = permanent_string("permanent");
    temporary_string("one");
    string_new_literal("two");
    rt_string* consumed = temporary_string("three");
    string_free(consumed);
    // Cleanup releases the temporaries from the mark up, including the literal, and returns -1,
    // the value passed in.
    EXPECT_EQ(string_cleanup(mark, -1), -1);
    const auto& p = string_pool_state();
    EXPECT_EQ(p.temp_next, mark);
    // A temporary below the mark keeps its slot.
    EXPECT_EQ(p.temp_slots[before->temp_index], before);
    EXPECT_EQ(text_of(kept_permanent), "permanent");
    // The heap temporaries made after the permanent string are gone, so the fill mark rewinds to
    // the permanent string's end plus slack.
    EXPECT_EQ(p.heap_used, heap_offset(kept_permanent) + 9 + string_slack);
}

TEST_F(rt_string_test, freeing_a_temporary_below_the_top_leaves_temp_next_until_the_top_goes) {
    uint32_t mark = string_temp_mark();
    rt_string* low = string_new_literal("a");
    rt_string* high = string_new_literal("b");
    string_free(low);
    // Two slots were taken; freeing the lower one leaves a dead slot under the top.
    EXPECT_EQ(string_temp_mark(), mark + 2);
    string_free(high);
    EXPECT_EQ(string_temp_mark(), mark) << "walks down over the dead slot too";
}

TEST_F(rt_string_test, a_statement_with_more_temporaries_than_the_list_holds_grows_it) {
    const auto& p = string_pool_state();
    uint32_t capacity = p.temp_capacity;
    uint32_t mark = string_temp_mark();
    std::vector<rt_string*> made;
    // Slots 1 to capacity fill the list; one more makes it grow.
    for (uint32_t i = 0; i <= capacity; ++i)
        made.push_back(string_new_literal("t"));
    // The slot list doubles when full, and every temporary keeps the index it was given,
    // consecutive from the mark.
    EXPECT_EQ(p.temp_capacity, capacity * 2);
    for (std::size_t i = 0; i < made.size(); ++i) {
        ASSERT_EQ(p.temp_slots[made[i]->temp_index], made[i]);
        ASSERT_EQ(made[i]->temp_index, mark + i);
    }
    uint32_t free_before = p.free_count;
    string_cleanup(mark, 0);
    EXPECT_EQ(p.temp_next, mark);
    // Every descriptor released by the cleanup goes on the free list.
    EXPECT_EQ(p.free_count, free_before + made.size());
}

TEST_F(rt_string_test, full_heap_list_is_trimmed_over_dead_entries_and_grows_when_half_full) {
    const auto& p = string_pool_state();
    uint32_t capacity = p.heap_list.capacity;
    std::vector<rt_string*> kept;
    std::vector<rt_string*> made;
    for (uint32_t i = 0; i <= capacity; ++i) {
        // Each string holds one letter cycling through a to z, so its content shows where it came
        // from after the list is rearranged.
        made.push_back(string_new(1, false));
        made.back()->data[0] = static_cast<uint8_t>('a' + i % 26);
    }
    // Every other entry dies; the newest stays so that the count does not rewind.
    for (uint32_t i = 0; i <= capacity; ++i) {
        if (i % 2 == 0 || i == capacity) {
            kept.push_back(made[i]);
        } else {
            string_free(made[i]);
        }
    }
    ASSERT_EQ(p.heap_list.count, capacity + 1);
    // Its index equals the number of live strings, so the dead entries were dropped before it was
    // added.
    rt_string* next = string_new(0, false);
    std::size_t live = kept.size();
    EXPECT_EQ(next->pool_index, live);
    // Whether the list also doubled depends on how the live count compares with half the capacity.
    EXPECT_EQ(p.heap_list.capacity, live >= capacity / 2 ? capacity * 2 : capacity);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i]->pool_index, i);
        ASSERT_EQ(p.heap_list.entries[i], kept[i]);
        // kept[i] came from made[2 * i], except the last, which came from made[capacity].
        uint32_t original = i + 1 == kept.size() ? capacity : static_cast<uint32_t>(2 * i);
        ASSERT_EQ(kept[i]->data[0], 'a' + original % 26);
    }
}

TEST_F(rt_string_test, compaction_moves_only_strings_behind_a_gap_above_32_bytes) {
    rt_string* a = permanent_string(std::string(10, 'a'));
    rt_string* b = permanent_string("bbbb");
    rt_string* c = permanent_string("cccc");
    rt_string* d = permanent_string("dddd");
    std::size_t b_offset = heap_offset(b);
    // b now sits exactly 32 bytes behind a's end, c 33 bytes behind b's.
    string_assign(b, string_new_literal("bbb"));
    rt_string* gap = permanent_string("gap");
    rt_string* e = permanent_string("eeee");
    // The freed string leaves a hole between d and e.
    string_free(gap);

    string_heap_compact(0);
    EXPECT_EQ(heap_offset(a), 0u);
    EXPECT_EQ(heap_offset(b), b_offset) << "a gap of 32 bytes is left";
    EXPECT_EQ(heap_offset(c), b_offset + 3) << "a gap of 33 bytes is closed";
    // Once c has moved, d and e are packed behind it with no slack, although d's own gap behind c
    // was only 32 bytes.
    EXPECT_EQ(heap_offset(d), b_offset + 7);
    EXPECT_EQ(heap_offset(e), b_offset + 11);
    EXPECT_EQ(string_pool_state().heap_used, b_offset + 15) << "packed without slack";
    EXPECT_EQ(text_of(a), std::string(10, 'a'));
    EXPECT_EQ(text_of(b), "bbb");
    EXPECT_EQ(text_of(c), "cccc");
    EXPECT_EQ(text_of(d), "dddd");
    EXPECT_EQ(text_of(e), "eeee");
}

TEST_F(rt_string_test, heap_growth_keeps_every_string_intact) {
    const auto& p = string_pool_state();
    std::size_t size = p.heap_size;
    std::vector<std::pair<rt_string*, std::string>> made;
    // Strings are added until the heap has to grow, and every third one is freed at once to leave
    // holes.
    for (int i = 0; p.heap_size == size; ++i) {
        // The leading number makes each text distinct, and up to 96 x's vary the lengths.
        std::string text = std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
        made.emplace_back(permanent_string(text), text);
        if (i % 3 == 0) {
            string_free(made.back().first);
            made.pop_back();
        }
    }
    EXPECT_GT(p.heap_size, size);
    for (const auto& [s, text] : made) {
        ASSERT_EQ(text_of(s), text);
        // Every surviving string points into the current heap and ends within its used part.
        ASSERT_GE(s->data, p.heap);
        ASSERT_LE(s->data + s->length, p.heap + p.heap_used);
    }
}

TEST_F(rt_string_test, near_records_follow_assignment_steal_and_compaction) {
    rt_string* v = string_new_low(0, false);
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(read_near_record(v).length, v->length);
        EXPECT_EQ(read_near_record(v).offset, low_offset(v));
    };
    // A low string grows in place, and its near record must follow the new length.
    string_assign(v, string_new_literal("grown in place"));
    check("growth");
    rt_string* t = string_new_low(5, true);
    std::memcpy(t->data, "stole", 5);
    string_assign(v, t);
    EXPECT_EQ(text_of(v), "stole");
    check("steal");
    rt_string* w = string_new_low(3, false);
    std::memcpy(w->data, "www", 3);
    uint16_t w_before = low_offset(w);
    // After the steal, v's text lies behind the dead text at its old place, which compaction
    // closes.
    low_pool_compact(0);
    EXPECT_LT(low_offset(v), w_before) << "the dead text in front was squeezed out";
    EXPECT_EQ(text_of(v), "stole");
    EXPECT_EQ(text_of(w), "www");
    check("compaction");
    EXPECT_EQ(read_near_record(w).offset, low_offset(w));
    // The constants at the bottom of the low segment survive compaction.
    EXPECT_EQ(text_of(string_space_constant()), " ");
}

TEST_F(rt_string_test, fixed_string_in_the_low_segment_gets_a_near_record) {
    // Storage inside the low segment, 40000 bytes from its start.
    uint8_t* storage = low_segment() + 40000;
    rt_string* f = string_new_fixed(storage, 4, false);
    ASSERT_NE(f->near_record, nullptr);
    string_assign(f, string_new_literal("ab"));
    // A fixed string keeps its length, so the record reads 4 even after a two-character
    // assignment.
    EXPECT_EQ(read_near_record(f).length, 4);
    EXPECT_EQ(read_near_record(f).offset, 40000);
    uint8_t outside[4];
    // Storage outside the low segment gets no record.
    EXPECT_EQ(string_new_fixed(outside, 4, false)->near_record, nullptr);
}

using rt_string_death = fresh_strings;

TEST_F(rt_string_death, low_pool_without_room_after_compaction_is_critical_13) {
    // The request does not fit even after compaction, so the process ends with code 0 and critical
    // error 13.
    EXPECT_EXIT(string_new_low(70000, true), ::testing::ExitedWithCode(0),
                "\\[Critical Error #13\\] Out of memory");
}

TEST_F(rt_string_death, near_records_meeting_the_text_is_critical_14) {
    // Each empty low string still adds a near record, so the records creep down until they meet
    // the text.
    EXPECT_EXIT(
        {
            for (;;)
                string_new_low(0, false);
        },
        ::testing::ExitedWithCode(0), "\\[Critical Error #14\\] Out of memory");
}

TEST_F(rt_string_death, fixed_string_record_meeting_the_text_is_critical_15) {
    // Each fixed string over storage inside the low segment adds a record, until the records reach
    // the text area.
    EXPECT_EXIT(
        {
            for (;;)
                string_new_fixed(low_segment() + 300, 1, false);
        },
        ::testing::ExitedWithCode(0), "\\[Critical Error #15\\] Out of memory");
}

} // namespace
