// The options' values read as numbers in data files are, and checked against their ranges.
#include "report/run/option_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analysis/noise_integration.h"
#include "report/input/report_files.h"
#include "report/model/output_escape.h"
#include "text/decimal_word.h"

namespace tervala {

// Returns true both for a clean number and for one beyond the double range. In the second case the
// value is infinite, so each caller's range check refuses it with its own message rather than this
// one.
bool read_option_number(const char* text, const std::string& wanted, double& value,
                        std::string& why) {
    const number_fault fault = read_decimal(text, value);
    if (fault == number_fault::none || fault == number_fault::beyond_range) return true;
    // An empty value is not echoed, since there is nothing to show. Any other fault quotes the
    // text through visible_text, so control characters cannot reach the terminal.
    why = fault == number_fault::empty
              ? wanted + ": the value " + number_fault_text(fault)
              : wanted + ": " + visible_text(text) + " " + number_fault_text(fault);
    return false;
}

bool read_temperature(const char* text, const char* which, float& kelvin, std::string& why) {
    double value = 0;
    if (!read_option_number(text, std::string(which) + " temperature", value, why)) return false;
    // Both limits are checked on the single that is stored, not on the double that was read, so
    // the value refused or kept is the one the calculator uses.
    const auto t = static_cast<float>(value);
    if (t < 0) {
        why = std::string(which) + " temperature must be >= 0 K";
        return false;
    }
    // An infinite value from a number beyond the double range ends here, as too high.
    if (t > highest_temperature_k) {
        why = std::string(which) + " temperature too high ... must be <= 9,999,999 K";
        return false;
    }
    kelvin = t;
    return true;
}

bool read_decibels(const char* text, const decibel_option& option, double& db, std::string& why) {
    double value = 0;
    if (!read_option_number(text, std::string(option.name) + " needs a number of decibels", value,
                            why))
        return false;
    if (value < option.low || value > option.high) {
        char range[64];
        // %g prints the bounds without trailing zeros. For --lna-nf this gives " must be 0 to 50
        // dB".
        std::snprintf(range, sizeof range, " must be %g to %g dB", option.low, option.high);
        why = std::string(option.name) + range;
        return false;
    }
    db = value;
    return true;
}

bool read_in_range(const char* text, const char* option, const char* unit, double low, double high,
                   double& value, std::string& why) {
    double v = 0;
    if (!read_option_number(text, std::string(option) + " needs a number of " + unit, v, why))
        return false;
    if (v < low || v > high) {
        char range[96];
        // For the spectral index the unit is empty, so the bounds print as " must be -10 to 0 ".
        std::snprintf(range, sizeof range, " must be %g to %g %s", low, high, unit);
        why = std::string(option) + range;
        return false;
    }
    value = v;
    return true;
}

bool read_azimuth(const char* text, const char* option, double& degrees, std::string& why) {
    double v = 0;
    // Any failure, whether not a number or out of range, replaces the message of
    // read_option_number with one message that lists the range and the word max.
    if (!read_option_number(text, option, v, why) || v < 0 || v > 360) {
        why = std::string(option) +
              " needs an azimuth of 0 to 360 degrees or max: " + visible_text(text);
        return false;
    }
    degrees = v;
    return true;
}

bool read_fraction(const char* text, const char* option, double& value, std::string& why) {
    double v = 0;
    // Written as !(v > 0) so that a NaN, which fails every comparison, is refused along with zero
    // and negatives.
    if (!read_option_number(text, option, v, why) || !(v > 0) || v > 1) {
        why = std::string(option) + " needs a ratio above 0 and at most 1: " + visible_text(text);
        return false;
    }
    value = v;
    return true;
}

bool read_sky_table_file(const std::string& name, sky_profile& profile, std::string& why,
                         int& code) {
    std::string bytes, reason;
    // Only the outcome decides the exit code; `reason` is only quoted in the message.
    const read_outcome outcome = read_table_file(name, bytes, reason);
    const std::string shown = visible_text(name);
    if (outcome != read_outcome::ok) {
        why = "the sky table " + shown +
              (outcome == read_outcome::too_large ? " is too large" : " cannot be read") + " (" +
              reason + ")";
        // A file over the size bound is exit code 4, like a malformed table; any other read
        // failure is 3.
        code = outcome == read_outcome::too_large ? 4 : 3;
        return false;
    }
    // The table's temperatures are bounded by the same ceiling as the temperature options.
    const sky_table_result result = read_sky_table(bytes, highest_temperature_k, profile);
    if (!result.ok) {
        why = "the sky table " + shown +
              (result.line > 0 ? ", line " + std::to_string(result.line) : std::string()) + ": " +
              visible_text(result.reason);
        code = 4;
        return false;
    }
    return true;
}

} // namespace tervala
