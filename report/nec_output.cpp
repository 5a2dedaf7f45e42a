#include "report/nec_output.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text/text_lines.h"

namespace tervala {

namespace {

constexpr std::string_view pattern_heading = "RADIATION PATTERNS";
constexpr int phi_count = 361;

std::vector<std::string_view> split_blanks(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t'))
            ++k;
        std::size_t start = k;
        while (k < line.size() && line[k] != ' ' && line[k] != '\t')
            ++k;
        if (k > start) tokens.push_back(line.substr(start, k - start));
    }
    return tokens;
}

// A decimal number filling the whole token.
bool number_of(std::string_view token, double& value) {
    if (token.empty() || token.size() > 40) return false;
    char text[48];
    token.copy(text, token.size());
    text[token.size()] = 0;
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end == text + token.size();
}

bool whole_degree(double value, int low, int high, int& degree) {
    double rounded = std::round(value);
    if (std::fabs(value - rounded) > 1e-6 || rounded < low || rounded > high) return false;
    degree = static_cast<int>(rounded);
    return true;
}

// True when the angles seen do not form one run of consecutive whole degrees from 0.
bool has_gaps(const std::vector<bool>& seen) {
    std::size_t k = 0;
    while (k < seen.size() && seen[k])
        ++k;
    if (k == 0) return true;
    for (; k < seen.size(); ++k)
        if (seen[k]) return true;
    return false;
}

} // namespace

bool looks_like_nec_output(std::string_view bytes) {
    return bytes.find(pattern_heading) != std::string_view::npos;
}

nec_fault read_nec_pattern(std::string_view bytes, nec_pattern& pattern, std::string& detail) {
    pattern = {};
    std::size_t heading = bytes.find(pattern_heading);
    if (heading == std::string_view::npos) {
        detail = "no radiation pattern in the nec2c output";
        return nec_fault::no_pattern;
    }
    // The deck's first comment, echoed by nec2c under "COMMENTS".
    std::size_t comments = bytes.substr(0, heading).find("COMMENTS");
    if (comments != std::string_view::npos) {
        text_lines after(bytes.substr(comments));
        std::string_view line;
        after.next(line);
        while (after.next(line)) {
            std::vector<std::string_view> t = split_blanks(line);
            if (t.empty()) continue;
            std::size_t first = line.find(t.front());
            pattern.title = std::string(line.substr(first));
            break;
        }
    }

    pattern.gains.assign(181 * phi_count, std::string());
    text_lines lines(bytes.substr(heading));
    std::string_view line;
    bool in_data = false;
    long given = 0;
    int max_theta = -1;
    std::vector<bool> theta_seen(181), phi_seen(phi_count);
    while (lines.next(line)) {
        std::vector<std::string_view> t = split_blanks(line);
        double theta_value = 0, phi_value = 0, gain_value = 0;
        bool data = t.size() >= 5 && number_of(t[0], theta_value) && number_of(t[1], phi_value) &&
                    number_of(t[4], gain_value);
        if (!data) {
            if (in_data) break; // the pattern ends at its first line that is not data
            continue;
        }
        in_data = true;
        int theta = 0, phi = 0;
        if (!whole_degree(theta_value, 0, 180, theta) || !whole_degree(phi_value, 0, 360, phi)) {
            detail = "the pattern has the direction theta = " + std::string(t[0]) +
                     ", phi = " + std::string(t[1]) +
                     "; it must cover theta 0..180 and phi 0..360 in 1-degree steps";
            return nec_fault::not_one_degree;
        }
        if (t[4].size() > 10) {
            detail = "a total gain wider than 10 characters: " + std::string(t[4]);
            return nec_fault::incomplete;
        }
        std::string& slot = pattern.gains[static_cast<std::size_t>(theta * phi_count + phi)];
        if (slot.empty()) ++given;
        slot = std::string(t[4]);
        if (theta > max_theta) max_theta = theta;
        theta_seen[static_cast<std::size_t>(theta)] = true;
        phi_seen[static_cast<std::size_t>(phi)] = true;
    }
    if (!in_data) {
        detail = "the radiation pattern has no data lines";
        return nec_fault::no_pattern;
    }
    long sphere = 181L * phi_count, hemisphere = 91L * phi_count;
    if (given == sphere) return nec_fault::none;
    if (max_theta <= 90 && given == hemisphere) {
        // Over a ground: nothing is radiated below the horizon.
        pattern.hemisphere = true;
        for (int theta = 91; theta <= 180; ++theta)
            for (int phi = 0; phi < phi_count; ++phi)
                pattern.gains[static_cast<std::size_t>(theta * phi_count + phi)] = no_gain_text;
        return nec_fault::none;
    }
    // Angles with gaps between them mean a coarser step; otherwise directions are missing.
    if (has_gaps(theta_seen) || has_gaps(phi_seen)) {
        detail = "the radiation pattern is not of 1 degree resolution (theta 0..180 or 0..90 "
                 "over a ground, phi 0..360, 1-degree steps)";
        return nec_fault::not_one_degree;
    }
    detail = "the radiation pattern gives " + std::to_string(given) +
             " of the 65341 directions (32851 over a ground)";
    return nec_fault::incomplete;
}

std::string far_field_table_text(const nec_pattern& pattern, std::string_view source_name) {
    std::string text;
    text.reserve(65893 * 40);
    auto line = [&text](std::string_view s) {
        text += s;
        text += '\n';
    };
    line(" ***** FAR FIELD TABLE: total gain for every whole degree *****");
    line("");
    line(" Model: " + (pattern.title.empty() ? std::string("(no comment)") : pattern.title));
    line(" From the nec2c output " + std::string(source_name));
    line(pattern.hemisphere ? " Over a ground: theta 91..180 set to -999.99 dBi (no gain)"
                            : " Free space: the whole sphere as computed");
    line(" Gains in dBi; Tot: total power gain");
    line(" Theta blocks from 180 down to 0 deg., azimuth 0 to 360 deg.");
    line(" Converted by nec_to_fftab");
    line("");
    char buffer[96];
    for (int theta = 180; theta >= 0; --theta) {
        line("");
        std::snprintf(buffer, sizeof buffer, "Azimuth Pattern   Elevation angle = %d deg.",
                      90 - theta);
        line(buffer);
        line(" Deg                     Tot dB");
        for (int phi = 0; phi < phi_count; ++phi) {
            const std::string& gain =
                pattern.gains[static_cast<std::size_t>(theta * phi_count + phi)];
            // Azimuth in columns 1-3, the gain text right-aligned in columns 26-35.
            std::snprintf(buffer, sizeof buffer, "%3d%22s%10s", phi, "", gain.c_str());
            line(buffer);
        }
    }
    return text;
}

} // namespace tervala
