// G/T of a loaded far-field table against a two-temperature noise sphere whose sky/earth boundary
// is tilted by alpha. Every formula is evaluated in extended precision (long double) and rounded
// to the type of the value it is stored in; the sums are stored back into doubles after every
// addition, in a fixed order, so the results do not depend on the compiler's choices.
#pragma once

#include <cstdint>
#include <span>

#include "analysis/far_field.h"

namespace tervala {

// Sky and earth temperatures are 0 to this many kelvin.
inline constexpr float highest_temperature_k = 9999999.0f;

inline constexpr int32_t tilt_step = 5; // alpha = 0, 5, ..., 90
inline constexpr int32_t tilt_last = 90;
inline constexpr int32_t tilt_array_size = 92; // per-tilt arrays indexed 0..91 by alpha
inline constexpr int32_t column_array_size = 362;
inline constexpr double loss_reference_k = 290; // physical temperature of the ohmic losses
inline constexpr float lossless_threshold = 0.999f;

// Storage for the integration, owned by the caller.
struct integration_arrays {
    std::span<double> column_sum; // per azimuth of the current region, column_array_size
    std::span<double> sky_sum;    // per tilt, tilt_array_size
    std::span<double> earth_sum;  // per tilt, tilt_array_size
};

// Trapezoidal integral of cell_weight over phi_from..phi_to x theta_from..theta_to (whole
// degrees, bounds included with half weight). Leaves the per-azimuth sums in column_sum.
double region_integral(std::span<const double> cell_weight, std::span<double> column_sum,
                       int32_t phi_from, int32_t phi_to, int32_t theta_from, int32_t theta_to);

// The sky and earth integrals of tilt alpha, stored into sky_sum[alpha] and earth_sum[alpha].
void sky_and_earth(std::span<const double> cell_weight, integration_arrays& arrays, int32_t alpha);

// The sky and earth integrals of every tilt alpha = 0, 5, ..., 90 into sky_sum[alpha] and
// earth_sum[alpha]: bit for bit what sky_and_earth gives for each, in one pass over the cells.
// column_sum is left as it was.
void sky_and_earth_all_tilts(std::span<const double> cell_weight, integration_arrays& arrays);

// Average gain and loss temperature of a table, from its tilt-0 integrals. What the pattern does
// not radiate is absorbed at t_absorbing: the antenna's ohmic losses at their physical
// temperature (290 K in the calculator).
struct efficiency {
    double average_gain = 0;    // radiation efficiency
    double average_gain_db = 0; // 10 log10 of it
    double t_loss = 0;          // loss temperature in kelvin, referred before the loss
    double t_absorbing = loss_reference_k; // the temperature of what absorbs
    bool lossless = false;      // average gain above 0.999 in single: no loss counted
    bool log_failed = false;    // the average gain was not positive: its logarithm fails
};
efficiency compute_efficiency(double sky_sum_0, double earth_sum_0,
                              double t_absorbing = loss_reference_k);

// The mean temperature of what absorbs the power a pattern over a ground does not show: of the
// input power, 1 - structure_efficiency is lost in the antenna at t_physical, and
// structure_efficiency - average_gain goes into the ground at t_earth. With it as t_absorbing,
// T_total = average_gain T_pattern + (structure_efficiency - average_gain) T_earth +
// (1 - structure_efficiency) t_physical.
double absorbing_temperature(double average_gain, double structure_efficiency, double t_earth,
                             double t_physical);

// One row of the results: the pattern's antenna temperature, the total system temperature and
// the figure of merit in dB.
struct tilt_values {
    double t_pattern = 0;
    double t_total = 0;
    double g_over_t = 0;
    bool log_failed = false; // the total temperature was not positive: its logarithm fails
};
// t_sky is the sky temperature the pattern sees: the typed-in single, or a varying sky's mean.
tilt_values compute_tilt(double sky_sum, double earth_sum, double t_sky, float t_earth,
                         const efficiency& e, float max_gain_db);

} // namespace tervala
