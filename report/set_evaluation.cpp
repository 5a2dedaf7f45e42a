// Evaluating a pattern: integrals per tilt, then the rows, the system and the cuts.
#include "report/set_evaluation.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "analysis/grid_integration.h"
#include "report/computation_failures.h"
#include "report/pattern_checks.h"

namespace tervala {

namespace {

constexpr int32_t full_turn = 360;
constexpr int32_t horizon_theta = 90;

bool finite(double value) {
    return std::isfinite(value);
}

// The calculator's sky and earth integrals of every tilt on a 1-degree grid: its cell weights
// and trapezoids.
void classic_one_degree(const pattern& p, table_report& r, evaluation_storage& s) {
    s.cell_weight.resize(cell_array_size);
    s.column_sum.resize(column_array_size);
    s.sky_sum.resize(tilt_array_size);
    s.earth_sum.resize(tilt_array_size);
    for (int32_t phi = 0; phi <= last_phi; ++phi)
        for (int32_t theta = 0; theta <= last_theta; ++theta)
            s.cell_weight[static_cast<std::size_t>(cell_index(phi, theta))] =
                cell_weight_of(p.gain(phi, theta), theta);
    integration_arrays arrays{s.column_sum, s.sky_sum, s.earth_sum};
    sky_and_earth_all_tilts(s.cell_weight, arrays);
    for (int32_t alpha = 0; alpha <= tilt_last; alpha += tilt_step)
        r.tilts.push_back({alpha, s.sky_sum[static_cast<std::size_t>(alpha)],
                           s.earth_sum[static_cast<std::size_t>(alpha)], 0, {}, {}});
}

// The sky and earth integrals of every tilt by the rule asked for.
void integrate_tilts(const pattern& p, integration_rule rule, table_report& r,
                     evaluation_storage& s) {
    if (rule == integration_rule::accurate) {
        const std::vector<grid_sums> sums =
            accurate_sky_and_earth(p, s.grid_weight, tilt_step, tilt_last);
        for (std::size_t k = 0; k < sums.size(); ++k)
            r.tilts.push_back({static_cast<int32_t>(k) * tilt_step, sums[k].sky, sums[k].earth, 0,
                               {}, {}});
    } else if (p.whole_step() == 1) {
        classic_one_degree(p, r, s);
    } else {
        for (int32_t alpha = 0; alpha <= tilt_last; alpha += tilt_step) {
            const grid_sums sums = grid_sky_and_earth(p, s.grid_weight, alpha);
            r.tilts.push_back({alpha, sums.sky, sums.earth, 0, {}, {}});
        }
    }
}

// G/T of every tilt from its sums, as the rows compute it; nothing where it fails.
std::vector<double> g_over_t_of(const table_report& r, const std::vector<grid_sums>& sums,
                                float t_earth, double t_absorbing) {
    std::vector<double> values;
    const efficiency e = compute_efficiency(sums.front().sky, sums.front().earth, t_absorbing);
    if (e.log_failed) return values;
    for (std::size_t k = 0; k < sums.size() && k < r.tilts.size(); ++k) {
        const tilt_values v = compute_tilt(sums[k].sky, sums[k].earth, r.tilts[k].t_sky_seen,
                                           t_earth, e, r.max_gain_db);
        values.push_back(v.log_failed ? std::nan("") : v.g_over_t);
    }
    return values;
}

// On a 1-degree grid under the calculator's rule: how far the accurate rule's G/T lies from the
// rows', when more than 0.05 dB at some tilt.
std::optional<std::string> rule_difference(const pattern& p, const table_report& r,
                                           const report_settings& settings,
                                           evaluation_storage& s) {
    const std::vector<grid_sums> sums = accurate_sky_and_earth(p, s.grid_weight, tilt_step,
                                                               tilt_last);
    const std::vector<double> accurate =
        g_over_t_of(r, sums, settings.t_earth, r.losses.t_absorbing);
    double worst = 0;
    int32_t at = 0;
    for (std::size_t k = 0; k < accurate.size() && k < r.tilts.size(); ++k) {
        const double d = std::fabs(accurate[k] - r.tilts[k].values.g_over_t);
        if (d > worst) {
            worst = d;
            at = r.tilts[k].alpha;
        }
    }
    if (!(worst > 0.05)) return std::nullopt;
    char text[240];
    std::snprintf(text, sizeof text,
                  "the calculator's integration rule gives G/T %.2f dB off the accurate rule's "
                  "(at alpha = %d; its trapezoids give the rows at the poles no weight): use "
                  "--integration accurate",
                  worst, at);
    return std::string(text);
}

// The azimuth cut at the maximum's polar angle and the vertical cut through its azimuth.
void take_cuts(table_report& r, const pattern& p) {
    const int32_t n = p.intervals;
    pattern_cut& azimuth = r.azimuth_cut;
    for (int32_t j = 0; j <= 2 * n; ++j) {
        azimuth.angle_deg.push_back(p.angle_of(j));
        azimuth.gain_db.push_back(p.gain_at(j, p.max_i));
    }
    // Elevation along the great circle: toward the maximum's azimuth from the horizon (0) up
    // over the zenith (90) to the opposite horizon (180) and the nadir (270). A grid without a
    // horizon row starts at the row above it.
    pattern_cut& vertical = r.vertical_cut;
    const int32_t toward = p.max_j, away = (toward + n) % (2 * n), horizon = n / 2;
    for (int32_t i = horizon; i >= 0; --i) {
        vertical.angle_deg.push_back(horizon_theta - p.angle_of(i));
        vertical.gain_db.push_back(p.gain_at(toward, i));
    }
    for (int32_t i = 1; i <= n; ++i) {
        vertical.angle_deg.push_back(horizon_theta + p.angle_of(i));
        vertical.gain_db.push_back(p.gain_at(away, i));
    }
    for (int32_t i = n - 1; i >= n - horizon; --i) {
        vertical.angle_deg.push_back(horizon_theta + full_turn - p.angle_of(i));
        vertical.gain_db.push_back(p.gain_at(toward, i));
    }
}

// T_sys and G/T_sys per row; the rows end where no G/T_sys can be had.
void apply_system(table_report& r, const receiving_chain& chain) {
    r.has_system = true;
    r.system_noise = noise_of_chain(chain);
    if (!finite(r.system_noise.t_behind)) {
        r.status = report_status::computation;
        r.message = "The receiving system's noise temperature is not a finite number";
        r.tilts.clear();
        r.summary_shown = false;
        return;
    }
    for (std::size_t row = 0; row < r.tilts.size(); ++row) {
        tilt_result& t = r.tilts[row];
        t.system = system_noise(t.values.t_total, r.system_noise, r.max_gain_db);
        if (t.system.log_failed || !finite(t.system.t_sys) || !finite(t.system.g_over_t_sys)) {
            r.status = report_status::computation;
            r.message = "The system temperature at alpha = " + std::to_string(t.alpha) +
                        " is not a positive finite number: no G/T_sys";
            r.tilts.resize(row);
            return;
        }
    }
}

} // namespace

table_report evaluate_pattern(const std::string& name, const pattern& p,
                              const report_settings& settings, evaluation_storage& storage) {
    table_report r;
    r.name = name;
    r.grid_step = p.step_deg();
    r.max_gain_db = p.max_gain_db;
    r.max_phi = p.max_phi();
    r.max_theta = p.max_theta();
    r.varying_sky = settings.sky != nullptr;
    r.warnings = p.notes;
    // The calculator's rule on a 1-degree grid needs the grid's weights only to be checked
    // against the accurate rule: from its own cell weights, at a fraction of the cost.
    const bool cells_only = p.whole_step() == 1 &&
                            settings.integration == integration_rule::classic &&
                            settings.sky == nullptr;
    if (!cells_only) grid_weights(p, storage.grid_weight);
    integrate_tilts(p, settings.integration, r, storage);
    if (cells_only) grid_weights_from_cells(p, storage.cell_weight, storage.grid_weight);
    if (settings.sky != nullptr) {
        const std::vector<double> seen =
            grid_sky_seen(p, storage.grid_weight, tilt_step, tilt_last, *settings.sky);
        for (std::size_t k = 0; k < r.tilts.size(); ++k)
            r.tilts[k].t_sky_seen = seen[k];
    } else {
        for (tilt_result& t : r.tilts)
            t.t_sky_seen = settings.t_sky;
    }

    // The calculator's order of failures: the average gain's logarithm, a summary value no
    // picture shows, then row by row the total temperature's logarithm and the row's values.
    std::vector<tilt_result> tilts = std::move(r.tilts);
    r.tilts.clear();
    r.losses = compute_efficiency(tilts.front().sky_sum, tilts.front().earth_sum,
                                  settings.t_loss_physical);
    if (r.losses.log_failed) {
        fail_average_gain_log(r);
        return r;
    }
    // Over a ground the pattern's lower half is zero: what the structure radiates and the
    // pattern does not show went into the ground, which is at the earth's temperature.
    if (p.hemisphere && p.environment != surroundings::free_space) {
        if (p.structure_efficiency >= 0) {
            r.ground_budget = true;
            r.structure_efficiency = p.structure_efficiency;
            r.losses = compute_efficiency(
                tilts.front().sky_sum, tilts.front().earth_sum,
                absorbing_temperature(r.losses.average_gain, p.structure_efficiency,
                                      settings.t_earth, settings.t_loss_physical));
        } else {
            r.warnings.push_back("a pattern over a ground without nec2c's power budget: what "
                                 "the ground absorbs is counted at the loss temperature, not at "
                                 "the earth's");
        }
    }
    if (!finite(r.losses.average_gain) || !finite(r.losses.average_gain_db) ||
        !finite(r.max_gain_db)) {
        fail_summary_not_finite(r);
        return r;
    }
    r.summary_shown = true;
    for (tilt_result& t : tilts) {
        t.values = compute_tilt(t.sky_sum, t.earth_sum, t.t_sky_seen, settings.t_earth, r.losses,
                                r.max_gain_db);
        if (t.values.log_failed) {
            fail_total_temperature_log(r, t.alpha);
            return r;
        }
        if (!finite(t.values.t_pattern) || !finite(r.losses.t_loss) ||
            !finite(t.values.t_total) || !finite(t.values.g_over_t)) {
            fail_row_not_finite(r, t.alpha);
            return r;
        }
        r.tilts.push_back(t);
    }
    if (settings.system != nullptr) apply_system(r, *settings.system);
    if (r.status == report_status::ok) {
        if (settings.integration == integration_rule::classic && p.whole_step() == 1)
            if (auto w = rule_difference(p, r, settings, storage)) r.warnings.push_back(*w);
        for (const auto& w : {undersampled_beam(p), gain_above_one(r.losses.average_gain),
                              beam_off_tilt_plane(p)})
            if (w) r.warnings.push_back(*w);
    }
    if (r.status == report_status::ok && settings.keep_cuts) take_cuts(r, p);
    return r;
}

double sphere_integral(const pattern& p, integration_rule rule, evaluation_storage& storage) {
    table_report r;
    if (rule == integration_rule::accurate) {
        grid_weights(p, storage.grid_weight);
        const grid_sums sums = accurate_sky_and_earth(p, storage.grid_weight, tilt_step, 0).front();
        return sums.sky + sums.earth;
    }
    if (p.whole_step() == 1) {
        classic_one_degree(p, r, storage);
        return r.tilts.front().sky_sum + r.tilts.front().earth_sum;
    }
    grid_weights(p, storage.grid_weight);
    const grid_sums sums = grid_sky_and_earth(p, storage.grid_weight, 0);
    return sums.sky + sums.earth;
}

} // namespace tervala
