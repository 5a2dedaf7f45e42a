// Where the antenna points: a fixed azimuth and elevation, a position on the sky (ICRS or
// galactic) that the antenna tracks, or the Moon or the Sun; and the pattern's own boresight and
// roll. Each refusal names its option and the form it takes.
#pragma once

#include <string>
#include <string_view>

namespace tervala::sky {

enum class point_kind { az_el, icrs, galactic, moon, sun };

struct pointing {
    point_kind kind = point_kind::az_el;
    double a_deg = 0; // azimuth, right ascension or galactic longitude
    double b_deg = 0; // elevation, declination or galactic latitude
};

// "AZ,EL"; "ra=RA,dec=DEC" (RA in degrees or HH:MM:SS.s hours, DEC in degrees or +-DD:MM:SS);
// "l=L,b=B" (galactic degrees); "moon"; "sun".
bool parse_point(std::string_view text, pointing& out, std::string& why);

// --boresight "THETA,PHI" in the pattern's frame (theta 0 .. 180, phi 0 .. 360).
bool parse_boresight(std::string_view text, double& theta_deg, double& phi_deg, std::string& why);

// A plain angle in degrees for `option` (--roll, --azimuth-of-phi0), -360 .. 360.
bool parse_angle(std::string_view text, std::string_view option, double& deg, std::string& why);

} // namespace tervala::sky
