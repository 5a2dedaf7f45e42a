// The pattern integrated over the sky by direction. Each node of the pattern's grid carries a
// weight of the accurate rule: over theta the cubic through the four nearest rows against the
// exact sine, over phi trapezoids, the pole's columns one node; the weights of an isotropic
// pattern add up to 4 pi. One row turns every node with one matrix: its elevation is a dot
// product, its sky temperature a cube-map lookup.
//
// Above the horizon a direction sees the map through the atmosphere (T_map t + T_air); below,
// the earth. A node within half a step of the horizon counts in part on each side, by its
// elevation over the step, so that the horizon cuts the cells where it runs. The Moon and the
// Sun are small discs: each is integrated over points of equal area on it, the pattern's gain
// interpolated there, as its temperature minus the sky it hides.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/pattern.h"
#include "sky/atmosphere_path.h"
#include "sky/cube_map.h"
#include "sky/rotation.h"

namespace tervala::sky {

// A pattern prepared for the sky: its nodes of non-zero gain as unit vectors with their weights.
struct beam_nodes {
    std::vector<float> x, y, z; // node directions in the pattern's frame
    std::vector<double> weight; // linear gain x solid angle, sr
    double total_weight = 0;    // the sum: 4 pi times the pattern's average gain
    double step_rad = 0;        // the grid's step
    // The pattern's linear gains on its grid, for the gain in any direction.
    int32_t intervals = 0;
    std::vector<double> linear_gain; // index phi_node * (intervals + 1) + theta_node

    // The linear gain in pattern direction d (unit vector): cubic between the rows, linear
    // between the columns.
    double gain_toward(const vec3& d) const;
};

beam_nodes prepare_beam(const pattern& p);

// A disc on the sky (the Moon, the Sun).
struct sky_disc {
    vec3 local{};          // centre, site frame
    double radius_deg = 0; // apparent radius of the disc that emits
    double t_k = 0;        // its brightness temperature
};

struct sky_scene {
    const cube_map* map = nullptr;         // in galactic coordinates, at the frequency
    const elevation_lookup* air = nullptr; // the atmosphere by elevation
    double t_earth_k = 290;                // below the horizon
    const sky_disc* moon = nullptr;        // none when null
    const sky_disc* sun = nullptr;
    bool sun_counted = false; // the Sun's disc adds to the temperatures; else only its share
                              // is computed (the quiet-Sun warning, a source's Y-factor)
};

struct beam_sky {
    double sky_fraction = 0;   // of the pattern's weight above the horizon
    double earth_fraction = 0; // below
    double t_sky_k = 0;        // the beam-weighted sky above the horizon
    double t_pattern_k = 0;    // the whole pattern: sky and earth shares together
    double sky_share_k = 0;    // sky_fraction x t_sky_k
    double earth_share_k = 0;  // earth_fraction x T_earth
    double moon_k = 0;         // the Moon's part of t_pattern_k (its disc over the sky it hides)
    double sun_k = 0;          // the Sun's, also when not counted
};

// One row: the pattern turned by `pattern_to_local`, the sky rotated by `local_to_galactic`.
beam_sky integrate_beam(const beam_nodes& beam, const mat3& pattern_to_local,
                        const mat3& local_to_galactic, const sky_scene& scene);

} // namespace tervala::sky
