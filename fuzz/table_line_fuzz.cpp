// One data line of a far-field table through the reader's own line step: the gain field cut
// from it, the quick reading of plain decimals, the full number reading, the maximum and the
// direction's weight. The whole-table target spends most of a run on 65,341 such lines; here
// each input is one line, so the line rules get thousands of tries a second. Checked against the
// rules as the reader states them: the field is the characters from position 26, at most 10, a
// decimal comma at position 5 or 8 becomes a point followed by the field's last two characters;
// a plain decimal reads exactly as the full reading does; the gain is that value; the maximum
// moves only for a larger single; the weight is the certain estimate's when there is one, and
// the reference evaluation's otherwise, which the estimate must match.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/far_field.h"
#include "analysis/table_reader.h"
#include "fuzz_input.h"
#include "text/string_to_number.h"

using namespace tervala;

namespace {

struct expected_field {
    std::string text;
    bool comma_replaced = false;
};

expected_field field_of(std::string_view line) {
    expected_field f;
    if (line.size() < 26) return f;
    const std::string field(line.substr(25, 10));
    f.text = field;
    const std::size_t comma = field.find(',');
    if (comma == 4 || comma == 7) {
        const std::size_t last_two = std::min<std::size_t>(2, field.size());
        f.text = field.substr(0, comma) + "." + field.substr(field.size() - last_two);
        f.comma_replaced = true;
    }
    return f;
}

bool same_value(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static std::vector<double> gain_db(cell_array_size), cell_weight(cell_array_size);
    fuzz::fuzz_input in(data, size);
    const int32_t theta = in.byte() % theta_count;
    const int32_t phi = in.value<uint16_t>() % phi_count;
    const float earlier_max = static_cast<float>(in.value<int16_t>()) / 100;
    const std::string_view line = in.rest();

    const gain_field cut = cut_gain_field(line);
    const expected_field expected = field_of(line);
    FUZZ_CHECK(cut.view() == expected.text);
    FUZZ_CHECK(cut.comma_replaced == expected.comma_replaced);

    const long double full = string_to_number(cut.view());
    long double quick = 0;
    if (plain_decimal(cut.view(), quick)) FUZZ_CHECK(quick == full);

    far_field table{gain_db, cell_weight};
    table.max_gain_db = earlier_max;
    table.max_phi = 7;
    table.max_theta = 11;
    FUZZ_CHECK(take_data_line(table, theta, phi, line) == expected.comma_replaced);
    const double gain = static_cast<double>(full);
    const std::size_t k = static_cast<std::size_t>(cell_index(phi, theta));
    FUZZ_CHECK(same_value(gain_db[k], gain));
    if (static_cast<float>(gain) > earlier_max) {
        FUZZ_CHECK(table.max_gain_db == static_cast<float>(gain));
        FUZZ_CHECK(table.max_phi == phi && table.max_theta == theta);
    } else {
        FUZZ_CHECK(table.max_gain_db == earlier_max);
        FUZZ_CHECK(table.max_phi == 7 && table.max_theta == 11);
    }
    double certain = 0;
    if (cell_weight_if_certain(gain, theta, certain)) {
        FUZZ_CHECK(same_value(cell_weight[k], certain));
#ifndef _WIN32 // Windows' powl is less exact than the evaluation it stands for
        FUZZ_CHECK(same_value(certain, cell_weight_reference(gain, theta)));
#endif
    } else {
        FUZZ_CHECK(same_value(cell_weight[k], cell_weight_reference(gain, theta)));
    }
    return 0;
}
