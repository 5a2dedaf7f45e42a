// The far-field table reader, and its source over bytes in memory.
#include "analysis/table_reader.h"

#include "text/string_to_number.h"
#include "text/text_lines.h"

namespace tervala {

namespace {

using S = reader_step;

// The numeric value of a line's first three characters, as a single.
float label_value(std::string_view line) {
    return static_cast<float>(string_to_number(azimuth_label(line)));
}

// The lines of a table in memory; no steps.
class bytes_source final : public table_source {
  public:
    explicit bytes_source(std::string_view bytes) : lines_(bytes) {}
    bool next_line(std::string_view& line, reader_step) override { return lines_.next(line); }

  private:
    text_lines lines_;
};

} // namespace

bool take_data_line(far_field& table, int32_t theta, int32_t phi, std::string_view line) {
    gain_field field = cut_gain_field(line);
    long double value;
    if (!plain_decimal(field.view(), value)) value = string_to_number(field.view());
    const double gain_db = static_cast<double>(value);
    record_gain(table, theta, phi, gain_db);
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

table_check read_gains(table_source& source, far_field& table) {
    std::string_view line;
    begin_loading(table);
    source.step(S::maximum_start);
    constexpr reader_step block_steps[block_header_lines] = {S::block_header_1, S::block_header_2,
                                                             S::block_header_3};
    for (int32_t theta = last_theta; theta >= 0; --theta) {
        for (const reader_step step : block_steps)
            if (!source.next_line(line, step)) return {table_fault::ends_in_blocks, step};
        for (int32_t phi = 0; phi <= last_phi; ++phi) {
            if (!source.next_line(line, S::data_line_read))
                return {table_fault::ends_in_blocks, S::data_line_read};
            const bool comma = take_data_line(table, theta, phi, line);
            source.step(S::gain_field_cut);
            if (comma && theta == last_theta && phi == 0) source.comma_found();
            source.step(S::gain_value);
        }
        source.block_read(theta);
    }
    if (!is_last_data_line(line)) return {table_fault::last_line_wrong, S::last_line_check};
    source.step(S::last_line_check);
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
