// Converts the radiation pattern of a nec2c output file into a far-field table for the
// calculator (and tervala-report):
//
//   nec_to_fftab NEC_OUTPUT FFTAB
//
// The pattern must cover theta 0..180 and phi 0..360 in 1-degree steps (RP 0 181 361 1000 0 0 1
// 1); over a ground nec2c computes theta 0..90 only and the directions below get -999.99 dBi.
// The input is read as tervala-report reads it (regular files of at most 256 MiB); the table is
// written beside FFTAB and renamed into place, and FFTAB may not be the input itself.
// Exit codes: 0 written, 2 usage (or FFTAB names the input), 3 a file cannot be read or written
// (or is not a regular file), 4 no usable pattern (or an input too large), 5 not of 1-degree
// resolution.
#include <cstdio>
#include <string>

#include "report/nec_output.h"
#include "report/output_escape.h"
#include "report/report_files.h"

int main(int argc, char** argv) {
    using namespace tervala;
    if (argc != 3) {
        std::fputs("usage: nec_to_fftab NEC_OUTPUT FFTAB\n", stderr);
        return 2;
    }
    const std::string input = argv[1], output = argv[2];
    const std::string shown_input = visible_text(input), shown_output = visible_text(output);
    if (same_file(input, output)) {
        std::fprintf(stderr, "nec_to_fftab: %s is the nec2c output itself; it is not replaced\n",
                     shown_output.c_str());
        return 2;
    }
    std::string bytes, reason;
    switch (read_table_file(input, bytes, reason)) {
    case read_outcome::ok:
        break;
    case read_outcome::cannot_open:
        std::fprintf(stderr, "nec_to_fftab: %s: %s\n", shown_input.c_str(), reason.c_str());
        return 3;
    case read_outcome::too_large:
        std::fprintf(stderr, "nec_to_fftab: %s: too large for a nec2c output (%s)\n",
                     shown_input.c_str(), reason.c_str());
        return 4;
    }

    nec_pattern pattern;
    std::string detail;
    const nec_fault fault = read_nec_pattern(bytes, pattern, detail);
    if (fault != nec_fault::none) {
        std::fprintf(stderr, "nec_to_fftab: %s: %s\n", shown_input.c_str(), detail.c_str());
        return fault == nec_fault::not_one_degree ? 5 : 4;
    }
    if (!write_file_atomically(output, far_field_table_text(pattern, input), reason)) {
        std::fprintf(stderr, "nec_to_fftab: %s: cannot write: %s\n", shown_output.c_str(),
                     reason.c_str());
        return 3;
    }
    return 0;
}
