// The report engine for the web page: the page puts its files in memory, gives the options as the
// command line names them, then asks for each file's results and, after the last, for the run's
// CSV, JSON, plot and page. Every answer is text for the page to show or offer as it is; it stays
// valid until the next call.
#include <emscripten.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/memory_files.h"
#include "report/evaluation/result_sets.h"
#include "report/run/option_table.h"
#include "report/run/option_values.h"
#include "report/run/report_run.h"
#include "report/run/run_options.h"

using namespace tervala;

namespace {

// The options of the next run, as tervala-report's arguments give them, read as they come.
struct page_options {
    run_request request;
    std::deque<std::string> values; // the values given, which the request points into
    float t_sky = 0;
    float t_earth = 0;
    sky_profile profile; // of --sky-table, read when it is given
};

// What the page's calls share: one engine per module, the page's own and its worker's.
struct engine_state {
    page_options options;
    // The run, with what its conditions point at.
    sky_profile profile;
    receiving_chain chain;
    report_storage storage;
    std::optional<report_run> run;
    std::string notes;  // the last file's notes
    std::string answer; // the last answer given
};

engine_state state;
page_options& options = state.options;

const char* reply(std::string text) {
    state.answer = std::move(text);
    return state.answer.c_str();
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

// One option of tervala-report with its value (--sky-table naming a stored file), taken by the
// option table's reader and checked as the command line checks it: empty when it is taken, else
// why not. Either way it counts as given for tervala_clashes.
EMSCRIPTEN_KEEPALIVE const char* tervala_option(const char* option, const char* value) {
    const std::string name = option;
    const option_entry* entry = find_option(name);
    if (entry == nullptr || entry->kind != option_kind::computation)
        return reply("unknown option " + name);
    // The request keeps the values it is given: they live as long as the options.
    options.values.emplace_back(value);
    const char* kept = options.values.back().c_str();
    run_request& request = options.request;
    std::string why;
    if (!entry->reader(entry->long_name, kept, request, why)) return reply(why);
    // The values the command line checks after the rules between options, checked at once.
    if (name == "--sky") {
        read_temperature(kept, "Sky", options.t_sky, why);
    } else if (name == "--earth") {
        read_temperature(kept, "Earth", options.t_earth, why);
    } else if (name == "--sky-table") {
        int code = 0;
        options.profile = {};
        if (!read_sky_table_file(kept, options.profile, why, code)) request.sky_table = nullptr;
    }
    return reply(why);
}

// The rules between the options given that they break, as tervala-report checks them: one line
// each, the option it concerns, a tab and why.
EMSCRIPTEN_KEEPALIVE const char* tervala_clashes() {
    std::string lines;
    for (const option_clash& clash : option_clashes(options.request.given))
        lines.append(clash.option).append("\t").append(clash.why).append("\n");
    return reply(std::move(lines));
}

// Starts a run with the options given, which break no rule: the outputs of the run before are
// gone.
EMSCRIPTEN_KEEPALIVE void tervala_begin() {
    state.chain = options.request.given.chain;
    state.profile = options.profile;
    state.storage = report_storage{};
    const bool sky_table = options.request.sky_table != nullptr;
    state.run.emplace(conditions_of(options.request, options.t_sky, options.t_earth,
                                    sky_table ? &state.profile : nullptr, state.chain, true),
                      output_form::text, true, true);
    memory_files::observe_reads(observe);
}

// The results of stored file `name` as tervala-report's text shows them for that file alone;
// what they should be read with is kept for tervala_file_notes.
EMSCRIPTEN_KEEPALIVE const char* tervala_report_file(const char* name) {
    std::string text;
    state.notes.clear();
    report_run& run = *state.run;
    run.next_file();
    for (result_set& r : make_result_sets(name, run.conditions().settings, state.storage)) {
        const set_delivery d = run.add(std::move(r));
        text += d.text;
        for (const std::string& note : d.notes)
            state.notes += note + "\n";
    }
    return reply(std::move(text));
}

// What the last file's results should be read with, one line each: why a result set has no
// (complete) report, as tervala-report says it, and the warnings of the complete ones.
EMSCRIPTEN_KEEPALIVE const char* tervala_file_notes() {
    return reply(state.notes);
}

// The run's CSV and JSON as tervala-report --csv and --json write them for every file so far.
EMSCRIPTEN_KEEPALIVE const char* tervala_csv() {
    return reply(state.run->csv());
}

EMSCRIPTEN_KEEPALIVE const char* tervala_json() {
    return reply(state.run->json());
}

// The plot and the page of --plot and --html; empty when no file has a complete report.
EMSCRIPTEN_KEEPALIVE const char* tervala_svg() {
    return reply(state.run->any_complete() ? state.run->svg() : std::string());
}

EMSCRIPTEN_KEEPALIVE const char* tervala_html() {
    return reply(state.run->any_complete() ? state.run->html() : std::string());
}

} // extern "C"
