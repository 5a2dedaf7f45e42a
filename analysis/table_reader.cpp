// The far-field table reader, and its source over bytes in memory.
#include "analysis/table_reader.h"

#include <cmath>

#include "text/string_to_number.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

using S = reader_step;

// The numeric value of a line's first three characters, as a single.
float label_value(std::string_view line) {
    // The first three characters are read with string_to_number and narrowed to float, the form in
    // which the resolution check and table_step compare them.
    return static_cast<float>(string_to_number(azimuth_label(line)));
}

// The lines of a table in memory; no steps.
class bytes_source final : public table_source {
  public:
    explicit bytes_source(std::string_view bytes) : lines_(bytes) {}
    // The reader's step is ignored, and the other hooks keep table_source's empty defaults.
    bool next_line(std::string_view& line, reader_step) override { return lines_.next(line); }

  private:
    text_lines lines_;
};

// The theta blocks of a table with grid step `step`: three header lines each, then the data
// lines of phi = 0, step, ..., 360, each handed to take(theta, phi, line), which says whether it
// rewrote a decimal comma. Ends with the last-line check.
template <class Take>
table_check read_blocks(table_source& source, int32_t step, const Take& take) {
    std::string_view line;
    constexpr reader_step block_steps[block_header_lines] = {S::block_header_1, S::block_header_2,
                                                             S::block_header_3};
    // Blocks run from last_theta down to 0, and each holds last_phi / step + 1 data lines; with
    // step 1 and the header's 180 and 360 that is 181 blocks of 361 lines.
    for (int32_t theta = last_theta; theta >= 0; theta -= step) {
        for (const reader_step header : block_steps)
            if (!source.next_line(line, header)) return {table_fault::ends_in_blocks, header};
        for (int32_t phi = 0; phi <= last_phi; phi += step) {
            if (!source.next_line(line, S::data_line_read))
                return {table_fault::ends_in_blocks, S::data_line_read};
            const bool comma = take(theta, phi, line);
            source.step(S::gain_field_cut);
            // The comma is reported between the gain_field_cut and gain_value steps, and only for
            // the table's first data line (theta last_theta, phi 0), so a source that numbers
            // steps always meets it at the same point.
            if (comma && theta == last_theta && phi == 0) source.comma_found();
            source.step(S::gain_value);
        }
        source.block_read(theta);
    }
    // line holds the last data line read, so this check runs once, after every block.
    if (!is_last_data_line(line)) return {table_fault::last_line_wrong, S::last_line_check};
    source.step(S::last_line_check);
    return {};
}

// A field that is blanks around a decimal number with at least one digit.
bool is_number_field(std::string_view field) {
    long double value;
    // The digit test rejects a field with no digit, whatever plain_decimal makes of it.
    return field.find_first_of("0123456789") != std::string_view::npos &&
           plain_decimal(field, value);
}

// A field whose first characters after blanks are a number, as the reader takes them (what
// follows, such as a table's "-1.#INF", ends the number without making it no number).
bool starts_with_number(std::string_view field) {
    // A sign and then a point may come before the first digit: "-.5" and "+3x" count, while "-."
    // and "x3" do not.
    std::size_t k = field.find_first_not_of(" \t");
    if (k == std::string_view::npos) return false;
    if (field[k] == '-' || field[k] == '+') ++k;
    if (k < field.size() && field[k] == '.') ++k;
    return k < field.size() && field[k] >= '0' && field[k] <= '9';
}

bool is_data_line(std::string_view line) {
    return is_number_field(azimuth_label(line)) && starts_with_number(cut_gain_field(line).view());
}

} // namespace

bool is_grid_step(int32_t step) {
    // The step must divide last_theta evenly and leave at least fewest_intervals intervals.
    return step >= 1 && last_theta % step == 0 && last_theta / step >= fewest_intervals;
}

int32_t table_step(std::string_view bytes) {
    text_lines lines(bytes);
    std::string_view line;
    for (int32_t k = 1; k <= resolution_skip_lines; ++k)
        if (!lines.next(line)) return 0;
    if (!lines.next(line)) return 0;
    const float first = label_value(line);
    if (!lines.next(line)) return 0;
    // The labels are subtracted in long double, and the difference must be a whole number from 1
    // to last_phi: labels 0 and 5 give 5, while labels 0 and 2.5 give 0.
    const long double difference = static_cast<long double>(label_value(line)) - first;
    if (!(difference >= 1 && difference <= last_phi) || difference != std::floor(difference))
        return 0;
    return static_cast<int32_t>(difference);
}

