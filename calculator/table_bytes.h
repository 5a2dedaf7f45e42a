// A far-field table loaded from its bytes in memory, with the same checks, in the same order, as
// the calculator's reader: the resolution check on lines 13 and 14, then the data of the 181
// theta blocks, the last-line check and the horizon rule. Pure: batch tools load many tables at
// once on worker threads.
#pragma once

#include <cstdint>
#include <string_view>

#include "calculator/far_field.h"

namespace tervala {

// Why a table could not be loaded. Each stands for the calculator's reaction to it.
enum class table_fault {
    none,
    too_short,       // fewer than 14 lines: "Input past end of file" at the given step line
    not_one_degree,  // lines 13 and 14 are not one degree apart: the resolution message
    ends_in_blocks,  // the file ends inside the theta blocks: the format message
    last_line_wrong, // the last data line read does not start with "360": the format message
};

struct table_check {
    table_fault fault = table_fault::none;
    int32_t step_line = 0; // for too_short: the calculator's step line of the failing read
};

// Loads the gains of the table in `bytes` into `table` (the maximum search starts afresh; its
// direction is kept when no gain exceeds -1000 dBi, as in the calculator).
table_check load_table_bytes(std::string_view bytes, far_field& table);

// One data line of the theta block `theta` at azimuth `phi`: its gain field is cut (decimal
// comma rule), read as a number and recorded. True when a decimal comma was rewritten.
bool take_data_line(far_field& table, int32_t theta, int32_t phi, std::string_view line);

// The message the calculator shows for a fault (its first line).
std::string_view table_fault_message(table_fault fault);

} // namespace tervala
