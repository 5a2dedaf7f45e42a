// The picture engine: one numeric field, its sign, digit grouping and rounding.
#include "text/picture_engine.h"

#include <cstdint>

namespace tervala {

namespace {

// What scanning a numeric field yields.
struct field_description {
    int32_t integer_positions = 0;  // "#" and "," before the point
    int32_t fraction_positions = 0; // "#" after the point
    bool point = false;
    bool comma = false;
    bool leading_plus = false;
    bool whole = false; // the field is the whole picture and has a digit position
};

field_description scan_numeric_field(std::string_view picture) {
    enum { start, after_plus, integer_part, fraction_part } state = start;
    field_description f;
    std::size_t q = 0;
    for (; q < picture.size(); ++q) {
        const char c = picture[q];
        if (state == fraction_part && c == '#') {
            ++f.fraction_positions;
        } else if (state == integer_part && c == ',') {
            f.comma = true;
            ++f.integer_positions;
        } else if (state != fraction_part && c == '#') {
            ++f.integer_positions;
            state = integer_part;
        } else if (state != fraction_part && c == '.') {
            f.point = true;
            state = fraction_part;
        } else if (state == start && c == '+') {
            f.leading_plus = true;
            state = after_plus;
        } else {
            break;
        }
    }
    f.whole = q == picture.size() && (f.integer_positions > 0 || f.fraction_positions > 0);
    return f;
}

// Lays one number out in one field. The digit string is rounded (once) when the first digit not
// shown is 5 or more; the field is then laid out again with the new digits.
class number_layout {
  public:
    number_layout(const field_description& field, digit_string digits, std::string& out)
        : field_(field), digits_(std::move(digits)), out_(out) {
        if (digits_.digits.empty()) digits_ = {digits_.negative, "0", 0};
    }

    void run() {
        const std::size_t field_start = out_.size();
        while (!lay_out()) {
            out_.resize(field_start);
        }
    }

  private:
    // Appends the field's text; false when the number was rounded and must be laid out again.
    bool lay_out() {
        const field_description& f = field_;
        const bool neg = digits_.negative;
        int32_t k = static_cast<int32_t>(digits_.digits.size()) + digits_.power;
        int32_t i = f.integer_positions;
        const bool sign_position = neg && !f.leading_plus; // a minus takes an integer position
        if (sign_position) --i;
        int32_t total_width = i; // integer width including commas
        if (f.comma) i -= i / 4;

        if (i == 0 && k == 1 && digits_.digits[0] == '0') k = 0; // a zero needs no integer digit

        const bool overflow = i < k;
        if (overflow) {
            i = k;
            total_width = f.comma ? i + (i - 1) / 3 : i;
        }

        taken_ = 0;
        if (overflow) out_ += '%';
        if (f.leading_plus) out_ += neg ? '-' : '+';
        int32_t c = k;
        const int32_t zeros = k < 0 ? -k : 0;
        if (f.comma) c += (c - 1) / 3;
        if (c < 0) c = 0;
        int32_t fill = total_width - c;
        bool leading_zero = false;
        if (c == 0 && fill > 0) {
            leading_zero = true;
            --fill;
        }
        if (fill > 0) out_.append(static_cast<std::size_t>(fill), ' ');
        if (sign_position) out_ += '-';
        if (leading_zero) out_ += '0';
        for (int32_t j = 0; j < c; ++j) {
            if (f.comma && (c - j) % 4 == 0) {
                out_ += ',';
            } else {
                put_digit();
            }
        }
        if (f.point) out_ += '.';
        for (int32_t j = 0; j < f.fraction_positions; ++j) {
            if (j < zeros) {
                out_ += '0';
            } else {
                put_digit();
            }
        }
        return !round_if_due();
    }

    void put_digit() {
        const std::string& d = digits_.digits;
        out_ += taken_ < d.size() ? d[taken_++] : '0';
    }

    // Rounds half away from zero on the first digit not taken; true when the digits changed.
    bool round_if_due() {
        std::string& d = digits_.digits;
        if (rounded_ || taken_ >= d.size() || d[taken_] < '5') return false;
        rounded_ = true;
        d.insert(d.begin(), '0');
        std::size_t j = taken_; // the last digit taken, or the new "0" when none was
        while (d[j] == '9') {
            d[j] = '0';
            --j;
        }
        ++d[j];
        if (d[0] == '0') d.erase(d.begin());
        return true;
    }

    const field_description& field_;
    digit_string digits_;
    std::string& out_;
    std::size_t taken_ = 0;
    bool rounded_ = false;
};

} // namespace

error_code lay_out_picture(std::string_view picture, const digit_string& number, std::string& out) {
    const field_description field = scan_numeric_field(picture);
    if (!field.whole) return error_code::illegal_function_call;
    number_layout(field, number, out).run();
    return error_code::none;
}

} // namespace tervala
