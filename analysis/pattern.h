// One radiation pattern on a grid: the total gain in dBi for every direction of a sphere sampled
// every 180/n degrees in theta and phi (n = 12 .. 720: steps of 15 down to 0.25 degrees), with
// the maximum and what the reader knows of where it came from. Every input format is read into
// this one type; every computation of the batch tool reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/far_field.h"

namespace tervala {

// Where the input says the antenna was computed.
enum class surroundings { unknown, free_space, over_ground };

// The grids a pattern may have: steps of 180 / intervals degrees.
inline constexpr int32_t fewest_intervals = 12; // 15 degrees
inline constexpr int32_t most_intervals = 720;  // 0.25 degrees: about a million directions

struct pattern {
    // Steps in 180 degrees, the same in theta and phi: theta node i lies at 180 i / intervals
    // degrees (0 .. intervals), phi node j at 180 j / intervals (0 .. 2 intervals).
    int32_t intervals = last_theta;
    std::vector<double> gain_db; // per node, index phi_node * theta_nodes() + theta_node
    float max_gain_db = no_maximum_db;
    int32_t max_j = 0;        // the maximum's azimuth node
    int32_t max_i = 0;        // and polar node
    bool hemisphere = false;  // only theta 0..90 was given (over a ground); below counts no gain
    double frequency_mhz = 0; // 0 when the input gives none
    std::string title;        // the model's title, when the input has one
    surroundings environment = surroundings::unknown;
    // The structure's own efficiency (radiated over input power) from the input's power budget;
    // negative when the input gives none.
    double structure_efficiency = -1;
    std::vector<std::string> notes; // what the reader noticed and chose, for the user

    int32_t theta_nodes() const { return intervals + 1; }
    int32_t phi_nodes() const { return 2 * intervals + 1; }
    double step_deg() const { return static_cast<double>(last_theta) / intervals; }
    // The angle of node k in degrees (exact for every grid whose step is a multiple of 1/4).
    double angle_of(int32_t k) const { return static_cast<double>(last_theta) * k / intervals; }
    // The grid's step in whole degrees; 0 when it is not a whole number of degrees.
    int32_t whole_step() const { return last_theta % intervals == 0 ? last_theta / intervals : 0; }
    // The grid holds the horizon (theta 90) as a row.
    bool has_horizon_row() const { return intervals % 2 == 0; }
    double max_phi() const { return angle_of(max_j); }
    double max_theta() const { return angle_of(max_i); }

    // By whole degrees, on a grid that holds them as nodes.
    std::size_t node(int32_t phi, int32_t theta) const {
        return static_cast<std::size_t>(phi * intervals / last_theta) * theta_nodes() +
               static_cast<std::size_t>(theta * intervals / last_theta);
    }
    double gain(int32_t phi, int32_t theta) const { return gain_db[node(phi, theta)]; }
    // By node: azimuth node j, polar node i.
    double gain_at(int32_t j, int32_t i) const {
        return gain_db[static_cast<std::size_t>(j) * theta_nodes() + i];
    }
    double& gain_at(int32_t j, int32_t i) {
        return gain_db[static_cast<std::size_t>(j) * theta_nodes() + i];
    }

    // Starts a pattern on a grid of whole-degree step `grid_step`: every gain 0, the maximum
    // search afresh.
    void begin(int32_t grid_step);
    // The same on a grid of `grid_intervals` steps in 180 degrees.
    void begin_grid(int32_t grid_intervals);
    // Stores the gain of (theta, phi) in whole degrees and follows the maximum as the calculator
    // does: in single precision, strictly greater, so the first of equal maxima wins.
    void record(int32_t theta, int32_t phi, double gain);
    // The horizon rule: a maximum equal to the horizon's gain at azimuth 0 lies at theta 90.
    void finish();
    // The maximum of gains stored by node, searched as record() would find it had they come in a
    // table's order (theta blocks from 180 to 0, phi 0 to 360), then the horizon rule.
    void find_maximum();
};

// The number of steps in 180 degrees of a grid step (degrees); 0 when that many steps miss 180
// by more than `tolerance` degrees, or give a grid finer or coarser than a pattern may have.
int32_t grid_intervals(double step_deg, double tolerance);

} // namespace tervala
