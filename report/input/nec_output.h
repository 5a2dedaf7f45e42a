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
#include "core/constants.h"
#include "report/input/input_reader.h"

namespace tervala {

// nec2c's banner stands within this many first lines of its output.
inline constexpr int nec_banner_lines = 20;

// True when one of the first nec_banner_lines lines of the bytes holds nec2c's banner.
bool has_nec_banner(std::string_view bytes);

// The text with every control character (bytes below 0x20 and 0x7F) replaced by '?': safe in a
// header line of a table, where a CR, LF or Ctrl-Z would end the line or the file.
std::string printable_text(std::string_view text);

// The lines of a nec2c output file, fed in order from its first line. Each complete pattern (the
// first after each frequency heading; a pattern before any frequency heading counts as one) is
// handed to `take` (on the feeding thread) with the frequency it was computed at, then
// forgotten. Directions outside the sphere or on no allowed grid are the grid's fault.
class nec_reader final : public input_reader {
  public:
    explicit nec_reader(input_take take);
    ~nec_reader() override;
    nec_reader(const nec_reader&) = delete;
    nec_reader& operator=(const nec_reader&) = delete;

    void line(std::string_view text) override;
    // The end of the file: a pattern still open is handed over.
    void end() override;

  private:
    struct state;
    std::unique_ptr<state> state_;
};

} // namespace tervala
