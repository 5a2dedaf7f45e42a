// Patterns the sky tests build: rotationally symmetric beams about the pattern's z axis.
#pragma once

#include <cstdint>
#include <functional>

#include "analysis/pattern.h"

namespace tervala::sky::testing {

// A pattern on a grid of `step_deg` whose linear gain is gain(theta_deg) (0 gives no gain),
// its maximum found.
pattern symmetric_pattern(double step_deg, const std::function<double(double)>& gain);

// cos^n(theta) in the forward hemisphere, nothing behind.
pattern cos_power_pattern(double step_deg, double n);

// 0 dBi everywhere.
pattern isotropic_pattern(double step_deg);

// The exponent n of a cos^n beam of half-power width `hpbw_deg`.
double cos_power_for_width(double hpbw_deg);

} // namespace tervala::sky::testing
