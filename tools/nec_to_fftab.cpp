// Converts the radiation pattern of a nec2c output file into a far-field table for the
// calculator (and tervala-report):
//
//   nec_to_fftab NEC_OUTPUT FFTAB
//
// The pattern must cover theta 0..180 and phi 0..360 in steps of 1, 2, 3 or 5 degrees (RP 0 181
// 361 1000 0 0 1 1 for whole degrees), and the table has the pattern's grid; over a ground nec2c
// computes theta 0..90 only and the directions below get -999.99 dBi. Of a frequency sweep the
// first frequency is converted.
// The input is read as tervala-report reads it (regular files of at most 256 MiB); the table is
// written beside FFTAB and renamed into place, and FFTAB may not be the input itself.
// Exit codes: 0 written, 2 usage (or FFTAB names the input), 3 a file cannot be read or written
// (or is not a regular file), 4 no usable pattern (or an input too large), 5 not on a grid of
// 1, 2, 3 or 5 degrees. Installed, it is tervala-nec-to-fftab; its messages name it as called.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/version.h"
#include "report/nec_output.h"
#include "report/output_escape.h"
#include "report/report_files.h"

int main(int argc, char** argv) {
    using namespace tervala;
    const char* name = "nec_to_fftab";
    if (argc > 0 && argv[0][0] != '\0') {
        const char* slash = std::strrchr(argv[0], '/');
        name = slash != nullptr ? slash + 1 : argv[0];
    }
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf(
            "Usage: %s NEC_OUTPUT FFTAB\n"
            "Writes the radiation pattern of a nec2c output file as a far-field table for "
            "Tervala.\n"
            "The pattern must cover theta 0..180 and phi 0..360 in steps of 1, 2, 3 or 5 degrees\n"
            "(RP 0 181 361 1000 0 0 1 1 for whole degrees), and the table has the same grid; over\n"
            "a ground nec2c computes theta 0..90 only, and the directions below get -999.99 dBi.\n"
            "Of a frequency sweep the first frequency is converted. The table is written beside\n"
            "FFTAB and renamed into place; FFTAB may not be NEC_OUTPUT itself.\n"
            "\n"
            "      --help     display this help and exit\n"
            "      --version  output version information and exit\n"
            "\n"
            "Exit status: 0 written; 2 wrong arguments (or FFTAB names the input); 3 a file "
            "cannot\n"
            "be read or written (or is not a regular file); 4 no usable pattern (or an input over\n"
            "256 MiB); 5 not on a grid of 1, 2, 3 or 5 degrees.\n",
            name);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 3;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (Tervala) " TERVALA_VERSION "\n" TERVALA_VERSION_NOTICE, name);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 3;
    }
    if (argc != 3) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name,
                     argc < 3 ? "a nec2c output file and a table name are needed"
                              : "only a nec2c output file and a table name are taken",
                     name);
        return 2;
    }
    const std::string input = argv[1], output = argv[2];
    const std::string shown_input = visible_text(input), shown_output = visible_text(output);
    if (same_file(input, output)) {
        std::fprintf(stderr, "%s: %s is the nec2c output itself; it is not replaced\n", name,
                     shown_output.c_str());
        return 2;
    }
    std::string bytes, reason;
    switch (read_table_file(input, bytes, reason)) {
    case read_outcome::ok:
        break;
    case read_outcome::cannot_open:
        std::fprintf(stderr, "%s: %s: %s\n", name, shown_input.c_str(), reason.c_str());
        return 3;
    case read_outcome::too_large:
        std::fprintf(stderr, "%s: %s: too large for a nec2c output (%s)\n", name,
                     shown_input.c_str(), reason.c_str());
        return 4;
    }

    nec_pattern pattern;
    std::string detail;
    // The first frequency's pattern on its own grid; without one, the reader says what is wrong.
    const std::vector<nec_section> sections = nec_sections(bytes);
    const nec_fault fault = sections.empty()
                                ? read_nec_pattern(bytes, pattern, detail)
                                : read_nec_section(bytes, sections.front(), pattern, detail);
    if (fault != nec_fault::none) {
        std::fprintf(stderr, "%s: %s: %s\n", name, shown_input.c_str(), detail.c_str());
        return fault == nec_fault::not_one_degree ? 5 : 4;
    }
    if (!write_file_atomically(output, far_field_table_text(pattern, input), reason)) {
        std::fprintf(stderr, "%s: %s: cannot write: %s\n", name, shown_output.c_str(),
                     reason.c_str());
        return 3;
    }
    return 0;
}
