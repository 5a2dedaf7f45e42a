// One radiation pattern on a grid: the total gain in dBi for every direction of a sphere sampled
// every `step` degrees in theta and phi, with the maximum found while reading and what the reader
// knows of where it came from. Every input format is read into this one type; every computation
// of the batch tool reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/far_field.h"

namespace tervala {

// Where the input says the antenna was computed.
enum class surroundings { unknown, free_space, over_ground };

struct pattern {
    int32_t step = 1;            // grid step in degrees, the same in theta and phi
    std::vector<double> gain_db; // per node, index phi_node * theta_nodes() + theta_node
    float max_gain_db = no_maximum_db;
    int32_t max_phi = 0;
    int32_t max_theta = 0;
    bool hemisphere = false;  // only theta 0..90 was given (over a ground); below counts no gain
    double frequency_mhz = 0; // 0 when the input gives none
    std::string title;        // the model's title, when the input has one
    surroundings environment = surroundings::unknown;
    // The structure's own efficiency (radiated over input power) from the input's power budget;
    // negative when the input gives none.
    double structure_efficiency = -1;
    std::vector<std::string> notes; // what the reader noticed and chose, for the user

    int32_t theta_nodes() const { return last_theta / step + 1; }
    int32_t phi_nodes() const { return last_phi / step + 1; }
    std::size_t node(int32_t phi, int32_t theta) const {
        return static_cast<std::size_t>((phi / step) * theta_nodes() + theta / step);
    }
    double gain(int32_t phi, int32_t theta) const { return gain_db[node(phi, theta)]; }
    // By node: azimuth node j (phi = j step), polar node i (theta = i step).
    double step_deg() const { return step; }
    double gain_at(int32_t j, int32_t i) const {
        return gain_db[static_cast<std::size_t>(j) * theta_nodes() + i];
    }

    // Starts a pattern of grid step `grid_step`: every gain 0, the maximum search afresh.
    void begin(int32_t grid_step);
    // Stores the gain of (theta, phi) and follows the maximum as the calculator does: in single
    // precision, strictly greater, so the first of equal maxima wins.
    void record(int32_t theta, int32_t phi, double gain);
    // The horizon rule: a maximum equal to the horizon's gain at azimuth 0 lies at theta 90.
    void finish();
};

} // namespace tervala
