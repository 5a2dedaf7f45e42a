// Reads HFSS far-field data files line by line into patterns of field power.
#include "report/input/ffd_reader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/pattern_samples.h"
#include "analysis/portable_math.h"
#include "core/constants.h"
#include "report/input/input_frequency.h"
#include "report/input/reader_words.h"
#include "text/decimal_word.h"
#include "text/number_text.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

// The largest point count a sweep line may declare.
constexpr long most_points = 1L << 20; // far beyond the finest grid's 1441 azimuths
// The largest N that "Frequencies N" may declare.
constexpr long most_frequencies = 100000;

// The words of a line, separated by blanks, commas or semicolons.
void words_of(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; };
    std::size_t k = 0;
    while (true) {
        while (k < line.size() && separator(line[k]))
            ++k;
        if (k == line.size()) return;
        const std::size_t start = k;
        while (k < line.size() && !separator(line[k]))
            ++k;
        words.push_back(line.substr(start, k - start));
    }
}

// values must have room for every word; each caller checks the word count first.
bool numbers(const std::vector<std::string_view>& words, double* values) {
    for (std::size_t k = 0; k < words.size(); ++k)
        if (!decimal_word(words[k], values[k])) return false;
    return true;
}

// One sweep of angles: start, stop and the number of points.
struct sweep {
    double start = 0, stop = 0;
    long count = 0;
    // With count 1 this divides by zero, so sweep_fault refuses counts below 2 before any step is
    // used. For example, 0 to 180 with 37 points steps by 5, and at(k) is 5k. When stop is below
    // start, the step is negative.
    double step() const { return (stop - start) / static_cast<double>(count - 1); }
    double at(long k) const { return start + static_cast<double>(k) * step(); }
    double low() const { return std::min(start, stop); }
    double high() const { return std::max(start, stop); }
};

// The count must be a whole number from 1 to most_points. A count of 1 passes here and is refused
// later by sweep_fault as a grid fault.
bool sweep_of(const std::vector<std::string_view>& words, sweep& s) {
    double v[3];
    if (words.size() != 3 || !numbers(words, v) || v[2] != std::floor(v[2]) || v[2] < 1 ||
        v[2] > most_points)
        return false;
    s = {v[0], v[1], static_cast<long>(v[2])};
    return true;
}

bool near(double a, double b) {
    return std::fabs(a - b) <= angle_tolerance_deg;
}

// "Frequencies N" or "Frequency f": the keyword's value.
bool keyword_value(const std::vector<std::string_view>& words, std::string_view keyword,
                   double& value) {
    return words.size() == 2 && equal_without_case(words[0], keyword) &&
           decimal_word(words[1], value);
}

// Why a declared sweep makes no axis of the grid; false when it does.
bool sweep_fault(const sweep& s, double full, std::string& why) {
    why.clear();
    if (s.count < 2) {
        why = "a sweep of " + std::to_string(s.count) + " point has no step";
        return true;
    }
    const double step = std::fabs(s.step());
    const bool is_phi = full == last_phi;
    // Theta 0..180 or -180..180 (folded); phi over 360 degrees from any start (or one step
    // short), or over 180 where theta's negative half gives the other; the samples' placing
    // checks that every direction is given.
    const double span = s.high() - s.low();
    const bool fits = is_phi ? near(span, full) || near(span, full - step) ||
                                   near(span, full / 2) || near(span, full / 2 - step)
                             : near(s.high(), full) && (near(s.low(), 0) || near(s.low(), -full));
    if (!fits)
        why = "runs " + shortest_text(s.start) + " to " + shortest_text(s.stop) + "; expected " +
              (is_phi ? "a span of 360 (or one step short of it)" : "0 or -180 to 180");
    return !why.empty();
}

} // namespace

// The first three non-blank lines must be two sweep lines of three numbers each, then either
// "Frequencies N" or a first data line of four numbers. A head with fewer than three such lines is
// refused.
bool is_ffd(std::string_view head) {
    text_lines lines(head);
    std::string_view line;
    std::vector<std::string_view> words;
    int found = 0;
    while (found < 3 && lines.next(line)) {
        words_of(line, words);
        if (words.empty()) continue;
        double v[4];
        double value = 0;
        // The sweep lines are three numbers, whatever their count: a wrong one is refused by
        // the reader, naming it.
        if (found < 2 && !(words.size() == 3 && numbers(words, v))) return false;
        if (found == 2 && !keyword_value(words, "Frequencies", value) &&
            !(words.size() == 4 && numbers(words, v)))
            return false;
        ++found;
    }
    return found == 3;
}

