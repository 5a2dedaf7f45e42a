// What a command line (or the page) asks of a run: the options as the option table took them
// and the inputs. Values whose checks wait for the rules between options (the temperatures and
// the sky table) are kept as given.
#pragma once

#include <string>
#include <vector>

#include "report/run/run_options.h"

namespace tervala {

enum class output_form { text, csv, json };

struct run_request {
    run_options given;         // the options that say what is computed
    const char* sky = nullptr; // --sky, --sky-table and --earth as given
    const char* sky_table = nullptr;
    const char* earth = nullptr;
    output_form form = output_form::text;
    const char* plot = nullptr; // --plot FILE.svg
    const char* html = nullptr; // --html FILE.html
    unsigned jobs = 0;          // 0: one per core
    bool help = false, version = false;
    std::vector<std::string> inputs;
};

} // namespace tervala
