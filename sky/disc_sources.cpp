// The discs' temperatures.
#include "sky/disc_sources.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "sky/rotation.h"

namespace tervala::sky {

namespace {
constexpr double boltzmann = 1.380649e-23;  // J/K
constexpr double light_speed = 299792458.0; // m/s
} // namespace

// At 300 MHz and above the factor is 1. Below that it grows by 0.3 per halving of the frequency:
// 150 MHz gives 1 + 0.3 x 1 = 1.3, and at 75 MHz and below the cap of 1.6 holds.
double sun_radio_radius_factor(double mhz) {
    if (mhz >= 300) return 1;
    return std::min(1.0 + 0.3 * std::log2(300 / mhz), 1.6);
}

double quiet_sun_flux_sfu(double mhz) {
    static constexpr double points[][2] = {{100, 5},   {200, 10},    {400, 22},    {1000, 38},
                                           {2800, 67}, {10000, 250}, {30000, 1500}};
    constexpr auto n = std::size(points);
    // k picks the segment whose upper point is the first at or above mhz. For 300 MHz, k becomes 1
    // (200 .. 400). Below 100 MHz k stays 0, and above 30 GHz it stops at the last pair, so those
    // frequencies extrapolate along the end segments.
    std::size_t k = 0;
    while (k + 2 < n && mhz > points[k + 1][0])
        ++k;
    double x0 = std::log(points[k][0]), x1 = std::log(points[k + 1][0]);
    double y0 = std::log(points[k][1]), y1 = std::log(points[k + 1][1]);
    double x = std::log(mhz);
    return std::exp(y0 + (y1 - y0) * (x - x0) / (x1 - x0));
}

double disc_brightness_k(double sfu, double mhz, double radius_deg) {
    // This is the exact solid angle of a spherical cap, 2 pi (1 - cos r), not pi r^2.
    double omega = 2 * 3.141592653589793 * (1 - std::cos(radius_deg * degree));
    double f = mhz * 1e6;
    return sfu * solar_flux_unit * light_speed * light_speed / (2 * boltzmann * f * f * omega);
}

} // namespace tervala::sky