struct ffd_reader::state {
    input_take take;
    long lines = 0;
    bool done = false;
    int header = 0; // the sweep lines read
    sweep theta, phi;
    // Only a value of 1 or more is ever stored.
    long frequencies = -1; // declared by "Frequencies N"; -1 for a file of one pattern
    long frequencies_line = 0;
    long blocks = 0;      // "Frequency" lines met
    bool in_data = false; // data lines of the current frequency are expected
    long block_line = 0;  // its "Frequency" line (or the first data line)
    double frequency_hz = 0;
    long data_lines = 0;
    pattern_samples samples;
    std::vector<std::string_view> words;

    // The number of data lines in one block: theta points times phi points.
    long per_block() const { return theta.count * phi.count; }
    void fail(std::string detail, input_fault kind = input_fault::malformed) {
        input_set set;
        set.fault = kind;
        set.detail = std::move(detail);
        set.grid.frequency_mhz = frequency_hz / hz_per_mhz;
        take(set);
        done = true;
    }
    bool check_sweeps();
    // Resets everything for a new block and reserves room for its samples; block_line records
    // where the block's errors are reported.
    void start_block(double hz) {
        in_data = true;
        block_line = lines;
        frequency_hz = hz;
        data_lines = 0;
        samples.clear();
        samples.reserve(static_cast<std::size_t>(per_block()));
    }
    void data_line();
    void finish_block();
};

// The checks run in this order: the theta sweep, the phi sweep, equal steps, then a step that
// grid_intervals accepts. The first failure is reported as a grid fault and stops the reader.
bool ffd_reader::state::check_sweeps() {
    std::string why;
    if (sweep_fault(theta, last_theta, why)) {
        fail("line 1: theta " + why, input_fault::grid);
        return false;
    }
    if (sweep_fault(phi, last_phi, why)) {
        fail("line 2: phi " + why, input_fault::grid);
        return false;
    }
    const double theta_step = std::fabs(theta.step()), phi_step = std::fabs(phi.step());
    if (!near(theta_step, phi_step)) {
        fail("lines 1 and 2: theta steps by " + shortest_text(theta_step) + " and phi by " +
                 shortest_text(phi_step) + " degrees; the grid has one step in both",
             input_fault::grid);
        return false;
    }
    if (grid_intervals(theta_step, angle_tolerance_deg) == 0) {
        fail("line 1: a step of " + shortest_text(theta_step) +
                 " degrees; the step must divide 180 and lie between 0.25 and 15 degrees",
             input_fault::grid);
        return false;
    }
    return true;
}

void ffd_reader::state::data_line() {
    double v[4];
    if (words.size() != 4 || !numbers(words, v)) {
        std::string got =
            words.size() == 1 ? shown_word(words[0]) : std::to_string(words.size()) + " words";
        for (std::size_t k = 0; k < words.size() && words.size() == 4; ++k)
            if (!decimal_word(words[k], v[k])) got = shown_word(words[k]);
        return fail(line_tag(lines) + got +
                    "; expected four numbers: E_theta real and imaginary, E_phi real and "
                    "imaginary");
    }
    // Theta is the outer loop and phi the inner one. With 72 phi points, line k = 75 is theta
    // point 1 and phi point 3.
    const long k = data_lines++;
    // The power is |E_theta|² + |E_phi|². Squaring can overflow, and the next check catches that.
    const double power = v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3];
    if (!std::isfinite(power)) return fail(line_tag(lines) + "the field's power is not finite");
    samples.add(theta.at(k / phi.count), phi.at(k % phi.count),
                power > 0 ? 10 * portable::log10(power) : no_gain_db);
    // A block closes exactly at its last data line; the line after it must then be a "Frequency"
    // line or nothing.
    if (data_lines == per_block()) finish_block();
}

// A grid fault is handed on with this block's set, but done stays false, so the later blocks are
// still read and handed on.
void ffd_reader::state::finish_block() {
    in_data = false;
    input_set set;
    set.values = pattern_values::field_power_db;
    set.grid.frequency_mhz = frequency_hz / hz_per_mhz;
    const grid_check grid = samples.place(set.grid, grid_rules{});
    samples.release();
    if (grid.fault != grid_fault::none) {
        set.fault = input_fault_of(grid.fault);
        set.detail = "the block of line " + std::to_string(block_line) + " " + grid.detail;
    }
    take(set);
}

