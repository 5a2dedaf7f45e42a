// What a batch report adds to the calculator's results of one table: the frequency of a sweep,
// the pattern's grid, the sky a varying sky table gives, the receiving system and the principal
// cuts for the plots. Empty (and not shown) unless asked for or met.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/system_noise.h"

namespace tervala {

// A cut through the pattern: gains in dBi at angles in degrees.
struct pattern_cut {
    std::vector<double> angle_deg;
    std::vector<double> gain_db;
};

struct result_extras {
    bool swept = false;       // one frequency of a nec2c sweep
    double frequency_mhz = 0; // its frequency (0 when nec2c gave none)
    int32_t grid_step = 1;    // the pattern's grid in degrees
    // With a sky that varies with elevation: per tilt, the sky temperature the pattern sees (its
    // sky integral weighted by the table's temperatures over the plain sky integral).
    std::vector<double> t_sky_seen;
    // With a receiving system: what its stages add, and per tilt T_sys and G/T_sys.
    bool has_system = false;
    chain_noise system_noise;
    std::vector<system_values> system;
    // The two principal cuts through the maximum: the azimuth cut at the maximum's elevation
    // (angle = azimuth) and the vertical cut through its azimuth (angle = elevation along the
    // great circle, 0..180 toward the maximum's azimuth and on over the zenith).
    pattern_cut azimuth_cut, vertical_cut;
};

} // namespace tervala
