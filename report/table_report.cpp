// One table's report: its bytes read with bounds, its pattern loaded, integrated and laid out.
#include "report/table_report.h"

#include <vector>

#include "analysis/table_reader.h"
#include "core/runtime_error.h"
#include "report/calculator_lines.h"
#include "report/computation_failures.h"
#include "report/nec_output.h"
#include "report/report_files.h"

namespace tervala {

namespace {

// Only a grid that is not 1 degree counts as a resolution fault; every other table fault is
// malformed.
report_status status_of(table_fault fault) {
    return fault == table_fault::not_one_degree ? report_status::resolution
                                                : report_status::malformed;
}

} // namespace

// Reads the file into storage.bytes and reports from their view. A file that cannot be opened
// gives not_found with the reader's reason; one too large gives malformed.
table_report make_table_report(const std::string& name, float t_sky, float t_earth,
                               report_storage& storage) {
    std::string reason;
    switch (read_table_file(name, storage.bytes, reason)) {
    case read_outcome::ok:
        return make_table_report_from_bytes(name, storage.bytes.view(), t_sky, t_earth, storage);
    case read_outcome::cannot_open: {
        table_report r;
        r.name = name;
        r.status = report_status::not_found;
        r.message = "The FF Table file has not been found! (" + reason + ")";
        return r;
    }
    case read_outcome::too_large:
        // Leaves the switch for the too-large report built below.
        break;
    }
    table_report r;
    r.name = name;
    r.status = report_status::malformed;
    r.message =
        "The FF Table file is too large for a far-field table or nec2c output (" + reason + ")";
    return r;
}

// Loads the table into the weights in storage, integrates every tilt, then adds the summary lines,
// a header and one row per tilt. The first failure returns with the lines and rows complete up to
// it.
table_report make_table_report_from_bytes(const std::string& name, std::string_view bytes,
                                          float t_sky, float t_earth, report_storage& storage) {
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

    // Allocated on the first call only; later calls with the same storage reuse the block and the
    // sum arrays.
    if (storage.weights.size() == 0) {
        storage.weights = large_block(2 * sizeof(double) * cell_array_size);
        storage.column_sum.resize(column_array_size);
        storage.sky_sum.resize(tilt_array_size);
        storage.earth_sum.resize(tilt_array_size);
    }
    double* const cells = static_cast<double*>(storage.weights.data());
    // One block holds two cell arrays: the first cell_array_size doubles, then the next
    // cell_array_size.
    far_field table{{cells, cell_array_size}, {cells + cell_array_size, cell_array_size}};
    table_check check = load_table_bytes(bytes, table);
    if (check.fault != table_fault::none) {
        r.status = status_of(check.fault);
        r.message = std::string(table_fault_message(check.fault));
        // Only a table that is too short also gets the calculator's error number and the line
        // where it stops.
        if (check.fault == table_fault::too_short)
            r.message += " (fewer than 14 lines; the calculator reports error " +
                         std::to_string(error_number_of(error_code::input_past_end_of_file)) +
                         " at line " + std::to_string(calculator_line::of_short_table(check.step)) +
                         ")";
        return r;
    }
    r.max_gain_db = table.max_gain_db;
    r.max_phi = table.max_phi;
    r.max_theta = table.max_theta;

    std::vector<double>& sky = storage.sky_sum;
    std::vector<double>& earth = storage.earth_sum;
    integration_arrays arrays{storage.column_sum, sky, earth};
    sky_and_earth_all_tilts(table.cell_weight, arrays);
    // The sums are indexed by alpha in degrees; index 0, the untilted sphere, gives the average
    // gain and losses.
    r.losses = compute_efficiency(sky[0], earth[0]);
    if (r.losses.log_failed) {
        fail_average_gain_log(r);
        return r;
    }
    // Gains so high that the integrals overflow leave values no picture can show: the calculator
    // stops with error 5 on the first of them, so does the report (never blank columns).
    for (const report_line& line : summary_lines(r.losses, table, t_sky, t_earth)) {
        if (!showable(line)) {
            fail_summary_not_finite(r);
            return r;
        }
        r.lines.push_back(line);
    }
    r.lines.push_back(header_line());
    // sky[alpha] and earth[alpha] rely on the tilt arrays covering every alpha up to tilt_last.
    for (int32_t alpha = 0; alpha <= tilt_last; alpha += tilt_step) {
        tilt_values v =
            compute_tilt(sky[alpha], earth[alpha], t_sky, t_earth, r.losses, table.max_gain_db);
        if (v.log_failed) {
            fail_total_temperature_log(r, alpha);
            return r;
        }
        report_line row = tilt_line(alpha, v, r.losses.t_loss);
        if (!showable(row)) {
            fail_row_not_finite(r, alpha);
            return r;
        }
        // The tilt and its line are appended together, so tilts and the row lines stay the same
        // length.
        r.tilts.push_back({alpha, sky[alpha], earth[alpha], v});
        r.lines.push_back(std::move(row));
    }
    return r;
}

} // namespace tervala
