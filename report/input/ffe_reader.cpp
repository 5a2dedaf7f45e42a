// Reads FEKO far-field files line by line into patterns.
#include "report/input/ffe_reader.h"

#include <cmath>
#include <vector>

#include "analysis/pattern_samples.h"
#include "analysis/portable_math.h"
#include "core/constants.h"
#include "report/input/input_frequency.h"
#include "report/input/reader_words.h"
#include "text/decimal_word.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

// is_ffe looks at no more than this many lines of the head before it answers false.
constexpr int head_lines = 64;          // the header block and a solution block's keys
// count_value refuses a #No. of Header Lines above this bound, and header_key then fails the file.
constexpr long most_header_lines = 100; // #No. of Header Lines beyond this is no real file

// The columns a data line is read by.
enum column : int {
    // The enumerators index both column_names and state::at, so their order must match
    // column_names entry for entry; column_kinds counts them.
    theta,
    phi,
    gain,
    gain_theta,
    gain_phi,
    directivity,
    directivity_theta,
    directivity_phi,
    re_e_theta,
    im_e_theta,
    re_e_phi,
    im_e_phi,
    column_kinds
};

// The names are spelled without blanks because same_name drops spaces and tabs before comparing
// without case, so a header's "Gain (Total)" still matches "Gain(Total)".
constexpr std::string_view column_names[column_kinds] = {"Theta",
                                                         "Phi",
                                                         "Gain(Total)",
                                                         "Gain(Theta)",
                                                         "Gain(Phi)",
                                                         "Directivity(Total)",
                                                         "Directivity(Theta)",
                                                         "Directivity(Phi)",
                                                         "Re(Etheta)",
                                                         "Im(Etheta)",
                                                         "Re(Ephi)",
                                                         "Im(Ephi)"};

// "Key: Value" of a header line after its hashes; false without a colon.
bool key_value(std::string_view body, std::string_view& key, std::string_view& value) {
    // Only the first colon splits, so a value may itself hold colons; both halves are trimmed,
    // e.g. "File Type: Far field" gives key "File Type" and value "Far field".
    const std::size_t colon = body.find(':');
    if (colon == std::string_view::npos) return false;
    key = trimmed_words(body.substr(0, colon));
    value = trimmed_words(body.substr(colon + 1));
    return true;
}

// A count of a header line: a whole number from 1 to `most`.
bool count_value(std::string_view text, long most, long& count) {
    // "3.0" passes as 3, while "2.5", "0" or anything above `most` fails; `count` is written only
    // on success.
    double value = 0;
    if (!decimal_word(text, value) || value != std::floor(value) || value < 1 ||
        value > static_cast<double>(most))
        return false;
    count = static_cast<long>(value);
    return true;
}

// The names of a column header line: its quoted names, or its words where nothing is quoted.
void header_names(std::string_view body, std::vector<std::string>& names) {
    names.clear();
    // With no quote anywhere, each separate word becomes one name.
    if (body.find('"') == std::string_view::npos) {
        std::vector<std::string_view> words;
        split_words(body, 0, words);
        for (std::string_view w : words)
            names.emplace_back(w);
        return;
    }
    // Names are read between pairs of quotes and the text between pairs is skipped; a last quote
    // without its partner ends the scan, so "\"Theta\" \"Phi" yields only Theta.
    std::size_t k = 0;
    while ((k = body.find('"', k)) != std::string_view::npos) {
        const std::size_t end = body.find('"', k + 1);
        if (end == std::string_view::npos) break;
        names.emplace_back(trimmed_words(body.substr(k + 1, end - k - 1)));
        k = end + 1;
    }
}

// A column name as the layout spells it, blanks aside and in any case.
bool same_name(std::string_view given, std::string_view name) {
    // Only spaces and tabs are dropped: "Re (Etheta)" packs to "Re(Etheta)" before the caseless
    // comparison.
    std::string packed;
    for (char c : given)
        if (c != ' ' && c != '\t') packed += c;
    return equal_without_case(packed, name);
}

// Adds two dB values as powers, 10 log10(10^(a/10) + 10^(b/10)); 3 dB and 3 dB give about 6.01 dB.
double power_sum_db(double a_db, double b_db) {
    return 10 * portable::log10(portable::pow(10.0, a_db / 10) + portable::pow(10.0, b_db / 10));
}

} // namespace

