// The shared options' entries and the checks of their values.
#include "report/options/shared_options.h"

#include "report/options/option_number.h"

namespace tervala {

namespace {

// Each list entry keeps only the names and texts a table tool needs; the page, unit, kind and
// reader fields are dropped by this expansion.
#define OPTION(long_name, short_name, value_name, unit, group, help, default_text, range,          \
               page_label, page_aside, page_unit, page_default, page_choices, kind, excludes,      \
               reader)                                                                             \
    shared_option{long_name, value_name, help, default_text, range},
// The array is built at compile time from the same list the report's help uses, so both show one
// text for each option.
constexpr shared_option entries[] = {
#include "report/options/shared_option_list.h"
};
#undef OPTION

} // namespace

// The search is linear, and the name must match exactly, leading dashes included. A name that is
// not in the list gives null.
const shared_option* find_shared_option(std::string_view name) {
    for (const shared_option& entry : entries)
        if (entry.long_name == name) return &entry;
    return nullptr;
}

bool read_shared_value(std::string_view name, const char* text, double& value, std::string& why) {
    // Each shared option's check is named here by hand; any other name gets the unknown-option
    // message.
    if (name == "--efficiency") return read_fraction(text, "--efficiency", value, why);
    why = "unknown option " + std::string(name);
    return false;
}

} // namespace tervala
