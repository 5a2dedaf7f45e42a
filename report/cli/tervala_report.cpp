// tervala-report: the calculator's results for many far-field tables (or nec2c output files)
// from the command line, as text, CSV or JSON, with an optional SVG plot and HTML page; a sky
// that varies with elevation and a receiving system behind the antenna on request.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/noise_integration.h"
#include "analysis/sky_table.h"
#include "analysis/system_noise.h"
#include "core/version.h"
#include "report/html_report.h"
#include "report/output_escape.h"
#include "report/report_files.h"
#include "report/report_output.h"
#include "report/report_runner.h"
#include "report/svg_plot.h"

using namespace tervala;

namespace {

constexpr int exit_usage = 2;
constexpr int exit_output = 7;

const char* const usage_text =
    "usage: tervala-report (--sky K | --sky-table FILE) --earth K [--csv | --json]\n"
    "         [--lna-nf DB --lna-gain DB] [--line-loss DB [--line-temp K]]\n"
    "         [--rx-nf DB] [--integration classic|accurate] [--efficiency E]\n"
    "         [--plot FILE.svg] [--html FILE.html] [--jobs N] TABLE...\n"
    "       tervala-report --help | --version\n"
    "  TABLE is a far-field table, a nec2c output, a FEKO far-field file (.ffe),\n"
    "  an HFSS far-field file (.ffd), openEMS nf2ff results (HDF5) or plain columns\n"
    "  (theta, phi, gain in dBi, optionally frequency), told apart by their\n"
    "  content. The pattern covers theta 0..180 (0..90 over a nec2c ground) and phi\n"
    "  0..360 (or one step short) on a grid whose step divides 180, 0.25 to 15\n"
    "  degrees (a far-field table: whole degrees); other than 1-degree patterns\n"
    "  are integrated on their own grid. A file of several frequencies gives one\n"
    "  result set per frequency, labelled in MHz.\n"
    "  --efficiency E     for files that give directivity or fields, not gain: the\n"
    "                     radiation efficiency (0 < E <= 1, 1 unless given) that\n"
    "                     makes gains of them; fields are first normalised to\n"
    "                     directivity by the run's integration rule\n"
    "  --sky-table FILE   the sky temperature by elevation above the sky/earth\n"
    "                     boundary: lines of \"elevation-degrees kelvin\" rising from\n"
    "                     0 to 90, '#' starts a comment; linear between the points.\n"
    "                     One temperature throughout is the same as --sky.\n"
    "  --lna-nf DB --lna-gain DB   the LNA at the antenna, both together\n"
    "  --line-loss DB     the feed line after it, at --line-temp K (290 unless given)\n"
    "  --rx-nf DB         the receiver at the end of the line\n"
    "                     Any of these adds to every row\n"
    "                       T_sys = T_total + T_lna + T_line/G_lna + T_rx L/G_lna and\n"
    "                       G/T_sys = max gain - 10 log10(T_sys),\n"
    "                     a noise figure F dB being 290 (10^(F/10) - 1) K.\n"
    "  --integration classic   the calculator's rule (the default): on a 1-degree grid\n"
    "                     trapezoids in theta, which give the rows at the poles no\n"
    "                     weight; a warning says when it is off by more than 0.05 dB\n"
    "  --integration accurate  the gain as a cubic between rows against the exact\n"
    "                     sine on every grid, pole caps included\n"
    "  --plot FILE.svg    G/T and the total temperature against the tilt alpha (for\n"
    "                     a sweep also against frequency) and a polar plot of each\n"
    "                     table's principal cuts\n"
    "  --html FILE.html   one page with the summary, the tables and the plots\n"
    "  --plot and --html refuse a name that is one of the inputs or does not end in\n"
    "  .svg (.html or .htm); each is written (whole, replacing the old one) only\n"
    "  when at least one table has a complete report.\n"
    "exit codes: 0 all reports made; 2 wrong arguments or temperature; 3 a file\n"
    "  cannot be opened or is not a regular file (a folder, a FIFO, a device); 4 a\n"
    "  malformed table or sky table (or a table larger than 64 MiB); 5 a pattern on\n"
    "  a grid it may not have (a step or a range not allowed); 6 no G/T (logarithm\n"
    "  of a value that is not positive, or a result that is not finite); 7 the plot,\n"
    "  the page or the standard output cannot be written. With several failures the\n"
    "  code is that of the first failing table in argument order.\n";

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

// True when the name ends in `extension` (in any case).
bool has_extension(const std::string& name, std::string_view extension) {
    if (name.size() < extension.size()) return false;
    std::string end = name.substr(name.size() - extension.size());
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == extension;
}

// A figure in decibels between `low` and `high`.
double decibels(const char* text, const char* option, double low, double high) {
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text || *end != 0 || !std::isfinite(value))
        usage(std::string(option) + " needs a number of decibels: " + visible_text(text));
    if (value < low || value > high) {
        char range[64];
        std::snprintf(range, sizeof range, " must be %g to %g dB", low, high);
        usage(std::string(option) + range);
    }
    return value;
}

