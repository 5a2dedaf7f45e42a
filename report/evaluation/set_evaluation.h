// One result set computed from its pattern: the integrals of every tilt on the pattern's grid,
// the average gain and loss temperature, the temperatures and G/T of each row, the sky a varying
// sky table gives, the receiving system and the principal cuts. It stops where the calculator
// would stop (a logarithm of a value that is not positive, a value no picture can show) and keeps
// the rows complete before that. Pure, so that workers evaluate sets side by side.
#pragma once

#include <string>
#include <vector>

#include "analysis/pattern.h"
#include "analysis/sphere_integral.h"
#include "report/model/report_settings.h"
#include "report/model/result_set.h"

namespace tervala {

// A worker's scratch, kept from set to set.
using evaluation_storage = integration_storage;

// The result of pattern `p` read from input `name`.
result_set evaluate_pattern(const std::string& name, const pattern& p,
                            const report_settings& settings, evaluation_storage& storage);

} // namespace tervala
