// Converts the radiation pattern of a nec2c output file into a far-field table for the
// calculator (and tervala-report):
//
//   nec_to_fftab NEC_OUTPUT FFTAB
//   nec_to_fftab --help | --version
//
// The pattern must cover theta 0..180 and phi 0..360 in 1-degree steps (RP 0 181 361 1000 0 0 1
// 1); over a ground nec2c computes theta 0..90 only and the directions below get -999.99 dBi.
// Exit codes: 0 written, 2 usage, 3 a file cannot be read or written, 4 no usable pattern,
// 5 not of 1-degree resolution. Installed, it is tervala-nec-to-fftab; its messages name it as it
// was called.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "report/nec_output.h"
#include "core/version.h"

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
            "The pattern must cover theta 0..180 and phi 0..360 in 1-degree steps\n"
            "(RP 0 181 361 1000 0 0 1 1); over a ground nec2c computes theta 0..90 only, and the\n"
            "directions below get -999.99 dBi.\n"
            "\n"
            "      --help     display this help and exit\n"
            "      --version  output version information and exit\n"
            "\n"
            "Exit status: 0 written; 2 wrong arguments; 3 a file cannot be read or written; 4 no\n"
            "usable pattern; 5 not of 1-degree resolution.\n",
            name);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (Tervala) " TERVALA_VERSION "\n" TERVALA_VERSION_NOTICE, name);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name,
                     argc < 3 ? "a nec2c output file and a table name are needed"
                              : "only a nec2c output file and a table name are taken",
                     name);
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) {
        std::fprintf(stderr, "%s: %s: %s\n", name, argv[1], std::strerror(errno));
        return 3;
    }
    std::string bytes;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, got);
    std::fclose(in);

    tervala::nec_pattern pattern;
    std::string detail;
    tervala::nec_fault fault = tervala::read_nec_pattern(bytes, pattern, detail);
    if (fault != tervala::nec_fault::none) {
        std::fprintf(stderr, "%s: %s: %s\n", name, argv[1], detail.c_str());
        return fault == tervala::nec_fault::not_one_degree ? 5 : 4;
    }
    std::string table = tervala::far_field_table_text(pattern, argv[1]);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(table.data(), 1, table.size(), out) != table.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "%s: %s: cannot write\n", name, argv[2]);
        return 3;
    }
    return 0;
}
