// The text, CSV and JSON forms of the reports.
#include "report/render/report_output.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "analysis/pattern.h"
#include "analysis/standard_atmosphere.h"
#include "report/model/output_escape.h"
#include "report/render/report_lines.h"
#include "report/render/set_conditions.h"
#include "text/number_text.h"

namespace tervala {

namespace {

// Appends the parts in order, without building the line in between.
void append(std::string& out, std::initializer_list<std::string_view> parts) {
    // Each part is appended directly to out, so no temporary joined string is built.
    for (std::string_view part : parts)
        out += part;
}

// JSON has no NaN or infinity, so any non-finite value is written as null.
std::string json_number(double value) {
    return std::isfinite(value) ? full_precision(value) : "null";
}

// A single (the maximum gain, as the calculator keeps it) as the shortest text of that single.
std::string json_number(float value) {
    // Non-finite singles also become null, as in the double overload.
    return std::isfinite(value) ? full_precision(value) : "null";
}

// A frequency for CSV and JSON: null (empty in CSV) when nec2c gave none.
std::string frequency_number(double mhz) {
    // Zero or a negative value counts as no frequency.
    return mhz > 0 ? shortest_text(mhz) : "null";
}

} // namespace

std::string frequency_label(double mhz) {
    char text[40];
    // %.6g keeps six significant digits and drops trailing zeros: 145.8 gives "145.8 MHz", and
    // 1234567 gives "1.23457e+06 MHz".
    std::snprintf(text, sizeof text, "%.6g MHz", mhz);
    return text;
}

const char* status_word(exit_code status) {
    // These words are the status names written in JSON; exit_code::grid is reported as
    // "resolution".
    switch (status) {
    case exit_code::ok:
        return "ok";
    case exit_code::arguments:
        return "arguments";
    case exit_code::not_found:
        return "not_found";
    case exit_code::malformed:
        return "malformed";
    case exit_code::grid:
        return "resolution";
    case exit_code::computation:
        return "computation";
    case exit_code::out_of_memory:
        return "out_of_memory";
    // exit_code::output, and any value outside the enumeration, falls through to "unknown".
    case exit_code::output: // a run's, never a set's
        break;
    }
    return "unknown";
}

std::string report_text(const result_set& report, const run_conditions& run) {
    // The name is shown with its control characters escaped, and a swept set adds its frequency.
    std::string text = "FFTab: " + visible_text(report.name);
    if (report.swept) text += ", " + frequency_label(report.frequency_mhz);
    text += "\n";
    // The conditions line is written only when states_conditions asks for it for this set.
    if (states_conditions(report, run))
        text.append("Conditions: ").append(conditions_of_set(report, run)).append("\n");
    // Each line of the results screen becomes one line of text, in the same order as on the
    // screen.
    for (const report_line& line : screen_lines(report, run.settings))
        text += line.text() + "\n";
    return text;
}

std::string csv_header(const output_columns& columns) {
    // The header's fields must match csv_rows field for field. With every option off there are 16
    // fields, and each optional group ends in a comma, as its fields do in the rows.
    std::string header = "table,";
    if (columns.frequency) header += "frequency_mhz,";
    header += "alpha_deg,t_pattern_k,t_loss_k,t_total_k,g_over_t_db,";
    if (columns.system) header += "t_sys_k,g_over_t_sys_db,";
    header += "t_pattern_sky_k,t_pattern_earth_k,earth_fraction,";
    if (columns.sefd) header += "sefd_jy,";
    // The conditions add the sky, tilt and integration fields, the last ones on the line.
    return header +
           "average_gain,average_gain_dbi,max_gain_dbi,max_azimuth_deg,"
           "max_elevation_deg,t_sky_k,t_earth_k" +
           (columns.conditions ? ",sky,tilt,integration\n" : "\n");
}

std::string csv_rows(const result_set& report, const run_conditions& run,
                     const output_columns& columns) {
    const report_settings& settings = run.settings;
    // The fields that are the same on every row of the table, formatted once.
    std::string name = csv_field(report.name) + ",";
    // With the conditions every set's known frequency; without them only a sweep's.
    const double mhz = columns.conditions ? known_frequency_mhz(report)
                       : report.swept     ? report.frequency_mhz
                                          : 0;
    // An unknown frequency leaves the field empty but keeps its comma, so the column count stays
    // the same.
    if (columns.frequency) name += (mhz > 0 ? shortest_text(mhz) : std::string()) + ",";
    const std::string t_loss = full_precision(report.losses.t_loss);
    std::string table;
    // The gains and the direction of the maximum are the same on every row; the elevation is
    // written as 90 minus theta.
    append(table,
           {full_precision(report.losses.average_gain), ",",
            full_precision(report.losses.average_gain_db), ",", full_precision(report.max_gain_db),
            ",", shortest_text(report.max_phi), ",", shortest_text(90 - report.max_theta), ","});
    // Appended, not joined with +: GCC 12 at -O3 warns of overlapping copies in a literal + string.
    std::string tail = std::string(",").append(full_precision(settings.t_earth));
    // Of the three conditions fields, only the sky source goes through csv_field; the tilt and
    // integration are written as their names.
    if (columns.conditions)
        tail.append(",")
            .append(csv_field(sky_source(run)))
            .append(",")
            .append(tilt_name(settings.tilt))
            .append(",")
            .append(integration_name(settings.integration));
    tail += "\n";
    // The run's constant sky temperature, used on every row unless the set's sky varies.
    const std::string t_sky = full_precision(settings.t_sky);
    std::string rows;
    // One CSV line for each tilt, in the set's order.
    for (const tilt_result& t : report.tilts) {
        append(rows, {name, std::to_string(t.alpha), ",", full_precision(t.values.t_pattern), ",",
                      t_loss, ",", full_precision(t.values.t_total), ",",
                      full_precision(t.values.g_over_t), ","});
        // A run with a receiving system gives every row its fields, empty where a table has
        // no system values (its computation stopped before them).
        if (columns.system)
            append(rows, {report.has_system ? full_precision(t.system.t_sys) : "", ",",
                          report.has_system ? full_precision(t.system.g_over_t_sys) : "", ","});
        append(rows, {full_precision(t.t_pattern_sky), ",", full_precision(t.t_pattern_earth), ",",
                      full_precision(t.earth_fraction), ","});
        // A non-positive SEFD leaves the field empty but keeps its comma.
        if (columns.sefd) append(rows, {t.sefd_jy > 0 ? full_precision(t.sefd_jy) : "", ","});
        // The t_sky field holds the sky seen at this tilt when the set's sky varies; otherwise it
        // holds the run's constant.
        append(rows, {table, report.varying_sky ? full_precision(t.t_sky_seen) : t_sky, tail});
    }
    return rows;
}

// This is the minimal head, with only the two temperatures; the fuller json_begin falls back to it
// when a run has nothing else to record.
std::string json_begin(float t_sky, float t_earth) {
    return "{\n  \"t_sky_k\": " + full_precision(t_sky) +
           ",\n  \"t_earth_k\": " + full_precision(t_earth) + ",\n  \"tables\": [";
}

namespace {

// The line-by-line sky's conditions: the name and the sea-level water vapour always, the rest
// where they differ from the defaults.
std::string line_by_line_members(const sky_conditions& c) {
    // These names are indexed by the value of reference_atmosphere, so their order must follow
    // that enumeration's values.
    constexpr const char* profile_names[] = {"global",
                                             "low-latitude",
                                             "mid-latitude-summer",
                                             "mid-latitude-winter",
                                             "high-latitude-summer",
                                             "high-latitude-winter"};
    // A default atmosphere with the set's profile, used only to find that profile's sea-level
    // water vapour when none was given.
    atmosphere_settings reference;
    reference.profile = c.air.profile;
    const double vapour = c.air.water_vapour_g_m3
                              ? *c.air.water_vapour_g_m3
                              : standard_atmosphere(reference).reference_at(0).water_vapour_g_m3;
    std::string j =
        ",\n  \"sky_model\": {\"name\": \"itu\", \"water_vapour_g_m3\": " + shortest_text(vapour);
    // An atmosphere that is off is written as "none". A profile is named only when it is not the
    // global one.
    if (!c.atmosphere)
        j += ", \"atmosphere\": \"none\"";
    else if (c.air.profile != reference_atmosphere::global)
        j += ", \"atmosphere\": \"" + std::string(profile_names[static_cast<int>(c.air.profile)]) +
             "\"";
    // The height is kept in km and written in metres: 0.5 km becomes 500.
    if (c.air.site_height_km != 0)
        j += ", \"site_height_m\": " + shortest_text(c.air.site_height_km * 1000);
    if (c.air.surface_temperature_k)
        j += ", \"surface_temperature_k\": " + shortest_text(*c.air.surface_temperature_k);
    if (c.air.surface_pressure_hpa)
        j += ", \"surface_pressure_hpa\": " + shortest_text(*c.air.surface_pressure_hpa);
    // The reference frequency and spectral index are written only when the galactic reference
    // frequency is above zero.
    if (c.galactic.temperature_k) {
        j += ", \"galactic_temp_k\": " + shortest_text(*c.galactic.temperature_k);
        if (c.galactic.reference_mhz > 0)
            j += ", \"galactic_reference_mhz\": " + shortest_text(c.galactic.reference_mhz) +
                 ", \"spectral_index\": " + shortest_text(c.galactic.spectral_index);
    }
    // The polarisation angle is written only together with a positive rain rate.
    if (c.rain.rain_rate_mm_h > 0)
        j += ", \"rain_rate_mm_h\": " + shortest_text(c.rain.rain_rate_mm_h) +
             ", \"rain_polarisation_tau_deg\": " + shortest_text(c.rain.polarisation_tau_deg);
    if (c.rain.rain_height_km)
        j += ", \"rain_height_km\": " + shortest_text(*c.rain.rain_height_km);
    if (c.rain.cloud_liquid_kg_m2 > 0)
        j += ", \"cloud_liquid_kg_m2\": " + shortest_text(c.rain.cloud_liquid_kg_m2);
    // Closes the sky_model object opened above.
    return j + "}";
}

// The run's options that differ from the calculator's, each as a member of the head.
std::string physics_members(const report_settings& s) {
    // Every member starts with ",\n  ", so the text can follow whatever member precedes it in the
    // head.
    std::string j;
    if (s.integration == integration_rule::accurate) j += ",\n  \"integration\": \"accurate\"";
    if (s.tilt == tilt_rule::rotated) j += ",\n  \"tilt\": \"rotated\"";
    // A turn is recorded either as "max" or as the boresight azimuth in degrees, never both.
    if (s.turn)
        j += s.turn_to_maximum
                 ? ",\n  \"boresight_azimuth\": \"max\""
                 : ",\n  \"boresight_azimuth_deg\": " + shortest_text(s.boresight_azimuth_deg);
    // The loss temperature is written only when it differs from loss_reference_k.
    if (s.t_loss_physical != loss_reference_k)
        j += ",\n  \"loss_temperature_k\": " + shortest_text(s.t_loss_physical);
    if (s.frequency_mhz > 0) j += ",\n  \"frequency_mhz\": " + shortest_text(s.frequency_mhz);
    // Only one of the two sky-model objects can be written, since s.model holds a single value.
    if (s.model == sky_model::itu_annex2)
        j += ",\n  \"sky_model\": {\"name\": \"itu-annex2\", \"water_vapour_g_m3\": " +
             shortest_text(s.water_vapour_g_m3) + "}";
    if (s.model == sky_model::itu) j += line_by_line_members(s.atmosphere);
    return j;
}

} // namespace

std::string json_begin(const run_conditions& run) {
    const float t_sky = run.settings.t_sky, t_earth = run.settings.t_earth;
    const std::string physics = physics_members(run.settings);
    std::string j = "{\n  ";
    // A run record adds the generator, the date and each argument as an escaped JSON string.
    if (run.record) {
        append(j, {"\"generator\": ", json_string(run.record->generator), ", \"date\": \"",
                   run.record->date, "\",\n  \"arguments\": ["});
        for (std::size_t k = 0; k < run.record->arguments.size(); ++k)
            append(j, {k == 0 ? "" : ", ", json_string(run.record->arguments[k])});
        j += "],\n  ";
    } else if (run.settings.sky == nullptr && run.settings.system == nullptr && physics.empty()) {
        return json_begin(t_sky, t_earth);
    }
    // A sky model has no single temperature, so t_sky_k is null. A sky table is written as
    // [elevation, K] pairs, for example [[0, 250], [90, 5]].
    if (run.sky_model()) {
        j += "\"t_sky_k\": null";
    } else if (run.settings.sky != nullptr) {
        j += "\"sky_table_k\": [";
        for (std::size_t k = 0; k < run.settings.sky->t_k.size(); ++k)
            append(j, {k == 0 ? "[" : ", [", shortest_text(run.settings.sky->elevation_deg[k]),
                       ", ", full_precision(run.settings.sky->t_k[k]), "]"});
        j += "]";
    } else {
        j += "\"t_sky_k\": " + full_precision(t_sky);
    }
    j += ",\n  \"t_earth_k\": " + full_precision(t_earth);
    if (run.settings.system != nullptr) {
        const receiving_chain& c = *run.settings.system;
        // The chain's noise is computed once here for the per-stage temperatures and the total
        // behind the antenna.
        const chain_noise n = noise_of_chain(c);
        j += ",\n  \"receiving_system\": {";
        // Each stage's members end with ", ", so the next stage or t_behind_antenna_k can follow
        // directly.
        if (c.has_feed)
            append(j, {"\"feed_loss_db\": ", shortest_text(c.feed_loss_db),
                       ", \"feed_temperature_k\": ", shortest_text(c.feed_temperature_k),
                       ", \"t_feed_k\": ", json_number(n.t_feed), ", "});
        if (c.has_lna)
            append(j, {"\"lna_noise_figure_db\": ", shortest_text(c.lna_noise_figure_db),
                       ", \"lna_gain_db\": ", shortest_text(c.lna_gain_db),
                       ", \"t_lna_k\": ", json_number(n.t_lna), ", "});
        if (c.has_line)
            append(j, {"\"line_loss_db\": ", shortest_text(c.line_loss_db),
                       ", \"line_temperature_k\": ", shortest_text(c.line_temperature_k),
                       ", \"t_line_k\": ", json_number(n.t_line), ", "});
        if (c.has_receiver)
            append(j, {"\"receiver_noise_figure_db\": ", shortest_text(c.receiver_noise_figure_db),
                       ", \"t_receiver_k\": ", json_number(n.t_receiver), ", "});
        append(j, {"\"t_behind_antenna_k\": ", json_number(n.t_behind), "}"});
    }
    // Physics members begin with their own comma, so they follow t_earth_k or the receiving
    // system.
    return j + physics + ",\n  \"tables\": [";
}

// The rows of a set (its own, or those under rain), each on a line opened by `indent`.
std::string json_rows(const result_set& report, const std::vector<tilt_result>& tilts,
                      const char* indent) {
    std::string j;
    for (std::size_t k = 0; k < tilts.size(); ++k) {
        const tilt_result& t = tilts[k];
        // A comma comes before every row but the first, so the array has no trailing comma.
        append(j, {k == 0 ? "" : ",", indent, "{\"alpha_deg\": ", std::to_string(t.alpha)});
        // Optional keys are left out rather than written as null when the set has no varying sky
        // or no system.
        if (report.varying_sky) append(j, {", \"t_sky_k\": ", json_number(t.t_sky_seen)});
        append(j, {", \"t_pattern_k\": ", json_number(t.values.t_pattern),
                   ", \"t_total_k\": ", json_number(t.values.t_total)});
        if (report.has_system) append(j, {", \"t_sys_k\": ", json_number(t.system.t_sys)});
        append(j, {", \"g_over_t_db\": ", json_number(t.values.g_over_t)});
        if (report.has_system)
            append(j, {", \"g_over_t_sys_db\": ", json_number(t.system.g_over_t_sys)});
        append(j, {", \"t_pattern_sky_k\": ", json_number(t.t_pattern_sky),
                   ", \"t_pattern_earth_k\": ", json_number(t.t_pattern_earth),
                   ", \"earth_fraction\": ", json_number(t.earth_fraction)});
        // The SEFD key appears only when the value is positive.
        if (t.sefd_jy > 0) append(j, {", \"sefd_jy\": ", json_number(t.sefd_jy)});
        j += "}";
    }
    return j;
}

std::string json_table(const result_set& report, bool first) {
    // first is true only for the first table, so the tables array gets commas only between its
    // entries.
    std::string j = first ? "\n    {" : ",\n    {";
    append(j, {"\"table\": ", json_string(report.name)});
    // Every set with a frequency records it, a single frequency as well as a sweep's.
    if (report.swept || report.frequency_mhz > 0)
        append(j, {", \"frequency_mhz\": ", frequency_number(report.frequency_mhz)});
    append(j, {", \"status\": \"", status_word(report.status),
               "\", \"exit_code\": ", std::to_string(static_cast<int32_t>(report.status))});
    if (report.status != exit_code::ok) append(j, {", \"message\": ", json_string(report.message)});
    // A failed set that computed rows before it stopped still gets its gains and rows.
    if (report.status == exit_code::ok || !report.tilts.empty()) {
        append(j, {", \"input_format\": \"", report.input_format,
                   "\", \"nec2c_output\": ", report.input_format == "nec2c" ? "true" : "false",
                   ",\n     \"average_gain\": ", json_number(report.losses.average_gain),
                   ", \"average_gain_dbi\": ", json_number(report.losses.average_gain_db),
                   ", \"lossless\": ", report.losses.lossless ? "true" : "false",
                   ", \"t_loss_k\": ", json_number(report.losses.t_loss),
                   ",\n     \"max_gain_dbi\": ", json_number(report.max_gain_db),
                   ", \"max_azimuth_deg\": ", shortest_text(report.max_phi),
                   ", \"max_elevation_deg\": ", shortest_text(90 - report.max_theta)});
        if (report.grid_step != 1)
            append(j, {", \"grid_step_deg\": ", shortest_text(report.grid_step)});
        // The effective area is written only when the set has a frequency for its physics.
        if (report.physics_frequency_mhz > 0)
            append(j, {", \"effective_area_m2\": ", json_number(report.effective_area_m2)});
        if (report.turned)
            append(j,
                   {", \"boresight_azimuth_deg\": ", shortest_text(report.boresight_azimuth_deg)});
        if (!report.sky_profile_k.empty()) {
            j += ",\n     \"sky_profile_k\": [";
            for (std::size_t k = 0; k < report.sky_profile_k.size(); ++k)
                append(j, {k == 0 ? "[" : ", [", shortest_text(report.sky_profile_elevation_deg[k]),
                           ", ", json_number(report.sky_profile_k[k]), "]"});
            j += "]";
        }
        // With a ground budget, the total efficiency written is the average gain.
        if (report.ground_budget)
            append(j,
                   {",\n     \"structure_efficiency\": ", json_number(report.structure_efficiency),
                    ", \"total_efficiency\": ", json_number(report.losses.average_gain)});
        j += ",\n     \"rows\": [" + json_rows(report, report.tilts, "\n      ") + "]";
        if (report.with_rain) {
            const rain_report& w = *report.with_rain;
            append(j,
                   {",\n     \"with_rain\": {\"rain_rate_mm_h\": ", shortest_text(w.rain_rate_mm_h),
                    ", \"cloud_liquid_kg_m2\": ", shortest_text(w.cloud_liquid_kg_m2),
                    ",\n       \"sky_profile_k\": ["});
            for (std::size_t k = 0; k < w.sky_profile_k.size(); ++k)
                append(j, {k == 0 ? "[" : ", [", shortest_text(report.sky_profile_elevation_deg[k]),
                           ", ", json_number(w.sky_profile_k[k]), "]"});
            j += "],\n       \"rows\": [" + json_rows(report, w.tilts, "\n        ") + "]}";
        }
    }
    // The warnings array is always present, even when it is empty.
    j += ",\n     \"warnings\": [";
    for (std::size_t k = 0; k < report.warnings.size(); ++k)
        append(j, {k == 0 ? "" : ", ", json_string(report.warnings[k])});
    return j + "]}";
}

// json_end closes the tables array and the top object. Output is one json_begin, then one
// json_table for each set with first true only on the first, then json_end.
std::string json_end() {
    return "\n  ]\n}\n";
}

} // namespace tervala
