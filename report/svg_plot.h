// A standalone SVG of the batch results: G/T and total temperature against the tilt alpha, one
// line per table in each of the two panels, with axes, units and a legend.
#pragma once

#include <string>
#include <vector>

#include "report/table_report.h"

namespace tervala {

// Tables without a complete report are left out of the plot.
std::string svg_plot(const std::vector<table_report>& reports, float t_sky, float t_earth);

} // namespace tervala
