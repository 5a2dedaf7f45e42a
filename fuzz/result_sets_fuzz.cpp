// tervala-report's result sets from a file's bytes with the batch options: a nec2c output on a
// 5-degree grid with one to three frequencies (a sweep), or a far-field table on a 2, 3 or 5
// degree grid, edited as the input says (lines replaced with odd words, dropped, the file cut),
// evaluated with a sky table and a receiving system taken from the input. Every set must end in
// one of the report's outcomes and keep its promises; an unedited file always gets one set per
// frequency, complete unless sky and earth are at 0 K, with a sky the pattern sees inside the
// table's range.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/noise_integration.h"
#include "fuzz_input.h"
#include "nec_fixture.h"
#include "report/evaluation/result_sets.h"
#include "report/input/nec_output.h"
#include "report_check.h"

using namespace tervala;

namespace {

// A nec2c output with `frequencies` patterns every 5 degrees.
std::vector<std::string> nec_lines(int frequencies) {
    std::vector<std::string> lines = {
        "",
        "                              |  NUMERICAL ELECTROMAGNETICS CODE (nec2c) |",
        "",
        "                               ---------------- COMMENTS ----------------",
        "                               fuzzed sweep",
    };
    char buffer[96];
    for (int f = 0; f < frequencies; ++f) {
        lines.emplace_back("                               --------- FREQUENCY --------");
        std::snprintf(buffer, sizeof buffer, "                                FREQUENCY : %.4E MHz",
                      140.0 + 5 * f);
        lines.emplace_back(buffer);
        lines.emplace_back(
            "                             ---------- RADIATION PATTERNS -----------");
        lines.emplace_back("");
        lines.emplace_back("  THETA      PHI       VERTC    HORIZ    TOTAL       AXIAL      TILT");
        lines.emplace_back(" DEGREES   DEGREES        DB       DB       DB       RATIO   DEGREES");
        for (int phi = 0; phi <= 360; phi += 5)
            for (int theta = 0; theta <= 180; theta += 5)
                lines.push_back(
                    fuzz::nec_gain_line(theta, phi, fuzz::lobe_gain(theta, phi, 1 + 0.2 * f)));
        lines.emplace_back("");
    }
    return lines;
}

// A far-field table every `step` degrees.
std::vector<std::string> table_lines(int step) {
    return fuzz::lobe_table_lines(step, "fuzzed table");
}

constexpr std::string_view odd_words[] = {
    "nan", "inf", "1e999", "-0.00", "360", "2.5", "9999999999", "1,5", "", "FREQUENCY : x MHz"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fuzz_input in(data, size);
    const uint8_t kind = in.byte() % 6; // 0..2: nec2c with 1..3 frequencies; 3..5: tables
    static const int table_steps[] = {2, 3, 5};
    const int frequencies = kind < 3 ? kind + 1 : 0;
    std::vector<std::string> lines =
        kind < 3 ? nec_lines(frequencies) : table_lines(table_steps[kind - 3]);

    // The settings: a sky table of two to four points (perhaps one temperature), perhaps a
    // receiving system.
    sky_profile sky;
    const int points = 2 + in.byte() % 3;
    for (int k = 0; k < points; ++k) {
        sky.elevation_deg.push_back(k == points - 1 ? 90 : k * 20.0);
        sky.t_k.push_back(static_cast<float>(in.value<uint16_t>() % 5000));
    }
    receiving_chain chain;
    const uint8_t stages = in.byte();
    chain.has_lna = stages & 1;
    chain.lna_noise_figure_db = (in.byte() % 50) / 10.0;
    chain.lna_gain_db = in.byte() % 60;
    chain.has_line = (stages & 2) != 0;
    chain.line_loss_db = (in.byte() % 100) / 10.0;
    chain.has_receiver = (stages & 4) != 0;
    chain.receiver_noise_figure_db = (in.byte() % 100) / 10.0;
    report_settings settings;
    settings.t_sky = sky.t_k.front();
    settings.t_earth = static_cast<float>(in.value<uint16_t>() % 5000);
    settings.sky = sky.constant() ? nullptr : &sky;
    settings.system = (stages & 7) != 0 ? &chain : nullptr;
    settings.keep_cuts = (stages & 8) != 0;

    bool changed = false;
    for (int edit = 0; edit < 8 && !in.empty(); ++edit) {
        changed = true;
        const uint8_t what = in.byte();
        const std::size_t at = in.value<uint16_t>() % lines.size();
        switch (what % 4) {
        case 0:
            lines[at] = odd_words[in.byte() % std::size(odd_words)];
            break;
        case 1:
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 2:
            lines.resize(at + 1);
            break;
        case 3:
            lines[at].insert(std::min<std::size_t>(lines[at].size(), in.byte()),
                             odd_words[in.byte() % std::size(odd_words)]);
            break;
        }
        if (lines.empty()) lines.emplace_back();
    }
    std::string bytes;
    for (const std::string& line : lines)
        bytes.append(line).push_back('\n');

    static report_storage storage;
    const std::vector<result_set> sets =
        make_result_sets_from_bytes("fuzz.out", bytes, settings, storage);
    FUZZ_CHECK(!sets.empty());
    if (!changed) FUZZ_CHECK(sets.size() == static_cast<std::size_t>(std::max(frequencies, 1)));
    const float coldest = *std::min_element(sky.t_k.begin(), sky.t_k.end());
    const float warmest = *std::max_element(sky.t_k.begin(), sky.t_k.end());
    for (const result_set& r : sets) {
        FUZZ_CHECK(r.name == "fuzz.out");
        const std::vector<report_line> shown = screen_lines(r, settings);
        FUZZ_CHECK(fuzz::all_shown(shown));
        FUZZ_CHECK(r.swept == (sets.size() > 1));
        // Unedited, only a noise sphere at 0 K everywhere leaves a lossless pattern no G/T.
        if (!changed && r.status != exit_code::ok)
            FUZZ_CHECK(r.status == exit_code::computation && coldest == 0 && settings.t_earth == 0);
        FUZZ_CHECK((r.status == exit_code::ok) == r.message.empty());
        FUZZ_CHECK(r.tilts.size() <= static_cast<std::size_t>(tilt_count));
        for (const tilt_result& t : r.tilts)
            FUZZ_CHECK(std::isfinite(t.values.t_total) && std::isfinite(t.values.g_over_t));
        if (r.status != exit_code::ok) continue;
        FUZZ_CHECK(r.tilts.size() == static_cast<std::size_t>(tilt_count));
        // A varying sky puts T_earth on a line of its own.
        const bool varying = !r.sky_profile_k.empty() || (r.varying_sky && settings.sky != nullptr);
        FUZZ_CHECK(shown.size() == static_cast<std::size_t>(tilt_count) + 4 + (varying ? 1 : 0) +
                                       (settings.system != nullptr ? 1 : 0) + r.warnings.size());
        if (settings.sky != nullptr) {
            FUZZ_CHECK(r.varying_sky);
            for (const tilt_result& t : r.tilts)
                FUZZ_CHECK(t.t_sky_seen >= coldest - 1e-6 * warmest &&
                           t.t_sky_seen <= warmest * (1 + 1e-6));
        }
        if (settings.system != nullptr) {
            FUZZ_CHECK(r.has_system);
            for (const tilt_result& t : r.tilts)
                FUZZ_CHECK(t.system.t_sys >= t.values.t_total &&
                           std::isfinite(t.system.g_over_t_sys));
        }
        if (settings.keep_cuts) {
            // A grid of an odd number of steps in 180 degrees has no horizon row to pass.
            const auto steps = static_cast<std::size_t>(std::lround(180 / r.grid_step));
            FUZZ_CHECK(r.azimuth_cut.gain_db.size() == 2 * steps + 1);
            FUZZ_CHECK(r.vertical_cut.gain_db.size() == 2 * steps + (steps % 2 == 0 ? 1 : 0));
        }
    }
    return 0;
}
