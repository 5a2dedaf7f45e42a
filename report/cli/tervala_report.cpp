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
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/noise_integration.h"
#include "analysis/sky_table.h"
#include "analysis/system_noise.h"
#include "core/version.h"
#include "platform/signals.h"
#include "report/html_report.h"
#include "report/output_escape.h"
#include "report/report_files.h"
#include "report/report_output.h"
#include "report/report_runner.h"
#include "report/svg_plot.h"
#include "text/decimal_word.h"

using namespace tervala;

namespace {

constexpr int exit_usage = 2;
constexpr int exit_output = 7;
constexpr int exit_resources = static_cast<int>(report_status::out_of_memory);

const char* const usage_text =
    "usage: tervala-report (--sky K | --sky-table FILE) --earth K [--csv | --json]\n"
    "         [--lna-nf DB --lna-gain DB] [--line-loss DB [--line-temp K]]\n"
    "         [--rx-nf DB] [--plot FILE.svg] [--html FILE.html] [--jobs N] TABLE...\n"
    "       tervala-report --help | --version\n"
    "  TABLE is a far-field table or a nec2c output file whose radiation pattern\n"
    "  covers theta 0..180 (0..90 over a ground) and phi 0..360 in steps of 1, 2, 3\n"
    "  or 5 degrees; a coarser pattern is integrated on its own grid. A nec2c\n"
    "  frequency sweep gives one result set per frequency, labelled in MHz.\n"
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
    "  --plot FILE.svg    G/T and the total temperature against the tilt alpha (for\n"
    "                     a sweep also against frequency) and a polar plot of each\n"
    "                     table's principal cuts\n"
    "  --html FILE.html   one page with the summary, the tables and the plots\n"
    "  --plot and --html refuse a name that is one of the inputs, the standard\n"
    "  output or the other output, or does not end in .svg (.html or .htm); each is\n"
    "  written (whole, replacing the old one) only when at least one table has a\n"
    "  complete report.\n"
    "exit codes: 0 all reports made; 2 wrong arguments or temperature; 3 a file\n"
    "  cannot be opened or is not a regular file (a folder, a FIFO, a device); 4 a\n"
    "  malformed table or sky table (or a file larger than 256 MiB); 5 a table on no\n"
    "  grid of 1, 2, 3 or 5 degrees; 6 no G/T (logarithm of a value that is not\n"
    "  positive, or a result that is not finite); 7 the plot, the page or the\n"
    "  standard output cannot be written (also when its reader has gone, as with\n"
    "  '| head'); 8 not enough memory for a table, the plot or the page, or a worker\n"
    "  thread that cannot be started (the run goes on with fewer, and the other\n"
    "  tables, the plot and the page are still made). With several failures the\n"
    "  code is that of the first failing table in argument order, else 8, else 7.\n";

// The message shows control characters of the arguments it quotes as \xNN.
[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr, "tervala-report: %s\nTry 'tervala-report --help' for more information.\n",
                 visible_text(why).c_str());
    std::exit(exit_usage);
}

// A number of an option, read as numbers in data files are; what is not one ends the run with
// `wanted`, then the value and its fault. A number beyond the double range is infinite, for the
// caller's range check to refuse.
double option_number(const char* text, const std::string& wanted) {
    double value = 0;
    const number_fault fault = read_decimal(text, value);
    if (fault == number_fault::empty) usage(wanted + ": the value " + number_fault_text(fault));
    if (fault != number_fault::none && fault != number_fault::beyond_range)
        usage(wanted + ": " + text + " " + number_fault_text(fault));
    return value;
}

// A temperature as the calculator accepts it: a number, stored as a single, 0 to 9,999,999 K.
float temperature(const char* text, const char* which) {
    float t = static_cast<float>(option_number(text, std::string(which) + " temperature"));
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
    const double value = option_number(text, std::string(option) + " needs a number of decibels");
    if (value < low || value > high) {
        char range[64];
        std::snprintf(range, sizeof range, " must be %g to %g dB", low, high);
        usage(std::string(option) + range);
    }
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
                         result.line, visible_text(result.reason).c_str());
        else
            std::fprintf(stderr, "tervala-report: the sky table %s: %s\n", shown.c_str(),
                         visible_text(result.reason).c_str());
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
// that leaves tables out says so. 0, or the exit code of the failure when it could not be written.
int write_output(const char* what, const std::string& name, const std::vector<table_report>& kept,
                 const std::function<std::string()>& content) {
    std::size_t complete = 0;
    for (const table_report& r : kept)
        complete += r.status == report_status::ok ? 1 : 0;
    const std::string shown = visible_text(name);
    if (complete == 0) {
        std::fprintf(stderr,
                     "tervala-report: no table has a complete report; the %s %s is not written\n",
                     what, shown.c_str());
        return 0;
    }
    std::string reason;
    try {
        if (!write_file_atomically(name, content(), reason)) {
            std::fprintf(stderr, "tervala-report: cannot write the %s %s: %s\n", what,
                         shown.c_str(), visible_text(reason).c_str());
            return exit_output;
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tervala-report: cannot write the %s %s: not enough memory\n", what,
                     shown.c_str());
        return exit_resources;
    }
    if (complete < kept.size())
        std::fprintf(stderr,
                     "tervala-report: the %s %s leaves out %zu of %zu tables "
                     "(no complete report)\n",
                     what, shown.c_str(), kept.size() - complete, kept.size());
    return 0;
}

