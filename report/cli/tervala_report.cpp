// tervala-report: the calculator's results for many far-field tables (or nec2c output files)
// from the command line, as text, CSV or JSON, with an optional SVG plot.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/noise_integration.h"
#include "report/output_escape.h"
#include "report/report_files.h"
#include "report/report_output.h"
#include "report/report_runner.h"
#include "report/svg_plot.h"
#include "core/version.h"

using namespace tervala;

namespace {

constexpr int exit_usage = 2;
constexpr int exit_output = 7;

const char* const usage_text =
    "usage: tervala-report --sky K --earth K [--csv | --json] [--plot FILE.svg] [--jobs N] "
    "TABLE...\n"
    "       tervala-report --help | --version\n"
    "  TABLE is a far-field table (1-degree total gains) or a nec2c output file whose radiation\n"
    "  pattern covers theta 0..180 (0..90 over a ground) and phi 0..360 in 1-degree steps.\n"
    "  --plot refuses a name that is one of the tables or does not end in .svg; the plot is\n"
    "  written (whole, replacing the old one) only when at least one table has a complete\n"
    "  report.\n"
    "exit codes: 0 all reports made; 2 wrong arguments or temperature; 3 a file cannot be\n"
    "  opened or is not a regular file (a folder, a FIFO, a device); 4 a malformed table (or\n"
    "  a file larger than 256 MiB); 5 a table not of 1-degree resolution; 6 no G/T (logarithm\n"
    "  of a value that is not positive, or a result that is not finite); 7 the plot or the\n"
    "  standard output cannot be written. With several failures the code is that of the\n"
    "  first failing table in argument order.\n";

[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr, "tervala-report: %s\nTry 'tervala-report --help' for more information.\n",
                 why.c_str());
    std::exit(exit_usage);
}

// A temperature as the calculator accepts it: a number, stored as a single, 0 to 9,999,999 K.
float temperature(const char* text, const char* which) {
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text || *end != 0 || !std::isfinite(value))
        usage(std::string(which) + " temperature is not a number: " + text);
    float t = static_cast<float>(value);
    if (t < 0) usage(std::string(which) + " temperature must be >= 0 K");
    if (t > highest_temperature_k)
        usage(std::string(which) + " temperature too high ... must be <= 9,999,999 K");
    return t;
}

// True when the name ends in ".svg" (in any case).
bool svg_name(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".svg";
}

