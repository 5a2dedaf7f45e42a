// The run's record: its date and its command line.
#include "report/model/run_record.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tervala {

namespace {

using seconds_t = std::chrono::seconds;

seconds_t seconds_of(std::time_t t) {
    return seconds_t{static_cast<long long>(t)};
}

} // namespace

std::string run_record::command_line() const {
    std::string line;
    for (const std::string& a : arguments) {
        if (!line.empty()) line += ' ';
        // An empty argument counts as not plain, so it is written as '' and does not vanish from
        // the line.
        const bool plain =
            !a.empty() && a.find_first_of(" \t\n'\"\\$`*?[]#&;|<>()") == std::string::npos;
        if (plain) {
            line += a;
            continue;
        }
        line += '\'';
        for (char c : a)
            line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += '\'';
    }
    return line;
}

std::string iso_date(std::time_t seconds) {
    using namespace std::chrono;
    const sys_seconds when{seconds_of(seconds)};
    // floor to whole days keeps the time of day from 0 to 86399 seconds, e.g. 86461 gives day
    // 1970-01-02 and 00:01:01.
    const sys_days day = floor<days>(when);
    const year_month_day date{day};
    const hh_mm_ss<seconds_t> time{when - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

std::time_t run_time(const char* source_date_epoch) {
    if (source_date_epoch != nullptr && *source_date_epoch != 0) {
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(source_date_epoch, &end, 10);
        // The value is taken only when strtoll read the whole string without overflow and it is
        // not negative; anything else, like an empty value, falls back to the current time.
        if (errno == 0 && *end == 0 && value >= 0) return static_cast<std::time_t>(value);
    }
    return std::time(nullptr);
}

} // namespace tervala
