// Directivity and field power into gains.
#include "report/input/field_gains.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "analysis/portable_math.h"
#include "analysis/sphere_integral.h"
#include "core/constants.h"

namespace tervala {

namespace {

constexpr double four_pi = 4 * std::numbers::pi;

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

// Shifts the powers of the directions that have one.
void shift_field_powers(pattern& p, double shift_db) {
    for (double& g : p.gain_db)
        if (g != no_field_power_db) g += shift_db;
    p.find_maximum();
}

// The weakest strongest field that still carries power: the least normal double, in dB.
const double least_power_db = 10 * std::log10(std::numeric_limits<double>::min());

} // namespace

void make_gains(input_set& set, double efficiency, bool given, integration_rule rule,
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
    case pattern_values::realized_gain_dbi: {
        // The port's mismatch is in realised gain, and it is no thermal loss of the antenna.
        if (!given) {
            set.fault = input_fault::malformed;
            set.detail = "the file gives realised gain, which holds the port's mismatch, no loss "
                         "of the antenna: give the antenna's efficiency with --efficiency E to "
                         "read it rescaled, or export Abs(Gain) instead";
            return;
        }
        const double average = sphere_integral(p, rule, storage) / four_pi;
        if (!(average > 0) || !std::isfinite(average)) {
            set.fault = input_fault::malformed;
            set.detail = "the realised gain carries no power";
            return;
        }
        shift_gains(p, 10 * portable::log10(efficiency / average));
        p.notes.push_back("the file gives realised gain: it is rescaled so that its average gain "
                          "is the efficiency " +
                          e + "; the mismatch it held (1 - average/E = " +
                          efficiency_text(1 - average / efficiency) +
                          ") belongs in the receiving system");
        break;
    }
    case pattern_values::field_power_db: {
        // The strongest field sets the scale, so that fields far below 1 lose nothing in the
        // integral; directions of no power stay without power (their text form, -999.99 dB, is
        // 10^-100 in the integral: nothing beside the strongest field's 1).
        double strongest = -std::numeric_limits<double>::infinity();
        for (double g : p.gain_db)
            if (g != no_field_power_db) strongest = std::max(strongest, g);
        if (!(strongest >= least_power_db)) {
            set.fault = input_fault::malformed;
            set.detail = "the fields carry no power";
            return;
        }
        shift_field_powers(p, -strongest);
        // The fields' power integrated over the sphere as the average gain will be.
        const double total = sphere_integral(p, rule, storage);
        if (!(total > 0) || !std::isfinite(total)) {
            set.fault = input_fault::malformed;
            set.detail = "the fields carry no power";
            return;
        }
        shift_field_powers(p, 10 * portable::log10(efficiency * four_pi / total));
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
