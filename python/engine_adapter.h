// The Python module's one door into the engine: reading inputs pattern by pattern, patterns made
// of arrays, the computation options checked by the report's own rules, and one evaluation. The
// bindings see only this header, so a change of the engine's interfaces changes only its source.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pattern.h"

namespace tervala::python {

// What the values of a pattern are, in the unit stored.
enum class stored_values { gain_dbi, directivity_dbi, field_power_db, realized_gain_dbi };

// One pattern as the module holds it: immutable once made, shared by every Python object that
// views it, so that threads may evaluate it at once.
struct module_pattern {
    pattern grid;
    stored_values values = stored_values::gain_dbi;
    std::string name;                            // the input's name as given, or the caller's
    std::string_view input_format = "fftab";     // the format's name in the table of formats
    std::string_view format = "far-field table"; // what the input is, in words
    std::string_view message_prefix;             // what the format's messages start with
    bool swept = false;                          // one of several frequencies of one input
    double frequency_mhz = 0;                    // 0 when none is known
};

// An input the engine refuses: the report's message and exit code.
struct input_failure {
    int exit_code = 0;
    std::string message;
};

// A refused option: the report's words.
struct option_failure {
    std::string message;
};

// The patterns of one input file, read on demand: a sweep of any size holds at most two
// patterns at a time (the one handed out and the next, which tells whether it is a sweep).
class pattern_stream {
  public:
    explicit pattern_stream(std::string path);
    ~pattern_stream();
    pattern_stream(const pattern_stream&) = delete;
    pattern_stream& operator=(const pattern_stream&) = delete;

    // The next pattern, or null at the end. Throws input_failure for a pattern the engine
    // refuses (the next call goes on with the following one) and for a file that cannot be read.
    std::shared_ptr<const module_pattern> next();

  private:
    struct state;
    std::unique_ptr<state> state_;
};

// A pattern from a regular grid: theta and phi in degrees and values by (theta, phi), row-major.
// Throws option_failure naming what is wrong with the grid.
std::shared_ptr<const module_pattern> pattern_of_grid(const std::vector<double>& theta_deg,
                                                      const std::vector<double>& phi_deg,
                                                      const double* values, stored_values kind,
                                                      double frequency_mhz, bool over_ground,
                                                      std::string name);

// A pattern of fields from a regular grid: E_theta and E_phi by (theta, phi), row-major, each
// value a (real, imaginary) pair in any unit. Their power is kept in dB as the readers of fields
// keep it, normalised to directivity when evaluated. Throws option_failure as pattern_of_grid.
std::shared_ptr<const module_pattern> pattern_of_fields(const std::vector<double>& theta_deg,
                                                        const std::vector<double>& phi_deg,
                                                        const double* e_theta, const double* e_phi,
                                                        double frequency_mhz, bool over_ground,
                                                        std::string name);

// The options of one evaluation, each checked as the report's command line checks it.
class evaluation_options {
  public:
    evaluation_options();
    ~evaluation_options();
    evaluation_options(evaluation_options&&) noexcept;

    // Whether `name` (as on the command line, "--lna-nf") is one of the option table's
    // computation options other than the temperatures and the sky table, which have calls of
    // their own; and all of those names, in the table's order.
    static bool is_option(std::string_view name);
    static std::vector<std::string> option_names();
    // Throws option_failure with the report's message.
    void take(std::string_view name, const std::string& value);
    // The two temperatures, checked as the command line checks them: throw option_failure.
    void sky_temperature(const std::string& value);
    void earth_temperature(const std::string& value);
    // A sky table's text (the file's words), or a file to read it from. Throws input_failure.
    void sky_table_text(std::string_view text);
    void sky_table_file(const std::string& path);
    // The rules between the options given; throws option_failure for the first broken. Then
    // the run's conditions are those tervala-report makes of the same options.
    void settle();

    struct state;
    std::unique_ptr<state> state_;
};

// One result set as the report's run delivers it.
class evaluation {
  public:
    evaluation();
    ~evaluation();
    evaluation(evaluation&&) noexcept;
    // The set as the report's JSON writes it (one member of "tables").
    const std::string& json() const;
    // The report's exit code for the set (0 when complete).
    int exit_code() const;

    struct state;
    std::unique_ptr<state> state_;
};

// Evaluates `p` with settled options and delivers the set as a run of the report does. Pure and
// free of Python: run without the interpreter's lock. Throws input_failure when a pattern of fields
// has no power to normalise.
evaluation evaluate(const module_pattern& p, const evaluation_options& options);

// The ITU-R sky by elevation at the options' frequency and water vapour: elevations (degrees)
// and temperatures (K). Throws option_failure when no frequency was given.
void itu_sky(const evaluation_options& options, std::vector<double>& elevation_deg,
             std::vector<double>& t_k);

} // namespace tervala::python
