// Radiation patterns from nec2c output files, read as a stream of lines: each pattern becomes
// one pattern on its grid as soon as its last line has passed, so a file of any size costs one
// pattern's memory. A pattern must cover theta 0..180 and phi 0..360 on a grid whose step
// divides 180 (0.25 to 15 degrees); over a ground nec2c computes only theta 0..90, and the
// directions below the ground then count as no gain (-999.99 dBi). A frequency sweep has one
// pattern per frequency.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern.h"

namespace tervala {

inline constexpr std::string_view no_gain_text = "-999.99";

// nec2c's banner stands within this many first lines of its output.
inline constexpr int nec_banner_lines = 20;

// True when one of the first nec_banner_lines lines of the bytes holds nec2c's banner.
bool has_nec_banner(std::string_view bytes);

// The text with every control character (bytes below 0x20 and 0x7F) replaced by '?': safe in a
// header line of a table, where a CR, LF or Ctrl-Z would end the line or the file.
std::string printable_text(std::string_view text);

enum class nec_fault {
    none,
    no_pattern,     // a radiation pattern without data lines
    not_one_degree, // an angle outside theta 0..180, phi 0..360, or angles on no grid whose
                    // step divides 180
    incomplete,     // directions of the grid missing from the sphere (and from the hemisphere)
};

// One pattern of the file: the first after each frequency heading (a pattern before any
// frequency heading counts as one), with the frequency it was computed at.
struct nec_set {
    nec_fault fault = nec_fault::none;
    std::string detail; // what is wrong, on a fault
    pattern grid;       // the pattern, when there is no fault
};

// The lines of a nec2c output file, fed in order from its first line. Each complete pattern is
// handed to `take` (on the feeding thread) and then forgotten.
class nec_reader {
  public:
    explicit nec_reader(std::function<void(nec_set&)> take);
    ~nec_reader();
    nec_reader(const nec_reader&) = delete;
    nec_reader& operator=(const nec_reader&) = delete;

    void line(std::string_view text);
    // The end of the file: a pattern still open is handed over.
    void end();

    // nec2c's banner stood within the first lines.
    bool banner() const;
    // Patterns found so far (handed over, or open).
    int32_t patterns() const;

  private:
    struct state;
    std::unique_ptr<state> state_;
};

} // namespace tervala
