// Picture formatting on runtime strings: each call writes one item into the next field of a
// picture and appends the text, with the literal characters around the field, to an output
// string. Errors 5 and 13 are raised; while an error is pending every entry point returns 0 at
// once and leaves the output alone. Program thread only.
#pragma once

#include <cstdint>

#include "text/rt_string.h"

namespace tervala {

// Each returns the position of the next item's field in the picture, or 0 when the picture was
// used up or the item could not be placed. Pass 0 as start for the first item of a statement and
// the returned position for each further item through the same picture.
int32_t format_picture_int64(rt_string* picture, int64_t value, int32_t start, rt_string* output);
int32_t format_picture_uint64(rt_string* picture, uint64_t value, int32_t start, rt_string* output);
int32_t format_picture_single(rt_string* picture, float value, int32_t start, rt_string* output);
int32_t format_picture_double(rt_string* picture, double value, int32_t start, rt_string* output);
int32_t format_picture_float80(rt_string* picture, long double value, int32_t start,
                               rt_string* output);

// Places the string item, or with a null item the number that the last numeric entry point
// read. Neither the picture nor the item is consumed.
int32_t format_picture(rt_string* picture, int32_t start, rt_string* output, rt_string* item);

} // namespace tervala
