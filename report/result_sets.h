// The result sets of one input file: one for a far-field table or a nec2c pattern, one per
// frequency for a nec2c sweep. Patterns on a 2, 3 or 5 degree grid are integrated on their own
// grid; a sky table that varies with elevation and a receiving system are applied to each set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/sky_table.h"
#include "analysis/system_noise.h"
#include "report/table_report.h"

namespace tervala {

// What a batch run computes, the same for every table.
struct report_settings {
    float t_sky = 0; // the sky temperature; with a sky table, its value at elevation 0
    float t_earth = 0;
    // A sky temperature that varies with elevation; null for one temperature everywhere (a
    // sky table of one temperature is given as t_sky alone).
    const sky_profile* sky = nullptr;
    const receiving_chain* system = nullptr; // LNA, line and receiver; null for none
    bool keep_cuts = false;                  // the principal cuts, for plots
};

std::vector<table_report> make_result_sets(const std::string& name, const report_settings& settings,
                                           report_storage& storage);
std::vector<table_report> make_result_sets_from_bytes(const std::string& name,
                                                      std::string_view bytes,
                                                      const report_settings& settings,
                                                      report_storage& storage);

} // namespace tervala