int report_main(int argc, char** argv) {
    // A reader that goes away (| head) makes the standard output fail, not the run end: the plot
    // and the page are still written.
    fail_writes_to_closed_pipes();
    enum class form { text, csv, json } output = form::text;
    const char* sky = nullptr;
    const char* sky_file = nullptr;
    const char* earth = nullptr;
    std::string plot, html;
    bool plotting = false, paging = false;
    unsigned jobs = 0;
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
        } else if (a == "--jobs") {
            const char* n = value();
            const double v = option_number(n, "--jobs needs a whole count 1..1024");
            if (v < 1 || v > 1024 || v != std::floor(v))
                usage(std::string("--jobs needs a whole count 1..1024: ") + n);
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
        if (!has_extension(plot, ".svg")) usage("--plot needs a file name ending in .svg: " + plot);
        for (const std::string& input : inputs)
            if (same_file(plot, input))
                usage("--plot " + plot + " is one of the " +
                      (input == inputs.back() && sky_file != nullptr ? "inputs" : "tables") +
                      "; it is not replaced");
        if (is_standard_output(plot))
            usage("--plot " + plot + " is the standard output; it is not replaced");
    }
    if (paging) {
        if (!has_extension(html, ".html") && !has_extension(html, ".htm"))
            usage("--html needs a file name ending in .html or .htm: " + html);
        for (const std::string& input : inputs)
            if (same_file(html, input))
                usage("--html " + html + " is one of the inputs; it is not replaced");
        if (is_standard_output(html))
            usage("--html " + html + " is the standard output; it is not replaced");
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
    const plot_run run{t_sky, t_earth, settings.sky, settings.system,
                       sky_file != nullptr ? sky_file : ""};

    int exit_code = 0;   // of the first failing table
    int run_failure = 0; // of a failure of the run itself: 8 before 7
    auto run_failed = [&](int code) {
        if (run_failure != exit_resources) run_failure = code;
    };
    bool first = true;
    checked_stdout out;
    std::vector<table_report> kept; // for the plot and the page
    output_columns columns;
    columns.system = has_system;
    if (output == form::json)
        out.write(json_begin(t_sky, t_earth, {settings.sky, settings.system}));
    // One table into the outputs; short of memory, that table fails alone.
    auto deliver = [&](table_report&& r) {
        if (r.status != report_status::ok) {
            // A frequency of a sweep is named with its frequency, as in the text.
            std::string shown = visible_text(r.name);
            if (r.extras.swept) shown += ", " + frequency_label(r.extras.frequency_mhz);
            std::fprintf(stderr, "tervala-report: %s: %s\n", shown.c_str(),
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
            // The columns are known once every table is: a sweep adds its frequency.
            columns.frequency = columns.frequency || r.extras.swept;
            break;
        case form::json:
            text = json_table(r, first);
            break;
        }
        if (!text.empty() || output == form::json) first = false;
        out.write(text);
        out.flush();
        if (plotting || paging || output == form::csv) {
            if (!paging) r.lines.clear();
            kept.push_back(std::move(r));
        }
    };
    const worker_count workers = run_table_reports(tables, settings, jobs, [&](table_report&& r) {
        try {
            deliver(std::move(r));
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "tervala-report: %s: not enough memory to report this table\n",
                         visible_text(r.name).c_str());
            if (exit_code == 0) exit_code = exit_resources;
        }
    });
    if (workers.started < workers.wanted) {
        std::fprintf(stderr,
                     "tervala-report: %u of %u workers could not be started (%s); the run went on "
                     "with fewer\n",
                     workers.wanted - workers.started, workers.wanted, workers.why.c_str());
        run_failed(exit_resources);
    }
    if (output == form::csv) {
        out.write(csv_header(columns));
        for (const table_report& r : kept)
            out.write(csv_rows(r, t_sky, t_earth, columns));
    }
    if (output == form::json) out.write(json_end());
    if (!out.close()) run_failed(exit_output);

    if (plotting)
        if (const int code = write_output("plot", plot, kept, [&] { return svg_plot(kept, run); }))
            run_failed(code);
    if (paging)
        if (const int code =
                write_output("page", html, kept, [&] { return html_report(kept, run); }))
            run_failed(code);
    return exit_code != 0 ? exit_code : run_failure;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return report_main(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("tervala-report: not enough memory\n", stderr);
        return exit_resources;
    }
}
