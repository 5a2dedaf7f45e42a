// The pattern's checks: half-power widths by linear interpolation in dB between grid nodes.
#include "report/evaluation/pattern_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/portable_math.h"
#include "core/constants.h"
#include "text/number_text.h"

namespace tervala {

namespace {

constexpr double half_power_db = 3.0103;
constexpr double beam_width_steps = 4;
constexpr double tilt_plane_margin_db = 1;
constexpr int32_t pole_margin_deg = 10;
constexpr double most_average_gain = 1.0005;

// From node `from` along `gains` (angles `step` apart) in direction `dir`, the distance in degrees
// at which the gain falls below `level` (linear in dB between nodes); `limit` when it never does.
double fall_distance(const std::vector<double>& gains, std::size_t from, int dir, double step,
                     double level, double limit) {
    const auto n = static_cast<long>(gains.size());
    double previous = gains[from];
    for (long k = 1; k < n; ++k) {
        const long at = static_cast<long>(from) + dir * k;
        if (at < 0 || at >= n) break;
        const double g = gains[static_cast<std::size_t>(at)];
        if (g < level) {
            const double part = previous > g ? (previous - level) / (previous - g) : 1;
            return ((static_cast<double>(k) - 1) + part) * step;
        }
        previous = g;
    }
    return limit;
}

} // namespace

double half_power_width(const pattern& p) {
    const int32_t n = p.intervals, j_max = p.max_j, i_max = p.max_i;
    const double s = p.step_deg(), theta_max = p.max_theta();
    const double peak = p.gain_at(j_max, i_max), level = peak - half_power_db;
    // The great circle through the maximum's azimuth: theta on its side, then on over the poles
    // down the opposite azimuth, as one run of angles.
    const int32_t opposite = (j_max + n) % (2 * n);
    std::vector<double> circle;
    for (int32_t i = n; i > 0; --i)
        circle.push_back(p.gain_at(opposite, i)); // below -0: beyond the zenith
    const std::size_t zenith = circle.size();
    for (int32_t i = 0; i <= n; ++i)
        circle.push_back(p.gain_at(j_max, i));
    for (int32_t i = n - 1; i > 0; --i)
        circle.push_back(p.gain_at(opposite, i)); // beyond the nadir
    const std::size_t at = zenith + static_cast<std::size_t>(i_max);
    const double theta_width = std::min(360.0, fall_distance(circle, at, -1, s, level, 180) +
                                                   fall_distance(circle, at, 1, s, level, 180));
    double phi_width = theta_width;
    const double scale = portable::sin(theta_max * degree);
    if (theta_max > pole_margin_deg && theta_max < last_theta - pole_margin_deg && scale > 0) {
        // Twice round the circle, so that both sides can be walked from the maximum.
        std::vector<double> ring;
        for (int32_t turn = 0; turn < 2; ++turn)
            for (int32_t j = 0; j < 2 * n; ++j)
                ring.push_back(p.gain_at(j, i_max));
        const std::size_t middle = static_cast<std::size_t>(2 * n + j_max);
        ring.push_back(p.gain_at(0, i_max));
        const double around = fall_distance(ring, middle, -1, s, level, 180) +
                              fall_distance(ring, middle, 1, s, level, 180);
        phi_width = std::min(360.0, around) * scale;
    }
    // A fan beam is as hard to sample as a round one of its mean width.
    return std::sqrt(theta_width * phi_width);
}

std::optional<std::string> undersampled_beam(const pattern& p) {
    const double width = half_power_width(p);
    if (!(width < beam_width_steps * p.step_deg())) return std::nullopt;
    return "the main beam's half-power width, about " + fixed_text(width, 1) +
           " deg., is less than 4 steps of the " + shortest_text(p.step_deg()) +
           "-degree grid: the grid undersamples the beam, and its integrals are uncertain";
}

std::optional<std::string> beam_off_tilt_plane(const pattern& p) {
    const double theta_max = p.max_theta();
    if (theta_max <= pole_margin_deg || theta_max >= last_theta - pole_margin_deg)
        return std::nullopt;
    double plane = -1e300;
    for (int32_t j : {0, p.intervals})
        for (int32_t i = 0; i <= p.intervals; ++i)
            plane = std::max(plane, p.gain_at(j, i));
    const double peak = p.max_gain_db;
    if (!(peak - plane > tilt_plane_margin_db)) return std::nullopt;
    return "the maximum (" + fixed_text(peak, 2) + " dBi) lies at azimuth " +
           shortest_text(p.max_phi()) +
           " deg., but the tilt turns the boundary about the 90/270 deg. axis, so only the "
           "plane of azimuths 0 and 180 rises and falls with alpha; there the pattern reaches " +
           fixed_text(plane, 2) + " dBi, " + fixed_text(peak - plane, 2) +
           " dB less: model the beam toward azimuth 0";
}

std::optional<std::string> gain_above_one(double average_gain) {
    if (!(average_gain > most_average_gain)) return std::nullopt;
    return "the average gain " + fixed_text(average_gain, 4) +
           " is above 1: the pattern gives out more power than it takes in (gains not in dBi "
           "of the radiated power, or a beam the grid undersamples)";
}

} // namespace tervala
