// What a report records about the run that made it: the tool and its version, the date (UTC,
// from SOURCE_DATE_EPOCH when set, so that outputs can be compared byte for byte) and the
// arguments as given.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace tervala {

struct run_record {
    std::string generator;              // "tervala-report 1.56"
    std::string date;                   // ISO 8601 UTC, e.g. 2026-12-14T17:45:00Z
    std::vector<std::string> arguments; // after the program's name

    // The arguments as one line, each quoted where a shell would need it.
    std::string command_line() const;
};

// The date of `seconds` since 1970 as ISO 8601 UTC.
std::string iso_date(std::time_t seconds);

// The run's date: SOURCE_DATE_EPOCH's value when it is a whole number of seconds, else now.
std::time_t run_time(const char* source_date_epoch);

} // namespace tervala
