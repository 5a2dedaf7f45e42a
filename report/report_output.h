// The three forms of a batch report: the results screen as plain text, CSV rows and a JSON
// document with the numbers at full precision.
#pragma once

#include <string>

#include "report/table_report.h"

namespace tervala {

// "FFTab: NAME" (control characters of the name shown as \xNN), then the summary, the header and
// the rows as the results screen shows them (a failed computation stops after the complete lines
// the screen showed before it).
std::string report_text(const table_report& report);

// CSV (RFC 4180 quoting): one header line, then one row per table and tilt.
std::string csv_header();
std::string csv_rows(const table_report& report, float t_sky, float t_earth);

// JSON: json_begin, then json_table for every table (first = true for the first), json_end.
// Names and messages are written as UTF-8, a byte that is not valid UTF-8 as U+FFFD.
std::string json_begin(float t_sky, float t_earth);
std::string json_table(const table_report& report, bool first);
std::string json_end();

// The status word used in CSV and JSON.
const char* status_word(report_status status);

// Doubles written so that they read back to the same value; null (JSON) for a value that is not
// finite.
std::string full_precision(double value);
std::string full_precision(float value);

} // namespace tervala
