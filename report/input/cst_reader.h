// CST's far-field ASCII export, read line by line into one pattern. The layout: a header line of
// column names, each followed by its unit in brackets ("Theta [deg.]  Phi   [deg.]
// Abs(Dir.)[dBi   ]  Abs(Theta)[dBi   ]  Phase(Theta)[deg.] ..."), a line of dashes, then one
// line of numbers per direction. The third column is the total: Abs(Dir.) (directivity),
// Abs(Gain) (gain), Abs(Realized Gain) (gain with the port's mismatch), or Abs(V) / Abs(E)
// (the field's magnitude); in dB where its unit says so, else linear. The columns after it
// (theta and phi, Ludwig-3 or circular components, phases, axial ratio) are passed over.
#pragma once

#include <memory>
#include <string_view>

#include "report/input/input_reader.h"

namespace tervala {

// True when the first line of `head` that is not blank is a CST far-field export's header.
bool is_cst_export(std::string_view head);

class cst_reader final : public input_reader {
  public:
    explicit cst_reader(input_take take);
    ~cst_reader() override;
    void line(std::string_view text) override;
    void end() override;
    bool stopped() const override;

  private:
    struct state;
    std::unique_ptr<state> state_;
};

} // namespace tervala
