// Reading patterns of any grid step and integrating them against the tilted noise sphere.
#include "analysis/coarse_grid.h"

#include <algorithm>
#include <cmath>

#include "text/string_to_number.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

constexpr double degree = 3.141592653589793 / 180;
constexpr int32_t quarter_turn = 90; // the azimuths 90 and 270 split the two halves
constexpr int32_t three_quarters = 270;
constexpr int32_t horizon_theta = 90;

float label_value(std::string_view line) {
    return static_cast<float>(string_to_number(azimuth_label(line)));
}

// The linear gain of a column at position x (in steps): cubic between the rows, through each
// row with the slope of its neighbours (a second-order one-sided slope at the first and last
// row), never below zero.
double column_gain(const double* v, int32_t count, double x) {
    if (x <= 0) return v[0];
    if (x >= count - 1) return v[count - 1];
    const auto k = static_cast<int32_t>(std::floor(x));
    const double t = x - k;
    if (t == 0) return v[k];
    auto slope = [&](int32_t n) {
        if (n == 0) return (-3 * v[0] + 4 * v[1] - v[2]) / 2;
        if (n == count - 1) return (3 * v[n] - 4 * v[n - 1] + v[n - 2]) / 2;
        return (v[n + 1] - v[n - 1]) / 2;
    };
    const double t2 = t * t, t3 = t2 * t;
    const double g = (2 * t3 - 3 * t2 + 1) * v[k] + (t3 - 2 * t2 + t) * slope(k) +
                     (-2 * t3 + 3 * t2) * v[k + 1] + (t3 - t2) * slope(k + 1);
    return g > 0 ? g : 0;
}

// The integral over theta in [a, b] (in steps of `step` degrees) of the column's gain times
// sin(theta) times factor(theta in degrees): three-point Gauss-Legendre on each piece between
// rows, which is exact for the cubic gain times the sine to far below the table's precision.
struct column_sums {
    double plain = 0;    // gain x sine
    double weighted = 0; // gain x sine x factor
};

template <class Factor>
column_sums column_integrals(const double* v, int32_t count, int32_t step, double a, double b,
                             const Factor& factor) {
    column_sums sums;
    if (!(b > a)) return sums;
    static const double node = std::sqrt(0.6);
    constexpr double outer_weight = 5.0 / 9, middle_weight = 8.0 / 9;
    const double radians = step * degree;
    auto piece = [&](double x0, double x1) {
        const double middle = (x0 + x1) / 2, half = (x1 - x0) / 2;
        auto add = [&](double x, double weight) {
            const double g = half * weight * column_gain(v, count, x) * std::sin(x * radians);
            sums.plain += g;
            sums.weighted += g * factor(x * step);
        };
        add(middle - node * half, outer_weight);
        add(middle, middle_weight);
        add(middle + node * half, outer_weight);
    };
    double x = a;
    for (auto k = static_cast<int32_t>(std::floor(a)) + 1; k < b; ++k) {
        piece(x, k);
        x = k;
    }
    piece(x, b);
    sums.plain *= radians;
    sums.weighted *= radians;
    return sums;
}

// The integral over theta in [a, b] (in steps of `step` degrees) of the column's gain times
// sin(theta) times factor(theta in degrees): three-point Gauss-Legendre on each piece between
// rows, which is exact for the cubic gain times the sine to far below the table's precision.
template <class Factor>
double column_integral(const double* v, int32_t count, int32_t step, double a, double b,
                       const Factor& factor) {
    return column_integrals(v, count, step, a, b, factor).weighted;
}

double no_factor(double) {
    return 1;
}

// Trapezoids over the phi nodes from..to of per-column values.
double outer_integral(const std::vector<double>& column, int32_t from, int32_t to) {
    double sum =
        (column[static_cast<std::size_t>(from)] + column[static_cast<std::size_t>(to)]) / 2;
    for (int32_t j = from + 1; j < to; ++j)
        sum += column[static_cast<std::size_t>(j)];
    return sum;
}

// The boundary's polar angle (degrees) in the half of azimuth `phi` for tilt alpha: lowered by
// alpha around phi = 0, raised by alpha around phi = 180; the columns 90 and 270 belong to both
// halves and are counted per half by the caller.
double lowered_boundary(int32_t alpha) {
    return horizon_theta + alpha;
}
double raised_boundary(int32_t alpha) {
    return horizon_theta - alpha;
}

} // namespace

bool is_grid_step(int32_t step) {
    return std::find(std::begin(grid_steps), std::end(grid_steps), step) != std::end(grid_steps);
}

int32_t table_step(std::string_view bytes) {
    text_lines lines(bytes);
    std::string_view line;
    for (int32_t k = 1; k <= resolution_skip_lines; ++k)
        if (!lines.next(line)) return 0;
    if (!lines.next(line)) return 0;
    const float first = label_value(line);
    if (!lines.next(line)) return 0;
    const long double difference = static_cast<long double>(label_value(line)) - first;
    if (!(difference >= 1 && difference <= last_phi) || difference != std::floor(difference))
        return 0;
    return static_cast<int32_t>(difference);
}

