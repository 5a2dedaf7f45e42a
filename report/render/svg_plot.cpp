// The SVG plot: panels against the tilt and the frequency, polar plots of the principal cuts.
#include "report/render/svg_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "analysis/chain_stages.h"
#include "analysis/pattern.h"
#include "core/constants.h"
#include "report/model/output_escape.h"
#include "report/render/report_output.h"
#include "report/render/set_conditions.h"
#include "text/number_text.h"

namespace tervala {

namespace {

constexpr double panel_width = 620, panel_height = 360;
constexpr double left = 90, top = 46, bottom = 55, legend_gap = 30; // margins of a panel
constexpr double title_size = 18, subtitle_size = 13, label_size = 12;
// Wider than the average glyph of a sans-serif face, so that estimated widths are never short.
constexpr double glyph_width = 0.62;
constexpr double marker_radius = 3;
// A table's cell of the polar grid: its two cuts side by side, each on its own angle scale.
// 165 px of radius: a diagram a report can print at a readable size.
constexpr double polar_radius = 165, polar_margin = 36;
constexpr double diagram_width = 2 * (polar_radius + polar_margin);
constexpr double polar_cell_width = 2 * diagram_width + 40, polar_height = 520;
constexpr double polar_label_size = 11;
// The minimum span of a G/T axis: a flat curve stays flat instead of filling the panel.
constexpr double g_over_t_min_span_db = 1;
constexpr double polar_range_db = 40; // the centre of a polar plot lies this far below its top
constexpr int sweep_tilts[] = {0, 30, 90};
constexpr std::string_view vertical_cut_dash = " stroke-dasharray=\"10 4\"";
// The frequencies of a sweep told apart by their dashes as well as their colours.
constexpr std::string_view sweep_dashes[] = {
    "", " stroke-dasharray=\"8 3\"", " stroke-dasharray=\"2 3\"", " stroke-dasharray=\"8 3 2 3\""};
constexpr const char* palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                                   "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};

// A coordinate or a tick label; a label too wide for fixed notation in exponent form. The same
// text as printf's "%.*f" and "%.6g", without its multi-precision work: a plot holds thousands.
std::string number(double v, int decimals = 2) {
    char text[48];
    const std::to_chars_result end =
        std::fabs(v) >= 1e15
            ? std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6)
            : std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    std::string shown(text, end.ptr);
    // A value that rounds to zero is 0.00, never -0.00.
    if (shown[0] == '-' && shown.find_first_not_of("0.", 1) == std::string::npos) shown.erase(0, 1);
    return shown;
}

// Characters as a reader counts them: UTF-8 continuation bytes add nothing.
double characters(std::string_view text) {
    double n = 0;
    for (char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    return n;
}

double text_width(std::string_view text, double size) {
    return characters(text) * size * glyph_width;
}

// Round tick positions covering [low, high], counted in steps: tick k stands at (first + k) *
// step. Positions are worked out in steps, so that values near the ends of the double range give
// finite coordinates too.
struct ticks {
    double first = 0, step = 1; // first: the lowest tick's index
    int count = 2;
    int decimals = 0;
    // Where v stands between the lowest (0) and the highest tick (1).
    double fraction(double v) const { return (v / step - first) / (count - 1); }
};
ticks nice_ticks(double low, double high) {
    // A single value gets a span around it.
    const double pad = high > low ? 0 : std::max(1.0, std::fabs(low) * 0.01);
    double raw = (high - low + 2 * pad) / 5;
    if (!std::isfinite(raw)) raw = high / 5 - low / 5 + pad / 2.5; // a span beyond the range
    if (!(raw >= 1e-300)) raw = 1e-300;                            // or below it
    double magnitude = std::pow(10, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    auto index = [step, pad](double end, double sign) {
        const double v = end + sign * pad;
        return std::isfinite(v) ? v / step : end / step + sign * (pad / step);
    };
    ticks t;
    t.step = step;
    t.first = std::floor(index(low, -1));
    t.count = static_cast<int>(std::lround(std::ceil(index(high, 1)) - t.first)) + 1;
    if (t.count < 2) t.count = 2;
    t.decimals = step >= 1 ? 0 : std::min(15, static_cast<int>(std::ceil(-std::log10(step))));
    return t;
}

// Appends the parts in order, without building the line in between.
void put(std::string& svg, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts)
        svg += part;
}

std::string_view line_colour(std::size_t i) {
    return palette[i % std::size(palette)];
}

std::string_view dashes(std::size_t i) {
    return i >= std::size(palette) ? " stroke-dasharray=\"6 3\"" : "";
}

// A table's dashes: a sweep's frequencies each their own (with their own colours), other
// tables solid until the palette wraps.
std::string_view table_dash(const std::vector<const result_set*>& tables, std::size_t i) {
    if (!tables[i]->swept) return dashes(i);
    std::size_t k = 0;
    while (k < i && tables[i - k - 1]->swept && tables[i - k - 1]->name == tables[i]->name)
        ++k;
    return sweep_dashes[k % std::size(sweep_dashes)];
}

void text_at(std::string& svg, double x, double y, double size, std::string_view anchor,
             std::string_view text, bool bold = false) {
    put(svg, {"<text x=\"", number(x), "\" y=\"", number(y), "\" font-size=\"", number(size, 0),
              "\"", anchor.empty() ? "" : " text-anchor=\"", anchor, anchor.empty() ? "" : "\"",
              bold ? " font-weight=\"bold\"" : "", ">", xml_text(text), "</text>\n"});
}

// One line of a panel: a polyline and a marker at each point.
struct series {
    std::string css_class, table, stroke, dash;
    std::vector<double> x, y;
};

struct axes {
    std::string id, title, note, x_label, y_label;
    double x_low = 0, x_high = 90; // the x range (fixed for alpha)
    bool x_fixed = true;           // ticks every 5, labelled every 10 (alpha)
    double min_span = 0;           // the y axis spans at least this much
};

void panel(std::string& svg, double x0, double y0, const axes& a,
           const std::vector<series>& lines) {
    double low = INFINITY, high = -INFINITY, x_low = a.x_low, x_high = a.x_high;
    for (const series& s : lines)
        for (std::size_t k = 0; k < s.y.size(); ++k)
            if (std::isfinite(s.y[k])) low = std::min(low, s.y[k]), high = std::max(high, s.y[k]);
    if (!std::isfinite(low)) low = 0, high = 1;
    if (high - low < a.min_span) {
        const double middle = low / 2 + high / 2;
        low = middle - a.min_span / 2, high = middle + a.min_span / 2;
    }
    ticks yt = nice_ticks(low, high);
    ticks xt = nice_ticks(x_low, x_high);
    if (!a.x_fixed) x_low = xt.first * xt.step, x_high = (xt.first + xt.count - 1) * xt.step;
    const double px0 = x0 + left, px1 = x0 + left + panel_width, py0 = y0 + top,
                 py1 = y0 + panel_height - bottom;
    auto x_of = [&](double x) {
        return a.x_fixed ? px0 + (px1 - px0) * (x - x_low) / (x_high - x_low)
                         : px0 + (px1 - px0) * xt.fraction(x);
    };
    auto y_of = [&](double v) { return py1 - (py1 - py0) * yt.fraction(v); };

    put(svg, {"<g id=\"", a.id, "\">\n"});
    text_at(svg, px0, y0 + 18, 15, "", a.title, true);
    if (!a.note.empty()) text_at(svg, px0, y0 + 36, label_size, "", a.note);
    put(svg, {"<rect x=\"", number(px0), "\" y=\"", number(py0), "\" width=\"", number(px1 - px0),
              "\" height=\"", number(py1 - py0), "\" fill=\"none\" stroke=\"#000\"/>\n"});
    if (a.x_fixed) {
        for (int k = 0; k <= 18; ++k) { // alpha every 5 degrees, labelled every 10
            double x = x_of(k * 5);
            put(svg, {"<line x1=\"", number(x), "\" y1=\"", number(py1), "\" x2=\"", number(x),
                      "\" y2=\"", number(k % 2 == 0 ? py0 : py1 - 4), "\" stroke=\"",
                      k % 2 == 0 ? "#ddd" : "#000", "\"/>\n"});
            if (k % 2 == 0) text_at(svg, x, py1 + 18, label_size, "middle", std::to_string(k * 5));
        }
    } else {
        for (int k = 0; k < xt.count; ++k) {
            double v = (xt.first + k) * xt.step, x = px0 + (px1 - px0) * k / (xt.count - 1);
            put(svg, {"<line x1=\"", number(x), "\" y1=\"", number(py1), "\" x2=\"", number(x),
                      "\" y2=\"", number(py0), "\" stroke=\"#ddd\"/>\n"});
            if (std::isfinite(v))
                text_at(svg, x, py1 + 18, label_size, "middle", number(v, xt.decimals));
        }
    }
    for (int k = 0; k < yt.count; ++k) {
        double v = (yt.first + k) * yt.step, y = py1 - (py1 - py0) * k / (yt.count - 1);
        put(svg, {"<line x1=\"", number(px0), "\" y1=\"", number(y), "\" x2=\"", number(px1),
                  "\" y2=\"", number(y), "\" stroke=\"#ddd\"/>\n"});
        if (std::isfinite(v))
            text_at(svg, px0 - 6, y + 4, label_size, "end", number(v, yt.decimals));
    }
    text_at(svg, (px0 + px1) / 2, py1 + 40, 13, "middle", a.x_label);
    put(svg, {"<text transform=\"translate(", number(x0 + 24), ",", number((py0 + py1) / 2),
              ") rotate(-90)\" font-size=\"13\" text-anchor=\"middle\">", xml_text(a.y_label),
              "</text>\n"});
    for (const series& s : lines) {
        put(svg, {"<polyline class=\"", s.css_class, "\" data-table=\"", xml_text(s.table),
                  "\" fill=\"none\" stroke-width=\"2\" stroke=\"", s.stroke, "\"", s.dash,
                  " points=\""});
        std::string markers;
        bool first = true;
        for (std::size_t k = 0; k < s.x.size(); ++k) {
            if (!std::isfinite(s.y[k])) continue;
            const std::string x = number(x_of(s.x[k])), y = number(y_of(s.y[k]));
            put(svg, {first ? "" : " ", x, ",", y});
            put(markers, {"<circle class=\"marker\" cx=\"", x, "\" cy=\"", y, "\" r=\"",
                          number(marker_radius, 0), "\" fill=\"", s.stroke, "\"/>\n"});
            first = false;
        }
        svg += "\"/>\n";
        svg += markers;
    }
    svg += "</g>\n";
}

// The elevation an angle of the vertical cut stands for: 90 at the zenith, 0 at the horizon on
// either side, -90 at the nadir.
int elevation_of(int angle) {
    if (angle <= 90) return angle;
    if (angle < 270) return 180 - angle;
    return angle - 360;
}

// One polar diagram: rings every 10 dB down from `top_db` (labelled on a scale below the
// diagram, where no trace can run), spokes every 30 degrees labelled by `spoke`, and the cut's
// line.
void polar_diagram(std::string& svg, double cx, double cy, double top_db, const pattern_cut& c,
                   std::string_view css, std::string_view stroke, std::string_view dash,
                   const std::function<std::string(int)>& spoke_label) {
    const double floor_db = top_db - polar_range_db;
    auto radius = [&](double db) {
        const double v = std::isfinite(db) ? std::clamp(db, floor_db, top_db) : floor_db;
        return polar_radius * (v - floor_db) / polar_range_db;
    };
    for (int spoke = 0; spoke < 12; ++spoke) {
        const double a = spoke * 30 * std::numbers::pi / 180;
        const double ex = cx + polar_radius * std::cos(a), ey = cy - polar_radius * std::sin(a);
        put(svg, {"<line x1=\"", number(cx), "\" y1=\"", number(cy), "\" x2=\"", number(ex),
                  "\" y2=\"", number(ey), "\" stroke=\"#e4e4e4\"/>\n"});
        text_at(svg, cx + (polar_radius + 16) * std::cos(a),
                cy - (polar_radius + 16) * std::sin(a) + 4, polar_label_size, "middle",
                spoke_label(spoke * 30));
    }
    for (int ring = 1; ring <= 4; ++ring)
        put(svg, {"<circle cx=\"", number(cx), "\" cy=\"", number(cy), "\" r=\"",
                  number(polar_radius * ring / 4), "\" fill=\"none\" stroke=\"#ccc\"/>\n"});
    // The ring scale: each ring's level under the point where it crosses the horizontal axis,
    // below the circle and its spoke labels.
    const double scale_y = cy + polar_radius + 44;
    put(svg,
        {"<line x1=\"", number(cx), "\" y1=\"", number(scale_y - 14), "\" x2=\"",
         number(cx + polar_radius), "\" y2=\"", number(scale_y - 14), "\" stroke=\"#999\"/>\n"});
    for (int ring = 1; ring <= 4; ++ring) {
        const double x = cx + polar_radius * ring / 4;
        put(svg, {"<line x1=\"", number(x), "\" y1=\"", number(scale_y - 18), "\" x2=\"", number(x),
                  "\" y2=\"", number(scale_y - 10), "\" stroke=\"#999\"/>\n"});
        put(svg, {"<text class=\"ring\" x=\"", number(x), "\" y=\"", number(scale_y),
                  "\" font-size=\"", number(polar_label_size, 0), "\" text-anchor=\"middle\">",
                  number(floor_db + polar_range_db * ring / 4, 0), "</text>\n"});
    }
    text_at(svg, cx + polar_radius + 16, scale_y, polar_label_size, "", "dBi");
    put(svg, {"<polyline class=\"", css, "\" fill=\"none\" stroke-width=\"2\" stroke=\"", stroke,
              "\"", dash, " points=\""});
    for (std::size_t k = 0; k < c.angle_deg.size(); ++k) {
        const double a = c.angle_deg[k] * std::numbers::pi / 180, rr = radius(c.gain_db[k]);
        put(svg,
            {k == 0 ? "" : " ", number(cx + rr * std::cos(a)), ",", number(cy - rr * std::sin(a))});
    }
    svg += "\"/>\n";
}

// A table's cell of the polar grid: the azimuth cut on a scale of azimuths, the vertical cut on
// one of elevations, both on the same rings.
void polar_plot(std::string& svg, double x0, double y0, const result_set& r, std::string_view label,
                std::size_t index) {
    // The top ring at the maximum rounded up to 10 dB; the scale stays finite for any gain.
    double top_db = std::ceil(static_cast<double>(r.max_gain_db) / 10) * 10;
    if (!(std::fabs(top_db) < 1e15)) top_db = 0;
    put(svg, {"<g class=\"polar\" data-table=\"", xml_text(r.name), "\">\n"});
    text_at(svg, x0 + 20, y0 + 20, 14, "", std::string(label), true);
    char line[160];
    std::snprintf(line, sizeof line, "maximum %.2f dBi at azimuth %s°, elevation %s°",
                  static_cast<double>(r.max_gain_db), shortest_text(r.max_phi).c_str(),
                  shortest_text(90 - r.max_theta).c_str());
    text_at(svg, x0 + 20, y0 + 38, 11, "", line);
    const double cy = y0 + 70 + polar_radius;
    const double left_cx = x0 + 20 + diagram_width / 2, right_cx = left_cx + diagram_width + 20;
    const std::string_view main_colour = line_colour(index);
    polar_diagram(svg, left_cx, cy, top_db, r.azimuth_cut, "azimuth_cut", main_colour, "",
                  [](int angle) { return std::to_string(angle) + "°"; });
    polar_diagram(svg, right_cx, cy, top_db, r.vertical_cut, "vertical_cut", main_colour,
                  vertical_cut_dash,
                  [](int angle) { return std::to_string(elevation_of(angle)) + "°"; });
    const double ky = cy + polar_radius + 70;
    std::snprintf(line, sizeof line, "azimuth cut at elevation %s°",
                  shortest_text(90 - r.max_theta).c_str());
    text_at(svg, left_cx, ky, 11, "middle", line);
    text_at(svg, left_cx, ky + 16, polar_label_size, "middle", "angle: azimuth");
    std::snprintf(line, sizeof line, "vertical cut through azimuth %s°",
                  shortest_text(r.max_phi).c_str());
    text_at(svg, right_cx, ky, 11, "middle", line);
    text_at(svg, right_cx, ky + 16, polar_label_size, "middle",
            "angle: elevation toward it, 90° = zenith");
    svg += "</g>\n";
}

std::string temperature_text(float t) {
    char text[40];
    std::snprintf(text, sizeof text, "%.2f K", static_cast<double>(t));
    return text;
}

} // namespace

std::vector<std::string> plot_labels(const std::vector<const result_set*>& reports) {
    // The path components of each name, last first.
    std::vector<std::vector<std::string_view>> parts;
    for (const result_set* r : reports) {
        std::vector<std::string_view> p;
        std::string_view name = r->name;
        while (!name.empty()) {
            const std::size_t slash = name.find_last_of('/');
            if (slash == std::string_view::npos) {
                p.push_back(name);
                break;
            }
            if (slash + 1 < name.size()) p.push_back(name.substr(slash + 1));
            name = name.substr(0, slash);
        }
        parts.push_back(std::move(p));
    }
    auto tail = [&](std::size_t i, std::size_t n) {
        const std::string& name = reports[i]->name;
        if (n > parts[i].size() || parts[i].empty()) return name;
        // From the start of the n-th component from the end.
        const std::string_view first = parts[i][n - 1];
        return name.substr(static_cast<std::size_t>(first.data() - name.data()));
    };
    std::vector<std::size_t> depth(reports.size(), 1);
    std::vector<std::string> labels(reports.size());
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < reports.size(); ++i)
            labels[i] = tail(i, depth[i]);
        for (std::size_t i = 0; i < reports.size(); ++i)
            for (std::size_t j = 0; j < reports.size(); ++j)
                if (i != j && labels[i] == labels[j] && reports[i]->name != reports[j]->name &&
                    depth[i] < parts[i].size()) {
                    ++depth[i];
                    changed = true;
                    break;
                }
    }
    for (std::size_t i = 0; i < reports.size(); ++i)
        if (reports[i]->swept) labels[i] += ", " + frequency_label(reports[i]->frequency_mhz);
    return labels;
}

