// One result set computed from its pattern: the integrals of every tilt on the pattern's grid,
// the average gain and loss temperature, the temperatures and G/T of each row, the sky a varying
// sky table gives, the receiving system and the principal cuts. It stops where the calculator
// would stop (a logarithm of a value that is not positive, a value no picture can show) and keeps
// the rows complete before that. Pure, so that workers evaluate sets side by side.
#pragma once

#include <string>
#include <vector>

#include "analysis/pattern.h"
#include "report/report_settings.h"
#include "report/table_report.h"

namespace tervala {

// A worker's scratch, kept from set to set: cell weights of the 1-degree integration, the
// integration's sums and the grid weights. Cells of a previous set are never read.
struct evaluation_storage {
    std::vector<double> cell_weight, column_sum, sky_sum, earth_sum, grid_weight;
};

// The result of pattern `p` read from input `name`.
table_report evaluate_pattern(const std::string& name, const pattern& p,
                              const report_settings& settings, evaluation_storage& storage);

// The integral of the pattern's linear gain over the sphere by the rule `rule`, as the result's
// average gain takes it (4 pi times the average gain): readers of fields normalise by it.
double sphere_integral(const pattern& p, integration_rule rule, evaluation_storage& storage);

} // namespace tervala
