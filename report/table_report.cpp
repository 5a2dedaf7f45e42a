#include "report/table_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "analysis/step_lines.h"
#include "analysis/table_reader.h"
#include "core/runtime_error.h"
#include "report/nec_output.h"

namespace tervala {

namespace {

// The whole file, or false with the system's reason.
bool read_file(const std::string& name, std::string& bytes, std::string& reason) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    bytes.clear();
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, got);
    bool failed = std::ferror(f) != 0;
    int error = errno;
    std::fclose(f);
    if (failed) {
        reason = std::strerror(error);
        return false;
    }
    return true;
}

// How the calculator reports a failed logarithm in the step of `line`.
std::string calculator_error(int32_t line) {
    return "error " + std::to_string(error_number_of(error_code::illegal_function_call)) +
           " at line " + std::to_string(line);
}

report_status status_of(table_fault fault) {
    return fault == table_fault::not_one_degree ? report_status::resolution
                                                : report_status::malformed;
}

} // namespace

table_report make_table_report(const std::string& name, float t_sky, float t_earth) {
    std::string bytes, reason;
    if (!read_file(name, bytes, reason)) {
        table_report r;
        r.name = name;
        r.status = report_status::not_found;
        r.message = "The FF Table file has not been found! (" + reason + ")";
        return r;
    }
    return make_table_report_from_bytes(name, bytes, t_sky, t_earth);
}

table_report make_table_report_from_bytes(const std::string& name, std::string_view bytes,
                                          float t_sky, float t_earth) {
    table_report r;
    r.name = name;

    // A nec2c output file is turned into the far-field table the converter writes, so that it
    // goes through the very same reader.
    std::string converted;
    if (looks_like_nec_output(bytes)) {
        r.from_nec = true;
        nec_pattern pattern;
        std::string detail;
        nec_fault fault = read_nec_pattern(bytes, pattern, detail);
        if (fault != nec_fault::none) {
            r.status = fault == nec_fault::not_one_degree ? report_status::resolution
                                                          : report_status::malformed;
            r.message = "nec2c output: " + detail;
            return r;
        }
        converted = far_field_table_text(pattern, name);
        bytes = converted;
    }

    std::vector<double> gain_db(cell_array_size), cell_weight(cell_array_size);
    far_field table{gain_db, cell_weight};
    table_check check = load_table_bytes(bytes, table);
    if (check.fault != table_fault::none) {
        r.status = status_of(check.fault);
        r.message = std::string(table_fault_message(check.fault));
        if (check.fault == table_fault::too_short)
            r.message += " (fewer than 14 lines; the calculator reports error " +
                         std::to_string(error_number_of(error_code::input_past_end_of_file)) +
                         " at line " + std::to_string(check.step_line) + ")";
        return r;
    }
    r.max_gain_db = table.max_gain_db;
    r.max_phi = table.max_phi;
    r.max_theta = table.max_theta;

    std::vector<double> column(column_array_size), sky(tilt_array_size), earth(tilt_array_size);
    integration_arrays arrays{column, sky, earth};
    sky_and_earth(cell_weight, arrays, 0);
    r.losses = compute_efficiency(sky[0], earth[0]);
    for (const report_line& line : summary_lines(r.losses, table, t_sky, t_earth))
        r.lines.push_back(line);
    if (r.losses.log_failed) {
        r.lines.clear();
        r.status = report_status::computation;
        r.message = "The average gain is not positive: no logarithm (the calculator reports " +
                    calculator_error(step_line::average_gain_log) + ")";
        return r;
    }
    r.lines.push_back(header_line());
    for (int32_t alpha = 0; alpha <= tilt_last; alpha += tilt_step) {
        sky_and_earth(cell_weight, arrays, alpha);
        tilt_values v =
            compute_tilt(sky[alpha], earth[alpha], t_sky, t_earth, r.losses, table.max_gain_db);
        if (v.log_failed) {
            r.status = report_status::computation;
            r.message = "The total temperature at alpha = " + std::to_string(alpha) +
                        " is not positive: no G/T (the calculator reports " +
                        calculator_error(step_line::g_over_t_log) + ")";
            return r;
        }
        r.tilts.push_back({alpha, sky[alpha], earth[alpha], v});
        r.lines.push_back(tilt_line(alpha, v, r.losses.t_loss));
    }
    return r;
}

} // namespace tervala