bool has_table_layout(std::string_view bytes) {
    text_lines lines(bytes);
    std::string_view line;
    for (int32_t k = 1; k <= resolution_skip_lines; ++k)
        if (!lines.next(line)) return false;
    for (int32_t k = 0; k < 2; ++k)
        if (!lines.next(line) || !is_data_line(line)) return false;
    return true;
}

double gain_field_value(std::string_view field) {
    long double value;
    // A field that plain_decimal rejects is still read, by string_to_number.
    if (!plain_decimal(field, value)) value = string_to_number(field);
    return static_cast<double>(value);
}

bool take_data_line(far_field& table, int32_t theta, int32_t phi, std::string_view line) {
    const gain_field field = cut_gain_field(line);
    record_gain(table, theta, phi, gain_field_value(field.view()));
    return field.comma_replaced;
}

table_check read_resolution_check(table_source& source) {
    std::string_view line;
    for (int32_t k = 1; k <= resolution_skip_lines; ++k)
        if (!source.next_line(line, S::resolution_skip))
            return {table_fault::too_short, S::resolution_skip};
    if (!source.next_line(line, S::first_label_read))
        return {table_fault::too_short, S::first_label_read};
    const float first_label = label_value(line);
    source.step(S::first_label_value);
    if (!source.next_line(line, S::second_label_read))
        return {table_fault::too_short, S::second_label_read};
    const float second_label = label_value(line);
    source.step(S::second_label_value);
    if (!one_degree_apart(first_label, second_label))
        return {table_fault::not_one_degree, S::resolution_check};
    return {};
}

table_check read_table_header(table_source& source) {
    std::string_view line;
    for (int32_t k = 1; k <= table_header_lines; ++k)
        if (!source.next_line(line, S::header_skip))
            return {table_fault::ends_in_blocks, S::header_skip};
    return {};
}

// begin_loading resets the table before any gain is recorded; finish_loading and the horizon_rule
// step follow only when every block and the last-line check pass.
table_check read_gains(table_source& source, far_field& table) {
    begin_loading(table);
    source.step(S::maximum_start);
    const table_check c = read_blocks(
        source, 1, [&table](int32_t theta, int32_t phi, std::string_view line) {
            return take_data_line(table, theta, phi, line);
        });
    if (c.fault != table_fault::none) return c;
    finish_loading(table);
    source.step(S::horizon_rule);
    return {};
}

table_check load_table_bytes(std::string_view bytes, far_field& table) {
    bytes_source check(bytes);
    if (const table_check c = read_resolution_check(check); c.fault != table_fault::none) return c;
    bytes_source data(bytes);
    if (const table_check c = read_table_header(data); c.fault != table_fault::none) return c;
    return read_gains(data, table);
}

table_check read_table_pattern(std::string_view bytes, pattern& grid) {
    int32_t step = 1;
    bytes_source check(bytes);
    // A fault other than not_one_degree, or a step that table_step or is_grid_step refuses,
    // returns the original check: labels 0 and 5 are read on a 5-degree grid, while labels 0 and 7
    // still fail.
    if (const table_check c = read_resolution_check(check); c.fault != table_fault::none) {
        // Not one degree apart: a table on a coarser grid is read on that grid.
        if (c.fault != table_fault::not_one_degree) return c;
        step = table_step(bytes);
        if (step <= 1 || !is_grid_step(step)) return c;
    }
    bytes_source data(bytes);
    if (const table_check c = read_table_header(data); c.fault != table_fault::none) return c;
    // Unlike read_gains, this path sends no maximum_start or horizon_rule step, and grid.finish
    // runs only when the blocks read without fault.
    grid.begin(step);
    const table_check c =
        read_blocks(data, step, [&grid](int32_t theta, int32_t phi, std::string_view line) {
            const gain_field field = cut_gain_field(line);
            grid.record(theta, phi, gain_field_value(field.view()));
            return field.comma_replaced;
        });
    if (c.fault == table_fault::none) grid.finish();
    return c;
}

// table_fault::none maps to an empty message, and the return after the switch covers a value
// outside the enumeration.
std::string_view table_fault_message(table_fault fault) {
    switch (fault) {
    case table_fault::none:
        return "";
    case table_fault::too_short:
        return "Input past end of file";
    case table_fault::not_one_degree:
        return "The FF Table must be of 1 deg. resolution but is not!";
    case table_fault::ends_in_blocks:
    case table_fault::last_line_wrong:
        return "The FF Table file is not in accordance with the right format (number of lines "
               "and/or content of lines).";
    }
    return "";
}

} // namespace tervala
