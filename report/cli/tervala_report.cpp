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
#include "core/command_line.h"
#include "core/version.h"
#include "platform/program_arguments.h"
#include "platform/signals.h"
#include "report/evaluation/report_runner.h"
#include "report/input/report_files.h"
#include "report/model/output_escape.h"
#include "report/render/html_report.h"
#include "report/render/report_output.h"
#include "report/render/svg_plot.h"
#include "report/run/option_values.h"
#include "report/run/run_options.h"
#include "text/decimal_word.h"

using namespace tervala;

namespace {

constexpr int exit_usage = 2;
constexpr int exit_output = 7;
constexpr int exit_resources = static_cast<int>(report_status::out_of_memory);

const char* const usage_text =
    "Usage: tervala-report (--sky K | --sky-table FILE | --sky-model itu) --earth K\n"
    "                      [OPTION]... TABLE...\n"
    "       tervala-report --help | --version\n"
    "Prints the calculator's results screen for many far-field tables at once.\n"
    "\n"
    "  --sky K                    the sky temperature in kelvin\n"
    "  --sky-table FILE           the sky temperature by elevation, from a file\n"
    "  --sky-model itu            the sky from ITU-R models at the table's frequency\n"
    "  --earth K                  the earth temperature in kelvin\n"
    "  --csv                      CSV instead of text\n"
    "  --json                     JSON instead of text\n"
    "  --feed-loss DB             a loss before the LNA, first in the chain\n"
    "  --feed-temp K              the feed loss's physical temperature (290)\n"
    "  --lna-nf DB                the LNA's noise figure, with --lna-gain\n"
    "  --lna-gain DB              the LNA's gain, with --lna-nf\n"
    "  --line-loss DB             the feed line after the LNA\n"
    "  --line-temp K              the feed line's physical temperature (290)\n"
    "  --rx-nf DB                 the receiver's noise figure at the end of the line\n"
    "  --loss-temp K              the antenna's own loss's physical temperature (290)\n"
    "  --integration RULE         classic (the default) or accurate\n"
    "  --tilt RULE                stepped (the default) or rotated\n"
    "  --boresight-azimuth DEG    the azimuth (or max) that rises with the tilt\n"
    "  --frequency MHZ            the frequency for the sky model, A_e and SEFD\n"
    "  --water-vapour G_M3        surface water vapour for --sky-model itu (7.5)\n"
    "  --efficiency E             the efficiency for directivity or fields (1)\n"
    "  --plot FILE.svg            also plot G/T and T_total and the principal cuts\n"
    "  --html FILE.html           also write one page with the results and plots\n"
    "  -j, --jobs N               tables computed at once, 1 to 1024 (the cores)\n"
    "  -h, --help                 display this help and exit\n"
    "      --version              output version information and exit\n"
    "\n"
    "An option's value follows it or an equals sign (--sky 10 or --sky=10).\n"
    "\n"
    "TABLE is a far-field table, a nec2c output, a FEKO far-field file (.ffe), an\n"
    "HFSS far-field file (.ffd), openEMS nf2ff results (HDF5) or plain columns\n"
    "(theta, phi, gain in dBi, optionally frequency), told apart by their content.\n"
    "The pattern covers theta 0..180 (0..90 over a nec2c ground) and phi 0..360\n"
    "(or one step short) on a grid whose step divides 180, 0.25 to 15 degrees (a\n"
    "far-field table: whole degrees); other than 1-degree patterns are integrated\n"
    "on their own grid. A file of several frequencies gives one result set per\n"
    "frequency, labelled in MHz. Inputs of directivity or fields become gains with\n"
    "--efficiency, fields first normalised to directivity by the run's rule.\n"
    "\n"
    "A sky table has lines of \"elevation-degrees kelvin\" above the sky/earth\n"
    "boundary, rising from 0 to 90, '#' starting a comment; linear between the\n"
    "points. One temperature throughout is the same as --sky.\n"
    "\n"
    "The receiving chain (--feed-loss, --lna-nf with --lna-gain, --line-loss,\n"
    "--rx-nf) adds to every row\n"
    "  T_sys = T_total + (L_f - 1) T_feed + L_f T_lna\n"
    "          + L_f T_line/G_lna + L_f L T_rx/G_lna and\n"
    "  G/T_sys = max gain - 10 log10(T_sys),\n"
    "a noise figure F dB being 290 (10^(F/10) - 1) K. With a frequency (the\n"
    "input's or --frequency) also the effective area G lambda^2/4pi and the SEFD\n"
    "2 k T_sys/A_e in jansky.\n"
    "\n"
    "--integration classic is the calculator's rule: on a 1-degree grid trapezoids\n"
    "in theta, which give the rows at the poles no weight; a warning says when it\n"
    "is off by more than 0.05 dB. --integration accurate takes the gain as a cubic\n"
    "between rows against the exact sine on every grid, pole caps included.\n"
    "\n"
    "--tilt stepped is the calculator's tilt: the boundary lowered by alpha on the\n"
    "azimuths facing 0, raised on the others. --tilt rotated turns the horizon, a\n"
    "great circle, by alpha about the 90/270 axis, so that azimuth 0 rises by\n"
    "alpha: sin el = cos theta cos alpha + sin theta cos phi sin alpha; sky tables\n"
    "by true elevation; integrated by the accurate rule.\n"
    "--boresight-azimuth DEG|max turns the pattern so that this azimuth (or the\n"
    "maximum's) rises with alpha; the stepped tilt turns by whole grid steps.\n"
    "\n"
    "--sky-model itu: cosmic background 2.725 K plus the median galactic noise of\n"
    "ITU-R P.372-10 (52 - 23 log10 f_MHz dB above kT0b), attenuated by oxygen and\n"
    "water vapour after ITU-R P.676-10 Annex 2 (specific attenuation times\n"
    "equivalent height; below 1 GHz the 1 GHz values) in the ITU-R P.835 sea-level\n"
    "atmosphere, each gas with its own air mass over an earth of radius 8500 km;\n"
    "plus the gases' emission at T_atm = 1.12 Ts - 50 K, Ts = 288.15 K. Up to\n"
    "350 GHz.\n"
    "\n"
    "--plot draws G/T and the total temperature against the tilt alpha (for a\n"
    "sweep also against frequency) and a polar plot of each table's principal\n"
    "cuts. --plot and --html refuse a name that is one of the inputs or does not\n"
    "end in .svg (.html or .htm); each is written (whole, replacing the old one)\n"
    "only when at least one table has a complete report.\n"
    "Every CSV and JSON row also gives T_pattern's shares from the sky and the\n"
    "earth and the fraction of the pattern below the boundary.\n"
    "\n"
    "Exit status: 0 all reports made; 2 wrong arguments or temperature (or an\n"
    "option a table cannot take: a turn off its grid, no frequency for the sky\n"
    "model); 3 a file cannot be opened or is not a regular file (a folder, a\n"
    "FIFO, a device); 4 a malformed table or sky table, a file that is no input\n"
    "at all (or a table larger than 64 MiB); 5 a pattern on a grid it may not\n"
    "have (a step or a range not allowed); 6 no G/T (logarithm of a value that\n"
    "is not positive, or a result that is not finite); 7 the\n"
    "plot, the page or the standard output cannot be written (also when its\n"
    "reader has gone, as with '| head'); 8 not enough memory for a table, the plot\n"
    "or the page, or a worker thread that cannot be started (the run goes on with\n"
    "fewer, and the other tables, the plot and the page are still made). With\n"
    "several failures the code is that of the first failing table in argument\n"
    "order, else 8, else 7.\n";

// The message shows control characters of the arguments it quotes as \xNN.
[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr, "tervala-report: %s\nTry 'tervala-report --help' for more information.\n",
                 visible_text(why).c_str());
    std::exit(exit_usage);
}

