// The per-row sum over the pattern's nodes and the discs' quadrature.
#include "sky/beam_sky.h"

#include <algorithm>
#include <cmath>

namespace tervala::sky {

namespace {

constexpr double two_pi = 6.283185307179586;
// Below this a node has no gain worth a lookup: the lower half of a pattern over a ground.
constexpr double least_linear_gain = 1e-60;

// Points of equal area on a disc: rings at the radii that halve each ring's area, staggered.
constexpr int disc_rings = 8;
constexpr int disc_spokes = 16;

struct disc_share {
    double excess = 0; // gain x solid angle x (disc - hidden sky) through the air
};

disc_share disc_over_sky(const sky_disc& disc, const beam_nodes& beam, const mat3& local_to_pattern,
                         const mat3& local_to_galactic, const sky_scene& scene,
                         const sky_disc* hiding) {
    disc_share share;
    vec3 c = normalized(disc.local);
    vec3 a = std::fabs(c[2]) < 0.9 ? vec3{0, 0, 1} : vec3{1, 0, 0};
    vec3 u = normalized(cross(c, a));
    vec3 v = cross(c, u);
    double rho = disc.radius_deg * degree;
    double omega = two_pi * (1 - std::cos(rho)) / (disc_rings * disc_spokes);
    double hide_cos = hiding ? std::cos(hiding->radius_deg * degree) : 2;
    for (int ring = 0; ring < disc_rings; ++ring) {
        // Equal areas: 1 - cos r grows evenly from ring to ring.
        double r = std::acos(1 - (1 - std::cos(rho)) * (ring + 0.5) / disc_rings);
        for (int spoke = 0; spoke < disc_spokes; ++spoke) {
            double angle = two_pi * (spoke + 0.5 * (ring % 2)) / disc_spokes;
            double ca = std::cos(angle) * std::sin(r), sa = std::sin(angle) * std::sin(r);
            vec3 p = {std::cos(r) * c[0] + ca * u[0] + sa * v[0],
                      std::cos(r) * c[1] + ca * u[1] + sa * v[1],
                      std::cos(r) * c[2] + ca * u[2] + sa * v[2]};
            if (p[2] <= 0) continue;
            if (hiding && dot(p, hiding->local) > hide_cos) continue;
            double g = beam.gain_toward(local_to_pattern * p) * omega;
            path_figures air = scene.air->at_sine(p[2]);
            double hidden = scene.map->at(local_to_galactic * p);
            share.excess += g * air.transmission * (disc.t_k - hidden);
        }
    }
    return share;
}

} // namespace

double beam_nodes::gain_toward(const vec3& d) const {
    double theta = std::acos(std::clamp(d[2], -1.0, 1.0));
    double phi = std::atan2(d[1], d[0]);
    if (phi < 0) phi += two_pi;
    const int32_t n = intervals;
    double xs = theta / step_rad, ys = phi / step_rad;
    int32_t i = std::min(static_cast<int32_t>(xs), n - 1);
    int32_t j = std::min(static_cast<int32_t>(ys), 2 * n - 1);
    double fx = xs - i, fy = ys - j;
    // A row beyond a pole is the row as far on the other side, half a turn round.
    auto at = [&](int32_t jj, int32_t ii) {
        if (ii < 0 || ii > n) {
            ii = ii < 0 ? -ii : 2 * n - ii;
            jj = (jj + n) % (2 * n);
        }
        return linear_gain[static_cast<std::size_t>(jj) * (n + 1) + ii];
    };
    // Cubic through four rows in theta (a beam's peak is curved on the scale of a step),
    // linear between the columns.
    const double l0 = -fx * (fx - 1) * (fx - 2) / 6, l1 = (fx + 1) * (fx - 1) * (fx - 2) / 2;
    const double l2 = -(fx + 1) * fx * (fx - 2) / 2, l3 = (fx + 1) * fx * (fx - 1) / 6;
    auto column = [&](int32_t jj) {
        return l0 * at(jj, i - 1) + l1 * at(jj, i) + l2 * at(jj, i + 1) + l3 * at(jj, i + 2);
    };
    return std::max(column(j) * (1 - fy) + column(j + 1) * fy, 0.0);
}

namespace {

// The weight of each row in the integral over theta of g(theta) sin(theta): the cubic through
// the four nearest rows, integrated against the exact sine (six-point Gauss-Legendre per
// interval), a rule of fourth order that takes constants exactly.
std::vector<double> row_weights(int32_t n, double step) {
    static constexpr double nodes[] = {-0.9324695142031521, -0.6612093864662645,
                                       -0.2386191860831969, 0.2386191860831969,
                                       0.6612093864662645,  0.9324695142031521};
    static constexpr double weights[] = {0.1713244923791704, 0.3607615730481386,
                                         0.4679139345726910, 0.4679139345726910,
                                         0.3607615730481386, 0.1713244923791704};
    std::vector<double> c(static_cast<std::size_t>(n) + 1, 0.0);
    for (int32_t k = 0; k < n; ++k) {
        int32_t s = std::clamp(k - 1, 0, std::max(n - 3, 0));
        for (int q = 0; q < 6; ++q) {
            double x = k + 0.5 + 0.5 * nodes[q]; // in steps
            double w = 0.5 * weights[q] * step * std::sin(x * step);
            for (int32_t m = s; m < s + 4 && m <= n; ++m) {
                double l = 1;
                for (int32_t o = s; o < s + 4 && o <= n; ++o)
                    if (o != m) l *= (x - o) / (m - o);
                c[static_cast<std::size_t>(m)] += w * l;
            }
        }
    }
    return c;
}

} // namespace

beam_nodes prepare_beam(const pattern& p) {
    beam_nodes b;
    b.intervals = p.intervals;
    b.step_rad = p.step_deg() * degree;
    const int32_t rows = p.theta_nodes(), columns = p.phi_nodes();
    b.linear_gain.resize(p.gain_db.size());
    for (std::size_t k = 0; k < p.gain_db.size(); ++k)
        b.linear_gain[k] = std::pow(10.0, p.gain_db[k] / 10);
    const std::vector<double> band = row_weights(p.intervals, b.step_rad);
    auto add = [&](const vec3& d, double w) {
        if (w < least_linear_gain) return;
        b.x.push_back(static_cast<float>(d[0]));
        b.y.push_back(static_cast<float>(d[1]));
        b.z.push_back(static_cast<float>(d[2]));
        b.weight.push_back(w);
        b.total_weight += w;
    };
    // Each pole is one direction: its columns' shares of the cap become one node.
    double north = 0, south = 0;
    for (int32_t j = 0; j < columns; ++j) {
        double width = (j == 0 || j == columns - 1) ? b.step_rad / 2 : b.step_rad;
        north += b.linear_gain[static_cast<std::size_t>(j) * rows] * width * band.front();
        south += b.linear_gain[static_cast<std::size_t>(j) * rows + rows - 1] * width * band.back();
        double phi = j * b.step_rad;
        double cf = std::cos(phi), sf = std::sin(phi);
        for (int32_t i = 1; i < rows - 1; ++i) {
            double t = i * b.step_rad;
            add({std::sin(t) * cf, std::sin(t) * sf, std::cos(t)},
                b.linear_gain[static_cast<std::size_t>(j) * rows + i] * width *
                    band[static_cast<std::size_t>(i)]);
        }
    }
    add({0, 0, 1}, north);
    add({0, 0, -1}, south);
    return b;
}

beam_sky integrate_beam(const beam_nodes& beam, const mat3& pattern_to_local,
                        const mat3& local_to_galactic, const sky_scene& scene) {
    const mat3 to_galactic = local_to_galactic * pattern_to_local;
    const double* e = pattern_to_local.m[2]; // the elevation's row: z = sin(elevation)
    const double(*g)[3] = to_galactic.m;
    const double half_band = beam.step_rad / 2, inverse_band = 1 / beam.step_rad;
    const cube_map& map = *scene.map;
    const elevation_lookup& air = *scene.air;
    const bool clear = air.transparent();
    double above = 0, above_t = 0, below = 0;
    const std::size_t n = beam.weight.size();
    for (std::size_t k = 0; k < n; ++k) {
        const double x = beam.x[k], y = beam.y[k], z = beam.z[k], w = beam.weight[k];
        const double up = e[0] * x + e[1] * y + e[2] * z;
        double part = 1;
        if (up <= -half_band) {
            below += w;
            continue;
        }
        if (up < half_band) {
            part = 0.5 + up * inverse_band;
            below += w * (1 - part);
        }
        double t =
            map.at(g[0][0] * x + g[0][1] * y + g[0][2] * z, g[1][0] * x + g[1][1] * y + g[1][2] * z,
                   g[2][0] * x + g[2][1] * y + g[2][2] * z);
        if (!clear) {
            path_figures f = air.at_sine(up);
            t = t * f.transmission + f.emission_k;
        }
        above += w * part;
        above_t += w * part * t;
    }

    beam_sky r;
    const mat3 local_to_pattern = pattern_to_local.transposed();
    if (scene.moon) {
        disc_share m =
            disc_over_sky(*scene.moon, beam, local_to_pattern, local_to_galactic, scene, nullptr);
        above_t += m.excess;
        r.moon_k = m.excess / beam.total_weight;
    }
    if (scene.sun) {
        disc_share s =
            disc_over_sky(*scene.sun, beam, local_to_pattern, local_to_galactic, scene, scene.moon);
        if (scene.sun_counted) above_t += s.excess;
        r.sun_k = s.excess / beam.total_weight;
    }
    const double total = above + below;
    r.sky_fraction = above / total;
    r.earth_fraction = below / total;
    r.t_sky_k = above > 0 ? above_t / above : 0;
    r.sky_share_k = above_t / total;
    r.earth_share_k = below * scene.t_earth_k / total;
    r.t_pattern_k = r.sky_share_k + r.earth_share_k;
    return r;
}

} // namespace tervala::sky
