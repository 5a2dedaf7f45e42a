// The options tervala-report shares with the table tools (report/options/shared_option_list.h):
// each entry's names and texts, and the check of its value, in a library that the tools link
// without the report engine or libhdf5.
#pragma once

#include <string>
#include <string_view>

namespace tervala {

struct shared_option {
    std::string_view long_name;  // "--efficiency"
    std::string_view value_name; // "E"
    std::string_view help;       // one line
    std::string_view default_text;
    std::string_view range;
};

// The shared option of long name `name`, or null.
const shared_option* find_shared_option(std::string_view name);

// The value of shared option `name` checked as every program checks it. False with the message
// in `why`.
bool read_shared_value(std::string_view name, const char* text, double& value, std::string& why);

} // namespace tervala
