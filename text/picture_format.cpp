/*
 * Turns numbers and items into picture text appended to a runtime string. Each numeric entry point
 * converts its value to a digit_string, stores it in current_number and calls format_picture with
 * no item, which points lay_out_picture at current_number; a given item is passed as its bytes
 * instead. The laid-out text is appended to output before any error the layout reports is raised.
 * With an error already pending, nothing is done and 0 is returned.
 */
#include "text/picture_format.h"

#include <cstring>
#include <optional>
#include <string>

#include "services/runtime_error.h"
#include "text/picture_engine.h"
#include "text/string_functions.h"

namespace tervala {

namespace {

// The number that the numeric entry points hand to format_picture.
digit_string current_number;

// A null string reads as no bytes.
std::string_view bytes_of(const rt_string* s) {
    return s == nullptr ? std::string_view{} : string_view_of(s);
}

// Extends output by text without changing what it holds already.
void append_to(rt_string* output, const std::string& text) {
    // Empty text allocates nothing and leaves output as it was.
    if (text.empty()) return;
    rt_string* piece = string_new(static_cast<uint32_t>(text.size()), true);
    std::memcpy(piece->data, text.data(), text.size());
    string_assign(output, string_concat(output, piece));
}

int32_t format_number(rt_string* picture, std::optional<digit_string> digits, int32_t start,
                      rt_string* output) {
    if (pending_error() != 0) return 0;
    // Digit conversion gives no value for infinities and not-a-number.
    if (!digits) {
        raise_error(5); // an infinity or not-a-number value has no digits to show
        return 0;
    }
    current_number = std::move(*digits);
    const int32_t next = format_picture(picture, start, output, nullptr);
    // Each numeric call leaves the exponent letter set back to 'E'.
    current_number.exponent_letter = 'E';
    return next;
}

} // namespace

int32_t format_picture(rt_string* picture, int32_t start, rt_string* output, rt_string* item) {
    if (pending_error() != 0) return 0;
    const picture_item placed =
        item == nullptr ? picture_item{&current_number, {}} : picture_item{nullptr, bytes_of(item)};
    std::string text;
    const picture_outcome outcome = lay_out_picture(bytes_of(picture), start, placed, text);
    append_to(output, text);
    if (outcome.error != 0) raise_error(outcome.error);
    // The position the layout reports as next is handed back to the caller.
    return outcome.next;
}

int32_t format_picture_int64(rt_string* picture, int64_t value, int32_t start, rt_string* output) {
    return format_number(picture, digits_of_int64(value), start, output);
}

int32_t format_picture_uint64(rt_string* picture, uint64_t value, int32_t start,
                              rt_string* output) {
    return format_number(picture, digits_of_uint64(value), start, output);
}

int32_t format_picture_single(rt_string* picture, float value, int32_t start, rt_string* output) {
    return format_number(picture, digits_of_single(value), start, output);
}

int32_t format_picture_double(rt_string* picture, double value, int32_t start, rt_string* output) {
    return format_number(picture, digits_of_double(value), start, output);
}

int32_t format_picture_float80(rt_string* picture, long double value, int32_t start,
                               rt_string* output) {
    return format_number(picture, digits_of_float80(value), start, output);
}

} // namespace tervala
