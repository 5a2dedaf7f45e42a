// The option table, its readers and the parser of the command line.
#include "report/run/option_table.h"

#include <cmath>
#include <vector>

#include "core/command_line.h"
#include "report/model/output_escape.h"
#include "report/run/option_values.h"

namespace tervala {

namespace {

// The readers named by the entries of option_list.h.

bool take_sky(std::string_view, const char* value, run_request& r, std::string&) {
    // Keeps the value's text as given and records that the option was seen.
    r.sky = value;
    r.given.sky = true;
    return true;
}

bool take_sky_table(std::string_view, const char* value, run_request& r, std::string&) {
    r.sky_table = value;
    r.given.sky_table = true;
    return true;
}

bool take_earth(std::string_view, const char* value, run_request& r, std::string&) {
    r.earth = value;
    r.given.earth = true;
    return true;
}

// One reader for many options: the option's name is passed on, so the shared reader can tell which
// value it is taking.
bool take_run_value(std::string_view name, const char* value, run_request& r, std::string& why) {
    return take_run_option(name, value, r.given, why);
}

// --csv and --json both set the form; --json excludes --csv, so the two never meet in one run.
bool take_csv(std::string_view, const char*, run_request& r, std::string&) {
    r.form = output_form::csv;
    return true;
}

bool take_json(std::string_view, const char*, run_request& r, std::string&) {
    r.form = output_form::json;
    return true;
}

bool take_plot(std::string_view, const char* value, run_request& r, std::string&) {
    r.plot = value;
    return true;
}

bool take_html(std::string_view, const char* value, run_request& r, std::string&) {
    r.html = value;
    return true;
}

// The value must read as a number and then be whole and in 1..1024: "2.5" fails the floor test,
// and "0" or "2000" fail the range.
bool take_jobs(std::string_view, const char* value, run_request& r, std::string& why) {
    const std::string wanted = "--jobs needs a whole count 1..1024";
    double n = 0;
    if (!read_option_number(value, wanted, n, why)) return false;
    if (n < 1 || n > 1024 || n != std::floor(n)) {
        why = wanted + ": " + value;
        return false;
    }
    r.jobs = static_cast<unsigned>(n);
    return true;
}

bool take_help(std::string_view, const char*, run_request& r, std::string&) {
    r.help = true;
    return true;
}

bool take_version(std::string_view, const char*, run_request& r, std::string&) {
    r.version = true;
    return true;
}

// Each OPTION entry becomes one aggregate initialiser with a trailing comma, its kind written as a
// bare name and prefixed with option_kind:: here.
#define OPTION(long_name, short_name, value_name, unit, group, help, default_text, range,          \
               page_label, page_aside, page_unit, page_default, page_choices, kind, excludes,      \
               reader)                                                                             \
    option_entry{long_name,    short_name,                                                         \
                 value_name,   unit,                                                               \
                 group,        help,                                                               \
                 default_text, range,                                                              \
                 page_label,   page_aside,                                                         \
                 page_unit,    page_default,                                                       \
                 page_choices, option_kind::kind,                                                  \
                 excludes,     reader},
// Kept in the list's order, which is the order in which help lists the options and exclusions are
// searched.
constexpr option_entry entries[] = {
#include "report/run/option_list.h"
};
#undef OPTION

// The names of a blank-separated list.
std::vector<std::string_view> words_of(std::string_view list) {
    // A blank at the front means an empty word, which is skipped, so doubled blanks are harmless:
    // "a  b" gives "a" and "b", and "" gives none.
    std::vector<std::string_view> words;
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        if (blank != 0) words.push_back(list.substr(0, blank));
        if (blank == std::string_view::npos) break;
        list.remove_prefix(blank + 1);
    }
    return words;
}

bool listed(std::string_view list, std::string_view name) {
    for (std::string_view word : words_of(list))
        if (word == name) return true;
    return false;
}

// "--a and --b exclude each other", or for an option that excludes several "--a excludes --b
// and --c".
std::string exclusion_text(const option_entry& excluding) {
    // With one other option: "--sky and --sky-table exclude each other"; with two, as for
    // --sky-model: "--sky-model excludes --sky and --sky-table".
    const std::vector<std::string_view> others = words_of(excluding.excludes);
    if (others.size() == 1)
        return std::string(others.front()) + " and " + std::string(excluding.long_name) +
               " exclude each other";
    std::string text = std::string(excluding.long_name) + " excludes ";
    for (std::size_t k = 0; k < others.size(); ++k)
        text.append(k == 0 ? "" : k + 1 == others.size() ? " and " : ", ").append(others[k]);
    return text;
}

