// HFSS far-field data files (.ffd), read line by line into one pattern per frequency. The layout:
// "ThetaStart ThetaStop ThetaNumPoints" and "PhiStart PhiStop PhiNumPoints" (degrees), then
// either the data lines at once (one frequency, none given) or "Frequencies N" and for each
// frequency "Frequency f" (Hz) and its data lines: "E_theta_real E_theta_imag E_phi_real
// E_phi_imag" per direction, theta held while phi runs through its values. Words are separated
// by blanks, commas or semicolons. The file holds fields, not gains: the pattern is their power.
#pragma once

#include <memory>
#include <string_view>

#include "report/input/input_reader.h"

namespace tervala {

// True when the first lines of `head` are two lines of start, stop and count followed by
// "Frequencies N" or a line of four numbers.
bool is_ffd(std::string_view head);

class ffd_reader final : public input_reader {
  public:
    explicit ffd_reader(input_take take);
    ~ffd_reader() override;
    void line(std::string_view text) override;
    void end() override;
    bool stopped() const override;

  private:
    struct state;
    std::unique_ptr<state> state_;
};

} // namespace tervala
