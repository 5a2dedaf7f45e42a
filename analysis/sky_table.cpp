// Sky tables: a strict reader of decimal number pairs and the linear interpolation.
#include "analysis/sky_table.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "text/decimal_word.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

constexpr long most_points = 100000; // far finer than any published curve

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The words of a line before its comment, at most `count` + 1 of them counted.
int words_of(std::string_view line, std::string_view* words, int count) {
    const std::size_t comment = line.find('#');
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    int found = 0;
    std::size_t k = 0;
    while (true) {
        while (k < line.size() && is_blank(line[k]))
            ++k;
        if (k == line.size()) return found;
        const std::size_t start = k;
        while (k < line.size() && !is_blank(line[k]))
            ++k;
        if (found == count) return found + 1;
        words[found++] = line.substr(start, k - start);
    }
}

sky_table_result fault(long line, std::string reason) {
    return {false, line, std::move(reason)};
}

// The reason a word is refused as `what`, quoting it (its first 40 bytes when longer).
std::string word_fault(const char* what, std::string_view word, number_fault why) {
    constexpr std::size_t quoted = 40;
    std::string reason = std::string("the ") + what + " " + number_fault_text(why) + ": \"";
    reason.append(word.substr(0, quoted));
    reason += word.size() > quoted ? "...\"" : "\"";
    return reason;
}

} // namespace

double sky_profile::at(double elevation) const {
    if (t_k.empty()) return 0;
    if (!(elevation > elevation_deg.front())) return t_k.front();
    if (elevation >= elevation_deg.back()) return t_k.back();
    // The first point at or above the elevation: a search in logarithmic time, so a profile of
    // any size costs what one of two points costs.
    const auto upper = static_cast<std::size_t>(
        std::lower_bound(elevation_deg.begin() + 1, elevation_deg.end(), elevation) -
        elevation_deg.begin());
    const double e0 = elevation_deg[upper - 1], e1 = elevation_deg[upper];
    const double t0 = t_k[upper - 1], t1 = t_k[upper];
    return t0 + (t1 - t0) * ((elevation - e0) / (e1 - e0));
}

bool sky_profile::constant() const {
    for (float t : t_k)
        if (t != t_k.front()) return false;
    return true;
}

sky_table_result read_sky_table(std::string_view bytes, float highest_k, sky_profile& profile) {
    profile = {};
    // Editors that save UTF-8 may open the file with a byte order mark.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (bytes.starts_with(byte_order_mark)) bytes.remove_prefix(byte_order_mark.size());
    text_lines lines(bytes);
    std::string_view line;
    while (lines.next(line)) {
        std::string_view words[2];
        const int found = words_of(line, words, 2);
        if (found == 0) continue;
        const long number = lines.count();
        if (found != 2)
            return fault(number, "a line must hold an elevation and a temperature, nothing more");
        // A number beyond the double range is infinite: it fails the range checks below.
        double elevation = 0, kelvin = 0;
        const number_fault elevation_fault = read_decimal(words[0], elevation);
        if (elevation_fault != number_fault::none && elevation_fault != number_fault::beyond_range)
            return fault(number, word_fault("elevation", words[0], elevation_fault));
        const number_fault kelvin_fault = read_decimal(words[1], kelvin);
        if (kelvin_fault != number_fault::none && kelvin_fault != number_fault::beyond_range)
            return fault(number, word_fault("temperature", words[1], kelvin_fault));
        if (elevation < 0 || elevation > zenith_elevation_deg)
            return fault(number, "the elevation must be 0 to 90 degrees");
        if (!profile.elevation_deg.empty() && !(elevation > profile.elevation_deg.back()))
            return fault(number, "the elevations must rise from line to line");
        const float t = static_cast<float>(kelvin);
        if (t < 0) return fault(number, "the temperature must be >= 0 K");
        if (t > highest_k) return fault(number, "the temperature must be <= 9,999,999 K");
        if (static_cast<long>(profile.t_k.size()) == most_points)
            return fault(number, "more than 100000 points");
        profile.elevation_deg.push_back(elevation);
        profile.t_k.push_back(t);
    }
    if (profile.t_k.empty()) return fault(0, "no points (lines of \"elevation kelvin\")");
    if (profile.elevation_deg.front() != 0) return fault(0, "the first point must be at 0 degrees");
    if (profile.elevation_deg.back() != zenith_elevation_deg)
        return fault(0, "the last point must be at 90 degrees");
    return {true, 0, {}};
}

} // namespace tervala
