// Reads nec2c output files by their layout and writes their pattern as a far-field table.
#include "report/nec_output.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "text/decimal_word.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

constexpr std::string_view banner = "NUMERICAL ELECTROMAGNETICS CODE";
constexpr int banner_lines = 20;         // nec2c opens with a few blank lines and its banner box
constexpr int pattern_header_lines = 8;  // from the heading to the THETA PHI column header
constexpr std::size_t title_limit = 200; // a deck comment is one card: far less than this
constexpr std::size_t quoted_limit = 24; // a word of the file quoted in a message
constexpr int phi_count = 361;

// Up to `count` blank-separated words from the start of the line; how many were found. Only the
// words needed are looked at, however long the line.
int first_words(std::string_view line, std::string_view* words, int count) {
    int found = 0;
    std::size_t k = 0;
    while (found < count) {
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t'))
            ++k;
        if (k == line.size()) break;
        const std::size_t start = k;
        while (k < line.size() && line[k] != ' ' && line[k] != '\t')
            ++k;
        words[found++] = line.substr(start, k - start);
    }
    return found;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A section heading of nec2c: the title between two runs of dashes, e.g.
// "---------- RADIATION PATTERNS -----------".
bool is_heading(std::string_view line, std::string_view title) {
    std::string_view t = trimmed(line);
    if (t.size() < title.size() + 2 || t.front() != '-' || t.back() != '-') return false;
    const std::size_t first = t.find_first_not_of('-');
    if (first == std::string_view::npos) return false;
    t = t.substr(first, t.find_last_not_of('-') - first + 1);
    return trimmed(t) == title;
}

// The pattern's column header: its first two words are THETA and PHI.
bool is_column_header(std::string_view line) {
    std::string_view words[2];
    return first_words(line, words, 2) == 2 && words[0] == "THETA" && words[1] == "PHI";
}

bool whole_degree(double value, int low, int high, int& degree) {
    const double rounded = std::round(value);
    if (!(std::fabs(value - rounded) <= 1e-6) || rounded < low || rounded > high) return false;
    degree = static_cast<int>(rounded);
    return true;
}

// A word of the file for a message: cut short, control characters as '?'.
std::string quoted_word(std::string_view word) {
    std::string text = printable_text(word.substr(0, quoted_limit));
    return word.size() > quoted_limit ? text + "..." : text;
}

// The text cut to at most `limit` bytes, not inside a UTF-8 sequence.
std::string_view cut_text(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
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

// Where the parts of a nec2c output file stand.
struct nec_layout {
    bool banner = false;     // the banner within the first lines
    std::string_view title;  // the first line under the COMMENTS heading
    std::size_t data = npos; // offset of the end of the pattern's column header
    static constexpr std::size_t npos = std::string_view::npos;
};

// Offset in `bytes` of the end of `line` (a view into them), before its line break.
std::size_t end_of(std::string_view bytes, std::string_view line) {
    return static_cast<std::size_t>(line.data() - bytes.data()) + line.size();
}

nec_layout layout_of(std::string_view bytes) {
    nec_layout layout;
    text_lines lines(bytes);
    std::string_view line;
    while (lines.count() < banner_lines && lines.next(line))
        if (line.find(banner) != std::string_view::npos) {
            layout.banner = true;
            break;
        }
    if (!layout.banner) return layout;
    bool in_comments = false;
    while (lines.next(line)) {
        if (in_comments && !trimmed(line).empty()) {
            layout.title = line.substr(line.find_first_not_of(" \t"));
            in_comments = false;
        }
        if (layout.title.empty() && is_heading(line, "COMMENTS")) in_comments = true;
        if (!is_heading(line, "RADIATION PATTERNS")) continue;
        // The column header follows within a few lines; else this was no pattern heading.
        text_lines header(bytes.substr(end_of(bytes, line)));
        std::string_view next;
        while (header.count() <= pattern_header_lines && header.next(next))
            if (is_column_header(next)) {
                layout.data = end_of(bytes, next);
                return layout;
            }
    }
    return layout;
}

} // namespace

std::string printable_text(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

bool looks_like_nec_output(std::string_view bytes) {
    const nec_layout layout = layout_of(bytes);
    return layout.banner && layout.data != nec_layout::npos;
}

namespace {

// The seen angles are exactly 0, step, 2 step, ... up to the largest seen.
bool whole_grid(const std::vector<bool>& seen, int step) {
    std::size_t last = 0;
    for (std::size_t k = 0; k < seen.size(); ++k)
        if (seen[k]) {
            if (k % static_cast<std::size_t>(step) != 0) return false;
            last = k;
        }
    for (std::size_t k = 0; k <= last; k += static_cast<std::size_t>(step))
        if (!seen[k]) return false;
    return true;
}

// The smallest angle above 0 that was seen; 0 when none was.
int smallest_step(const std::vector<bool>& seen) {
    for (std::size_t k = 1; k < seen.size(); ++k)
        if (seen[k]) return static_cast<int>(k);
    return 0;
}

bool accepted_step(int step) {
    return step == 1 || step == 2 || step == 3 || step == 5;
}

// Reads the data lines that follow the column header at `data_offset` into `pattern`; a grid of
// 2, 3 or 5 degrees is taken only when `any_grid` is set.
nec_fault read_pattern_data(std::string_view bytes, std::size_t data_offset, std::string_view title,
                            bool any_grid, nec_pattern& pattern, std::string& detail) {
    pattern = {};
    pattern.title = printable_text(cut_text(title, title_limit));
    // The gains as they come (views into the bytes), set out by direction only once the pattern
    // is known to be whole: a file with a few data lines costs a few entries, and one that
    // repeats directions no more than one entry per direction.
    std::vector<std::pair<int, std::string_view>> entries;
    std::vector<int32_t> entry_of(181 * phi_count, -1);
    text_lines lines(bytes.substr(data_offset));
    std::string_view line;
    bool in_data = false;
    long given = 0;
    int max_theta = -1;
    std::vector<bool> theta_seen(181), phi_seen(phi_count);
    while (lines.next(line)) {
        // THETA PHI VERTC HORIZ TOTAL: only the first five words matter.
        std::string_view t[5];
        double theta_value = 0, phi_value = 0, gain_value = 0;
        const bool data = first_words(line, t, 5) == 5 && decimal_word(t[0], theta_value) &&
                          decimal_word(t[1], phi_value) && decimal_word(t[4], gain_value);
        if (!data) {
            if (in_data) break; // the pattern ends at its first line that is not data
            continue;
        }
        in_data = true;
        int theta = 0, phi = 0;
        if (!whole_degree(theta_value, 0, 180, theta) || !whole_degree(phi_value, 0, 360, phi)) {
            detail = "the pattern has the direction theta = " + quoted_word(t[0]) +
                     ", phi = " + quoted_word(t[1]) +
                     "; it must cover theta 0..180 and phi 0..360 in 1-degree steps";
            return nec_fault::not_one_degree;
        }
        if (t[4].size() > 10) {
            detail = "a total gain wider than 10 characters: " + quoted_word(t[4]);
            return nec_fault::incomplete;
        }
        const int direction = theta * phi_count + phi;
        int32_t& entry = entry_of[static_cast<std::size_t>(direction)];
        if (entry < 0) {
            entry = static_cast<int32_t>(entries.size());
            entries.emplace_back(direction, t[4]);
            ++given;
        } else {
            entries[static_cast<std::size_t>(entry)].second = t[4]; // the last one given counts
        }
        if (theta > max_theta) max_theta = theta;
        theta_seen[static_cast<std::size_t>(theta)] = true;
        phi_seen[static_cast<std::size_t>(phi)] = true;
    }
    if (!in_data) {
        detail = "the radiation pattern has no data lines";
        return nec_fault::no_pattern;
    }
    // The grid: the smallest step seen in phi, the same in theta, every multiple up to the
    // largest angle seen and nothing between.
    const int step = smallest_step(phi_seen);
    const bool on_grid = (step == 1 || (any_grid && accepted_step(step))) &&
                         smallest_step(theta_seen) == step && whole_grid(theta_seen, step) &&
                         whole_grid(phi_seen, step);
    const int grid_step = on_grid ? step : 1;
    const long phis = 360 / grid_step + 1;
    const long sphere = (180 / grid_step + 1) * phis, hemisphere = (90 / grid_step + 1) * phis;
    if (on_grid && (given == sphere || (max_theta <= 90 && given == hemisphere))) {
        pattern.step = grid_step;
        pattern.gains.assign(181 * phi_count, std::string());
        for (const auto& [direction, gain] : entries)
            pattern.gains[static_cast<std::size_t>(direction)] = gain;
        if (given == sphere) return nec_fault::none;
        // Over a ground: nothing is radiated below the horizon.
        pattern.hemisphere = true;
        for (int theta = 90 + grid_step; theta <= 180; theta += grid_step)
            for (int phi = 0; phi < phi_count; phi += grid_step)
                pattern.gains[static_cast<std::size_t>(theta * phi_count + phi)] = no_gain_text;
        return nec_fault::none;
    }
    // Angles with gaps between them mean a grid that is not taken; otherwise directions are
    // missing.
    if (!on_grid && (has_gaps(theta_seen) || has_gaps(phi_seen))) {
        detail = any_grid ? "the radiation pattern is not on a grid of 1, 2, 3 or 5 degrees "
                            "(theta 0..180 or 0..90 over a ground, phi 0..360, the same step in "
                            "both)"
                          : "the radiation pattern is not of 1 degree resolution (theta 0..180 "
                            "or 0..90 over a ground, phi 0..360, 1-degree steps)";
        return nec_fault::not_one_degree;
    }
    if (grid_step == 1)
        detail = "the radiation pattern gives " + std::to_string(given) +
                 " of the 65341 directions (32851 over a ground)";
    else
        detail = "the radiation pattern gives " + std::to_string(given) + " of the " +
                 std::to_string(sphere) + " directions of its " + std::to_string(grid_step) +
                 "-degree grid (" + std::to_string(hemisphere) + " over a ground)";
    return nec_fault::incomplete;
}

// The value of a frequency line such as "FREQUENCY : 1.4600E+02 MHz" (or "FREQUENCY= ..."); 0
// when the line holds none.
double frequency_of(std::string_view line) {
    const std::string_view t = trimmed(line);
    if (t.substr(0, 9) != "FREQUENCY") return 0;
    const std::size_t sign = t.find_first_of(":=");
    if (sign == std::string_view::npos) return 0;
    std::string_view word[1];
    double value = 0;
    if (first_words(t.substr(sign + 1), word, 1) != 1 || !decimal_word(word[0], value)) return 0;
    return value > 0 ? value : 0;
}

} // namespace

nec_fault read_nec_pattern(std::string_view bytes, nec_pattern& pattern, std::string& detail) {
    pattern = {};
    const nec_layout layout = layout_of(bytes);
    if (!layout.banner) {
        detail = "not a nec2c output file (no nec2c banner at its start)";
        return nec_fault::no_pattern;
    }
    if (layout.data == nec_layout::npos) {
        detail = "no radiation pattern in the nec2c output";
        return nec_fault::no_pattern;
    }
    return read_pattern_data(bytes, layout.data, layout.title, false, pattern, detail);
}

nec_fault read_nec_section(std::string_view bytes, const nec_section& section, nec_pattern& pattern,
                           std::string& detail) {
    const nec_layout layout = layout_of(bytes);
    return read_pattern_data(bytes, section.data, layout.title, true, pattern, detail);
}

std::vector<nec_section> nec_sections(std::string_view bytes) {
    std::vector<nec_section> sections;
    if (!looks_like_nec_output(bytes)) return sections;
    // From the banner on, as layout_of reads: the first section is the pattern it finds.
    text_lines lines(bytes);
    std::string_view line;
    while (lines.count() < banner_lines && lines.next(line))
        if (line.find(banner) != std::string_view::npos) break;
    double frequency = 0;
    bool taken = false; // the current frequency has its pattern
    bool in_frequency = false;
    while (lines.next(line)) {
        if (is_heading(line, "FREQUENCY")) {
            frequency = 0;
            taken = false;
            in_frequency = true;
            continue;
        }
        if (in_frequency && !trimmed(line).empty()) {
            frequency = frequency_of(line);
            in_frequency = false;
        }
        if (taken || !is_heading(line, "RADIATION PATTERNS")) continue;
        text_lines header(bytes.substr(end_of(bytes, line)));
        std::string_view next;
        while (header.count() <= pattern_header_lines && header.next(next))
            if (is_column_header(next)) {
                sections.push_back({end_of(bytes, next), frequency});
                taken = true;
                break;
            }
    }
    return sections;
}

std::string far_field_table_text(const nec_pattern& pattern, std::string_view source_name) {
    std::string text;
    const std::size_t rows = 180 / static_cast<std::size_t>(pattern.step) + 1,
                      columns = 360 / static_cast<std::size_t>(pattern.step) + 1;
    text.reserve((9 + rows * (3 + columns)) * 40); // lines of at most 40 bytes
    auto line = [&text](std::string_view s) {
        text += s;
        text += '\n';
    };
    const std::string every = pattern.step == 1
                                  ? std::string("for every whole degree")
                                  : "every " + std::to_string(pattern.step) + " degrees";
    line(" ***** FAR FIELD TABLE: total gain " + every + " *****");
    line("");
    line(" Model: " + (pattern.title.empty() ? std::string("(no comment)") : pattern.title));
    line(" From the nec2c output " + printable_text(source_name));
    line(pattern.hemisphere ? " Over a ground: theta " + std::to_string(90 + pattern.step) +
                                  "..180 set to -999.99 dBi (no gain)"
                            : std::string(" Free space: the whole sphere as computed"));
    line(" Gains in dBi; Tot: total power gain");
    line(pattern.step == 1
             ? std::string(" Theta blocks from 180 down to 0 deg., azimuth 0 to 360 deg.")
             : " Theta blocks from 180 down to 0 deg., azimuth 0 to 360 deg., in " +
                   std::to_string(pattern.step) + " deg. steps");
    line(" Converted by nec_to_fftab");
    line("");
    char buffer[96];
    const int step = pattern.step;
    for (int theta = 180; theta >= 0; theta -= step) {
        line("");
        std::snprintf(buffer, sizeof buffer, "Azimuth Pattern   Elevation angle = %d deg.",
                      90 - theta);
        line(buffer);
        line(" Deg                     Tot dB");
        for (int phi = 0; phi < phi_count; phi += step) {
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
