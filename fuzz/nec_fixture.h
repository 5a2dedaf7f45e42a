// What the targets that write nec2c outputs share: a lobe pattern and the gain lines of a
// radiation pattern as nec2c lays them out. Header-only, shared by the libFuzzer and the replay
// builds.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace tervala::fuzz {

// Gain in dB of direction (theta, phi): a lobe towards phi = 0, `tilt` times as steep, with an
// average gain below 1, so that an unedited file always has a G/T.
inline double lobe_gain(int theta, int phi, double tilt = 1) {
    constexpr double degree = 3.141592653589793 / 180;
    const double c = std::sin(theta * degree) * std::cos(phi * degree) * tilt + 0.3;
    return c <= 0 ? -45.5 : 3.4 + 20 * std::log10(c);
}

// A pattern line: the total gain, the vertical part 3 dB below it and no horizontal part.
inline std::string nec_gain_line(int theta, int phi, double total_db) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%8.2f  %8.2f  %8.2f %8.2f %8.2f", 1.0 * theta, 1.0 * phi,
                  total_db - 3, -999.99, total_db);
    return buffer;
}

} // namespace tervala::fuzz