// The standard output with every write checked. After the first failure nothing more is
// written; close() flushes, closes and tells whether all of it reached its destination.
class checked_stdout {
  public:
    void write(const std::string& text) {
        if (error_ != 0 || text.empty()) return;
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) failed();
    }
    void flush() {
        errno = 0;
        if (error_ == 0 && std::fflush(stdout) != 0) failed();
    }
    bool close() {
        flush();
        errno = 0;
        if (std::fclose(stdout) != 0 && error_ == 0) failed();
        if (error_ != 0)
            std::fprintf(stderr, "tervala-report: cannot write the standard output: %s\n",
                         std::strerror(error_));
        return error_ == 0;
    }

  private:
    void failed() { error_ = errno != 0 ? errno : EIO; }
    int error_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    enum class form { text, csv, json } output = form::text;
    const char* sky = nullptr;
    const char* earth = nullptr;
    std::string plot;
    bool plotting = false;
    unsigned jobs = 0;
    std::vector<std::string> tables;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usage("missing value after " + std::string(a));
            return argv[++i];
        };
        if (options_end || a.empty() || a[0] != '-' || a == "-")
            tables.emplace_back(a);
        else if (a == "--")
            options_end = true;
        else if (a == "--sky")
            sky = value();
        else if (a == "--earth")
            earth = value();
        else if (a == "--csv")
            output = output == form::json
                         ? (usage("--csv and --json exclude each other"), form::csv)
                         : form::csv;
        else if (a == "--json")
            output = output == form::csv
                         ? (usage("--csv and --json exclude each other"), form::json)
                         : form::json;
        else if (a == "--plot") {
            plot = value();
            plotting = true;
        } else if (a == "--jobs") {
            const char* n = value();
            char* end = nullptr;
            long v = std::strtol(n, &end, 10);
            if (end == n || *end != 0 || v < 1 || v > 1024) usage("--jobs needs a count 1..1024");
            jobs = static_cast<unsigned>(v);
        } else if (a == "-h" || a == "--help") {
            checked_stdout help;
            help.write(usage_text);
            return help.close() ? 0 : exit_output;
        } else if (a == "--version") {
            checked_stdout version;
            version.write("tervala-report (Tervala) " TERVALA_VERSION "\n" TERVALA_VERSION_NOTICE);
            return version.close() ? 0 : exit_output;
        } else
            usage("unknown option " + std::string(a));
    }
    if (sky == nullptr || earth == nullptr) usage("--sky and --earth are required");
    float t_sky = temperature(sky, "Sky");
    float t_earth = temperature(earth, "Earth");
    if (tables.empty()) usage("no table given");
    // An output never replaces an input: a plot named like one of the tables is refused before
    // anything is computed.
    if (plotting) {
        if (!svg_name(plot))
            usage("--plot needs a file name ending in .svg: " + visible_text(plot));
        for (const std::string& table : tables)
            if (same_file(plot, table))
                usage("--plot " + visible_text(plot) + " is one of the tables; it is not replaced");
    }

    int exit_code = 0;
    bool first = true;
    checked_stdout out;
    std::vector<table_report> kept; // for the plot
    if (output == form::csv) out.write(csv_header());
    if (output == form::json) out.write(json_begin(t_sky, t_earth));
    run_table_reports(tables, t_sky, t_earth, jobs, [&](table_report&& r) {
        if (r.status != report_status::ok) {
            std::fprintf(stderr, "tervala-report: %s: %s\n", visible_text(r.name).c_str(),
                         visible_text(r.message).c_str());
            if (exit_code == 0) exit_code = static_cast<int>(r.status);
        }
        std::string text;
        switch (output) {
        case form::text:
            // A blank line between tables, built without "" + std::string, which GCC 12 at -O3
            // takes for an overlapping copy.
            if (!r.lines.empty()) {
                text.assign(first ? 0 : 1, '\n');
                text += report_text(r);
            }
            break;
        case form::csv:
            text = csv_rows(r, t_sky, t_earth);
            break;
        case form::json:
            text = json_table(r, first);
            break;
        }
        if (!text.empty() || output == form::json) first = false;
        out.write(text);
        out.flush();
        if (plotting) {
            r.lines.clear();
            kept.push_back(std::move(r));
        }
    });
    if (output == form::json) out.write(json_end());
    if (!out.close() && exit_code == 0) exit_code = exit_output;

    // The plot only from complete reports, written whole or not at all: when no table has a
    // complete report an existing plot stays as it is, and a plot that leaves tables out says so.
    if (plotting) {
        std::size_t complete = 0;
        for (const table_report& r : kept)
            complete += r.status == report_status::ok ? 1 : 0;
        std::string reason;
        if (complete == 0) {
            std::fprintf(stderr,
                         "tervala-report: no table has a complete report; the plot %s is "
                         "not written\n",
                         visible_text(plot).c_str());
        } else if (!write_file_atomically(plot, svg_plot(kept, t_sky, t_earth), reason)) {
            std::fprintf(stderr, "tervala-report: cannot write the plot %s: %s\n",
                         visible_text(plot).c_str(), reason.c_str());
            if (exit_code == 0) exit_code = exit_output;
        } else if (complete < kept.size()) {
            std::fprintf(stderr,
                         "tervala-report: the plot %s leaves out %zu of %zu tables "
                         "(no complete report)\n",
                         visible_text(plot).c_str(), kept.size() - complete, kept.size());
        }
    }
    return exit_code;
}
