// Directions as unit vectors and the rotations between frames, as plain 3 x 3 matrices: the
// integration turns every direction of a pattern with one matrix per row and no trigonometry.
// The local frame of a site is east, north, up: azimuth from north through east, elevation up.
#pragma once

#include <array>
#include <cmath>

namespace tervala::sky {

using vec3 = std::array<double, 3>;

struct mat3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    vec3 operator*(const vec3& v) const {
        return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
                m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
                m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
    }
    mat3 operator*(const mat3& b) const {
        mat3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        return r;
    }
    mat3 transposed() const {
        mat3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[j][i];
        return r;
    }
    // The matrix whose columns are a, b, c: it takes the unit axes onto them.
    static mat3 from_columns(const vec3& a, const vec3& b, const vec3& c) {
        mat3 r;
        for (int i = 0; i < 3; ++i) {
            r.m[i][0] = a[i];
            r.m[i][1] = b[i];
            r.m[i][2] = c[i];
        }
        return r;
    }
};

inline constexpr double degree = 0.017453292519943295; // pi / 180

inline double dot(const vec3& a, const vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline vec3 cross(const vec3& a, const vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline vec3 normalized(const vec3& v) {
    double n = std::sqrt(dot(v, v));
    return {v[0] / n, v[1] / n, v[2] / n};
}

// A direction from a longitude-like angle (counterclockwise from x toward y) and a
// latitude-like angle, in degrees: (cos lat cos lon, cos lat sin lon, sin lat).
vec3 spherical_direction(double lon_deg, double lat_deg);

// The local direction of azimuth (from north through east) and elevation, in degrees.
vec3 local_direction(double azimuth_deg, double elevation_deg);

struct az_el {
    double azimuth_deg = 0; // 0 .. 360, from north through east
    double elevation_deg = 0;
};
az_el az_el_of(const vec3& local);

// The angle between two directions in degrees, accurate at every separation.
double separation_deg(const vec3& a, const vec3& b);

} // namespace tervala::sky
