// The picture engine: numeric and string fields and the literals around them.
#include "text/picture_engine.h"

namespace tervala {

namespace {

// What scanning a numeric field yields.
struct field_description {
    int32_t integer_positions = 0;  // I: "#" before the point, commas, or set by "**", "$$", "**$"
    int32_t fraction_positions = 0; // F: "#" after the point
    bool point = false;
    bool comma = false;
    bool leading_plus = false;
    bool trailing_plus = false;
    bool trailing_minus = false;
    bool dollar = false;
    bool asterisk_fill = false;
    int32_t exponent_digits = 0; // X: 0, 2 for ^^^^, 3 for ^^^^^
    int state = 0;       // 0 start, 1 after a leading "+", 2 integer part, 3 fraction, 4 exponent
    std::size_t end = 0; // position after the field

    bool found() const { return state >= 2 && (integer_positions > 0 || fraction_positions > 0); }
    bool has_sign_character() const { return leading_plus || trailing_plus || trailing_minus; }
};

bool starts_with_at(std::string_view s, std::size_t at, std::string_view what) {
    return s.size() - at >= what.size() && s.substr(at, what.size()) == what;
}

field_description scan_numeric_field(std::string_view picture, std::size_t p) {
    field_description f;
    std::size_t q = p;
    while (q < picture.size()) {
        const char c = picture[q];
        const int s = f.state;
        if (s >= 2 && c == '+') {
            f.trailing_plus = true;
            ++q;
            break;
        }
        if (s >= 2 && c == '-') {
            f.trailing_minus = true;
            ++q;
            break;
        }
        if ((s == 2 || s == 3) && starts_with_at(picture, q, "^^^^^")) {
            f.exponent_digits = 3;
            f.state = 4;
            q += 5;
        } else if ((s == 2 || s == 3) && starts_with_at(picture, q, "^^^^")) {
            f.exponent_digits = 2;
            f.state = 4;
            q += 4;
        } else if (s == 3 && c == '#') {
            ++f.fraction_positions;
            ++q;
        } else if (s == 2 && c == ',') {
            f.comma = true;
            ++f.integer_positions;
            ++q;
        } else if (s <= 2 && c == '#') {
            ++f.integer_positions;
            f.state = 2;
            ++q;
        } else if (s <= 2 && c == '.') {
            f.point = true;
            f.state = 3;
            ++q;
        } else if (s <= 1 && starts_with_at(picture, q, "**$")) {
            f.asterisk_fill = f.dollar = true;
            f.integer_positions = 2;
            f.state = 2;
            q += 3;
        } else if (s <= 1 && starts_with_at(picture, q, "**")) {
            f.asterisk_fill = true;
            f.integer_positions = 2;
            f.state = 2;
            q += 2;
        } else if (s <= 1 && starts_with_at(picture, q, "$$")) {
            f.dollar = true;
            f.integer_positions = 1;
            f.state = 2;
            q += 2;
        } else if (s == 0 && c == '+') {
            f.leading_plus = true;
            f.state = 1;
            ++q;
        } else {
            break;
        }
    }
    f.end = q;
    return f;
}

// Width of the string field at p: 1 for "&" and "!", the span of "\ ... \" (spaces between the
// backslashes), or 0 when no string field starts there.
std::size_t string_field_width(std::string_view picture, std::size_t p) {
    const char c = picture[p];
    if (c == '&' || c == '!') return 1;
    if (c != '\\') return 0;
    std::size_t q = p + 1;
    while (q < picture.size() && picture[q] == ' ')
        ++q;
    return q < picture.size() && picture[q] == '\\' ? q - p + 1 : 0;
}

int32_t decimal_digit_count(int32_t n) {
    int32_t count = 1;
    for (; n >= 10; n /= 10)
        ++count;
    return count;
}

// Lays one number out in one field. The digit string is rounded (once per item) when the first
// digit not shown is 5 or more; the field is then laid out again with the new digits.
class number_layout {
  public:
    number_layout(const field_description& field, digit_string digits, std::string& out)
        : field_(field), digits_(std::move(digits)), out_(out) {
        if (digits_.digits.empty()) digits_ = {digits_.negative, "0", 0, digits_.exponent_letter};
    }

    void run() {
        const std::size_t field_start = out_.size();
        while (!lay_out()) {
            out_.resize(field_start);
        }
    }

