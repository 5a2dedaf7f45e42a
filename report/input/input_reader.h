// What the readers of the simulators' and antenna ranges' text formats share: they are fed the
// file's lines in order and hand over one pattern per frequency (or what is wrong with it) as
// soon as its last line has passed, so a file of any size costs a few patterns of memory. Some
// patterns are not yet gains: directivity, or the power of the fields, which the report makes
// gains of (report/field_gains.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "analysis/pattern.h"
#include "analysis/pattern_samples.h"

namespace tervala {

// What a pattern's values are.
enum class pattern_values {
    gain_dbi,          // gains in dBi
    directivity_dbi,   // directivity in dBi: the efficiency makes gains of them
    field_power_db,    // 10 log10(|E_theta|^2 + |E_phi|^2) in any unit: normalised to directivity
    realized_gain_dbi, // gain with the port's mismatch in dBi: rescaled to the efficiency given
};

// A direction whose field has no power, in a pattern of field_power_db: the text form of zero,
// as nec2c writes no gain. It stays no power when the fields are made gains.
inline constexpr double no_field_power_db = -999.99;

enum class input_fault {
    none,
    malformed, // a line (or an object) is not what the layout has there, or directions are missing
    grid,      // a step or a range that is not allowed
};

// What a fault of placing the samples on a grid is to the user: missing or repeated directions
// make the file malformed; a step or a range not allowed is the grid's.
inline input_fault input_fault_of(grid_fault fault) {
    switch (fault) {
    case grid_fault::none:
        return input_fault::none;
    case grid_fault::step:
    case grid_fault::range:
        return input_fault::grid;
    case grid_fault::missing:
    case grid_fault::duplicate:
        break;
    }
    return input_fault::malformed;
}

struct input_set {
    input_fault fault = input_fault::none;
    std::string detail; // what is wrong, naming the line
    pattern grid;
    pattern_values values = pattern_values::gain_dbi;
};

class input_reader {
  public:
    virtual ~input_reader() = default;
    // The next line of the file (the first line is line 1).
    virtual void line(std::string_view text) = 0;
    // The end of the file: a pattern still open is handed over.
    virtual void end() = 0;
    // After end(): the reader wants the file's lines once more from the first.
    virtual bool again() { return false; }
    // The reader has refused the file: its further lines are not wanted, and need not be read.
    virtual bool stopped() const { return false; }
};

using input_take = std::function<void(input_set&)>;

} // namespace tervala
