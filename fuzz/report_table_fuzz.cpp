// tervala-report's path from a whole file's bytes to a table's report: a well-formed file edited
// as the input says, a nec2c output (over a ground or in free space) or a far-field table, with
// lines replaced, dropped, inserted, cut, words overwritten (numbers that are not numbers,
// overlong words), very long lines, stray CR, LF and Ctrl-Z. The file then goes the whole way:
// nec2c reader, the converter's table text, the far-field reader, the integration and the report
// lines. Every run must end in one of the report's outcomes and keep its promises
// (report_check.h); an unedited file always gets a complete report. A whole table costs what it
// costs in the tool, a hundred times a small input: report_bytes_fuzz covers the small ones.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "edited_text.h"
#include "fuzz_input.h"
#include "nec_fixture.h"
#include "report/evaluation/result_sets.h"
#include "report/input/nec_output.h"
#include "report_check.h"

using namespace tervala;

namespace {

enum class base_kind : uint8_t { nec_ground, nec_free_space, far_field, count };

// The lines of a nec2c output as nec2c lays them out, cut down to what a reader may look at.
std::vector<std::string> nec_lines(bool ground) {
    std::vector<std::string> lines = {
        "",
        "                               __________________________________________",
        "                              |                                          |",
        "                              |  NUMERICAL ELECTROMAGNETICS CODE (nec2c) |",
        "                              |__________________________________________|",
        "",
        "                               ---------------- COMMENTS ----------------",
        "                               fuzzed lobe",
        "",
        "                             ---------- RADIATION PATTERNS -----------",
        "",
        " ---- ANGLES -----     ----- POWER GAINS -----       ---- POLARIZATION ----",
        "  THETA      PHI       VERTC    HORIZ    TOTAL       AXIAL      TILT  SENSE",
        " DEGREES   DEGREES        DB       DB       DB       RATIO   DEGREES",
    };
    for (int phi = 0; phi <= 360; ++phi)
        for (int theta = 0; theta <= (ground ? 90 : 180); ++theta) {
            // Nothing below the ground.
            const double g = ground && theta > 90 ? -999.99 : fuzz::lobe_gain(theta, phi);
            lines.push_back(fuzz::nec_gain_line(theta, phi, g));
        }
    lines.emplace_back("");
    lines.emplace_back("  ***** DATA CARD NO.   9   EN   0     0     0      0  0.00000E+00");
    return lines;
}

std::vector<std::string> far_field_lines() {
    return fuzz::lobe_table_lines(1, "fuzzed lobe");
}

const fuzz::base_text& base_lines(base_kind kind) {
    static std::unique_ptr<fuzz::base_text> bases[static_cast<int>(base_kind::count)];
    std::unique_ptr<fuzz::base_text>& base = bases[static_cast<int>(kind)];
    if (!base)
        base = std::make_unique<fuzz::base_text>(kind == base_kind::far_field
                                                     ? far_field_lines()
                                                     : nec_lines(kind == base_kind::nec_ground));
    return *base;
}

// Words that put the readers' number rules to the test.
constexpr std::string_view odd_words[] = {
    "nan",   "-nan", "inf",   "-inf",      "1e999",       "1e300", "0x10", "9999999999",
    "-0.00", "360",  "180.5", "1.0000001", "99999999999", "1,5",   "+.5",  "",
};

// Applies the input's edits to the base and writes it into `bytes` with the chosen line break.
void edited_file(fuzz::fuzz_input& in, base_kind kind, bool& changed, std::string& bytes) {
    static fuzz::edited_text file; // its lines keep their capacity from run to run
    static const char* const breaks[] = {"\n", "\r\n", "\r", "\n\r"};
    file.start(base_lines(kind), breaks[in.byte() & 3]);
    std::vector<std::string_view>& lines = file.lines;
    changed = false;
    for (int edit = 0; edit < 16 && !in.empty(); ++edit) {
        changed = true;
        const uint8_t op = in.byte();
        const uint32_t where = in.value<uint32_t>();
        // Most edits land near the start (headers) or the end (the last lines).
        std::size_t at = where % (lines.size() + 1);
        if ((op & 0x80) != 0)
            at = lines.size() - std::min<std::size_t>(at % 400, lines.size());
        else if ((op & 0x40) != 0)
            at = at % 32;
        const std::string_view payload = in.short_text();
        if (at >= lines.size() && (op & 7) != 2) continue;
        switch (op & 7) {
        case 0: // replace the line
            lines[at] = file.keep(payload);
            break;
        case 1: // drop it
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 2: // insert a line
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), file.keep(payload));
            break;
        case 3: { // put an odd word (or the payload) over one of the first words
            std::string& line = file.own(at);
            const std::size_t column = 10 * (where >> 29);
            const std::string_view word =
                payload.empty() ? odd_words[(where >> 24) % std::size(odd_words)] : payload;
            line.resize(std::max(line.size(), column), ' ');
            line.replace(column, std::min(word.size(), line.size() - column), word);
            lines[at] = line;
            break;
        }
        case 4: // cut the file after this line
            lines.resize(at + 1);
            break;
        case 5: { // overwrite the line's start
            std::string& line = file.own(at);
            line.replace(0, std::min(payload.size(), line.size()), payload);
            lines[at] = line;
            break;
        }
        case 6: // cut the line short
            lines[at] = lines[at].substr(0, payload.empty() ? 0 : uint8_t(payload[0]) % 48);
            break;
        default: { // make the line very long, or append to it
            std::string& line = file.own(at);
            if (payload.size() == 1)
                line.append(std::size_t{1} << (8 + uint8_t(payload[0]) % 12), payload[0]);
            else
                line += payload;
            lines[at] = line;
            break;
        }
        }
    }
    file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::fuzz_input in(data, size);
    const auto t_sky = static_cast<float>(in.value<uint16_t>());
    const auto t_earth = static_cast<float>(in.value<uint16_t>());
    const auto kind = static_cast<base_kind>(in.byte() % static_cast<int>(base_kind::count));
    static std::string bytes; // keeps its capacity from run to run
    bool changed = true;
    edited_file(in, kind, changed, bytes);
    const std::vector<result_set> sets = fuzz::checked_result_sets(bytes, t_sky, t_earth);
    if (!changed) FUZZ_CHECK(sets.size() == 1 && sets.front().status == exit_code::ok);
    return 0;
}
