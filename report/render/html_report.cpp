// The HTML page: summary, plot and result tables, text escaped for HTML.
#include "report/render/html_report.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "analysis/pattern.h"
#include "report/model/output_escape.h"
#include "report/render/report_output.h"
#include "report/render/set_conditions.h"
#include "text/number_text.h"

namespace tervala {

namespace {

// These are the summary's tilts in degrees. Each is divided by tilt_step to index a set's tilts,
// so each must be a multiple of the step within the computed range.
constexpr int summary_tilts[] = {0, 30, 90};

// Appends the parts in order, without first building the joined text.
void put(std::string& html, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts)
        html += part;
}

const char* const style = "body{font-family:sans-serif;margin:24px;color:#111;background:#fff}"
                          "h1{font-size:24px}h2{font-size:19px;margin-top:28px}h3{font-size:16px}"
                          "table{border-collapse:collapse;margin:8px 0 18px}"
                          "th,td{border:1px solid #bbb;padding:3px 8px;text-align:right}"
                          "th{background:#eef}td.name,th.name{text-align:left}"
                          "tr.highlight td{color:#c00}td.failed{color:#c00;text-align:left}"
                          ".plot svg{max-width:100%;height:auto}.note{color:#444}";

// The summary: a row per set, its failure or its gains and G/T at the summary's tilts.
void summary_table(std::string& html, const std::vector<result_set>& reports,
                   const std::vector<std::string>& labels, bool system) {
    html += "<h2>Summary</h2>\n<table id=\"summary\">\n<tr><th class=\"name\">Table</th>"
            "<th>Status</th><th>Max gain (dBi)</th><th>Average gain (dBi)</th>";
    // One G/T column for each summary tilt; the row loop below must emit its cells in the same
    // order.
    for (int alpha : summary_tilts)
        put(html, {"<th>G/T at alpha = ", std::to_string(alpha), " (dB/K)</th>"});
    if (system)
        for (int alpha : summary_tilts)
            put(html, {"<th>G/T_sys at alpha = ", std::to_string(alpha), " (dB/K)</th>"});
    html += "</tr>\n";
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const result_set& r = reports[i];
        // labels[i] names reports[i], because both vectors are in the same order.
        put(html, {"<tr><td class=\"name\">", xml_text(labels[i]), "</td>"});
        if (r.status != exit_code::ok) {
            // A failed set's message spans the columns the ok rows fill: status, the two gains and
            // three G/T values make 6, and three more G/T_sys values make 9.
            put(html, {"<td class=\"failed\" colspan=\"", std::to_string(system ? 9 : 6), "\">",
                       status_word(r.status), ": ", xml_text(r.message), "</td></tr>\n"});
            continue;
        }
        put(html, {"<td>ok</td><td>", fixed_text(r.max_gain_db, 2), "</td><td>",
                   fixed_text(r.losses.average_gain_db, 2), "</td>"});
        // alpha / tilt_step gives the row index of that tilt: with a step of 10 degrees, alpha 30
        // reads tilts[3].
        for (int alpha : summary_tilts)
            put(html, {"<td>",
                       fixed_text(
                           r.tilts[static_cast<std::size_t>(alpha / tilt_step)].values.g_over_t, 3),
                       "</td>"});
        if (system)
            for (int alpha : summary_tilts)
                put(html,
                    {"<td>",
                     fixed_text(
                         r.tilts[static_cast<std::size_t>(alpha / tilt_step)].system.g_over_t_sys,
                         3),
                     "</td>"});
        html += "</tr>\n";
    }
    html += "</table>\n";
}

