// Reading the 408 MHz table and looking it up.
#include "sky/haslam_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tervala::sky {

// Values build up in a local vector and replace t_k_ only when the whole text passes, so a failed
// read leaves an earlier table in place. Lines of blanks only are skipped.
bool haslam_table::read(std::string_view text, std::string& why) {
    std::vector<float> values;
    values.reserve(haslam_records * haslam_values);
    long line = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (row.find_first_not_of(' ') == std::string_view::npos) continue;
        if (row.size() % 5 != 0 || row.size() > 80) {
            why = "line " + std::to_string(line) + " is not made of fields of 5 characters";
            return false;
        }
        for (std::size_t f = 0; f < row.size(); f += 5) {
            std::string_view field = row.substr(f, 5);
            // Leading blanks are dropped here because from_chars does not skip them. A field of
            // blanks only ends up empty and is refused.
            field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
            float v = 0;
            auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
            // !(v >= 0) also refuses NaN. ptr must reach the field's end, so a field with
            // characters after the number is refused.
            if (field.empty() || ec != std::errc() || ptr != field.data() + field.size() ||
                !(v >= 0) || !std::isfinite(v)) {
                why = "line " + std::to_string(line) + ", field " + std::to_string(f / 5 + 1) +
                      ": \"" + std::string(row.substr(f, 5)) + "\" is no temperature";
                return false;
            }
            values.push_back(v);
        }
    }
    // Only the count is checked, not where the lines break: any layout that gives 90 x 180 values
    // in stream order is accepted.
    if (values.size() != static_cast<std::size_t>(haslam_records) * haslam_values) {
        why = "the table holds " + std::to_string(values.size()) + " values, not " +
              std::to_string(haslam_records * haslam_values);
        return false;
    }
    t_k_ = std::move(values);
    return true;
}

double haslam_table::at(double l_deg, double b_deg) const {
    // Longitude: record k lies at 4k degrees, record 90 at 0 (= 360).
    double l = std::fmod(l_deg, 360.0);
    if (l < 0) l += 360;
    // For example, l = 6 gives kf = 1.5, so k0 = 1 and fl = 0.5: halfway between record 1 (4
    // degrees) and record 2 (8 degrees).
    double kf = l / 4;
    int k0 = static_cast<int>(std::floor(kf));
    double fl = kf - k0;
    // k = 0 and k = 90 both map to record 90, so l = 2 is read between record 90 (0 = 360 degrees)
    // and record 1.
    auto record = [](int k) {
        return k % haslam_records == 0 ? haslam_records : k % haslam_records;
    };
    int r0 = record(k0), r1 = record(k0 + 1);
    // Latitude: value m lies at m - 91 degrees; above +89 the +89 values.
    double b = std::clamp(b_deg, -90.0, 89.0);
    double mf = b + 91;
    // At b = 89, mf = 180 is capped to m0 = 179 with fb = 1, so the +89 values are read in full.
    // At b = -90, m0 = 1 and fb = 0, so m0 + 1 never passes 180.
    int m0 = std::min(static_cast<int>(std::floor(mf)), haslam_values - 1);
    double fb = mf - m0;
    double low = value(r0, m0) * (1 - fl) + value(r1, m0) * fl;
    double high = value(r0, m0 + 1) * (1 - fl) + value(r1, m0 + 1) * fl;
    return low * (1 - fb) + high * fb;
}

// Only the excess over the CMB is scaled. When mhz equals map_mhz the factor is 1 and t_map_k
// comes back unchanged.
double scaled_temperature(double t_map_k, double map_mhz, double mhz, double beta) {
    return (t_map_k - cmb_temperature_k) * std::pow(mhz / map_mhz, beta) + cmb_temperature_k;
}

} // namespace tervala::sky
