// Where and when: the observing site and UTC times as the command line gives them, and a series
// of times. Every refusal names its option and says what was expected.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tervala::sky {

struct site {
    double latitude_deg = 0;  // geodetic, -90 .. 90
    double longitude_deg = 0; // east positive, -180 .. 360 as given
    double height_m = 0;      // above the WGS84 ellipsoid
    bool has_height = false;  // the height was given (it is also the atmosphere's site height)
};

// A UTC time: whole days since 2000-01-01 and the seconds into that day.
struct utc_time {
    int64_t day = 0;
    double seconds = 0; // 0 <= seconds < 86400
};

// "LAT,LON[,HEIGHT_M]" in degrees (east positive) and metres. On a fault false, with `why`.
bool parse_site(std::string_view text, site& out, std::string& why);

// ISO 8601 UTC "YYYY-MM-DDTHH:MM[:SS[.s]]Z", years 1900 .. 2200 (ERFA's Moon and Earth
// ephemerides are good over centuries). `option` names the option in the message.
bool parse_time(std::string_view text, std::string_view option, utc_time& out, std::string& why);

// The most rows a series may have: a year in 1-minute steps is about half of it.
inline constexpr int64_t most_series_rows = 1'000'000;

// start, start + step, ... up to end, end included when a step lands on it (within a
// microsecond). Refused: a step that is not positive, an end before the start, too many rows.
bool time_series(const utc_time& start, double step_minutes, const utc_time& end,
                 std::vector<utc_time>& out, std::string& why);

// The time's calendar date and time of day.
struct calendar_time {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
    double second = 0;
};
calendar_time calendar_of(const utc_time& t);

// "YYYY-MM-DDTHH:MM:SSZ", the seconds rounded to whole seconds.
std::string time_text(const utc_time& t);

// The time as ERFA's two-part UTC Julian date.
void utc_julian(const utc_time& t, double& jd1, double& jd2);

} // namespace tervala::sky
