// Input files into result sets.
#include "report/evaluation/result_sets.h"

#include <functional>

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

using pattern_reading = std::function<bool(const pattern_take&, std::string&, std::string_view&)>;

std::vector<result_set> results_of(const std::string& name, const report_settings& settings,
                                   report_storage& storage, const pattern_reading& read) {
    std::vector<result_set> sets;
    std::string reason;
    std::string_view recognised;
    const bool whole = read(
        [&](const input_pattern& in) {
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
    return sets;
}

} // namespace

std::vector<result_set> make_result_sets(const std::string& name, const report_settings& settings,
                                         report_storage& storage) {
    return results_of(
        name, settings, storage,
        [&](const pattern_take& take, std::string& reason, std::string_view& recognised) {
            return read_input_patterns(name, rules_of(settings), storage.input, take, reason,
                                       recognised);
        });
}

std::vector<result_set> make_result_sets_from_bytes(const std::string& name, std::string_view bytes,
                                                    const report_settings& settings,
                                                    report_storage& storage) {
    return results_of(
        name, settings, storage, [&](const pattern_take& take, std::string&, std::string_view&) {
            read_input_patterns_from_bytes(bytes, rules_of(settings), storage.input, take);
            return true;
        });
}

} // namespace tervala
