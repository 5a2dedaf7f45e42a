// A far-field pattern on its own grid of whole-degree steps (1, 2, 3 or 5), integrated over the
// same regions as the 1-degree integration: trapezoids over phi with the region's first and last
// azimuth at half weight, and over theta the gain between the rows (a cubic through them) times
// the sine of the solid angle, integrated up to the boundary wherever it falls. A plain
// trapezoid over theta would give the zenith row no weight at all, and on a 5-degree grid that
// alone moves G/T of a zenith lobe by 0.05 dB; the cubic keeps coarse grids within a few
// hundredths of a dB of the 1-degree result.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/far_field.h"
#include "analysis/sky_table.h"
#include "analysis/table_reader.h"

namespace tervala {

// The steps a table or a nec2c pattern may have.
inline constexpr int32_t grid_steps[] = {1, 2, 3, 5};
bool is_grid_step(int32_t step);

// The step of a far-field table by the azimuth labels of its lines 13 and 14 (read as the
// resolution check reads them); 0 when the table is shorter or the difference is not a whole
// number of degrees from 1 to 360.
int32_t table_step(std::string_view bytes);

struct pattern_grid {
    int32_t step = 1;
    std::vector<double> gain_db; // per node, index phi_node * theta_nodes() + theta_node
    std::vector<double> weight;  // per node 10^(gain/10) (step pi/180): the gain times the
                                 // width of its azimuth column
    float max_gain_db = no_maximum_db;
    int32_t max_phi = 0;
    int32_t max_theta = 0;

    int32_t theta_nodes() const { return last_theta / step + 1; }
    int32_t phi_nodes() const { return last_phi / step + 1; }
    std::size_t node(int32_t phi, int32_t theta) const {
        return static_cast<std::size_t>((phi / step) * theta_nodes() + theta / step);
    }
    double gain(int32_t phi, int32_t theta) const { return gain_db[node(phi, theta)]; }
};

// Reads a far-field table of any grid step: the table layout with theta blocks 180, 180 - s,
// ..., 0 and data lines phi = 0, s, ..., 360; the gain fields, the maximum search, the last-line
// check and the horizon rule as for 1-degree tables. A step not in grid_steps is not_one_degree.
table_check read_grid_table(std::string_view bytes, pattern_grid& grid);

// The sky and earth integrals of tilt alpha (degrees) on the grid.
struct grid_sums {
    double sky = 0;
    double earth = 0;
};
grid_sums grid_sky_and_earth(const pattern_grid& grid, int32_t alpha);

// The sky temperature the pattern sees at tilt alpha: T(0) + the excess over the sky integral
// (T(0) when the pattern has no gain above the boundary). The excess is the integral over the
// sky of weight x (T(e) - T(0)), e a direction's elevation above the tilted boundary (the
// 90-degree value beyond 90) and T the profile. Exactly T(0) for a constant profile.
double grid_sky_seen(const pattern_grid& grid, int32_t alpha, const sky_profile& sky);

} // namespace tervala