table_check read_grid_table(std::string_view bytes, pattern_grid& grid) {
    const int32_t step = table_step(bytes);
    if (step == 0) {
        text_lines count(bytes);
        std::string_view line;
        for (int32_t k = 1; k <= resolution_skip_lines + 2; ++k)
            if (!count.next(line)) return {table_fault::too_short};
        return {table_fault::not_one_degree};
    }
    if (!is_grid_step(step)) return {table_fault::not_one_degree};
    grid.step = step;
    grid.gain_db.assign(static_cast<std::size_t>(grid.theta_nodes() * grid.phi_nodes()), 0);
    grid.weight.assign(grid.gain_db.size(), 0);
    grid.max_gain_db = no_maximum_db;
    grid.max_phi = grid.max_theta = 0;
    const double phi_width = step * degree;

    text_lines lines(bytes);
    std::string_view line;
    for (int32_t k = 0; k < table_header_lines; ++k)
        if (!lines.next(line)) return {table_fault::ends_in_blocks};
    for (int32_t theta = last_theta; theta >= 0; theta -= step) {
        for (int32_t k = 0; k < block_header_lines; ++k)
            if (!lines.next(line)) return {table_fault::ends_in_blocks};
        for (int32_t phi = 0; phi <= last_phi; phi += step) {
            if (!lines.next(line)) return {table_fault::ends_in_blocks};
            const double gain_db =
                static_cast<double>(string_to_number(cut_gain_field(line).view()));
            const std::size_t n = grid.node(phi, theta);
            grid.gain_db[n] = gain_db;
            grid.weight[n] = std::pow(10.0, gain_db / 10) * phi_width;
            const auto single = static_cast<float>(gain_db);
            if (single > grid.max_gain_db) {
                grid.max_gain_db = single;
                grid.max_phi = phi;
                grid.max_theta = theta;
            }
        }
    }
    if (!is_last_data_line(line)) return {table_fault::last_line_wrong};
    if (static_cast<float>(grid.gain(0, horizon_theta)) == grid.max_gain_db)
        grid.max_theta = horizon_theta;
    return {};
}

grid_sums grid_sky_and_earth(const pattern_grid& grid, int32_t alpha) {
    const int32_t thetas = grid.theta_nodes(), phis = grid.phi_nodes(), s = grid.step;
    const double last = thetas - 1;
    std::vector<double> sky_low(static_cast<std::size_t>(phis)), earth_low(sky_low.size()),
        sky_high(sky_low.size()), earth_high(sky_low.size());
    const double low = lowered_boundary(alpha) / s, high = raised_boundary(alpha) / s;
    for (int32_t j = 0; j < phis; ++j) {
        const double* v = grid.weight.data() + static_cast<std::size_t>(j) * thetas;
        const auto k = static_cast<std::size_t>(j);
        sky_low[k] = column_integral(v, thetas, s, 0, low, no_factor);
        earth_low[k] = column_integral(v, thetas, s, low, last, no_factor);
        sky_high[k] = column_integral(v, thetas, s, 0, high, no_factor);
        earth_high[k] = column_integral(v, thetas, s, high, last, no_factor);
    }
    const int32_t q1 = quarter_turn / s, q3 = three_quarters / s, end = phis - 1;
    grid_sums sums;
    sums.sky = outer_integral(sky_low, 0, q1) + outer_integral(sky_low, q3, end) +
               outer_integral(sky_high, q1, q3);
    sums.earth = outer_integral(earth_low, 0, q1) + outer_integral(earth_low, q3, end) +
                 outer_integral(earth_high, q1, q3);
    return sums;
}

namespace {

struct sky_excess {
    double sky = 0;    // the plain sky integral
    double excess = 0; // the integral of gain x (T(e) - T(0)) over the sky
};

// The sky integral and the excess of a varying sky over it, of tilt alpha.
sky_excess sky_and_excess(const pattern_grid& grid, int32_t alpha, const sky_profile& sky) {
    const int32_t thetas = grid.theta_nodes(), phis = grid.phi_nodes(), s = grid.step;
    const double t_boundary = sky.at(0);
    // The sky above a boundary at polar angle `boundary`: each direction at its elevation above
    // it, the 90-degree value beyond 90.
    auto excess_below = [&](double boundary) {
        return [&sky, t_boundary, boundary](double theta) {
            return sky.at(std::min(boundary - theta, zenith_elevation_deg)) - t_boundary;
        };
    };
    const auto low_excess = excess_below(lowered_boundary(alpha));
    const auto high_excess = excess_below(raised_boundary(alpha));
    const double low = lowered_boundary(alpha) / s, high = raised_boundary(alpha) / s;
    std::vector<double> low_sky(static_cast<std::size_t>(phis)), high_sky(low_sky.size()),
        low_excess_sums(low_sky.size()), high_excess_sums(low_sky.size());
    for (int32_t j = 0; j < phis; ++j) {
        const double* v = grid.weight.data() + static_cast<std::size_t>(j) * thetas;
        const auto k = static_cast<std::size_t>(j);
        const auto lowered = column_integrals(v, thetas, s, 0, low, low_excess);
        const auto raised = column_integrals(v, thetas, s, 0, high, high_excess);
        low_sky[k] = lowered.plain;
        low_excess_sums[k] = lowered.weighted;
        high_sky[k] = raised.plain;
        high_excess_sums[k] = raised.weighted;
    }
    const int32_t q1 = quarter_turn / s, q3 = three_quarters / s, end = phis - 1;
    sky_excess sums;
    sums.sky = outer_integral(low_sky, 0, q1) + outer_integral(low_sky, q3, end) +
               outer_integral(high_sky, q1, q3);
    sums.excess = outer_integral(low_excess_sums, 0, q1) +
                  outer_integral(low_excess_sums, q3, end) +
                  outer_integral(high_excess_sums, q1, q3);
    return sums;
}

} // namespace

double grid_sky_seen(const pattern_grid& grid, int32_t alpha, const sky_profile& sky) {
    const sky_excess sums = sky_and_excess(grid, alpha, sky);
    const double t_boundary = sky.at(0);
    return sums.sky > 0 ? t_boundary + sums.excess / sums.sky : t_boundary;
}

} // namespace tervala
