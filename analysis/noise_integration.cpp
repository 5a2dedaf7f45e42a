// The sky and earth integrals of each tilt, and the temperatures and G/T they give.
#include "analysis/noise_integration.h"

#include <algorithm>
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

namespace {

constexpr int32_t tilt_rows = tilt_last / tilt_step + 1;

// The trapezoidal column sums of one polar range per tilt, summed over the azimuths of one
// region in region_integral's order: the first and last column kept for the half-weight ends,
// the others added up as they come.
struct region_sums {
    int32_t phi_from, phi_to;
    double first[tilt_rows], last[tilt_rows], outer[tilt_rows];

    void take(int32_t phi, const double* column_sums) {
        for (int32_t k = 0; k < tilt_rows; ++k) {
            if (phi == phi_from)
                first[k] = column_sums[k];
            else if (phi == phi_to)
                last[k] = column_sums[k];
            else
                outer[k] = add(outer[k], column_sums[k]);
        }
    }
    double value(int32_t k) const {
        ext ends = static_cast<ext>(first[k]) + last[k];
        return static_cast<double>(ends / 2 + outer[k]);
    }
};

// The column sum of theta_from..theta_to given the running sum of the rows between them.
inline double column_ends(const double* column, double inner_sum, int32_t theta_from,
                          int32_t theta_to) {
    inner_sum = static_cast<double>(static_cast<ext>(column[theta_from]) / 2 + inner_sum);
    return static_cast<double>(static_cast<ext>(column[theta_to]) / 2 + inner_sum);
}

// Sky column sums (theta 0..bound[k]) of one column. Each starts at theta 0, so each is a
// prefix of the longest one: one running sum serves every tilt.
void sky_columns(const double* column, const int32_t (&bound)[tilt_rows], double* sums) {
    double prefix[last_theta + 1]; // prefix[t]: rows 1..t-1 added in order
    double running = 0;
    prefix[0] = prefix[1] = 0;
    for (int32_t theta = 1; theta < last_theta; ++theta) {
        running = add(running, column[theta]);
        prefix[theta + 1] = running;
    }
    for (int32_t k = 0; k < tilt_rows; ++k)
        sums[k] = column_ends(column, prefix[bound[k]], 0, bound[k]);
}

// Earth column sums (theta start[k]..180) of one column, start[] ascending. The running sums
// are independent, so they advance side by side, each in its own order.
void earth_columns(const double* column, const int32_t (&start)[tilt_rows], double* sums) {
    double running[tilt_rows] = {};
    int32_t active = 0;
    for (int32_t theta = start[0] + 1; theta < last_theta; ++theta) {
        while (active < tilt_rows && start[active] < theta)
            ++active;
        const ext w = column[theta];
        for (int32_t k = 0; k < active; ++k)
            running[k] = static_cast<double>(running[k] + w);
    }
    for (int32_t k = 0; k < tilt_rows; ++k)
        sums[k] = column_ends(column, running[k], start[k], last_theta);
}

} // namespace

