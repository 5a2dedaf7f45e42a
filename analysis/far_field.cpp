// Gain fields, the maximum search and the cell weights of a far-field table.
#include "analysis/far_field.h"

#include <cmath>
#include <cstring>

namespace tervala {

namespace {

constexpr int32_t gain_column = 26;           // 1-based position where the total gain starts
constexpr int32_t gain_width = 10;

// (pi / 180)^2: the solid angle of a 1 x 1 degree step on the equator.
long double square_degree() {
    static const long double value = std::pow(pi / 180, 2.0L);
    return value;
}

} // namespace

gain_field cut_gain_field(std::string_view line) {
    gain_field f;
    if (static_cast<int32_t>(line.size()) < gain_column) return f;
    std::string_view cut = line.substr(gain_column - 1, gain_width);
    std::memcpy(f.text, cut.data(), cut.size());
    f.length = static_cast<int32_t>(cut.size());

    std::size_t comma = cut.find(',');
    int32_t comma_position = comma == std::string_view::npos ? 0 : static_cast<int32_t>(comma) + 1;
    if (comma_position != 5 && comma_position != 8) return f;

    // Keep what stands before the comma and only the last two characters of the field.
    int32_t left = comma_position - 1;
    char right[2];
    int32_t right_length = f.length < 2 ? f.length : 2;
    std::memcpy(right, f.text + f.length - right_length, static_cast<std::size_t>(right_length));
    f.text[left] = '.';
    std::memcpy(f.text + left + 1, right, static_cast<std::size_t>(right_length));
    f.length = left + 1 + right_length;
    f.text[f.length] = 0;
    f.comma_replaced = true;
    return f;
}

double cell_weight_of(double gain_db, int32_t theta) {
    long double a = std::pow(10.0L, static_cast<long double>(gain_db) / 10);
    double angle = static_cast<double>(pi / 180 * theta);
    long double b = std::sin(angle);
    return static_cast<double>(b * a * square_degree());
}

void record_gain(far_field& table, int32_t theta, int32_t phi, double gain_db) {
    int32_t k = cell_index(phi, theta);
    table.gain_db[k] = gain_db;
    float single = static_cast<float>(gain_db);
    if (single > table.max_gain_db) {
        table.max_gain_db = single;
        table.max_phi = static_cast<int16_t>(phi);
        table.max_theta = static_cast<int16_t>(theta);
    }
    table.cell_weight[k] = cell_weight_of(gain_db, theta);
}

void finish_loading(far_field& table) {
    if (static_cast<float>(table.gain_db[cell_index(0, 90)]) == table.max_gain_db)
        table.max_theta = 90;
}

} // namespace tervala
