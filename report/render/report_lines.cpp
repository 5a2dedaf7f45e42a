// The results screen's lines of a result set.
#include "report/render/report_lines.h"

#include <cctype>
#include <cmath>
#include <string>

#include "analysis/chain_stages.h"
#include "analysis/pattern.h"
#include "text/number_text.h"

namespace tervala {

namespace {

report_item plain(std::string text) {
    return {std::move(text), false, error_code::none};
}

// Where the summary's maximum line holds its azimuth and its elevation.
constexpr std::size_t angle_items[2] = {3, 5};

// The temperature lines of the summary for a sky that varies: its values at elevation 0 and 90,
// said so, then the earth's in the calculator's column on a line of its own (both on one would
// pass 80 columns).
void varying_sky_lines(std::vector<report_line>& lines, float horizon, float zenith,
                       float t_earth) {
    lines.push_back({line_role::conditions,
                     {plain(" "), plain(" T_sky = "), picture_single(picture::temperature, horizon),
                      plain(" to "), picture_single(picture::temperature, zenith),
                      plain(" K (horizon to zenith)")}});
    lines.push_back({line_role::conditions,
                     {plain(std::string(54, ' ')), plain(" T_earth = "),
                      picture_single(picture::temperature, t_earth), plain(" K")}});
}

// What the stages given add, named by them: "LNA", "line", "LNA and receiver", ...
report_line system_line(const chain_noise& noise, const receiving_chain* chain) {
    // Without the chain itself, the stages behind an LNA.
    receiving_chain behind;
    behind.has_lna = behind.has_line = behind.has_receiver = true;
    const std::vector<chain_stage> stages = stages_of(chain != nullptr ? *chain : behind);
    std::string named;
    for (std::size_t k = 0; k < stages.size(); ++k)
        named.append(k == 0                   ? ""
                     : k + 1 == stages.size() ? " and "
                                              : ", ")
            .append(stage_name(stages[k]));
    named[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(named[0])));
    return {line_role::conditions,
            {plain(" " + named + " referred to the antenna: "),
             picture_double(picture::temperature, noise.t_behind), plain(" K")}};
}

// The header, with the system's two titles each ending over its column.
report_line header(bool with_system) {
    report_line line = header_line();
    if (with_system) line.items.push_back(plain(std::string(7, ' ') + "T_sys (K) G/T_sys (dB)"));
    return line;
}

report_line row(const result_set& r, const tilt_result& t) {
    report_line line = tilt_line(t.alpha, t.values, r.losses.t_loss);
    if (r.has_system) {
        line.items.push_back(plain(std::string(4, ' ')));
        line.items.push_back(picture_double(picture::temperature, t.system.t_sys));
        line.items.push_back(plain(std::string(6, ' ')));
        line.items.push_back(picture_double(picture::g_over_t, t.system.g_over_t_sys));
    }
    return line;
}

} // namespace

std::vector<report_line> screen_lines(const result_set& r, const report_settings& settings) {
    std::vector<report_line> lines;
    if (!r.summary_shown) return lines;
    far_field maximum;
    maximum.max_gain_db = r.max_gain_db;
    maximum.max_phi = static_cast<int16_t>(r.max_phi);
    maximum.max_theta = static_cast<int16_t>(r.max_theta);
    std::array<report_line, 3> summary =
        summary_lines(r.losses, maximum, settings.t_sky, settings.t_earth);
    // A direction between whole degrees is shown with its decimals where the angles stand.
    if (r.max_phi != std::floor(r.max_phi) || r.max_theta != std::floor(r.max_theta)) {
        std::vector<report_item>& items = summary[1].items;
        items[angle_items[0]] = plain(shortest_text(r.max_phi));
        items[angle_items[1]] = plain(shortest_text(90 - r.max_theta));
    }
    lines.push_back(summary[0]);
    lines.push_back(summary[1]);
    // The sky the set saw: the model's at its frequency, or the run's table.
    if (!r.sky_profile_k.empty())
        varying_sky_lines(lines, static_cast<float>(r.sky_profile_k.front()),
                          static_cast<float>(r.sky_profile_k.back()), settings.t_earth);
    else if (r.varying_sky && settings.sky != nullptr)
        varying_sky_lines(lines, settings.sky->t_k.front(), settings.sky->t_k.back(),
                          settings.t_earth);
    else
        lines.push_back(summary[2]);
    if (r.has_system) lines.push_back(system_line(r.system_noise, settings.system));
    lines.push_back(header(r.has_system));
    for (const tilt_result& t : r.tilts)
        lines.push_back(row(r, t));
    // The same rows under the rain and cloud given, headed by them.
    if (r.with_rain) {
        const rain_report& w = *r.with_rain;
        lines.push_back(
            {line_role::conditions,
             {plain(" With rain " + shortest_text(w.rain_rate_mm_h) + " mm/h and cloud " +
                    shortest_text(w.cloud_liquid_kg_m2) + " kg/m2:")}});
        varying_sky_lines(lines, static_cast<float>(w.sky_profile_k.front()),
                          static_cast<float>(w.sky_profile_k.back()), settings.t_earth);
        if (r.has_system) lines.push_back(system_line(r.system_noise, settings.system));
        lines.push_back(header(r.has_system));
        for (const tilt_result& t : w.tilts)
            lines.push_back(row(r, t));
    }
    for (const std::string& warning : r.warnings)
        lines.push_back({line_role::conditions, {plain(" Warning: " + warning)}});
    return lines;
}

} // namespace tervala
