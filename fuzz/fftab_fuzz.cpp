// The far-field table reader and the integration fed a mutated table. A well-formed table (one of
// a few gain patterns, with decimal points or decimal commas) is edited as the input says: lines
// replaced, dropped, inserted or cut short, gain fields overwritten, stray CR, LF and Ctrl-Z
// bytes, another line-break style. It is then read the way the calculator reads it (the shared
// reader over the runtime's input file and its line input: resolution check, second opening,
// header, 181 blocks with their checkpoints, the last-line check) and the way the report tool
// reads it (the same reader over the bytes in memory); both must come to the same fault or the
// same gains. A table read whole is integrated over every tilt and every result goes through the
// report's pictures. Each run must end in one of the reader's outcomes, never in a crash.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/far_field.h"
#include "analysis/noise_integration.h"
#include "analysis/results_report.h"
#include "analysis/table_reader.h"
#include "calculator/step_lines.h"
#include "core/host_state.h"
#include "core/runtime_error.h"
#include "edited_text.h"
#include "fuzz_input.h"
#include "memory_file.h"
#include "services/sequential_file.h"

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

const fuzz::base_text& cached_table(int pattern, bool commas) {
    static std::unique_ptr<fuzz::base_text> tables[pattern_count][2];
    std::unique_ptr<fuzz::base_text>& t = tables[pattern][commas ? 1 : 0];
    if (!t) t = std::make_unique<fuzz::base_text>(base_table(pattern, commas));
    return *t;
}

// Applies the input's edits to a table and writes it into `bytes` with the chosen line break.
void mutated_table(fuzz::fuzz_input& in, bool& edited, std::string& bytes) {
    static fuzz::edited_text table; // its lines keep their capacity from run to run
    const uint8_t shape = in.byte();
    static const char* const breaks[] = {"\r\n", "\n", "\r", "\n\r"};
    table.start(cached_table(shape % pattern_count, (shape & 0x10) != 0), breaks[(shape >> 2) & 3]);
    std::vector<std::string_view>& lines = table.lines;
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
            lines[at] = table.keep(payload);
            break;
        case 1: // drop it
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 2: // insert a line
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), table.keep(payload));
            break;
        case 3: { // overwrite from the gain column
            std::string& line = table.own(at);
            line.resize(std::max<std::size_t>(line.size(), 25), ' ');
            line.replace(25, payload.size(), payload);
            lines[at] = line;
            break;
        }
        case 4: // cut the table after this line
            lines.resize(at + 1);
            break;
        case 5: { // overwrite the line's start (labels, stray CR, LF or Ctrl-Z)
            std::string& line = table.own(at);
            line.replace(0, std::min(payload.size(), line.size()), payload);
            lines[at] = line;
            break;
        }
        case 6: { // cut the line short (or pad a shorter one with NUL bytes)
            const std::size_t length = payload.empty() ? 0 : static_cast<uint8_t>(payload[0]) % 40;
            if (length <= lines[at].size()) {
                lines[at] = lines[at].substr(0, length);
            } else {
                std::string& line = table.own(at);
                line.resize(length);
                lines[at] = line;
            }
            break;
        }
        default: // append to the line
            lines[at] = table.own(at) += payload;
            break;
        }
    }
    table.write(bytes);
}

// The table's lines from the runtime's input file, as the calculator reads them. A read that
// raises an error ends the reading here; in the calculator the step's end hands it to the error
// handler, which tells the cases apart by the error and the checkpoint last passed.
class file_source final : public table_source {
  public:
    explicit file_source(sequential_file& file) : file_(file) {}
    bool next_line(std::string_view& line, reader_step step) override {
        if (const double c = checkpoint::before(step); c != 0) last_checkpoint = c;
        line = file_.line_input();
        return !error_pending();
    }

    double last_checkpoint = 0;

  private:
    sequential_file& file_;
};

outcome open_table(sequential_file& file) {
    file.open_input("table.txt");
    switch (pending_error()) {
    case error_code::none:
        return outcome::results;
    case error_code::file_not_found:
    case error_code::permission_denied:
    case error_code::path_not_found:
        return outcome::not_found;
    default:
        return outcome::error_report;
    }
}

// The calculator's reading: the check on a first opening, then the data on a second one.
// `fault` receives the reader's own verdict.
outcome read_table(sequential_file& file, far_field& table, table_fault& fault) {
    file.close();
    if (outcome o = open_table(file); o != outcome::results) return o;
    file_source check(file);
    fault = read_resolution_check(check).fault;
    if (fault == table_fault::not_one_degree) return outcome::resolution;
    if (fault != table_fault::none) return outcome::error_report;
    file.close();

    if (outcome o = open_table(file); o != outcome::results) return o;
    file_source data(file);
    fault = read_table_header(data).fault;
    if (fault != table_fault::none) return outcome::error_report;
    fault = read_gains(data, table).fault;
    file.close();
    switch (fault) {
    case table_fault::none:
        return outcome::results;
    case table_fault::ends_in_blocks:
        FUZZ_CHECK(data.last_checkpoint >= checkpoint::block_header_1);
        return pending_error() == error_code::input_past_end_of_file ? outcome::format
                                                                     : outcome::error_report;
    default:
        return outcome::format;
    }
}

