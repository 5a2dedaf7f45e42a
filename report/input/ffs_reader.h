// CST's farfield source file (.ffs), read line by line into one pattern per frequency. The
// layout: "// CST Farfield Source File", blocks each under a "// ..." heading (Version, Data
// Type, #Frequencies, Position, zAxis, xAxis), then "// Radiated/Accepted/Stimulated Power ,
// Frequency" over four lines per frequency (radiated, accepted and stimulated power in W, the
// frequency in Hz), then per frequency "// >> Total #phi samples, total #theta samples" over the
// two counts and "// >> Phi, Theta, Re(E_Theta), Im(E_Theta), Re(E_Phi), Im(E_Phi):" over one
// line per direction, the fields as peak amplitudes in V (r E). The gains are 4 pi U / P_acc,
// U = |r E|^2 / (2 Z0): the directivity by the file's own radiated power times its efficiency
// P_rad / P_acc.
#pragma once

#include <memory>
#include <string_view>

#include "report/input/input_reader.h"

namespace tervala {

// True when the first line of `head` that is not blank opens a CST farfield source file.
bool is_ffs(std::string_view head);

class ffs_reader final : public input_reader {
  public:
    explicit ffs_reader(input_take take);
    ~ffs_reader() override;
    void line(std::string_view text) override;
    void end() override;
    bool stopped() const override;

  private:
    struct state;
    std::unique_ptr<state> state_;
};

} // namespace tervala
