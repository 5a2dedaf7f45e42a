// The run model: results delivered as they come, the outputs of the whole run at the end.
#include "report/run/report_run.h"

#include "report/model/output_escape.h"
#include "report/render/html_report.h"
#include "report/render/set_conditions.h"
#include "report/render/svg_plot.h"

namespace tervala {

// keep_json_ needs keep_sets_, because add() appends to json_sets_ only inside its keep_sets_
// branch.
report_run::report_run(run_conditions conditions, output_form form, bool keep_sets, bool keep_json)
    : conditions_(std::move(conditions)), form_(form), keep_sets_(keep_sets),
      keep_json_(keep_sets && keep_json) {
    // The system column exists from the start when the settings carry a receiving chain; the other
    // columns are switched on by the sets in add().
    columns_.system = conditions_.settings.system != nullptr;
}

std::string report_run::begin() const {
    return form_ == output_form::json ? json_begin(conditions_) : std::string();
}

// For a set of a sweep, frequency_label adds its frequency, so the sets of one file stay apart in
// messages.
std::string shown_name(const result_set& set) {
    std::string shown = visible_text(set.name);
    if (set.swept) shown += ", " + frequency_label(set.frequency_mhz);
    return shown;
}

set_delivery report_run::add(result_set&& set) {
    set_delivery d;
    // Computed before the set can be moved into sets_ at the end of add().
    const std::string shown = shown_name(set);
    // A set that failed gives its message first, then one note for each warning, all through
    // visible_text.
    if (set.status != exit_code::ok) d.notes.push_back(shown + ": " + visible_text(set.message));
    for (const std::string& warning : set.warnings)
        d.notes.push_back(shown + ": warning: " + visible_text(warning));
    // The columns are known once every set is: a sweep adds its frequency.
    columns_.conditions = columns_.conditions || states_conditions(set, conditions_);
    columns_.frequency = columns_.frequency || set.swept || columns_.conditions;
    columns_.sefd = columns_.sefd || (set.has_system && set.physics_frequency_mhz > 0);
    std::string json;
    if (form_ == output_form::json || keep_json_) {
        // first_json_ tells json_table whether this is the run's first table. It is cleared even
        // when the JSON is only kept, not streamed.
        json = json_table(set, first_json_);
        first_json_ = false;
    }
    switch (form_) {
    case output_form::text:
        // A blank line between sets, built without "" + std::string, which GCC 12 at -O3
        // takes for an overlapping copy.
        if (set.summary_shown) {
            // The first shown summary, or the first after next_file(), gets no leading newline;
            // each later one gets one '\n'. A set whose summary is not shown leaves first_text_
            // unchanged.
            d.text.assign(first_text_ ? 0 : 1, '\n');
            d.text += report_text(set, conditions_);
            first_text_ = false;
        }
        break;
    case output_form::csv:
        // CSV streams nothing per set; it is written whole by finish().
        break;
    case output_form::json:
        d.text = json;
        break;
    }
    if (keep_sets_) {
        if (keep_json_) json_sets_ += json;
        // The set is moved in, so the caller's object is left moved-from. Without keep_sets_
        // nothing is kept, and csv(), svg(), html() and complete() see no sets.
        sets_.push_back(std::move(set));
    }
    return d;
}

std::string report_run::finish() const {
    switch (form_) {
    case output_form::csv:
        return csv();
    case output_form::json:
        return json_end();
    case output_form::text:
        break;
    }
    return {};
}

std::string report_run::csv() const {
    std::string csv = csv_header(columns_);
    for (const result_set& set : sets_)
        csv += csv_rows(set, conditions_, columns_);
    return csv;
}

std::string report_run::json() const {
    // Built from the kept JSON, whatever form_ streams; it is empty between the ends unless
    // keep_json_.
    return json_begin(conditions_) + json_sets_ + json_end();
}

std::size_t report_run::complete() const {
    std::size_t count = 0;
    for (const result_set& set : sets_)
        count += set.status == exit_code::ok ? 1 : 0;
    return count;
}

bool report_run::any_complete() const {
    return complete() > 0;
}

std::string report_run::svg() const {
    return svg_plot(sets_, conditions_);
}

std::string report_run::html() const {
    return html_report(sets_, conditions_);
}

run_conditions conditions_of(const run_request& request, float t_sky, float t_earth,
                             const sky_profile* profile, const receiving_chain& chain,
                             bool keep_cuts) {
    run_conditions c;
    report_settings& s = c.settings;
    s = settled_settings(request.given);
    // A sky table of one temperature is that temperature.
    s.t_sky = profile != nullptr ? profile->t_k.front() : t_sky;
    s.t_earth = t_earth;
    // A table that does not vary is reduced to its single temperature (set above), so the sky
    // pointer is left null and the run takes the t_sky path.
    s.sky = profile != nullptr && !profile->constant() ? profile : nullptr;
    // A chain with no part given leaves system null, so there is no system column and no SEFD from
    // the chain.
    s.system = has_system(chain) ? &chain : nullptr;
    s.keep_cuts = keep_cuts;
    // The table's name is recorded only when the request named one.
    if (request.sky_table != nullptr) c.sky_name = request.sky_table;
    return c;
}

} // namespace tervala
