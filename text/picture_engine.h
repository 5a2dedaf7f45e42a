// Picture formatting: an item laid out in the next field of a picture, the text (with the
// literal characters around the field) appended to a byte buffer. It raises nothing itself: it
// reports the error it met, so that worker threads and fuzzers can use it as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/runtime_error.h"
#include "text/digit_string.h"

namespace tervala {

// The item one engine call places: a number (digit string) or a string.
struct picture_item {
    const digit_string* number = nullptr; // null for a string item
    std::string_view text;                // the string item
};

struct picture_outcome {
    int32_t next = 0;  // position of the next item's field, 0 when the picture was used up
    error_code error = error_code::none; // why the item could not be placed
};

// Places one item: appends the literal characters before its field, the item, and the literals
// after it up to the next field or the picture's end. `start` is 0 for the first item of a
// statement and then the `next` of the previous call.
picture_outcome lay_out_picture(std::string_view picture, int32_t start, const picture_item& item,
                                std::string& out);

} // namespace tervala
