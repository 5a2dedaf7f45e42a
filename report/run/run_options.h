// The options that say what a run computes, taken one at a time as the command line and the web
// page give them, and the rules between them: both front ends refuse with the same words. The
// sky and earth temperatures and the sky table stay the caller's (the command line reads them
// last); the caller says whether they were given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/system_noise.h"
#include "report/model/report_settings.h"

namespace tervala {

struct run_options {
    report_settings settings; // the physics, the integration and the efficiency
    receiving_chain chain;
    // Given, whether taken or refused, for the rules between options.
    bool sky = false, sky_table = false, earth = false; // set by the caller
    bool integration = false;
    bool feed_loss = false, feed_temp = false;
    bool lna_nf = false, lna_gain = false;
    bool line_loss = false, line_temp = false;
    // The first option given that only the line-by-line sky model takes; empty for none.
    std::string_view atmosphere_option;
    bool galactic_temp = false, galactic_scale = false;
};

// Option `name` (one of the table's computation options) with its value, checked as the command
// line checks it. False with the message in `why`.
bool take_run_option(std::string_view name, const char* value, run_options& options,
                     std::string& why);

// A rule between options that the given ones break, and the option it is shown beside.
struct option_clash {
    std::string_view option;
    std::string why;
};

// Every rule broken, in the order the command line checks them; a rule that concerns two
// missing options names each.
std::vector<option_clash> option_clashes(const run_options& options);

// The settings of options that break no rule: a rotated horizon crosses the cells, so only the
// accurate rule integrates it.
report_settings settled_settings(const run_options& options);

// Whether the options give a receiving system behind the antenna.
bool has_system(const receiving_chain& chain);

} // namespace tervala
