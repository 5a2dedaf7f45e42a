// Patterns for the sky tests.
#include "test_patterns.h"

#include <cmath>

namespace tervala::sky::testing {

pattern symmetric_pattern(double step_deg, const std::function<double(double)>& gain) {
    pattern p;
    // The node count is 180 / step rounded to the nearest whole number: step 1 gives 180, step 0.7
    // gives 257.
    p.begin_grid(static_cast<int32_t>(std::lround(180 / step_deg)));
    for (int32_t j = 0; j < p.phi_nodes(); ++j)
        for (int32_t i = 0; i < p.theta_nodes(); ++i) {
            double g = gain(p.angle_of(i));
            // Gains are stored in dB; a zero or negative linear gain becomes -1000 dB, where log10
            // would give minus infinity or no number.
            p.gain_at(j, i) = g > 0 ? 10 * std::log10(g) : -1000;
        }
    p.find_maximum();
    p.environment = surroundings::free_space;
    return p;
}

pattern cos_power_pattern(double step_deg, double n) {
    return symmetric_pattern(step_deg, [n](double theta) {
        // Angles of 90 degrees and more give 0, so the back hemisphere is stored at -1000 dB.
        return theta < 90 ? std::pow(std::cos(theta * 3.141592653589793 / 180), n) : 0.0;
    });
}

pattern isotropic_pattern(double step_deg) {
    return symmetric_pattern(step_deg, [](double) { return 1.0; });
}

double cos_power_for_width(double hpbw_deg) {
    // n solves cos^n(hpbw / 2) = 1/2: a 60 degree width gives ln 0.5 / ln cos 30 degrees, -0.693 /
    // -0.144, about 4.82.
    return std::log(0.5) / std::log(std::cos(hpbw_deg / 2 * 3.141592653589793 / 180));
}

} // namespace tervala::sky::testing
