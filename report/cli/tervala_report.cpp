// tervala-report: the calculator's results for many far-field tables (or nec2c output files)
// from the command line, as text, CSV or JSON, with an optional SVG plot and HTML page; a sky
// that varies with elevation and a receiving system behind the antenna on request.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/version.h"
#include "platform/program_arguments.h"
#include "platform/signals.h"
#include "platform/standard_error.h"
#include "report/evaluation/report_runner.h"
#include "report/input/report_files.h"
#include "report/model/exit_code.h"
#include "report/model/output_escape.h"
#include "report/run/option_table.h"
#include "report/run/option_values.h"
#include "report/run/progress_line.h"
#include "report/run/report_run.h"
#include "report/run/run_options.h"

using namespace tervala;

namespace {

// The help: the usage, then every option of the table, then what the options and the inputs
// mean and the exit codes.
const char* const usage_head =
    "Usage: tervala-report (--sky K | --sky-table FILE | --sky-model MODEL) --earth K\n"
    "                      [OPTION]... TABLE...\n"
    "       tervala-report --help | --version\n"
    "Prints the calculator's results screen for many far-field tables at once.\n";

const char* const usage_tail =
    "\n"
    "An option's value follows it or an equals sign (--sky 10 or --sky=10, -j 2 or\n"
    "-j2); '--' ends the options.\n"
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
    "--sky-model itu: line by line through a layered, refracting atmosphere,\n"
    "--atmosphere global (the default), low-latitude, mid-latitude-summer,\n"
    "mid-latitude-winter, high-latitude-summer, high-latitude-winter or none. The\n"
    "oxygen and water-vapour lines and the dry continuum of ITU-R P.676-13 Annex 1\n"
    "(Tables 1 and 2) in the layers of its section 2.2 (10 cm at the site, 1 km at\n"
    "100 km), refractivity from ITU-R P.453-14, the air of an ITU-R P.835-6\n"
    "reference atmosphere; each layer emits at its temperature. Every term is a\n"
    "noise temperature P/(kB) at the frequency: the cosmic background (2.725 K\n"
    "thermodynamic) and each layer by Planck's law. From 10 MHz to 1,000 GHz;\n"
    "below 1 GHz the same equations at the real frequency, below P.676's range.\n"
    "--surface-temperature and --surface-pressure shift (temperature) and scale\n"
    "(pressure) the profile fully at the site and not at all from the tropopause.\n"
    "The galactic noise of ITU-R P.372 (52 - 23 log10 f_MHz dB above kT0b) is given\n"
    "for frequencies up to about 100 MHz and for a vertical antenna; above, it is\n"
    "close to the all-sky mean of the 408 MHz survey scaled in frequency.\n"
    "--rain-rate and --cloud-liquid add the same rows under rain and cloud (the\n"
    "JSON's with_rain). Rain: ITU-R P.838-3's specific attenuation below the rain\n"
    "height (ITU-R P.839-4: 0.36 km above the atmosphere's 0 C isotherm unless\n"
    "--rain-height), spread so that each path holds ITU-R P.618-13 section\n"
    "2.2.1.1's A_0.01 (below 5 degrees with the reduction of 5 degrees; chi = 0, as\n"
    "for latitudes of 36 degrees and above). Cloud: K_l of ITU-R P.840-8 at\n"
    "273.15 K, the liquid spread over 1 km centred on the 0 C isotherm. Both\n"
    "absorb and emit at their layers' temperatures.\n"
    "--sky-model itu-annex2: the gases of ITU-R P.676-10 Annex 2 at sea level\n"
    "(below 1 GHz the 1 GHz values), emitting at T_atm = 1.12 Ts - 50 K; up to\n"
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
int usage(const std::string& why) {
    std::fprintf(stderr, "tervala-report: %s\nTry 'tervala-report --help' for more information.\n",
                 visible_text(why).c_str());
    return code_of(exit_code::arguments);
}

// True when the name ends in `extension` (in any case).
bool has_extension(const std::string& name, std::string_view extension) {
    if (name.size() < extension.size()) return false;
    std::string end = name.substr(name.size() - extension.size());
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == extension;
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
// that leaves tables out says so. ok, or the exit code of the failure.
exit_code write_output(const char* what, const std::string& name, const report_run& run,
                       const std::function<std::string()>& content) {
    const std::size_t complete = run.complete(), all = run.sets().size();
    const std::string shown = visible_text(name);
    if (complete == 0) {
        std::fprintf(stderr,
                     "tervala-report: no table has a complete report; the %s %s is not written\n",
                     what, shown.c_str());
        return exit_code::ok;
    }
    std::string reason;
    try {
        if (!write_file_atomically(name, content(), reason)) {
            std::fprintf(stderr, "tervala-report: cannot write the %s %s: %s\n", what,
                         shown.c_str(), visible_text(reason).c_str());
            return exit_code::output;
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tervala-report: cannot write the %s %s: not enough memory\n", what,
                     shown.c_str());
        return exit_code::out_of_memory;
    }
    if (complete < all)
        std::fprintf(stderr,
                     "tervala-report: the %s %s leaves out %zu of %zu tables "
                     "(no complete report)\n",
                     what, shown.c_str(), all - complete, all);
    return exit_code::ok;
}

// Why an output file may not be written where it is named, or an empty text: it must end in
// one of the extensions, and may be neither an input nor the standard output.
std::string output_name_fault(const char* option, const std::string& name,
                              std::initializer_list<std::string_view> extensions,
                              const char* ending, const std::vector<std::string>& tables,
                              const char* sky_table, const char* inputs_word) {
    bool ends = false;
    for (std::string_view e : extensions)
        ends = ends || has_extension(name, e);
    if (!ends) return std::string(option) + " needs a file name ending in " + ending + ": " + name;
    for (const std::string& table : tables)
        if (same_file(name, table))
            return std::string(option) + " " + name + " is one of the " + inputs_word +
                   "; it is not replaced";
    if (sky_table != nullptr && same_file(name, sky_table))
        return std::string(option) + " " + name + " is one of the inputs; it is not replaced";
    if (is_standard_output(name))
        return std::string(option) + " " + name + " is the standard output; it is not replaced";
    return {};
}

// What the request asks that cannot be had, checked in the order the user reads it: the rules
// between options, the temperatures, the tables, the output files. An empty text when all is
// well, with the temperatures in `t_sky` and `t_earth`.
std::string request_fault(const run_request& request, float& t_sky, float& t_earth) {
    if (const std::vector<option_clash> clashes = option_clashes(request.given); !clashes.empty())
        return clashes.front().why;
    std::string why;
    if (request.sky != nullptr && !read_temperature(request.sky, "Sky", t_sky, why)) return why;
    if (!read_temperature(request.earth, "Earth", t_earth, why)) return why;
    if (request.inputs.empty()) return "no table given";
    if (request.plot != nullptr) {
        why = output_name_fault("--plot", request.plot, {".svg"}, ".svg", request.inputs,
                                request.sky_table, "tables");
        if (!why.empty()) return why;
    }
    if (request.html != nullptr) {
        why = output_name_fault("--html", request.html, {".html", ".htm"}, ".html or .htm",
                                request.inputs, request.sky_table, "inputs");
        if (!why.empty()) return why;
        if (request.plot != nullptr && same_file(request.html, request.plot))
            return "--html and --plot name the same file";
    }
    return {};
}

// Writes the help or the version; 0, or the code of an output that cannot be written.
int answer(const std::string& text) {
    checked_stdout out;
    out.write(text);
    return out.close() ? 0 : code_of(exit_code::output);
}

// How long a run goes before it shows its progress.
constexpr long progress_delay_ms = 1000;

// Computes every table on the workers and writes what the run gives as it comes: the streamed
// output, the messages and warnings, then the plot and the page. The code of the first failing
// table in argument order, else of a failure of the run itself (8 before 7).
int run_tables(const run_request& request, report_run& run) {
    int exit_status = 0;                   // of the first failing table
    exit_code run_failure = exit_code::ok; // of the run itself
    auto run_failed = [&](exit_code code) {
        if (run_failure != exit_code::out_of_memory) run_failure = code;
    };
    checked_stdout out;
    out.write(run.begin());
    progress_line progress(request.inputs, standard_error_is_terminal(), progress_delay_ms);
    auto deliver = [&](result_set&& r) {
        if (r.status != exit_code::ok && exit_status == 0) exit_status = code_of(r.status);
        progress.arrived(r.name);
        const set_delivery d = run.add(std::move(r));
        if (!d.notes.empty()) progress.erase();
        for (const std::string& note : d.notes)
            std::fprintf(stderr, "tervala-report: %s\n", note.c_str());
        out.write(d.text);
        out.flush();
    };
    const worker_count workers = run_result_sets(
        request.inputs, run.conditions().settings, request.jobs, [&](result_set&& r) {
            const std::string name = visible_text(r.name);
            try {
                deliver(std::move(r));
            } catch (const std::bad_alloc&) {
                std::fprintf(stderr,
                             "tervala-report: %s: not enough memory to report "
                             "this table\n",
                             name.c_str());
                if (exit_status == 0) exit_status = code_of(exit_code::out_of_memory);
            }
        });
    progress.finish();
    if (workers.started < workers.wanted) {
        std::fprintf(stderr,
                     "tervala-report: %u of %u workers could not be started (%s); the run went on "
                     "with fewer\n",
                     workers.wanted - workers.started, workers.wanted, workers.why.c_str());
        run_failed(exit_code::out_of_memory);
    }
    out.write(run.finish());
    if (!out.close()) run_failed(exit_code::output);
    if (request.plot != nullptr)
        if (const exit_code code =
                write_output("plot", request.plot, run, [&] { return run.svg(); });
            code != exit_code::ok)
            run_failed(code);
    if (request.html != nullptr)
        if (const exit_code code =
                write_output("page", request.html, run, [&] { return run.html(); });
            code != exit_code::ok)
            run_failed(code);
    return exit_status != 0 ? exit_status : code_of(run_failure);
}

int report_main(int argc, char** argv) {
    // A reader that goes away (| head) makes the standard output fail, not the run end: the plot
    // and the page are still written.
    fail_writes_to_closed_pipes();
    run_request request;
    std::string why;
    if (!parse_arguments(argc - 1, argv + 1, request, why)) return usage(why);
    if (request.help) return answer(usage_head + options_help() + usage_tail);
    if (request.version)
        return answer("tervala-report (Tervala) " TERVALA_VERSION "\n" TERVALA_VERSION_NOTICE);
    float t_sky = 0, t_earth = 0;
    if (why = request_fault(request, t_sky, t_earth); !why.empty()) return usage(why);
    // The sky table, read with the bounds of tables; a file that cannot be used ends the run
    // before anything is computed, with the code a table would get.
    sky_profile profile;
    if (request.sky_table != nullptr) {
        int code = 0;
        if (!read_sky_table_file(request.sky_table, profile, why, code)) {
            std::fprintf(stderr, "tervala-report: %s\n", why.c_str());
            return code;
        }
    }
    const bool plotting = request.plot != nullptr, paging = request.html != nullptr;
    run_conditions conditions =
        conditions_of(request, t_sky, t_earth, request.sky_table != nullptr ? &profile : nullptr,
                      request.given.chain, plotting || paging);
    run_record& record = conditions.record.emplace();
    record.generator = "tervala-report " TERVALA_VERSION;
    record.date = iso_date(run_time(std::getenv("SOURCE_DATE_EPOCH")));
    record.arguments.assign(argv + 1, argv + argc);
    report_run run(std::move(conditions), request.form,
                   plotting || paging || request.form == output_form::csv);
    return run_tables(request, run);
}

} // namespace

int main(int argc, char** argv) {
    try {
        program_arguments arguments(argc, argv);
        return report_main(arguments.count(), arguments.values());
    } catch (const std::bad_alloc&) {
        std::fputs("tervala-report: not enough memory\n", stderr);
        return code_of(exit_code::out_of_memory);
    }
}
