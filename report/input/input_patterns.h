// The patterns of one input file: its format told by its first bytes (report/input/input_formats.h)
// whatever its name, then read once by that format's reader. A far-field table is read whole (at
// most 64 MiB); every other text format as a stream of lines, so a file of any size costs a few
// patterns at a time. Directivity and fields are made gains here, with the run's efficiency and
// integration rule.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern.h"
#include "analysis/sphere_integral.h"
#include "report/input/report_files.h"
#include "report/model/exit_code.h"

namespace tervala {

// What a worker keeps from one file to the next.
struct input_storage {
    file_buffer bytes;               // a far-field table's bytes
    std::vector<char> line_buffer;   // the chunks of a file read line by line
    pattern grid;                    // a far-field table's pattern
    integration_storage integration; // the sphere's integral of fields
};

// One pattern of an input as the report takes it (gains made of directivity and fields), or why
// there is none.
struct input_pattern {
    exit_code status = exit_code::ok;            // ok, malformed or grid
    std::string message;                         // why there is no pattern
    const pattern* grid = nullptr;               // the pattern, when ok
    double frequency_mhz = 0;                    // its frequency (0 when the input gives none)
    std::string_view format = "fftab";           // the format's name in the table of formats
    std::string_view source = "far-field table"; // what the input is, in words
    bool scaled = false;                         // the gains are directivity times the efficiency
};
using pattern_take = std::function<void(const input_pattern&)>;

// How readers of directivity and fields make gains.
struct gain_rules {
    double efficiency = 1;
    bool efficiency_given = false; // realised gain is read only with it
    integration_rule integration = integration_rule::classic;
};

// Hands the patterns of input file `name` to `take` in order. False when the file cannot be
// opened or read, with `reason` and, when its format was recognised before then, that format's
// words in `recognised` (else it is left empty): what was handed over is not the whole file.
bool read_input_patterns(const std::string& name, const gain_rules& rules, input_storage& storage,
                         const pattern_take& take, std::string& reason,
                         std::string_view& recognised);

// The warning for `efficiency` (other than 1) given to an input of gains, which hold the
// antenna's losses already and are not scaled by it.
std::string unused_efficiency_warning(double efficiency);

// The parts of the above for a caller that pulls patterns one at a time (the Python module):
// the first bytes of an open file that tell its format (at most head_window); a far-field table
// read whole from the open file, or why it is none, to `take` (false when the file cannot be
// read, with `reason`); and the message of an input that cannot be opened or read, naming its
// format's words when it was recognised.
bool read_input_head(input_file& file, std::vector<char>& head, std::string& reason);
bool read_table_input(input_file& file, input_storage& storage, const pattern_take& take,
                      std::string& reason);
std::string unreadable_message(std::string_view recognised, const std::string& reason);
// A frequency an input gives (0 for none) that no result may carry: why, or empty.
std::string frequency_fault(double mhz);

} // namespace tervala
