// The conditions of a result set in words.
#include "report/render/set_conditions.h"

#include <algorithm>

#include "report/model/output_escape.h"
#include "report/render/report_output.h"
#include "text/number_text.h"

namespace tervala {

// Lists every setting that departs from the calculator's defaults; any one of them, such as a
// given frequency or an efficiency other than 1, makes the run go beyond it.
bool beyond_calculator(const report_settings& s) {
    return s.sky != nullptr || s.system != nullptr || s.integration != integration_rule::classic ||
           s.tilt != tilt_rule::stepped || s.turn || s.t_loss_physical != loss_reference_k ||
           s.frequency_mhz > 0 || s.model != sky_model::none || s.efficiency != 1;
}

bool states_conditions(const result_set& set, const run_conditions& run) {
    // A sky table of one temperature is that temperature (settings.sky stays null): its output
    // is --sky's, byte for byte.
    return set.input_format != "fftab" || beyond_calculator(run.settings);
}

// The input's frequency wins when positive; otherwise the run's frequency, which may itself be 0.
double known_frequency_mhz(const result_set& set) {
    return set.frequency_mhz > 0 ? set.frequency_mhz : set.physics_frequency_mhz;
}

std::string sky_source(const run_conditions& run) {
    // A sky model takes precedence over a sky table, and a table over the fixed temperature.
    if (run.sky_model())
        return "sky ITU-R model (water vapour " + shortest_text(run.settings.water_vapour_g_m3) +
               " g/m3)";
    if (run.settings.sky != nullptr) return "sky table " + visible_text(run.sky_name);
    return "sky " + shortest_text(run.settings.t_sky) + " K";
}

const char* tilt_name(tilt_rule rule) {
    // Any rule other than rotated reads as "stepped"; likewise below, anything but accurate reads
    // as "classic".
    return rule == tilt_rule::rotated ? "rotated" : "stepped";
}

const char* integration_name(integration_rule rule) {
    return rule == integration_rule::accurate ? "accurate" : "classic";
}

namespace {

std::string rules_of(const run_conditions& run) {
    return sky_source(run)
        .append(", tilt ")
        .append(tilt_name(run.settings.tilt))
        .append(", integration ")
        .append(integration_name(run.settings.integration));
}

} // namespace

std::string conditions_of_run(const std::vector<result_set>& sets, const run_conditions& run) {
    // A low of 0 means no frequency seen yet, so the first valid one replaces it instead of taking
    // the minimum with 0.
    double low = 0, high = 0;
    for (const result_set& set : sets) {
        const double mhz = known_frequency_mhz(set);
        // Failed sets and sets without a positive frequency are skipped; the negated test also
        // skips NaN.
        if (set.status != exit_code::ok || !(mhz > 0)) continue;
        low = low > 0 ? std::min(low, mhz) : mhz;
        high = std::max(high, mhz);
    }
    std::string text;
    // Sets at 144 and 148 give "144 to 148 MHz, ", sets all at 144 give "144 MHz, ", and no known
    // frequency leaves only the rules.
    if (low > 0)
        text = (low == high ? frequency_label(low)
                            : shortest_text(low) + " to " + frequency_label(high)) +
               ", ";
    return text + rules_of(run);
}

// Unlike the run's version, the set's status does not matter here.
std::string conditions_of_set(const result_set& set, const run_conditions& run) {
    std::string text;
    const double mhz = known_frequency_mhz(set);
    if (mhz > 0) text = frequency_label(mhz) + ", ";
    return text + rules_of(run);
}

} // namespace tervala
