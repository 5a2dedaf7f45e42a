// The three forms of a batch report: the results screen as plain text, CSV rows and a JSON
// document with the numbers at full precision.
#pragma once

#include <string>

#include "analysis/sky_table.h"
#include "analysis/system_noise.h"
#include "report/model/report_settings.h"
#include "report/model/result_set.h"
#include "report/model/run_conditions.h"

namespace tervala {

// "FFTab: NAME" (control characters of the name shown as \xNN; ", F MHz" after it for one
// frequency of a sweep), then the summary, the header and the rows as the results screen shows
// them (a failed computation stops after the complete lines the screen showed before it). A set
// that states its conditions has a "Conditions: ..." line after its name.
std::string report_text(const result_set& report, const run_conditions& run);

// The columns a run adds to the calculator's, the same for every table of the run.
struct output_columns {
    bool system = false;    // t_sys_k and g_over_t_sys_db after g_over_t_db
    bool frequency = false; // frequency_mhz after the table's name (some file is a sweep)
    bool sefd = false;      // sefd_jy after the pattern's shares (a system and a frequency)
    // Some set states its conditions: frequency_mhz (for every set that has one) and, last,
    // sky, tilt and integration.
    bool conditions = false;
};

// CSV (RFC 4180 quoting): one header line, then one row per table and tilt. With a varying sky
// t_sky_k is, per row, the sky temperature the pattern sees.
std::string csv_header(const output_columns& columns);
std::string csv_rows(const result_set& report, const run_conditions& run,
                     const output_columns& columns);

// JSON: json_begin, then json_table for every table (first = true for the first), json_end.
// Names and messages are written as UTF-8, a byte that is not valid UTF-8 as U+FFFD. A table
// carries what its result set adds: frequency_mhz for a sweep, grid_step_deg for a coarse grid,
// t_sky_k per row for a varying sky, t_sys_k and g_over_t_sys_db for a receiving system.
std::string json_begin(float t_sky, float t_earth);
std::string json_begin(const run_conditions& run);
std::string json_table(const result_set& report, bool first);
std::string json_end();

// The status word used in CSV and JSON.
const char* status_word(exit_code status);

// A frequency as the text, the plot and the messages show it: "280 MHz", "144.1 MHz".
std::string frequency_label(double mhz);

} // namespace tervala
