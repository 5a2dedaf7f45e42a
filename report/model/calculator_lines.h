// The calculator's step lines that the report quotes where a table stops as it would stop in the
// calculator ("the calculator reports error 5 at line 869"). The report cannot see the
// calculator's own numbers; a test holds these equal to them.
#pragma once

#include <cstdint>

#include "analysis/table_reader.h"

namespace tervala::calculator_line {

inline constexpr int32_t resolution_skip = 309;   // the 12 lines before the azimuth labels
inline constexpr int32_t first_label_read = 311;  // line 13
inline constexpr int32_t second_label_read = 314; // line 14
inline constexpr int32_t average_gain_log = 455;
inline constexpr int32_t summary = 471;
inline constexpr int32_t g_over_t_log = 869;
inline constexpr int32_t tilt_row = 871;

// The line at which the calculator meets the end of a table too short for the resolution check,
// by the reader's step that found it.
constexpr int32_t of_short_table(reader_step step) {
    switch (step) {
    case reader_step::first_label_read:
        return first_label_read;
    case reader_step::second_label_read:
        return second_label_read;
    default:
        return resolution_skip;
    }
}

} // namespace tervala::calculator_line
