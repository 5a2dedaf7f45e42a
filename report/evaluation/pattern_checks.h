// Checks of a pattern that tell when its numbers should not be trusted as they stand: a beam too
// narrow for its grid, a beam outside the plane the tilt turns, more power than was put in.
// Each gives the text of a warning, or nothing.
#pragma once

#include <optional>
#include <string>

#include "analysis/pattern.h"

namespace tervala {

// The half-power width of the main beam in degrees: the geometric mean of its widths in theta
// (through the maximum's azimuth, on over the poles) and in azimuth (at the maximum's polar
// angle, as an angle on the sphere; a beam within 10 degrees of a pole is round). A width is
// 360 where the gain never falls 3 dB below the maximum.
double half_power_width(const pattern& p);

// A beam narrower than 4 grid steps.
std::optional<std::string> undersampled_beam(const pattern& p);

// A maximum away from the plane the tilt turns (the azimuths 0 and 180, which rise and fall with
// alpha) by more than 1 dB; a maximum within 10 degrees of the zenith or nadir is not one.
std::optional<std::string> beam_off_tilt_plane(const pattern& p);

// An average gain above 1.0005: more power out than in.
std::optional<std::string> gain_above_one(double average_gain);

} // namespace tervala
