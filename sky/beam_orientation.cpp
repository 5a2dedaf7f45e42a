// The rotations that place a pattern at the site.
#include "sky/beam_orientation.h"

#include <cmath>

namespace tervala::sky {

vec3 pattern_direction(double theta_deg, double phi_deg) {
    double t = theta_deg * degree, f = phi_deg * degree;
    // theta 0 gives the z axis (0, 0, 1), and theta 90 with phi 90 gives y.
    return {std::sin(t) * std::cos(f), std::sin(t) * std::sin(f), std::cos(t)};
}

mat3 turned_onto(double boresight_theta_deg, double boresight_phi_deg, const vec3& pointing,
                 double roll_deg) {
    double t = boresight_theta_deg * degree, f = boresight_phi_deg * degree;
    vec3 b = pattern_direction(boresight_theta_deg, boresight_phi_deg);
    // This is the negative derivative of b with respect to theta, so it points towards decreasing
    // theta. At theta 90 and phi 0, b is (1, 0, 0) and b_up is (0, 0, 1).
    vec3 b_up = {-std::cos(t) * std::cos(f), -std::cos(t) * std::sin(f), std::sin(t)};
    vec3 p = normalized(pointing);
    // Up at the pointing: the zenith's part across the line of sight; north at the zenith.
    vec3 up;
    // At the zenith or the nadir the zenith has no part across the line of sight, so north is
    // used.
    if (std::fabs(p[2]) > 1 - 1e-12) {
        up = {0, 1, 0};
    } else {
        // This is the zenith minus its component along p.
        up = normalized({-p[2] * p[0], -p[2] * p[1], 1 - p[2] * p[2]});
    }
    // For a northward pointing with up as the zenith, this gives east (1, 0, 0).
    vec3 right = cross(p, up);
    double r = roll_deg * degree;
    vec3 rolled = {std::cos(r) * up[0] + std::sin(r) * right[0],
                   std::cos(r) * up[1] + std::sin(r) * right[1],
                   std::cos(r) * up[2] + std::sin(r) * right[2]};
    mat3 local = mat3::from_columns(p, rolled, cross(p, rolled));
    mat3 own = mat3::from_columns(b, b_up, cross(b, b_up));
    // Both matrices are orthonormal, so the product sends b to p, b_up to the rolled up, and their
    // cross product to p x rolled.
    return local * own.transposed();
}

mat3 fixed_to_site(double azimuth_of_phi0_deg) {
    // The pattern's x axis goes to the given azimuth, its y axis 90 degrees of azimuth to the
    // left, and its z axis to the zenith.
    return mat3::from_columns(local_direction(azimuth_of_phi0_deg, 0),
                              local_direction(azimuth_of_phi0_deg - 90, 0), {0, 0, 1});
}

} // namespace tervala::sky
