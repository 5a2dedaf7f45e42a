// The far-field table reader and the integration fed a mutated table. A well-formed table (one of
// a few gain patterns, with decimal points or decimal commas) is edited as the input says: lines
// replaced, dropped, inserted or cut short, gain fields overwritten, stray CR, LF and Ctrl-Z
// bytes, another line-break style. It is then read the way the calculator reads it (resolution
// check, second opening, 181 blocks with their checkpoints, the last-line check) through the
// runtime's files and text-to-number, integrated over every tilt, and every result goes through
// the report's pictures. Each run must end in one of the reader's outcomes, never in a crash.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/far_field.h"
#include "calculator/noise_integration.h"
#include "fuzz_input.h"
#include "host/host_state.h"
#include "memory_file.h"
#include "services/runtime_error.h"
#include "services/sequential_file.h"
#include "text/picture_engine.h"
#include "text/rt_string.h"
#include "text/string_to_number.h"

using namespace tervala;

namespace {

enum class outcome { results, not_found, error_report, resolution, format };

constexpr int pattern_count = 3;

// Gain in dB of direction (theta, phi) for pattern p: isotropic, a zenith lobe, a tilted lobe.
double pattern_gain(int p, int theta, int phi) {
    constexpr double degree = 3.141592653589793 / 180;
    switch (p) {
    case 0:
        return 0;
    case 1: {
        const double c = std::cos(theta * degree);
        return c <= 0 ? -99.99 : 10 * std::log10(10.0) + 40 * std::log10(c);
    }
    default: {
        const double c = std::sin(theta * degree) * std::cos(phi * degree);
        return c <= 0 ? -45.5 : 8.25 + 20 * std::log10(c);
    }
    }
}

// The lines of a well-formed table; with decimal commas the gain field is 7 characters wide.
std::vector<std::string> base_table(int pattern, bool commas) {
    std::vector<std::string> lines;
    for (int k = 1; k <= 9; ++k)
        lines.push_back("header line " + std::to_string(k));
    char buffer[96];
    for (int theta = 180; theta >= 0; --theta) {
        lines.emplace_back();
        lines.push_back("Azimuth Pattern at theta = " + std::to_string(theta));
        lines.push_back("Phi         Theta         Tot_dB    Vert_dB");
        for (int phi = 0; phi <= 360; ++phi) {
            const double g = pattern_gain(pattern, theta, phi);
            if (commas) {
                std::snprintf(buffer, sizeof buffer, "%3d%22s%7.2f", phi, "", g);
                std::string line(buffer);
                line[line.size() - 3] = ',';
                lines.push_back(line);
            } else {
                std::snprintf(buffer, sizeof buffer, "%3d%22s%10.2f%10.2f", phi, "", g, g - 3);
                lines.push_back(buffer);
            }
        }
    }
    return lines;
}

const std::vector<std::string>& cached_table(int pattern, bool commas) {
    static std::vector<std::string> tables[pattern_count][2];
    std::vector<std::string>& t = tables[pattern][commas ? 1 : 0];
    if (t.empty()) t = base_table(pattern, commas);
    return t;
}

// Applies the input's edits to a table and writes it into `bytes` with the chosen line break.
// The lines are views: only edited lines are copied (into `edited_lines`, whose elements never
// move), so a run costs no allocation per line of the table.
void mutated_table(fuzz::fuzz_input& in, bool& edited, std::string& bytes) {
    static std::vector<std::string_view> lines;
    static std::deque<std::string> edited_lines;
    edited_lines.clear();
    const uint8_t shape = in.byte();
    const std::vector<std::string>& base = cached_table(shape % pattern_count, (shape & 0x10) != 0);
    lines.assign(base.begin(), base.end());
    static const char* const breaks[] = {"\r\n", "\n", "\r", "\n\r"};
    const char* line_break = breaks[(shape >> 2) & 3];
    // The line at `at` as a string of its own that the edit may change.
    auto own = [&](std::size_t at) -> std::string& {
        std::string& copy = edited_lines.emplace_back(lines[at]);
        lines[at] = copy;
        return copy;
    };
    auto keep = [&](std::string_view text) -> std::string_view {
        return edited_lines.emplace_back(text);
    };
    edited = false;
    for (int edit = 0; edit < 16 && !in.empty(); ++edit) {
        edited = true;
        const uint8_t op = in.byte();
        const uint32_t where = in.value<uint32_t>();
        // Most edits land near the start or the end, where the reader decides most.
        std::size_t at = where % (lines.size() + 1);
        if ((op & 0x80) != 0)
            at = lines.size() - std::min<std::size_t>(at % 800, lines.size());
        else if ((op & 0x40) != 0)
            at = at % 40;
        const std::string_view payload = in.short_text();
        if (at >= lines.size() && (op & 7) != 2) continue;
        switch (op & 7) {
        case 0: // replace the line
            lines[at] = keep(payload);
            break;
        case 1: // drop it
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 2: // insert a line
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), keep(payload));
            break;
        case 3: { // overwrite from the gain column
            std::string& line = own(at);
            line.resize(std::max<std::size_t>(line.size(), 25), ' ');
            line.replace(25, payload.size(), payload);
            lines[at] = line;
            break;
        }
        case 4: // cut the table after this line
            lines.resize(at + 1);
            break;
        case 5: { // overwrite the line's start (labels, stray CR, LF or Ctrl-Z)
            std::string& line = own(at);
            line.replace(0, std::min(payload.size(), line.size()), payload);
            lines[at] = line;
            break;
        }
        case 6: { // cut the line short (or pad a shorter one with NUL bytes)
            const std::size_t length = payload.empty() ? 0 : static_cast<uint8_t>(payload[0]) % 40;
            if (length <= lines[at].size()) {
                lines[at] = lines[at].substr(0, length);
            } else {
                std::string& line = own(at);
                line.resize(length);
                lines[at] = line;
            }
            break;
        }
        default: // append to the line
            own(at) += payload;
            lines[at] = edited_lines.back();
            break;
        }
    }
    bytes.clear();
    for (const std::string_view line : lines) {
        bytes += line;
        bytes += line_break;
    }
}

