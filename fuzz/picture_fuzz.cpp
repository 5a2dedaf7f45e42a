// The picture engine over any picture and any items: numbers of every kind the report prints
// (infinities and not-a-number values included) and strings, several items through one picture
// the way a statement chains them.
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

// Digits long enough for the exact writing of any double, plus sign, point and exponent.
constexpr std::size_t max_item_growth = 1200;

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fuzz_input in(data, size);
    const uint8_t header = in.byte();
    const int items = 1 + (header & 3);
    uint8_t kinds[4];
    for (auto& k : kinds)
        k = in.byte();
    std::string_view texts[4];
    std::optional<digit_string> numbers[4];
    for (int i = 0; i < items; ++i) {
        if ((kinds[i] & 0x80) != 0)
            texts[i] = in.short_text();
        else
            numbers[i] = take_number(in, kinds[i]);
    }
    const std::string_view picture = in.text(max_picture);

    std::string out;
    int32_t start = 0;
    for (int i = 0; i < items; ++i) {
        const std::size_t before = out.size();
        picture_outcome r;
        if ((kinds[i] & 0x80) != 0) {
            r = lay_out_picture(picture, start, {nullptr, texts[i]}, out);
        } else if (numbers[i]) {
            r = lay_out_picture(picture, start, {&*numbers[i], {}}, out);
        } else {
            // Infinity or not-a-number: the report's picture item refuses it without text.
            const report_item item = picture_double(picture, std::nan(""));
            FUZZ_CHECK(item.error == error_code::illegal_function_call && item.text.empty());
            break;
        }
        FUZZ_CHECK(r.error == error_code::none || r.error == error_code::illegal_function_call ||
                   r.error == error_code::type_mismatch);
        FUZZ_CHECK(r.next >= 0 && static_cast<std::size_t>(r.next) <= picture.size());
        // A call lays out at most the picture once round plus the item itself.
        FUZZ_CHECK(out.size() - before <= 2 * picture.size() + texts[i].size() + max_item_growth);
        if (r.error != error_code::none) break;
        start = r.next;
    }
    return 0;
}
