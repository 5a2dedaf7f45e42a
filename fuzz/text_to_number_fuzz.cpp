// string_to_number over any text, checked against a model of the reading rules written from
// their description: the decimal path through the normalised text and the platform's
// conversion, the exact integer path, and the prefixed integers, of which one too long for 64
// bits reads as 0. The reading is pure: it raises nothing.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/host_state.h"
#include "core/runtime_error.h"
#include "fuzz_input.h"
#include "text/string_to_number.h"

using namespace tervala;

namespace {

// What the model expects: the value, and how many significant digits it kept. The digit count
// decides below whether the comparison must be exact or only close.
struct model_result {
    long double value = 0;
    std::size_t significant_digits = 0;
};

// Any character that is not a hex digit gives 99, which is at least every base, so it stops the
// digit loop in prefixed.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// rest starts just after the '&' and needs a base letter plus at least one more character, or the
// result is 0. Leading zeros are skipped and not counted. The accumulator may wrap, but any result
// with too many digits is thrown away.
model_result prefixed(std::string_view rest) {
    model_result r;
    if (rest.size() < 2) return r;
    int base;
    switch (rest[0]) {
    case 'H':
    case 'h':
        base = 16;
        break;
    case 'O':
    case 'o':
        base = 8;
        break;
    case 'B':
    case 'b':
        base = 2;
        break;
    default:
        return r;
    }
    uint64_t accumulator = 0;
    std::size_t significant = 0;
    char first = 0;
    for (std::size_t k = 1; k < rest.size(); ++k) {
        const int d = digit_value(rest[k]);
        if (d >= base) break;
        if (d == 0 && significant == 0) continue;
        if (significant == 0) first = rest[k];
        ++significant;
        accumulator = accumulator * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    // Hex allows 16 digits and binary 64, which is 64 bits each. Octal allows 21 digits (63 bits),
    // or 22 when the first digit is '1', since that makes exactly 64 bits.
    const bool too_many = (base == 16 && significant > 16) || (base == 2 && significant > 64) ||
                          (base == 8 && significant > 21 && !(significant == 22 && first == '1'));
    if (too_many) return r;
    // The 64 bits are read as signed, so &HFFFFFFFFFFFFFFFF reads as -1.
    r.value = static_cast<long double>(static_cast<int64_t>(accumulator));
    return r;
}

// The states are: 0 at the start, 1 for the sign or integer digits, 2 after the point, 3 after the
// exponent letter, 4 for the exponent sign or digits. Spaces and tabs are skipped anywhere, and
// the first character that does not fit ends the reading.
model_result model(std::string_view t) {
    int state = 0;
    bool negative = false;
    std::string significant;
    int64_t integer_digits = 0;
    uint64_t integer_value = 0;
    int64_t exponent = 0;
    int exponent_digits = 0;
    bool exponent_negative = false;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const char c = t[k];
        if (c == ' ' || c == '\t') continue;
        if (c == '&') {
            if (state == 0) return prefixed(t.substr(k + 1));
            break;
        }
        if (c == '-' || c == '+') {
            if (state == 0) {
                negative = c == '-';
                state = 1;
                continue;
            }
            if (state == 3) {
                exponent_negative = c == '-';
                state = 4;
                continue;
            }
            break;
        }
        if (c >= '0' && c <= '9') {
            const int d = c - '0';
            if (state <= 1) {
                state = 1;
                if (d == 0 && significant.empty()) continue;
                significant.push_back(c);
                ++integer_digits;
                integer_value = integer_value * 10 + static_cast<uint64_t>(d);
            } else if (state == 2) {
                // Zeros after the point that come before any significant digit lower
                // integer_digits. For "0.005", integer_digits becomes -2 and the significant
                // digits are "5".
                if (d == 0 && significant.empty()) {
                    --integer_digits;
                    continue;
                }
                significant.push_back(c);
            } else {
                state = 4;
                if (d == 0 && exponent_digits == 0) continue;
                // A 19th exponent digit ends the reading, so the exponent always fits in int64.
                if (exponent_digits == 18) break;
                exponent = exponent * 10 + d;
                ++exponent_digits;
            }
            continue;
        }
        if (c == '.') {
            if (state <= 1) {
                state = 2;
                continue;
            }
            break;
        }
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            if (state <= 2) {
                state = 3;
                continue;
            }
            break;
        }
        break;
    }
    model_result r;
    r.significant_digits = significant.size();
    if (significant.empty()) return r;
    // This is the exact integer path: no exponent, no digits after the point, and at most 18
    // digits, so integer_value is below 10^18 and exact. "1.0" does not take it, because its
    // significant digits are "10" against 1 integer digit.
    if (exponent == 0 && static_cast<int64_t>(significant.size()) == integer_digits &&
        integer_digits <= 18) {
        const auto v = static_cast<long double>(integer_value);
        r.value = negative ? -v : v;
        return r;
    }
    // e is the power of ten of the first significant digit. For "123.4E2": digits "1234",
    // integer_digits 3 and exponent 2 give e = 4, so the text is "1.234E4".
    const int64_t e = (exponent_negative ? -exponent : exponent) + integer_digits - 1;
    std::string text = negative ? "-" : "";
    text.push_back(significant[0]);
    if (significant.size() > 1) {
        text.push_back('.');
        text.append(significant, 1);
    }
    text += "E" + std::to_string(e);
    r.value = std::strtold(text.c_str(), nullptr);
    return r;
}

// NaN never matches. signbit tells -0 apart from +0.
bool same(long double a, long double b) {
    if (std::isnan(a) || std::isnan(b)) return false;
    return a == b && std::signbit(a) == std::signbit(b);
}

// The allowed gap is 1e-17 relative to b. An infinity matches only through same.
bool close(long double a, long double b) {
    if (same(a, b)) return true;
    if (std::isinf(a) || std::isinf(b)) return false;
    return std::fabs(a - b) <= std::fabs(b) * 1e-17L;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Error and host state are cleared so that the checks below see only this one call.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    reset_error_state();
    host_state.reset();

    const long double value = string_to_number(text);
    const model_result expected = model(text);
    FUZZ_CHECK(!std::isnan(value));
    FUZZ_CHECK(!error_pending() && !host_state.event_pending.load());
    // Beyond the digits the reader provides for, its bounding may round the last place.
    if (expected.significant_digits <= 200)
        FUZZ_CHECK(same(value, expected.value));
    else
        FUZZ_CHECK(close(value, expected.value));
    return 0;
}