std::string system_text(const receiving_chain& c) {
    std::string text;
    char part[120];
    for (const chain_stage stage : stages_of(c)) {
        switch (stage) {
        case chain_stage::feed:
            std::snprintf(part, sizeof part, "feed %g dB at %g K", c.feed_loss_db,
                          c.feed_temperature_k);
            break;
        case chain_stage::lna:
            std::snprintf(part, sizeof part, "LNA %g dB NF, %g dB gain", c.lna_noise_figure_db,
                          c.lna_gain_db);
            break;
        case chain_stage::line:
            std::snprintf(part, sizeof part, "line %g dB at %g K", c.line_loss_db,
                          c.line_temperature_k);
            break;
        case chain_stage::receiver:
            std::snprintf(part, sizeof part, "receiver %g dB NF", c.receiver_noise_figure_db);
            break;
        }
        text.append(text.empty() ? "" : "; ").append(part);
    }
    return "receiving system: " + text;
}

std::string conditions_text(const run_conditions& run) {
    std::string text;
    if (run.sky_model())
        text = "T_sky by elevation from the ITU-R model at each table's frequency";
    else if (run.settings.sky != nullptr)
        text = "T_sky by elevation from " + run.sky_name + " (" +
               temperature_text(run.settings.sky->t_k.front()) + " at 0° to " +
               temperature_text(run.settings.sky->t_k.back()) + " at 90°)";
    else
        text = "T_sky = " + temperature_text(run.settings.t_sky);
    text += ", T_earth = " + temperature_text(run.settings.t_earth);
    if (run.rotated()) text += "; the horizon rotated by alpha (a great circle)";
    return text;
}

