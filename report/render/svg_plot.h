// A standalone SVG of the batch results: G/T and the total temperature against the tilt alpha
// (with a receiving system also G/T_sys and T_sys), G/T against frequency for sweeps, and a
// polar plot of each table's principal cuts, with axes, units, markers at the data points and a
// legend whose labels tell the tables apart.
#pragma once

#include <string>
#include <vector>

#include "analysis/sky_table.h"
#include "analysis/system_noise.h"
#include "report/model/result_set.h"
#include "report/model/run_conditions.h"

namespace tervala {

// Tables without a complete report are left out of the plot. With a sky that varies (a table or
// the model) a panel shows the sky temperature by elevation that the tables saw.
std::string svg_plot(const std::vector<result_set>& reports, const run_conditions& run);

// The shortest tails of the names, in whole path components, that tell them apart (a name
// given twice keeps its whole self); ", F MHz" follows for a frequency of a sweep.
std::vector<std::string> plot_labels(const std::vector<const result_set*>& reports);

// One line each on the run's conditions: the temperatures (or the sky table) and the receiving
// system.
std::string conditions_text(const run_conditions& run);
std::string system_text(const receiving_chain& chain);

} // namespace tervala
