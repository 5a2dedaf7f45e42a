#include "report/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace tervala {

namespace {

constexpr double width = 960, panel_height = 360, title_height = 50;
constexpr double left = 90, right = 260, top = 30, bottom = 55; // margins inside a panel
constexpr const char* palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                                   "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};

std::string xml_text(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Control bytes are not allowed in XML; bytes beyond ASCII are not UTF-8 for sure.
            out += c < 0x20 || c >= 0x7f ? '?' : static_cast<char>(c);
        }
    }
    return out;
}

std::string number(double v, int decimals = 2) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Round tick positions covering [low, high].
struct ticks {
    double first = 0, step = 1;
    int count = 0;
    int decimals = 0;
};
ticks nice_ticks(double low, double high) {
    if (!(high > low)) {
        double pad = std::max(1.0, std::fabs(low) * 0.01);
        low -= pad;
        high += pad;
    }
    double raw = (high - low) / 5;
    double magnitude = std::pow(10, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    ticks t;
    t.step = step;
    t.first = std::floor(low / step) * step;
    double last = std::ceil(high / step) * step;
    t.count = static_cast<int>(std::lround((last - t.first) / step)) + 1;
    t.decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
    return t;
}

void panel(std::string& svg, const std::vector<const table_report*>& tables, double y0,
           const std::string& id, const std::string& title, const std::string& unit,
           const std::function<double(const tilt_values&)>& value) {
    double low = INFINITY, high = -INFINITY;
    for (const table_report* r : tables)
        for (const tilt_result& t : r->tilts) {
            double v = value(t.values);
            if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
        }
    if (!std::isfinite(low)) low = 0, high = 1;
    ticks yt = nice_ticks(low, high);
    double y_low = yt.first, y_high = yt.first + yt.step * (yt.count - 1);
    double px0 = left, px1 = width - right, py0 = y0 + top, py1 = y0 + panel_height - bottom;
    auto x_of = [&](double alpha) { return px0 + (px1 - px0) * alpha / 90; };
    auto y_of = [&](double v) { return py1 - (py1 - py0) * (v - y_low) / (y_high - y_low); };

    svg += "<g id=\"" + id + "\">\n";
    svg += "<text x=\"" + number(px0, 0) + "\" y=\"" + number(y0 + 18, 0) +
           "\" font-size=\"15\" font-weight=\"bold\">" + xml_text(title) + "</text>\n";
    svg += "<rect x=\"" + number(px0) + "\" y=\"" + number(py0) + "\" width=\"" +
           number(px1 - px0) + "\" height=\"" + number(py1 - py0) +
           "\" fill=\"none\" stroke=\"#000\"/>\n";
    for (int k = 0; k <= 18; ++k) { // alpha every 5 degrees, labelled every 10
        double x = x_of(k * 5);
        svg += "<line x1=\"" + number(x) + "\" y1=\"" + number(py1) + "\" x2=\"" + number(x) +
               "\" y2=\"" + number(k % 2 == 0 ? py0 : py1 - 4) + "\" stroke=\"" +
               (k % 2 == 0 ? "#ddd" : "#000") + "\"/>\n";
        if (k % 2 == 0)
            svg += "<text x=\"" + number(x) + "\" y=\"" + number(py1 + 18) +
                   "\" font-size=\"12\" text-anchor=\"middle\">" + std::to_string(k * 5) +
                   "</text>\n";
    }
    for (int k = 0; k < yt.count; ++k) {
        double v = yt.first + k * yt.step, y = y_of(v);
        svg += "<line x1=\"" + number(px0) + "\" y1=\"" + number(y) + "\" x2=\"" + number(px1) +
               "\" y2=\"" + number(y) + "\" stroke=\"#ddd\"/>\n";
        svg += "<text x=\"" + number(px0 - 6) + "\" y=\"" + number(y + 4) +
               "\" font-size=\"12\" text-anchor=\"end\">" + number(v, yt.decimals) + "</text>\n";
    }
    svg += "<text x=\"" + number((px0 + px1) / 2) + "\" y=\"" + number(py1 + 40) +
           "\" font-size=\"13\" text-anchor=\"middle\">tilt of the sky/earth boundary, alpha "
           "(degrees)</text>\n";
    svg += "<text transform=\"translate(" + number(24) + "," + number((py0 + py1) / 2) +
           ") rotate(-90)\" font-size=\"13\" text-anchor=\"middle\">" + xml_text(unit) +
           "</text>\n";
    for (std::size_t i = 0; i < tables.size(); ++i) {
        std::string points;
        for (const tilt_result& t : tables[i]->tilts) {
            double v = value(t.values);
            if (!std::isfinite(v)) continue;
            // Piece by piece: GCC 12 at -O3 takes "" + std::string for an overlapping copy.
            if (!points.empty()) points += ' ';
            points += number(x_of(t.alpha));
            points += ',';
            points += number(y_of(v));
        }
        svg += "<polyline class=\"" + id + "\" data-table=\"" + xml_text(tables[i]->name) +
               "\" fill=\"none\" stroke-width=\"2\" stroke=\"" + palette[i % std::size(palette)] +
               "\"" + (i >= std::size(palette) ? " stroke-dasharray=\"6 3\"" : "") + " points=\"" +
               points + "\"/>\n";
    }
    svg += "</g>\n";
}

} // namespace

std::string svg_plot(const std::vector<table_report>& reports, float t_sky, float t_earth) {
    std::vector<const table_report*> tables;
    for (const table_report& r : reports)
        if (r.status == report_status::ok) tables.push_back(&r);
    double legend_rows = static_cast<double>(tables.size());
    double height = std::max(title_height + 2 * panel_height, title_height + 40 + 20 * legend_rows);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width, 0) +
           "\" height=\"" + number(height, 0) + "\" viewBox=\"0 0 " + number(width, 0) + " " +
           number(height, 0) + "\" font-family=\"sans-serif\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    svg += "<text x=\"" + number(left, 0) +
           "\" y=\"28\" font-size=\"18\" font-weight=\"bold\">G/T and system noise temperature "
           "against noise sphere tilt (T_sky = " +
           number(t_sky) + " K, T_earth = " + number(t_earth) + " K)</text>\n";
    panel(svg, tables, title_height, "g_over_t", "G/T", "G/T (dB/K)",
          [](const tilt_values& v) { return v.g_over_t; });
    panel(svg, tables, title_height + panel_height, "t_total", "Total temperature", "T_total (K)",
          [](const tilt_values& v) { return v.t_total; });

    svg += "<g id=\"legend\">\n";
    double lx = width - right + 20, ly = title_height + top + 10;
    svg += "<text x=\"" + number(lx) + "\" y=\"" + number(ly) +
           "\" font-size=\"13\" font-weight=\"bold\">Tables</text>\n";
    for (std::size_t i = 0; i < tables.size(); ++i) {
        double y = ly + 20 * static_cast<double>(i + 1);
        svg += "<line x1=\"" + number(lx) + "\" y1=\"" + number(y - 4) + "\" x2=\"" +
               number(lx + 24) + "\" y2=\"" + number(y - 4) + "\" stroke-width=\"2\" stroke=\"" +
               palette[i % std::size(palette)] + "\"" +
               (i >= std::size(palette) ? " stroke-dasharray=\"6 3\"" : "") + "/>\n";
        svg += "<text x=\"" + number(lx + 30) + "\" y=\"" + number(y) + "\" font-size=\"12\">" +
               xml_text(tables[i]->name) + "</text>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

} // namespace tervala
