// Radiation patterns from nec2c output files. A pattern that covers theta 0..180 and phi 0..360
// in steps of 1, 2, 3 or 5 degrees becomes a far-field table on the same grid; over a ground
// nec2c computes only theta 0..90, and the directions below the ground then count as no gain
// (-999.99 dBi). The table text is what the converter writes and what the batch tool loads, so
// both read the same gains. A frequency sweep has one pattern per frequency.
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
    not_one_degree, // an angle that is not a whole degree, or outside theta 0..180, phi 0..360,
                    // or angles on no grid of 1, 2, 3 or 5 degrees
    incomplete,     // directions of the grid missing from the sphere (and from the hemisphere)
};

struct nec_pattern {
    std::string title;              // the deck's first comment line (cut to 200 bytes), if any
    std::vector<std::string> gains; // total gain text per grid direction, index theta * 361 + phi
    bool hemisphere = false;        // only theta 0..90 was given
    int step = 1;                   // the grid step in degrees, the same for theta and phi
};

// Reads the first radiation pattern of the file on a 1-degree grid (the calculator's tables);
// `detail` tells what is wrong on a fault.
nec_fault read_nec_pattern(std::string_view bytes, nec_pattern& pattern, std::string& detail);

// One pattern of a frequency sweep: where its data begin and the frequency it was computed at.
struct nec_section {
    std::size_t data = 0;     // offset of the end of the pattern's column header
    double frequency_mhz = 0; // 0 when no frequency was found before the pattern
};

// The first radiation pattern after each frequency heading of a nec2c output file, in file
// order (a pattern before any frequency heading counts as one). Empty when the bytes are no
// nec2c output with a pattern.
std::vector<nec_section> nec_sections(std::string_view bytes);

// Reads the pattern of one section, as read_nec_pattern reads the first, on a grid of 1, 2, 3 or
// 5 degrees.
nec_fault read_nec_section(std::string_view bytes, const nec_section& section, nec_pattern& pattern,
                           std::string& detail);

// The pattern as a far-field table: nine header lines (the source name and the title with
// control characters as '?'), then for theta = 180 .. 0 (by the pattern's step) three block
// header lines and the data lines of phi = 0 .. 360 with the total gain in columns 26..35.
std::string far_field_table_text(const nec_pattern& pattern, std::string_view source_name);

} // namespace tervala