  private:
    // Appends the field's text; false when the item was rounded and must be laid out again.
    bool lay_out() {
        field_description f = field_;
        const bool neg = digits_.negative;
        int32_t k = static_cast<int32_t>(digits_.digits.size()) + digits_.power;
        int32_t sign_position = 0; // V: 1 reserved for the sign, 2 shows "0"
        int32_t total_width = 0;   // W: integer width including commas
        int32_t& i = f.integer_positions;
        int32_t& fr = f.fraction_positions;
        const bool exponential = f.exponent_digits > 0;

        if (exponential) {
            if (!f.has_sign_character()) {
                if (--i == -1) {
                    i = 0;
                    if (--fr == 0) {
                        f.point = false;
                        i = 1;
                    }
                }
                sign_position = 1;
            }
        } else {
            if (neg && !f.has_sign_character()) {
                --i;
                sign_position = 1;
            }
            if (f.comma) {
                total_width = i;
                i -= i / 4;
            }
        }

        if (i == 0 && k == 1 && digits_.digits[0] == '0') k = 0; // a zero needs no integer digit

        bool overflow = false;
        int32_t exponent = 0;
        if (exponential) {
            if (sign_position == 1 && !neg && i <= 0) {
                sign_position = 0;
                if (++i == 1 && fr > 0) {
                    i = 0;
                    sign_position = 2;
                }
            }
            if (i == 0 && fr == 0) {
                overflow = true;
                i = 1;
            }
            exponent = (k - 1) - (i - 1);
            const int32_t needed = decimal_digit_count(exponent < 0 ? -exponent : exponent);
            if (needed > f.exponent_digits) {
                overflow = true;
                f.exponent_digits = needed;
            }
        } else if (i < k) {
            overflow = true;
            i = k;
            if (f.comma) total_width = i + (i - 1) / 3;
        }

        taken_ = 0;
        if (overflow) out_ += '%';
        if (f.leading_plus) out_ += neg ? '-' : '+';
        if (exponential) {
            if (f.dollar) out_ += '$';
            if (sign_position > 0) out_ += neg ? '-' : sign_position == 2 ? '0' : ' ';
            for (int32_t j = 0; j < i; ++j)
                put_digit();
            if (f.point) out_ += '.';
            for (int32_t j = 0; j < fr; ++j)
                put_digit();
            if (round_if_due()) return false;
            out_ += digits_.exponent_letter;
            out_ += exponent >= 0 ? '+' : '-';
            const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
            out_.append(static_cast<std::size_t>(f.exponent_digits) - magnitude.size(), '0');
            out_ += magnitude;
        } else {
            if (!f.comma) total_width = i;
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
            if (fill > 0) out_.append(static_cast<std::size_t>(fill), f.asterisk_fill ? '*' : ' ');
            if (sign_position == 1) out_ += '-';
            if (f.dollar) out_ += '$';
            if (leading_zero) out_ += '0';
            for (int32_t j = 0; j < c; ++j) {
                if (f.comma && (c - j) % 4 == 0) {
                    out_ += ',';
                } else {
                    put_digit();
                }
            }
            if (f.point) out_ += '.';
            for (int32_t j = 0; j < fr; ++j) {
                if (j < zeros) {
                    out_ += '0';
                } else {
                    put_digit();
                }
            }
            if (round_if_due()) return false;
        }
        if (f.trailing_plus) out_ += neg ? '-' : '+';
        if (f.trailing_minus) out_ += neg ? '-' : ' ';
        return true;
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

picture_outcome lay_out_picture(std::string_view picture, int32_t start, const picture_item& item,
                                std::string& out) {
    if (start < 0) return {0, error_code::illegal_function_call};
    const std::size_t end = picture.size();
    std::size_t p = static_cast<std::size_t>(start);
    bool placed = false;
    bool wrapped = false;
    const bool numeric = item.number != nullptr;
    for (;;) {
        if (p >= end) {
            // The picture is used up: the next item starts again at its beginning.
            if (placed) return {0, error_code::none};
            // A call that started inside the picture goes round once more from its start; a
            // second time round (or a start at 0) means the picture has no field for the item.
            if (start == 0 || wrapped) return {0, error_code::illegal_function_call};
            wrapped = true;
            p = 0;
            continue;
        }
        const field_description field = scan_numeric_field(picture, p);
        if (field.found()) {
            if (placed) return {static_cast<int32_t>(p), error_code::none};
            if (!numeric) return {0, error_code::type_mismatch};
            number_layout(field, *item.number, out).run();
            p = field.end;
            placed = true;
            continue;
        }
        if (const std::size_t width = string_field_width(picture, p); width > 0) {
            if (placed) return {static_cast<int32_t>(p), error_code::none};
            if (numeric) return {0, error_code::type_mismatch};
            const std::string_view text = item.text;
            switch (picture[p]) {
            case '&':
                out += text;
                break;
            case '!':
                out += text.empty() ? ' ' : text[0];
                break;
            default:
                out += text.substr(0, width);
                if (text.size() < width) out.append(width - text.size(), ' ');
            }
            p += width;
            placed = true;
            continue;
        }
        if (picture[p] == '_' && p + 1 < end) ++p;
        out += picture[p];
        ++p;
    }
}

} // namespace tervala
