// The options' numbers read as numbers in data files are.
#include "report/options/option_number.h"

#include "report/model/output_escape.h"
#include "text/decimal_word.h"

namespace tervala {

bool read_option_number(const char* text, const std::string& wanted, double& value,
                        std::string& why) {
    const number_fault fault = read_decimal(text, value);
    // An out-of-range number is accepted here so that the caller's range check, not this reader,
    // refuses it with the range's own words.
    if (fault == number_fault::none || fault == number_fault::beyond_range) return true;
    // An empty value has no text to show, so the message names only the option and the fault.
    why = fault == number_fault::empty
              ? wanted + ": the value " + number_fault_text(fault)
              : wanted + ": " + visible_text(text) + " " + number_fault_text(fault);
    return false;
}

bool read_fraction(const char* text, const char* option, double& value, std::string& why) {
    double v = 0;
    // The negated comparison also refuses NaN. Any fault of the reader is replaced by the range
    // message, so "0", "1.5" and "abc" all get the same words.
    if (!read_option_number(text, option, v, why) || !(v > 0) || v > 1) {
        why = std::string(option) + " needs a ratio above 0 and at most 1: " + visible_text(text);
        return false;
    }
    value = v;
    return true;
}

} // namespace tervala
