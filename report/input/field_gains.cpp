// Directivity and field power into gains.
#include "report/input/field_gains.h"

#include <cmath>
#include <cstdio>

#include "analysis/portable_math.h"
#include "analysis/sphere_integral.h"
#include "core/constants.h"

namespace tervala {

namespace {

std::string efficiency_text(double efficiency) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", efficiency);
    return text;
}

void shift_gains(pattern& p, double shift_db) {
    for (double& g : p.gain_db)
        g += shift_db;
    p.find_maximum();
}

} // namespace

void make_gains(input_set& set, double efficiency, integration_rule rule,
                integration_storage& storage) {
    pattern& p = set.grid;
    const std::string e = efficiency_text(efficiency);
    switch (set.values) {
    case pattern_values::gain_dbi:
        return;
    case pattern_values::directivity_dbi:
        shift_gains(p, 10 * portable::log10(efficiency));
        p.notes.push_back("the file gives directivity, not gain: the gains are the directivity "
                          "times the efficiency " +
                          e + " (--efficiency E sets it)");
        break;
    case pattern_values::field_power_db: {
        // The fields' power integrated over the sphere as the average gain will be.
        const double total = sphere_integral(p, rule, storage);
        if (!(total > 0) || !std::isfinite(total)) {
            set.fault = input_fault::malformed;
            set.detail = "the fields have no power to make a pattern of";
            return;
        }
        shift_gains(p, 10 * portable::log10(efficiency * (4 * std::numbers::pi) / total));
        p.notes.push_back("the file gives fields, not gain: the gains are their directivity "
                          "times the efficiency " +
                          e +
                          " (--efficiency E sets it), so the "
                          "average gain is " +
                          e);
        break;
    }
    }
    set.values = pattern_values::gain_dbi;
}

} // namespace tervala
