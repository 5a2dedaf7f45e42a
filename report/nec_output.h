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

// True when the bytes are a nec2c output file with a radiation pattern.
bool looks_like_nec_output(std::string_view bytes);

enum class nec_fault {
    none,
    no_pattern,     // no radiation pattern, or one without data lines
    not_one_degree, // an angle that is not a whole degree, or outside theta 0..180, phi 0..360
    incomplete,     // whole-degree directions missing from the sphere (and from the hemisphere)
};

struct nec_pattern {
    std::string title;              // the deck's first comment line, when there is one
    std::vector<std::string> gains; // total gain text per direction, index theta * 361 + phi
    bool hemisphere = false;        // only theta 0..90 was given
};

// Reads the first radiation pattern of the file; `detail` tells what is wrong on a fault.
nec_fault read_nec_pattern(std::string_view bytes, nec_pattern& pattern, std::string& detail);

// The pattern as a far-field table: nine header lines, then for theta = 180 .. 0 three block
// header lines and 361 data lines with the total gain in columns 26..35.
std::string far_field_table_text(const nec_pattern& pattern, std::string_view source_name);

} // namespace tervala