// A temperature as the calculator accepts it (0 to 9,999,999 K); a wrong one ends the run.
float temperature(const char* text, const char* which) {
    float t = 0;
    std::string why;
    if (!read_temperature(text, which, t, why)) usage(why);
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

// A number of an option, as read_option_number reads it; what is not one ends the run.
double option_number(const char* text, const std::string& wanted) {
    double value = 0;
    std::string why;
    if (!read_option_number(text, wanted, value, why)) usage(why);
    return value;
}

// The sky table, read with the bounds of tables; a file that cannot be used ends the run before
// anything is computed, with the code a table would get.
sky_profile sky_table(const std::string& name) {
    sky_profile profile;
    std::string why;
    int code = 0;
    if (!read_sky_table_file(name, profile, why, code)) {
        std::fprintf(stderr, "tervala-report: %s\n", why.c_str());
        std::exit(code);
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
    run_options given; // the physics options, checked as they come

    std::vector<std::string> tables;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const option_argument split =
            options_end ? option_argument{argv[i]} : split_option(argv[i]);
        const std::string_view a = split.name;
        const char* const attached = split.attached;
        bool value_taken = false;
        auto value = [&]() -> const char* {
            value_taken = true;
            if (attached != nullptr) return attached;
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
        } else if (is_run_option(a)) {
            std::string why;
            if (!take_run_option(a, value(), given, why)) usage(why);
        } else if (a == "--jobs" || a == "-j") {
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
        if (attached != nullptr && !value_taken) usage(std::string(a) + " takes no value");
    }
    given.sky = sky != nullptr;
    given.sky_table = sky_file != nullptr;
    given.earth = earth != nullptr;
    if (const std::vector<option_clash> clashes = option_clashes(given); !clashes.empty())
        usage(clashes.front().why);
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
    const receiving_chain& chain = given.chain;
    const bool system = has_system(chain);
    report_settings settings = settled_settings(given);
    settings.t_sky = t_sky;
    settings.t_earth = t_earth;
    settings.sky = sky_varies ? &profile : nullptr;
    settings.system = system ? &chain : nullptr;
    settings.keep_cuts = plotting || paging;
    plot_run run{t_sky, t_earth, settings.sky, settings.system,
                 sky_file != nullptr ? sky_file : ""};
    run.rotated = settings.tilt == tilt_rule::rotated;
    run_record record;
    record.generator = "tervala-report " TERVALA_VERSION;
    record.date = iso_date(run_time(std::getenv("SOURCE_DATE_EPOCH")));
    record.arguments.assign(argv + 1, argv + argc);
    run.record = &record;
    run.sky_model = settings.model != sky_model::none;

    int exit_code = 0;   // of the first failing table
    int run_failure = 0; // of a failure of the run itself: 8 before 7
    auto run_failed = [&](int code) {
        if (run_failure != exit_resources) run_failure = code;
    };
    bool first = true;
    checked_stdout out;
    std::vector<table_report> kept; // for the plot and the page
    output_columns columns;
    columns.system = system;
    if (output == form::json)
        out.write(json_begin(t_sky, t_earth, {settings.sky, settings.system, &settings, &record}));
    auto deliver = [&](table_report&& r) {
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
            columns.sefd = columns.sefd || (r.has_system && r.physics_frequency_mhz > 0);
            break;
        case form::json:
            text = json_table(r, first);
            break;
        }
        if (!text.empty() || output == form::json) first = false;
        out.write(text);
        out.flush();
        if (plotting || paging || output == form::csv) kept.push_back(std::move(r));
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
            out.write(csv_rows(r, settings, columns));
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
        program_arguments arguments(argc, argv);
        return report_main(arguments.count(), arguments.values());
    } catch (const std::bad_alloc&) {
        std::fputs("tervala-report: not enough memory\n", stderr);
        return exit_resources;
    }
}
