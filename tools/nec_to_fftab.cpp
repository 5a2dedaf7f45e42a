// Converts the radiation pattern of a nec2c output file into a far-field table for the
// calculator (and tervala-report):
//
//   nec_to_fftab NEC_OUTPUT FFTAB
//
// The pattern must cover theta 0..180 and phi 0..360 in steps of 1, 2, 3 or 5 degrees (RP 0 181
// 361 1000 0 0 1 1 for whole degrees), and the table has the pattern's grid; over a ground nec2c
// computes theta 0..90 only and the directions below get -999.99 dBi. Of a frequency sweep the
// first frequency is converted.
// The input is read as tervala-report reads it (regular files, line by line); the table is
// written beside FFTAB and renamed into place, and FFTAB may not be the input itself.
// Exit codes: 0 written, 2 usage (or FFTAB names the input), 3 a file cannot be read or written
// (or is not a regular file), 4 no usable pattern, 5 not on a grid of
// 1, 2, 3 or 5 degrees. Installed, it is tervala-nec-to-fftab; its messages name it as called.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/version.h"
#include "report/nec_output.h"
#include "report/output_escape.h"
#include "report/report_files.h"

namespace {

using namespace tervala;

constexpr int gain_columns = 10; // columns 26-35

// A gain as the table's field holds it: the shortest text that reads back to the same value,
// or fewer digits where that would not fit the field.
std::string gain_text(double gain) {
    char text[40];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, gain);
    if (end.ptr - text <= gain_columns) return std::string(text, end.ptr);
    for (int digits = 8; digits > 0; --digits) {
        const int n = std::snprintf(text, sizeof text, "%.*g", digits, gain);
        if (n <= gain_columns) return std::string(text, static_cast<std::size_t>(n));
    }
    return "0";
}

// The pattern as a far-field table: nine header lines (the source name and the title with
// control characters as '?'), then for theta = 180 .. 0 (by the pattern's step) three block
// header lines and the data lines of phi = 0 .. 360 with the total gain in columns 26..35.
std::string far_field_table_text(const pattern& p, std::string_view source_name) {
    std::string text;
    const auto rows = static_cast<std::size_t>(p.theta_nodes()),
               columns = static_cast<std::size_t>(p.phi_nodes());
    text.reserve((9 + rows * (3 + columns)) * 40); // lines of at most 40 bytes
    auto line = [&text](std::string_view s) {
        text += s;
        text += '\n';
    };
    const std::string every = p.step == 1 ? std::string("for every whole degree")
                                          : "every " + std::to_string(p.step) + " degrees";
    line(" ***** FAR FIELD TABLE: total gain " + every + " *****");
    line("");
    line(" Model: " + (p.title.empty() ? std::string("(no comment)") : p.title));
    line(" From the nec2c output " + printable_text(source_name));
    line(p.hemisphere ? " Over a ground: theta " + std::to_string(90 + p.step) +
                            "..180 set to -999.99 dBi (no gain)"
                      : std::string(" Free space: the whole sphere as computed"));
    line(" Gains in dBi; Tot: total power gain");
    line(p.step == 1 ? std::string(" Theta blocks from 180 down to 0 deg., azimuth 0 to 360 deg.")
                     : " Theta blocks from 180 down to 0 deg., azimuth 0 to 360 deg., in " +
                           std::to_string(p.step) + " deg. steps");
    line(" Converted by nec_to_fftab");
    line("");
    char buffer[96];
    for (int theta = 180; theta >= 0; theta -= p.step) {
        line("");
        std::snprintf(buffer, sizeof buffer, "Azimuth Pattern   Elevation angle = %d deg.",
                      90 - theta);
        line(buffer);
        line(" Deg                     Tot dB");
        for (int phi = 0; phi <= 360; phi += p.step) {
            const std::string gain = p.hemisphere && theta > 90 ? std::string(no_gain_text)
                                                                : gain_text(p.gain(phi, theta));
            // Azimuth in columns 1-3, the gain text right-aligned in columns 26-35.
            std::snprintf(buffer, sizeof buffer, "%3d%22s%10s", phi, "", gain.c_str());
            line(buffer);
        }
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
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
            "  --help     display this help and exit\n"
            "  --version  output version information and exit\n"
            "\n"
            "Exit status: 0 written; 2 wrong arguments (or FFTAB names the input); 3 a file "
            "cannot\n"
            "be read or written (or is not a regular file); 4 no usable pattern; 5 not on a grid\n"
            "of 1, 2, 3 or 5 degrees.\n",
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
    std::string reason;
    input_file file;
    if (!file.open(input, reason)) {
        std::fprintf(stderr, "%s: %s: %s\n", name, shown_input.c_str(), reason.c_str());
        return 3;
    }
    // The first frequency's pattern on its own grid, read line by line up to its end.
    std::vector<char> buffer;
    file_lines lines(file, buffer);
    bool taken = false;
    nec_set first;
    nec_reader reader([&](nec_set& set) {
        if (!taken) first = std::move(set);
        taken = true;
    });
    std::string_view line;
    while (!taken && lines.next(line))
        reader.line(line);
    if (lines.failed()) {
        std::fprintf(stderr, "%s: %s: %s\n", name, shown_input.c_str(), lines.reason().c_str());
        return 3;
    }
    reader.end();
    if (!taken) {
        std::fprintf(stderr, "%s: %s: %s\n", name, shown_input.c_str(),
                     reader.banner() ? "no radiation pattern in the nec2c output"
                                     : "not a nec2c output file (no nec2c banner at its start)");
        return 4;
    }
    if (first.fault != nec_fault::none) {
        std::fprintf(stderr, "%s: %s: %s\n", name, shown_input.c_str(), first.detail.c_str());
        return first.fault == nec_fault::not_one_degree ? 5 : 4;
    }
    if (!write_file_atomically(output, far_field_table_text(first.grid, input), reason)) {
        std::fprintf(stderr, "%s: %s: cannot write: %s\n", name, shown_output.c_str(),
                     reason.c_str());
        return 3;
    }
    return 0;
}
