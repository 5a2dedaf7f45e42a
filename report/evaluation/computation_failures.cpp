// The messages of computations that stop, with the error number and step line of each.
#include "report/evaluation/computation_failures.h"

#include <string>
#include <utility>

#include "core/runtime_error.h"
#include "report/model/calculator_lines.h"

namespace tervala {

namespace {

// How the calculator reports a failed logarithm or an unshowable value in the step of `line`.
std::string calculator_error(int32_t line) {
    return "error " + std::to_string(error_number_of(error_code::illegal_function_call)) +
           " at line " + std::to_string(line);
}

void fail(result_set& r, std::string message) {
    r.status = exit_code::computation;
    r.message = std::move(message);
}

} // namespace

void fail_average_gain_log(result_set& r) {
    fail(r, "The average gain is not positive: no logarithm (the calculator reports " +
                calculator_error(calculator_line::average_gain_log) + ")");
}

void fail_summary_not_finite(result_set& r) {
    fail(r, "The summary has a value that is not a finite number (the calculator reports " +
                calculator_error(calculator_line::summary) + ")");
}

void fail_total_temperature_log(result_set& r, int32_t alpha) {
    fail(r, "The total temperature at alpha = " + std::to_string(alpha) +
                " is not positive: no G/T (the calculator reports " +
                calculator_error(calculator_line::g_over_t_log) + ")");
}

void fail_row_not_finite(result_set& r, int32_t alpha) {
    fail(r, "The row alpha = " + std::to_string(alpha) +
                " has a value that is not a finite number: no G/T (the calculator reports " +
                calculator_error(calculator_line::tilt_row) + ")");
}

} // namespace tervala
