// The picture engine on plain bytes: the engine lays an item out in the next field of a picture,
// appending the text (with the literal characters around the field) to a byte buffer. It raises
// nothing itself: it reports the error number it met, so that the runtime entry points
// (picture_format.h) and fuzzers can share it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/digit_string.h"

namespace tervala {

// The item one engine call places: a number (digit string) or a string.
struct picture_item {
    const digit_string* number = nullptr; // null for a string item
    std::string_view text;                // the string item
};

struct picture_outcome {
    int32_t next = 0;  // position of the next item's field, 0 when the picture was used up
    int32_t error = 0; // 5 or 13 when the item could not be placed, else 0
};

// Places one item: appends the literal characters before its field, the item, and the literals
// after it up to the next field or the picture's end. `start` is 0 for the first item of a
// statement and then the `next` of the previous call.
picture_outcome lay_out_picture(std::string_view picture, int32_t start, const picture_item& item,
                                std::string& out);

// A double through a picture in one go, error 5 included for infinities and not-a-number
// values (nothing appended then). The whole engine behind one entry, for fuzzing.
picture_outcome lay_out_picture_double(std::string_view picture, int32_t start, double value,
                                       std::string& out);

} // namespace tervala
