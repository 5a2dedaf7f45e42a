// The run model that both front ends drive: begin with the run's conditions, add each result set
// as it comes (its text and its notes back at once), finish with the outputs that cover every
// set (CSV, JSON, the plot and the page). The command line and the page's engine keep only
// their I/O: reading arguments or fields, writing files or answering the page.
#pragma once

#include <string>
#include <vector>

#include "report/model/result_set.h"
#include "report/model/run_conditions.h"
#include "report/render/report_output.h"
#include "report/run/run_request.h"

namespace tervala {

// What adding one result set gives: the lines a front end shows or writes as they come.
struct set_delivery {
    std::string text;               // the set's part of the streamed output (text or JSON)
    std::vector<std::string> notes; // "NAME: why" for a set without a complete report, then
                                    // "NAME: warning: ..." for each warning (visible text)
};

class report_run {
  public:
    // `form` is what add() streams; the sets are kept for the outputs of the whole run when
    // `keep_sets` (CSV, the plot, the page; also JSON with `keep_json`).
    report_run(run_conditions conditions, output_form form, bool keep_sets, bool keep_json = false);

    const run_conditions& conditions() const { return conditions_; }

    // The head of the streamed output (JSON's opening), before the first set.
    std::string begin() const;
    set_delivery add(result_set&& set);
    // The next sets are another file's: the streamed text starts afresh (the page shows each
    // file's text apart).
    void next_file() { first_text_ = true; }
    // The tail of the streamed output: CSV (which waits for every set, a sweep adds a column)
    // or JSON's end; nothing for text.
    std::string finish() const;

    // Every set so far as CSV and as a whole JSON document, whatever the streamed form.
    std::string csv() const;
    std::string json() const;
    // Whether some set has a complete report: without one there is no plot and no page.
    bool any_complete() const;
    std::string svg() const;
    std::string html() const;
    // The sets kept, and how many of them have a complete report.
    const std::vector<result_set>& sets() const { return sets_; }
    std::size_t complete() const;

  private:
    run_conditions conditions_;
    output_form form_;
    bool keep_sets_, keep_json_;
    std::vector<result_set> sets_;
    output_columns columns_;
    std::string json_sets_; // every set's JSON, for json()
    bool first_text_ = true, first_json_ = true;
};

// The conditions of a request whose options break no rule: the temperatures read, the settings
// settled, `profile` (the sky table's contents, read by the caller) and `chain` pointed at. Both
// must outlive the conditions.
run_conditions conditions_of(const run_request& request, float t_sky, float t_earth,
                             const sky_profile* profile, const receiving_chain& chain,
                             bool keep_cuts);

// A set's name as messages show it: visible text, ", F MHz" for a frequency of a sweep.
std::string shown_name(const result_set& set);

} // namespace tervala
