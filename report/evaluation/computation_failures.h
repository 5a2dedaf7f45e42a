// Where a table's results stop because the calculator would stop there: a logarithm of a value
// that is not positive, or a value no picture can show. The report then says so in the
// calculator's own terms (its error number and step line) instead of showing blank columns.
#pragma once

#include <cstdint>

#include "report/model/result_set.h"

namespace tervala {

// Each marks `r` as failed in its computation, with the message of that step.
void fail_average_gain_log(result_set& r);
void fail_summary_not_finite(result_set& r);
void fail_total_temperature_log(result_set& r, int32_t alpha);
void fail_row_not_finite(result_set& r, int32_t alpha);

} // namespace tervala
