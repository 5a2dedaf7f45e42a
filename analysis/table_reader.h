// The one reader of far-field tables, for the interactive calculator and for batch tools: the
// resolution check on the azimuth labels of lines 13 and 14, then the gains of the 181 theta
// blocks, the last-line check and the horizon rule. Where the lines come from, and what happens
// between them, is the source's business.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/far_field.h"
#include "analysis/pattern.h"

namespace tervala {

// The reader's own steps: the lines it reads and the work between them. A source is told of each
// as it ends, so that a program can end a step of its own there (the calculator numbers them).
enum class reader_step : uint8_t {
    resolution_skip,    // one of the 12 lines before the azimuth labels
    first_label_read,   // line 13
    first_label_value,  // its label read as a number
    second_label_read,  // line 14
    second_label_value, // its label read as a number
    resolution_check,   // the two labels compared
    header_skip,        // one of the free lines before the first theta block
    maximum_start,      // the maximum search set back
    block_header_1,     // the three header lines of a theta block
    block_header_2,
    block_header_3,
    data_line_read,  // a data line
    gain_field_cut,  // its gain field cut, a decimal comma rewritten
    gain_value,      // its gain read and recorded
    last_line_check, // the last data line read starts with "360"
    horizon_rule,    // the horizon direction preferred for the maximum
};

// Why a table could not be read.
enum class table_fault {
    none,
    too_short,       // the table ended before line 14: "Input past end of file"
    not_one_degree,  // lines 13 and 14 are not one degree apart: the resolution message
    ends_in_blocks,  // the table ends inside the theta blocks: the format message
    last_line_wrong, // the last data line read does not start with "360": the format message
};

struct table_check {
    table_fault fault = table_fault::none;
    reader_step step = reader_step::resolution_skip; // where the fault was met
};

// Where a table's lines come from, and what happens between them.
class table_source {
  public:
    virtual ~table_source() = default;
    // The next line, read in the reader's step `step`; false at the end of the table.
    virtual bool next_line(std::string_view& line, reader_step step) = 0;
    // The end of a step of the reader that reads no line.
    virtual void step(reader_step /*step*/) {}
    // The first data line had a decimal comma.
    virtual void comma_found() {}
    // The block of polar angle theta has been read.
    virtual void block_read(int32_t /*theta*/) {}
};

// Reads lines 1 to 14 and checks that lines 13 and 14 are one degree apart.
table_check read_resolution_check(table_source& source);

// Reads the free lines before the first theta block, from the table's first line on.
table_check read_table_header(table_source& source);

// Reads the gains of the 181 theta blocks that follow the header, checks the last data line and
// applies the horizon rule. The maximum search starts afresh; its direction is kept when no gain
// exceeds -1000 dBi.
table_check read_gains(table_source& source, far_field& table);

// All three over a table held in memory (a pure function: batch tools read many tables at once
// on worker threads).
table_check load_table_bytes(std::string_view bytes, far_field& table);

// The steps a table may have: whole degrees that divide 180, up to 15 (its azimuth labels are
// whole numbers).
bool is_grid_step(int32_t step);

// The step of a far-field table by the azimuth labels of its lines 13 and 14 (read as the
// resolution check reads them); 0 when the table is shorter or the difference is not a whole
// number of degrees from 1 to 360.
int32_t table_step(std::string_view bytes);

// Whether lines 13 and 14, the first two data lines, are laid out as a table's: a number alone in
// the azimuth columns 1-3 and a number starting the gain columns 26-35. Batch tools tell a file
// that is no table at all from a table that is faulty by it; the calculator does not ask.
bool has_table_layout(std::string_view bytes);

// A far-field table of any grid step into a pattern: the same checks and gains as
// load_table_bytes, and where lines 13 and 14 are another whole step apart the blocks of that
// grid (theta 180, 180 - s, ..., 0; phi 0, s, ..., 360).
table_check read_table_pattern(std::string_view bytes, pattern& grid);

// The value of a gain field as the reader takes it.
double gain_field_value(std::string_view field);

// One data line of the theta block `theta` at azimuth `phi`: its gain field is cut (decimal
// comma rule), read as a number and recorded. True when a decimal comma was rewritten.
bool take_data_line(far_field& table, int32_t theta, int32_t phi, std::string_view line);

// The message the calculator shows for a fault (its first line).
std::string_view table_fault_message(table_fault fault);

} // namespace tervala
