// Picture formatting of one number. A picture is a single numeric field: an optional leading "+",
// "#" digit positions with commas among those before the point (the digits are then grouped by
// three), and an optional decimal point followed by more "#". It raises nothing itself: it
// reports the error it met, so that worker threads and fuzzers can use it as well.
#pragma once

#include <string>
#include <string_view>

#include "core/runtime_error.h"
#include "text/digit_string.h"

namespace tervala {

// Appends the number laid out in the picture's field: rounded half away from zero at the last
// position, right-aligned, a minus sign taking one integer position (a leading "+" shows the sign
// instead). A number too wide for the field is shown whole behind a "%". A picture that is not
// one such field is refused with error 5 and appends nothing.
error_code lay_out_picture(std::string_view picture, const digit_string& number, std::string& out);

} // namespace tervala
