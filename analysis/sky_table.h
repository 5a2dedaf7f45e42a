// The sky temperature by elevation above the sky/earth boundary: a table of "elevation kelvin"
// lines read from text, interpolated linearly between its points.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tervala {

inline constexpr double zenith_elevation_deg = 90;

// Points from elevation 0 to 90, rising; the temperatures are singles, as a typed-in
// temperature is.
struct sky_profile {
    std::vector<double> elevation_deg;
    std::vector<float> t_k;

    // The temperature at `elevation` (degrees): linear between the points, the 90-degree value
    // above 90 and the 0-degree value below 0.
    double at(double elevation) const;
    // One temperature at every elevation: the profile is a plain sky temperature.
    bool constant() const;
};

struct sky_table_result {
    bool ok = false;
    long line = 0;      // the line at fault (from 1), 0 when the fault is the table as a whole
    std::string reason; // what is wrong
};

// Reads lines of "elevation-degrees kelvin" (blanks or tabs between, "#" to the end of a line
// is a comment, blank lines skipped). Elevations must rise strictly from 0 to 90 and every
// temperature be 0 to `highest_k` K. Lines end as in tables (CR, LF, CR LF, LF CR; Ctrl-Z ends
// the text).
sky_table_result read_sky_table(std::string_view bytes, float highest_k, sky_profile& profile);

} // namespace tervala
