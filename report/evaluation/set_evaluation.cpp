// Evaluating a pattern: integrals per tilt, then the rows, the system and the cuts.
#include "report/evaluation/set_evaluation.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "analysis/atmosphere_sky.h"
#include "analysis/grid_integration.h"
#include "analysis/itu_sky.h"
#include "core/constants.h"
#include "report/evaluation/computation_failures.h"
#include "report/evaluation/pattern_checks.h"
#include "text/number_text.h"

namespace tervala {

namespace {

constexpr int32_t full_turn = 360;
constexpr int32_t horizon_theta = 90;

bool finite(double value) {
    return std::isfinite(value);
}

// The calculator's sky and earth integrals of every tilt on a 1-degree grid.
void classic_one_degree(const pattern& p, result_set& r, evaluation_storage& s) {
    classic_tilt_sums(p, s);
    for (int32_t alpha = 0; alpha <= tilt_last; alpha += tilt_step)
        r.tilts.push_back({alpha,
                           s.sky_sum[static_cast<std::size_t>(alpha)],
                           s.earth_sum[static_cast<std::size_t>(alpha)],
                           0,
                           {},
                           0,
                           0,
                           0,
                           {},
                           0});
}

// The sky and earth integrals of every tilt by the rule asked for; with a rotated horizon also
// the sky seen.
void integrate_tilts(const pattern& p, const report_settings& settings, double facing,
                     result_set& r, evaluation_storage& s) {
    if (settings.tilt == tilt_rule::rotated) {
        const std::vector<rotated_sums> sums =
            rotated_sky_and_earth(p, s.grid_weight, tilt_step, tilt_last, facing, settings.sky);
        for (std::size_t k = 0; k < sums.size(); ++k)
            r.tilts.push_back({static_cast<int32_t>(k) * tilt_step,
                               sums[k].sky,
                               sums[k].earth,
                               settings.sky != nullptr ? sums[k].t_sky_seen : settings.t_sky,
                               {},
                               0,
                               0,
                               0,
                               {},
                               0});
        return;
    }
    const integration_rule rule = settings.integration;
    if (rule == integration_rule::accurate) {
        const std::vector<grid_sums> sums =
            accurate_sky_and_earth(p, s.grid_weight, tilt_step, tilt_last);
        for (std::size_t k = 0; k < sums.size(); ++k)
            r.tilts.push_back({static_cast<int32_t>(k) * tilt_step,
                               sums[k].sky,
                               sums[k].earth,
                               0,
                               {},
                               0,
                               0,
                               0,
                               {},
                               0});
    } else if (p.whole_step() == 1) {
        classic_one_degree(p, r, s);
    } else {
        const std::vector<grid_sums> sums =
            classic_sky_and_earth(p, s.grid_weight, tilt_step, tilt_last);
        for (std::size_t k = 0; k < sums.size(); ++k)
            r.tilts.push_back({static_cast<int32_t>(k) * tilt_step,
                               sums[k].sky,
                               sums[k].earth,
                               0,
                               {},
                               0,
                               0,
                               0,
                               {},
                               0});
    }
}

// G/T of every tilt from its sums, as the rows compute it; nothing where it fails.
std::vector<double> g_over_t_of(const result_set& r, const std::vector<grid_sums>& sums,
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
std::optional<std::string> rule_difference(const pattern& p, const result_set& r,
                                           const report_settings& settings, evaluation_storage& s) {
    const std::vector<grid_sums> sums =
        accurate_sky_and_earth(p, s.grid_weight, tilt_step, tilt_last);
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
void take_cuts(result_set& r, const pattern& p) {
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
void apply_system(result_set& r, const receiving_chain& chain) {
    r.has_system = true;
    r.system_noise = noise_of_chain(chain);
    if (!finite(r.system_noise.t_behind)) {
        r.status = exit_code::computation;
        r.message = "The receiving system's noise temperature is not a finite number";
        r.tilts.clear();
        r.summary_shown = false;
        return;
    }
    for (std::size_t row = 0; row < r.tilts.size(); ++row) {
        tilt_result& t = r.tilts[row];
        t.system = system_noise(t.values.t_total, r.system_noise, r.max_gain_db);
        if (t.system.log_failed || !finite(t.system.t_sys) || !finite(t.system.g_over_t_sys)) {
            r.status = exit_code::computation;
            r.message = "The system temperature at alpha = " + std::to_string(t.alpha) +
                        " is not a positive finite number: no G/T_sys";
            r.tilts.resize(row);
            return;
        }
    }
}

// The pattern turned in azimuth so that `azimuth` (a node) comes to azimuth 0.
pattern turned_pattern(const pattern& p, double azimuth) {
    pattern q = p;
    const int32_t columns = p.phi_nodes() - 1; // the column at 360 is the one at 0
    const auto shift = static_cast<int32_t>(std::lround(azimuth / p.step_deg()));
    for (int32_t j = 0; j < p.phi_nodes(); ++j)
        for (int32_t i = 0; i < p.theta_nodes(); ++i)
            q.gain_at(j, i) = p.gain_at((j + shift) % columns, i);
    q.find_maximum();
    return q;
}

// The shares of a row's pattern temperature, and its SEFD with a system and an area.
void row_figures(tilt_result& t, float t_earth, double area) {
    using ext = long double;
    const ext sky = t.sky_sum, earth = t.earth_sum, all = sky + earth;
    t.t_pattern_sky = static_cast<double>(sky * t.t_sky_seen / all);
    t.t_pattern_earth = static_cast<double>(earth * t_earth / all);
    t.earth_fraction = static_cast<double>(earth / all);
    if (area > 0) t.sefd_jy = 2 * boltzmann * t.system.t_sys / area / jansky;
}

// With a sky model, the sky of the set's frequency in `model_sky` (the line-by-line one under
// its rain and cloud when `wet`), which `settings` then point at. False when the model cannot
// give one (no frequency, or one beyond the model).
bool take_model_sky(double frequency, const report_settings& given, bool wet,
                    report_settings& settings, sky_profile& model_sky, result_set& r) {
    if (given.model == sky_model::none) return true;
    if (!(frequency > 0)) {
        r.status = exit_code::arguments;
        r.message = "the ITU sky model needs a frequency, and this input gives none: give "
                    "--frequency MHZ";
        return false;
    }
    if (given.model == sky_model::itu) {
        // A --frequency outside was refused with the options: this is the input's own.
        if (!atmosphere_frequency_ok(frequency)) {
            r.status = exit_code::malformed;
            r.message = "the ITU sky model reaches from 10 MHz to 1,000 GHz, not " +
                        shortest_text(frequency) + " MHz";
            return false;
        }
        const atmosphere_sky_model& model = *given.atmosphere_model;
        model_sky = model.profile(model.sky(frequency), wet);
    } else {
        if (frequency > itu_sky_highest_mhz) {
            r.status = exit_code::arguments;
            r.message = "the ITU sky model itu-annex2 reaches up to 350 GHz, not " +
                        shortest_text(frequency) + " MHz";
            return false;
        }
        model_sky = itu_sky_profile(frequency, given.water_vapour_g_m3);
    }
    settings.sky = &model_sky;
    settings.t_sky = model_sky.t_k.front();
    r.sky_profile_elevation_deg = model_sky.elevation_deg;
    r.sky_profile_k.assign(model_sky.t_k.begin(), model_sky.t_k.end());
    return true;
}

// The pattern the tilt sees: turned so that the boresight azimuth rises with alpha, into
// `turned` and `tilted`. A rotated horizon faces any azimuth (`facing`); the stepped tilt turns
// by whole grid steps, and false says that the azimuth is off the grid.
bool turn_for_tilt(const pattern& p, const report_settings& settings, result_set& r,
                   pattern& turned, const pattern*& tilted, double& facing) {
    if (!settings.turn) return true;
    r.turned = true;
    r.boresight_azimuth_deg =
        settings.turn_to_maximum ? p.max_phi() : settings.boresight_azimuth_deg;
    if (r.rotated) {
        facing = r.boresight_azimuth_deg;
    } else if (std::fmod(r.boresight_azimuth_deg, p.step_deg()) != 0) {
        r.status = exit_code::arguments;
        r.message = "--boresight-azimuth " + shortest_text(r.boresight_azimuth_deg) +
                    " is not on the pattern's " + shortest_text(p.step_deg()) +
                    "-degree grid: the stepped tilt turns by whole grid steps (--tilt "
                    "rotated turns by any angle)";
        return false;
    } else {
        turned = turned_pattern(p, r.boresight_azimuth_deg);
        tilted = &turned;
    }
    return true;
}

// The effective area G lambda^2 / 4 pi at `frequency_mhz`.
double effective_area(const pattern& p, double frequency_mhz) {
    const double wavelength = speed_of_light / (frequency_mhz * hz_per_mhz);
    // The gain as a ratio through the cell weight's power of ten (a cell at the horizon
    // weighs gain x one square degree), which every platform rounds alike.
    constexpr double square_degree = degree * degree;
    const double gain = cell_weight_of(static_cast<double>(p.max_gain_db), 90) / square_degree;
    return gain * wavelength * wavelength / (4 * std::numbers::pi);
}

// The sums of every tilt and the sky each sees.
void integrate_with_sky(const pattern& tilted, const report_settings& settings, double facing,
                        result_set& r, evaluation_storage& storage) {
    // The calculator's rule on a 1-degree grid needs the grid's weights only to be checked
    // against the accurate rule: from its own cell weights, at a fraction of the cost.
    const bool cells_only = tilted.whole_step() == 1 &&
                            settings.integration == integration_rule::classic &&
                            settings.sky == nullptr && !r.rotated;
    if (!cells_only) grid_weights(tilted, storage.grid_weight);
    integrate_tilts(tilted, settings, facing, r, storage);
    if (cells_only) grid_weights_from_cells(tilted, storage.cell_weight, storage.grid_weight);
    if (r.rotated) {
        // The rotated integration gave the sky seen already.
    } else if (settings.sky != nullptr) {
        const std::vector<double> seen =
            grid_sky_seen(tilted, storage.grid_weight, tilt_step, tilt_last, *settings.sky);
        for (std::size_t k = 0; k < r.tilts.size(); ++k)
            r.tilts[k].t_sky_seen = seen[k];
    } else {
        for (tilt_result& t : r.tilts)
            t.t_sky_seen = settings.t_sky;
    }
}

// The summary and the rows from the sums, in the calculator's order of failures: the average
// gain's logarithm, a summary value no picture shows, then row by row the total temperature's
// logarithm and the row's values. False where it stops, with the rows complete before it.
bool compute_rows(const pattern& p, const report_settings& settings, result_set& r) {
    std::vector<tilt_result> tilts = std::move(r.tilts);
    r.tilts.clear();
    r.losses = compute_efficiency(tilts.front().sky_sum, tilts.front().earth_sum,
                                  settings.t_loss_physical);
    if (r.losses.log_failed) {
        fail_average_gain_log(r);
        return false;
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
        return false;
    }
    r.summary_shown = true;
    for (tilt_result& t : tilts) {
        t.values = compute_tilt(t.sky_sum, t.earth_sum, t.t_sky_seen, settings.t_earth, r.losses,
                                r.max_gain_db);
        if (t.values.log_failed) {
            fail_total_temperature_log(r, t.alpha);
            return false;
        }
        if (!finite(t.values.t_pattern) || !finite(r.losses.t_loss) || !finite(t.values.t_total) ||
            !finite(t.values.g_over_t)) {
            fail_row_not_finite(r, t.alpha);
            return false;
        }
        r.tilts.push_back(t);
    }
    return true;
}

// The receiving system, each row's figures, the warnings and the cuts of a set whose rows are
// complete.
void finish_set(const pattern& p, const pattern& tilted, double facing,
                const report_settings& settings, result_set& r, evaluation_storage& storage) {
    if (settings.system != nullptr) apply_system(r, *settings.system);
    for (tilt_result& t : r.tilts)
        row_figures(t, settings.t_earth, r.has_system ? r.effective_area_m2 : 0);
    if (r.status != exit_code::ok) return;
    if (settings.integration == integration_rule::classic && tilted.whole_step() == 1)
        if (auto w = rule_difference(tilted, r, settings, storage)) r.warnings.push_back(*w);
    for (const auto& w : {undersampled_beam(tilted), gain_above_one(r.losses.average_gain),
                          facing == 0 ? beam_off_tilt_plane(tilted) : std::nullopt})
        if (w) r.warnings.push_back(*w);
    if (settings.keep_cuts) take_cuts(r, p);
}

// One evaluation under the clear sky, or (`wet`) under the rain and cloud of the line-by-line
// sky.
result_set evaluate_under(const std::string& name, const pattern& p, const report_settings& given,
                          evaluation_storage& storage, bool wet) {
    result_set r;
    r.name = name;
    r.grid_step = p.step_deg();
    r.max_gain_db = p.max_gain_db;
    r.max_phi = p.max_phi();
    r.max_theta = p.max_theta();
    r.warnings = p.notes;
    report_settings settings = given;
    sky_profile model_sky;
    const double frequency = given.frequency_mhz > 0 ? given.frequency_mhz : p.frequency_mhz;
    if (!take_model_sky(frequency, given, wet, settings, model_sky, r)) return r;
    r.varying_sky = settings.sky != nullptr;
    r.rotated = settings.tilt == tilt_rule::rotated;
    pattern turned;
    const pattern* tilted = &p;
    double facing = 0;
    if (!turn_for_tilt(p, settings, r, turned, tilted, facing)) return r;
    r.physics_frequency_mhz = frequency;
    if (frequency > 0) r.effective_area_m2 = effective_area(p, frequency);
    integrate_with_sky(*tilted, settings, facing, r, storage);
    if (compute_rows(p, settings, r)) finish_set(p, *tilted, facing, settings, r, storage);
    return r;
}

} // namespace

result_set evaluate_pattern(const std::string& name, const pattern& p, const report_settings& given,
                            evaluation_storage& storage) {
    result_set r = evaluate_under(name, p, given, storage, false);
    const precipitation& rain = given.atmosphere.rain;
    if (r.status != exit_code::ok || given.model != sky_model::itu || !rain.any()) return r;
    // The same set again under the rain and cloud: the sky changes, nothing else.
    report_settings wet_settings = given;
    wet_settings.keep_cuts = false;
    result_set wet = evaluate_under(name, p, wet_settings, storage, true);
    if (wet.status != exit_code::ok) return r;
    rain_report w;
    w.rain_rate_mm_h = rain.rain_rate_mm_h;
    w.cloud_liquid_kg_m2 = rain.cloud_liquid_kg_m2;
    w.sky_profile_k = std::move(wet.sky_profile_k);
    w.tilts = std::move(wet.tilts);
    r.with_rain = std::move(w);
    return r;
}

} // namespace tervala
