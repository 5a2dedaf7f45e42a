// The pattern's grid and its maximum.
#include "analysis/pattern.h"

#include <charconv>
#include <cmath>

namespace tervala {

void pattern::begin(int32_t grid_step) {
    begin_grid(last_theta / grid_step);
}

void pattern::begin_grid(int32_t grid_intervals) {
    intervals = grid_intervals;
    gain_db.assign(static_cast<std::size_t>(theta_nodes()) * phi_nodes(), 0);
    max_gain_db = no_maximum_db;
    max_j = max_i = 0;
}

// Whole degrees map to nodes by integer division, so only degrees that fall on a node land where
// they belong. The comparison uses the float value, so gains equal in single precision count as
// one maximum.
void pattern::record(int32_t theta, int32_t phi, double gain) {
    gain_db[node(phi, theta)] = gain;
    const auto single = static_cast<float>(gain);
    if (single > max_gain_db) {
        max_gain_db = single;
        max_j = phi * intervals / last_theta;
        max_i = theta * intervals / last_theta;
    }
}

void pattern::finish() {
    if (!has_horizon_row()) return;
    const int32_t horizon = intervals / 2;
    // Only the azimuth-0 horizon node is compared; max_j is kept as found.
    if (static_cast<float>(gain_at(0, horizon)) == max_gain_db) max_i = horizon;
}

void pattern::find_maximum() {
    max_gain_db = no_maximum_db;
    max_j = max_i = 0;
    // Polar nodes run from the last down to 0 and azimuths upward, so strict comparison keeps the
    // first tie in table order.
    for (int32_t i = intervals; i >= 0; --i)
        for (int32_t j = 0; j < phi_nodes(); ++j) {
            const auto single = static_cast<float>(gain_at(j, i));
            if (single > max_gain_db) {
                max_gain_db = single;
                max_j = j;
                max_i = i;
            }
        }
    finish();
}

int32_t grid_intervals(double step_deg, double tolerance) {
    if (!(step_deg > 0) || !std::isfinite(step_deg)) return 0;
    // Rounded, a step of 0.25 gives 720 and a step of 15 gives 12; a non-finite or non-positive
    // step returned 0 above.
    const double count = std::round(last_theta / step_deg);
    if (count < fewest_intervals || count > most_intervals) return 0;
    // The step's error adds up over the grid: the last node must still lie within tolerance.
    if (std::fabs(last_theta - count * step_deg) > tolerance) return 0;
    return static_cast<int32_t>(count);
}

} // namespace tervala
