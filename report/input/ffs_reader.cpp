// Reads CST farfield source files into patterns of gain.
#include "report/input/ffs_reader.h"

#include <cmath>
#include <string>
#include <vector>

#include "analysis/pattern_samples.h"
#include "analysis/portable_math.h"
#include "report/input/input_frequency.h"
#include "report/input/reader_words.h"
#include "text/decimal_word.h"
#include "text/number_text.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

// Gain takes 4 pi U / P_acc with U = |r E|^2 / (2 Z0), from these two constants.
constexpr double four_pi = 4 * 3.141592653589793;
constexpr double free_space_impedance = 376.730313668; // Z0, ohms
constexpr double hz_per_mhz = 1e6;
// The most a "#Frequencies" line may declare.
constexpr long most_frequencies = 100000;
// Radiated power a little above the accepted is the solver's rounding, not gain from nowhere.
constexpr double rounding_ratio = 1.01;

// What the reader expects next.
enum class ffs_phase { heading, frequencies, powers, counts, data, other_block };

// One frequency's four power lines, with the stimulated power not kept.
struct power_set {
    double radiated = 0, accepted = 0, frequency_hz = 0;
};

} // namespace

// Only the first line that is not blank decides, compared without case.
bool is_ffs(std::string_view head) {
    text_lines lines(head);
    std::string_view line;
    while (lines.next(line)) {
        const std::string_view t = trimmed_words(line);
        if (t.empty()) continue;
        return starts_without_case(t, "// CST Farfield Source File");
    }
    return false;
}

// line() sends "//" lines to heading, which sets the phase, and other lines to values, which reads
// them by that phase; finish_block pairs the block-th run of directions with powers[block].
struct ffs_reader::state {
    input_take take;
    long lines = 0;
    bool done = false;
    ffs_phase phase = ffs_phase::heading;
    long frequencies = 0; // declared by "#Frequencies"
    // Every number under the powers heading, four per frequency in order.
    std::vector<double> power_values;
    std::vector<power_set> powers;
    std::size_t block = 0; // the frequency whose directions are read
    long phi_count = 0, theta_count = 0, data_lines = 0;
    // The line number of a block's first direction, named in its messages.
    long data_line_first = 0;
    pattern_samples samples;
    std::vector<std::string_view> words;

    void fail(std::string detail, input_fault kind = input_fault::malformed) {
        input_set set;
        set.fault = kind;
        set.detail = std::move(detail);
        take(set);
        done = true;
    }
    void heading(std::string_view t);
    void values(std::string_view t);
    void finish_block();
};

// The "//" is dropped and the rest trimmed; any unknown heading makes the lines under it ignored.
// The powers phase lasts until the next heading, so one heading holds the quadruples of all
// frequencies.
void ffs_reader::state::heading(std::string_view t) {
    const std::string_view h = trimmed_words(t.substr(2));
    if (starts_without_case(h, "#Frequencies"))
        phase = ffs_phase::frequencies;
    else if (starts_without_case(h, "Radiated/Accepted/Stimulated Power"))
        phase = ffs_phase::powers;
    else if (starts_without_case(h, ">> Total #phi samples"))
        phase = ffs_phase::counts;
    else if (starts_without_case(h, ">> Phi, Theta")) {
        // phi_count stays 0 until a counts line is read, so directions need their counts first;
        // each data heading starts a fresh block.
        if (phi_count == 0) return fail(line_tag(lines) + "directions before their counts");
        phase = ffs_phase::data;
        data_lines = 0;
        data_line_first = lines + 1;
        samples.clear();
    } else
        phase = ffs_phase::other_block;
}

