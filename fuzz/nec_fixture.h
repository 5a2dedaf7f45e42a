// What the targets that write inputs share: a lobe pattern, the gain lines of a radiation
// pattern as nec2c lays them out, and the lines of a far-field table of the lobe. Header-only, shared by the libFuzzer and the replay
// builds.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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

// The lines of a far-field table of the lobe every `step` degrees, gains with two decimals.
inline std::vector<std::string> lobe_table_lines(int step, const char* title) {
    std::vector<std::string> lines = {" ***** FAR FIELD TABLE *****", "",
                                      std::string(" Model: ") + title, " From the fuzzer",
                                      " Free space", " Gains in dBi; Tot: total power gain",
                                      " Theta blocks from 180 down to 0 deg.", "", ""};
    char buffer[96];
    for (int theta = 180; theta >= 0; theta -= step) {
        lines.emplace_back("");
        std::snprintf(buffer, sizeof buffer, "Azimuth Pattern   Elevation angle = %d deg.",
                      90 - theta);
        lines.emplace_back(buffer);
        lines.emplace_back(" Deg                     Tot dB");
        for (int phi = 0; phi <= 360; phi += step) {
            std::snprintf(buffer, sizeof buffer, "%3d%22s%10.2f", phi, "",
                          lobe_gain(theta, phi));
            lines.emplace_back(buffer);
        }
    }
    return lines;
}

} // namespace tervala::fuzz