ffd_reader::ffd_reader(input_take take) : state_(std::make_unique<state>()) {
    state_->take = std::move(take);
}

ffd_reader::~ffd_reader() = default;

void ffd_reader::line(std::string_view text) {
    state& s = *state_;
    ++s.lines;
    if (s.done) return;
    words_of(text, s.words);
    if (s.words.empty()) return;
    const std::string at_line = line_tag(s.lines);
    if (s.header < 2) {
        sweep& axis = s.header == 0 ? s.theta : s.phi;
        const char* const name = s.header == 0 ? "theta" : "phi";
        double v[3];
        // Three numbers that sweep_of refuses can only mean a bad count, so the message names the
        // count rather than the whole line.
        if (s.words.size() == 3 && numbers(s.words, v) && !sweep_of(s.words, axis))
            return s.fail(at_line + "the " + name + " sweep's count " + shown_word(s.words[2]) +
                          "; expected a whole number of points from 2 to " +
                          std::to_string(most_points));
        if (!sweep_of(s.words, axis))
            return s.fail(at_line + "expected " + name + " start, stop (degrees) and count");
        // Both sweeps are checked once the second one is read, before any data line.
        if (++s.header == 2 && !s.check_sweeps()) return;
        return;
    }
    // While a block is open, every non-blank line goes to data_line until the block is full.
    if (s.in_data) return s.data_line();
    double value = 0;
    // "Frequencies" is taken only once, and only before any block has begun.
    if (s.frequencies < 0 && s.blocks == 0 && keyword_value(s.words, "Frequencies", value)) {
        if (value != std::floor(value) || value < 1 || value > most_frequencies)
            return s.fail(at_line + "Frequencies " + shown_word(s.words[1]) +
                          "; expected a whole number of frequencies");
        s.frequencies = static_cast<long>(value);
        s.frequencies_line = s.lines;
        return;
    }
    if (s.frequencies > 0) {
        // In a file of several frequencies, each block must follow a "Frequency f" line, with f in
        // Hz; the limit check is done in MHz.
        if (!keyword_value(s.words, "Frequency", value) || value < 0)
            return s.fail(at_line + shown_word(s.words[0]) +
                          (s.blocks == s.frequencies
                               ? "; expected the end of the file after the " +
                                     std::to_string(s.frequencies) + " frequencies of line " +
                                     std::to_string(s.frequencies_line)
                               : std::string("; expected \"Frequency\" and the frequency in Hz")));
        if (!frequency_allowed(value / hz_per_mhz))
            return s.fail(at_line + "Frequency " + shown_word(s.words[1]) + " Hz; " +
                          frequency_range_text());
        // blocks is counted before the comparison, so the block after the last declared one is
        // refused.
        if (++s.blocks > s.frequencies)
            return s.fail(at_line + "a frequency beyond the " + std::to_string(s.frequencies) +
                          " of line " + std::to_string(s.frequencies_line));
        return s.start_block(value);
    }
    // One pattern without a frequency: its data lines follow the sweeps.
    if (s.blocks > 0)
        return s.fail(at_line + "a line beyond the " + std::to_string(s.per_block()) +
                      " data lines; expected the end of the file");
    // A file of one pattern has frequency 0, and the line that opens its block is its first data
    // line.
    ++s.blocks;
    s.start_block(0);
    s.data_line();
}

void ffd_reader::end() {
    state& s = *state_;
    if (s.done) return;
    if (s.header < 2)
        return s.fail("the file ends before its theta and phi sweep lines (start, stop, count)");
    // Completed blocks have already been handed on by finish_block; only a partly read block is
    // left to refuse here.
    if (s.in_data)
        return s.fail("the block of line " + std::to_string(s.block_line) + " ends after " +
                      std::to_string(s.data_lines) + " of its " + std::to_string(s.theta.count) +
                      " x " + std::to_string(s.phi.count) + " = " + std::to_string(s.per_block()) +
                      " data lines");
    if (s.frequencies > 0 && s.blocks < s.frequencies)
        return s.fail("the file ends after " + std::to_string(s.blocks) + " of the " +
                      std::to_string(s.frequencies) + " frequencies of line " +
                      std::to_string(s.frequencies_line));
    // This is reached only without "Frequencies", since a declared count with missing blocks was
    // refused above.
    if (s.blocks == 0) s.fail("the file has no data lines after its sweep lines");
}

bool ffd_reader::stopped() const {
    return state_->done;
}

} // namespace tervala