// A ratio above 0 and at most 1.
double fraction(const char* text, const char* option) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != 0 || !std::isfinite(value) || !(value > 0) || value > 1)
        usage(std::string(option) + " needs a ratio above 0 and at most 1: " + visible_text(text));
    return value;
}

// The sky table, read with the bounds of tables; a file that cannot be used ends the run before
// anything is computed, with the code a table would get.
sky_profile sky_table(const std::string& name) {
    std::string bytes, reason;
    const read_outcome outcome = read_table_file(name, bytes, reason);
    const std::string shown = visible_text(name);
    if (outcome != read_outcome::ok) {
        std::fprintf(stderr, "tervala-report: the sky table %s %s (%s)\n", shown.c_str(),
                     outcome == read_outcome::too_large ? "is too large" : "cannot be read",
                     reason.c_str());
        std::exit(outcome == read_outcome::too_large ? 4 : 3);
    }
    sky_profile profile;
    const sky_table_result result = read_sky_table(bytes, highest_temperature_k, profile);
    if (!result.ok) {
        if (result.line > 0)
            std::fprintf(stderr, "tervala-report: the sky table %s, line %ld: %s\n", shown.c_str(),
                         result.line, result.reason.c_str());
        else
            std::fprintf(stderr, "tervala-report: the sky table %s: %s\n", shown.c_str(),
                         result.reason.c_str());
        std::exit(4);
    }
    return profile;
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

namespace {

// Writes an output file of the run (the plot or the page) from the complete reports: whole or
// not at all; when no table has a complete report an existing file stays as it is, and a file
// that leaves tables out says so. False when it could not be written.
bool write_output(const char* what, const std::string& name, const std::vector<table_report>& kept,
                  const std::function<std::string()>& content) {
    std::size_t complete = 0;
    for (const table_report& r : kept)
        complete += r.status == report_status::ok ? 1 : 0;
    const std::string shown = visible_text(name);
    std::string reason;
    if (complete == 0) {
        std::fprintf(stderr,
                     "tervala-report: no table has a complete report; the %s %s is not written\n",
                     what, shown.c_str());
    } else if (!write_file_atomically(name, content(), reason)) {
        std::fprintf(stderr, "tervala-report: cannot write the %s %s: %s\n", what, shown.c_str(),
                     reason.c_str());
        return false;
    } else if (complete < kept.size()) {
        std::fprintf(stderr,
                     "tervala-report: the %s %s leaves out %zu of %zu tables "
                     "(no complete report)\n",
                     what, shown.c_str(), kept.size() - complete, kept.size());
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    enum class form { text, csv, json } output = form::text;
    const char* sky = nullptr;
    const char* sky_file = nullptr;
    const char* earth = nullptr;
    std::string plot, html;
    bool plotting = false, paging = false;
    unsigned jobs = 0;
    integration_rule integration = integration_rule::classic;
    double efficiency = 1;
    receiving_chain chain;
    bool lna_nf = false, lna_gain = false, line_temp = false;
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
        else if (a == "--sky-table")
            sky_file = value();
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
        } else if (a == "--html") {
            html = value();
            paging = true;
        } else if (a == "--lna-nf") {
            chain.lna_noise_figure_db = decibels(value(), "--lna-nf", 0, 50);
            chain.has_lna = lna_nf = true;
        } else if (a == "--lna-gain") {
            chain.lna_gain_db = decibels(value(), "--lna-gain", 0, 100);
            chain.has_lna = lna_gain = true;
        } else if (a == "--line-loss") {
            chain.line_loss_db = decibels(value(), "--line-loss", 0, 100);
            chain.has_line = true;
        } else if (a == "--line-temp") {
            chain.line_temperature_k = temperature(value(), "Line");
            line_temp = true;
        } else if (a == "--rx-nf") {
            chain.receiver_noise_figure_db = decibels(value(), "--rx-nf", 0, 50);
            chain.has_receiver = true;
        } else if (a == "--integration") {
            const std::string_view rule = value();
            if (rule == "classic")
                integration = integration_rule::classic;
            else if (rule == "accurate")
                integration = integration_rule::accurate;
            else
                usage("--integration is classic or accurate: " + visible_text(rule));
        } else if (a == "--efficiency") {
            efficiency = fraction(value(), "--efficiency");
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
            checked_stdout answer;
            answer.write("tervala-report (Tervala) " TERVALA_VERSION "\n" TERVALA_VERSION_NOTICE);
            return answer.close() ? 0 : exit_output;
        } else
            usage("unknown option " + std::string(a));
    }
    if (sky != nullptr && sky_file != nullptr) usage("--sky and --sky-table exclude each other");
    if ((sky == nullptr && sky_file == nullptr) || earth == nullptr)
        usage("--sky and --earth are required");
    if (lna_nf != lna_gain) usage("--lna-nf and --lna-gain go together");
    if (line_temp && !chain.has_line) usage("--line-temp needs --line-loss");
    float t_sky = sky != nullptr ? temperature(sky, "Sky") : 0;
    float t_earth = temperature(earth, "Earth");
    if (tables.empty()) usage("no table given");
    // An output never replaces an input: a plot or page named like one of the inputs is refused
    // before anything is computed.
    std::vector<std::string> inputs = tables;
    if (sky_file != nullptr) inputs.emplace_back(sky_file);
    if (plotting) {
        if (!has_extension(plot, ".svg"))
            usage("--plot needs a file name ending in .svg: " + visible_text(plot));
        for (const std::string& input : inputs)
            if (same_file(plot, input))
                usage("--plot " + visible_text(plot) + " is one of the " +
                      (input == inputs.back() && sky_file != nullptr ? "inputs" : "tables") +
                      "; it is not replaced");
    }
    if (paging) {
        if (!has_extension(html, ".html") && !has_extension(html, ".htm"))
            usage("--html needs a file name ending in .html or .htm: " + visible_text(html));
        for (const std::string& input : inputs)
            if (same_file(html, input))
                usage("--html " + visible_text(html) + " is one of the inputs; it is not replaced");
        if (plotting && same_file(html, plot)) usage("--html and --plot name the same file");
    }

    // A sky table of one temperature is that temperature.
    sky_profile profile;
    if (sky_file != nullptr) {
        profile = sky_table(sky_file);
        t_sky = profile.t_k.front();
    }
    const bool sky_varies = sky_file != nullptr && !profile.constant();
    const bool has_system = chain.has_lna || chain.has_line || chain.has_receiver;
    report_settings settings;
    settings.t_sky = t_sky;
    settings.t_earth = t_earth;
    settings.sky = sky_varies ? &profile : nullptr;
    settings.system = has_system ? &chain : nullptr;
    settings.keep_cuts = plotting || paging;
    settings.integration = integration;
    settings.efficiency = efficiency;
    const plot_run run{t_sky, t_earth, settings.sky, settings.system,
                       sky_file != nullptr ? sky_file : ""};

    int exit_code = 0;
    bool first = true;
    checked_stdout out;
    std::vector<table_report> kept; // for the plot and the page
    output_columns columns;
    columns.system = has_system;
    if (output == form::json)
        out.write(json_begin(t_sky, t_earth, {settings.sky, settings.system}));
    run_table_reports(tables, settings, jobs, [&](table_report&& r) {
        // A frequency of a sweep is named with its frequency, as in the text.
        std::string shown = visible_text(r.name);
        if (r.swept) shown += ", " + frequency_label(r.frequency_mhz);
        if (r.status != report_status::ok) {
            std::fprintf(stderr, "tervala-report: %s: %s\n", shown.c_str(),
                         visible_text(r.message).c_str());
            if (exit_code == 0) exit_code = static_cast<int>(r.status);
        }
        for (const std::string& warning : r.warnings)
            std::fprintf(stderr, "tervala-report: %s: warning: %s\n", shown.c_str(),
                         visible_text(warning).c_str());
        std::string text;
        switch (output) {
        case form::text:
            // A blank line between tables, built without "" + std::string, which GCC 12 at -O3
            // takes for an overlapping copy.
            if (r.summary_shown) {
                text.assign(first ? 0 : 1, '\n');
                text += report_text(r, settings);
            }
            break;
        case form::csv:
            // The columns are known once every table is: a sweep adds its frequency.
            columns.frequency = columns.frequency || r.swept;
            break;
        case form::json:
            text = json_table(r, first);
            break;
        }
        if (!text.empty() || output == form::json) first = false;
        out.write(text);
        out.flush();
        if (plotting || paging || output == form::csv) kept.push_back(std::move(r));
    });
    if (output == form::csv) {
        out.write(csv_header(columns));
        for (const table_report& r : kept)
            out.write(csv_rows(r, settings, columns));
    }
    if (output == form::json) out.write(json_end());
    if (!out.close() && exit_code == 0) exit_code = exit_output;

    if (plotting && !write_output("plot", plot, kept, [&] { return svg_plot(kept, run); }) &&
        exit_code == 0)
        exit_code = exit_output;
    if (paging && !write_output("page", html, kept, [&] { return html_report(kept, run); }) &&
        exit_code == 0)
        exit_code = exit_output;
    return exit_code;
}
