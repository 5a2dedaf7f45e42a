// What a result set was computed under, in words: its frequency when known, the sky, the tilt
// rule and the integration rule. The text, the CSV, the plot and the page state them whenever
// they are not simply the calculator's.
#pragma once

#include <string>
#include <vector>

#include "report/model/result_set.h"
#include "report/model/run_conditions.h"

namespace tervala {

// Whether the run uses an option the calculator does not have.
bool beyond_calculator(const report_settings& settings);

// Whether a set's output states its conditions: it was not read from a far-field table, or the
// run goes beyond the calculator. Otherwise the output stays the calculator's, byte for byte.
bool states_conditions(const result_set& set, const run_conditions& run);

// The set's frequency in MHz: the input's, else the one given for the run; 0 when neither.
double known_frequency_mhz(const result_set& set);

// "sky 10 K", "sky table NAME", "sky ITU-R model (water vapour 7.5 g/m3)".
std::string sky_source(const run_conditions& run);
const char* tilt_name(tilt_rule rule);
const char* integration_name(integration_rule rule);

// "144.3 MHz, sky 10 K, tilt stepped, integration classic" (no frequency when none is known).
std::string conditions_of_set(const result_set& set, const run_conditions& run);

// The same for a whole run, as the plot's and the page's headings give it: the one frequency
// of its sets, or their range ("144 to 148 MHz"), then the sky and the two rules.
std::string conditions_of_run(const std::vector<result_set>& sets, const run_conditions& run);

} // namespace tervala
