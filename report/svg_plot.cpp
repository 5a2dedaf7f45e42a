/*
 * Builds one SVG document as a string. svg_plot keeps only the reports whose status is ok, writes
 * the header and title, then calls panel twice (G/T, then total temperature) stacked below the
 * title, and ends with a legend in the right margin. Each panel takes its y range from every kept
 * table's finite values, lets nice_ticks choose round ticks, and draws the frame, the alpha grid
 * from 0 to 90, the labels and one polyline per table. Table i gets the same colour and dash in
 * both panels and the legend. Names, titles and units pass through xml_text.
 */
#include "report/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "report/output_escape.h"

namespace tervala {

namespace {

// The second panel starts at y = 50 + 360 = 410, so the picture is at least 770 high.
constexpr double width = 960, panel_height = 360, title_height = 50;
// The plot area spans x from 90 to 700 (960 - 260); the wide right margin holds the legend.
constexpr double left = 90, right = 260, top = 30, bottom = 55; // margins inside a panel
// Ten colours: table 10 (the eleventh) reuses the first colour, and dashes tells it apart.
constexpr const char* palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                                   "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};

// A coordinate or a tick label; a label too wide for fixed notation in exponent form.
std::string number(double v, int decimals = 2) {
    char text[48];
    // From 1e15 up, fixed notation could print hundreds of digits; %.6g keeps the text within the
    // 48 bytes.
    if (std::fabs(v) >= 1e15)
        std::snprintf(text, sizeof text, "%.6g", v);
    else
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Round tick positions covering [low, high], counted in steps: tick k stands at (first + k) *
// step. Positions are worked out in steps, so that values near the ends of the double range give
// finite coordinates too.
struct ticks {
    // first is an index in steps, not a value: the lowest tick's value is first * step.
    double first = 0, step = 1; // first: the lowest tick's index
    int count = 2;
    int decimals = 0;
    // Where v stands between the lowest (0) and the highest tick (1).
    double fraction(double v) const { return (v / step - first) / (count - 1); }
};
// About five steps, rounded up to 1, 2, 5 or 10 times a power of ten. Example: low = 12.3 and high
// = 37.8 give raw = 5.1 and magnitude 1. m = 5 falls short of 5.1, so step = 10. first =
// floor(1.23) = 1 and ceil(3.78) = 4, so count = 4. The ticks are 10, 20, 30 and 40, with 0
// decimals.
ticks nice_ticks(double low, double high) {
    // A single value gets a span around it.
    const double pad = high > low ? 0 : std::max(1.0, std::fabs(low) * 0.01);
    double raw = (high - low + 2 * pad) / 5;
    // The difference overflows when low and high lie near opposite ends of the range; dividing
    // each by 5 first stays finite.
    if (!std::isfinite(raw)) raw = high / 5 - low / 5 + pad / 2.5; // a span beyond the range
    // The negated test also catches NaN. It keeps log10 and the step positive and finite.
    if (!(raw >= 1e-300)) raw = 1e-300;                            // or below it
    double magnitude = std::pow(10, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    // A tick index comes from end plus or minus pad. Where that sum overflows, it is divided by
    // step piecewise instead.
    auto index = [step, pad](double end, double sign) {
        const double v = end + sign * pad;
        return std::isfinite(v) ? v / step : end / step + sign * (pad / step);
    };
    ticks t;
    t.step = step;
    t.first = std::floor(index(low, -1));
    t.count = static_cast<int>(std::lround(std::ceil(index(high, 1)) - t.first)) + 1;
    // At least two ticks, so fraction and the tick spacing never divide by zero.
    if (t.count < 2) t.count = 2;
    // Enough decimals to show the step: 0.05 gives ceil(1.30) = 2, and at most 15.
    t.decimals = step >= 1 ? 0 : std::min(15, static_cast<int>(std::ceil(-std::log10(step))));
    return t;
}

// Appends the parts in order, without building the line in between.
void put(std::string& svg, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts)
        svg += part;
}

// Tables from the eleventh on, whose colours repeat.
std::string_view dashes(std::size_t i) {
    return i >= std::size(palette) ? " stroke-dasharray=\"6 3\"" : "";
}

void panel(std::string& svg, const std::vector<const table_report*>& tables, double y0,
           std::string_view id, std::string_view title, std::string_view unit,
           const std::function<double(const tilt_values&)>& value) {
    double low = INFINITY, high = -INFINITY;
    for (const table_report* r : tables)
        for (const tilt_result& t : r->tilts) {
            double v = value(t.values);
            if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
        }
    // No finite value in any table (for example no rows): the axis runs from 0 to 1.
    if (!std::isfinite(low)) low = 0, high = 1;
    ticks yt = nice_ticks(low, high);
    double px0 = left, px1 = width - right, py0 = y0 + top, py1 = y0 + panel_height - bottom;
    // Alpha 0 to 90 spans the plot width: alpha 45 lands at x = 395.
    auto x_of = [&](double alpha) { return px0 + (px1 - px0) * alpha / 90; };
    // SVG's y grows downward, so the lowest tick sits at py1.
    auto y_of = [&](double v) { return py1 - (py1 - py0) * yt.fraction(v); };

    put(svg, {"<g id=\"", id, "\">\n"});
    put(svg, {"<text x=\"", number(px0, 0), "\" y=\"", number(y0 + 18, 0),
              "\" font-size=\"15\" font-weight=\"bold\">", xml_text(title), "</text>\n"});
    put(svg, {"<rect x=\"", number(px0), "\" y=\"", number(py0), "\" width=\"", number(px1 - px0),
              "\" height=\"", number(py1 - py0), "\" fill=\"none\" stroke=\"#000\"/>\n"});
    // 19 positions: even k get a grey line across the whole height and a label, odd k a 4-pixel
    // tick.
    for (int k = 0; k <= 18; ++k) { // alpha every 5 degrees, labelled every 10
        double x = x_of(k * 5);
        put(svg, {"<line x1=\"", number(x), "\" y1=\"", number(py1), "\" x2=\"", number(x),
                  "\" y2=\"", number(k % 2 == 0 ? py0 : py1 - 4), "\" stroke=\"",
                  k % 2 == 0 ? "#ddd" : "#000", "\"/>\n"});
        if (k % 2 == 0)
            put(svg, {"<text x=\"", number(x), "\" y=\"", number(py1 + 18),
                      "\" font-size=\"12\" text-anchor=\"middle\">", std::to_string(k * 5),
                      "</text>\n"});
    }
    for (int k = 0; k < yt.count; ++k) {
        double v = (yt.first + k) * yt.step, y = py1 - (py1 - py0) * k / (yt.count - 1);
        put(svg, {"<line x1=\"", number(px0), "\" y1=\"", number(y), "\" x2=\"", number(px1),
                  "\" y2=\"", number(y), "\" stroke=\"#ddd\"/>\n"});
        if (std::isfinite(v))
            put(svg,
                {"<text x=\"", number(px0 - 6), "\" y=\"", number(y + 4),
                 "\" font-size=\"12\" text-anchor=\"end\">", number(v, yt.decimals), "</text>\n"});
    }
    put(svg, {"<text x=\"", number((px0 + px1) / 2), "\" y=\"", number(py1 + 40),
              "\" font-size=\"13\" text-anchor=\"middle\">tilt of the sky/earth boundary, alpha "
              "(degrees)</text>\n"});
    put(svg,
        {"<text transform=\"translate(", number(24), ",", number((py0 + py1) / 2),
         ") rotate(-90)\" font-size=\"13\" text-anchor=\"middle\">", xml_text(unit), "</text>\n"});
    for (std::size_t i = 0; i < tables.size(); ++i) {
        put(svg, {"<polyline class=\"", id, "\" data-table=\"", xml_text(tables[i]->name),
                  "\" fill=\"none\" stroke-width=\"2\" stroke=\"", palette[i % std::size(palette)],
                  "\"", dashes(i), " points=\""});
        bool first = true;
        for (const tilt_result& t : tables[i]->tilts) {
            double v = value(t.values);
            // A value that is not finite is skipped, and the line joins its neighbours straight
            // across.
            if (!std::isfinite(v)) continue;
            put(svg, {first ? "" : " ", number(x_of(t.alpha)), ",", number(y_of(v))});
            first = false;
        }
        svg += "\"/>\n";
    }
    svg += "</g>\n";
}

} // namespace

// t_sky and t_earth appear only in the title.
std::string svg_plot(const std::vector<table_report>& reports, float t_sky, float t_earth) {
    std::vector<const table_report*> tables;
    for (const table_report& r : reports)
        if (r.status == report_status::ok) tables.push_back(&r);
    double legend_rows = static_cast<double>(tables.size());
    // The legend's 40 + 20 per table outgrows the two panels' 720 only past 34 tables.
    double height = std::max(title_height + 2 * panel_height, title_height + 40 + 20 * legend_rows);

    std::string svg;
    svg.reserve(12000 + 800 * tables.size());
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    put(svg, {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", number(width, 0),
              "\" height=\"", number(height, 0), "\" viewBox=\"0 0 ", number(width, 0), " ",
              number(height, 0), "\" font-family=\"sans-serif\">\n"});
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    put(svg, {"<text x=\"", number(left, 0),
              "\" y=\"28\" font-size=\"18\" font-weight=\"bold\">G/T and system noise temperature "
              "against noise sphere tilt (T_sky = ",
              number(t_sky), " K, T_earth = ", number(t_earth), " K)</text>\n"});
    panel(svg, tables, title_height, "g_over_t", "G/T", "G/T (dB/K)",
          [](const tilt_values& v) { return v.g_over_t; });
    panel(svg, tables, title_height + panel_height, "t_total", "Total temperature", "T_total (K)",
          [](const tilt_values& v) { return v.t_total; });

    svg += "<g id=\"legend\">\n";
    // The legend starts at x = 720, y = 90, beside the upper panel.
    double lx = width - right + 20, ly = title_height + top + 10;
    put(svg, {"<text x=\"", number(lx), "\" y=\"", number(ly),
              "\" font-size=\"13\" font-weight=\"bold\">Tables</text>\n"});
    for (std::size_t i = 0; i < tables.size(); ++i) {
        double y = ly + 20 * static_cast<double>(i + 1);
        put(svg, {"<line x1=\"", number(lx), "\" y1=\"", number(y - 4), "\" x2=\"", number(lx + 24),
                  "\" y2=\"", number(y - 4), "\" stroke-width=\"2\" stroke=\"",
                  palette[i % std::size(palette)], "\"", dashes(i), "/>\n"});
        put(svg, {"<text x=\"", number(lx + 30), "\" y=\"", number(y), "\" font-size=\"12\">",
                  xml_text(tables[i]->name), "</text>\n"});
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

} // namespace tervala
