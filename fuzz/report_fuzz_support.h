// What the output fuzz targets share: reports built from the input, and UTF-8 decoded by code
// point value (a second way to the rules the writers follow) for the checks of their output.
// Header-only, so that the libFuzzer build and the gcc replay build share it.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "report/model/result_set.h"

// The checks of the writers' output are left out of the coverage that steers the fuzzer: their
// own branches say nothing about the writers, and tracing every byte they read would cost more
// than the writers themselves.
#if defined(__clang__)
#define CHECKER __attribute__((no_sanitize("coverage")))
#else
#define CHECKER
#endif

namespace tervala::fuzz {

// The code point at `at` and its length, or length 0 for a byte that starts no valid sequence.
struct code_point {
    uint32_t value = 0;
    std::size_t length = 0;
};

CHECKER inline code_point decode(std::string_view s, std::size_t at) {
    const auto c = static_cast<uint8_t>(s[at]);
    std::size_t length = c < 0x80         ? 1
                         : (c >> 5) == 6  ? 2
                         : (c >> 4) == 14 ? 3
                         : (c >> 3) == 30 ? 4
                                          : 0;
    if (length == 0 || at + length > s.size()) return {};
    uint32_t value = length == 1 ? c : c & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto d = static_cast<uint8_t>(s[at + k]);
        if ((d & 0xC0) != 0x80) return {};
        value = value << 6 | (d & 0x3F);
    }
    static constexpr uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < shortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {};
    return {value, length};
}

CHECKER inline void append_utf8(std::string& out, uint32_t v) {
    if (v < 0x80) {
        out += static_cast<char>(v);
    } else if (v < 0x800) {
        out += static_cast<char>(0xC0 | v >> 6);
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        out += static_cast<char>(0xE0 | v >> 12);
        out += static_cast<char>(0x80 | (v >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | v >> 18);
        out += static_cast<char>(0x80 | (v >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (v >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
}

// The text with every byte outside a valid sequence replaced by U+FFFD.
CHECKER inline std::string repaired(std::string_view s) {
    std::string out;
    for (std::size_t k = 0; k < s.size();) {
        const code_point p = decode(s, k);
        append_utf8(out, p.length == 0 ? 0xFFFD : p.value);
        k += p.length == 0 ? 1 : p.length;
    }
    return out;
}

CHECKER inline bool valid_utf8(std::string_view s) {
    for (std::size_t k = 0; k < s.size();) {
        const code_point p = decode(s, k);
        if (p.length == 0) return false;
        k += p.length;
    }
    return true;
}

// A finite value: mostly a plain one (thousandths), now and then the input's bits as a double
// when they are finite, from the smallest subnormal to the largest (the plot's scale and the
// full-precision numbers must cope with both).
inline double finite_value(fuzz_input& in) {
    if ((in.byte() & 7) != 0) return static_cast<double>(in.value<int32_t>()) / 1000;
    const double v = in.value<double>();
    return std::isfinite(v) ? v : static_cast<double>(in.byte()) - 128;
}

inline result_set report_from(fuzz_input& in) {
    static constexpr exit_code statuses[] = {
        exit_code::ok, exit_code::not_found, exit_code::malformed,
        exit_code::grid, exit_code::computation};
    result_set r;
    const uint8_t shape = in.byte();
    r.status = statuses[(shape & 0x0F) % std::size(statuses)];
    r.input_format = (shape & 0x10) != 0 ? "nec2c" : "fftab";
    r.losses.lossless = (shape & 0x20) != 0;
    r.name = std::string(in.short_text());
    if (r.status != exit_code::ok) r.message = std::string(in.short_text());
    r.max_gain_db = static_cast<float>(in.value<int16_t>()) / 100;
    r.max_phi = in.byte() % 361;
    r.max_theta = in.byte() % 181;
    r.losses.average_gain = finite_value(in);
    r.losses.average_gain_db = finite_value(in);
    r.losses.t_loss = finite_value(in);
    const std::size_t rows = r.status == exit_code::ok            ? tilt_count
                             : r.status == exit_code::computation ? in.byte() % tilt_count
                                                                      : 0;
    for (std::size_t k = 0; k < rows; ++k) {
        tilt_result t;
        t.alpha = static_cast<int32_t>(k) * tilt_step;
        // Most rows repeat the one before with a small change, as real rows do.
        if (k > 0 && (in.byte() & 3) != 0) {
            t.values = r.tilts.back().values;
            t.values.g_over_t += static_cast<double>(in.value<int8_t>()) / 1000;
        } else {
            t.values.t_pattern = finite_value(in);
            t.values.t_total = finite_value(in);
            t.values.g_over_t = finite_value(in);
        }
        r.tilts.push_back(t);
    }
    r.summary_shown = rows > 0;
    return r;
}

// The temperatures and one to three reports an output target writes, all from the input.
struct fuzzed_batch {
    float t_sky = 0;
    float t_earth = 0;
    std::vector<result_set> reports;
};

inline fuzzed_batch batch_from(fuzz_input& in) {
    fuzzed_batch batch;
    batch.t_sky = static_cast<float>(in.value<uint16_t>());
    batch.t_earth = static_cast<float>(in.value<uint16_t>());
    const std::size_t count = 1 + in.byte() % 3;
    for (std::size_t k = 0; k < count; ++k)
        batch.reports.push_back(report_from(in));
    return batch;
}

} // namespace tervala::fuzz
