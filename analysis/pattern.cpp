// The pattern's grid and its maximum.
#include "analysis/pattern.h"

namespace tervala {

namespace {

constexpr int32_t horizon_theta = 90;

} // namespace

void pattern::begin(int32_t grid_step) {
    step = grid_step;
    gain_db.assign(static_cast<std::size_t>(theta_nodes()) * phi_nodes(), 0);
    max_gain_db = no_maximum_db;
    max_phi = max_theta = 0;
}

void pattern::record(int32_t theta, int32_t phi, double gain) {
    gain_db[node(phi, theta)] = gain;
    const auto single = static_cast<float>(gain);
    if (single > max_gain_db) {
        max_gain_db = single;
        max_phi = phi;
        max_theta = theta;
    }
}

void pattern::finish() {
    if (static_cast<float>(gain(0, horizon_theta)) == max_gain_db) max_theta = horizon_theta;
}

} // namespace tervala