namespace {

// The sky by elevation: the sky table's, or the model's of each set.
std::vector<series> sky_series(const std::vector<const result_set*>& tables,
                               const std::vector<std::string>& labels, const run_conditions& run) {
    std::vector<series> sky_lines;
    if (run.settings.sky != nullptr && !run.sky_model()) {
        // A table of any size drawn every half degree (its own points where it has fewer).
        series s{"sky_profile", run.sky_name, std::string(line_colour(0)), "", {}, {}};
        if (run.settings.sky->t_k.size() <= 181) {
            s.x = run.settings.sky->elevation_deg;
            s.y.assign(run.settings.sky->t_k.begin(), run.settings.sky->t_k.end());
        } else {
            for (int k = 0; k <= 180; ++k) {
                s.x.push_back(k / 2.0);
                s.y.push_back(run.settings.sky->at(k / 2.0));
            }
        }
        sky_lines.push_back(std::move(s));
    }
    for (std::size_t i = 0; i < tables.size(); ++i)
        if (!tables[i]->sky_profile_k.empty())
            sky_lines.push_back({"sky_profile", labels[i], std::string(line_colour(i)),
                                 std::string(table_dash(tables, i)),
                                 tables[i]->sky_profile_elevation_deg, tables[i]->sky_profile_k});
    return sky_lines;
}

// Where the parts of the plot go: the size, the header's height, the panels and the polar grid.
struct plot_layout {
    double width = 0, height = 0, header = 0, panels = 0, legend_height = 0;
    double polar_width = 0;
    std::size_t polar_columns = 1;
};

plot_layout layout_of(const std::vector<const result_set*>& tables,
                      const std::vector<std::string>& labels, const std::string& title,
                      const std::vector<std::string>& subtitles, std::size_t polar_cells,
                      bool swept, bool sky_panel) {
    plot_layout l;
    // Wide enough for the titles, the panels with the legend beside them and the polar plots.
    double legend_width = text_width("Tables", 13);
    for (const std::string& label : labels)
        legend_width = std::max(legend_width, 30 + text_width(label, label_size));
    l.width = std::max({left + panel_width + legend_gap + legend_width + 20,
                        left + text_width(title, title_size) + 20, 960.0});
    for (const std::string& subtitle : subtitles)
        l.width = std::max(l.width, left + text_width(subtitle, subtitle_size) + 20);
    // The polar plots in a grid of cells, two abreast where there are two or more.
    l.polar_width = polar_cell_width;
    for (const std::string& label : labels)
        l.polar_width = std::max(l.polar_width, 40 + text_width(label, 14));
    if (polar_cells > 0) l.width = std::max(l.width, l.polar_width * (polar_cells > 1 ? 2 : 1));
    l.polar_columns = std::max<std::size_t>(1, static_cast<std::size_t>(l.width / l.polar_width));
    const std::size_t polar_rows = (polar_cells + l.polar_columns - 1) / l.polar_columns;
    l.header = 52 + 18 * static_cast<double>(subtitles.size());
    l.panels = ((swept ? 3 : 2) + (sky_panel ? 1 : 0)) * panel_height;
    l.legend_height = top + 40 + 20 * static_cast<double>(tables.size() + 5);
    l.height = l.header + std::max(l.panels, l.legend_height) +
               static_cast<double>(polar_rows) * polar_height + 20;
    return l;
}

// Per table the G/T and total temperature lines; with a system the dotted system lines.
void tilt_series(const std::vector<const result_set*>& tables, bool system, std::vector<series>& gt,
                 std::vector<series>& temperature) {
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const result_set& r = *tables[i];
        const std::string dash(table_dash(tables, i));
        series g{"g_over_t", r.name, std::string(line_colour(i)), dash, {}, {}};
        series t{"t_total", r.name, std::string(line_colour(i)), dash, {}, {}};
        series gs{"g_over_t_sys",
                  r.name,
                  std::string(line_colour(i)),
                  " stroke-dasharray=\"2 3\"",
                  {},
                  {}};
        series ts{"t_sys", r.name, std::string(line_colour(i)), " stroke-dasharray=\"2 3\"",
                  {},      {}};
        for (std::size_t k = 0; k < r.tilts.size(); ++k) {
            const tilt_result& tilt = r.tilts[k];
            g.x.push_back(tilt.alpha);
            g.y.push_back(tilt.values.g_over_t);
            t.x.push_back(tilt.alpha);
            t.y.push_back(tilt.values.t_total);
            if (r.has_system) {
                gs.x.push_back(tilt.alpha);
                gs.y.push_back(tilt.system.g_over_t_sys);
                ts.x.push_back(tilt.alpha);
                ts.y.push_back(tilt.system.t_sys);
            }
        }
        gt.push_back(std::move(g));
        temperature.push_back(std::move(t));
        if (system) {
            gt.push_back(std::move(gs));
            temperature.push_back(std::move(ts));
        }
    }
}

