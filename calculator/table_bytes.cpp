#include "calculator/table_bytes.h"

#include "calculator/step_lines.h"
#include "services/text_lines.h"
#include "text/string_to_number.h"

namespace tervala {

namespace {

// The numeric value of a line's first three characters, as a single.
float label_value(std::string_view line) {
    return static_cast<float>(string_to_number(azimuth_label(line)));
}

} // namespace

bool take_data_line(far_field& table, int32_t theta, int32_t phi, std::string_view line) {
    gain_field field = cut_gain_field(line);
    // A field of at most ten characters cannot hold a prefixed integer too long for 64 bits, so
    // the conversion raises nothing here and is safe on any thread.
    double gain_db = static_cast<double>(string_to_number(field.view()));
    record_gain(table, theta, phi, gain_db);
    return field.comma_replaced;
}

table_check load_table_bytes(std::string_view bytes, far_field& table) {
    namespace L = step_line;
    std::string_view line;

    // First pass: the resolution check on the first two data lines.
    text_lines check(bytes);
    for (int32_t k = 1; k <= resolution_skip_lines; ++k)
        if (!check.next(line)) return {table_fault::too_short, L::resolution_skip};
    if (!check.next(line)) return {table_fault::too_short, L::first_label_read};
    float first_label = label_value(line);
    if (!check.next(line)) return {table_fault::too_short, L::second_label_read};
    float second_label = label_value(line);
    if (!one_degree_apart(first_label, second_label)) return {table_fault::not_one_degree, 0};

    // Second pass: the data. The file passed the check, so it has more than 9 lines.
    text_lines lines(bytes);
    for (int32_t k = 1; k <= table_header_lines; ++k)
        lines.next(line);
    begin_loading(table);
    for (int32_t theta = 180; theta >= 0; --theta) {
        for (int32_t k = 1; k <= block_header_lines; ++k)
            if (!lines.next(line)) return {table_fault::ends_in_blocks, 0};
        for (int32_t phi = 0; phi <= 360; ++phi) {
            if (!lines.next(line)) return {table_fault::ends_in_blocks, 0};
            take_data_line(table, theta, phi, line);
        }
    }
    if (!is_last_data_line(line)) return {table_fault::last_line_wrong, 0};
    finish_loading(table);
    return {};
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
