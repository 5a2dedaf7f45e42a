// One self-contained HTML page of a batch run: the conditions, a summary of every table, the
// plot inline and each table's results as a table.
#pragma once

#include <string>
#include <vector>

#include "report/model/result_set.h"
#include "report/render/svg_plot.h"

namespace tervala {

// Reports that failed appear in the summary with their message; the plot and the tables show
// the complete ones. Nothing is loaded from elsewhere: styles and the plot are in the page.
std::string html_report(const std::vector<result_set>& reports, const run_conditions& run);

} // namespace tervala
