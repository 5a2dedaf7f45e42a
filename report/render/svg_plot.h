// A standalone SVG of the batch results: G/T and the total temperature against the tilt alpha
// (with a receiving system also G/T_sys and T_sys), G/T against frequency for sweeps, and a
// polar plot of each table's principal cuts, with axes, units, markers at the data points and a
// legend whose labels tell the tables apart.
#pragma once

#include <string>
#include <vector>

#include "analysis/sky_table.h"
#include "analysis/system_noise.h"
#include "report/model/run_record.h"
#include "report/model/table_report.h"

namespace tervala {

// The conditions of a run, as the plot's and the page's headings state them.
struct plot_run {
    float t_sky = 0;
    float t_earth = 0;
    const sky_profile* sky = nullptr;        // a sky that varies with elevation
    const receiving_chain* system = nullptr; // the receiving system, if any
    std::string sky_name;                    // the sky table's file
    bool rotated = false;                    // the horizon truly rotated
    bool sky_model = false;                  // the sky from the built-in model, per set
    const run_record* record = nullptr;      // the tool, the date and the arguments
};

// Tables without a complete report are left out of the plot. With a sky that varies (a table or
// the model) a panel shows the sky temperature by elevation that the tables saw.
std::string svg_plot(const std::vector<table_report>& reports, const plot_run& run);

// The shortest tails of the names, in whole path components, that tell them apart (a name
// given twice keeps its whole self); ", F MHz" follows for a frequency of a sweep.
std::vector<std::string> plot_labels(const std::vector<const table_report*>& reports);

// One line each on the run's conditions: the temperatures (or the sky table) and the receiving
// system.
std::string conditions_text(const plot_run& run);
std::string system_text(const receiving_chain& chain);

} // namespace tervala