// G/T (or G/T_sys) against frequency at three tilts, one line per swept file and tilt: the sets
// of a file follow one another.
void frequency_panel(std::string& svg, const std::vector<const result_set*>& tables, bool system,
                     double y) {
    std::vector<series> frequency;
    double f_low = INFINITY, f_high = -INFINITY;
    for (std::size_t i = 0; i < tables.size();) {
        const result_set& r = *tables[i];
        std::size_t end = i;
        while (end < tables.size() && tables[end]->name == r.name && tables[end]->swept)
            ++end;
        if (end == i) {
            ++i;
            continue;
        }
        for (std::size_t n = 0; n < std::size(sweep_tilts); ++n) {
            const int alpha = sweep_tilts[n];
            series s{system ? "g_over_t_sys_frequency" : "g_over_t_frequency",
                     r.name,
                     std::string(line_colour(i)),
                     n == 0   ? ""
                     : n == 1 ? " stroke-dasharray=\"6 3\""
                              : " stroke-dasharray=\"2 3\"",
                     {},
                     {}};
            for (std::size_t k = i; k < end; ++k) {
                const result_set& set = *tables[k];
                const std::size_t row = static_cast<std::size_t>(alpha / tilt_step);
                if (row >= set.tilts.size()) continue;
                s.x.push_back(set.frequency_mhz);
                s.y.push_back(system ? set.tilts[row].system.g_over_t_sys
                                     : set.tilts[row].values.g_over_t);
                f_low = std::min(f_low, set.frequency_mhz);
                f_high = std::max(f_high, set.frequency_mhz);
            }
            s.table += ", alpha = " + std::to_string(alpha);
            frequency.push_back(std::move(s));
        }
        i = end;
    }
    if (!std::isfinite(f_low)) f_low = 0, f_high = 1;
    // With a receiving system, what the system achieves.
    axes a{"g_over_t_frequency",
           system ? "G/T_sys against frequency at alpha = 0, 30 and 90 degrees"
                  : "G/T against frequency at alpha = 0, 30 and 90 degrees",
           "alpha = 0: solid, 30: dashed, 90: dotted",
           "frequency (MHz)",
           system ? "G/T_sys (dB/K)" : "G/T (dB/K)",
           f_low,
           f_high,
           false,
           g_over_t_min_span_db};
    panel(svg, 0, y, a, frequency);
}

