// Reads CST's far-field ASCII export into a pattern.
#include "report/input/cst_reader.h"

#include <string>
#include <vector>

#include "analysis/pattern_samples.h"
#include "analysis/portable_math.h"
#include "report/input/reader_words.h"
#include "text/decimal_word.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

// A column of the header: its name without blanks, and its unit.
struct column_name {
    // The column's name with blanks and tabs taken out.
    std::string name;
    std::string unit;
};

// The header's columns: each name runs to the ']' that closes its unit.
std::vector<column_name> header_columns(std::string_view line) {
    // Splits a header line into columns by walking from one ']' to the next; each column's unit
    // lies between the last '[' before that ']' and the ']' itself. For example, "Theta [deg.]
    // Phi   [deg.]" gives the names "Theta" and "Phi", each with the unit "deg.".
    std::vector<column_name> columns;
    std::size_t start = 0;
    while (true) {
        const std::size_t close = line.find(']', start);
        if (close == std::string_view::npos) break;
        const std::string_view part = line.substr(start, close - start);
        // Text after the last ']', or a part with no '[', ends the list, so any columns after it
        // are not counted.
        const std::size_t open = part.rfind('[');
        if (open == std::string_view::npos) break;
        column_name c;
        // Taking the blanks out lets "Abs(Realized Gain)" match "Abs(RealizedGain)" in the header
        // check.
        for (char ch : part.substr(0, open))
            if (ch != ' ' && ch != '\t') c.name += ch;
        c.unit = std::string(trimmed_words(part.substr(open + 1)));
        columns.push_back(std::move(c));
        start = close + 1;
    }
    return columns;
}

// Only the first three columns are checked. Theta and Phi are compared without case, but the
// "Abs(" prefix must match exactly.
bool is_header(const std::vector<column_name>& columns) {
    return columns.size() >= 3 && equal_without_case(columns[0].name, "Theta") &&
           equal_without_case(columns[1].name, "Phi") && columns[2].name.starts_with("Abs(");
}

} // namespace

// Only the first non-blank line is looked at; there is no skipping of comment lines here.
bool is_cst_export(std::string_view head) {
    text_lines lines(head);
    std::string_view line;
    while (lines.next(line)) {
        const std::string_view t = trimmed_words(line);
        if (t.empty()) continue;
        return is_header(header_columns(t));
    }
    return false;
}

struct cst_reader::state {
    input_take take;
    long lines = 0;
    bool done = false;
    bool header = false;
    std::size_t fields = 0;
    pattern_values values = pattern_values::gain_dbi;
    bool decibels = true; // the total is in dB; else linear (power, or the field's magnitude)
    bool field = false;   // the total is the field's magnitude
    // Counts the rows read, so that end() can refuse a header with no rows.
    long data_lines = 0;
    pattern_samples samples;
    std::vector<std::string_view> words;

    void fail(std::string detail, input_fault kind = input_fault::malformed) {
        input_set set;
        set.fault = kind;
        set.detail = std::move(detail);
        take(set);
        done = true;
    }
    void header_line(std::string_view t);
    void data_line(std::string_view t);
};

void cst_reader::state::header_line(std::string_view t) {
    const std::vector<column_name> columns = header_columns(t);
    // The first non-blank line must be the header; any other line fails the reader at once.
    if (!is_header(columns))
        return fail(line_tag(lines) + "expected the header \"Theta [deg.]  Phi [deg.]  "
                                      "Abs(...)[...]\"");
    header = true;
    fields = columns.size();
    const column_name& total = columns[2];
    // A unit naming dBi also holds "dB", so it counts as decibels; the match is case-sensitive.
    decibels = total.unit.find("dB") != std::string::npos;
    const std::string& n = total.name;
    if (equal_without_case(n, "Abs(Dir.)") || equal_without_case(n, "Abs(Directivity)")) {
        values = pattern_values::directivity_dbi;
    } else if (equal_without_case(n, "Abs(Gain)")) {
        values = pattern_values::gain_dbi;
    } else if (equal_without_case(n, "Abs(RealizedGain)")) {
        values = pattern_values::realized_gain_dbi;
    } else if (equal_without_case(n, "Abs(V)") || equal_without_case(n, "Abs(E)")) {
        values = pattern_values::field_power_db;
        // The magnitude is squared later only when it is linear; a field magnitude given in dB is
        // taken as it stands.
        field = !decibels;
    } else {
        fail(line_tag(lines) + "the third column " + shown_word(n) +
             "; expected Abs(Dir.), Abs(Gain), Abs(Realized Gain), Abs(V) or Abs(E)");
    }
}

void cst_reader::state::data_line(std::string_view t) {
    // A separator of 0 splits on runs of blanks.
    split_words(t, 0, words);
    if (words.size() != fields)
        return fail(line_tag(lines) + std::to_string(words.size()) +
                    " numbers where the header (line 1) names " + std::to_string(fields) +
                    " columns");
    // Only theta, phi and the total are converted; the other columns are only counted.
    double v[3];
    for (std::size_t k = 0; k < 3; ++k)
        if (!decimal_word(words[k], v[k]))
            return fail(line_tag(lines) + "column " + std::to_string(k + 1) + " holds " +
                        not_a_number(words[k]));
    double value = v[2];
    if (!decibels) {
        if (v[2] < 0)
            return fail(line_tag(lines) + "a magnitude of " + shown_word(words[2]) +
                        "; expected one of 0 or more");
        // Power (or the field's magnitude squared) in dB; no power is its text form.
        const double power = field ? v[2] * v[2] : v[2];
        value = power > 0 ? 10 * portable::log10(power) : no_field_power_db;
    }
    // Checked before adding, so that a file with more samples than a grid can hold fails with its
    // line tag.
    if (samples.full()) return fail(line_tag(lines) + "the file " + more_than_a_grid());
    ++data_lines;
    samples.add(v[0], v[1], value);
}

cst_reader::cst_reader(input_take take) : state_(std::make_unique<state>()) {
    state_->take = std::move(take);
}

cst_reader::~cst_reader() = default;

void cst_reader::line(std::string_view text) {
    state& s = *state_;
    ++s.lines;
    if (s.done) return;
    const std::string_view t = trimmed_words(text);
    if (t.empty()) return;
    if (!s.header) return s.header_line(t);
    // A line of dashes alone is skipped wherever it appears after the header.
    if (t.find_first_not_of('-') == std::string_view::npos) return; // the line under the header
    s.data_line(t);
}

void cst_reader::end() {
    state& s = *state_;
    if (s.done) return;
    if (!s.header) return s.fail("the file ends before its header");
    if (s.data_lines == 0) return s.fail("no rows after the header");
    // The whole file is one pattern, so the samples are placed on the grid only here, after every
    // row has been read.
    input_set set;
    set.values = s.values;
    const grid_check grid = s.samples.place(set.grid, grid_rules{});
    // The samples are released before the pattern is handed on, whether or not placing them found
    // a fault.
    s.samples.release();
    if (grid.fault != grid_fault::none) {
        set.fault = input_fault_of(grid.fault);
        set.detail = "the file " + grid.detail;
    }
    // done is set before take, so later calls do nothing even if take leads back into this reader.
    s.done = true;
    s.take(set);
}

bool cst_reader::stopped() const {
    return state_->done;
}

} // namespace tervala
