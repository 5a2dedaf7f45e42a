// The gains of one far-field table and the rules by which its lines become them. Pure logic over
// storage the caller owns, shared by the interactive calculator and batch tools.
#pragma once

#include <cstdint>
#include <numbers>
#include <span>
#include <string_view>

namespace tervala {

inline constexpr int32_t last_theta = 180; // polar angles 0 (the zenith) to 180, whole degrees
inline constexpr int32_t last_phi = 360;   // azimuths 0 to 360, whole degrees
inline constexpr int32_t theta_count = last_theta + 1;
inline constexpr int32_t phi_count = last_phi + 1;
inline constexpr int32_t cell_count = theta_count * phi_count; // 65,341 directions
inline constexpr int32_t cell_array_size = cell_count + 1;     // index 0 is never written
inline constexpr int32_t table_header_lines = 9;     // free lines before the first theta block
inline constexpr int32_t block_header_lines = 3;     // free lines heading each theta block
inline constexpr int32_t resolution_skip_lines = 12; // lines before the first two data lines
inline constexpr int32_t table_line_count =
    table_header_lines + theta_count * (block_header_lines + phi_count); // 65,893
inline constexpr float no_maximum_db = -1000.0f;    // maximum search starts below any gain
inline constexpr long double pi = std::numbers::pi; // the double value of pi, widened

// Index of the direction (theta, phi) in gain_db and cell_weight.
constexpr int32_t cell_index(int32_t phi, int32_t theta) {
    return phi * theta_count + theta + 1;
}

// One loaded table. The maximum's direction is deliberately kept from the previous table: a
// table whose gains never exceed -1000 dBi reports the direction found before it.
struct far_field {
    std::span<double> gain_db;     // dBi per direction, cell_array_size elements
    std::span<double> cell_weight; // linear gain x solid angle per direction, same size
    float max_gain_db = no_maximum_db;
    int16_t max_phi = 0;
    int16_t max_theta = 0;
};

// The gain column of a data line: the characters from position 26, at most 10, with a decimal
// comma at position 5 or 8 rewritten as a point followed by the field's last two characters.
// A comma anywhere else stays, and the number then ends at it.
struct gain_field {
    char text[11] = {};
    int32_t length = 0;
    bool comma_replaced = false; // a comma at position 5 or 8 was rewritten
    std::string_view view() const { return {text, static_cast<std::size_t>(length)}; }
};
gain_field cut_gain_field(std::string_view line);

// The first three characters of a line (fewer when it is shorter): the azimuth label.
inline std::string_view azimuth_label(std::string_view line) {
    return line.substr(0, 3);
}

// The two labels of lines 13 and 14, as single values, must be one degree apart.
inline bool one_degree_apart(float first_label, float second_label) {
    return static_cast<long double>(second_label) - static_cast<long double>(first_label) == 1;
}

// The last data line read must be the azimuth-360 line of the theta = 0 block.
inline bool is_last_data_line(std::string_view line) {
    return azimuth_label(line) == "360";
}

// The value of a gain field made only of blanks, at most one leading sign, at most 18 digits and
// at most one point (what tables hold), exactly as string_to_number reads it but without
// allocating; false for any other field, which string_to_number then reads.
bool plain_decimal(std::string_view text, long double& value);

// Linear gain times the solid angle of a 1 x 1 degree step at polar angle theta, evaluated in
// extended precision and rounded to double: double(sin * 10^(gain / 10) * (pi / 180)^2) with
// the power from powl and the products rounded to long double.
double cell_weight_of(double gain_db, int32_t theta);

// The same weight, the two ways cell_weight_of chooses between: the long double evaluation,
// and a double-double estimate that yields the weight only when its rounding to double is
// certain (false otherwise). Both give cell_weight_of's result whenever they give one.
double cell_weight_reference(double gain_db, int32_t theta);
bool cell_weight_if_certain(double gain_db, int32_t theta, double& weight);

// The long double evaluation from a given power of ten (the reference passes powl's).
double cell_weight_from_power(long double power, int32_t theta);

// Starts loading a table: the maximum search begins again at -1000 dBi.
inline void begin_loading(far_field& table) {
    table.max_gain_db = no_maximum_db;
}

// Stores the gain of (theta, phi), follows the maximum in single precision (strict greater-than,
// so the first of equal maxima wins) and computes the direction's weight.
void record_gain(far_field& table, int32_t theta, int32_t phi, double gain_db);

// After the last data line: when the horizon direction at azimuth 0 equals the maximum, the
// maximum's polar angle becomes 90 (its azimuth stays as found).
void finish_loading(far_field& table);

} // namespace tervala
