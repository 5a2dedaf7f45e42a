// The integral of a pattern's linear gain over the sphere (4 pi times its average gain) by either
// integration rule, and the calculator's sky and earth sums of every tilt on a 1-degree grid
// that it shares with the report's evaluation.
#pragma once

#include <vector>

#include "analysis/pattern.h"

namespace tervala {

// How the pattern is integrated over theta: the calculator's cells (trapezoids, which give the
// rows at the poles no weight) on a 1-degree grid, or everywhere the cubic between rows against
// the exact sine. On coarser grids both use the cubic.
enum class integration_rule { classic, accurate };

// A worker's scratch, kept from pattern to pattern: cell weights of the 1-degree integration,
// the integration's sums and the grid weights. Cells of a previous pattern are never read.
struct integration_storage {
    std::vector<double> cell_weight, column_sum, sky_sum, earth_sum, grid_weight;
};

// The calculator's sky and earth integrals of every tilt of a 1-degree pattern: its cell weights
// and trapezoids, left in storage.sky_sum and storage.earth_sum indexed by alpha.
void classic_tilt_sums(const pattern& p, integration_storage& storage);

// The integral over the sphere by `rule`, as the average gain takes it: readers of fields
// normalise by it.
double sphere_integral(const pattern& p, integration_rule rule, integration_storage& storage);

} // namespace tervala
