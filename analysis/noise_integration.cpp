// The sky and earth integrals of each tilt, and the temperatures and G/T they give.
#include "analysis/noise_integration.h"

#include <cmath>

namespace tervala {

namespace {

using ext = long double;

// a + b in extended precision, rounded to double: the store of one running-sum step.
inline double add(double a, ext b) {
    return static_cast<double>(a + b);
}

// The runtime's logarithm: defined for positive arguments only.
inline ext natural_log(double x, bool& failed) {
    if (x <= 0) {
        failed = true;
        return 0;
    }
    return std::log(static_cast<ext>(x));
}

} // namespace

double region_integral(std::span<const double> cell_weight, std::span<double> column_sum,
                       int32_t phi_from, int32_t phi_to, int32_t theta_from, int32_t theta_to) {
    for (int32_t phi = phi_from; phi <= phi_to; ++phi) {
        const double* column = cell_weight.data() + cell_index(phi, 0);
        double inner_sum = 0;
        for (int32_t theta = theta_from + 1; theta <= theta_to - 1; ++theta)
            inner_sum = add(inner_sum, column[theta]);
        inner_sum = static_cast<double>(static_cast<ext>(column[theta_from]) / 2 + inner_sum);
        inner_sum = static_cast<double>(static_cast<ext>(column[theta_to]) / 2 + inner_sum);
        column_sum[phi] = inner_sum;
    }
    double outer_sum = 0;
    for (int32_t phi = phi_from + 1; phi <= phi_to - 1; ++phi)
        outer_sum = add(outer_sum, column_sum[phi]);
    ext ends = static_cast<ext>(column_sum[phi_from]) + column_sum[phi_to];
    return static_cast<double>(ends / 2 + outer_sum);
}

void sky_and_earth(std::span<const double> cell_weight, integration_arrays& arrays, int32_t alpha) {
    std::span<double> column = arrays.column_sum;
    double sky_part_1 = region_integral(cell_weight, column, 0, 90, 0, alpha + 90);
    double sky_part_2 = region_integral(cell_weight, column, 270, 360, 0, alpha + 90);
    double sky_part_3 = region_integral(cell_weight, column, 90, 270, 0, 90 - alpha);
    arrays.sky_sum[alpha] =
        static_cast<double>(static_cast<ext>(sky_part_1) + sky_part_2 + sky_part_3);
    double earth_part_1 = region_integral(cell_weight, column, 0, 90, alpha + 90, 180);
    double earth_part_2 = region_integral(cell_weight, column, 270, 360, alpha + 90, 180);
    double earth_part_3 = region_integral(cell_weight, column, 90, 270, 90 - alpha, 180);
    arrays.earth_sum[alpha] =
        static_cast<double>(static_cast<ext>(earth_part_1) + earth_part_2 + earth_part_3);
}

efficiency compute_efficiency(double sky_sum_0, double earth_sum_0) {
    efficiency e;
    float sky_total_0 = static_cast<float>(sky_sum_0);
    float earth_total_0 = static_cast<float>(earth_sum_0);
    e.average_gain =
        static_cast<double>((static_cast<ext>(sky_total_0) + earth_total_0) / (pi * 4));
    ext log_gain = natural_log(e.average_gain, e.log_failed);
    bool unused = false;
    e.average_gain_db = static_cast<double>(10 * log_gain / natural_log(10, unused));
    e.t_loss = static_cast<double>((1 / static_cast<ext>(e.average_gain) - 1) * loss_reference_k);
    e.lossless = static_cast<float>(e.average_gain) > lossless_threshold;
    if (e.lossless) e.t_loss = 0;
    return e;
}

tilt_values compute_tilt(double sky_sum, double earth_sum, float t_sky, float t_earth,
                         const efficiency& e, float max_gain_db) {
    ext sky = sky_sum, earth = earth_sum;
    return tilt_of_pattern(static_cast<double>((sky * t_sky + earth * t_earth) / (sky + earth)), e,
                           max_gain_db);
}

tilt_values tilt_of_pattern(double t_pattern, const efficiency& e, float max_gain_db) {
    tilt_values v;
    v.t_pattern = t_pattern;
    v.t_total = static_cast<double>(
        (static_cast<ext>(v.t_pattern) - loss_reference_k) * e.average_gain + loss_reference_k);
    if (e.lossless) v.t_total = v.t_pattern;
    bool unused = false;
    ext log_total = natural_log(v.t_total, v.log_failed);
    v.g_over_t = static_cast<double>(static_cast<ext>(max_gain_db) -
                                     10 * log_total / natural_log(10, unused));
    return v;
}

} // namespace tervala