// Blank lines and "**" comments are skipped; the first "##" line with a File Type key decides
// alone, other "##" lines are passed over, and without one the answer is true once a Frequency key
// and a No. of Theta Samples key have both appeared.
bool is_ffe(std::string_view head) {
    text_lines lines(head);
    std::string_view line, key, value;
    bool frequency = false, samples = false;
    while (lines.count() < head_lines && lines.next(line)) {
        const std::string_view t = trimmed_words(line);
        if (t.empty() || t.starts_with("**")) continue;
        if (t.starts_with("##")) {
            if (key_value(t.substr(2), key, value) && equal_without_case(key, "File Type"))
                return equal_without_case(value, "Far field");
            continue;
        }
        // Any line that is neither a comment nor a "#" key line ends the search before both keys
        // were seen.
        if (!t.starts_with("#")) return false;
        if (!key_value(t.substr(1), key, value)) continue;
        frequency = frequency || equal_without_case(key, "Frequency");
        samples = samples || equal_without_case(key, "No. of Theta Samples");
        if (frequency && samples) return true;
    }
    return false;
}

// line() sends each line to header_key, column_header or data_line; a block's pattern is handed
// over by finish_block when a later key line follows its data, a "##" line comes, or the file
// ends.
struct ffe_reader::state {
    input_take take;
    // Counts every line, skipped and comment lines included, so line_tag names the file's own line
    // numbers.
    long lines = 0;
    bool done = false;  // a fault was handed over: the rest of the file is not read
    int32_t handed = 0; // patterns handed over
    // The open solution block.
    bool in_block = false;
    long block_line = 0;  // its first line
    long header_line = 0; // its column header
    // -1 until #Frequency is read; data_line refuses the block's first data line while it is
    // negative.
    double frequency_hz = -1;
    long theta_samples = 0, phi_samples = 0;
    // Set from #No. of Header Lines; while above zero each "#" line is taken as a column header,
    // even one that reads as Key: Value.
    long header_pending = 0; // column header lines still to come
    std::vector<std::string> names;
    int at[column_kinds] = {}; // the column of each kind, -1 where there is none
    pattern_values values = pattern_values::gain_dbi;
    long data_lines = 0;
    // The open block's directions and values, reserved at its first data line and released once
    // placed.
    pattern_samples samples;
    // Reused for every data line so its split does not allocate anew.
    std::vector<std::string_view> words;

    // Hands over one faulty set, carrying the block's frequency in MHz when one was read, and sets
    // done so that line() and end() do nothing more.
    void fail(std::string detail, input_fault kind = input_fault::malformed) {
        input_set set;
        set.fault = kind;
        set.detail = std::move(detail);
        set.grid.frequency_mhz = frequency_hz > 0 ? frequency_hz / hz_per_mhz : 0;
        take(set);
        done = true;
    }
    // Resets each per-block field except `at` and `values`; clearing header_line makes
    // column_header rewrite them for the new block.
    void start_block() {
        in_block = true;
        block_line = lines;
        header_line = 0;
        frequency_hz = -1;
        theta_samples = phi_samples = 0;
        header_pending = 0;
        names.clear();
        data_lines = 0;
        samples.clear();
    }
    void header_key(std::string_view key, std::string_view value);
    void column_header(std::string_view body);
    void data_line(std::string_view t);
    void finish_block();
};

// Keys other than these four are ignored. A frequency of 0 passes the sign test but must still
// pass frequency_allowed after conversion, e.g. 2.4e9 Hz as 2400 MHz.
void ffe_reader::state::header_key(std::string_view key, std::string_view value) {
    const std::string at_line = line_tag(lines);
    if (equal_without_case(key, "Frequency")) {
        double hz = 0;
        if (!decimal_word(value, hz) || hz < 0)
            return fail(at_line + "#Frequency: " + shown_word(value) +
                        "; expected the frequency in Hz");
        if (!frequency_allowed(hz / hz_per_mhz))
            return fail(at_line + "#Frequency: " + shown_word(value) + " Hz; " +
                        frequency_range_text());
        frequency_hz = hz;
    } else if (equal_without_case(key, "Coordinate System")) {
        if (!equal_without_case(value, "Spherical"))
            return fail(at_line + "#Coordinate System: " + shown_word(value) +
                        "; expected Spherical (theta and phi)");
    } else if (equal_without_case(key, "No. of Theta Samples") ||
               equal_without_case(key, "No. of Phi Samples")) {
        // Both sample keys share this branch and the key is compared again to pick the field; up
        // to 2^30 passes here, and the grid's own bound is checked at the first data line.
        long& count = equal_without_case(key, "No. of Theta Samples") ? theta_samples : phi_samples;
        if (!count_value(value, 1L << 30, count))
            return fail(at_line + "#" + cut_word(key) + ": " + shown_word(value) +
                        "; expected a whole number of samples");
    } else if (equal_without_case(key, "No. of Header Lines")) {
        if (!count_value(value, most_header_lines, header_pending))
            return fail(at_line + "#No. of Header Lines: " + shown_word(value) +
                        "; expected a whole number of column header lines");
    }
}

