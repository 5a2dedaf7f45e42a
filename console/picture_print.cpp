/*
 * Formats a list of values through one picture string into a single output string, then prints it
 * in one call. Each item is dispatched by its variant type to the matching format_picture routine.
 * The position returned for one item is where the next item continues in the picture. An error
 * raised while formatting is held back during the print and restored afterwards.
 */
#include "console/picture_print.h"

#include <cstring>

#include "console/print_text.h"
#include "services/runtime_error.h"
#include "text/picture_format.h"

namespace tervala {

namespace {

// A permanent copy of s.
rt_string* permanent_copy(const rt_string* s) {
    // Both the copy and the output are created with false and released by string_free at the end
    // of print_picture. A zero-length source skips the memcpy.
    rt_string* copy = string_new(static_cast<uint32_t>(s->length), false);
    if (s->length > 0) std::memcpy(copy->data, s->data, static_cast<std::size_t>(s->length));
    return copy;
}

int32_t format_one(rt_string* picture, const picture_value& value, int32_t start,
                   rt_string* output) {
    struct formatter {
        rt_string* picture;
        int32_t start;
        rt_string* output;
        int32_t operator()(int64_t v) { return format_picture_int64(picture, v, start, output); }
        int32_t operator()(uint64_t v) { return format_picture_uint64(picture, v, start, output); }
        int32_t operator()(float v) { return format_picture_single(picture, v, start, output); }
        int32_t operator()(double v) { return format_picture_double(picture, v, start, output); }
        int32_t operator()(long double v) {
            return format_picture_float80(picture, v, start, output);
        }
        int32_t operator()(rt_string* v) { return format_picture(picture, start, output, v); }
    };
    // std::visit calls the operator matching the held type; each returns the picture position the
    // next item starts from.
    return std::visit(formatter{picture, start, output}, value);
}

} // namespace

void print_picture(const rt_string* picture, std::span<const picture_value> items) {
    // Nothing is formatted or printed while an error is already pending.
    if (pending_error() != 0) return;
    rt_string* own_picture = permanent_copy(picture);
    rt_string* output = string_new(0, false);
    int32_t start = 0;
    for (const picture_value& item : items) {
        // Items keep running after a failing one; the output still holds what the earlier ones
        // produced.
        start = format_one(own_picture, item, start, output);
    }
    // What was formatted before a failing item is still shown: the error is set aside while
    // the text is printed and then stays pending for the end of the step.
    const int32_t set_aside = error_state.pending_error;
    error_state.pending_error = 0;
    print_text(output, false);
    if (set_aside != 0) error_state.pending_error = set_aside;
    // The output and the picture copy are freed only after printing, since print_text reads
    // output.
    string_free(output);
    string_free(own_picture);
}

// Lets callers pass a brace list; the span covers the list for the duration of the call.
void print_picture(const rt_string* picture, std::initializer_list<picture_value> items) {
    print_picture(picture, std::span<const picture_value>(items.begin(), items.size()));
}

// Each single-value form is a one-item list through the same path.
void print_picture_int64(const rt_string* picture, int64_t value) {
    print_picture(picture, {picture_value{value}});
}

void print_picture_single(const rt_string* picture, float value) {
    print_picture(picture, {picture_value{value}});
}

void print_picture_double(const rt_string* picture, double value) {
    print_picture(picture, {picture_value{value}});
}

} // namespace tervala
