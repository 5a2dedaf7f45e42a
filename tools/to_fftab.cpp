// Writes a 1-degree far-field table for the calculator (and tervala-report) from any input the
// report reads: a nec2c output, a FEKO .ffe or HFSS .ffd far-field file, openEMS nf2ff results,
// plain columns, or a far-field table on another grid:
//
//   to_fftab [--efficiency E] INPUT FFTAB
//
// Where the pattern's grid holds every whole degree the table holds its gains as they are;
// elsewhere they are taken between the nodes as the accurate integration takes the pattern (the
// linear gain as a cubic between rows, linear between columns), and the table's header says so.
// Over a ground (nec2c, theta 0..90) the directions below get -999.99 dBi. Of a file of several
// frequencies the first is converted. Files that give directivity or fields become gains with
// the efficiency E (1 unless given), fields normalised by the calculator's integration rule.
// The input is read as tervala-report reads it (regular files only); the table is written beside
// FFTAB and renamed into place, and FFTAB may not be the input itself.
// Exit codes: 0 written, 2 usage (or FFTAB names the input), 3 a file cannot be read or written
// (or is not a regular file), 4 no usable pattern, 5 a grid step or range that is not allowed.
// Installed, it is tervala-to-fftab, and tervala-nec-to-fftab by its former name; its messages
// name it as called.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "analysis/grid_integration.h"
#include "analysis/table_reader.h"
#include "core/command_line.h"
#include "core/version.h"
#include "platform/program_arguments.h"
#include "report/input/input_patterns.h"
#include "report/input/nec_output.h"
#include "report/input/report_files.h"
#include "report/model/exit_code.h"
#include "report/model/output_escape.h"
#include "report/model/report_settings.h"
#include "report/render/report_output.h"
#include "report/run/option_table.h"
#include "text/number_text.h"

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

// The gain in dBi at every whole degree: the pattern's own where its grid holds the direction,
// else the linear gain as a cubic between the rows of the two columns around it and linear
// between them. Over a ground only the rows down to the horizon are interpolated.
class whole_degrees {
  public:
    explicit whole_degrees(const pattern& p) : p_(p) {
        if (p.intervals % last_theta == 0) return; // every whole degree is a node
        rows_ = p.hemisphere ? p.intervals / 2 + 1 : p.theta_nodes();
        linear_.resize(static_cast<std::size_t>(p.phi_nodes()) * rows_);
        for (int32_t j = 0; j < p.phi_nodes(); ++j)
            for (int32_t i = 0; i < rows_; ++i)
                linear_[static_cast<std::size_t>(j) * rows_ + i] =
                    std::pow(10.0, p.gain_at(j, i) / 10);
    }
    bool interpolated() const { return !linear_.empty(); }

    double gain(int32_t phi, int32_t theta) const {
        const double x = theta / p_.step_deg(), y = phi / p_.step_deg();
        const double row = std::floor(x), column = std::floor(y);
        const auto j = static_cast<int32_t>(column);
        if (x == row && y == column) return p_.gain_at(j, static_cast<int32_t>(row));
        const double w = y - column;
        double linear = (1 - w) * column_gain(j, x);
        if (w > 0) linear += w * column_gain(j + 1, x);
        return linear > 0 ? 10 * std::log10(linear) : gain_field_value(no_gain_text);
    }

  private:
    double column_gain(int32_t j, double x) const {
        return gain_between_rows(&linear_[static_cast<std::size_t>(j) * rows_], rows_, x);
    }

    const pattern& p_;
    int32_t rows_ = 0;
    std::vector<double> linear_; // per column, the linear gains of its rows
};

// The pattern as a 1-degree far-field table: nine header lines (the source name and the title
// with control characters as '?'), then for theta = 180 .. 0 three block header lines and the
// data lines of phi = 0 .. 360 with the total gain in columns 26..35.
std::string far_field_table_text(const pattern& p, const input_pattern& in,
                                 std::string_view source_name, std::string_view program,
                                 const std::string& efficiency_note) {
    std::string text;
    text.reserve(static_cast<std::size_t>(table_line_count) * 40); // lines of at most 40 bytes
    auto line = [&text](std::string_view s) {
        text += s;
        text += '\n';
    };
    const whole_degrees gains(p);
    const std::string step = shortest_text(p.step_deg());
    line(" ***** FAR FIELD TABLE: total gain for every whole degree *****");
    line(in.frequency_mhz > 0 ? " At " + frequency_label(in.frequency_mhz) : std::string());
    line(" Model: " + (p.title.empty() ? std::string("(no comment)") : p.title));
    line(" From the " + std::string(in.source) + " " + printable_text(source_name));
    line(p.hemisphere ? std::string(" Over a ground: theta 91..180 set to -999.99 dBi (no gain)")
                      : std::string(" Free space: the whole sphere as computed"));
    line(" Gains in dBi; Tot: total power gain" + efficiency_note);
    line(gains.interpolated()
             ? " Interpolated from its " + step +
                   "-degree grid: linear gain cubic between rows, linear between columns"
             : std::string(" Theta blocks from 180 down to 0 deg., azimuth 0 to 360 deg."));
    line(" Converted by " + std::string(program));
    line("");
    char buffer[96];
    for (int theta = last_theta; theta >= 0; --theta) {
        line("");
        std::snprintf(buffer, sizeof buffer, "Azimuth Pattern   Elevation angle = %d deg.",
                      90 - theta);
        line(buffer);
        line(" Deg                     Tot dB");
        for (int phi = 0; phi <= last_phi; ++phi) {
            const std::string gain = p.hemisphere && theta > 90 ? std::string(no_gain_text)
                                                                : gain_text(gains.gain(phi, theta));
            // Azimuth in columns 1-3, the gain text right-aligned in columns 26-35.
            std::snprintf(buffer, sizeof buffer, "%3d%22s%10s", phi, "", gain.c_str());
            line(buffer);
        }
    }
    return text;
}

