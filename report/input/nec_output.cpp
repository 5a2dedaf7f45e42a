// Reads nec2c output files line by line into patterns.
#include "report/input/nec_output.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "analysis/pattern_samples.h"
#include "analysis/portable_math.h"
#include "analysis/table_reader.h"
#include "report/input/reader_words.h"
#include "text/decimal_word.h"
#include "text/number_text.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

constexpr std::string_view banner_text = "NUMERICAL ELECTROMAGNETICS CODE";
constexpr int pattern_header_lines = 8;  // from the heading to the THETA PHI column header
constexpr std::size_t title_limit = 200; // a deck comment is one card: far less than this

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

bool in_range(double value, int high) {
    return value >= -angle_tolerance_deg && value <= high + angle_tolerance_deg;
}

// A word of the file for a message: cut short, control characters as '?'.
std::string quoted_word(std::string_view word) {
    return cut_word(word);
}

// The text cut to at most `limit` bytes, not inside a UTF-8 sequence.
std::string_view cut_text(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// The number after the '=' of a line such as "EFFICIENCY    =  100.00 Percent"; -1 for none.
double value_after_equals(std::string_view line) {
    const std::size_t sign = line.find('=');
    std::string_view word[1];
    double value = 0;
    if (sign == std::string_view::npos || first_words(line.substr(sign + 1), word, 1) != 1 ||
        !decimal_word(word[0], value))
        return -1;
    return value;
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

// The better of two patterns of one frequency: a whole one over a failed one, then the finer
// grid, then the whole sphere over a hemisphere; the first of equals.
bool better(const input_set& candidate, const input_set& best) {
    if ((candidate.fault == input_fault::none) != (best.fault == input_fault::none))
        return candidate.fault == input_fault::none;
    if (candidate.fault != input_fault::none) return false;
    if (candidate.grid.intervals != best.grid.intervals)
        return candidate.grid.intervals > best.grid.intervals;
    return !candidate.grid.hemisphere && best.grid.hemisphere;
}

struct nec_reader::state {
    input_take take;
    nec_phase phase = nec_phase::banner;
    long lines = 0;
    bool banner = false;
    int32_t patterns = 0;
    // The headings.
    bool in_comments = false;
    std::string title;
    bool in_frequency = false;
    double frequency = 0;
    bool ground_plane = false; // the structure was given a ground plane (GE 1)
    surroundings environment = surroundings::unknown;
    double efficiency_percent = -1; // the power budget's efficiency at this frequency
    int header_lines = 0;
    bool directive = false; // the pattern's heading lists directive gains, not power gains
    // The patterns of the current frequency: the best so far, and how many there were.
    input_set best;
    int32_t at_frequency = 0;
    // The open pattern: its gains with their directions as they come (the last one given for a
    // direction counts).
    bool in_data = false;
    input_fault fault = input_fault::none;
    std::string detail;
    pattern_samples samples;

    void scan(std::string_view line);
    void data_line(std::string_view line);
    void start_pattern();
    void finish_pattern();
    void finish_frequency();
    bool directive_to_power(input_set& set) const;
};

// Directive gains leave out what the structure loses: nec2c's own efficiency from its power
// budget makes power gains of them. False when the budget says nothing is radiated.
bool nec_reader::state::directive_to_power(input_set& set) const {
    pattern& p = set.grid;
    if (efficiency_percent < 0) {
        p.notes.push_back("nec2c lists directive gains and prints no power budget to scale "
                          "them by: they are counted as power gains, as of an antenna without "
                          "loss");
        return true;
    }
    if (!(efficiency_percent > 0)) {
        set.fault = input_fault::malformed;
        set.detail = "nec2c lists directive gains, and its power budget gives an efficiency of 0";
        return false;
    }
    const double no_gain = gain_field_value(no_gain_text);
    const double shift_db = 10 * portable::log10(efficiency_percent / 100);
    for (double& g : p.gain_db)
        if (g != no_gain) g += shift_db;
    p.find_maximum();
    p.notes.push_back("nec2c lists directive gains: they are scaled by nec2c's efficiency of " +
                      shortest_text(efficiency_percent) +
                      " % from its power budget to make power gains");
    return true;
}

void nec_reader::state::scan(std::string_view line) {
    if (patterns == 0) {
        // The model's title: the first line under the first COMMENTS heading.
        if (in_comments && !trimmed(line).empty()) {
            title =
                printable_text(cut_text(line.substr(line.find_first_not_of(" \t")), title_limit));
            in_comments = false;
        }
        if (title.empty() && is_heading(line, "COMMENTS")) in_comments = true;
    }
    if (is_heading(line, "FREQUENCY")) {
        finish_frequency();
        frequency = 0;
        in_frequency = true;
        environment = surroundings::unknown;
        efficiency_percent = -1;
        return;
    }
    const std::string_view t = trimmed(line);
    if (in_frequency && !t.empty()) {
        frequency = frequency_of(line);
        in_frequency = false;
    }
    // nec2c states the surroundings of each frequency's solution and its power budget.
    if (t == "FREE SPACE")
        environment = surroundings::free_space;
    else if (t.starts_with("PERFECT GROUND") || t.starts_with("FINITE GROUND"))
        environment = surroundings::over_ground;
    else if (t.starts_with("GROUND PLANE SPECIFIED"))
        ground_plane = true;
    else if (t.starts_with("EFFICIENCY"))
        efficiency_percent = value_after_equals(t);
    if (is_heading(line, "RADIATION PATTERNS")) {
        phase = nec_phase::header;
        header_lines = 0;
        directive = false;
    }
}

void nec_reader::state::start_pattern() {
    ++patterns;
    phase = nec_phase::data;
    in_data = false;
    fault = input_fault::none;
    detail.clear();
    samples.clear();
}

void nec_reader::state::data_line(std::string_view line) {
    // THETA PHI VERTC HORIZ TOTAL: only the first five words matter.
    std::string_view t[5];
    double theta_value = 0, phi_value = 0, gain_value = 0;
    const bool angles = first_words(line, t, 5) == 5 && decimal_word(t[0], theta_value) &&
                        decimal_word(t[1], phi_value);
    const bool data = angles && decimal_word(t[4], gain_value);
    if (angles && !data) {
        // A data line whose total gain is no finite number (nan, inf, 1e999).
        in_data = true;
        if (fault == input_fault::none) {
            detail = "line " + std::to_string(lines) + ": the total gain " + quoted_word(t[4]) +
                     " is not a finite number";
            fault = input_fault::malformed;
        }
        return;
    }
    if (!data) {
        if (!in_data) return; // lines before the first data line
        // The pattern ends at its first line that is not data, which may head what follows.
        finish_pattern();
        phase = nec_phase::scanning;
        scan(line);
        return;
    }
    in_data = true;
    if (fault != input_fault::none) return;
    if (!in_range(theta_value, last_theta) || !in_range(phi_value, last_phi)) {
        detail = "line " + std::to_string(lines) + ": the direction theta = " + quoted_word(t[0]) +
                 ", phi = " + quoted_word(t[1]) +
                 "; the pattern must cover theta 0..180 and phi 0..360 degrees";
        fault = input_fault::grid;
        return;
    }
    if (t[4].size() > 10) {
        detail = "line " + std::to_string(lines) +
                 ": a total gain wider than 10 characters: " + quoted_word(t[4]);
        fault = input_fault::malformed;
        return;
    }
    if (samples.full()) {
        detail = "line " + std::to_string(lines) + ": the radiation pattern " + more_than_a_grid();
        fault = input_fault::grid;
        return;
    }
    samples.add(theta_value, phi_value, gain_field_value(t[4]));
}

void nec_reader::state::finish_pattern() {
    input_set set;
    set.grid.frequency_mhz = frequency;
    set.grid.title = title;
    set.grid.environment = environment == surroundings::unknown && ground_plane
                               ? surroundings::over_ground
                               : environment;
    set.grid.structure_efficiency = efficiency_percent >= 0 ? efficiency_percent / 100 : -1;
    phase = nec_phase::scanning;
    ++at_frequency;
    auto keep = [&] {
        if (at_frequency == 1 || better(set, best)) best = std::move(set);
    };
    if (fault != input_fault::none || !in_data) {
        set.fault = in_data ? fault : input_fault::malformed;
        set.detail = in_data ? detail : "the radiation pattern has no data lines";
        keep();
        return;
    }
    // The grid the angles lie on; over a ground nothing is radiated below the horizon.
    grid_rules rules;
    rules.ground_allowed = true;
    rules.last_counts = true;
    rules.no_gain_db = gain_field_value(no_gain_text);
    const grid_check grid = samples.place(set.grid, rules);
    samples.clear();
    if (grid.fault != grid_fault::none) {
        set.fault = grid.fault == grid_fault::missing ? input_fault::malformed : input_fault::grid;
        set.detail = "the radiation pattern " + grid.detail;
        keep();
        return;
    }
    if (directive && !directive_to_power(set)) {
        keep();
        return;
    }
    if (set.grid.hemisphere && set.grid.environment == surroundings::free_space) {
        const pattern& p = set.grid;
        const std::string step = shortest_text(p.step_deg());
        set.fault = input_fault::malformed;
        set.detail = "the radiation pattern covers only theta 0..90, but nec2c computed it in "
                     "free space: the lower half is missing (ask for theta 0..180, e.g. RP 0 " +
                     std::to_string(p.theta_nodes()) + " " + std::to_string(p.phi_nodes()) +
                     " 1000 0 0 " + step + " " + step + ")";
        keep();
        return;
    }
    keep();
}

void nec_reader::state::finish_frequency() {
    if (at_frequency == 0) return;
    if (at_frequency > 1 && best.fault == input_fault::none)
        best.grid.notes.push_back(std::to_string(at_frequency) +
                                  " radiation patterns at this frequency: the finest whole one (" +
                                  shortest_text(best.grid.step_deg()) + "-degree grid" +
                                  (best.grid.hemisphere ? ", over a ground" : "") + ") is used");
    take(best);
    best = {};
    at_frequency = 0;
}

nec_reader::nec_reader(input_take take) : state_(std::make_unique<state>()) {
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
        // The heading above the columns names the gains: "POWER GAINS" or "DIRECTIVE GAINS"
        // (the RP card's gain-type digit).
        if (text.find("DIRECTIVE GAINS") != std::string_view::npos) s.directive = true;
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
    state_->finish_frequency();
}

} // namespace tervala
