// Samples placed on the grid their angles lie on.
#include "analysis/pattern_samples.h"
#include "text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_set>

namespace tervala {

namespace {

constexpr double no_gap = std::numeric_limits<double>::infinity();

// An angle for a message: the samples hold floats, so six digits.
std::string text_of(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The distinct values, ascending; values closer than the tolerance count once. A grid has few
// distinct angles among its million samples: they are gathered in a set, not copied and sorted.
std::vector<double> distinct(const std::unordered_set<float>& values) {
    std::vector<double> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> out;
    for (double v : sorted)
        if (out.empty() || v - out.back() > angle_tolerance_deg) out.push_back(v);
    return out;
}

// The distance between neighbours that most of them keep (the smaller of equally common ones):
// a row missing or an angle off the grid does not change it. no_gap for fewer than two values.
double common_gap(const std::vector<double>& values) {
    std::vector<double> gaps;
    for (std::size_t k = 1; k < values.size(); ++k)
        gaps.push_back(values[k] - values[k - 1]);
    std::sort(gaps.begin(), gaps.end());
    double best = no_gap;
    std::size_t best_count = 0;
    for (std::size_t k = 0; k < gaps.size();) {
        std::size_t end = k;
        while (end < gaps.size() && gaps[end] - gaps[k] <= angle_tolerance_deg)
            ++end;
        if (end - k > best_count) {
            best_count = end - k;
            best = gaps[k];
        }
        k = end;
    }
    return best;
}

// The node of angle `a` on a grid of `step` degrees; false when it lies between nodes.
bool node_of(double a, double step, int32_t& k) {
    const double x = a / step;
    const double nearest = std::round(x);
    k = static_cast<int32_t>(nearest);
    return std::fabs(x - nearest) * step <= angle_tolerance_deg;
}

grid_check fault(grid_fault kind, std::string detail, std::size_t sample = 0) {
    return {kind, std::move(detail), sample};
}

} // namespace

std::string more_than_a_grid() {
    return "gives more than the " + std::to_string(pattern_samples::most) +
           " directions of the finest grid (0.25 degrees)";
}

grid_check pattern_samples::place(pattern& p, const grid_rules& rules) const {
    if (samples_.empty()) return fault(grid_fault::missing, "gives no directions");
    std::unordered_set<float> theta_set, phi_set;
    for (const sample& s : samples_) {
        theta_set.insert(s.theta);
        phi_set.insert(s.phi);
    }
    const std::vector<double> thetas = distinct(theta_set), phis = distinct(phi_set);
    if (thetas.front() < -angle_tolerance_deg || thetas.back() > last_theta + angle_tolerance_deg ||
        phis.front() < -angle_tolerance_deg || phis.back() > last_phi + angle_tolerance_deg)
        return fault(grid_fault::range, "covers theta " + text_of(thetas.front()) + ".." +
                                            text_of(thetas.back()) + " and phi " +
                                            text_of(phis.front()) + ".." + text_of(phis.back()) +
                                            "; theta lies in 0..180 and phi in 0..360 degrees");
    // The step: the distance most neighbouring angles keep, the same in theta and phi.
    const double theta_gap = common_gap(thetas), phi_gap = common_gap(phis);
    if (theta_gap != no_gap && phi_gap != no_gap &&
        std::fabs(theta_gap - phi_gap) > angle_tolerance_deg)
        return fault(grid_fault::step, "steps theta by " + text_of(theta_gap) + " and phi by " +
                                           text_of(phi_gap) +
                                           " degrees; the grid has one step in both");
    const double gap = std::min(theta_gap, phi_gap);
    if (gap == no_gap) return fault(grid_fault::step, "gives a single direction: no grid");
    const int32_t n = grid_intervals(gap, angle_tolerance_deg);
    if (n == 0)
        return fault(grid_fault::step, "has a step of " + text_of(gap) +
                                           " degrees; the step must divide 180 and lie "
                                           "between 0.25 and 15 degrees");
    const double step = static_cast<double>(last_theta) / n;
    int32_t k = 0;
    for (const std::vector<double>* axis : {&thetas, &phis})
        for (double a : *axis)
            if (!node_of(a, step, k))
                return fault(grid_fault::step,
                             "has " + std::string(axis == &thetas ? "theta" : "phi") + " = " +
                                 text_of(a) + " between the nodes of its " + shortest_text(step) +
                                 "-degree grid");
    const std::string grid_name = shortest_text(step) + "-degree grid";

    // The directions given, and how many the grid has.
    int32_t rows = n + 1;
    const int32_t half_rows = n / 2 + 1;
    int32_t i_last = 0, j_last = 0;
    node_of(thetas.back(), step, i_last);
    node_of(phis.back(), step, j_last);
    const bool half = rules.ground_allowed && n % 2 == 0 && i_last <= n / 2;
    if (half) rows = half_rows;
    const int32_t columns = j_last == 2 * n - 1 ? 2 * n : 2 * n + 1; // one step short of 360
    std::vector<uint8_t> given(static_cast<std::size_t>(n + 1) * (2 * n + 1), 0);
    p.begin_grid(n);
    long count = 0;
    for (std::size_t s = 0; s < samples_.size(); ++s) {
        int32_t i = 0, j = 0;
        node_of(samples_[s].theta, step, i);
        node_of(samples_[s].phi, step, j);
        uint8_t& seen = given[static_cast<std::size_t>(j) * (n + 1) + i];
        if (seen != 0) {
            if (!rules.last_counts)
                return fault(grid_fault::duplicate,
                             "gives theta = " + text_of(samples_[s].theta) +
                                 ", phi = " + text_of(samples_[s].phi) + " twice",
                             s);
        } else {
            seen = 1;
            ++count;
        }
        p.gain_at(j, i) = samples_[s].value;
    }
    const long expected = static_cast<long>(rows) * columns;
    if (count != expected) {
        const long sphere = static_cast<long>(n + 1) * columns;
        std::string detail = "gives " + std::to_string(count) + " of the " +
                             std::to_string(sphere) + " directions of its " + grid_name;
        if (rules.ground_allowed && n % 2 == 0)
            detail +=
                " (" + std::to_string(static_cast<long>(half_rows) * columns) + " over a ground)";
        return fault(grid_fault::missing, detail);
    }
    if (columns == 2 * n)
        for (int32_t i = 0; i <= n; ++i)
            p.gain_at(2 * n, i) = p.gain_at(0, i);
    p.hemisphere = half;
    if (half)
        for (int32_t j = 0; j <= 2 * n; ++j)
            for (int32_t i = n / 2 + 1; i <= n; ++i)
                p.gain_at(j, i) = rules.no_gain_db;
    p.find_maximum();
    return {};
}

} // namespace tervala
