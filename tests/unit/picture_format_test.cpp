/*
 * Exercises the picture-formatting entry points: one per numeric item type, plus a string form.
 * Each call appends the text for one field of a picture string to an output string and returns
 * where the next item should start. That position is the index of the next field, after the
 * literals that follow have been appended, or 0 once the picture is used up, so feeding it back
 * reuses one picture for several items. With an error already pending, the calls return 0 and
 * write nothing. Bad items raise 5 or 13 after any leading literals are written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "host/host_state.h"
#include "services/runtime_error.h"
#include "support/picture_rows.h"
#include "text/picture_format.h"
#include "text/rt_string.h"

using namespace tervala;
using namespace tervala::test;

namespace {

struct picture_format_test : ::testing::Test {
    void SetUp() override {
        // Clearing error_state and the event flag matters: formatting does nothing while an error
        // is pending, and one test checks that raising an error sets event_pending to 1.
        error_state = {};
        host_state.event_pending = 0;
        strings_startup();
    }

    // A permanent string holding text, freed with the fixture.
    rt_string* permanent(std::string_view text) {
        rt_string* s = string_new(static_cast<uint32_t>(text.size()), false);
        // The copy is skipped for empty text because memcpy needs valid pointers even for zero
        // bytes, and an empty view's data pointer may be null.
        if (!text.empty()) std::memcpy(s->data, text.data(), text.size());
        // Every string made here is recorded so that TearDown can free it; the tests never free
        // these strings themselves.
        owned.push_back(s);
        return s;
    }

    void TearDown() override {
        for (rt_string* s : owned)
            string_free(s);
    }

    // Strings handed out by permanent, in creation order, all freed in TearDown.
    std::vector<rt_string*> owned;
};

// Formats one worked item through the entry point of its type.
int32_t format_row(const picture_row& r, rt_string* picture, rt_string* output) {
    // Each branch parses the row's item text with the C conversion of the matching width, so a
    // float row is rounded to float before formatting; every call starts at picture position 0.
    switch (r.type) {
    case kind::i:
        return format_picture_int64(picture, std::strtoll(r.item, nullptr, 10), 0, output);
    case kind::u:
        return format_picture_uint64(picture, std::strtoull(r.item, nullptr, 10), 0, output);
    case kind::s:
        return format_picture_single(picture, std::strtof(r.item, nullptr), 0, output);
    case kind::d:
        return format_picture_double(picture, std::strtod(r.item, nullptr), 0, output);
    case kind::x:
        return format_picture_float80(picture, std::strtold(r.item, nullptr), 0, output);
    }
    // Reached only for a kind value outside the five cases; -1 never equals the expected 0, so
    // such a row fails.
    return -1;
}

TEST_F(picture_format_test, worked_rows_through_the_entry_points) {
    // Both row tables go through the same checks, and each row's picture is used up by its one
    // item, so the call must return 0.
    for (std::span<const picture_row> rows : {std::span<const picture_row>(calculator_rows),
                                              std::span<const picture_row>(other_field_rows)}) {
        for (const picture_row& r : rows) {
            SCOPED_TRACE(std::string(r.picture) + " with " + r.item);
            rt_string* picture = permanent(r.picture);
            // A fresh empty output for each row, so the expected text is the whole result of one
            // call.
            rt_string* output = permanent("");
            EXPECT_EQ(format_row(r, picture, output), 0);
            EXPECT_EQ(string_view_of(output), r.expected);
            EXPECT_EQ(pending_error(), 0);
            // Formatting only reads the picture, which must come back unchanged.
            EXPECT_EQ(string_view_of(picture), r.picture);
        }
    }
}

TEST_F(picture_format_test, output_is_extended_and_the_picture_reused_through_positions) {
    rt_string* picture = permanent("a=## b=##; ");
    rt_string* output = permanent("> ");
    // Trace: the field at index 2 gives " 1", then the literal " b=" is appended and 7, the index
    // of the next field, is returned.
    int32_t next = format_picture_int64(picture, 1, 0, output);
    EXPECT_EQ(next, 7);
    // From 7, 2.5 becomes " 3", then "; " ends the picture and 0 sends the next item back to the
    // start.
    next = format_picture_double(picture, 2.5, next, output);
    EXPECT_EQ(next, 0);
    // Starting over at 0 re-emits "a=" before the field, so the third item lands in the first
    // field again.
    next = format_picture_single(picture, -3.0f, next, output);
    EXPECT_EQ(next, 7);
    EXPECT_EQ(string_view_of(output), "> a= 1 b= 3; a=-3 b=");
    EXPECT_EQ(pending_error(), 0);
}

TEST_F(picture_format_test, string_items_and_the_exponent_letter_of_the_last_number) {
    rt_string* picture = permanent("& is #.#^^^^; ");
    rt_string* output = permanent("");
    rt_string* name = permanent("pi");
    // The string item fills the & field with "pi"; the literal " is " follows, and the call stops
    // at index 5, where the numeric field starts.
    int32_t next = format_picture(picture, 0, output, name);
    EXPECT_EQ(next, 5);
    // The double is written with D as its exponent letter, then "; " ends the picture.
    next = format_picture_double(picture, 3.14159, next, output);
    EXPECT_EQ(next, 0);
    // A null item places the number just read again; its letter is back to E after the call.
    EXPECT_EQ(format_picture(picture, 5, output, nullptr), 0);
    EXPECT_EQ(string_view_of(output), "pi is 0.3D+01; 0.3E+01; ");
}

TEST_F(picture_format_test, a_pending_error_leaves_everything_alone) {
    rt_string* picture = permanent("x ##");
    rt_string* output = permanent("kept");
    raise_error(62);
    // With error 62 already pending, each entry point returns 0 at once and appends nothing,
    // whatever the item.
    EXPECT_EQ(format_picture_int64(picture, 5, 0, output), 0);
    EXPECT_EQ(format_picture_double(picture, std::numeric_limits<double>::infinity(), 0, output),
              0);
    EXPECT_EQ(format_picture(picture, 0, output, picture), 0);
    EXPECT_EQ(string_view_of(output), "kept");
    EXPECT_EQ(pending_error(), 62);
}

TEST_F(picture_format_test, unreadable_reals_raise_5_and_append_nothing) {
    rt_string* picture = permanent("x ##");
    // Infinities of both signs and NaN are each tried at double, float and long double width.
    for (long double v : {std::numeric_limits<long double>::infinity(),
                          -std::numeric_limits<long double>::infinity(),
                          std::numeric_limits<long double>::quiet_NaN()}) {
        // Each attempt clears the error state first, because a still-pending 5 would turn the next
        // call into a no-op and hide whether that call raises.
        error_state = {};
        rt_string* output = permanent("kept");
        EXPECT_EQ(format_picture_double(picture, static_cast<double>(v), 0, output), 0);
        EXPECT_EQ(pending_error(), 5);
        error_state = {};
        EXPECT_EQ(format_picture_single(picture, static_cast<float>(v), 0, output), 0);
        EXPECT_EQ(pending_error(), 5);
        error_state = {};
        EXPECT_EQ(format_picture_float80(picture, v, 0, output), 0);
        EXPECT_EQ(pending_error(), 5);
        EXPECT_EQ(string_view_of(output), "kept");
        // Clearing error_state does not touch host_state, so the flag set by the first raise is
        // still 1 here.
        EXPECT_EQ(host_state.event_pending.load(), 1);
    }
}

TEST_F(picture_format_test, no_field_raises_5_after_the_literals) {
    rt_string* picture = permanent("no field: +.$*");
    rt_string* output = permanent("");
    // The whole picture is literals, so all of it is appended before error 5 reports that no field
    // took the item.
    EXPECT_EQ(format_picture_int64(picture, 5, 0, output), 0);
    EXPECT_EQ(string_view_of(output), "no field: +.$*");
    EXPECT_EQ(pending_error(), 5);
}

TEST_F(picture_format_test, type_mismatch_raises_13_after_the_literals_before_the_field) {
    rt_string* output = permanent("");
    // The first field is a string field, so the double is refused with 13 once the literals before
    // it are out; the numeric field after it is never reached.
    EXPECT_EQ(format_picture_double(permanent("Name: & ##.#"), 1.0, 0, output), 0);
    EXPECT_EQ(string_view_of(output), "Name: ");
    EXPECT_EQ(pending_error(), 13);

    error_state = {};
    rt_string* text_output = permanent("");
    // The reverse case: a string item meets a numeric field first, and only "(" is written.
    EXPECT_EQ(format_picture(permanent("(#.#) &"), 0, text_output, permanent("abc")), 0);
    EXPECT_EQ(string_view_of(text_output), "(");
    EXPECT_EQ(pending_error(), 13);
}

} // namespace