// A result through its picture: a value the picture cannot show is an error 5, which only
// infinities and not-a-number values may cause.
void format_value(std::string_view picture, double value) {
    const report_item item = picture_double(picture, value);
    FUZZ_CHECK(item.error == error_code::none ||
               (item.error == error_code::illegal_function_call && !std::isfinite(value)));
}

void integrate(far_field& table, integration_arrays& arrays, float t_sky, float t_earth) {
    for (int alpha = 0; alpha <= tilt_last; alpha += tilt_step)
        sky_and_earth(table.cell_weight, arrays, alpha);
    const efficiency e = compute_efficiency(arrays.sky_sum[0], arrays.earth_sum[0]);
    format_value(picture::average_gain, e.average_gain);
    if (!e.log_failed) format_value(picture::average_gain_db, e.average_gain_db);
    format_value(picture::loss, e.t_loss);
    format_value(picture::max_gain, table.max_gain_db);
    summary_lines(e, table, t_sky, t_earth);
    for (int alpha = 0; alpha <= tilt_last; alpha += tilt_step) {
        const tilt_values v = compute_tilt(arrays.sky_sum[alpha], arrays.earth_sum[alpha], t_sky,
                                           t_earth, e, table.max_gain_db);
        format_value(picture::temperature, v.t_pattern);
        format_value(picture::temperature, v.t_total);
        if (!v.log_failed) format_value(picture::g_over_t, v.g_over_t);
        tilt_line(alpha, v, e.t_loss);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static std::vector<double> gain_db(cell_array_size), cell_weight(cell_array_size);
    static std::vector<double> bytes_gain_db(cell_array_size), bytes_weight(cell_array_size);
    static std::vector<double> column_sum(column_array_size), sky_sum(tilt_array_size),
        earth_sum(tilt_array_size);

    fuzz::fuzz_input in(data, size);
    const auto t_sky = static_cast<float>(in.value<uint16_t>());
    const auto t_earth = static_cast<float>(in.value<uint16_t>());
    // The integration and the second reading each cost about as much as the first reading:
    // every other input skips each of them.
    const uint8_t extras = in.byte();
    const bool integrate_results = (extras & 1) != 0;
    const bool compare_readers = (extras & 2) != 0;
    bool edited = false;
    static std::string bytes; // keeps its capacity from run to run
    mutated_table(in, edited, bytes);

    fuzz::the_memory_file = {};
    fuzz::the_memory_file.data = reinterpret_cast<const uint8_t*>(bytes.data());
    fuzz::the_memory_file.size = static_cast<int64_t>(bytes.size());
    set_file_system(&fuzz::memory_files);
    reset_error_state();
    host_state.reset();

    // A direction the reader never wrote would keep this marker.
    const double unwritten = std::nan("1");
    std::fill(gain_db.begin(), gain_db.end(), unwritten);
    far_field table{gain_db, cell_weight};
    static sequential_file file; // keeps its read buffer from run to run
    table_fault fault = table_fault::none;
    const outcome result = read_table(file, table, fault);
    if (!edited) FUZZ_CHECK(result == outcome::results);

    // The report tool's reading of the same bytes comes to the same verdict and the same gains.
    std::fill(bytes_gain_db.begin(), bytes_gain_db.end(), unwritten);
    far_field bytes_table{bytes_gain_db, bytes_weight};
    const table_check bytes_check =
        compare_readers ? load_table_bytes(bytes, bytes_table) : table_check{fault};
    FUZZ_CHECK(bytes_check.fault == fault);
    if (compare_readers && fault == table_fault::none) {
        FUZZ_CHECK(std::memcmp(gain_db.data(), bytes_gain_db.data(),
                               gain_db.size() * sizeof(double)) == 0);
        FUZZ_CHECK(table.max_gain_db == bytes_table.max_gain_db ||
                   (std::isnan(table.max_gain_db) && std::isnan(bytes_table.max_gain_db)));
        FUZZ_CHECK(table.max_phi == bytes_table.max_phi);
        FUZZ_CHECK(table.max_theta == bytes_table.max_theta);
    }

    if (result == outcome::results) {
        FUZZ_CHECK(!error_pending());
        for (int32_t k = 1; k < cell_array_size; ++k)
            FUZZ_CHECK(!std::isnan(gain_db[static_cast<std::size_t>(k)]));
        FUZZ_CHECK(table.max_phi >= 0 && table.max_phi <= 360);
        FUZZ_CHECK(table.max_theta >= 0 && table.max_theta <= 180);
        if (integrate_results) {
            integration_arrays arrays{column_sum, sky_sum, earth_sum};
            integrate(table, arrays, t_sky, t_earth);
        }
    }

    reset_error_state();
    file.close_at_end();
    host_state.reset();
    set_file_system(nullptr);
    return 0;
}
