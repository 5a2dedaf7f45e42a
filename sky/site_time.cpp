// Parsing of the site and of UTC times, and the series of times.
#include "sky/site_time.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <erfa.h>

#include "sky/sky_words.h"

namespace tervala::sky {

namespace {

// utc_time.day counts days from this modified Julian date; calendar_of adds it back.
constexpr double mjd_of_2000 = 51544; // 2000-01-01 as a modified Julian date

// `count` decimal digits at `at`.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    // The bounds are checked before any character is read, so a short text fails instead of
    // reading past its end. Signs and blanks are refused.
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

// The site takes two or three fields, and has_height records whether a height was given.
// Longitudes up to 360 are accepted, so east longitudes in 0 .. 360 pass as well as -180 .. 180.
// out is written only on success.
bool parse_site(std::string_view text, site& out, std::string& why) {
    auto parts = split(text, ',');
    site s;
    if (parts.size() < 2 || parts.size() > 3 || !number(parts[0], s.latitude_deg) ||
        !number(parts[1], s.longitude_deg) ||
        (parts.size() == 3 && !number(parts[2], s.height_m))) {
        why = "--site takes LAT,LON[,HEIGHT_M] in degrees (east positive) and metres, not \"" +
              std::string(text) + "\"";
        return false;
    }
    if (s.latitude_deg < -90 || s.latitude_deg > 90) {
        why = "--site: the latitude must lie between -90 and 90 degrees";
        return false;
    }
    if (s.longitude_deg < -180 || s.longitude_deg > 360) {
        why = "--site: the longitude must lie between -180 and 360 degrees";
        return false;
    }
    s.has_height = parts.size() == 3;
    if (s.has_height && (s.height_m < -500 || s.height_m > 10000)) {
        why = "--site: the height must lie between -500 and 10000 m";
        return false;
    }
    out = s;
    return true;
}

bool parse_time(std::string_view text, std::string_view option, utc_time& out, std::string& why) {
    auto fail = [&](const std::string& detail) {
        why = std::string(option) + " takes a UTC time YYYY-MM-DDTHH:MM[:SS[.s]]Z, not \"" +
              std::string(text) + "\"" + (detail.empty() ? "" : ": " + detail);
        return false;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, whole_second = 0;
    // "YYYY-MM-DDTHH:MM" fills the first 16 characters and 'Z' must come last, so 17 is the
    // shortest text. This check comes first, so the fixed indices read below stay inside the text.
    if (text.size() < 17 || !digits(text, 0, 4, year) || text[4] != '-' ||
        !digits(text, 5, 2, month) || text[7] != '-' || !digits(text, 8, 2, day) ||
        text[10] != 'T' || !digits(text, 11, 2, hour) || text[13] != ':' ||
        !digits(text, 14, 2, minute) || text.back() != 'Z')
        return fail("");
    double second = 0;
    // rest lies between the minutes and the final 'Z': it is empty, ":SS", or ":SS.s..."; for
    // "...T12:34:56.5Z" it is ":56.5".
    std::string_view rest = text.substr(16, text.size() - 17);
    if (!rest.empty()) {
        if (rest.size() < 3 || rest[0] != ':' || !digits(rest, 1, 2, whole_second)) return fail("");
        second = whole_second;
        if (rest.size() > 3) {
            // A dot must be followed by at least one digit.
            if (rest[3] != '.' || rest.size() == 4) return fail("");
            // Each digit adds with a scale ten times smaller than the last: ".25" gives 0.2 +
            // 0.05.
            double fraction = 0, scale = 0.1;
            for (char c : rest.substr(4)) {
                if (c < '0' || c > '9') return fail("");
                fraction += (c - '0') * scale;
                scale /= 10;
            }
            second += fraction;
        }
    }
    if (year < 1900 || year > 2200) return fail("the year must lie between 1900 and 2200");
    // A second of 60 or more is refused, so a leap second cannot be given.
    if (hour > 23 || minute > 59 || second >= 60) return fail("no such time of day");
    double mjd0 = 0, mjd = 0;
    // eraCal2jd gives the date in two parts: a fixed 2400000.5 in mjd0 and the modified Julian
    // date at 0 h in mjd.
    if (month < 1 || month > 12 || day < 1 || eraCal2jd(year, month, day, &mjd0, &mjd) != 0)
        return fail("no such date");
    // eraCal2jd takes 31 April; the date must read back as given.
    int y = 0, m = 0, d = 0;
    double f = 0;
    if (eraJd2cal(mjd0, mjd, &y, &m, &d, &f) != 0 || y != year || m != month || d != day)
        return fail("no such date");
    // mjd is a whole number at midnight, so the cast is exact, and days before mjd_of_2000 come
    // out negative.
    out.day = static_cast<int64_t>(mjd - mjd_of_2000);
    out.seconds = hour * 3600.0 + minute * 60.0 + second;
    return true;
}

bool time_series(const utc_time& start, double step_minutes, const utc_time& end,
                 std::vector<utc_time>& out, std::string& why) {
    // Writing the test as !(step > 0) also refuses NaN, along with zero and negative steps.
    if (!(step_minutes > 0) || !std::isfinite(step_minutes)) {
        why = "--time-step must be a positive number of minutes";
        return false;
    }
    double span = static_cast<double>(end.day - start.day) * 86400 + (end.seconds - start.seconds);
    if (span < 0) {
        why = "--time-end lies before --time";
        return false;
    }
    double step = step_minutes * 60;
    // The rows are the start plus each full step up to the end; the 1e-6 / step term lets an end
    // 1e-6 s short of a step still count it. For example, a span of 3600 s with 600 s steps gives
    // 6 + 1 = 7 rows.
    double rows = std::floor(span / step + 1e-6 / step) + 1;
    // The cap is checked before reserve, so the allocation stays bounded.
    if (rows > static_cast<double>(most_series_rows)) {
        why = "the series would have more than " + std::to_string(most_series_rows) +
              " rows: take a longer --time-step";
        return false;
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(rows));
    for (int64_t k = 0; k < static_cast<int64_t>(rows); ++k) {
        // Each time is computed from the start, not by adding steps, so rounding does not build
        // up. Seconds past 86400 carry into day.
        double s = start.seconds + static_cast<double>(k) * step;
        double days = std::floor(s / 86400);
        utc_time t;
        t.day = start.day + static_cast<int64_t>(days);
        t.seconds = s - days * 86400;
        out.push_back(t);
    }
    return true;
}

// Hour and minute are truncated from seconds, which is expected to lie in 0 .. 86400.
calendar_time calendar_of(const utc_time& t) {
    calendar_time c;
    double f = 0;
    eraJd2cal(2400000.5, mjd_of_2000 + static_cast<double>(t.day), &c.year, &c.month, &c.day, &f);
    c.hour = static_cast<int>(t.seconds / 3600);
    c.minute = static_cast<int>((t.seconds - c.hour * 3600.0) / 60);
    c.second = t.seconds - c.hour * 3600.0 - c.minute * 60.0;
    return c;
}

std::string time_text(const utc_time& t) {
    // Rounding to whole seconds can reach 86400, which carries into the next day: 23:59:59.6
    // prints as 00:00:00 of the following date.
    utc_time rounded = t;
    rounded.seconds = std::round(t.seconds);
    if (rounded.seconds >= 86400) {
        rounded.seconds -= 86400;
        ++rounded.day;
    }
    calendar_time c = calendar_of(rounded);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day,
                  c.hour, c.minute, static_cast<int>(c.second));
    return text;
}

void utc_julian(const utc_time& t, double& jd1, double& jd2) {
    calendar_time c = calendar_of(t);
    // Only a negative return, which ERFA uses for errors, takes the fallback; a positive warning
    // keeps ERFA's result.
    if (eraDtf2d("UTC", c.year, c.month, c.day, c.hour, c.minute, c.second, &jd1, &jd2) < 0) {
        // Not reachable for times parse_time accepts; keep a usable date all the same.
        jd1 = 2400000.5;
        jd2 = mjd_of_2000 + static_cast<double>(t.day) + t.seconds / 86400;
    }
}

} // namespace tervala::sky
