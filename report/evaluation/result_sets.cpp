// Input files into result sets.
#include "report/evaluation/result_sets.h"

#include <cmath>

#include "text/number_text.h"

namespace tervala {

namespace {

result_set failed(const std::string& name, exit_code status, std::string message) {
    result_set r;
    r.name = name;
    r.status = status;
    r.message = std::move(message);
    return r;
}

gain_rules rules_of(const report_settings& settings) {
    return {settings.efficiency, settings.efficiency_given, settings.integration};
}

// What the patterns read of one input say about the options given for inputs of another kind.
struct input_kind {
    bool gains = false;           // a pattern of gains, which the efficiency does not scale
    bool other_frequency = false; // a pattern of a frequency other than --frequency's
};

void note_kind(const input_pattern& in, const report_settings& settings, input_kind& kind) {
    if (in.status == exit_code::ok && !in.scaled) kind.gains = true;
    // Equal frequencies written in other units (Hz, MHz) may differ in the last bits.
    if (settings.frequency_mhz > 0 && in.frequency_mhz > 0 &&
        std::abs(in.frequency_mhz - settings.frequency_mhz) > 1e-9 * settings.frequency_mhz)
        kind.other_frequency = true;
}

// The warnings on the options that an input has no use for: the same in each of its sets, and
// told once (with its first set).
void warn_unused_options(const input_kind& kind, const report_settings& settings,
                         std::vector<result_set>& sets) {
    std::vector<std::string> unused;
    if (kind.gains && settings.efficiency != 1)
        unused.push_back(unused_efficiency_warning(settings.efficiency));
    if (kind.other_frequency)
        unused.push_back("--frequency " + shortest_text(settings.frequency_mhz) +
                         " MHz is not used: this input gives its own frequency (--frequency is "
                         "for inputs that give none)");
    if (unused.empty()) return;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        sets[k].warnings.insert(sets[k].warnings.begin(), unused.begin(), unused.end());
        if (k > 0) sets[k].repeated_warnings = unused.size();
    }
}

} // namespace

std::vector<result_set> make_result_sets(const std::string& name, const report_settings& settings,
                                         report_storage& storage) {
    std::vector<result_set> sets;
    std::string reason;
    std::string_view recognised;
    input_kind kind;
    const bool whole = read_input_patterns(
        name, rules_of(settings), storage.input,
        [&](const input_pattern& in) {
            note_kind(in, settings, kind);
            result_set r = in.status == exit_code::ok ? evaluate_pattern(name, *in.grid, settings,
                                                                         storage.input.integration)
                                                      : failed(name, in.status, in.message);
            r.input_format = in.format;
            r.frequency_mhz = in.frequency_mhz;
            sets.push_back(std::move(r));
        },
        reason, recognised);
    if (!whole) return {failed(name, exit_code::not_found, unreadable_message(recognised, reason))};
    if (sets.size() > 1)
        for (result_set& r : sets)
            r.swept = true;
    warn_unused_options(kind, settings, sets);
    return sets;
}

} // namespace tervala
