// Every call the Python module makes into the engine: the inputs told apart and read as the
// report reads them (but pulled one pattern at a time, and fields left as fields until an
// evaluation says how to normalise them), the options through the report's table, one result set.
#include "python/engine_adapter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

#include "analysis/itu_sky.h"
#include "analysis/pattern_samples.h"
#include "analysis/portable_math.h"
#include "analysis/sky_table.h"
#include "analysis/table_reader.h"
#include "core/runtime_error.h"
#include "report/evaluation/set_evaluation.h"
#include "report/input/column_reader.h"
#include "report/input/ffd_reader.h"
#include "report/input/ffe_reader.h"
#include "report/input/field_gains.h"
#include "report/input/nec_output.h"
#include "report/input/nf2ff_reader.h"
#include "report/input/report_files.h"
#include "report/model/calculator_lines.h"
#include "report/render/report_output.h"
#include "report/run/option_values.h"
#include "report/run/run_options.h"

namespace tervala::python {

namespace {

// Every format shows itself within its first lines: far less than this many bytes.
constexpr std::int64_t head_window = 64 << 10;

enum class input_format { table, nec2c, feko, hfss, nf2ff, columns };

input_format format_of(std::string_view head) {
    if (is_hdf5(head)) return input_format::nf2ff;
    if (has_nec_banner(head)) return input_format::nec2c;
    if (is_ffe(head)) return input_format::feko;
    if (is_ffd(head)) return input_format::hfss;
    if (is_columns(head)) return input_format::columns;
    return input_format::table;
}

// The format in words, and what its messages start with.
struct format_words {
    const char* source;
    const char* prefix;
};

format_words words_of(input_format format) {
    switch (format) {
    case input_format::nec2c:
        return {"nec2c output", "nec2c output: "};
    case input_format::feko:
        return {"FEKO far-field file", "FEKO far field: "};
    case input_format::hfss:
        return {"HFSS far-field file", "HFSS far field: "};
    case input_format::nf2ff:
        return {"openEMS nf2ff results", "openEMS nf2ff: "};
    case input_format::columns:
        return {"columns", "columns: "};
    case input_format::table:
        break;
    }
    return {"far-field table", ""};
}

stored_values stored_of(pattern_values values) {
    switch (values) {
    case pattern_values::directivity_dbi:
        return stored_values::directivity_dbi;
    case pattern_values::field_power_db:
        return stored_values::field_power_db;
    case pattern_values::gain_dbi:
        break;
    }
    return stored_values::gain_dbi;
}

pattern_values engine_values(stored_values values) {
    switch (values) {
    case stored_values::directivity_dbi:
        return pattern_values::directivity_dbi;
    case stored_values::field_power_db:
        return pattern_values::field_power_db;
    case stored_values::gain_dbi:
        break;
    }
    return pattern_values::gain_dbi;
}

// A pattern handed over by a reader, or the refusal in its place.
struct handed {
    std::shared_ptr<module_pattern> pattern;
    std::optional<input_failure> failure;
};

int exit_code_of(report_status status) {
    return static_cast<int>(status);
}

} // namespace

struct pattern_stream::state {
    std::string path;
    input_file file;
    std::vector<char> buffer;
    std::optional<file_lines> lines;
    input_format format = input_format::table;
    std::unique_ptr<nec_reader> nec;
    std::unique_ptr<input_reader> reader;
    std::deque<handed> ready;
    bool ended = false;   // the reader has been given the end of the file
    bool started = false; // the file is open and its format known
    int handed_out = 0;   // patterns and refusals handed out so far

    void hand(handed h) {
        if (h.pattern) {
            h.pattern->name = path;
            h.pattern->format = words_of(format).source;
            h.pattern->message_prefix = words_of(format).prefix;
        }
        ready.push_back(std::move(h));
    }
    void refuse(report_status status, std::string message) {
        handed h;
        h.failure = input_failure{exit_code_of(status), std::move(message)};
        ready.push_back(std::move(h));
    }