void ffs_reader::state::values(std::string_view t) {
    const std::string at_line = line_tag(lines);
    split_words(t, 0, words);
    // Each word is parsed first: under an unknown heading a line with a non-number, such as a
    // version string, is skipped, while in every other phase, before any heading too, it fails.
    std::vector<double> v(words.size());
    for (std::size_t k = 0; k < words.size(); ++k)
        if (!decimal_word(words[k], v[k]))
            return phase == ffs_phase::other_block
                       ? void()
                       : fail(at_line + "holds " + not_a_number(words[k]));
    switch (phase) {
    case ffs_phase::frequencies:
        // One whole number from 1 to most_frequencies; the phase then turns to other_block so
        // later lines are ignored.
        if (v.size() != 1 || v[0] != std::floor(v[0]) || v[0] < 1 || v[0] > most_frequencies)
            return fail(at_line + "#Frequencies " + shown_word(t) +
                        "; expected a whole number of frequencies");
        frequencies = static_cast<long>(v[0]);
        phase = ffs_phase::other_block;
        return;
    case ffs_phase::powers:
        if (v.size() != 1) return fail(at_line + "expected one power (W) or frequency (Hz)");
        power_values.push_back(v[0]);
        // Each fourth number completes a set, with indices k, k+1 and k+3 being radiated, accepted
        // and frequency: 0.9, 1.0, 1.1, 2.4e9 give 0.9 W, 1 W and 2400 MHz.
        if (power_values.size() % 4 == 0) {
            const std::size_t k = power_values.size() - 4;
            power_set p{power_values[k], power_values[k + 1], power_values[k + 3]};
            // Negated comparisons make NaN powers fail as well.
            if (!(p.radiated > 0) || !(p.accepted > 0) || !std::isfinite(p.radiated) ||
                !std::isfinite(p.accepted))
                return fail(at_line + "radiated power " + shortest_text(p.radiated) +
                            " W and accepted power " + shortest_text(p.accepted) +
                            " W; expected both above 0");
            if (!frequency_allowed(p.frequency_hz / hz_per_mhz))
                return fail(at_line + "the frequency " + shown_word(words[0]) + " Hz; " +
                            frequency_range_text());
            powers.push_back(p);
        }
        return;
    case ffs_phase::counts:
        // At least 2 of each; phi up to 2 * most_intervals + 1 and theta up to most_intervals + 1.
        if (v.size() != 2 || v[0] != std::floor(v[0]) || v[1] != std::floor(v[1]) || v[0] < 2 ||
            v[1] < 2 || v[0] > 2 * most_intervals + 1 || v[1] > most_intervals + 1)
            return fail(at_line + "expected the whole numbers of phi and theta samples",
                        input_fault::grid);
        phi_count = static_cast<long>(v[0]);
        theta_count = static_cast<long>(v[1]);
        phase = ffs_phase::other_block;
        return;
    case ffs_phase::data: {
        if (v.size() != 6)
            return fail(at_line + std::to_string(v.size()) +
                        " numbers; expected phi, theta, Re(E_theta), Im(E_theta), Re(E_phi), "
                        "Im(E_phi)");
        // The block-th run of directions needs the block-th power set.
        if (block >= powers.size())
            return fail(at_line + "directions of a frequency whose powers the file does not give");
        if (++data_lines > phi_count * theta_count)
            return fail(at_line + "more directions than the " + std::to_string(phi_count) + " x " +
                        std::to_string(theta_count) + " declared");
        // With P_acc of 1 W, e2 = 2 Z0 / (4 pi), about 59.96 V^2, gives gain 1, that is 0 dBi.
        const double e2 = v[2] * v[2] + v[3] * v[3] + v[4] * v[4] + v[5] * v[5];
        const double gain = four_pi * e2 / (2 * free_space_impedance * powers[block].accepted);
        if (!std::isfinite(gain)) return fail(at_line + "the field's power is not finite");
        // Theta is the second number and phi the first; a gain of 0 gets no_field_power_db rather
        // than log10(0).
        samples.add(v[1], v[0], gain > 0 ? 10 * portable::log10(gain) : no_field_power_db);
        // A block ends on its last declared direction, not on the next heading.
        if (data_lines == phi_count * theta_count) finish_block();
        return;
    }
    case ffs_phase::heading:
    case ffs_phase::other_block:
        return;
    }
}

// block advances even when the grid fails, so the next run of directions takes the next power set;
// the other_block phase ignores numbers until a heading.
void ffs_reader::state::finish_block() {
    const power_set& p = powers[block++];
    phase = ffs_phase::other_block;
    input_set set;
    set.grid.frequency_mhz = p.frequency_hz / hz_per_mhz;
    const grid_check grid = samples.place(set.grid, grid_rules{});
    samples.release();
    if (grid.fault != grid_fault::none) {
        set.fault = input_fault_of(grid.fault);
        set.detail =
            "the directions of line " + std::to_string(data_line_first) + " on " + grid.detail;
        // A grid fault hands over a faulty set without notes and does not set done.
        return take(set);
    }
    // Only a ratio above 1 shifts the gains, e.g. 2 by -3.01 dB, to the directivity; at or below 1
    // they already are directivity times P_rad / P_acc.
    const double ratio = p.radiated / p.accepted;
    if (ratio > 1) {
        // More radiated than accepted: the gains are the directivity, as of no loss.
        const double shift = -10 * portable::log10(ratio);
        for (double& g : set.grid.gain_db)
            if (g != no_field_power_db) g += shift;
        set.grid.find_maximum();
    }
    const std::string r = shortest_text(ratio);
    // Both notes above 1 follow the same shift; only the wording tells a ratio beyond 1.01 from
    // solver rounding, e.g. 1.005, shifted by about -0.02 dB.
    if (ratio > rounding_ratio)
        set.grid.notes.push_back("the file gives more radiated than accepted power (P_rad/P_acc "
                                 "= " +
                                 r + "): the gains are the directivity, as of no loss");
    else if (ratio > 1)
        set.grid.notes.push_back("the file gives a radiated power " + r +
                                 " times its accepted power, the solver's rounding: the "
                                 "efficiency is taken as 1");
    else
        set.grid.notes.push_back("the file gives fields and its radiated and accepted power: the "
                                 "gains are the directivity times the efficiency P_rad/P_acc = " +
                                 r);
    take(set);
}

ffs_reader::ffs_reader(input_take take) : state_(std::make_unique<state>()) {
    state_->take = std::move(take);
}

ffs_reader::~ffs_reader() = default;

// Lines are counted before the done test; "//" lines are headings and all others are values.
void ffs_reader::line(std::string_view text) {
    state& s = *state_;
    ++s.lines;
    if (s.done) return;
    const std::string_view t = trimmed_words(text);
    if (t.empty()) return;
    if (t.starts_with("//")) return s.heading(t);
    s.values(t);
}

void ffs_reader::end() {
    state& s = *state_;
    if (s.done) return;
    // Ending in the data phase means the last run of directions fell short of its declared count.
    if (s.phase == ffs_phase::data)
        return s.fail("the directions of line " + std::to_string(s.data_line_first) +
                      " end after " + std::to_string(s.data_lines) + " of the " +
                      std::to_string(s.phi_count) + " x " + std::to_string(s.theta_count) +
                      " declared");
    // block stays 0 when no run of directions finished.
    if (s.block == 0) s.fail("no directions after the powers and the sample counts");
}

bool ffs_reader::stopped() const {
    return state_->done;
}

} // namespace tervala