void ffe_reader::state::column_header(std::string_view body) {
    // A header of several lines takes its names from the first; the rest are ignored.
    if (header_line != 0) return; // the first header line names the columns
    header_line = lines;
    header_names(body, names);
    // Each kind takes the first column whose name matches and stays -1 when none does.
    for (int kind = 0; kind < column_kinds; ++kind) {
        at[kind] = -1;
        for (std::size_t c = 0; c < names.size(); ++c)
            if (same_name(names[c], column_names[kind])) {
                at[kind] = static_cast<int>(c);
                break;
            }
    }
    const std::string at_line = line_tag(lines);
    if (at[theta] < 0 || at[phi] < 0)
        return fail(at_line + "the column header names no \"Theta\" and \"Phi\" columns");
    auto has = [this](std::initializer_list<column> kinds) {
        for (column k : kinds)
            if (at[k] < 0) return false;
        return true;
    };
    // Gain wins over Directivity and both over the fields, each as a total or as both parts; a
    // header with field columns and Gain(Total) gives gain_dbi, and its field columns are still
    // parsed.
    if (has({gain}) || has({gain_theta, gain_phi}))
        values = pattern_values::gain_dbi;
    else if (has({directivity}) || has({directivity_theta, directivity_phi}))
        values = pattern_values::directivity_dbi;
    else if (has({re_e_theta, im_e_theta, re_e_phi, im_e_phi}))
        values = pattern_values::field_power_db;
    else
        fail(at_line + "the column header names no Gain, Directivity or field columns; "
                       "expected \"Gain(Total)\", \"Directivity(Total)\" or \"Re(Etheta)\", "
                       "\"Im(Etheta)\", \"Re(Ephi)\", \"Im(Ephi)\"");
}

void ffe_reader::state::data_line(std::string_view t) {
    const std::string at_line = line_tag(lines);
    // A data line needs an open block whose column header was read.
    if (!in_block || header_line == 0)
        return fail(at_line + "a data line before its solution block's column header; "
                              "expected #Frequency, #No. of Theta Samples and a header such as "
                              "#\"Theta\" \"Phi\" ... \"Gain(Total)\"");
    // These checks wait for the first data line because a block's keys may come in any order
    // before its header.
    if (data_lines == 0) {
        if (frequency_hz < 0)
            return fail(at_line + "the solution block of line " + std::to_string(block_line) +
                        " gives no #Frequency");
        if (theta_samples == 0 || phi_samples == 0)
            return fail(at_line + "the solution block of line " + std::to_string(block_line) +
                        " gives no #No. of Theta Samples and #No. of Phi Samples");
        // The bounds follow most_intervals, with phi allowed twice as many intervals as theta.
        if (theta_samples > most_intervals + 1 || phi_samples > 2 * most_intervals + 1)
            return fail(at_line + "the solution block of line " + std::to_string(block_line) +
                            " declares " + std::to_string(theta_samples) + " x " +
                            std::to_string(phi_samples) +
                            " samples: a grid finer than 0.25 degrees",
                        input_fault::grid);
        samples.reserve(static_cast<std::size_t>(theta_samples * phi_samples));
    }
    split_words(t, 0, words);
    // Each line needs exactly one word per header name, unused columns included, though only the
    // found kinds' words are parsed.
    if (words.size() != names.size())
        return fail(at_line + std::to_string(words.size()) +
                    " numbers where the column header (line " + std::to_string(header_line) +
                    ") names " + std::to_string(names.size()) + " columns");
    double v[column_kinds] = {};
    for (int kind = 0; kind < column_kinds; ++kind) {
        if (at[kind] < 0) continue;
        const std::string_view word = words[static_cast<std::size_t>(at[kind])];
        if (!decimal_word(word, v[kind]))
            return fail(at_line + "column \"" + std::string(column_names[kind]) + "\" holds " +
                        not_a_number(word));
    }
    // The count grows only after the line's numbers parsed, and one line past theta_samples x
    // phi_samples fails.
    if (++data_lines > theta_samples * phi_samples)
        return fail(at_line + "more data lines than the " + std::to_string(theta_samples) + " x " +
                    std::to_string(phi_samples) + " directions its solution block (line " +
                    std::to_string(block_line) + ") declares");
    double value = 0;
    switch (values) {
    case pattern_values::gain_dbi:
    case pattern_values::realized_gain_dbi: // not in FEKO's columns
        // Gain(Total) is taken when present; otherwise the theta and phi parts are added as
        // powers.
        value = at[gain] >= 0 ? v[gain] : power_sum_db(v[gain_theta], v[gain_phi]);
        break;
    case pattern_values::directivity_dbi:
        value = at[directivity] >= 0 ? v[directivity]
                                     : power_sum_db(v[directivity_theta], v[directivity_phi]);
        break;
    case pattern_values::field_power_db: {
        const double power = v[re_e_theta] * v[re_e_theta] + v[im_e_theta] * v[im_e_theta] +
                             v[re_e_phi] * v[re_e_phi] + v[im_e_phi] * v[im_e_phi];
        // The power is |E_theta|^2 + |E_phi|^2; Re(E_theta) 3, Im(E_theta) 4 and the rest 0 give
        // 25, about 13.98 dB, and zero power gets no_gain_db instead of log10(0).
        value = power > 0 ? 10 * portable::log10(power) : no_gain_db;
        break;
    }
    }
    // Squares that overflow, or infinite inputs, end here.
    if (!std::isfinite(value)) return fail(at_line + "the gain is not a finite number");
    // Theta comes first and phi second, whatever their column order.
    samples.add(v[theta], v[phi], value);
}

