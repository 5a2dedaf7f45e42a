// What a batch run computes, the same for every table.
#pragma once

#include "analysis/sky_table.h"
#include "analysis/system_noise.h"

namespace tervala {

struct report_settings {
    float t_sky = 0; // the sky temperature; with a sky table, its value at elevation 0
    float t_earth = 0;
    // A sky temperature that varies with elevation; null for one temperature everywhere (a
    // sky table of one temperature is given as t_sky alone).
    const sky_profile* sky = nullptr;
    const receiving_chain* system = nullptr; // LNA, line and receiver; null for none
    bool keep_cuts = false;                  // the principal cuts, for plots
};

} // namespace tervala
