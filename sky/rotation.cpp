// Directions from and to angles.
#include "sky/rotation.h"

#include <cmath>

namespace tervala::sky {

vec3 spherical_direction(double lon_deg, double lat_deg) {
    double lon = lon_deg * degree, lat = lat_deg * degree;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

vec3 local_direction(double azimuth_deg, double elevation_deg) {
    double az = azimuth_deg * degree, el = elevation_deg * degree;
    return {std::cos(el) * std::sin(az), std::cos(el) * std::cos(az), std::sin(el)};
}

az_el az_el_of(const vec3& v) {
    az_el r;
    r.elevation_deg = std::atan2(v[2], std::hypot(v[0], v[1])) / degree;
    double az = std::atan2(v[0], v[1]) / degree;
    r.azimuth_deg = az < 0 ? az + 360 : az;
    if (r.azimuth_deg >= 360) r.azimuth_deg -= 360;
    return r;
}

double separation_deg(const vec3& a, const vec3& b) {
    // atan2 of the cross and dot products: acos loses precision near 0 and 180 degrees.
    vec3 c = cross(a, b);
    return std::atan2(std::sqrt(dot(c, c)), dot(a, b)) / degree;
}

} // namespace tervala::sky
