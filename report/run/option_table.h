// The options of every program, defined once (report/run/option_list.h): each with its names,
// value, unit, group, help line, default, range, the page's label and default, its kind, the
// options it excludes and the reader that takes and checks its value. The command line is parsed
// from it by the GNU conventions, --help is made of it, and the man page's OPTIONS and the page's
// fields are made of the same list by tools/option_pages.py. A new option is one entry there and
// its reader here.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "report/model/exit_code.h"
#include "report/run/run_request.h"

namespace tervala {

enum class option_kind {
    computation, // what is computed: the same on the command line and the page
    output,      // what is written
    run,         // how the program runs
};

// Takes the option's value (null for a flag) into the request; false with the message in `why`.
using option_reader = bool (*)(std::string_view name, const char* value, run_request& request,
                               std::string& why);

struct option_entry {
    std::string_view long_name;  // "--sky"
    char short_name;             // 'j', or 0
    std::string_view value_name; // "K"; empty for a flag
    std::string_view unit;
    std::string_view group; // the heading --help lists it under
    std::string_view help;  // one line
    std::string_view default_text;
    std::string_view range;
    std::string_view page_label; // HTML; empty when the page has no field for it
    std::string_view page_aside;
    std::string_view page_unit;
    std::string_view page_default;
    std::string_view page_choices;
    option_kind kind;
    std::string_view excludes; // the options it may not be given with, separated by blanks
    option_reader reader;
};

std::span<const option_entry> option_table();

// The entry of long name `name` ("--sky"), or null.
const option_entry* find_option(std::string_view name);

// The command line's arguments (after the program's name) parsed by the table: `--opt value`,
// `--opt=value`, `-j2`, `-j 2`, `--` ending the options; long names whole, never abbreviated; a
// value may start with '-'. False with the message in `why` (for exit code 2).
bool parse_arguments(int count, const char* const* arguments, run_request& request,
                     std::string& why);

// The rule an option breaks by being given beside the options of `given` (names that the table
// says exclude each other), or an empty text.
std::string excluded_by(std::string_view name, std::span<const std::string_view> given);

// --help's option lines, grouped as the table groups them.
std::string options_help();

} // namespace tervala
