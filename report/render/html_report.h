// One self-contained HTML page of a batch run: the conditions, a summary of every table, the
// plot inline and each table's results as a table.
#pragma once

#include <string>
#include <vector>

#include "report/model/table_report.h"
#include "report/render/svg_plot.h"

namespace tervala {

// Reports that failed appear in the summary with their message; the plot and the tables show
// the complete ones. Nothing is loaded from elsewhere: styles and the plot are in the page.
std::string html_report(const std::vector<table_report>& reports, const plot_run& run);

} // namespace tervala
