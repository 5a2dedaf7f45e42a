// Integrating patterns on their own grid against the tilted noise sphere.
#include "analysis/grid_integration.h"

#include <algorithm>
#include <cmath>

#include "analysis/noise_integration.h"
#include "analysis/portable_math.h"

namespace tervala {

namespace {

constexpr double degree = 3.141592653589793 / 180;
constexpr int32_t quarter_turn = 90; // the azimuths 90 and 270 split the two halves
constexpr int32_t three_quarters = 270;
constexpr int32_t horizon_theta = 90;
constexpr double outer_weight = 5.0 / 9, middle_weight = 8.0 / 9;
constexpr int32_t piece_nodes = 3; // three-point Gauss-Legendre on each piece between rows

double gauss_node() {
    static const double node = std::sqrt(0.6);
    return node;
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

// The three nodes (positions in steps) and weights of the piece x0..x1.
struct piece_rule {
    double x[piece_nodes];
    double half;
    explicit piece_rule(double x0, double x1) {
        const double middle = (x0 + x1) / 2;
        half = (x1 - x0) / 2;
        x[0] = middle - gauss_node() * half;
        x[1] = middle;
        x[2] = middle + gauss_node() * half;
    }
    static double weight(int32_t i) { return i == 1 ? middle_weight : outer_weight; }
};

// The integrand's value at one node: the gain times the sine times the node's share.
double node_value(const double* v, int32_t count, double radians, double half, int32_t i,
                  double x) {
    return half * piece_rule::weight(i) * column_gain(v, count, x) * portable::sin(x * radians);
}

// The integral over theta in [0, b] (in steps of `step` degrees) of the column's gain times
// sin(theta): the whole pieces between rows, then the part of a piece up to b.
double column_integral(const double* v, int32_t count, double step, double a, double b) {
    if (!(b > a)) return 0;
    const double radians = step * degree;
    double sum = 0;
    auto piece = [&](double x0, double x1) {
        const piece_rule rule(x0, x1);
        for (int32_t i = 0; i < piece_nodes; ++i)
            sum += node_value(v, count, radians, rule.half, i, rule.x[i]);
    };
    double x = a;
    for (auto k = static_cast<int32_t>(std::floor(a)) + 1; k < b; ++k) {
        piece(x, k);
        x = k;
    }
    piece(x, b);
    return sum * radians;
}

// Trapezoids over the phi nodes from..to of per-column values.
double outer_integral(const std::vector<double>& column, int32_t from, int32_t to) {
    double sum =
        (column[static_cast<std::size_t>(from)] + column[static_cast<std::size_t>(to)]) / 2;
    for (int32_t j = from + 1; j < to; ++j)
        sum += column[static_cast<std::size_t>(j)];
    return sum;
}

// The same over from..to in steps where a bound may fall between nodes: the piece it cuts is a
// trapezoid to the value there, linear between the nodes (a grid of an odd number of steps in
// 180 degrees has no column at 90 and 270).
double outer_integral_between(const std::vector<double>& column, double from, double to) {
    const double first = std::ceil(from), last = std::floor(to);
    const auto a = static_cast<int32_t>(first), b = static_cast<int32_t>(last);
    double sum = outer_integral(column, a, b);
    auto at = [&column](double x) {
        const auto k = static_cast<std::size_t>(std::floor(x));
        return column[k] + (x - std::floor(x)) * (column[k + 1] - column[k]);
    };
    if (first > from) sum += (first - from) * (at(from) + column[static_cast<std::size_t>(a)]) / 2;
    if (last < to) sum += (to - last) * (column[static_cast<std::size_t>(b)] + at(to)) / 2;
    return sum;
}

// The outer integral over the regions of a tilt: the columns of the lowered boundary on the
// azimuths 0..90 and 270..360 (0..q1 and q3..end in steps), those of the raised one on 90..270.
double over_regions(const std::vector<double>& low, const std::vector<double>& high, double q1,
                    double q3, double end) {
    return outer_integral_between(low, 0, q1) + outer_integral_between(low, q3, end) +
           outer_integral_between(high, q1, q3);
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

int32_t domain_rows(const pattern& p) {
    return p.hemisphere && p.has_horizon_row() ? p.intervals / 2 + 1 : p.theta_nodes();
}

grid_sums hemisphere_cells_sky_and_earth(std::span<const double> cell_weight,
                                         std::span<double> column_sum, int32_t alpha) {
    using ext = long double;
    const double low_1 =
        region_integral(cell_weight, column_sum, 0, quarter_turn, 0, horizon_theta);
    const double low_2 =
        region_integral(cell_weight, column_sum, three_quarters, last_phi, 0, horizon_theta);
    const double high = region_integral(cell_weight, column_sum, quarter_turn, three_quarters, 0,
                                        horizon_theta - alpha);
    grid_sums sums;
    sums.sky = static_cast<double>(static_cast<ext>(low_1) + low_2 + high);
    // Only the raised half has earth in the domain: its boundary lies above the horizon row.
    if (alpha > 0)
        sums.earth = region_integral(cell_weight, column_sum, quarter_turn, three_quarters,
                                     horizon_theta - alpha, horizon_theta);
    return sums;
}

double gain_between_rows(const double* v, int32_t count, double x) {
    return column_gain(v, count, x);
}

void grid_weights(const pattern& p, std::vector<double>& weight) {
    const double phi_width = p.step_deg() * degree;
    weight.resize(p.gain_db.size());
    for (std::size_t n = 0; n < weight.size(); ++n)
        weight[n] = portable::pow(10.0, p.gain_db[n] / 10) * phi_width;
}

void grid_weights_from_cells(const pattern& p, std::span<const double> cell_weight,
                             std::vector<double>& weight) {
    weight.resize(p.gain_db.size());
    double per_sine[theta_count];
    for (int32_t theta = 1; theta < last_theta; ++theta)
        per_sine[theta] = 1 / (portable::sin(theta * degree) * degree);
    for (int32_t phi = 0; phi <= last_phi; ++phi) {
        for (int32_t theta = 1; theta < last_theta; ++theta)
            weight[p.node(phi, theta)] =
                cell_weight[static_cast<std::size_t>(cell_index(phi, theta))] * per_sine[theta];
        for (int32_t theta : {0, last_theta})
            weight[p.node(phi, theta)] = portable::pow(10.0, p.gain(phi, theta) / 10) * degree;
    }
}

grid_sums grid_sky_and_earth(const pattern& p, std::span<const double> weight, int32_t alpha) {
    const int32_t thetas = p.theta_nodes(), phis = p.phi_nodes(), rows = domain_rows(p);
    const double s = p.step_deg();
    const double last = rows - 1;
    std::vector<double> sky_low(static_cast<std::size_t>(phis)), earth_low(sky_low.size()),
        sky_high(sky_low.size()), earth_high(sky_low.size());
    const double low = std::min(lowered_boundary(alpha) / s, last),
                 high = std::min(raised_boundary(alpha) / s, last);
    for (int32_t j = 0; j < phis; ++j) {
        const double* v = weight.data() + static_cast<std::size_t>(j) * thetas;
        const auto k = static_cast<std::size_t>(j);
        sky_low[k] = column_integral(v, rows, s, 0, low);
        earth_low[k] = column_integral(v, rows, s, low, last);
        sky_high[k] = column_integral(v, rows, s, 0, high);
        earth_high[k] = column_integral(v, rows, s, high, last);
    }
    const double q1 = quarter_turn / s, q3 = three_quarters / s, end = phis - 1;
    grid_sums sums;
    sums.sky = over_regions(sky_low, sky_high, q1, q3, end);
    sums.earth = over_regions(earth_low, earth_high, q1, q3, end);
    return sums;
}

namespace {

// The whole pieces' nodes of a column of `count` rows, the same for every column: where each
// lies between its rows, the cubic's basis there, and the node's share times the sine.
struct whole_nodes {
    std::vector<int32_t> row;               // the row below the node
    std::vector<double> x;                  // its position in steps
    std::vector<double> h00, h10, h01, h11; // the cubic's basis at the node
    std::vector<double> share, sine;        // half x Gauss weight, and sin(theta)
};

whole_nodes whole_nodes_of(int32_t count, double radians) {
    whole_nodes w;
    for (int32_t k = 0; k + 1 < count; ++k) {
        const piece_rule rule(k, k + 1);
        for (int32_t i = 0; i < piece_nodes; ++i) {
            const double x = rule.x[i];
            const double t = x - k, t2 = t * t, t3 = t2 * t;
            w.row.push_back(k);
            w.x.push_back(x);
            w.h00.push_back(2 * t3 - 3 * t2 + 1);
            w.h10.push_back(t3 - 2 * t2 + t);
            w.h01.push_back(-2 * t3 + 3 * t2);
            w.h11.push_back(t3 - t2);
            w.share.push_back(rule.half * piece_rule::weight(i));
            w.sine.push_back(portable::sin(x * radians));
        }
    }
    return w;
}

// node_value at every whole-piece node of one column (the cubic as column_gain evaluates it
// strictly between rows), into `values`.
void whole_values_of(const double* v, int32_t count, const whole_nodes& w,
                     std::vector<double>& slope, std::vector<double>& values) {
    for (int32_t n = 0; n < count; ++n) {
        if (n == 0)
            slope[0] = (-3 * v[0] + 4 * v[1] - v[2]) / 2;
        else if (n == count - 1)
            slope[static_cast<std::size_t>(n)] = (3 * v[n] - 4 * v[n - 1] + v[n - 2]) / 2;
        else
            slope[static_cast<std::size_t>(n)] = (v[n + 1] - v[n - 1]) / 2;
    }
    for (std::size_t n = 0; n < values.size(); ++n) {
        const auto k = static_cast<std::size_t>(w.row[n]);
        const double g =
            w.h00[n] * v[k] + w.h10[n] * slope[k] + w.h01[n] * v[k + 1] + w.h11[n] * slope[k + 1];
        values[n] = w.share[n] * (g > 0 ? g : 0) * w.sine[n];
    }
}

} // namespace

namespace {

// The tilts alpha = 0, step, ..., last.
std::vector<int32_t> tilt_angles(int32_t alpha_step, int32_t alpha_last) {
    std::vector<int32_t> alphas;
    for (int32_t alpha = 0; alpha <= alpha_last; alpha += alpha_step)
        alphas.push_back(alpha);
    return alphas;
}

// A column's integral split at a boundary; `excess` weights the sky part when asked for.
struct split_sums {
    double sky = 0, earth = 0, excess = 0;
};

// The columns of a grid one at a time: the gain at every whole-piece node, their running sums,
// and the column's integral split where a boundary crosses it (the whole pieces on either side
// from the running sums, the piece it cuts by its own nodes).
class column_splitter {
  public:
    column_splitter(int32_t thetas, double radians)
        : thetas_(thetas), radians_(radians), nodes_(whole_nodes_of(thetas, radians)),
          values_(nodes_.row.size()), running_(values_.size() + 1),
          slope_(static_cast<std::size_t>(thetas)) {}

    void take(const double* v) {
        v_ = v;
        whole_values_of(v, thetas_, nodes_, slope_, values_);
        running_[0] = 0;
        for (std::size_t n = 0; n < values_.size(); ++n)
            running_[n + 1] = running_[n] + values_[n];
    }

    double total() const { return running_.back() * radians_; }
    // The positions (in steps) of the whole pieces' nodes, the same in every column.
    const std::vector<double>& node_positions() const { return nodes_.x; }
    // What `excess` is told instead of a node's index for the nodes of a cut piece.
    static constexpr std::size_t cut_node = static_cast<std::size_t>(-1);

    // Split at `bound` (in steps); with `excess`, also the integral above of gain x excess(x, n),
    // n the index of x among node_positions() (cut_node for the nodes of the cut piece).
    template <class Excess> split_sums split(double bound, const Excess* excess) const {
        split_sums r;
        bound = std::min(bound, static_cast<double>(thetas_ - 1)); // the domain's last row
        const double total_sum = running_.back();
        if (!(bound > 0)) {
            r.earth = total_sum * radians_;
            return r;
        }
        const auto k = static_cast<int32_t>(std::floor(bound));
        const std::size_t below = static_cast<std::size_t>(k) * piece_nodes;
        double cut_sky = 0, cut_earth = 0, cut_excess = 0;
        if (bound > k && k + 1 < thetas_) {
            const piece_rule upper(k, bound), lower(bound, k + 1);
            for (int32_t i = 0; i < piece_nodes; ++i) {
                const double g = node_value(v_, thetas_, radians_, upper.half, i, upper.x[i]);
                cut_sky += g;
                if (excess != nullptr) cut_excess += g * (*excess)(upper.x[i], cut_node);
                cut_earth += node_value(v_, thetas_, radians_, lower.half, i, lower.x[i]);
            }
        }
        const std::size_t above = std::min(
            values_.size(), static_cast<std::size_t>(k + (bound > k ? 1 : 0)) * piece_nodes);
        r.sky = (running_[below] + cut_sky) * radians_;
        r.earth = (cut_earth + (total_sum - running_[above])) * radians_;
        if (excess != nullptr) {
            double sum = 0;
            for (std::size_t n = 0; n < below; ++n)
                sum += values_[n] * (*excess)(nodes_.x[n], n);
            r.excess = (sum + cut_excess) * radians_;
        }
        return r;
    }

  private:
    int32_t thetas_;
    double radians_;
    whole_nodes nodes_;
    std::vector<double> values_, running_, slope_;
    const double* v_ = nullptr;
};

using no_excess = double (*)(double, std::size_t);

} // namespace

std::vector<grid_sums> accurate_sky_and_earth(const pattern& p, std::span<const double> weight,
                                              int32_t alpha_step, int32_t alpha_last) {
    const int32_t thetas = p.theta_nodes(), phis = p.phi_nodes();
    const double s = p.step_deg();
    const double q1 = quarter_turn / s, q3 = three_quarters / s, end = phis - 1;
    const std::vector<int32_t> alphas = tilt_angles(alpha_step, alpha_last);
    const std::size_t tilts = alphas.size(), columns = static_cast<std::size_t>(phis);
    // Per tilt, per column: sky and earth below the lowered and the raised boundary.
    std::vector<std::vector<double>> sky_low(tilts, std::vector<double>(columns)),
        earth_low = sky_low, sky_high = sky_low, earth_high = sky_low;
    column_splitter column(domain_rows(p), s * degree);
    for (int32_t j = 0; j < phis; ++j) {
        column.take(weight.data() + static_cast<std::size_t>(j) * thetas);
        const auto c = static_cast<std::size_t>(j);
        for (std::size_t t = 0; t < tilts; ++t) {
            if (j <= std::ceil(q1) || j >= std::floor(q3)) {
                const split_sums low =
                    column.split(lowered_boundary(alphas[t]) / s, static_cast<no_excess*>(nullptr));
                sky_low[t][c] = low.sky;
                earth_low[t][c] = low.earth;
            }
            if (j >= std::floor(q1) && j <= std::ceil(q3)) {
                const split_sums high =
                    column.split(raised_boundary(alphas[t]) / s, static_cast<no_excess*>(nullptr));
                sky_high[t][c] = high.sky;
                earth_high[t][c] = high.earth;
            }
        }
    }
    std::vector<grid_sums> sums(tilts);
    for (std::size_t t = 0; t < tilts; ++t) {
        sums[t].sky = over_regions(sky_low[t], sky_high[t], q1, q3, end);
        sums[t].earth = over_regions(earth_low[t], earth_high[t], q1, q3, end);
    }
    return sums;
}

namespace {

// The pieces column_integral takes for the range a..b, the same in every column, with what does
// not depend on the column's gains taken once: a whole piece [k, k + 1] by its index (its nodes'
// values are the column's own, computed once per column), a cut one by its nodes' positions,
// shares and sines.
struct piece_plan {
    struct cut_piece {
        double share[piece_nodes], x[piece_nodes], sine[piece_nodes];
    };
    int32_t leading = 0;         // whole pieces [0, 1], ..., [leading - 1, leading] first
    std::vector<int32_t> order;  // then, in column_integral's order: >= 0 a whole piece,
    std::vector<cut_piece> cuts; // -1 - c the cut piece c
    bool empty = true;

    piece_plan(double a, double b, double radians) {
        if (!(b > a)) return;
        empty = false;
        auto add = [&](double x0, double x1) {
            if (x0 == std::floor(x0) && x1 == x0 + 1) {
                const auto k = static_cast<int32_t>(x0);
                if (order.empty() && k == leading)
                    ++leading;
                else
                    order.push_back(k);
                return;
            }
            const piece_rule rule(x0, x1);
            cut_piece c{};
            for (int32_t i = 0; i < piece_nodes; ++i) {
                c.share[i] = rule.half * piece_rule::weight(i);
                c.x[i] = rule.x[i];
                c.sine[i] = portable::sin(rule.x[i] * radians);
            }
            order.push_back(-1 - static_cast<int32_t>(cuts.size()));
            cuts.push_back(c);
        };
        if (a != 0) leading = -1; // no leading run unless the range starts at the pole
        double x = a;
        for (auto k = static_cast<int32_t>(std::floor(a)) + 1; k < b; ++k) {
            add(x, k);
            x = k;
        }
        add(x, b);
        if (leading < 0) leading = 0;
    }

    // column_integral of the column whose whole-piece node values are `value` (running: their
    // sums from the pole), bit for bit: the same products added in the same order.
    double integral(const double* v, int32_t count, double radians,
                    const std::vector<double>& value, const std::vector<double>& running) const {
        if (empty) return 0;
        double sum = running[static_cast<std::size_t>(leading) * piece_nodes];
        for (const int32_t p : order) {
            if (p >= 0) {
                for (std::size_t n = static_cast<std::size_t>(p) * piece_nodes, e = n + piece_nodes;
                     n < e; ++n)
                    sum += value[n];
                continue;
            }
            const cut_piece& c = cuts[static_cast<std::size_t>(-1 - p)];
            for (int32_t i = 0; i < piece_nodes; ++i)
                sum += c.share[i] * column_gain(v, count, c.x[i]) * c.sine[i];
        }
        return sum * radians;
    }
};

} // namespace

std::vector<grid_sums> classic_sky_and_earth(const pattern& p, std::span<const double> weight,
                                             int32_t alpha_step, int32_t alpha_last) {
    const int32_t thetas = p.theta_nodes(), phis = p.phi_nodes(), rows = domain_rows(p);
    const double s = p.step_deg(), radians = s * degree;
    const double last = rows - 1;
    const double q1 = quarter_turn / s, q3 = three_quarters / s, end = phis - 1;
    const std::vector<int32_t> alphas = tilt_angles(alpha_step, alpha_last);
    const std::size_t tilts = alphas.size(), columns = static_cast<std::size_t>(phis);
    // Per tilt: the sky and earth ranges of the lowered and the raised half.
    std::vector<piece_plan> plans;
    for (const int32_t alpha : alphas) {
        const double low = std::min(lowered_boundary(alpha) / s, last),
                     high = std::min(raised_boundary(alpha) / s, last);
        plans.emplace_back(0, low, radians);
        plans.emplace_back(low, last, radians);
        plans.emplace_back(0, high, radians);
        plans.emplace_back(high, last, radians);
    }
    const whole_nodes nodes = whole_nodes_of(rows, radians);
    std::vector<double> value(nodes.x.size()), running(value.size() + 1);
    std::vector<std::vector<double>> sky_low(tilts, std::vector<double>(columns)),
        earth_low = sky_low, sky_high = sky_low, earth_high = sky_low;
    for (int32_t j = 0; j < phis; ++j) {
        const double* v = weight.data() + static_cast<std::size_t>(j) * thetas;
        for (std::size_t n = 0; n < value.size(); ++n) {
            value[n] = nodes.share[n] * column_gain(v, rows, nodes.x[n]) * nodes.sine[n];
            running[n + 1] = running[n] + value[n];
        }
        const auto c = static_cast<std::size_t>(j);
        const bool in_low = j <= std::ceil(q1) || j >= std::floor(q3),
                   in_high = j >= std::floor(q1) && j <= std::ceil(q3);
        for (std::size_t t = 0; t < tilts; ++t) {
            const piece_plan* plan = &plans[4 * t];
            if (in_low) {
                sky_low[t][c] = plan[0].integral(v, rows, radians, value, running);
                earth_low[t][c] = plan[1].integral(v, rows, radians, value, running);
            }
            if (in_high) {
                sky_high[t][c] = plan[2].integral(v, rows, radians, value, running);
                earth_high[t][c] = plan[3].integral(v, rows, radians, value, running);
            }
        }
    }
    std::vector<grid_sums> sums(tilts);
    for (std::size_t t = 0; t < tilts; ++t) {
        sums[t].sky = over_regions(sky_low[t], sky_high[t], q1, q3, end);
        sums[t].earth = over_regions(earth_low[t], earth_high[t], q1, q3, end);
    }
    return sums;
}

namespace {

// Cosine and sine of an angle in degrees, exact at the quarter turns (where a column can lie on
// the boundary, and 6e-17 instead of 0 would put it on one side).
double cos_deg(double angle) {
    const double turns = std::fmod(std::fabs(angle), 360.0);
    if (turns == 90 || turns == 270) return 0;
    if (turns == 0) return 1;
    if (turns == 180) return -1;
    return portable::cos(angle * degree);
}
double sin_deg(double angle) {
    return cos_deg(angle - 90);
}

// Where the rotated boundary crosses the column of azimuth phi (degrees from the facing one), as
// a polar angle in degrees: cos theta cos alpha + sin theta cos phi sin alpha = 0. NaN for a
// column that lies on the boundary (a vertical horizon through it).
double rotated_boundary(int32_t alpha, double phi_deg) {
    if (alpha == 0) return horizon_theta;
    const double ca = cos_deg(alpha), cp = cos_deg(phi_deg);
    if (ca == 0 && cp == 0) return std::nan("");
    return portable::atan2(ca, -cp * sin_deg(alpha)) / degree;
}

// The cosine and sine of the polar angle at the nodes of the whole pieces: the same in every
// column and at every tilt, so taken once.
struct node_angles {
    std::vector<double> cos_theta, sin_theta;
    node_angles(const std::vector<double>& positions, double step_deg) {
        for (const double x : positions) {
            const double t = x * step_deg * degree; // as rotated_column takes a direction
            cos_theta.push_back(portable::cos(t));
            sin_theta.push_back(portable::sin(t));
        }
    }
};

// The elevation in degrees above the horizon rotated by alpha of the directions of one column
// (azimuth phi): the functions of alpha and phi taken once for the column, those of the polar
// angle once for the grid where the direction is a node of the whole pieces.
struct rotated_column {
    double cos_alpha, sin_alpha, cos_phi;
    rotated_column(int32_t alpha, double phi_deg)
        : cos_alpha(portable::cos(alpha * degree)), sin_alpha(portable::sin(alpha * degree)),
          cos_phi(portable::cos(phi_deg * degree)) {}
    double elevation(double cos_t, double sin_t) const {
        const double s = cos_t * cos_alpha + sin_t * cos_phi * sin_alpha;
        return portable::asin(std::clamp(s, -1.0, 1.0)) / degree;
    }
    double elevation(double theta_deg) const {
        const double t = theta_deg * degree;
        return elevation(portable::cos(t), portable::sin(t));
    }
};

} // namespace

std::vector<rotated_sums> rotated_sky_and_earth(const pattern& p, std::span<const double> weight,
                                                int32_t alpha_step, int32_t alpha_last,
                                                double facing_deg, const sky_profile* sky) {
    const int32_t thetas = p.theta_nodes(), phis = p.phi_nodes();
    const double s = p.step_deg();
    const double q1 = quarter_turn / s, q3 = three_quarters / s, end = phis - 1;
    const std::vector<int32_t> alphas = tilt_angles(alpha_step, alpha_last);
    const std::size_t tilts = alphas.size(), columns = static_cast<std::size_t>(phis);
    std::vector<std::vector<double>> sky_of(tilts, std::vector<double>(columns)),
        earth_of = sky_of, excess_of = sky_of;
    column_splitter column(domain_rows(p), s * degree);
    const node_angles at_nodes(column.node_positions(), s);
    const double t_boundary = sky != nullptr ? sky->at(0) : 0;
    for (int32_t j = 0; j < phis; ++j) {
        column.take(weight.data() + static_cast<std::size_t>(j) * thetas);
        const double phi = j * s - facing_deg;
        const auto c = static_cast<std::size_t>(j);
        for (std::size_t t = 0; t < tilts; ++t) {
            const double bound = rotated_boundary(alphas[t], phi) / s;
            if (std::isnan(bound)) {
                // A column on the boundary stands for a strip half above it, half below, all
                // at elevation 0.
                sky_of[t][c] = earth_of[t][c] = column.total() / 2;
                excess_of[t][c] = 0;
                continue;
            }
            // Each direction above the boundary at its own elevation.
            const rotated_column directions(alphas[t], phi);
            const auto excess = [&](double x, std::size_t n) {
                const double elevation =
                    n == column_splitter::cut_node
                        ? directions.elevation(x * s)
                        : directions.elevation(at_nodes.cos_theta[n], at_nodes.sin_theta[n]);
                return sky->at(std::max(0.0, elevation)) - t_boundary;
            };
            const split_sums split = column.split(bound, sky != nullptr ? &excess : nullptr);
            sky_of[t][c] = split.sky;
            earth_of[t][c] = split.earth;
            excess_of[t][c] = split.excess;
        }
    }
    // The columns 90 and 270 are counted half in each of the regions they bound, as in the
    // stepped tilt, so that both agree at alpha = 0.
    std::vector<rotated_sums> sums(tilts);
    for (std::size_t t = 0; t < tilts; ++t) {
        auto over = [&](const std::vector<double>& col) {
            return over_regions(col, col, q1, q3, end);
        };
        sums[t].sky = over(sky_of[t]);
        sums[t].earth = over(earth_of[t]);
        if (sky != nullptr)
            sums[t].t_sky_seen =
                sums[t].sky > 0 ? t_boundary + over(excess_of[t]) / sums[t].sky : t_boundary;
    }
    return sums;
}

std::vector<double> grid_sky_seen(const pattern& p, std::span<const double> weight,
                                  int32_t alpha_step, int32_t alpha_last, const sky_profile& sky) {
    const int32_t thetas = p.theta_nodes(), phis = p.phi_nodes();
    const double s = p.step_deg();
    const double q1 = quarter_turn / s, q3 = three_quarters / s, end = phis - 1;
    const std::vector<int32_t> alphas = tilt_angles(alpha_step, alpha_last);
    const std::size_t tilts = alphas.size(), columns = static_cast<std::size_t>(phis);
    // Per tilt, per column: the plain sky and its excess, above the lowered and raised boundary.
    std::vector<std::vector<double>> low_sky(tilts, std::vector<double>(columns)),
        low_excess = low_sky, high_sky = low_sky, high_excess = low_sky;
    column_splitter column(domain_rows(p), s * degree);
    const node_angles at_nodes(column.node_positions(), s);
    const double t_boundary = sky.at(0);
    for (int32_t j = 0; j < phis; ++j) {
        column.take(weight.data() + static_cast<std::size_t>(j) * thetas);
        const auto c = static_cast<std::size_t>(j);
        const bool in_low = j <= std::ceil(q1) || j >= std::floor(q3),
                   in_high = j >= std::floor(q1) && j <= std::ceil(q3);
        for (std::size_t t = 0; t < tilts; ++t) {
            // The regions are the stepped ones; each direction in them sees the sky at its true
            // elevation above the tilted horizon (0 where the step leaves it below).
            const rotated_column directions(alphas[t], j * s);
            const auto excess = [&](double x, std::size_t n) {
                const double elevation =
                    n == column_splitter::cut_node
                        ? directions.elevation(x * s)
                        : directions.elevation(at_nodes.cos_theta[n], at_nodes.sin_theta[n]);
                return sky.at(std::max(0.0, elevation)) - t_boundary;
            };
            if (in_low) {
                const split_sums low = column.split(lowered_boundary(alphas[t]) / s, &excess);
                low_sky[t][c] = low.sky;
                low_excess[t][c] = low.excess;
            }
            if (in_high) {
                const split_sums high = column.split(raised_boundary(alphas[t]) / s, &excess);
                high_sky[t][c] = high.sky;
                high_excess[t][c] = high.excess;
            }
        }
    }
    std::vector<double> seen;
    for (std::size_t t = 0; t < tilts; ++t) {
        const double plain = over_regions(low_sky[t], high_sky[t], q1, q3, end);
        const double excess = over_regions(low_excess[t], high_excess[t], q1, q3, end);
        seen.push_back(plain > 0 ? t_boundary + excess / plain : t_boundary);
    }
    return seen;
}

} // namespace tervala
