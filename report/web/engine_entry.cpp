// The report engine for the web page: the page puts its files in memory, gives the options as the
// command line names them, then asks for each file's results and, after the last, for the run's
// CSV, JSON, plot and page. Every answer is text for the page to show or offer as it is; it stays
// valid until the next call.
#include <emscripten.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/web/memory_files.h"
#include "report/evaluation/result_sets.h"
#include "report/model/output_escape.h"
#include "report/render/html_report.h"
#include "report/render/report_output.h"
#include "report/render/svg_plot.h"
#include "report/run/option_values.h"
#include "report/run/run_options.h"

using namespace tervala;

namespace {

// The options of the next run, as tervala-report's arguments give them.
struct page_options {
    run_options given;
    float t_sky = 0;
    float t_earth = 0;
    std::string sky_name; // a sky table instead of --sky
    sky_profile profile;
};

// What a run has computed so far, for the outputs that cover every file.
struct run_results {
    report_settings settings;
    sky_profile profile; // the settings point at it when the sky varies
    receiving_chain chain;
    std::string sky_name;
    report_storage storage;
    std::vector<table_report> kept;
    std::size_t last_file = 0; // where the last file's result sets begin in `kept`
    output_columns columns;
    std::string json_tables;
    bool first = true;
};

// What the page's calls share: one engine per module, the page's own and its worker's.
struct engine_state {
    page_options options;
    run_results run;
    std::string answer; // the last answer given
};

engine_state state;
page_options& options = state.options;
run_results& run = state.run;

const char* reply(std::string text) {
    state.answer = std::move(text);
    return state.answer.c_str();
}

// Whether a file has a complete report: without one there is no plot and no page, as on the
// command line.
bool any_complete() {
    for (const table_report& r : run.kept)
        if (r.status == report_status::ok) return true;
    return false;
}

plot_run plot_conditions() {
    plot_run conditions{run.settings.t_sky, run.settings.t_earth, run.settings.sky,
                        run.settings.system, run.sky_name};
    conditions.rotated = run.settings.tilt == tilt_rule::rotated;
    conditions.sky_model = run.settings.model != sky_model::none;
    return conditions;
}

EM_JS(void, tell_read, (double end, double size), {
    if (Module.onRead) Module.onRead(end, size);
});

void observe(int64_t end, int64_t size) {
    tell_read(static_cast<double>(end), static_cast<double>(size));
}

} // namespace

extern "C" {

// Room for the bytes of file `name`, which the page fills before it names the file.
EMSCRIPTEN_KEEPALIVE char* tervala_file_room(const char* name, std::size_t size) {
    return memory_files::make_room(name, size);
}

EMSCRIPTEN_KEEPALIVE void tervala_forget_file(const char* name) {
    memory_files::forget(name);
}

// Forgets the options given so far.
EMSCRIPTEN_KEEPALIVE void tervala_clear_options() {
    options = page_options{};
}

// One option of tervala-report with its value (--sky-table naming a stored file), checked as the
// command line checks it: empty when it is taken, else why not. Either way it counts as given
// for tervala_clashes.
EMSCRIPTEN_KEEPALIVE const char* tervala_option(const char* option, const char* value) {
    const std::string name = option;
    std::string why;
    run_options& given = options.given;
    if (name == "--sky") {
        given.sky = true;
        read_temperature(value, "Sky", options.t_sky, why);
    } else if (name == "--earth") {
        given.earth = true;
        read_temperature(value, "Earth", options.t_earth, why);
    } else if (name == "--sky-table") {
        given.sky_table = true;
        int code = 0;
        options.profile = {};
        if (read_sky_table_file(value, options.profile, why, code)) options.sky_name = value;
    } else if (is_run_option(name)) {
        take_run_option(name, value, given, why);
    } else {
        why = "unknown option " + name;
    }
    return reply(why);
}

// The rules between the options given that they break, as tervala-report checks them: one line
// each, the option it concerns, a tab and why.
EMSCRIPTEN_KEEPALIVE const char* tervala_clashes() {
    std::string lines;
    for (const option_clash& clash : option_clashes(options.given))
        lines.append(clash.option).append("\t").append(clash.why).append("\n");
    return reply(std::move(lines));
}

// Starts a run with the options given, which break no rule: the outputs of the run before are
// gone.
EMSCRIPTEN_KEEPALIVE void tervala_begin() {
    run = run_results{};
    run.chain = options.given.chain;
    run.profile = options.profile;
    run.sky_name = options.sky_name;
    const bool sky_table = !options.sky_name.empty();
    report_settings& settings = run.settings;
    settings = settled_settings(options.given);
    // A sky table of one temperature is that temperature.
    settings.t_sky = sky_table ? run.profile.t_k.front() : options.t_sky;
    settings.t_earth = options.t_earth;
    settings.sky = sky_table && !run.profile.constant() ? &run.profile : nullptr;
    const bool system = has_system(run.chain);
    settings.system = system ? &run.chain : nullptr;
    settings.keep_cuts = true;
    run.columns.system = system;
    memory_files::observe_reads(observe);
}

// The results of stored file `name` as tervala-report's text shows them for that file alone.
EMSCRIPTEN_KEEPALIVE const char* tervala_report_file(const char* name) {
    std::string text;
    bool first_in_file = true;
    run.last_file = run.kept.size();
    for (table_report& r : make_result_sets(name, run.settings, run.storage)) {
        if (r.summary_shown) {
            text.append(first_in_file ? 0 : 1, '\n');
            text += report_text(r, run.settings);
            first_in_file = false;
        }
        run.json_tables += json_table(r, run.first);
        run.first = false;
        run.columns.frequency = run.columns.frequency || r.swept;
        run.columns.sefd = run.columns.sefd || (r.has_system && r.physics_frequency_mhz > 0);
        run.kept.push_back(std::move(r));
    }
    return reply(std::move(text));
}

// What the last file's results should be read with, one line each: why a result set has no
// (complete) report, as tervala-report says it, and the warnings of the complete ones.
EMSCRIPTEN_KEEPALIVE const char* tervala_file_notes() {
    std::string notes;
    for (std::size_t i = run.last_file; i < run.kept.size(); ++i) {
        const table_report& r = run.kept[i];
        std::string shown = visible_text(r.name);
        if (r.swept) shown += ", " + frequency_label(r.frequency_mhz);
        if (r.status != report_status::ok) notes += shown + ": " + visible_text(r.message) + "\n";
        for (const std::string& warning : r.warnings)
            notes += shown + ": warning: " + visible_text(warning) + "\n";
    }
    return reply(std::move(notes));
}

// The run's CSV and JSON as tervala-report --csv and --json write them for every file so far.
EMSCRIPTEN_KEEPALIVE const char* tervala_csv() {
    std::string csv = csv_header(run.columns);
    for (const table_report& r : run.kept)
        csv += csv_rows(r, run.settings, run.columns);
    return reply(std::move(csv));
}

EMSCRIPTEN_KEEPALIVE const char* tervala_json() {
    return reply(json_begin(run.settings.t_sky, run.settings.t_earth,
                            {run.settings.sky, run.settings.system, &run.settings}) +
                 run.json_tables + json_end());
}

// The plot and the page of --plot and --html; empty when no file has a complete report.
EMSCRIPTEN_KEEPALIVE const char* tervala_svg() {
    return reply(any_complete() ? svg_plot(run.kept, plot_conditions()) : std::string());
}

EMSCRIPTEN_KEEPALIVE const char* tervala_html() {
    return reply(any_complete() ? html_report(run.kept, plot_conditions()) : std::string());
}

} // extern "C"
