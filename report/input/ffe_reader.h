// Far-field files of FEKO (.ffe), read line by line into one pattern per solution block. The
// layout: a header block of "##Key: Value" lines (File Type: Far field, File Format 1 to 4 and
// later), comments after "**" anywhere, then per frequency (and request) a solution block of
// "#Key: Value" lines (#Frequency in Hz, #Coordinate System: Spherical, #No. of Theta Samples,
// #No. of Phi Samples, #No. of Header Lines, ...), the column header line(s) of quoted names
// ("Theta" "Phi" "Re(Etheta)" ... "Gain(Total)") and one data line of numbers per direction.
// The Gain columns give the gains; without them the Directivity columns give directivity; without
// either the fields give their power.
#pragma once

#include <memory>
#include <string_view>

#include "report/input/input_reader.h"

namespace tervala {

// True when the first lines of `head` open a FEKO far-field file: "##File Type: Far field", or
// (a file older than the header block) a solution block's #Frequency and #No. of Theta Samples.
bool is_ffe(std::string_view head);

class ffe_reader final : public input_reader {
  public:
    explicit ffe_reader(input_take take);
    ~ffe_reader() override;
    void line(std::string_view text) override;
    void end() override;
    bool stopped() const override;

  private:
    struct state;
    std::unique_ptr<state> state_;
};

} // namespace tervala