// One complete set's results: its gains, its rows and its warnings.
void set_results(std::string& html, const result_set& r, const std::string& label, bool system) {
    // The elevation is 90 minus theta. The grid note is added only when the set was integrated on
    // a grid other than 1 degree; otherwise each ternary gives empty text.
    put(html, {"<h3>", xml_text(label), "</h3>\n<p class=\"note\">Average gain ",
               fixed_text(r.losses.average_gain, 3), " (", fixed_text(r.losses.average_gain_db, 2),
               " dBi)", r.losses.lossless ? ", counted as lossless" : "", "; max gain ",
               fixed_text(r.max_gain_db, 2), " dBi at azimuth ", shortest_text(r.max_phi),
               "°, elevation ", shortest_text(90 - r.max_theta), "°",
               r.grid_step != 1 ? "; integrated on its " : "",
               r.grid_step != 1 ? shortest_text(r.grid_step) : "",
               r.grid_step != 1 ? "-degree grid" : "", "</p>\n"});
    html += "<table class=\"results\">\n<tr><th>Alpha (deg.)</th>";
    // The header's optional columns must follow the same conditions, in the same order, as the
    // cells written for each row below.
    if (r.varying_sky) html += "<th>T_sky seen (K)</th>";
    html += "<th>T_pattern (K)</th><th>T_loss (K)</th><th>T_total (K)</th><th>G/T (dB/K)</th>";
    if (system) html += "<th>T_sys (K)</th><th>G/T_sys (dB/K)</th>";
    html += "</tr>\n";
    for (std::size_t k = 0; k < r.tilts.size(); ++k) {
        const tilt_result& t = r.tilts[k];
        // The 30-degree row is highlighted, the same tilt as the summary's middle column.
        put(html, {t.alpha == 30 ? "<tr class=\"highlight\"><td>" : "<tr><td>",
                   std::to_string(t.alpha), "</td>"});
        if (r.varying_sky) put(html, {"<td>", fixed_text(t.t_sky_seen, 2), "</td>"});
        put(html, {"<td>", fixed_text(t.values.t_pattern, 2), "</td><td>",
                   fixed_text(r.losses.t_loss, 2), "</td><td>", fixed_text(t.values.t_total, 2),
                   "</td><td>", fixed_text(t.values.g_over_t, 3), "</td>"});
        // The system's two cells come after G/T, as the header puts them.
        if (r.has_system)
            put(html, {"<td>", fixed_text(t.system.t_sys, 2), "</td><td>",
                       fixed_text(t.system.g_over_t_sys, 3), "</td>"});
        html += "</tr>\n";
    }
    html += "</table>\n";
    // Each warning is escaped and set below its table as a note of its own.
    for (const std::string& warning : r.warnings)
        put(html, {"<p class=\"note\">Warning: ", xml_text(warning), "</p>\n"});
}

} // namespace

std::string html_report(const std::vector<result_set>& reports, const run_conditions& run) {
    // plot_labels takes pointers, so every set is passed by address; the labels come back in the
    // order of reports.
    std::vector<const result_set*> all;
    for (const result_set& r : reports)
        all.push_back(&r);
    const std::vector<std::string> labels = plot_labels(all);
    const bool system = run.settings.system != nullptr;

    std::string html;
    // The reserve is an estimate: a fixed share for the head, style and plot, plus a share for
    // each set, so that appending seldom reallocates.
    html.reserve(64000 + 6000 * reports.size());
    put(html, {"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<title>Tervala G/T report</title>\n<style>",
               style, "</style>\n</head>\n<body>\n<h1>G/T report</h1>\n<p class=\"conditions\">",
               xml_text("Conditions: " + conditions_of_run(reports, run)), "<br>",
               xml_text(conditions_text(run)), "</p>\n"});
    if (system)
        put(html,
            {"<p class=\"conditions\">", xml_text(system_text(*run.settings.system)), "</p>\n"});

    summary_table(html, reports, labels, system);

    html += "<h2>Plots</h2>\n<div class=\"plot\">\n";
    std::string svg = svg_plot(reports, run);
    // Only the text from the first "<svg" onward is inlined, so anything svg_plot puts before the
    // element is left out. If no "<svg" is found, the whole text is kept.
    const std::size_t start = svg.find("<svg");
    html.append(svg, start == std::string::npos ? 0 : start);
    html += "</div>\n";

    html += "<h2>Results</h2>\n";
    // Only complete sets get a results section; failed ones appear only in the summary, with their
    // message.
    for (std::size_t i = 0; i < reports.size(); ++i)
        if (reports[i].status == exit_code::ok) set_results(html, reports[i], labels[i], system);
    // With a run record, the page ends with the generator, the date and the command line that made
    // it.
    if (run.record)
        put(html,
            {"<p class=\"note\">Made by ", xml_text(run.record->generator), " on ",
             run.record->date, ": <code>", xml_text(run.record->command_line()), "</code></p>\n"});
    html += "</body>\n</html>\n";
    return html;
}

} // namespace tervala