void usage_error(const char* name, const std::string& why) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name, why.c_str(),
                 name);
}

} // namespace

int main(int argc, char** argv) {
    tervala::program_arguments arguments(argc, argv);
    argc = arguments.count();
    argv = arguments.values();
    const char* name = "to_fftab";
    if (argc > 0 && argv[0][0] != '\0') {
        const char* slash = std::strrchr(argv[0], '/');
        name = slash != nullptr ? slash + 1 : argv[0];
    }
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf(
            "Usage: %s [--efficiency E] INPUT FFTAB\n"
            "Writes a 1-degree far-field table for Tervala from any input tervala-report reads:\n"
            "a nec2c output, a FEKO .ffe or HFSS .ffd far-field file, openEMS nf2ff results,\n"
            "plain columns, or a far-field table on another grid. Where the pattern's grid holds\n"
            "every whole degree the table holds its gains as they are; elsewhere they are taken\n"
            "between the nodes as the accurate integration takes the pattern (the linear gain a\n"
            "cubic between rows, linear between columns), and the table's header says so. Over\n"
            "a ground nec2c computes theta 0..90 only, and the directions below get -999.99 dBi.\n"
            "Of a file of several frequencies the first is converted. The table is written\n"
            "beside FFTAB and renamed into place; FFTAB may not be INPUT itself.\n"
            "\n"
            "  --efficiency E  the radiation efficiency for directivity or fields (1)\n"
            "  --help          display this help and exit\n"
            "  --version       output version information and exit\n"
            "\n"
            "Exit status: 0 written; 2 wrong arguments (or FFTAB names the input); 3 a file "
            "cannot\n"
            "be read (or is not a regular file); 4 no usable pattern; 5 a grid step or range\n"
            "that is not allowed; 7 the table cannot be written.\n",
            name);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 3;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (Tervala) " TERVALA_VERSION "\n" TERVALA_VERSION_NOTICE, name);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 3;
    }
    report_settings settings;
    std::vector<std::string> files;
    for (int k = 1; k < argc; ++k) {
        const option_argument split = split_option(argv[k]);
        const std::string_view a = split.name;
        if (a == "--efficiency") {
            // The report's own option, read by its entry of the option table.
            const char* value = split.attached != nullptr ? split.attached
                                : k + 1 < argc            ? argv[++k]
                                                          : nullptr;
            if (value == nullptr) {
                usage_error(name, "missing value after --efficiency");
                return code_of(exit_code::arguments);
            }
            const option_entry& entry = *find_option("--efficiency");
            run_request request;
            std::string why;
            if (!entry.reader(entry.long_name, value, request, why)) {
                usage_error(name, why);
                return code_of(exit_code::arguments);
            }
            settings.efficiency = request.given.settings.efficiency;
            settings.efficiency_given = true;
        } else if (split.attached != nullptr) {
            usage_error(name, std::string(a) + " takes no value");
            return code_of(exit_code::arguments);
        } else if (a.size() > 1 && a[0] == '-') {
            usage_error(name, "unknown option " + visible_text(a));
            return code_of(exit_code::arguments);
        } else {
            files.emplace_back(a);
        }
    }
    if (files.size() != 2) {
        usage_error(name, files.size() < 2 ? "an input file and a table name are needed"
                                           : "only an input file and a table name are taken");
        return code_of(exit_code::arguments);
    }
    const std::string& input = files[0];
    const std::string& output = files[1];
    const std::string shown_input = visible_text(input), shown_output = visible_text(output);
    if (same_file(input, output)) {
        std::fprintf(stderr, "%s: %s is the input itself; it is not replaced\n", name,
                     shown_output.c_str());
        return code_of(exit_code::arguments);
    }
    // The first pattern of the input, as the report reads it.
    input_storage storage;
    std::optional<std::string> table;
    std::string fault, reason;
    std::string_view recognised;
    exit_code fault_code = exit_code::ok;
    const bool read = read_input_patterns(
        input, {settings.efficiency, settings.efficiency_given, settings.integration}, storage,
        [&](const input_pattern& in) {
            if (table || fault_code != exit_code::ok) return;
            if (in.status != exit_code::ok) {
                fault = in.message;
                fault_code = in.status;
                return;
            }
            const std::string note = in.scaled ? " (directivity times the efficiency " +
                                                     shortest_text(settings.efficiency) + ")"
                                               : std::string();
            table = far_field_table_text(*in.grid, in, input, name, note);
        },
        reason, recognised);
    if (!read) {
        std::fprintf(stderr, "%s: %s: %s\n", name, shown_input.c_str(), reason.c_str());
        return code_of(exit_code::not_found);
    }
    if (!table) {
        std::fprintf(stderr, "%s: %s: %s\n", name, shown_input.c_str(),
                     fault_code != exit_code::ok ? visible_text(fault).c_str()
                                                 : "no pattern in the file");
        return code_of(fault_code != exit_code::ok ? fault_code : exit_code::malformed);
    }
    if (!write_file_atomically(output, *table, reason)) {
        std::fprintf(stderr, "%s: %s: cannot write: %s\n", name, shown_output.c_str(),
                     reason.c_str());
        return code_of(exit_code::output);
    }
    return code_of(exit_code::ok);
}
