// The promises every report of tervala-report keeps, whatever bytes it was made of: checked by
// the fuzz targets that make reports from bytes. Header-only, so that the libFuzzer build and
// the gcc replay build share it.
#pragma once

#include <cmath>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "report/evaluation/result_sets.h"
#include "report/input/nec_output.h"
#include "report/model/result_set.h"
#include "report/render/report_lines.h"

namespace tervala::fuzz {

// A complete report has 19 rows of finite values and no item that failed to show; a failed one
// says why; a nec2c pattern the reader accepts always becomes a table the far-field reader
// accepts.
inline bool all_shown(const std::vector<report_line>& lines) {
    for (const report_line& line : lines)
        for (const report_item& item : line.items)
            if (item.error != error_code::none) return false;
    return true;
}

inline void check_report(const result_set& r, std::string_view bytes,
                         const report_settings& settings) {
    FUZZ_CHECK(r.name == "fuzz.out");
    // Only what opens as nec2c output is read as such.
    if (r.input_format == "nec2c") FUZZ_CHECK(has_nec_banner(bytes.substr(0, 65536)));
    const std::vector<report_line> lines = screen_lines(r, settings);
    FUZZ_CHECK(all_shown(lines));
    FUZZ_CHECK(r.tilts.size() <= static_cast<std::size_t>(tilt_count));
    for (const tilt_result& t : r.tilts)
        FUZZ_CHECK(std::isfinite(t.values.t_pattern) && std::isfinite(t.values.t_total) &&
                   std::isfinite(t.values.g_over_t));
    switch (r.status) {
    case exit_code::ok:
        FUZZ_CHECK(r.message.empty());
        FUZZ_CHECK(r.tilts.size() == static_cast<std::size_t>(tilt_count));
        FUZZ_CHECK(lines.size() == static_cast<std::size_t>(tilt_count) + 4 + r.warnings.size());
        FUZZ_CHECK(std::isfinite(r.losses.average_gain) && r.losses.average_gain > 0);
        FUZZ_CHECK(std::isfinite(r.losses.t_loss) && std::isfinite(r.max_gain_db));
        FUZZ_CHECK(r.max_phi >= 0 && r.max_phi <= 360 && r.max_theta >= 0 && r.max_theta <= 180);
        break;
    case exit_code::computation:
        FUZZ_CHECK(!r.message.empty());
        FUZZ_CHECK(r.tilts.size() < static_cast<std::size_t>(tilt_count));
        break;
    case exit_code::malformed:
    case exit_code::grid:
        FUZZ_CHECK(!r.message.empty() && r.tilts.empty() && lines.empty());
        break;
    case exit_code::not_found:
    case exit_code::arguments:
    case exit_code::output:
    case exit_code::out_of_memory:
        // Nothing is opened here, no option asks for more than it gives, and memory failures
        // are the runner's.
        FUZZ_CHECK(false);
    }
    // What the nec2c reader accepts, the converter writes as a table the far-field reader
    // accepts: a nec2c output fails only in its own reader (or on its values), never in the
    // table made of it.
    if (r.input_format == "nec2c" &&
        (r.status == exit_code::malformed || r.status == exit_code::grid))
        FUZZ_CHECK(r.message.rfind("nec2c output: ", 0) == 0);
}

// The result sets of `bytes` at the two temperatures, each checked, with the storage a worker
// keeps from table to table.
inline std::vector<result_set> checked_result_sets(std::string_view bytes, float t_sky,
                                                     float t_earth) {
    static report_storage storage;
    report_settings settings;
    settings.t_sky = t_sky;
    settings.t_earth = t_earth;
    std::vector<result_set> sets =
        make_result_sets_from_bytes("fuzz.out", bytes, settings, storage);
    for (const result_set& r : sets)
        check_report(r, bytes, settings);
    return sets;
}

} // namespace tervala::fuzz
