// Radiation patterns from nec2c output files. A pattern that covers theta 0..180 and phi 0..360
// in 1-degree steps becomes a far-field table; over a ground nec2c computes only theta 0..90, and
// the directions below the ground then count as no gain (-999.99 dBi). The table text is what
// the converter writes and what the batch tool loads, so both read the same gains.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tervala {

inline constexpr std::string_view no_gain_text = "-999.99";

// True when the bytes are laid out as a nec2c output file with a radiation pattern: nec2c's
// banner within the first lines, a "RADIATION PATTERNS" heading between dashes and, a few lines
// below it, the column header that starts with THETA and PHI. Text that merely mentions the
// heading (say, in a far-field table's header) is not nec2c output.
bool looks_like_nec_output(std::string_view bytes);

// The text with every control character (bytes below 0x20 and 0x7F) replaced by '?': safe in a
// header line of a table, where a CR, LF or Ctrl-Z would end the line or the file.
std::string printable_text(std::string_view text);

enum class nec_fault {
    none,
    no_pattern,     // no radiation pattern, or one without data lines
    not_one_degree, // an angle that is not a whole degree, or outside theta 0..180, phi 0..360
    incomplete,     // whole-degree directions missing from the sphere (and from the hemisphere)
};

struct nec_pattern {
    std::string title;              // the deck's first comment line (cut to 200 bytes), if any
    std::vector<std::string> gains; // total gain text per direction, index theta * 361 + phi
    bool hemisphere = false;        // only theta 0..90 was given
};

// Reads the first radiation pattern of the file; `detail` tells what is wrong on a fault.
nec_fault read_nec_pattern(std::string_view bytes, nec_pattern& pattern, std::string& detail);

// The pattern as a far-field table: nine header lines (the source name and the title with
// control characters as '?'), then for theta = 180 .. 0 three block header lines and 361 data
// lines with the total gain in columns 26..35.
std::string far_field_table_text(const nec_pattern& pattern, std::string_view source_name);

} // namespace tervala
