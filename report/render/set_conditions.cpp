// The conditions of a result set in words.
#include "report/render/set_conditions.h"

#include "report/model/output_escape.h"
#include "report/render/report_output.h"
#include "text/number_text.h"

namespace tervala {

bool beyond_calculator(const report_settings& s) {
    return s.sky != nullptr || s.system != nullptr || s.integration != integration_rule::classic ||
           s.tilt != tilt_rule::stepped || s.turn || s.t_loss_physical != loss_reference_k ||
           s.frequency_mhz > 0 || s.model != sky_model::none || s.efficiency != 1;
}

bool states_conditions(const result_set& set, const run_conditions& run) {
    // A sky table of one temperature leaves settings.sky null, but it is still not the
    // calculator's way of giving the sky.
    return set.input_format != "fftab" || !run.sky_name.empty() || beyond_calculator(run.settings);
}

double known_frequency_mhz(const result_set& set) {
    return set.frequency_mhz > 0 ? set.frequency_mhz : set.physics_frequency_mhz;
}

std::string sky_source(const run_conditions& run) {
    if (run.sky_model())
        return "sky ITU-R model (water vapour " + shortest_text(run.settings.water_vapour_g_m3) +
               " g/m3)";
    if (!run.sky_name.empty()) return "sky table " + visible_text(run.sky_name);
    return "sky " + shortest_text(run.settings.t_sky) + " K";
}

const char* tilt_name(tilt_rule rule) {
    return rule == tilt_rule::rotated ? "rotated" : "stepped";
}

const char* integration_name(integration_rule rule) {
    return rule == integration_rule::accurate ? "accurate" : "classic";
}

std::string conditions_of_set(const result_set& set, const run_conditions& run) {
    std::string text;
    const double mhz = known_frequency_mhz(set);
    if (mhz > 0) text = frequency_label(mhz) + ", ";
    return text.append(sky_source(run))
        .append(", tilt ")
        .append(tilt_name(run.settings.tilt))
        .append(", integration ")
        .append(integration_name(run.settings.integration));
}

} // namespace tervala