// The legend beside the panels: each table's colour and dashes, then every other line style.
void legend(std::string& svg, const std::vector<const result_set*>& tables,
            const std::vector<std::string>& labels, bool system, double header) {
    svg += "<g id=\"legend\">\n";
    double lx = left + panel_width + legend_gap, ly = header + top + 10;
    auto entry = [&](double y, std::string_view colour, std::string_view dash,
                     std::string_view label) {
        put(svg, {"<line x1=\"", number(lx), "\" y1=\"", number(y - 4), "\" x2=\"", number(lx + 24),
                  "\" y2=\"", number(y - 4), "\" stroke-width=\"2\" stroke=\"", colour, "\"", dash,
                  "/>\n"});
        text_at(svg, lx + 30, y, label_size, "", label);
    };
    text_at(svg, lx, ly, 13, "", "Tables", true);
    for (std::size_t i = 0; i < labels.size(); ++i)
        entry(ly + 20 * static_cast<double>(i + 1), line_colour(i), table_dash(tables, i),
              labels[i]);
    double y = ly + 20 * static_cast<double>(labels.size() + 2);
    text_at(svg, lx, y, 13, "", "Line styles", true);
    if (system) entry(y += 20, "#000", " stroke-dasharray=\"2 3\"", "T_sys, G/T_sys");
    entry(y += 20, "#000", "", "polar: azimuth cut");
    entry(y + 20, "#000", vertical_cut_dash, "polar: vertical cut");
    svg += "</g>\n";
}

