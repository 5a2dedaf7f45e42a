// Samples placed on the grid their angles lie on.
#include "analysis/pattern_samples.h"
#include "text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_set>
#include <utility>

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

// The step of one axis: its span over the number of common gaps it holds, so that angles that
// went through single precision (float radians near pi lie 1.4e-5 degrees apart) give the
// grid's step, not the error of one gap; a step within 1e-4 degrees of a divisor of 180 is that
// divisor. no_gap when the axis holds one angle.
double axis_step(const std::vector<double>& values, double gap) {
    constexpr double snap_deg = 1e-4;
    if (gap == no_gap) return no_gap;
    const double span = values.back() - values.front();
    const double gaps = std::round(span / gap);
    const double step = gaps >= 1 ? span / gaps : gap;
    const double divisions = std::round(last_theta / step);
    if (divisions >= 1 && std::fabs(last_theta / divisions - step) <= snap_deg)
        return last_theta / divisions;
    return step;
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

// Where a direction given twice by different angles holds two values more than
// folded_disagreement_db apart within 30 dB of the maximum, a note with the worst of them.
void note_disagreement(pattern& p, const std::vector<std::pair<std::size_t, double>>& again) {
    constexpr double near_maximum_db = 30;
    const double floor_db = static_cast<double>(p.max_gain_db) - near_maximum_db;
    double worst = 0;
    std::size_t worst_at = 0;
    for (const auto& [at, value] : again) {
        const double kept = p.gain_db[at];
        if (std::max(kept, value) < floor_db) continue;
        const double d = std::fabs(kept - value);
        if (d > worst) {
            worst = d;
            worst_at = at;
        }
    }
    if (!(worst > folded_disagreement_db)) return;
    const auto theta_nodes = static_cast<std::size_t>(p.theta_nodes());
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", worst);
    p.notes.push_back(
        "the directions given twice (theta below 0 folded onto phi + 180, or phi "
        "one turn on) disagree by up to " +
        std::string(text) + " dB within 30 dB of the maximum (theta = " +
        shortest_text(p.angle_of(static_cast<int32_t>(worst_at % theta_nodes))) +
        ", phi = " + shortest_text(p.angle_of(static_cast<int32_t>(worst_at / theta_nodes))) +
        "); the first given is used");
}

} // namespace

folded_direction fold_direction(double theta_deg, double phi_deg) {
    folded_direction d{theta_deg, phi_deg, 1};
    if (theta_deg < -angle_tolerance_deg) {
        d.theta_deg = -theta_deg;
        d.phi_deg = phi_deg + 180;
        d.sign = -1;
    } else if (theta_deg < 0) {
        d.theta_deg = 0;
    }
    // Phi 360 is kept where it was given as such: the grid's last column.
    if (d.phi_deg < -angle_tolerance_deg) d.phi_deg += 360 * std::ceil(-d.phi_deg / 360);
    if (d.phi_deg > last_phi + angle_tolerance_deg) d.phi_deg -= 360 * std::floor(d.phi_deg / 360);
    if (d.phi_deg < 0) d.phi_deg = 0;
    if (d.phi_deg > last_phi + angle_tolerance_deg) d.phi_deg = 0; // within the tolerance of 720
    return d;
}

std::string more_than_a_grid() {
    return "gives more than the " + std::to_string(pattern_samples::most) +
           " directions of the finest grid (0.25 degrees)";
}

grid_check pattern_samples::place(pattern& p, const grid_rules& rules) const {
    if (samples_.empty()) return fault(grid_fault::missing, "gives no directions");
    float theta_low = samples_.front().theta, theta_high = theta_low;
    float phi_low = samples_.front().phi, phi_high = phi_low;
    for (const sample& s : samples_) {
        theta_low = std::min(theta_low, s.theta);
        theta_high = std::max(theta_high, s.theta);
        phi_low = std::min(phi_low, s.phi);
        phi_high = std::max(phi_high, s.phi);
    }
    if (theta_low < -last_theta - angle_tolerance_deg ||
        theta_high > last_theta + angle_tolerance_deg ||
        phi_high - phi_low > last_phi + angle_tolerance_deg ||
        phi_low < -last_phi - angle_tolerance_deg || phi_high > 2 * last_phi)
        return fault(grid_fault::range, "covers theta " + text_of(theta_low) + ".." +
                                            text_of(theta_high) + " and phi " + text_of(phi_low) +
                                            ".." + text_of(phi_high) +
                                            "; theta lies in 0..180 (or -180..180) and phi "
                                            "spans at most 360 degrees");
    // Every sample at its direction on the sphere of theta 0..180, phi 0..360.
    auto folded = [](const sample& s) {
        const folded_direction d = fold_direction(s.theta, s.phi);
        return std::pair<float, float>(static_cast<float>(d.theta_deg),
                                       static_cast<float>(d.phi_deg));
    };
    std::unordered_set<float> theta_set, phi_set;
    for (const sample& s : samples_) {
        const auto [theta, phi] = folded(s);
        theta_set.insert(theta);
        phi_set.insert(phi);
    }
    const std::vector<double> thetas = distinct(theta_set), phis = distinct(phi_set);
    // The step: the distance most neighbouring angles keep, the same in theta and phi.
    const double theta_gap = axis_step(thetas, common_gap(thetas)),
                 phi_gap = axis_step(phis, common_gap(phis));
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
    // Per node, the first sample given there (none: not given).
    constexpr uint32_t none = UINT32_MAX;
    std::vector<uint32_t> first(static_cast<std::size_t>(n + 1) * (2 * n + 1), none);
    // Directions given again by another angle: the node and the later value.
    std::vector<std::pair<std::size_t, double>> again;
    p.begin_grid(n);
    long count = 0;
    for (std::size_t s = 0; s < samples_.size(); ++s) {
        int32_t i = 0, j = 0;
        const auto [theta, phi] = folded(samples_[s]);
        node_of(theta, step, i);
        node_of(phi, step, j);
        const std::size_t at = static_cast<std::size_t>(j) * (n + 1) + i;
        if (first[at] != none) {
            const sample& before = samples_[first[at]];
            if (before.theta != samples_[s].theta || before.phi != samples_[s].phi) {
                again.emplace_back(at, samples_[s].value);
                continue;
            }
            if (!rules.last_counts)
                return fault(grid_fault::duplicate,
                             "gives theta = " + text_of(samples_[s].theta) +
                                 ", phi = " + text_of(samples_[s].phi) + " twice",
                             s);
        } else {
            first[at] = static_cast<uint32_t>(s);
            ++count;
        }
        p.gain_at(j, i) = samples_[s].value;
    }
    // A layout of theta -180..180 gives the zenith once per azimuth of one half: the zenith at
    // phi is the same direction as at phi + 180 (the fold of theta -0).
    if (theta_low < -angle_tolerance_deg)
        for (int32_t j = 0; j < columns; ++j) {
            const auto at = static_cast<std::size_t>(j) * (n + 1);
            const auto other = static_cast<std::size_t>((j + n) % (2 * n)) * (n + 1);
            if (first[at] == none && first[other] != none) {
                first[at] = first[other];
                p.gain_at(j, 0) = p.gain_db[other];
                ++count;
            }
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
    note_disagreement(p, again);
    return {};
}

} // namespace tervala
