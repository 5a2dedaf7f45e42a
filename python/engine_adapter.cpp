// Every call the Python module makes into the engine: the inputs told apart by the report's
// table of formats and read by its readers (but pulled one pattern at a time, and fields left as
// fields until an evaluation says how to normalise them), the options through the report's
// option table, one result set delivered by the report's run.
#include "python/engine_adapter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

#include "analysis/itu_sky.h"
#include "analysis/pattern_samples.h"
#include "analysis/portable_math.h"
#include "analysis/sky_table.h"
#include "core/constants.h"
#include "report/evaluation/set_evaluation.h"
#include "report/input/field_gains.h"
#include "report/input/input_formats.h"
#include "report/input/input_patterns.h"
#include "report/input/reader_words.h"
#include "report/input/report_files.h"
#include "report/model/exit_code.h"
#include "report/run/option_table.h"
#include "report/run/option_values.h"
#include "report/run/report_run.h"
#include "report/run/run_options.h"

namespace tervala::python {

namespace {

stored_values stored_of(pattern_values values) {
    switch (values) {
    case pattern_values::directivity_dbi:
        return stored_values::directivity_dbi;
    case pattern_values::field_power_db:
        return stored_values::field_power_db;
    case pattern_values::realized_gain_dbi:
        return stored_values::realized_gain_dbi;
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
    case stored_values::realized_gain_dbi:
        return pattern_values::realized_gain_dbi;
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

} // namespace

struct pattern_stream::state {
    std::string path;
    input_file file;
    input_storage storage; // a far-field table's bytes and pattern, the chunks of lines
    const input_format* format = nullptr;
    std::optional<file_lines> lines;
    std::unique_ptr<input_reader> reader;
    std::deque<handed> ready;
    bool ended = false;     // the reader has been given the end of the file
    bool started = false;   // the file is open and its format known
    int handed_out = 0;     // patterns and refusals handed out so far
    int read = 0;           // patterns and refusals the reader has handed over
    bool first_line = true; // the next line is the first of a pass over the file

    void hand(std::shared_ptr<module_pattern> p) {
        p->name = path;
        p->frequency_mhz = p->grid.frequency_mhz;
        ready.push_back({std::move(p), std::nullopt});
    }
    void refuse(exit_code status, std::string message) {
        ready.push_back({nullptr, input_failure{code_of(status), std::move(message)}});
    }
    [[noreturn]] void unreadable(std::string_view recognised, const std::string& reason) const {
        throw input_failure{code_of(exit_code::not_found), unreadable_message(recognised, reason)};
    }

    void start();
    void read_table();
    // Feeds lines until two patterns wait or the file ends.
    void pull();
};

void pattern_stream::state::start() {
    started = true;
    std::string reason;
    if (!file.open(path, reason)) unreadable({}, reason);
    std::vector<char>& head = storage.line_buffer;
    if (!read_input_head(file, head, reason)) unreadable({}, reason);
    format = &format_of({head.data(), head.size()});
    // The readers' sets as the report's reader takes them, but left in their own values.
    const input_take take = [this](input_set& set) {
        ++read;
        if (set.fault == input_fault::none)
            if (std::string why = frequency_fault(set.grid.frequency_mhz); !why.empty()) {
                set.fault = input_fault::malformed;
                set.detail = std::move(why);
            }
        if (set.fault != input_fault::none)
            return refuse(set.fault == input_fault::grid ? exit_code::grid : exit_code::malformed,
                          std::string(format->prefix) + set.detail);
        auto p = std::make_shared<module_pattern>();
        p->grid = std::move(set.grid);
        p->values = stored_of(set.values);
        p->input_format = format->name;
        p->format = format->words;
        p->message_prefix = format->prefix;
        hand(std::move(p));
    };
    if (format->read_file != nullptr) {
        format->read_file(path, take);
        ended = true;
    } else if (format->make_reader != nullptr) {
        reader = format->make_reader(take);
        lines.emplace(file, storage.line_buffer);
    } else {
        read_table();
    }
}

// A far-field table is read whole, on whatever grid its azimuth labels show.
void pattern_stream::state::read_table() {
    ended = true;
    std::string reason;
    const bool whole = read_table_input(
        file, storage,
        [this](const input_pattern& in) {
            if (in.status != exit_code::ok) return refuse(in.status, in.message);
            auto p = std::make_shared<module_pattern>();
            p->grid = *in.grid;
            p->input_format = in.format;
            p->format = in.source;
            hand(std::move(p));
        },
        reason);
    if (!whole) unreadable({}, reason);
}

void pattern_stream::state::pull() {
    while (ready.size() < 2 && !ended) {
        std::string_view line;
        // A reader stops being fed at its first refusal; a byte order mark before the first
        // line is passed over.
        if (!reader->stopped() && lines->next(line)) {
            reader->line(first_line ? without_bom(line) : line);
            first_line = false;
            continue;
        }
        if (lines->failed()) unreadable(format->words, lines->reason());
        reader->end();
        if (reader->again()) {
            lines.emplace(file, storage.line_buffer);
            first_line = true;
            continue;
        }
        ended = true;
        // A reader that found no pattern after all (nec2c's banner without one) leaves the file
        // to the table reader, which says what is wrong with it, as in the report.
        if (read == 0) read_table();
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
    // Not one of the report's inputs: the set's input_format says so.
    p->input_format = "arrays";
    p->format = "arrays";
    return p;
}

std::shared_ptr<const module_pattern> pattern_of_fields(const std::vector<double>& theta_deg,
                                                        const std::vector<double>& phi_deg,
                                                        const double* e_theta, const double* e_phi,
                                                        double frequency_mhz, bool over_ground,
                                                        std::string name) {
    // A field of no power is written as the readers write it.
    std::vector<double> power_db(theta_deg.size() * phi_deg.size());
    for (std::size_t k = 0; k < power_db.size(); ++k) {
        const double power = e_theta[2 * k] * e_theta[2 * k] +
                             e_theta[2 * k + 1] * e_theta[2 * k + 1] + e_phi[2 * k] * e_phi[2 * k] +
                             e_phi[2 * k + 1] * e_phi[2 * k + 1];
        if (!std::isfinite(power)) throw option_failure{"the fields' power is not finite"};
        power_db[k] = power > 0 ? 10 * portable::log10(power) : no_gain_db;
    }
    return pattern_of_grid(theta_deg, phi_deg, power_db.data(), stored_values::field_power_db,
                           frequency_mhz, over_ground, std::move(name));
}

struct evaluation_options::state {
    run_request request; // the computation options as the option table took them
    float t_sky = 0, t_earth = 0;
    sky_profile profile;
    run_conditions conditions;
};

evaluation_options::evaluation_options() : state_(std::make_unique<state>()) {}
evaluation_options::~evaluation_options() = default;
evaluation_options::evaluation_options(evaluation_options&&) noexcept = default;

namespace {

// The table's computation options that evaluate() takes by name: the temperatures and the sky
// table have arguments of their own.
const option_entry* named_option(std::string_view name) {
    const option_entry* entry = find_option(name);
    if (entry == nullptr || entry->kind != option_kind::computation) return nullptr;
    if (name == "--sky" || name == "--sky-table" || name == "--earth") return nullptr;
    return entry;
}

} // namespace

bool evaluation_options::is_option(std::string_view name) {
    return named_option(name) != nullptr;
}

std::vector<std::string> evaluation_options::option_names() {
    std::vector<std::string> names;
    for (const option_entry& entry : option_table())
        if (named_option(entry.long_name) != nullptr) names.emplace_back(entry.long_name);
    return names;
}

void evaluation_options::take(std::string_view name, const std::string& value) {
    const option_entry* entry = named_option(name);
    if (entry == nullptr) throw option_failure{"unknown option " + std::string(name)};
    std::string why;
    if (!entry->reader(name, value.c_str(), state_->request, why)) throw option_failure{why};
}

void evaluation_options::sky_temperature(const std::string& value) {
    std::string why;
    if (!read_temperature(value.c_str(), "Sky", state_->t_sky, why)) throw option_failure{why};
    state_->request.given.sky = true;
}

void evaluation_options::earth_temperature(const std::string& value) {
    std::string why;
    if (!read_temperature(value.c_str(), "Earth", state_->t_earth, why)) throw option_failure{why};
    state_->request.given.earth = true;
}

void evaluation_options::sky_table_text(std::string_view text) {
    state_->request.given.sky_table = true;
    const sky_table_result read = read_sky_table(text, 9999999.0f, state_->profile);
    if (!read.ok)
        throw input_failure{code_of(exit_code::malformed), "the sky table: " + read.reason};
}

void evaluation_options::sky_table_file(const std::string& path) {
    state_->request.given.sky_table = true;
    std::string why;
    int code = 0;
    if (!read_sky_table_file(path, state_->profile, why, code)) throw input_failure{code, why};
}

void evaluation_options::settle() {
    state& s = *state_;
    if (const std::vector<option_clash> clashes = option_clashes(s.request.given); !clashes.empty())
        throw option_failure{clashes.front().why};
    // As tervala-report --json makes them: no cuts, which only the plot and the page draw.
    s.conditions = conditions_of(s.request, s.t_sky, s.t_earth,
                                 s.request.given.sky_table ? &s.profile : nullptr,
                                 s.request.given.chain, false);
}

struct evaluation::state {
    std::string json;
    tervala::exit_code status = tervala::exit_code::ok;
};

evaluation::evaluation() : state_(std::make_unique<state>()) {}
evaluation::~evaluation() = default;
evaluation::evaluation(evaluation&&) noexcept = default;

const std::string& evaluation::json() const {
    return state_->json;
}

int evaluation::exit_code() const {
    return code_of(state_->status);
}

evaluation evaluate(const module_pattern& p, const evaluation_options& options) {
    // Each thread keeps its scratch from call to call, as the report's workers do.
    thread_local integration_storage storage;
    const run_conditions& conditions = options.state_->conditions;
    const report_settings& settings = conditions.settings;
    result_set r;
    if (p.values == stored_values::gain_dbi) {
        r = evaluate_pattern(p.name, p.grid, settings, storage);
    } else {
        input_set set;
        set.grid = p.grid;
        set.values = engine_values(p.values);
        make_gains(set, settings.efficiency, settings.efficiency_given, settings.integration,
                   storage);
        if (set.fault != input_fault::none)
            throw input_failure{code_of(exit_code::malformed),
                                std::string(p.message_prefix) + set.detail};
        r = evaluate_pattern(p.name, set.grid, settings, storage);
    }
    r.input_format = p.input_format;
    r.frequency_mhz = p.frequency_mhz;
    r.swept = p.swept;
    evaluation e;
    e.state_->status = r.status;
    // One set of a run of the report in JSON: its member of "tables", without the list's
    // indentation before it.
    report_run run(conditions, output_form::json, false);
    std::string json = run.add(std::move(r)).text;
    e.state_->json = json.substr(std::min(json.find('{'), json.size()));
    return e;
}

void itu_sky(const evaluation_options& options, std::vector<double>& elevation_deg,
             std::vector<double>& t_k) {
    const report_settings& s = options.state_->request.given.settings;
    if (!(s.frequency_mhz > 0)) throw option_failure{"the sky model needs a frequency"};
    const sky_profile profile = itu_sky_profile(s.frequency_mhz, s.water_vapour_g_m3);
    elevation_deg = profile.elevation_deg;
    t_k.assign(profile.t_k.begin(), profile.t_k.end());
}

} // namespace tervala::python
