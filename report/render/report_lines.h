// The results screen of one result set as lines of text items, as the calculator shows them:
// the summary (for a sky that varies, its range instead of one temperature), with a receiving
// system a line with what it adds, the header and the rows, each with the system's two columns
// when there is one; then a note for each warning. A set whose computation stopped shows the
// lines complete before it.
#pragma once

#include <vector>

#include "analysis/results_report.h"
#include "report/model/report_settings.h"
#include "report/model/result_set.h"

namespace tervala {

std::vector<report_line> screen_lines(const result_set& r, const report_settings& settings);

} // namespace tervala
