// The foreground colours of the calculator's screens, and the colour of each role of a results
// line. The background is never changed.
#pragma once

#include <cstdint>

#include "analysis/results_report.h"

namespace tervala::colour {

inline constexpr int32_t normal = 7;   // light grey: ordinary text
inline constexpr int32_t hint = 9;     // light blue: hints, key prompts, the temperature line
inline constexpr int32_t alarm = 12;   // light red: errors, the highlighted row of the results
inline constexpr int32_t table = 14;   // yellow: the banner's first line, the results table
inline constexpr int32_t summary = 15; // bright white: the gain summary

constexpr int32_t of(line_role role) {
    switch (role) {
    case line_role::summary:
        return summary;
    case line_role::conditions:
        return hint;
    case line_role::table:
        return table;
    case line_role::highlighted:
        return alarm;
    }
    return normal;
}

} // namespace tervala::colour