// Clearing in_block before the checks makes a repeated call do nothing; the block must hold
// exactly the declared number of data lines.
void ffe_reader::state::finish_block() {
    if (!in_block || done) return;
    in_block = false;
    const long declared = theta_samples * phi_samples;
    const std::string block = "the solution block of line " + std::to_string(block_line);
    if (data_lines == 0) return fail(block + " ends without data lines");
    if (data_lines != declared)
        return fail(block + " ends after " + std::to_string(data_lines) + " of its " +
                    std::to_string(theta_samples) + " x " + std::to_string(phi_samples) + " = " +
                    std::to_string(declared) + " data lines (line " + std::to_string(lines) + ")");
    input_set set;
    set.values = values;
    set.grid.frequency_mhz = frequency_hz / hz_per_mhz;
    // place arranges the samples into set.grid under default grid_rules; a grid fault becomes the
    // set's fault, yet the set is still handed over and counted, and reading goes on.
    const grid_check grid = samples.place(set.grid, grid_rules{});
    samples.release();
    if (grid.fault != grid_fault::none) {
        set.fault = input_fault_of(grid.fault);
        set.detail = block + " " + grid.detail;
    }
    // Faulty grid sets count too, so end() does not add its no-block fault after them.
    ++handed;
    take(set);
}

ffe_reader::ffe_reader(input_take take) : state_(std::make_unique<state>()) {
    state_->take = std::move(take);
}

ffe_reader::~ffe_reader() = default;

// Lines are counted before the done test; then "**" comments, "##" header lines, "#" lines and
// data lines are told apart in that order.
void ffe_reader::line(std::string_view text) {
    state& s = *state_;
    ++s.lines;
    if (s.done) return;
    const std::string_view t = trimmed_words(text);
    if (t.empty() || t.starts_with("**")) return;
    std::string_view key, value;
    // A "##" line first finishes any open block; a File Format must be a whole number from 1 to
    // 1000 and is not kept.
    if (t.starts_with("##")) {
        s.finish_block();
        if (s.done || !key_value(t.substr(2), key, value)) return;
        const std::string at_line = line_tag(s.lines);
        if (equal_without_case(key, "File Type") && !equal_without_case(value, "Far field"))
            return s.fail(at_line + "##File Type: " + shown_word(value) + "; expected Far field");
        long format = 0;
        if (equal_without_case(key, "File Format") && !count_value(value, 1000, format))
            return s.fail(at_line + "##File Format: " + shown_word(value) +
                          "; expected a format number such as 3");
        return;
    }
    if (t.starts_with("#")) {
        const std::string_view body = t.substr(1);
        // A quoted body is a column header even when it holds a colon, and so is any "#" line
        // while header lines are pending.
        const bool quoted = trimmed_words(body).starts_with("\"");
        if (s.header_pending > 0 || quoted || !key_value(body, key, value)) {
            if (s.header_pending > 0) --s.header_pending;
            // A column header must follow a block's keys and come before its data.
            if (!s.in_block || s.data_lines > 0)
                return s.fail(line_tag(s.lines) + "a column header outside a solution block; "
                                                  "expected #Frequency before it");
            return s.column_header(body);
        }
        // A key line after data opens a new block, so each solution block hands over its own
        // pattern; key lines before data join the open block.
        if (s.data_lines > 0) s.finish_block();
        if (s.done) return;
        if (!s.in_block) s.start_block();
        return s.header_key(key, value);
    }
    s.data_line(t);
}

// Finishes the last block, then fails a file that handed over no pattern at all.
void ffe_reader::end() {
    state& s = *state_;
    if (s.done) return;
    if (s.in_block) s.finish_block();
    if (!s.done && s.handed == 0)
        s.fail("no solution block with data lines; expected #Frequency, #No. of Theta Samples, "
               "#No. of Phi Samples, a column header and data lines");
}

bool ffe_reader::stopped() const {
    return state_->done;
}

} // namespace tervala