rt_string* line_variable() {
    static rt_string* line = string_new(0, false);
    return line;
}

bool read_line(rt_string* target) {
    file_line_input(1, target);
    return pending_error() == 0;
}

// After a failed read inside the blocks: 62 is the format message, anything else the report.
outcome block_failure() {
    return pending_error() == 62 ? outcome::format : outcome::error_report;
}

outcome open_table() {
    pass_checkpoint(20);
    file_open("table.txt", 3, 0, 0, 1, 0, false);
    const int32_t e = pending_error();
    if (e == 53 || e == 70 || e == 76) return outcome::not_found;
    return e == 0 ? outcome::results : outcome::error_report;
}

outcome read_table(far_field& table) {
    rt_string* line = line_variable();
    file_close(1, true);
    if (outcome o = open_table(); o != outcome::results) return o;
    for (int k = 0; k < resolution_skip_lines; ++k)
        if (!read_line(line)) return outcome::error_report;
    float labels[2];
    for (float& label : labels) {
        if (!read_line(line)) return outcome::error_report;
        label = static_cast<float>(string_to_number(azimuth_label(string_view_of(line))));
    }
    if (!one_degree_apart(labels[0], labels[1])) return outcome::resolution;
    file_close(1, true);

    if (outcome o = open_table(); o != outcome::results) return o;
    for (int k = 0; k < table_header_lines; ++k)
        if (!read_line(line)) return outcome::error_report;
    begin_loading(table);
    for (int theta = 180; theta >= 0; --theta) {
        for (double checkpoint : {100.0, 110.0, 120.0}) {
            pass_checkpoint(checkpoint);
            if (!read_line(line)) return block_failure();
        }
        for (int phi = 0; phi <= 360; ++phi) {
            pass_checkpoint(130);
            if (!read_line(line)) return block_failure();
            const gain_field field = cut_gain_field(string_view_of(line));
            FUZZ_CHECK(field.length >= 0 && field.length <= 10);
            const auto gain = static_cast<double>(string_to_number(field.view()));
            FUZZ_CHECK(!std::isnan(gain));
            record_gain(table, theta, phi, gain);
        }
    }
    if (!is_last_data_line(string_view_of(line))) return outcome::format;
    finish_loading(table);
    file_close(1, true);
    return outcome::results;
}

