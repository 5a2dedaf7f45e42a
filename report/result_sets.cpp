// Result sets: sweeps split by frequency, coarse grids, the varying sky and the receiving system
// laid over the calculator's results.
#include "report/result_sets.h"

#include <cmath>

#include "analysis/coarse_grid.h"
#include "core/runtime_error.h"
#include "report/computation_failures.h"
#include "report/nec_output.h"
#include "report/report_files.h"

namespace tervala {

namespace {

constexpr int32_t full_turn = 360;
constexpr int32_t half_turn = 180;
constexpr int32_t horizon_theta = 90;
constexpr std::string_view nec_banner = "NUMERICAL ELECTROMAGNETICS CODE";
constexpr std::size_t nec_banner_window = 64 << 10; // far more than nec2c's first lines

report_item plain(std::string text) {
    return {std::move(text), false, error_code::none};
}

// The sky and earth integrals of one tilt, and the sky temperature the pattern sees there.
struct tilt_sums {
    int32_t alpha = 0;
    double sky = 0, earth = 0;
    double t_sky = 0; // the plain sky temperature, or what a varying sky's weighted mean is
};

// The temperature line of the summary for a sky that varies: its values at elevation 0 and 90,
// the earth's where the calculator shows it.
report_line varying_sky_line(const sky_profile& sky, float t_earth) {
    return {line_role::conditions,
            {plain(" "), plain(" T_sky = "), picture_single(picture::temperature, sky.t_k.front()),
             plain(" to "), picture_single(picture::temperature, sky.t_k.back()), plain(" K"),
             plain(std::string(14, ' ')), plain(" T_earth = "),
             picture_single(picture::temperature, t_earth), plain(" K")}};
}

// Computes the results from the sums of every tilt, laid out as the calculator lays them out
// and failing where it fails. `maximum` holds the maximum gain and its direction.
void lay_out(table_report& r, const far_field& maximum, const std::vector<tilt_sums>& sums,
             const report_settings& settings) {
    r.tilts.clear();
    r.lines.clear();
    r.extras.t_sky_seen.clear();
    r.max_gain_db = maximum.max_gain_db;
    r.max_phi = maximum.max_phi;
    r.max_theta = maximum.max_theta;
    r.losses = compute_efficiency(sums.front().sky, sums.front().earth);
    if (r.losses.log_failed) {
        fail_average_gain_log(r);
        return;
    }
    std::array<report_line, 3> summary =
        summary_lines(r.losses, maximum, settings.t_sky, settings.t_earth);
    if (settings.sky != nullptr) summary[2] = varying_sky_line(*settings.sky, settings.t_earth);
    for (const report_line& line : summary) {
        if (!showable(line)) {
            fail_summary_not_finite(r);
            return;
        }
        r.lines.push_back(line);
    }
    r.lines.push_back(header_line());
    for (const tilt_sums& t : sums) {
        using ext = long double;
        const ext sky = t.sky, earth = t.earth;
        const double t_pattern = static_cast<double>(
            (sky * static_cast<ext>(t.t_sky) + earth * settings.t_earth) / (sky + earth));
        const tilt_values v = tilt_of_pattern(t_pattern, r.losses, maximum.max_gain_db);
        if (v.log_failed) {
            fail_total_temperature_log(r, t.alpha);
            return;
        }
        report_line row = tilt_line(t.alpha, v, r.losses.t_loss);
        if (!showable(row)) {
            fail_row_not_finite(r, t.alpha);
            return;
        }
        r.tilts.push_back({t.alpha, t.sky, t.earth, v});
        r.lines.push_back(std::move(row));
        if (settings.sky != nullptr) r.extras.t_sky_seen.push_back(t.t_sky);
    }
}

// The report of a table on a grid of 2, 3 or 5 degrees.
table_report coarse_report(const std::string& name, std::string_view bytes,
                           const report_settings& settings, pattern_grid& grid) {
    table_report r;
    r.name = name;
    const table_check check = read_grid_table(bytes, grid);
    if (check.fault != table_fault::none) {
        r.status = check.fault == table_fault::not_one_degree ? report_status::resolution
                                                              : report_status::malformed;
        r.message = std::string(table_fault_message(check.fault));
        return r;
    }
    r.extras.grid_step = grid.step;
    std::vector<tilt_sums> sums;
    for (int32_t alpha = 0; alpha <= tilt_last; alpha += tilt_step) {
        const grid_sums s = grid_sky_and_earth(grid, alpha);
        sums.push_back({alpha, s.sky, s.earth,
                        settings.sky != nullptr ? grid_sky_seen(grid, alpha, *settings.sky)
                                                : static_cast<double>(settings.t_sky)});
    }
    far_field maximum;
    maximum.max_gain_db = grid.max_gain_db;
    maximum.max_phi = static_cast<int16_t>(grid.max_phi);
    maximum.max_theta = static_cast<int16_t>(grid.max_theta);
    lay_out(r, maximum, sums, settings);
    return r;
}

// The varying sky over a 1-degree report: its integrals as computed, the sky temperature the
// pattern sees from the grid.
void apply_sky(table_report& r, const pattern_grid& grid, const report_settings& settings) {
    std::vector<tilt_sums> sums;
    for (const tilt_result& t : r.tilts)
        sums.push_back(
            {t.alpha, t.sky_sum, t.earth_sum, grid_sky_seen(grid, t.alpha, *settings.sky)});
    far_field maximum;
    maximum.max_gain_db = r.max_gain_db;
    maximum.max_phi = static_cast<int16_t>(r.max_phi);
    maximum.max_theta = static_cast<int16_t>(r.max_theta);
    lay_out(r, maximum, sums, settings);
}

// T_sys and G/T_sys per tilt: a summary line with what the stages add, two more columns.
void apply_system(table_report& r, const receiving_chain& chain) {
    r.extras.has_system = true;
    r.extras.system_noise = noise_of_chain(chain);
    const chain_noise& noise = r.extras.system_noise;
    report_line behind{line_role::conditions,
                       {plain(" LNA, line and receiver referred to the antenna: "),
                        picture_double(picture::temperature, noise.t_behind), plain(" K")}};
    if (!showable(behind)) {
        r.status = report_status::computation;
        r.message = "The receiving system's noise temperature is not a finite number";
        r.tilts.clear();
        r.lines.clear();
        return;
    }
    // Summary, header and rows: the header gains two titles, each ending over its column.
    r.lines[3].items.push_back(plain(std::string(7, ' ') + "T_sys (K) G/T_sys (dB)"));
    r.lines.insert(r.lines.begin() + 3, behind);
    std::size_t row = 0;
    for (std::size_t k = 5; k < r.lines.size(); ++k, ++row) {
        const tilt_result& t = r.tilts[row];
        const system_values v = system_noise(t.values.t_total, noise, r.max_gain_db);
        report_line& line = r.lines[k];
        line.items.push_back(plain(std::string(4, ' ')));
        line.items.push_back(picture_double(picture::temperature, v.t_sys));
        line.items.push_back(plain(std::string(6, ' ')));
        line.items.push_back(picture_double(picture::g_over_t, v.g_over_t_sys));
        if (v.log_failed || !showable(line)) {
            r.status = report_status::computation;
            r.message = "The system temperature at alpha = " + std::to_string(t.alpha) +
                        " is not a positive finite number: no G/T_sys";
            r.tilts.resize(row);
            r.lines.resize(k);
            r.extras.system.resize(row);
            return;
        }
        r.extras.system.push_back(v);
    }
}

// The azimuth cut at the maximum's polar angle and the vertical cut through its azimuth.
void take_cuts(table_report& r, const pattern_grid& grid) {
    const int32_t s = grid.step;
    pattern_cut& azimuth = r.extras.azimuth_cut;
    const int32_t theta = r.max_theta - r.max_theta % s;
    for (int32_t phi = 0; phi <= full_turn; phi += s) {
        azimuth.angle_deg.push_back(phi);
        azimuth.gain_db.push_back(grid.gain(phi, theta));
    }
    // Elevation along the great circle: toward the maximum's azimuth from the horizon (0) up
    // over the zenith (90) to the opposite horizon (180) and the nadir (270).
    pattern_cut& vertical = r.extras.vertical_cut;
    const int32_t toward = r.max_phi - r.max_phi % s;
    const int32_t away = (toward + half_turn) % full_turn;
    for (int32_t t = horizon_theta; t >= 0; t -= s) {
        vertical.angle_deg.push_back(horizon_theta - t);
        vertical.gain_db.push_back(grid.gain(toward, t));
    }
    for (int32_t t = s; t <= last_theta; t += s) {
        vertical.angle_deg.push_back(horizon_theta + t);
        vertical.gain_db.push_back(grid.gain(away, t));
    }
    for (int32_t t = last_theta - s; t >= horizon_theta; t -= s) {
        vertical.angle_deg.push_back(horizon_theta + full_turn - t);
        vertical.gain_db.push_back(grid.gain(toward, t));
    }
}

// One table's text (a far-field table, or the table of one nec2c pattern).
table_report evaluate(const std::string& name, std::string_view bytes,
                      const report_settings& settings, report_storage& storage) {
    pattern_grid grid;
    table_report r =
        make_table_report_from_bytes(name, bytes, settings.t_sky, settings.t_earth, storage);
    if (r.status == report_status::resolution) {
        // Not of 1-degree resolution: a grid of 2, 3 or 5 degrees is read on its own.
        const int32_t step = table_step(bytes);
        if (step > 1 && is_grid_step(step)) r = coarse_report(name, bytes, settings, grid);
    } else if (r.status == report_status::ok && (settings.sky != nullptr || settings.keep_cuts)) {
        // The gains once more on a grid, for what the 1-degree integration does not give.
        if (read_grid_table(bytes, grid).fault == table_fault::none && settings.sky != nullptr)
            apply_sky(r, grid, settings);
    }
    if (r.status != report_status::ok) return r;
    if (settings.system != nullptr) apply_system(r, *settings.system);
    if (r.status == report_status::ok && settings.keep_cuts && !grid.gain_db.empty())
        take_cuts(r, grid);
    return r;
}

report_status status_of(nec_fault fault) {
    return fault == nec_fault::not_one_degree ? report_status::resolution
                                              : report_status::malformed;
}

} // namespace

std::vector<table_report> make_result_sets(const std::string& name, const report_settings& settings,
                                           report_storage& storage) {
    // Into the worker's own buffer, as make_table_report reads; it also says why a file cannot
    // be read.
    std::string reason;
    if (read_table_file(name, storage.bytes, reason) != read_outcome::ok)
        return {make_table_report(name, settings.t_sky, settings.t_earth, storage)};
    return make_result_sets_from_bytes(name, storage.bytes.view(), settings, storage);
}

std::vector<table_report> make_result_sets_from_bytes(const std::string& name,
                                                      std::string_view bytes,
                                                      const report_settings& settings,
                                                      report_storage& storage) {
    std::vector<table_report> sets;
    // nec2c's banner stands in its first lines: a file without it near the start goes straight
    // to the table reader, which looks at the layout itself.
    if (bytes.substr(0, nec_banner_window).find(nec_banner) == std::string_view::npos ||
        !looks_like_nec_output(bytes)) {
        sets.push_back(evaluate(name, bytes, settings, storage));
        return sets;
    }
    const std::vector<nec_section> sections = nec_sections(bytes);
    if (sections.empty()) { // cannot happen for bytes laid out as nec2c output; the reader says why
        sets.push_back(
            make_table_report_from_bytes(name, bytes, settings.t_sky, settings.t_earth, storage));
        return sets;
    }
    for (const nec_section& section : sections) {
        nec_pattern pattern;
        std::string detail;
        const nec_fault fault = read_nec_section(bytes, section, pattern, detail);
        table_report r;
        if (fault != nec_fault::none) {
            r.name = name;
            r.status = status_of(fault);
            r.message = "nec2c output: " + detail;
        } else {
            r = evaluate(name, far_field_table_text(pattern, name), settings, storage);
        }
        r.from_nec = true;
        if (sections.size() > 1) {
            r.extras.swept = true;
            r.extras.frequency_mhz = section.frequency_mhz;
        }
        sets.push_back(std::move(r));
    }
    return sets;
}

} // namespace tervala
