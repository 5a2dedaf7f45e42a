// How a pattern stands at the site: the rotation from the pattern's own frame (theta from its z
// axis, phi counterclockwise from x toward y) to the site's east-north-up frame.
//
// A free-space pattern is turned onto the pointing: its boresight (the maximum, or a given
// theta, phi) onto the pointing direction, and the pattern's direction of decreasing theta at
// the boresight onto "up" (towards the zenith; towards north when the pointing is the zenith).
// A positive roll then turns the pattern about the boresight so that its "up" leans towards
// the right, seen from behind the antenna looking out (clockwise):
//
//                  up (decreasing theta at the boresight, at roll 0)
//                  ^   roll > 0
//                  |  /
//                  | /
//        left -----P-----> right (towards increasing azimuth)
//                  boresight, seen from behind
//
// A pattern computed over a ground is not turned: its z axis is the zenith and its phi = 0
// points to a given azimuth; phi grows counterclockwise seen from above, as in the solver's own
// right-handed frame, so phi = 90 lies 90 degrees of azimuth to the left (west of north when
// phi = 0 points north).
#pragma once

#include "sky/rotation.h"

namespace tervala::sky {

// The unit vector of pattern direction (theta, phi) in degrees.
vec3 pattern_direction(double theta_deg, double phi_deg);

// The free-space pattern with its boresight (theta, phi) turned onto local `pointing` (a unit
// vector), rolled by `roll_deg`.
mat3 turned_onto(double boresight_theta_deg, double boresight_phi_deg, const vec3& pointing,
                 double roll_deg);

// The pattern over a ground, its phi = 0 towards azimuth `azimuth_of_phi0_deg`.
mat3 fixed_to_site(double azimuth_of_phi0_deg);

} // namespace tervala::sky
