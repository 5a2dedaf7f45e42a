// tervala-report: the calculator's results for many far-field tables (or nec2c output files)
// from the command line, as text, CSV or JSON, with an optional SVG plot.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/noise_integration.h"
#include "report/report_output.h"
#include "report/report_runner.h"
#include "report/svg_plot.h"
#include "core/version.h"

using namespace tervala;

namespace {

constexpr int exit_usage = 2;
constexpr int exit_plot = 7;

const char* const usage_text =
    "usage: tervala-report --sky K --earth K [--csv | --json] [--plot FILE.svg] [--jobs N] "
    "TABLE...\n"
    "       tervala-report --help | --version\n"
    "  TABLE is a far-field table (1-degree total gains) or a nec2c output file whose radiation\n"
    "  pattern covers theta 0..180 (0..90 over a ground) and phi 0..360 in 1-degree steps.\n"
    "exit codes: 0 all reports made; 2 wrong arguments or temperature; 3 a file cannot be\n"
    "  opened; 4 a malformed table; 5 a table not of 1-degree resolution; 6 no G/T (logarithm\n"
    "  of a value that is not positive); 7 the plot cannot be written. With several failures\n"
    "  the code is that of the first failing table in argument order.\n";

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

bool write_file(const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    enum class form { text, csv, json } output = form::text;
    const char* sky = nullptr;
    const char* earth = nullptr;
    std::string plot;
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
        else if (a == "--plot")
            plot = value();
        else if (a == "--jobs") {
            const char* n = value();
            char* end = nullptr;
            long v = std::strtol(n, &end, 10);
            if (end == n || *end != 0 || v < 1 || v > 1024) usage("--jobs needs a count 1..1024");
            jobs = static_cast<unsigned>(v);
        } else if (a == "-h" || a == "--help") {
            std::fputs(usage_text, stdout);
            return 0;
        } else if (a == "--version") {
            std::fputs("tervala-report (Tervala) " TERVALA_VERSION "\n" TERVALA_VERSION_NOTICE,
                       stdout);
            return 0;
        } else
            usage("unknown option " + std::string(a));
    }
    if (sky == nullptr || earth == nullptr) usage("--sky and --earth are required");
    float t_sky = temperature(sky, "Sky");
    float t_earth = temperature(earth, "Earth");
    if (tables.empty()) usage("no table given");

    int exit_code = 0;
    bool first = true;
    std::vector<table_report> kept; // for the plot
    if (output == form::csv) std::fputs(csv_header().c_str(), stdout);
    if (output == form::json) std::fputs(json_begin(t_sky, t_earth).c_str(), stdout);
    run_table_reports(tables, t_sky, t_earth, jobs, [&](table_report&& r) {
        if (r.status != report_status::ok) {
            std::fprintf(stderr, "tervala-report: %s: %s\n", r.name.c_str(), r.message.c_str());
            if (exit_code == 0) exit_code = static_cast<int>(r.status);
        }
        std::string out;
        switch (output) {
        case form::text:
            // A blank line between tables, built without "" + std::string, which GCC 12 at -O3
            // takes for an overlapping copy.
            if (!r.lines.empty()) {
                out.assign(first ? 0 : 1, '\n');
                out += report_text(r);
            }
            break;
        case form::csv:
            out = csv_rows(r, t_sky, t_earth);
            break;
        case form::json:
            out = json_table(r, first);
            break;
        }
        if (!out.empty() || output == form::json) first = false;
        std::fputs(out.c_str(), stdout);
        std::fflush(stdout);
        if (!plot.empty()) {
            r.lines.clear();
            kept.push_back(std::move(r));
        }
    });
    if (output == form::json) std::fputs(json_end().c_str(), stdout);

    if (!plot.empty() && !write_file(plot, svg_plot(kept, t_sky, t_earth))) {
        std::fprintf(stderr, "tervala-report: cannot write the plot %s\n", plot.c_str());
        if (exit_code == 0) exit_code = exit_plot;
    }
    return exit_code;
}
