// Reads plain columns into patterns, one per frequency.
#include "report/input/column_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/pattern_samples.h"
#include "report/input/input_frequency.h"
#include "report/input/reader_words.h"
#include "text/decimal_word.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

constexpr int head_lines = 64;
constexpr std::size_t most_frequencies = 1000; // of rows interleaved: one reading each

enum column : int { theta, phi, gain, frequency, column_kinds };
constexpr std::string_view kind_names[column_kinds] = {"theta", "phi", "gain", "frequency"};

struct spelling {
    std::string_view packed; // lower-case letters and digits
    column kind;
    double to_mhz; // frequency columns: their unit in MHz
};

constexpr spelling spellings[] = {
    {"theta", theta, 0},
    {"thetadeg", theta, 0},
    {"thetadegree", theta, 0},
    {"thetadegrees", theta, 0},
    {"phi", phi, 0},
    {"phideg", phi, 0},
    {"phidegree", phi, 0},
    {"phidegrees", phi, 0},
    {"gain", gain, 0},
    {"gaindbi", gain, 0},
    {"gaindb", gain, 0},
    {"gaintotal", gain, 0},
    {"gaintotaldbi", gain, 0},
    {"gaintotaldb", gain, 0},
    {"totalgain", gain, 0},
    {"totalgaindbi", gain, 0},
    {"totalgaindb", gain, 0},
    {"dbi", gain, 0},
    {"frequency", frequency, 1},
    {"freq", frequency, 1},
    {"f", frequency, 1},
    {"frequencymhz", frequency, 1},
    {"freqmhz", frequency, 1},
    {"fmhz", frequency, 1},
    {"frequencyghz", frequency, 1e3},
    {"freqghz", frequency, 1e3},
    {"fghz", frequency, 1e3},
    {"frequencyhz", frequency, 1e-6},
    {"freqhz", frequency, 1e-6},
    {"fhz", frequency, 1e-6},
};

