// Damaged lines of a far-field table.
#include "report/input/table_damage.h"

#include "analysis/far_field.h"
#include "analysis/table_reader.h"
#include "report/input/reader_words.h"
#include "text/decimal_word.h"
#include "text/number_text.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

// A gain field the calculator finds a number at the start of: blanks, a sign, a point, a digit.
bool gain_is_number(std::string_view field) {
    // " -.5" and "+3" pass, but "-", "e5" and "+-1" do not. Only spaces and tabs are skipped
    // before the sign.
    std::size_t k = field.find_first_not_of(" \t");
    if (k == std::string_view::npos) return false;
    if (field[k] == '-' || field[k] == '+') ++k;
    if (k < field.size() && field[k] == '.') ++k;
    return k < field.size() && field[k] >= '0' && field[k] <= '9';
}

// The data lines of the table's layout, in order, handed to take(line number, theta, phi, line).
// False when the table ends first; `last` is then the number of its last line.
template <class Take>
bool each_data_line(std::string_view bytes, int32_t step, long& last, const Take& take) {
    text_lines lines(bytes);
    std::string_view line;
    last = 0;
    // Each line taken raises `last`, so it always holds the 1-based number of the last line read.
    auto next = [&] {
        if (!lines.next(line)) return false;
        ++last;
        return true;
    };
    for (int32_t k = 0; k < table_header_lines; ++k)
        if (!next()) return false;
    // Theta falls from last_theta by `step` and stops before going below 0. Each theta block
    // begins with block_header_lines lines, then one data line for each phi from 0 to last_phi.
    for (int32_t theta = last_theta; theta >= 0; theta -= step) {
        for (int32_t k = 0; k < block_header_lines; ++k)
            if (!next()) return false;
        for (int32_t phi = 0; phi <= last_phi; phi += step) {
            if (!next()) return false;
            take(last, theta, phi, line);
        }
    }
    return true;
}

// One kind of damage: how many lines, and the first.
struct damage {
    long count = 0;
    long first_line = 0;
    std::string first_text;
    void add(long line, std::string text) {
        // Only the first line of each kind keeps its number and text; the later ones are only
        // counted.
        if (count++ == 0) {
            first_line = line;
            first_text = std::move(text);
        }
    }
    std::string more() const {
        // A count of 3 gives " (and 2 more such lines)".
        return count > 1 ? " (and " + std::to_string(count - 1) + " more such lines)" : "";
    }
};

} // namespace

std::vector<std::string> table_damage(std::string_view bytes, int32_t step) {
    std::vector<std::string> warnings;
    // A step of 0 would never lower theta in each_data_line, so such steps give no warnings at
    // all.
    if (step < 1) return warnings;
    damage gains, labels;
    long last = 0;
    // Whether the table ended early is ignored here: the lines seen still warn, and table_stop
    // reports the end.
    each_data_line(
        bytes, step, last, [&](long number, int32_t theta, int32_t phi, std::string_view line) {
            const gain_field field = cut_gain_field(line);
            // The warning shows the value the gain field is read as, next to the field's own text.
            if (!gain_is_number(field.view()))
                gains.add(number, shown_word(field.view()) + " is read as " +
                                      shortest_text(gain_field_value(field.view())) + " dBi");
            const std::string_view label = trimmed_words(azimuth_label(line));
            double value = 0;
            // The label must parse as a number and equal phi exactly. A label that does not parse
            // warns just like a wrong one.
            if (!decimal_word(label, value) || value != phi)
                labels.add(number, "the azimuth label " + shown_word(label) +
                                       " stands where theta " + std::to_string(theta) +
                                       " has azimuth " + std::to_string(phi));
        });
    if (gains.count > 0)
        warnings.push_back(line_tag(gains.first_line) +
                           "a gain field that is no number: " + gains.first_text + gains.more());
    if (labels.count > 0)
        warnings.push_back(line_tag(labels.first_line) + labels.first_text +
                           "; its gain is taken for the azimuth the layout has there" +
                           labels.more());
    return warnings;
}

std::string table_stop(std::string_view bytes, int32_t step) {
    long last = 0;
    // -1 stays when the table ends before any data line, which picks the "before its first theta
    // block" wording.
    int32_t block = -1;
    if (step < 1 ||
        each_data_line(bytes, step, last,
                       [&](long, int32_t theta, int32_t, std::string_view) { block = theta; }))
        return {};
    // `last` is the number of the table's final line, and `block` is the theta of the last data
    // line taken.
    return "the table stops at line " + std::to_string(last) +
           (block >= 0
                ? ", after data lines of the theta block of " + std::to_string(block) + " degrees"
                : ", before its first theta block");
}

} // namespace tervala