// Each table's principal cuts, in a grid of cells below the panels.
void polar_grid(std::string& svg, const std::vector<const result_set*>& tables,
                const std::vector<std::string>& labels, const plot_layout& l) {
    const double py = l.header + std::max(l.panels, l.legend_height);
    std::size_t cell = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (tables[i]->azimuth_cut.angle_deg.empty()) continue;
        const double x = l.polar_width * static_cast<double>(cell % l.polar_columns);
        const double y = py + polar_height * static_cast<double>(cell / l.polar_columns);
        polar_plot(svg, x, y, *tables[i], labels[i], i);
        ++cell;
    }
}

} // namespace

std::string svg_plot(const std::vector<result_set>& reports, const run_conditions& run) {
    std::vector<const result_set*> tables;
    for (const result_set& r : reports)
        if (r.status == exit_code::ok) tables.push_back(&r);
    const std::vector<std::string> labels = plot_labels(tables);
    const bool system = run.settings.system != nullptr;
    bool swept = false;
    std::size_t polar_cells = 0;
    for (const result_set* r : tables) {
        swept = swept || r->swept;
        if (!r->azimuth_cut.angle_deg.empty()) ++polar_cells;
    }
    const std::string title =
        std::string(system ? "G/T and noise temperature, with the receiving system, against "
                             "the tilt alpha"
                           : "G/T and total noise temperature against the tilt alpha of the "
                             "sky/earth boundary") +
        (run.rotated() ? " (horizon rotated)" : "");
    const std::vector<series> sky_lines = sky_series(tables, labels, run);
    std::vector<std::string> subtitles = {"Conditions: " + conditions_of_run(reports, run),
                                          conditions_text(run)};
    if (system)
        subtitles.push_back(system_text(*run.settings.system) + " (T_sys and G/T_sys dotted)");
    const plot_layout l =
        layout_of(tables, labels, title, subtitles, polar_cells, swept, !sky_lines.empty());
    const double header = l.header;

    std::string svg;
    svg.reserve(20000 + 3000 * tables.size());
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    put(svg, {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", number(l.width, 0),
              "\" height=\"", number(l.height, 0), "\" viewBox=\"0 0 ", number(l.width, 0), " ",
              number(l.height, 0), "\" font-family=\"sans-serif\">\n"});
    if (run.record)
        put(svg, {"<desc>", xml_text(run.record->generator), ", ", run.record->date, ": ",
                  xml_text(run.record->command_line()), "</desc>\n"});
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    put(svg, {"<g id=\"title\">\n"});
    text_at(svg, left, 30, title_size, "", title, true);
    for (std::size_t k = 0; k < subtitles.size(); ++k)
        text_at(svg, left, 52 + 18 * static_cast<double>(k), subtitle_size, "", subtitles[k]);
    svg += "</g>\n";

    std::vector<series> gt, temperature;
    tilt_series(tables, system, gt, temperature);
    const std::string alpha_label = "tilt of the sky/earth boundary, alpha (degrees)";
    panel(svg, 0, header,
          {"g_over_t", system ? "G/T and G/T_sys against the tilt" : "G/T against the tilt", "",
           alpha_label, "G/T (dB/K)", 0, 90, true, g_over_t_min_span_db},
          gt);
    panel(svg, 0, header + panel_height,
          {"t_total",
           system ? "Total and system noise temperature against the tilt"
                  : "Total noise temperature against the tilt",
           "", alpha_label, system ? "T_total and T_sys (K)" : "T_total (K)"},
          temperature);
    if (swept) frequency_panel(svg, tables, system, header + 2 * panel_height);
    if (!sky_lines.empty())
        panel(svg, 0, header + (swept ? 3 : 2) * panel_height,
              {"sky_profile", "Sky temperature by elevation above the boundary", "",
               "elevation (degrees)", "T_sky (K)"},
              sky_lines);
    legend(svg, tables, labels, system, header);
    if (polar_cells > 0) polar_grid(svg, tables, labels, l);
    svg += "</svg>\n";
    return svg;
}

} // namespace tervala
