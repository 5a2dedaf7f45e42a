// Reads nec2c output files line by line into patterns.
#include "report/nec_output.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "analysis/table_reader.h"
#include "text/decimal_word.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

constexpr std::string_view banner_text = "NUMERICAL ELECTROMAGNETICS CODE";
constexpr int pattern_header_lines = 8;  // from the heading to the THETA PHI column header
constexpr std::size_t title_limit = 200; // a deck comment is one card: far less than this
constexpr std::size_t quoted_limit = 24; // a word of the file quoted in a message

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

std::string printable_text(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

bool has_nec_banner(std::string_view bytes) {
    text_lines lines(bytes);
    std::string_view line;
    while (lines.count() < nec_banner_lines && lines.next(line))
        if (line.find(banner_text) != std::string_view::npos) return true;
    return false;
}

// Where the reader stands in the file.
enum class nec_phase {
    banner,   // looking for nec2c's banner in the first lines
    scanning, // looking for headings: comments, frequencies, radiation patterns
    header,   // after a pattern heading, looking for its THETA PHI column header
    data,     // in the data lines of a pattern
    none,     // no banner: not nec2c output
};

struct nec_reader::state {
    std::function<void(nec_set&)> take;
    nec_phase phase = nec_phase::banner;
    long lines = 0;
    bool banner = false;
    int32_t patterns = 0;
    // The headings.
    bool in_comments = false;
    std::string_view title_seen; // valid only while its line is being read
    std::string title;
    bool in_frequency = false;
    double frequency = 0;
    bool taken = false; // the current frequency has its pattern
    int header_lines = 0;
    // The open pattern: gains by direction theta * 361 + phi, as they come (the last one given
    // counts), and what the grid check needs.
    double pattern_frequency = 0;
    bool in_data = false;
    nec_fault fault = nec_fault::none;
    std::string detail;
    std::vector<double> gain;
    std::vector<uint8_t> given_at;
    long given = 0;
    int max_theta = -1;
    std::vector<bool> theta_seen, phi_seen;

    void scan(std::string_view line);
    void data_line(std::string_view line);
    void start_pattern();
    void finish_pattern();
};

void nec_reader::state::scan(std::string_view line) {
    if (patterns == 0) {
        // The model's title: the first line under the first COMMENTS heading.
        if (in_comments && !trimmed(line).empty()) {
            title = printable_text(cut_text(line.substr(line.find_first_not_of(" \t")),
                                            title_limit));
            in_comments = false;
        }
        if (title.empty() && is_heading(line, "COMMENTS")) in_comments = true;
    }
    if (is_heading(line, "FREQUENCY")) {
        frequency = 0;
        taken = false;
        in_frequency = true;
        return;
    }
    if (in_frequency && !trimmed(line).empty()) {
        frequency = frequency_of(line);
        in_frequency = false;
    }
    if (!taken && is_heading(line, "RADIATION PATTERNS")) {
        phase = nec_phase::header;
        header_lines = 0;
    }
}

void nec_reader::state::start_pattern() {
    ++patterns;
    taken = true;
    phase = nec_phase::data;
    pattern_frequency = frequency;
    in_data = false;
    fault = nec_fault::none;
    detail.clear();
    gain.assign(static_cast<std::size_t>(theta_count) * phi_count, 0);
    given_at.assign(gain.size(), 0);
    given = 0;
    max_theta = -1;
    theta_seen.assign(theta_count, false);
    phi_seen.assign(phi_count, false);
}

void nec_reader::state::data_line(std::string_view line) {
    // THETA PHI VERTC HORIZ TOTAL: only the first five words matter.
    std::string_view t[5];
    double theta_value = 0, phi_value = 0, gain_value = 0;
    const bool data = first_words(line, t, 5) == 5 && decimal_word(t[0], theta_value) &&
                      decimal_word(t[1], phi_value) && decimal_word(t[4], gain_value);
    if (!data) {
        if (!in_data) return; // lines before the first data line
        // The pattern ends at its first line that is not data, which may head what follows.
        finish_pattern();
        phase = nec_phase::scanning;
        scan(line);
        return;
    }
    in_data = true;
    if (fault != nec_fault::none) return;
    int theta = 0, phi = 0;
    if (!whole_degree(theta_value, 0, 180, theta) || !whole_degree(phi_value, 0, 360, phi)) {
        detail = "the pattern has the direction theta = " + quoted_word(t[0]) +
                 ", phi = " + quoted_word(t[1]) +
                 "; it must cover theta 0..180 and phi 0..360 in 1-degree steps";
        fault = nec_fault::not_one_degree;
        return;
    }
    if (t[4].size() > 10) {
        detail = "a total gain wider than 10 characters: " + quoted_word(t[4]);
        fault = nec_fault::incomplete;
        return;
    }
    const auto direction = static_cast<std::size_t>(theta * phi_count + phi);
    if (given_at[direction] == 0) {
        given_at[direction] = 1;
        ++given;
    }
    gain[direction] = gain_field_value(t[4]);
    if (theta > max_theta) max_theta = theta;
    theta_seen[static_cast<std::size_t>(theta)] = true;
    phi_seen[static_cast<std::size_t>(phi)] = true;
}

void nec_reader::state::finish_pattern() {
    nec_set set;
    set.grid.frequency_mhz = pattern_frequency;
    set.grid.title = title;
    phase = nec_phase::scanning;
    if (fault != nec_fault::none || !in_data) {
        set.fault = in_data ? fault : nec_fault::no_pattern;
        set.detail = in_data ? detail : "the radiation pattern has no data lines";
        take(set);
        return;
    }
    // The grid: the smallest step seen in phi, the same in theta, every multiple up to the
    // largest angle seen and nothing between.
    const int step = smallest_step(phi_seen);
    const bool on_grid = accepted_step(step) && smallest_step(theta_seen) == step &&
                         whole_grid(theta_seen, step) && whole_grid(phi_seen, step);
    const int grid_step = on_grid ? step : 1;
    const long phis = 360 / grid_step + 1;
    const long sphere = (180 / grid_step + 1) * phis, hemisphere = (90 / grid_step + 1) * phis;
    if (on_grid && (given == sphere || (max_theta <= 90 && given == hemisphere))) {
        pattern& p = set.grid;
        p.hemisphere = given != sphere;
        // Over a ground nothing is radiated below the horizon.
        const double no_gain = gain_field_value(no_gain_text);
        p.begin(grid_step);
        // In the order of a table's blocks, so that the first of equal maxima is the same.
        for (int theta = 180; theta >= 0; theta -= grid_step)
            for (int phi = 0; phi < phi_count; phi += grid_step)
                p.record(theta, phi,
                         p.hemisphere && theta > 90
                             ? no_gain
                             : gain[static_cast<std::size_t>(theta * phi_count + phi)]);
        p.finish();
        take(set);
        return;
    }
    // Angles with gaps between them mean a grid that is not taken; otherwise directions are
    // missing.
    if (!on_grid && (has_gaps(theta_seen) || has_gaps(phi_seen))) {
        set.fault = nec_fault::not_one_degree;
        set.detail = "the radiation pattern is not on a grid of 1, 2, 3 or 5 degrees (theta "
                     "0..180 or 0..90 over a ground, phi 0..360, the same step in both)";
    } else {
        set.fault = nec_fault::incomplete;
        if (grid_step == 1)
            set.detail = "the radiation pattern gives " + std::to_string(given) +
                         " of the 65341 directions (32851 over a ground)";
        else
            set.detail = "the radiation pattern gives " + std::to_string(given) + " of the " +
                         std::to_string(sphere) + " directions of its " +
                         std::to_string(grid_step) + "-degree grid (" +
                         std::to_string(hemisphere) + " over a ground)";
    }
    take(set);
}

nec_reader::nec_reader(std::function<void(nec_set&)> take) : state_(std::make_unique<state>()) {
    state_->take = std::move(take);
}

nec_reader::~nec_reader() = default;

void nec_reader::line(std::string_view text) {
    state& s = *state_;
    ++s.lines;
    switch (s.phase) {
    case nec_phase::banner:
        if (text.find(banner_text) != std::string_view::npos) {
            s.banner = true;
            s.phase = nec_phase::scanning;
        } else if (s.lines >= nec_banner_lines) {
            s.phase = nec_phase::none;
        }
        return;
    case nec_phase::scanning:
        s.scan(text);
        return;
    case nec_phase::header:
        // The column header follows within a few lines; else this was no pattern heading.
        if (is_column_header(text)) {
            s.start_pattern();
            return;
        }
        if (++s.header_lines > pattern_header_lines) s.phase = nec_phase::scanning;
        s.scan(text);
        return;
    case nec_phase::data:
        s.data_line(text);
        return;
    case nec_phase::none:
        return;
    }
}

void nec_reader::end() {
    if (state_->phase == nec_phase::data) state_->finish_pattern();
}

bool nec_reader::banner() const {
    return state_->banner;
}

int32_t nec_reader::patterns() const {
    return state_->patterns;
}

} // namespace tervala
