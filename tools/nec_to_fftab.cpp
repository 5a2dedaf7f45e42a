// Converts the radiation pattern of a nec2c output file into a far-field table for the
// calculator (and tervala-report):
//
//   nec_to_fftab NEC_OUTPUT FFTAB
//
// The pattern must cover theta 0..180 and phi 0..360 in 1-degree steps (RP 0 181 361 1000 0 0 1
// 1); over a ground nec2c computes theta 0..90 only and the directions below get -999.99 dBi.
// Exit codes: 0 written, 2 usage, 3 a file cannot be read or written, 4 no usable pattern,
// 5 not of 1-degree resolution.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "report/nec_output.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: nec_to_fftab NEC_OUTPUT FFTAB\n", stderr);
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) {
        std::fprintf(stderr, "nec_to_fftab: %s: %s\n", argv[1], std::strerror(errno));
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
        std::fprintf(stderr, "nec_to_fftab: %s: %s\n", argv[1], detail.c_str());
        return fault == tervala::nec_fault::not_one_degree ? 5 : 4;
    }
    std::string table = tervala::far_field_table_text(pattern, argv[1]);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(table.data(), 1, table.size(), out) != table.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "nec_to_fftab: %s: cannot write\n", argv[2]);
        return 3;
    }
    return 0;
}