    void start();
    void read_table();
    // Feeds lines until two patterns wait or the file ends.
    void pull();
};

void pattern_stream::state::start() {
    started = true;
    std::string reason;
    if (!file.open(path, reason))
        throw input_failure{exit_code_of(report_status::not_found),
                            "The FF Table file has not been found! (" + reason + ")"};
    buffer.resize(static_cast<std::size_t>(std::min(file.size(), head_window)));
    std::int64_t got = 0;
    while (got < static_cast<std::int64_t>(buffer.size())) {
        const std::int64_t n = file.read_at(got, buffer.data() + got,
                                            static_cast<std::int64_t>(buffer.size()) - got, reason);
        if (n < 0)
            throw input_failure{exit_code_of(report_status::not_found),
                                "The FF Table file has not been found! (" + reason + ")"};
        if (n == 0) break;
        got += n;
    }
    format = format_of({buffer.data(), static_cast<std::size_t>(got)});
    const input_take take = [this](input_set& set) {
        handed h;
        if (set.fault == input_fault::none) {
            auto p = std::make_shared<module_pattern>();
            p->grid = std::move(set.grid);
            p->values = stored_of(set.values);
            p->frequency_mhz = p->grid.frequency_mhz;
            h.pattern = std::move(p);
            hand(std::move(h));
        } else {
            refuse(set.fault == input_fault::grid ? report_status::resolution
                                                  : report_status::malformed,
                   std::string(words_of(format).prefix) + set.detail);
        }
    };
    switch (format) {
    case input_format::nec2c:
        nec = std::make_unique<nec_reader>([this](nec_set& set) {
            if (set.fault == nec_fault::none) {
                handed h;
                auto p = std::make_shared<module_pattern>();
                p->grid = std::move(set.grid);
                p->from_nec = true;
                p->frequency_mhz = p->grid.frequency_mhz;
                h.pattern = std::move(p);
                hand(std::move(h));
            } else {
                refuse(set.fault == nec_fault::not_one_degree ? report_status::resolution
                                                              : report_status::malformed,
                       "nec2c output: " + set.detail);
            }
        });
        break;
    case input_format::nf2ff:
        read_nf2ff_file(path, take);
        ended = true;
        return;
    case input_format::feko:
        reader = std::make_unique<ffe_reader>(take);
        break;
    case input_format::hfss:
        reader = std::make_unique<ffd_reader>(take);
        break;
    case input_format::columns:
        reader = std::make_unique<column_reader>(take);
        break;
    case input_format::table:
        read_table();
        return;
    }
    lines.emplace(file, buffer);
}

// A far-field table is read whole, on whatever grid its azimuth labels show.
void pattern_stream::state::read_table() {
    ended = true;
    file_buffer bytes;
    std::string reason;
    switch (file.read_whole(bytes, max_table_file_bytes, reason)) {
    case read_outcome::ok:
        break;
    case read_outcome::too_large:
        return refuse(report_status::malformed,
                      "The FF Table file is too large for a far-field table (" + reason + ")");
    case read_outcome::cannot_open:
        throw input_failure{exit_code_of(report_status::not_found),
                            "The FF Table file has not been found! (" + reason + ")"};
    }
    const std::string_view all = bytes.view();
    auto p = std::make_shared<module_pattern>();
    const table_check check = read_table_pattern(all, p->grid);
    if (check.fault == table_fault::none) {
        p->frequency_mhz = p->grid.frequency_mhz;
        return hand({std::move(p), std::nullopt});
    }
    // A file that fails as a table but has no table's data lines where they begin is no input
    // at all; a file too short to show them keeps the calculator's message unless it is binary.
    const bool no_table = check.fault == table_fault::too_short
                              ? all.substr(0, head_window).find('\0') != std::string_view::npos
                              : !has_table_layout(all);
    if (no_table)
        return refuse(report_status::malformed,
                      "The file is not a far-field table (text whose lines 13 and 14, the first "
                      "data lines, hold an azimuth in columns 1-3 and a gain in columns 26-35), "
                      "nor nec2c output, a FEKO or HFSS far field, openEMS nf2ff results or "
                      "columns under a header row");
    std::string message(table_fault_message(check.fault));
    if (check.fault == table_fault::too_short)
        message += " (fewer than 14 lines; the calculator reports error " +
                   std::to_string(error_number_of(error_code::input_past_end_of_file)) +
                   " at line " + std::to_string(calculator_line::of_short_table(check.step)) + ")";
    refuse(check.fault == table_fault::not_one_degree ? report_status::resolution
                                                      : report_status::malformed,
           std::move(message));
}

void pattern_stream::state::pull() {
    while (ready.size() < 2 && !ended) {
        std::string_view line;
        if (lines->next(line)) {
            if (nec)
                nec->line(line);
            else
                reader->line(line);
            continue;
        }
        if (lines->failed())
            throw input_failure{exit_code_of(report_status::not_found),
                                "The FF Table file has not been found! (" + lines->reason() + ")"};
        if (nec) {
            nec->end();
            ended = true;
            // nec2c's banner without a pattern: read as a table, which says what is wrong.
            if (nec->patterns() == 0 && ready.empty()) {
                format = input_format::table;
                read_table();
            }
            continue;
        }
        reader->end();
        if (reader->again())
            lines.emplace(file, buffer);
        else
            ended = true;
    }
}

pattern_stream::pattern_stream(std::string path) : state_(std::make_unique<state>()) {
    state_->path = std::move(path);
}

pattern_stream::~pattern_stream() = default;

std::shared_ptr<const module_pattern> pattern_stream::next() {
    state& s = *state_;
    if (!s.started) s.start();
    s.pull();
    if (s.ready.empty()) return nullptr;
    handed h = std::move(s.ready.front());
    s.ready.pop_front();
    // A pattern is one of a sweep when another came before it or follows it.
    const bool sweep = s.handed_out > 0 || !s.ready.empty();
    ++s.handed_out;
    if (h.failure) throw *h.failure;
    h.pattern->swept = sweep;
    return h.pattern;
}

std::shared_ptr<const module_pattern> pattern_of_grid(const std::vector<double>& theta_deg,
                                                      const std::vector<double>& phi_deg,
                                                      const double* values, stored_values kind,
                                                      double frequency_mhz, bool over_ground,
                                                      std::string name) {
    pattern_samples samples;
    samples.reserve(theta_deg.size() * phi_deg.size());
    for (std::size_t i = 0; i < theta_deg.size(); ++i)
        for (std::size_t j = 0; j < phi_deg.size(); ++j)
            samples.add(theta_deg[i], phi_deg[j], values[i * phi_deg.size() + j]);
    auto p = std::make_shared<module_pattern>();
    grid_rules rules;
    rules.ground_allowed = over_ground;
    const grid_check check = samples.place(p->grid, rules);
    if (check.fault != grid_fault::none) throw option_failure{check.detail};
    if (over_ground && !p->grid.hemisphere)
        throw option_failure{"over_ground=True needs theta 0..90 only, not 0..180"};
    p->grid.frequency_mhz = frequency_mhz;
    p->grid.environment = over_ground ? surroundings::over_ground : surroundings::unknown;
    p->values = kind;
    p->frequency_mhz = frequency_mhz;
    p->name = std::move(name);
    p->format = "arrays";
    return p;
}

std::shared_ptr<const module_pattern> pattern_of_fields(const std::vector<double>& theta_deg,
                                                        const std::vector<double>& phi_deg,
                                                        const double* e_theta, const double* e_phi,
                                                        double frequency_mhz, bool over_ground,
                                                        std::string name) {
    // A field of no power is written as nec2c writes no gain.
    constexpr double no_power_db = -999.99;
    std::vector<double> power_db(theta_deg.size() * phi_deg.size());
    for (std::size_t k = 0; k < power_db.size(); ++k) {
        const double power = e_theta[2 * k] * e_theta[2 * k] +
                             e_theta[2 * k + 1] * e_theta[2 * k + 1] + e_phi[2 * k] * e_phi[2 * k] +
                             e_phi[2 * k + 1] * e_phi[2 * k + 1];
        if (!std::isfinite(power)) throw option_failure{"the fields' power is not finite"};
        power_db[k] = power > 0 ? 10 * portable::log10(power) : no_power_db;
    }
    return pattern_of_grid(theta_deg, phi_deg, power_db.data(), stored_values::field_power_db,
                           frequency_mhz, over_ground, std::move(name));
}

struct evaluation_options::state {
    run_options given;
    bool sky = false, earth = false, sky_table = false;
    float t_sky = 0, t_earth = 0;
    sky_profile profile;
    report_settings settings;
};

evaluation_options::evaluation_options() : state_(std::make_unique<state>()) {}
evaluation_options::~evaluation_options() = default;
evaluation_options::evaluation_options(evaluation_options&&) noexcept = default;

bool evaluation_options::is_option(std::string_view name) {
    return is_run_option(name);
}

void evaluation_options::take(std::string_view name, const std::string& value) {
    std::string why;
    if (!take_run_option(name, value.c_str(), state_->given, why)) throw option_failure{why};
}

void evaluation_options::sky_temperature(const std::string& value) {
    std::string why;
    if (!read_temperature(value.c_str(), "Sky", state_->t_sky, why)) throw option_failure{why};
    state_->sky = true;
}

void evaluation_options::earth_temperature(const std::string& value) {
    std::string why;
    if (!read_temperature(value.c_str(), "Earth", state_->t_earth, why)) throw option_failure{why};
    state_->earth = true;
}

void evaluation_options::sky_table_text(std::string_view text) {
    state_->sky_table = true;
    const sky_table_result read = read_sky_table(text, 9999999.0f, state_->profile);
    if (!read.ok)
        throw input_failure{exit_code_of(report_status::malformed),
                            "the sky table: " + read.reason};
}

void evaluation_options::sky_table_file(const std::string& path) {
    state_->sky_table = true;
    std::string why;
    int code = 0;
    if (!read_sky_table_file(path, state_->profile, why, code)) throw input_failure{code, why};
}

void evaluation_options::settle() {
    state& s = *state_;
    s.given.sky = s.sky;
    s.given.sky_table = s.sky_table;
    s.given.earth = s.earth;
    if (const std::vector<option_clash> clashes = option_clashes(s.given); !clashes.empty())
        throw option_failure{clashes.front().why};
    s.settings = settled_settings(s.given);
    s.settings.t_sky = s.sky_table ? s.profile.t_k.front() : s.t_sky;
    s.settings.t_earth = s.t_earth;
    s.settings.sky = s.sky_table && !s.profile.constant() ? &s.profile : nullptr;
    s.settings.system = has_system(s.given.chain) ? &s.given.chain : nullptr;
}

struct evaluation::state {
    table_report report;
};

evaluation::evaluation() : state_(std::make_unique<state>()) {}
evaluation::~evaluation() = default;
evaluation::evaluation(evaluation&&) noexcept = default;

std::string evaluation::json() const {
    // The set as it stands in the report's list, without the list's indentation before it.
    std::string j = json_table(state_->report, true);
    return j.substr(j.find('{'));
}

int evaluation::exit_code() const {
    return exit_code_of(state_->report.status);
}

evaluation evaluate(const module_pattern& p, const evaluation_options& options) {
    // Each thread keeps its scratch from call to call, as the report's workers do.
    thread_local evaluation_storage storage;
    const report_settings& settings = options.state_->settings;
    evaluation e;
    table_report& r = e.state_->report;
    if (p.values == stored_values::gain_dbi) {
        r = evaluate_pattern(p.name, p.grid, settings, storage);
    } else {
        input_set set;
        set.grid = p.grid;
        set.values = engine_values(p.values);
        make_gains(set, settings.efficiency, settings.integration, storage);
        if (set.fault != input_fault::none)
            throw input_failure{exit_code_of(report_status::malformed),
                                p.message_prefix + set.detail};
        r = evaluate_pattern(p.name, set.grid, settings, storage);
    }
    r.from_nec = p.from_nec;
    r.frequency_mhz = p.frequency_mhz;
    r.swept = p.swept;
    return e;
}

void itu_sky(const evaluation_options& options, std::vector<double>& elevation_deg,
             std::vector<double>& t_k) {
    const report_settings& s = options.state_->given.settings;
    if (!(s.frequency_mhz > 0)) throw option_failure{"the sky model needs a frequency"};
    const sky_profile profile = itu_sky_profile(s.frequency_mhz, s.water_vapour_g_m3);
    elevation_deg = profile.elevation_deg;
    t_k.assign(profile.t_k.begin(), profile.t_k.end());
}

} // namespace tervala::python
