// The text, CSV and JSON forms of the reports.
#include "report/report_output.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "report/output_escape.h"

namespace tervala {

namespace {

// Appends the parts in order, without building the line in between.
void append(std::string& out, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts)
        out += part;
}

// Every value goes through full_precision, except NaN and infinities: JSON has no spelling for
// them, so they are written as null.
std::string json_number(double value) {
    return std::isfinite(value) ? full_precision(value) : "null";
}

} // namespace

// Seventeen significant digits are enough for any double to read back to the same value. For
// example, 0.1 prints as 0.10000000000000001.
std::string full_precision(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Nine significant digits do the same for a float. The value is widened to double only because
// printf takes no float.
std::string full_precision(float value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

const char* status_word(report_status status) {
    switch (status) {
    case report_status::ok:
        return "ok";
    case report_status::not_found:
        return "not_found";
    case report_status::malformed:
        return "malformed";
    case report_status::resolution:
        return "resolution";
    case report_status::computation:
        return "computation";
    }
    // Reached only for a value outside the enumerators above, such as one cast from an integer.
    return "unknown";
}

std::string report_text(const table_report& report) {
    std::string text = "FFTab: " + visible_text(report.name) + "\n";
    for (const report_line& line : report.lines)
        text += line.text() + "\n";
    return text;
}

std::string csv_header() {
    return "table,alpha_deg,t_pattern_k,t_loss_k,t_total_k,g_over_t_db,average_gain,"
           "average_gain_dbi,max_gain_dbi,max_azimuth_deg,max_elevation_deg,t_sky_k,t_earth_k\n";
}

// The name and the per-table columns are formatted once and shared by every tilt's row. A report
// with no tilts therefore yields an empty string and no row at all.
std::string csv_rows(const table_report& report, float t_sky, float t_earth) {
    // The fields that are the same on every row of the table, formatted once.
    const std::string name = csv_field(report.name) + ",",
                      t_loss = full_precision(report.losses.t_loss);
    std::string tail;
    // The elevation column is 90 minus the stored theta, so a maximum at theta 30 is written as
    // elevation 60.
    append(tail,
           {",", full_precision(report.losses.average_gain), ",",
            full_precision(report.losses.average_gain_db), ",", full_precision(report.max_gain_db),
            ",", std::to_string(report.max_phi), ",", std::to_string(90 - report.max_theta), ",",
            full_precision(t_sky), ",", full_precision(t_earth), "\n"});
    std::string rows;
    for (const tilt_result& t : report.tilts)
        append(rows, {name, std::to_string(t.alpha), ",", full_precision(t.values.t_pattern), ",",
                      t_loss, ",", full_precision(t.values.t_total), ",",
                      full_precision(t.values.g_over_t), tail});
    return rows;
}

std::string json_begin(float t_sky, float t_earth) {
    return "{\n  \"t_sky_k\": " + full_precision(t_sky) +
           ",\n  \"t_earth_k\": " + full_precision(t_earth) + ",\n  \"tables\": [";
}

// The flag `first` decides whether a comma separates this object from the previous table in the
// array opened by json_begin.
std::string json_table(const table_report& report, bool first) {
    std::string j = first ? "\n    {" : ",\n    {";
    append(j,
           {"\"table\": ", json_string(report.name), ", \"status\": \"", status_word(report.status),
            "\", \"exit_code\": ", std::to_string(static_cast<int32_t>(report.status))});
    if (report.status != report_status::ok)
        append(j, {", \"message\": ", json_string(report.message)});
    // A failed report that still has tilts keeps its gains and partial rows beside the message. A
    // failed report with no tilts gets only its status and message.
    if (report.status == report_status::ok || !report.tilts.empty()) {
        append(j, {", \"nec2c_output\": ", report.from_nec ? "true" : "false",
                   ",\n     \"average_gain\": ", json_number(report.losses.average_gain),
                   ", \"average_gain_dbi\": ", json_number(report.losses.average_gain_db),
                   ", \"lossless\": ", report.losses.lossless ? "true" : "false",
                   ", \"t_loss_k\": ", json_number(report.losses.t_loss),
                   ",\n     \"max_gain_dbi\": ", json_number(report.max_gain_db),
                   ", \"max_azimuth_deg\": ", std::to_string(report.max_phi),
                   ", \"max_elevation_deg\": ", std::to_string(90 - report.max_theta),
                   ",\n     \"rows\": ["});
        bool first_row = true;
        for (const tilt_result& t : report.tilts) {
            // The comma goes before every row but the first, so the array stays valid JSON.
            append(j, {first_row ? "\n      " : ",\n      ",
                       "{\"alpha_deg\": ", std::to_string(t.alpha),
                       ", \"t_pattern_k\": ", json_number(t.values.t_pattern),
                       ", \"t_total_k\": ", json_number(t.values.t_total),
                       ", \"g_over_t_db\": ", json_number(t.values.g_over_t), "}"});
            first_row = false;
        }
        j += "]";
    }
    return j + "}";
}

// Closes the tables array and the outer object that json_begin opened.
std::string json_end() {
    return "\n  ]\n}\n";
}

} // namespace tervala
