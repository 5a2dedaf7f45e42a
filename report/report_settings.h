// What a batch run computes, the same for every table.
#pragma once

#include "analysis/noise_integration.h"
#include "analysis/sky_table.h"
#include "analysis/system_noise.h"

namespace tervala {

// How the pattern is integrated over theta: the calculator's cells (trapezoids, which give the
// rows at the poles no weight) on a 1-degree grid, or everywhere the cubic between rows against
// the exact sine. On coarser grids both use the cubic.
enum class integration_rule { classic, accurate };

struct report_settings {
    float t_sky = 0; // the sky temperature; with a sky table, its value at elevation 0
    float t_earth = 0;
    // A sky temperature that varies with elevation; null for one temperature everywhere (a
    // sky table of one temperature is given as t_sky alone).
    const sky_profile* sky = nullptr;
    const receiving_chain* system = nullptr; // LNA, line and receiver; null for none
    bool keep_cuts = false;                  // the principal cuts, for plots
    integration_rule integration = integration_rule::classic;
    double t_loss_physical = loss_reference_k; // the antenna's own loss is noise at this
    // Radiated over accepted power, for inputs that give directivity or fields, not gains.
    double efficiency = 1;
};

} // namespace tervala
