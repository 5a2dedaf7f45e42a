// The picture engine over any picture and any number of every kind the report prints (infinities
// and not-a-number values included). A picture that is one numeric field lays the number out in
// exactly the field's width (one more for a minus that has no integer position), or shows it
// whole behind a "%" when it is too wide; anything else is refused with error 5 and no text.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/results_report.h"
#include "fuzz_input.h"
#include "text/digit_string.h"
#include "text/picture_engine.h"

using namespace tervala;

namespace {

constexpr std::size_t max_picture = 300;

std::optional<digit_string> take_number(fuzz::fuzz_input& in, uint8_t kind) {
    switch (kind % 5) {
    case 0:
        return digits_of_double(in.value<double>());
    case 1:
        return digits_of_single(in.value<float>());
    case 2:
    case 3:
        return digits_of_int64(in.value<int64_t>());
    default: {
        // Values near the rounding edges of fields: small integers scaled by a power of ten.
        const auto mantissa = static_cast<double>(in.value<int32_t>());
        const int exponent = static_cast<int8_t>(in.byte()) % 40;
        return digits_of_double(mantissa * std::pow(10.0, exponent));
    }
    }
}

bool is_field_character(char c) {
    return c == '#' || c == ',' || c == '.' || c == '+';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fuzz_input in(data, size);
    const std::optional<digit_string> number = take_number(in, in.byte());
    const std::string_view picture = in.text(max_picture);

    if (!number) {
        // Infinity or not-a-number: the report's picture item refuses it without text.
        const report_item item = picture_double(picture, std::nan(""));
        FUZZ_CHECK(item.error == error_code::illegal_function_call && item.text.empty());
        return 0;
    }
    std::string out;
    const error_code e = lay_out_picture(picture, *number, out);
    if (e != error_code::none) {
        FUZZ_CHECK(e == error_code::illegal_function_call && out.empty());
        return 0;
    }
    FUZZ_CHECK(picture.find_first_of("#") != std::string_view::npos);
    for (const char c : picture)
        FUZZ_CHECK(is_field_character(c));
    if (out.empty() || out[0] != '%') {
        // A minus in a field without an integer position and without a plus has no place of its
        // own: the text is one wider, as ".##" shows -.00 for a tiny negative number.
        const bool extra_sign = number->negative && picture.find('+') == std::string_view::npos &&
                                picture.find_first_of("#,") >= picture.find('.');
        FUZZ_CHECK(out.size() == picture.size() + (extra_sign ? 1 : 0));
    }
    for (const char c : out)
        FUZZ_CHECK((c >= '0' && c <= '9') || c == ' ' || c == '%' || is_field_character(c) ||
                   c == '-');
    return 0;
}
