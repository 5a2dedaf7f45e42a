// The sky at one site and time through ERFA: the rotation from the celestial frames to the
// site's east-north-up frame, the apparent local sidereal time, and the Moon and the Sun as
// seen from the site (topocentric: the observer's position subtracted, so the Moon's diurnal
// parallax of up to a degree is in). UT1 is UTC (DUT1 0), polar motion 0, no refraction: the
// elevations are geometric. The rotation leaves out aberration (at most 21 arcseconds), so a
// whole row of directions turns with one matrix.
#pragma once

#include "sky/rotation.h"
#include "sky/site_time.h"

namespace tervala::sky {

// Mean radii of the two discs, metres.
inline constexpr double moon_radius_m = 1737.4e3;
inline constexpr double sun_radius_m = 695.7e6;

struct body {
    vec3 local{};          // unit vector in the site's frame
    double distance_m = 0; // from the site
    double radius_deg = 0; // apparent radius of the optical disc
};

struct sky_instant {
    mat3 icrs_to_local;     // ICRS (GCRS axes) to east-north-up
    mat3 galactic_to_local; // galactic to east-north-up
    double lst_hours = 0;   // apparent local sidereal time, 0 .. 24
    body moon;
    body sun;
};

sky_instant instant_at(const site& where, const utc_time& when);

// Galactic to ICRS, from ERFA's galactic pole and origin.
const mat3& galactic_to_icrs();

// ICRS right ascension and declination (degrees) of galactic l, b (degrees), and back.
vec3 icrs_of_galactic(double l_deg, double b_deg);

} // namespace tervala::sky
