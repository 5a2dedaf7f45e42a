// The numbers given with options, read as numbers in data files are and checked against their
// ranges, so that every program refuses a value with the same words.
#pragma once

#include <string>

namespace tervala {

// A number given with an option, read as numbers in data files are (one reader for both); what
// is not one gives `wanted`, the value (control characters as \xNN) and its fault in `why`. A
// number beyond the double range is infinite, for the caller's range check to refuse.
bool read_option_number(const char* text, const std::string& wanted, double& value,
                        std::string& why);

// A ratio above 0 and at most 1 given with `option`. False with the message in `why`.
bool read_fraction(const char* text, const char* option, double& value, std::string& why);

} // namespace tervala