// The results through the report's pictures: a value the picture cannot show is an error 5,
// which only infinities and not-a-number values may cause.
void format_value(const char* picture, double value) {
    std::string out;
    const picture_outcome r = lay_out_picture_double(picture, 0, value, out);
    FUZZ_CHECK(r.error == 0 || (r.error == 5 && !std::isfinite(value)));
}

void integrate(far_field& table, integration_arrays& arrays, float t_sky, float t_earth) {
    for (int alpha = 0; alpha <= tilt_last; alpha += tilt_step)
        sky_and_earth(table.cell_weight, arrays, alpha);
    const efficiency e = compute_efficiency(arrays.sky_sum[0], arrays.earth_sum[0]);
    format_value("#.###", e.average_gain);
    if (!e.log_failed) format_value("+#.##", e.average_gain_db);
    format_value("###.##", e.t_loss);
    format_value("+##.##", table.max_gain_db);
    for (int alpha = 0; alpha <= tilt_last; alpha += tilt_step) {
        const tilt_values v = compute_tilt(arrays.sky_sum[alpha], arrays.earth_sum[alpha], t_sky,
                                           t_earth, e, table.max_gain_db);
        format_value("#,###,###.##", v.t_pattern);
        format_value("#,###,###.##", v.t_total);
        if (!v.log_failed) format_value("+##.###", v.g_over_t);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static std::vector<double> gain_db(cell_array_size), cell_weight(cell_array_size);
    static std::vector<double> column_sum(column_array_size), sky_sum(tilt_array_size),
        earth_sum(tilt_array_size);

    fuzz::fuzz_input in(data, size);
    const auto t_sky = static_cast<float>(in.value<uint16_t>());
    const auto t_earth = static_cast<float>(in.value<uint16_t>());
    // The integration costs as much as the reading: every other input skips it.
    const bool integrate_results = (in.byte() & 1) != 0;
    bool edited = false;
    static std::string bytes; // keeps its capacity from run to run
    mutated_table(in, edited, bytes);

    fuzz::the_memory_file = {};
    fuzz::the_memory_file.data = reinterpret_cast<const uint8_t*>(bytes.data());
    fuzz::the_memory_file.size = static_cast<int64_t>(bytes.size());
    set_file_system(&fuzz::memory_files);
    error_state = {};
    host_state.event_pending = 0;

    // A direction the reader never wrote would keep this marker.
    const double unwritten = std::nan("1");
    std::fill(gain_db.begin(), gain_db.end(), unwritten);
    far_field table{gain_db, cell_weight};
    const outcome result = read_table(table);
    if (!edited) FUZZ_CHECK(result == outcome::results);
    if (result == outcome::results) {
        FUZZ_CHECK(pending_error() == 0);
        for (int32_t k = 1; k < cell_array_size; ++k)
            FUZZ_CHECK(!std::isnan(gain_db[static_cast<std::size_t>(k)]));
        FUZZ_CHECK(table.max_phi >= 0 && table.max_phi <= 360);
        FUZZ_CHECK(table.max_theta >= 0 && table.max_theta <= 180);
        if (integrate_results) {
            integration_arrays arrays{column_sum, sky_sum, earth_sum};
            integrate(table, arrays, t_sky, t_earth);
        }
    }

    error_state = {};
    file_close(1, true);
    set_file_system(nullptr);
    return 0;
}