// Entries without a short name hold 0, so they are skipped and never match.
const option_entry* find_short(char name) {
    for (const option_entry& entry : entries)
        if (entry.short_name != 0 && entry.short_name == name) return &entry;
    return nullptr;
}

} // namespace

std::span<const option_entry> option_table() {
    return entries;
}

// An exact, linear match on the whole long name; abbreviations are not found.
const option_entry* find_option(std::string_view name) {
    for (const option_entry& entry : entries)
        if (entry.long_name == name) return &entry;
    return nullptr;
}

// Both directions are checked: an earlier option that lists this one, or this one listing an
// earlier option; the first clash in the order given wins. Unknown names are skipped, and so is
// the same name, so repeating an option is not a clash.
std::string excluded_by(std::string_view name, std::span<const std::string_view> given) {
    const option_entry* self = find_option(name);
    for (std::string_view other : given) {
        const option_entry* entry = find_option(other);
        if (entry == nullptr || other == name) continue;
        if (listed(entry->excludes, name)) return exclusion_text(*entry);
        if (self != nullptr && listed(self->excludes, other)) return exclusion_text(*self);
    }
    return {};
}

bool parse_arguments(int count, const char* const* arguments, run_request& request,
                     std::string& why) {
    // Long names of the options accepted so far, so of two options that exclude each other the
    // later one is refused.
    std::vector<std::string_view> given;
    bool options_end = false;
    for (int i = 0; i < count; ++i) {
        const char* const argument = arguments[i];
        const std::string_view a = argument;
        // A lone "-", anything not starting with '-' and everything after "--" are input names.
        if (options_end || a.size() < 2 || a[0] != '-') {
            request.inputs.emplace_back(a);
            continue;
        }
        if (a == "--") {
            options_end = true;
            continue;
        }
        const option_entry* entry = nullptr;
        const char* attached = nullptr;
        std::string_view shown;
        // split_option separates "--opt=value" into the name and the attached value.
        if (a[1] == '-') {
            const option_argument split = split_option(argument);
            shown = split.name;
            attached = split.attached;
            entry = find_option(split.name);
        } else {
            // A short option, its value attached (-j2) or the next argument (-j 2).
            shown = a.substr(0, 2);
            entry = find_short(a[1]);
            if (a.size() > 2) attached = argument + 2;
        }
        if (entry == nullptr) {
            // A long option is shown without its attached value; a short one is shown whole, so
            // "-x5" appears as "-x5".
            why = "unknown option " + std::string(a[1] == '-' ? shown : a);
            return false;
        }
        const char* value = nullptr;
        if (!entry->value_name.empty()) {
            if (attached == nullptr && i + 1 >= count) {
                why = "missing value after " + std::string(shown);
                return false;
            }
            // The next argument is taken as the value even when it starts with '-', so
            // "--site-height -100" works.
            value = attached != nullptr ? attached : arguments[++i];
        } else if (attached != nullptr) {
            // A flag given a value, such as "--csv=1" or "-h2", is refused.
            why = std::string(shown) + " takes no value";
            return false;
        }
        // Exclusions are checked before the reader runs, so a refused option never changes the
        // request.
        if (std::string clash = excluded_by(entry->long_name, given); !clash.empty()) {
            why = std::move(clash);
            return false;
        }
        if (!entry->reader(entry->long_name, value, request, why)) return false;
        // --help and --version answer at once, whatever follows them.
        if (request.help || request.version) return true;
        // Recorded only after its reader succeeds, so a failed option never takes part in later
        // exclusion checks.
        given.push_back(entry->long_name);
    }
    return true;
}

std::string options_help() {
    std::string text;
    std::string_view group;
    for (const option_entry& entry : entries) {
        // A heading is written whenever the group changes, so options of a group must be adjacent
        // in the list, or their heading repeats.
        if (entry.group != group) {
            group = entry.group;
            text.append("\n").append(group).append(":\n");
        }
        // "  -j, " and six blanks are the same width, so long names line up whether or not a short
        // name exists.
        std::string names = entry.short_name != 0 ? std::string("  -") + entry.short_name + ", "
                                                  : std::string(6, ' ');
        names.append(entry.long_name);
        if (!entry.value_name.empty()) names.append(" ").append(entry.value_name);
        // Help starts at column 30, or two blanks after a longer name: "
        // --galactic-reference-mhz F" is 32 characters, so its help starts at 34.
        names.resize(std::max<std::size_t>(names.size() + 2, 30), ' ');
        std::string line = names + std::string(entry.help);
        // A default is appended in parentheses, for example "(7.5)" for --water-vapour.
        if (!entry.default_text.empty()) line.append(" (").append(entry.default_text).append(")");
        text.append(line).append("\n");
    }
    return text;
}

} // namespace tervala
