// The sphere's integral by the calculator's cells or on the pattern's own grid.
#include "analysis/sphere_integral.h"

#include "analysis/far_field.h"
#include "analysis/grid_integration.h"
#include "analysis/noise_integration.h"

namespace tervala {

// Fills one weight per (phi, theta) cell from the gain and theta, then the sky and earth sums for
// the tilts. The vectors are resized on each call, so empty storage may be passed.
void classic_tilt_sums(const pattern& p, integration_storage& s) {
    s.cell_weight.resize(cell_array_size);
    s.column_sum.resize(column_array_size);
    s.sky_sum.resize(tilt_array_size);
    s.earth_sum.resize(tilt_array_size);
    for (int32_t phi = 0; phi <= last_phi; ++phi)
        for (int32_t theta = 0; theta <= last_theta; ++theta)
            s.cell_weight[static_cast<std::size_t>(cell_index(phi, theta))] =
                cell_weight_of(p.gain(phi, theta), theta);
    // A full sphere gets the sums for every tilt from one call.
    if (!p.hemisphere) {
        integration_arrays arrays{s.column_sum, s.sky_sum, s.earth_sum};
        sky_and_earth_all_tilts(s.cell_weight, arrays);
        return;
    }
    // Over a ground the horizon row is the pattern's edge: nothing lies past it.
    for (int32_t alpha = 0; alpha <= tilt_last; alpha += tilt_step) {
        const grid_sums sums = hemisphere_cells_sky_and_earth(s.cell_weight, s.column_sum, alpha);
        s.sky_sum[static_cast<std::size_t>(alpha)] = sums.sky;
        s.earth_sum[static_cast<std::size_t>(alpha)] = sums.earth;
    }
}

// Each branch returns sky plus earth at tilt 0. The accurate rule, and patterns whose whole step
// is not 1, use grid weights; a whole step of 1 uses the classic cells and reads index 0.
double sphere_integral(const pattern& p, integration_rule rule, integration_storage& storage) {
    if (rule == integration_rule::accurate) {
        grid_weights(p, storage.grid_weight);
        const grid_sums sums = accurate_sky_and_earth(p, storage.grid_weight, tilt_step, 0).front();
        return sums.sky + sums.earth;
    }
    if (p.whole_step() == 1) {
        classic_tilt_sums(p, storage);
        return storage.sky_sum.front() + storage.earth_sum.front();
    }
    grid_weights(p, storage.grid_weight);
    const grid_sums sums = grid_sky_and_earth(p, storage.grid_weight, 0);
    return sums.sky + sums.earth;
}

} // namespace tervala
