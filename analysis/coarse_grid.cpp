// Reading patterns of any grid step and integrating them against the tilted noise sphere.
#include "analysis/coarse_grid.h"

#include <algorithm>
#include <cmath>

#include "text/string_to_number.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

constexpr double degree = 3.141592653589793 / 180;
constexpr int32_t quarter_turn = 90;  // the azimuths 90 and 270 split the two halves
constexpr int32_t three_quarters = 270;
constexpr int32_t horizon_theta = 90;

float label_value(std::string_view line) {
    return static_cast<float>(string_to_number(azimuth_label(line)));
}

// The value at position x (in steps) of a column of `count` node values, linear between nodes.
double interpolated(const double* v, int32_t count, double x) {
    if (x <= 0) return v[0];
    if (x >= count - 1) return v[count - 1];
    const auto below = static_cast<int32_t>(std::floor(x));
    const double t = x - below;
    return t == 0 ? v[below] : v[below] + (v[below + 1] - v[below]) * t;
}

// Trapezoids over [a, b] (in steps) through the nodes strictly inside and the end values va, vb;
// a whole step between two nodes weighs 1.
double column_integral(const double* v, double a, double b, double va, double vb) {
    if (!(b > a)) return 0;
    double sum = 0, x = a, previous = va;
    for (auto k = static_cast<int32_t>(std::floor(a)) + 1; k < b; ++k) {
        sum += (k - x) * (previous + v[k]) / 2;
        x = k;
        previous = v[k];
    }
    return sum + (b - x) * (previous + vb) / 2;
}

// Trapezoids over the phi nodes from..to of per-column values.
double outer_integral(const std::vector<double>& column, int32_t from, int32_t to) {
    double sum = (column[static_cast<std::size_t>(from)] + column[static_cast<std::size_t>(to)]) / 2;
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
            if (!count.next(line)) return {table_fault::too_short, 0};
        return {table_fault::not_one_degree, 0};
    }
    if (!is_grid_step(step)) return {table_fault::not_one_degree, 0};
    grid.step = step;
    grid.gain_db.assign(static_cast<std::size_t>(grid.theta_nodes() * grid.phi_nodes()), 0);
    grid.weight.assign(grid.gain_db.size(), 0);
    grid.max_gain_db = no_maximum_db;
    grid.max_phi = grid.max_theta = 0;
    const double cell = (step * degree) * (step * degree);

    text_lines lines(bytes);
    std::string_view line;
    for (int32_t k = 0; k < table_header_lines; ++k)
        if (!lines.next(line)) return {table_fault::ends_in_blocks, 0};
    for (int32_t theta = last_theta; theta >= 0; theta -= step) {
        for (int32_t k = 0; k < block_header_lines; ++k)
            if (!lines.next(line)) return {table_fault::ends_in_blocks, 0};
        const double sine = std::sin(theta * degree);
        for (int32_t phi = 0; phi <= last_phi; phi += step) {
            if (!lines.next(line)) return {table_fault::ends_in_blocks, 0};
            const double gain_db =
                static_cast<double>(string_to_number(cut_gain_field(line).view()));
            const std::size_t n = grid.node(phi, theta);
            grid.gain_db[n] = gain_db;
            grid.weight[n] = std::pow(10.0, gain_db / 10) * sine * cell;
            const auto single = static_cast<float>(gain_db);
            if (single > grid.max_gain_db) {
                grid.max_gain_db = single;
                grid.max_phi = phi;
                grid.max_theta = theta;
            }
        }
    }
    if (!is_last_data_line(line)) return {table_fault::last_line_wrong, 0};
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
        const double at_low = interpolated(v, thetas, low), at_high = interpolated(v, thetas, high);
        const auto k = static_cast<std::size_t>(j);
        sky_low[k] = column_integral(v, 0, low, v[0], at_low);
        earth_low[k] = column_integral(v, low, last, at_low, v[thetas - 1]);
        sky_high[k] = column_integral(v, 0, high, v[0], at_high);
        earth_high[k] = column_integral(v, high, last, at_high, v[thetas - 1]);
    }
    const int32_t q1 = quarter_turn / s, q3 = three_quarters / s, end = phis - 1;
    grid_sums sums;
    sums.sky = outer_integral(sky_low, 0, q1) + outer_integral(sky_low, q3, end) +
               outer_integral(sky_high, q1, q3);
    sums.earth = outer_integral(earth_low, 0, q1) + outer_integral(earth_low, q3, end) +
                 outer_integral(earth_high, q1, q3);
    return sums;
}

double grid_sky_excess(const pattern_grid& grid, int32_t alpha, const sky_profile& sky) {
    const int32_t thetas = grid.theta_nodes(), phis = grid.phi_nodes(), s = grid.step;
    const double t_boundary = sky.at(0);
    // The excess temperature of each row, for the two boundaries: zero from the boundary down.
    auto excess_of_rows = [&](double boundary_theta) {
        std::vector<double> excess(static_cast<std::size_t>(thetas), 0);
        for (int32_t k = 0; k < thetas; ++k) {
            const double elevation = boundary_theta - k * s;
            if (elevation > 0)
                excess[static_cast<std::size_t>(k)] =
                    sky.at(std::min(elevation, zenith_elevation_deg)) - t_boundary;
        }
        return excess;
    };
    const std::vector<double> low_excess = excess_of_rows(lowered_boundary(alpha)),
                              high_excess = excess_of_rows(raised_boundary(alpha));
    const double low = lowered_boundary(alpha) / s, high = raised_boundary(alpha) / s;
    std::vector<double> product(static_cast<std::size_t>(thetas)), low_sums(static_cast<std::size_t>(phis)),
        high_sums(low_sums.size());
    for (int32_t j = 0; j < phis; ++j) {
        const double* v = grid.weight.data() + static_cast<std::size_t>(j) * thetas;
        for (int32_t k = 0; k < thetas; ++k)
            product[static_cast<std::size_t>(k)] = v[k] * low_excess[static_cast<std::size_t>(k)];
        // At the boundary itself the sky is at T(0): no excess.
        low_sums[static_cast<std::size_t>(j)] = column_integral(product.data(), 0, low, product[0], 0);
        for (int32_t k = 0; k < thetas; ++k)
            product[static_cast<std::size_t>(k)] = v[k] * high_excess[static_cast<std::size_t>(k)];
        high_sums[static_cast<std::size_t>(j)] =
            column_integral(product.data(), 0, high, product[0], 0);
    }
    const int32_t q1 = quarter_turn / s, q3 = three_quarters / s, end = phis - 1;
    return outer_integral(low_sums, 0, q1) + outer_integral(low_sums, q3, end) +
           outer_integral(high_sums, q1, q3);
}

} // namespace tervala