// A column name reduced to its lower-case letters and digits; the Greek theta and phi (UTF-8)
// become their names.
std::string packed_name(std::string_view name) {
    std::string out;
    for (std::size_t k = 0; k < name.size(); ++k) {
        const auto c = static_cast<unsigned char>(name[k]);
        const auto next = k + 1 < name.size() ? static_cast<unsigned char>(name[k + 1]) : 0;
        if ((c == 0xCE && (next == 0xB8 || next == 0x98)) || (c == 0xCF && next == 0x91)) {
            out += "theta";
            ++k;
        } else if ((c == 0xCF && (next == 0x86 || next == 0x95)) || (c == 0xCE && next == 0xA6)) {
            out += "phi";
            ++k;
        } else if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// How the rows are laid out: by the header row.
struct layout {
    char separator = 0;     // ',', ';', '\t', or 0 for runs of blanks
    std::size_t fields = 0; // fields per row
    int at[column_kinds] = {-1, -1, -1, -1};
    std::vector<std::string> names; // as the header spells them
    double to_mhz = 1;
};

// The layout a header row gives; false when it names no theta, phi and gain columns.
bool layout_of(std::string_view line, layout& l) {
    std::string_view t = trimmed_words(line);
    while (t.starts_with("#"))
        t = trimmed_words(t.substr(1));
    if (t.empty()) return false;
    l = layout{};
    l.separator = t.find(',') != std::string_view::npos    ? ','
                  : t.find(';') != std::string_view::npos  ? ';'
                  : t.find('\t') != std::string_view::npos ? '\t'
                                                           : 0;
    std::vector<std::string_view> words;
    split_words(t, l.separator, words);
    for (std::string_view w : words) {
        // Between blanks a unit in brackets belongs to the name before it: "Theta [deg]".
        if (l.separator == 0 && !l.names.empty() && (w.starts_with("[") || w.starts_with("(")))
            l.names.back().append(" ").append(w);
        else
            l.names.emplace_back(w);
    }
    l.fields = l.names.size();
    for (std::size_t c = 0; c < l.names.size(); ++c) {
        const std::string packed = packed_name(l.names[c]);
        for (const spelling& s : spellings)
            if (packed == s.packed && l.at[s.kind] < 0) {
                l.at[s.kind] = static_cast<int>(c);
                if (s.kind == frequency) l.to_mhz = s.to_mhz;
            }
    }
    return l.at[theta] >= 0 && l.at[phi] >= 0 && l.at[gain] >= 0;
}

// A row's values by the column kinds; the frequency in MHz (0 without a frequency column).
struct row {
    double v[column_kinds] = {};
};

bool is_comment(std::string_view t) {
    return t.starts_with("#");
}

} // namespace

bool is_columns(std::string_view head) {
    text_lines lines(head);
    std::string_view line;
    layout l;
    bool header = false;
    std::vector<std::string_view> words;
    while (lines.count() < head_lines && lines.next(line)) {
        const std::string_view t = trimmed_words(line);
        if (t.empty()) continue;
        if (!header) {
            header = layout_of(t, l);
            if (!header && !is_comment(t)) return false;
            continue;
        }
        if (is_comment(t)) continue;
        split_words(t, l.separator, words);
        double value = 0;
        if (words.size() != l.fields) return false;
        // Decimal commas make columns too: the reader names them.
        for (int kind = 0; kind < column_kinds; ++kind) {
            if (l.at[kind] < 0) continue;
            const std::string_view word = words[static_cast<std::size_t>(l.at[kind])];
            if (!decimal_word(word, value) && !decimal_comma_number(word)) return false;
        }
        return true;
    }
    // A header row and nothing after it: columns without rows, which the reader says.
    return header && !lines.next(line);
}

struct column_reader::state {
    input_take take;
    long lines = 0;
    bool done = false;
    int pass = 1;
    layout l;
    long header_line = 0;
    long rows = 0;
    std::vector<std::string_view> words;
    // The frequencies in the order they first come; whether each comes in one run of rows.
    std::vector<double> frequencies;
    bool contiguous = true;
    double current = 0; // the frequency of the run being read
    // Later readings: one for all runs (contiguous), or one per frequency.
    std::size_t wanted = 0; // the frequency a reading of one frequency collects
    pattern_samples samples;
    std::vector<uint32_t> sample_lines; // the line of each sample, for a direction given twice

    void fail(std::string detail, double mhz = 0) {
        input_set set;
        set.fault = input_fault::malformed;
        set.detail = std::move(detail);
        set.grid.frequency_mhz = mhz;
        take(set);
        done = true;
    }
    uint32_t line_number() const {
        return lines > static_cast<long>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(lines);
    }
    void fail_grid(const std::string& why, double mhz) {
        input_set set;
        set.fault = input_fault::grid;
        set.detail = line_tag(lines) + "the file " + why;
        set.grid.frequency_mhz = mhz;
        take(set);
        done = true;
    }
    bool read_row(std::string_view t, row& r);
    void first_reading(const row& r);
    void hand_over(double mhz);
};

bool column_reader::state::read_row(std::string_view t, row& r) {
    split_words(t, l.separator, words);
    if (words.size() != l.fields) {
        fail(line_tag(lines) + std::to_string(words.size()) + " fields where the header (line " +
             std::to_string(header_line) + ") names " + std::to_string(l.fields));
        return false;
    }
    for (int kind = 0; kind < column_kinds; ++kind) {
        if (l.at[kind] < 0) continue;
        const std::string_view word = words[static_cast<std::size_t>(l.at[kind])];
        if (!decimal_word(word, r.v[kind])) {
            fail(line_tag(lines) + "the " + std::string(kind_names[kind]) + " column " +
                 shown_word(l.names[static_cast<std::size_t>(l.at[kind])]) + " holds " +
                 not_a_number(word));
            return false;
        }
    }
    if (l.at[frequency] < 0) {
        r.v[frequency] = 0;
        return true;
    }
    r.v[frequency] *= l.to_mhz;
    if (!frequency_allowed(r.v[frequency])) {
        const std::size_t at = static_cast<std::size_t>(l.at[frequency]);
        fail(line_tag(lines) + "the frequency column " + shown_word(l.names[at]) + " holds " +
             shown_word(words[at]) + "; " + frequency_range_text());
        return false;
    }
    return true;
}

void column_reader::state::hand_over(double mhz) {
    input_set set;
    set.grid.frequency_mhz = mhz;
    const grid_check grid = samples.place(set.grid, grid_rules{});
    if (grid.fault != grid_fault::none) {
        set.fault = input_fault_of(grid.fault);
        set.detail = grid.fault == grid_fault::duplicate
                         ? line_tag(sample_lines[grid.sample]) + "the file " + grid.detail
                         : "the file " + grid.detail;
    }
    samples.release();
    std::vector<uint32_t>().swap(sample_lines);
    take(set);
}

void column_reader::state::first_reading(const row& r) {
    const double f = r.v[frequency];
    if (frequencies.empty() || f != current) {
        const bool seen = std::find(frequencies.begin(), frequencies.end(), f) != frequencies.end();
        if (seen) {
            contiguous = false;
        } else {
            if (frequencies.size() == most_frequencies)
                return fail(line_tag(lines) + "more than " + std::to_string(most_frequencies) +
                            " frequencies");
            frequencies.push_back(f);
        }
        current = f;
    }
    // The rows are kept while they may all be of one frequency.
    if (frequencies.size() == 1) {
        if (samples.full()) return fail_grid(more_than_a_grid(), f);
        samples.add(r.v[theta], r.v[phi], r.v[gain]);
        sample_lines.push_back(line_number());
    } else if (samples.size() > 0) {
        samples.clear();
        sample_lines.clear();
    }
}

column_reader::column_reader(input_take take) : state_(std::make_unique<state>()) {
    state_->take = std::move(take);
}

column_reader::~column_reader() = default;

void column_reader::line(std::string_view text) {
    state& s = *state_;
    ++s.lines;
    if (s.done) return;
    const std::string_view t = trimmed_words(text);
    if (t.empty()) return;
    if (s.header_line == 0) {
        if (layout_of(t, s.l)) {
            s.header_line = s.lines;
        } else if (!is_comment(t)) {
            s.fail(line_tag(s.lines) + "expected the header row naming the theta, phi and gain "
                                       "columns");
        }
        return;
    }
    if (s.lines <= s.header_line || is_comment(t)) return;
    row r;
    if (s.pass == 1) {
        if (!s.read_row(t, r)) return;
        ++s.rows;
        return s.first_reading(r);
    }
    if (!s.read_row(t, r)) return;
    const double f = r.v[frequency];
    if (s.contiguous) {
        // One reading for all runs: a run ends where the next frequency begins.
        if (s.samples.size() > 0 && f != s.current) s.hand_over(s.current);
        s.current = f;
    } else if (f != s.frequencies[s.wanted]) {
        return;
    }
    if (s.samples.full()) return s.fail_grid(more_than_a_grid(), f);
    s.samples.add(r.v[theta], r.v[phi], r.v[gain]);
    s.sample_lines.push_back(s.line_number());
}

void column_reader::end() {
    state& s = *state_;
    if (s.done) return;
    if (s.pass == 1) {
        if (s.header_line == 0)
            return s.fail("expected the header row naming the theta, phi "
                          "and gain columns");
        if (s.rows == 0)
            return s.fail("no rows after the header (line " + std::to_string(s.header_line) + ")");
        if (s.frequencies.size() == 1) {
            s.hand_over(s.frequencies.front());
            s.done = true;
        }
        // Frequencies whose rows are interleaved come in ascending order, a reading each.
        if (!s.contiguous) std::sort(s.frequencies.begin(), s.frequencies.end());
        return;
    }
    if (s.contiguous) {
        s.hand_over(s.current);
        s.done = true;
        return;
    }
    s.hand_over(s.frequencies[s.wanted]);
    if (++s.wanted == s.frequencies.size()) s.done = true;
}

bool column_reader::again() {
    state& s = *state_;
    if (s.done) return false;
    ++s.pass;
    s.lines = 0;
    return true;
}

bool column_reader::stopped() const {
    return state_->done;
}

} // namespace tervala