void sky_and_earth_all_tilts(std::span<const double> cell_weight, integration_arrays& arrays) {
    // Polar bounds per tilt k (alpha = 5 k): the sides facing the tilt (azimuths 0..90 and
    // 270..360) meet the horizon at 90 + alpha, the far side (90..270) at 90 - alpha. Earth
    // starts are kept ascending for earth_columns, hence the far side's in reverse.
    int32_t near_bound[tilt_rows], far_bound[tilt_rows], far_start[tilt_rows];
    for (int32_t k = 0; k < tilt_rows; ++k) {
        near_bound[k] = 90 + k * tilt_step;
        far_bound[k] = 90 - k * tilt_step;
        far_start[k] = k * tilt_step; // far_bound[tilt_rows - 1 - k]
    }
    region_sums sky[3] = {{0, 90, {}, {}, {}}, {270, 360, {}, {}, {}}, {90, 270, {}, {}, {}}};
    region_sums earth[3] = {{0, 90, {}, {}, {}}, {270, 360, {}, {}, {}}, {90, 270, {}, {}, {}}};
    double sums[tilt_rows], reversed[tilt_rows];
    for (int32_t phi = 0; phi <= last_phi; ++phi) {
        const double* column = cell_weight.data() + cell_index(phi, 0);
        const bool near_side = phi <= 90 || phi >= 270, far_side = phi >= 90 && phi <= 270;
        region_sums& near_sky = phi <= 90 ? sky[0] : sky[1];
        region_sums& near_earth = phi <= 90 ? earth[0] : earth[1];
        if (near_side) {
            sky_columns(column, near_bound, sums);
            near_sky.take(phi, sums);
            earth_columns(column, near_bound, sums);
            near_earth.take(phi, sums);
        }
        if (far_side) {
            sky_columns(column, far_bound, sums);
            sky[2].take(phi, sums);
            earth_columns(column, far_start, reversed);
            for (int32_t k = 0; k < tilt_rows; ++k)
                sums[k] = reversed[tilt_rows - 1 - k];
            earth[2].take(phi, sums);
        }
    }
    for (int32_t k = 0; k < tilt_rows; ++k) {
        const int32_t alpha = k * tilt_step;
        arrays.sky_sum[alpha] = static_cast<double>(static_cast<ext>(sky[0].value(k)) +
                                                    sky[1].value(k) + sky[2].value(k));
        arrays.earth_sum[alpha] = static_cast<double>(static_cast<ext>(earth[0].value(k)) +
                                                      earth[1].value(k) + earth[2].value(k));
    }
}

efficiency compute_efficiency(double sky_sum_0, double earth_sum_0, double t_absorbing) {
    efficiency e;
    e.t_absorbing = t_absorbing;
    float sky_total_0 = static_cast<float>(sky_sum_0);
    float earth_total_0 = static_cast<float>(earth_sum_0);
    e.average_gain =
        static_cast<double>((static_cast<ext>(sky_total_0) + earth_total_0) / (pi * 4));
    ext log_gain = natural_log(e.average_gain, e.log_failed);
    bool unused = false;
    e.average_gain_db = static_cast<double>(10 * log_gain / natural_log(10, unused));
    e.t_loss = static_cast<double>((1 / static_cast<ext>(e.average_gain) - 1) * e.t_absorbing);
    e.lossless = static_cast<float>(e.average_gain) > lossless_threshold;
    if (e.lossless) e.t_loss = 0;
    return e;
}

tilt_values compute_tilt(double sky_sum, double earth_sum, double t_sky, float t_earth,
                         const efficiency& e, float max_gain_db) {
    const ext sky = sky_sum, earth = earth_sum;
    tilt_values v;
    v.t_pattern = static_cast<double>((sky * t_sky + earth * t_earth) / (sky + earth));
    v.t_total = static_cast<double>(
        (static_cast<ext>(v.t_pattern) - e.t_absorbing) * e.average_gain + e.t_absorbing);
    if (e.lossless) v.t_total = v.t_pattern;
    bool unused = false;
    ext log_total = natural_log(v.t_total, v.log_failed);
    v.g_over_t = static_cast<double>(static_cast<ext>(max_gain_db) -
                                     10 * log_total / natural_log(10, unused));
    return v;
}

double absorbing_temperature(double average_gain, double structure_efficiency, double t_earth,
                             double t_physical) {
    if (!(average_gain < 1)) return t_physical;
    // The pattern's average is a numerical integral and the budget's efficiency is printed to
    // four digits: where the average comes out above it, the ground took nothing.
    const ext ground = std::max(static_cast<ext>(structure_efficiency) - average_gain, ext{0});
    const ext own = 1 - static_cast<ext>(structure_efficiency);
    return static_cast<double>((ground * t_earth + own * t_physical) / (1 - static_cast<ext>(average_gain)));
}

} // namespace tervala
