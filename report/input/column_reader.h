// Plain columns, as antenna ranges and spreadsheets write them: CSV, or words separated by
// semicolons, tabs or blanks. One header row names the columns (in any case, a leading '#'
// allowed): theta and phi in degrees and the gain in dBi are needed, a frequency may be given;
// other columns are passed over. Then one row per direction, in any order; every direction of
// the grid must be given once per frequency. The spellings taken:
//   theta:     theta, theta_deg, Theta [deg], Theta (deg), θ, ...
//   phi:       phi, phi_deg, Phi [deg], φ, ...
//   gain:      gain, gain_dbi, Gain(dBi), Gain [dBi], gain_db, Gain(Total), total_gain, dBi, ...
//   frequency: frequency or freq (MHz), frequency_mhz, freq_ghz, f_hz, Frequency [GHz], ...
// A name is compared by its letters and digits alone: "Gain (dBi)", "gain_dbi" and "GAIN-dBi"
// are one name. Rows of several frequencies may be interleaved: the file is then read once
// more per frequency (in ascending order), so memory stays that of one pattern; frequencies
// whose rows come in runs are read in one pass, in the file's order.
#pragma once

#include <memory>
#include <string_view>

#include "report/input/input_reader.h"

namespace tervala {

// True when the first line of `head` that is not blank (nor a '#' comment) names theta, phi and
// gain columns, and the next row holds a number in each of them.
bool is_columns(std::string_view head);

class column_reader final : public input_reader {
  public:
    explicit column_reader(input_take take);
    ~column_reader() override;
    void line(std::string_view text) override;
    void end() override;
    bool stopped() const override;
    bool again() override;

  private:
    struct state;
    std::unique_ptr<state> state_;
};

} // namespace tervala
